#pragma once
// The prompt window: one window, opened at start-up and kept open, with five
// independent overlays: a message box with one or two buttons, a loading
// indicator, a progress bar, a quit box and a video panel with play, pause,
// restart, seek and close controls.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "shell/content/ChartData.h"
#include "shell/content/CourseData.h"
#include "shell/modules/UIBase.h"

namespace zimbrel {

class ICourseVideoDevices;
class IVideoPlayer;
class MediaPlayer;

class WindowPrompt : public Cloneable<WindowPrompt, UIBaseWindow> {
public:
    // The seek knob's range along x.
    static constexpr float kKnobMin = -480.0f;
    static constexpr float kKnobMax = 610.0f;
    static constexpr float kKnobSpan = kKnobMax - kKnobMin;  // 1090
    // Delay from PlayVideo to the player's start.
    static constexpr float kVideoStartDelay = 0.5f;

    // Interface sounds by name ("button1", "button2"); the audio manager
    // installs itself here at start-up. None: no sound.
    static inline std::function<void(const std::string&)> playSound;
    // The fretboard and the analyser of lesson-video events; the composition
    // root installs them at start-up. None: events light and hear nothing.
    static inline std::shared_ptr<ICourseVideoDevices> courseDevices;
    // How far a dot moves down per fret (from the first fret's height).
    static constexpr float kDotFretStep = 35.0f;

    Weak<UINode> promptNode, loadNode, VideoNode;
    Weak<GameObject> prompt1, prompt2;
    std::function<void()> okAction;
    std::function<void()> cancalAction;
    std::string currentVideo;
    bool ISDrag = false;
    // Lesson-video state: the course video played and its timed events.
    Ref<videoCourseData> currentVideodata;
    std::vector<Ref<videoEvent>> finishVideoEvents;
    Ref<videoEvent> activeEvent;

    // --- the screen contract ---
    void LoadModule(UIDataPtr moduledata) override;
    bool UnloadModule(bool destroy) override;
    int32_t moduleID() const override { return 0; }

    // --- message box ---
    void ShowPrompt1(const std::string& title, const std::string& text, std::function<void()> ok);
    void ShowPrompt2(const std::string& title, const std::string& text, std::function<void()> ok,
                     std::function<void()> cancel);
    void ClosePrompt();
    void OnClickOk();
    void OnClickCancel();

    // --- loading indicator and progress bar ---
    void ShowLoading();
    void CloseLoading();
    bool IsLoading();
    void ShowProcess();
    void OnUpdateProcess(float p);
    void CloseProcess();

    // --- quit box ---
    void ShowQuit();

    // --- video panel ---
    // onFinish runs at the video's end (the manager adds the restart state);
    // onClose when the video is closed.
    void PlayVideo(const std::string& id, std::function<void()> onFinish, std::function<void()> onClose);
    void CloseVideo();
    bool IsVideoing();
    void OnVideoReady(IVideoPlayer& player);
    void OnVideoPlay(IVideoPlayer& player);
    // --- lesson videos and their timed events ---
    // Plays videodata's video as PlayVideo does (no close action, onFinish
    // as given) and makes its events pending.
    void PlayVideoCourse(const Ref<videoCourseData>& videodata, std::function<void()> onFinish);
    // Starts an event (it becomes the active one); ends the active one.
    void OnEventStart(const Ref<videoEvent>& event);
    void OnEventFinish();
    void OnAVVideoPlay(MediaPlayer& player);
    void OnVideoFinish();
    void OnClickRestart();
    void OnDragStart();
    void OnDragVideo(Vec2 delta);
    void onDragEnd();

    // Shown state of a named node's object (tests and diagnostics).
    bool IsShown(const std::string& name);
    // "{0:00}:{1:00}" of whole seconds as minutes and seconds.
    static std::string FormatTime(int64_t seconds);

private:
    void SetNode();
    void SetButton();
    void SetText(const std::string& title, const std::string& text);
    void Show(const Weak<UINode>& n, bool on);
    void ShowNode(const std::string& name, bool on);
    void SetVideoTexEnabled(bool on);
    void SetButtonShown(const std::string& name, bool on);
    void SetKnobX(float x);
    float KnobX();
    void StepProgress(double t, int64_t elapsed, int64_t length);
    void StartPlayer(const std::string& id);
    void Sound(const std::string& name);
    void CheckEvents(IVideoPlayer& player);
    void StartPractice(const Ref<chorddata>& chord);
    void OnPracticeVerdict(uint64_t practice, bool valid);
    void PlaceDots(const chorddata& chord, std::vector<std::string>& items);
    // Removes an event from the pending ones (by identity).
    void Consume(const Ref<videoEvent>& event);
    // Ends the active event without resuming the video (the panel closes).
    void DropActiveEvent();
    // Ends the active event: used up, its receiver and window closed, its
    // nodes hidden (the video is left as it is).
    void EndActiveEvent();
    void OnClickPlay();

    std::function<void()> videoFinish_;
    std::function<void()> videoClose_;
    int32_t startTimer_ = 0;  // the pending delayed start (0: none)
    bool playerStarted_ = false;
    bool mediaPath_ = false;
    bool eventsLive_ = false;  // the player shows this video's frames
    // The practice event in progress: its chord (none when it is missing),
    // its count of valid verdicts, and a number that tells its verdicts
    // from those of an earlier one still on their way.
    Ref<chorddata> practiceChord_;
    int32_t practiceCount_ = 0;
    uint64_t practice_ = 0;
    bool listening_ = false;        // the practice receiver and window are set
    bool analyserStarted_ = false;  // a practice event started the analyser
    // Where each dot stands in the template.
    std::map<std::string, Vec3> dotHome_;
};

// Registers the template reader of WindowPrompt (and the registry's).
void RegisterPromptTemplates();

}  // namespace zimbrel
