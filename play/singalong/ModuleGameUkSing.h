#pragma once
// The sing-along screen (module 12): one song as a sheet of rows, one per
// measure, with the lyric words, chord labels with finger dots, strum marks
// and a beat strip. This class holds the screen's data, its loading (lyric
// first, then the play base's chain), the set-up of its nodes, the play-mode
// layout, the vocal-track switch, the start after the opening fade, the
// tear-down with the usage report, the sheet builder, and the run: the clock
// behind the backing track, the colouring, the count-down, pause, restart,
// the recording of a take and the first-use guide; and the practice mode:
// a loop between two flags at another speed, the settings panel and its
// switches. Main thread only, except
// the recorder's event receiver, which only writes the event slot.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/Math.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/Widgets.h"
#include "play/base/ModuleGameUk.h"
#include "shell/content/LyricData.h"
#include "shell/ui/RefDic.h"
#include "shell/ui/UINode.h"

namespace zimbrel {

class UIButton;
class UIEventListener;

// The bits of libsongMode: which tracks sound.
enum class ELibsongMode : int32_t { eBGMOnly = 1, eBGMDRUMP = 2, eBGMPeople = 4, eBGMUK = 8, eBGMMIDI = 16 };

class ModuleGameUkSing : public Cloneable<ModuleGameUkSing, ModuleGameUk> {
public:
    // A sheet widget and the game-clock time from which it counts as passed.
    struct colorUIdata {
        Weak<UIWidget> uiwidget;
        float time = 0;
        friend bool operator==(const colorUIdata& a, const colorUIdata& b) {
            return a.uiwidget.get() == b.uiwidget.get() && a.time == b.time;
        }
    };

    // Pixel step of a chord dot per fret.
    static constexpr int32_t CHORDLENGTH = 35;
    // Vertical distance of two rows, pixels.
    static constexpr float kRowPitch = 385;

    ModuleGameUkSing();

    // --- screen-base operations ---
    void LoadModule(UIDataPtr moduledata) override;
    bool UnloadModule(bool destroy) override;
    void DidfinishTransition() override;
    int32_t moduleID() const override { return 12; }

    // --- play-mode operations ---
    bool AddOneEmptyMeasure() const override { return false; }
    bool isUk() const override { return true; }
    bool IsPCMConvert() const override { return true; }
    std::string GetBgmName() override { return "1"; }
    std::string GetGtpName() override;
    std::string GetSdataName() override;
    void InitComponents() override;
    void InitModel() override;
    void OnValidPass(int32_t) override {}
    Task CounterDown() override;

    // --- start, layout, switches ---
    void OnClickPlay();
    void StartGuide();
    void ChangePlayMode(bool reset);
    void InitRecordInfo();
    void RefreshToogle();
    void PlayTracks();

    // --- sheet ---
    void RefreshStrokeInfo(int32_t measureIndex);
    // Whitens the still uncoloured widgets below row measureIndex.
    void RefreshRowColor(int32_t measureIndex);

    // --- run ---
    // Lag of the clock behind the backing track, seconds.
    static constexpr float kClockLag = 0.15f;
    void Update() override;
    // Shows the rows around the current measure and colours passed widgets.
    void UpdateColor();
    // Undoes every colouring (the strip markers are queued by the strip).
    void RevertColors();
    void UpdateProcessFill();

    // --- count-down, pause, restart, recording ---
    Task GameResume();
    void Resume();
    void ResetTimer();
    void OnClickPause();
    void OnClickBack();
    void OnClickRestartSong();
    void OnClickRecord();
    // The recorder's event receiver; may run on a library thread. It only
    // writes the slot (and logs).
    static void OnCallBackEvent(std::atomic<int32_t>& slot, int32_t eventType);
    void OnCallBackEvent(int32_t eventType) { OnCallBackEvent(*reciveEventType, eventType); }
    void UpdateRecording();
    void FinishRecording();
    // Starts track 4 (the vocal track) in step with track 1, nearly silent.
    void PlayMusicTracks();

    // --- practice loop, speed, tracks and toggles ---
    // The progress axis runs from -720 to 720.
    static constexpr float kAxisHalf = 720;
    static constexpr float kAxis = 1440;
    // Closest two flags may stand, axis units.
    static constexpr float kFlagGap = 60;
    static constexpr float kKnobHalf = 170;
    // The jumps that share the measure seek.
    enum class SeekJump { LoopAtB, LoopAtEnd, FlagA, PlayTip };
    void ChangePracticeMode();
    void OnDragPressTipBegin(GameObject* go, Vec2 delta);
    void OnPressTipBegin(GameObject* go, bool pressed);
    void OnDragPressTipEnd(GameObject* go, Vec2 delta);
    void OnPressTipEnd(GameObject* go, bool pressed);
    void OnDragPlayProcess(GameObject* go, Vec2 delta);
    void OnPressPlayProcess(GameObject* go, bool pressed);
    void OnPressSpeed(GameObject* go, bool pressed);
    void OnDragSpeed(GameObject* go, Vec2 delta);
    void OnClickPeopleVoice();
    void OnClickBeatMachine();
    void OnClickBeatNotify();
    void OnClickSetting();
    void OnClickSettingPractice();
    void OnClickCloseSetting();
    void OnClicTune();
    // Moves the sheet, the clock and track 1 to the measure holding t.
    void SeekMeasure(float t, SeekJump jump);
    // Time of an axis x on the backing track; 0 while its length is unknown.
    float AxisTime(float x) const;
    // Axis x of a track time; `fallback` while the length is unknown.
    float TimeAxis(float t, float fallback) const;
    // The label of a knob x.
    static const char* SpeedLabel(float x);

    // --- guide ---
    void GuidePlayNext();
    void ShowGuide(int32_t step);
    void OnClickSkipGuide();

    // --- guide ---
    bool isguide = false;
    Weak<UINode> GuideNode;
    int32_t currentGuideStep = 0;
    Weak<UIButton> currentGuideButton;
    Weak<GameObject> currentGuideObject;

    // --- clock, tracks and modes ---
    float BGMTimePos = 0;
    int32_t libsongMode = 1;
    int32_t libsongModeTemp = 1;
    int32_t lastBeatIndex = -1;
    int32_t lastMeasureIndex = -1;
    float lastBgmTime = 0;
    bool strikeMode = false;
    bool practiceMode = false;
    bool recordingState = false;
    // The recorder's event code kept for the next frame; -1 = none. Shared
    // with the receiver handed to the library, which may outlive the screen.
    std::shared_ptr<std::atomic<int32_t>> reciveEventType = std::make_shared<std::atomic<int32_t>>(-1);
    int32_t currentSpeed = 0;
    float practiceMaxTime = 0;

    // --- sheet ---
    std::vector<lycSentenceData> lycData;
    float leftCorner = 0, rightCorner = 0;
    float oneBpmLengthForSongGame = 0;
    Weak<UIScrollView> songView;
    Weak<RefDicObj> songSingleNode;
    std::map<int32_t, Weak<RefDicObj>> measureIndex2SingleRow;
    std::vector<colorUIdata> allcolorUIdatas;
    std::vector<colorUIdata> changecoloredUIdatas;
    std::vector<Weak<UIWidget>> strokeWidgets;
    std::vector<Weak<UIWidget>> defaultStrokeWidgets;
    Weak<GameObject> strokeInfo;
    Weak<UISprite> strokeNode;
    Weak<UISprite> emptyStrokeNode;
    std::vector<Weak<UISprite>> strokePoolUsing;
    std::vector<Weak<UISprite>> strokePool;
    std::vector<Weak<UISprite>> strokeLines;
    int32_t startIndex = -1;
    float startDelayTime = 0;
    bool isNeedTimer = false;
    Weak<GameObject> redLine;
    Weak<SpringPanel> currentSpringPanel;

    // --- colours ---
    Color changeColor;
    Color changeStrokeColor;

    // --- switches ---
    bool peopleVoiceOn = false;
    bool beatMachineOn = false;
    bool beatNotifyOn = true;
    Weak<UISprite> peopleVoidToogle;
    Weak<UISprite> BeatMachineToogle;
    Weak<UISprite> beatNotifyToogle;

    // --- controls and indicators ---
    Weak<UIButton> btnBack, btnRestart, btnPlay, btnPause, btnRecord, btnSetting, BtnTuneButton;
    Weak<GameObject> settingUI;
    Weak<UIButton> settingMask;
    Weak<UISprite> bleState;
    Weak<UILabel> lbRecordSign;
    Weak<TweenAlpha> recordSign;
    Weak<TweenColor> strokeBmp;
    Weak<TweenColor> recordingLight;
    Weak<UISprite> couterDown;
    Weak<UISprite> startTimer;
    Weak<UISprite> spTimer1, spTimer2, spTimer3;
    Weak<TweenFill> timer1, timer2, timer3;
    int32_t timerID1 = -1, timerID2 = -1, timerID3 = -1;
    // The running start count-down (0: none); a restart stops it.
    TaskId counterDownTask = 0;
    // The running resume count-down (0: none).
    TaskId gameResumeTask = 0;
    Weak<UISprite> RecordProcessFG;
    Weak<UIButton> btnChangePractice, btnChangePlay;
    Weak<UINode> bannerPractice, bannerPlay;
    Weak<UINode> processPracticeModeNode, processPlayModeNode;
    Weak<UIEventListener> practiceProcessTipBegin, practiceProcessTipEnd, playProcessTip, btnSpeed;
    Weak<UILabel> lbSpeed;

    // True once InitModel has built the sheet of this opening.
    bool sheetBuilt() const { return sheetBuilt_; }

    // Registers the template reader of this screen ("ModuleGameUkSing").
    static void RegisterTemplate();

private:
    void InitLycData();
    void OnLyricLoaded(const std::string& text);
    void StartAfterTransition();
    // Refuses a chart whose loop does not list each measure once, in order.
    bool CheckSheetForm();
    void BuildRows();
    void BuildWords(int32_t& firstLyricRow, float& firstLyricRowEnd);
    void BuildChords(int32_t firstLyricRow, float firstLyricRowEnd);
    float RowX(int32_t row, float t) const;
    // A tick of the count-down figure: its sprite, a scale tween, "timer".
    void Tick(const char* sprite, bool resetScale);
    void ShowPlayButtons(bool paused);
    // The sheet's position and clip offset at row `row`, its clip region reset.
    void PlaceSheet(int32_t row);
    void StartCountDown();
    // Runs `action` after `delay` s of game time unless the screen is gone
    // or opened again; the scheduler id.
    int32_t Schedule(std::function<void()> action, float delay);
    void ColorPassed(UIWidget* w);
    // A copy of the node over the guide, at the same place (null when it is missing).
    GameObject* GuideCopy(const char* node);
    void GuideCopyButton(const char* node);
    void GuideCopySprite(const char* node);
    void DestroyGuideCopies();
    void OpenSetting(bool practice);
    void BindPracticeListeners();
    // Sets the clock running again after a held flag or tip, when the song
    // has started and is not paused.
    void ReleaseHold();
    float FlagX(const Weak<UIEventListener>& flag) const;
    void SetFlagX(const Weak<UIEventListener>& flag, float x);

    uint32_t openGeneration_ = 0;
    bool sheetBuilt_ = false;
    // DidfinishTransition came before the sheet was built: start after it.
    bool startPending_ = false;
    // Nodes the frame reads, found at set-up.
    Weak<UISprite> processFill_, processFillPractice_;
    Weak<GameObject> processTip_, processLeft_, processRight_;
};

}  // namespace zimbrel
