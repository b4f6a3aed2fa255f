#pragma once
// The chord practice screen (opened as module 36, answering 5): the chords
// of one course lesson in three stages on one screen.
//  1. Preview: one air-ball card per chord; the current card is armed as a
//     single-chord check, a pass animates it and moves on; after the last
//     card "GameStart" shows. A lesson video may play first; a help prompt
//     comes every 30 s without a pass.
//  2. Follow: the song's chord changes stand on five cards right of the red
//     line; each step moves the panel one card on and waits for the chord.
//  3. Timed: after a count-down the chart scrolls in time on frame time (no
//     backing track), a drum metronome keeps the beat, the base judges every
//     beat from measure 1 on, and the end opens the result window.
// Main thread only.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "device/plugins/ResultInfo.h"
#include "platform/animation/Animator.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/Widgets.h"
#include "play/base/FallScreenKit.h"
#include "play/base/ModuleGameFallBaseUk.h"
#include "play/widgets/ComUkChordContanor.h"
#include "play/widgets/ComUkMeasure.h"
#include "play/widgets/StripPool.h"
#include "shell/content/CourseData.h"
#include "shell/ui/RefDic.h"

namespace zimbrel {

class ModuleGamePracticeUk : public Cloneable<ModuleGamePracticeUk, ModuleGameFallBaseUk>, public StripPool {
public:
    // --- virtual operations (in slot order) ---
    void LoadModule(UIDataPtr moduledata) override;
    bool UnloadModule(bool destroy) override;
    void DidfinishTransition() override;
    // The scrolling chord-chart screen's id, not the record's 36.
    int32_t moduleID() const override { return int32_t(EModuleLayerUk::gameFall); }
    bool isUk() const override { return true; }
    std::string GetBgmName() override { return ""; }
    void InitComponents() override;
    void InitModel() override;
    void OnValidPass(int32_t index) override;
    void OnValidMiss(int32_t index) override;
    void OnValidEarly(int32_t index) override;
    Task CounterDown() override;
    void OnGameEnd() override;

    // --- flow flags ---
    bool followMode = false;
    bool iswaiting = false;
    bool gameEndWindow = false;
    bool firstLevel = false;
    bool isGuide = false;
    bool isRestart = false;
    bool shouldPlay = false;

    // --- preview ---
    std::vector<Weak<RefDicObj>> tipChords;
    std::vector<Ref<beat>> beatResultArray;
    std::vector<Weak<UILabel>> chordLabelArray;
    int32_t chordCurIndex = 0;
    bool isAllPass = false;
    bool AirballValidChord = true;
    bool bFirstTips = false;
    int32_t timerId = 0;
    Ref<videoData> videoPath;
    std::array<Weak<TweenColor>, 4> fingerTweenColors;

    // --- follow ---
    std::vector<Ref<beat>> parcticeBeats;
    std::array<Weak<RefDicObj>, 5> MeasureFollow;
    int32_t currentGuideStep = 0;
    Weak<GameObject> currentguideObject;
    Weak<GameObject> GuideNode;

    // --- timed ---
    float moveSpeed = 0;
    std::vector<float> stringPosY = std::vector<float>(4, 0.0f);
    int32_t redlinePosX = -680;
    int32_t redlinePosY = -160;
    int32_t lastMeasureIndex = -1;
    int32_t lastBeatIndex = -1;
    int32_t lastBMPIndex = -1;
    int32_t currentChordIndex = -1;
    std::map<int32_t, ComUkMeasure::WidgetList> allBasicSpriteMap;
    std::map<int32_t, Weak<UIWidget>> allPrepareSpriteMap;
    int32_t scorePassCount = 0;
    int32_t scoreMissCount = 0;

    static constexpr int32_t measureWidth = 600;
    static constexpr auto moonFaces = play::kMoonFaces;
    static constexpr auto moonFaceOffect = play::kMoonFaceOffsets;
    Color normalMoonColor = play::kMoonNormalColor;
    Color darkMoonColor = play::kMoonDarkColor;

    // --- template parts found at set-up ---
    Weak<GameObject> redLine;
    Weak<GameObject> panelGameFall;
    Weak<GameObject> airballView;
    Weak<ComUkMeasure> comMeasure;
    Weak<ComUkChordContanor> comChord;
    Weak<GameObject> comBeatHit;
    Weak<GameObject> comScoreHit;
    Weak<UISprite> energyBar;
    Weak<Animator> moonAnim;
    MaterialPtr moonMat;
    Weak<UISprite> timeCounter;
    Weak<UIGrid> chordGrid;
    Weak<UILabel> chordLabel;
    Weak<GameObject> handFingers;

    // --- preview (chord cards) ---
    void InitChordPreview();
    void StartChordAirballCheck(RefDicObj* airball, const Ref<beat>& beat, UISprite* passSprite, int32_t index,
                                const Ref<chorddata>& chordRef);
    void OnAirballChordCallBack(const ResultInfo& result);
    void onClickCancel();
    void onClickPlayVideo();
    Task OpenAirchordValidate();
    // "GameStart": the daily tip in the foreign edition, then the follow stage.
    void OnClickGameStart();
    void ClearTipChords();

    // --- follow stage ---
    void OnClickStartBtn();
    void UpdateFollowMode();
    void UpdateMeasureFollow(int32_t beatIndex);
    void GuidePlayNext();
    void StartGuide();
    void ShowGuide(int32_t step);

    // --- timed stage ---
    void PracticeStart();
    void UpdatePracticeMode();
    // GetStroke and ReleaseStroke are the strip pool's.
    void CreateMeasurePre(int32_t MeasureIndex);
    ComUkMeasure* CreateNewStroke() override;
    void CreateEnergyFly();
    void RefreshEnergy();
    void CreateValidResultFly(int32_t type);
    void SetMoonFace(EMoonFaceState face);

    // --- per frame, pause ---
    void Update() override;
    void OnClickPauseBtn();
    void OnPauseGame();
    void OnGameResume();

    // The random sources of the cards' bobbing and of the energy flies;
    // tests seed them.
    std::mt19937 bobRandom{std::random_device{}()};
    std::mt19937 flyRandom{std::random_device{}()};
    void Seed(uint32_t seed) {
        bobRandom.seed(seed);
        flyRandom.seed(seed + 1);
    }
    // The clock "LastTipDate" is compared with; tests set it.
    static inline std::function<std::chrono::system_clock::time_point()> Now;
    // Today at midnight, local time, as "LastTipDate" holds it:
    // "YYYY-MM-DD 00:00:00".
    static std::string TodayText();
    // True when `text` is a date and time in that form equal to today at
    // midnight.
    static bool IsToday(const std::string& text);

    // Help prompts: localisation keys.
    static constexpr const char* kHelpTitleKey = "key202";
    static constexpr const char* kHelpTunerKey = "key203";
    static constexpr const char* kHelpFirstKey = "key211";

    // Registers the template reader "ModuleGamePracticeUk".
    static void RegisterTemplate();

private:
    // The card layout: current at 400, the next at 1024 (1025 after a pass),
    // every other at 1800; then every card bobs.
    void LayoutCards(bool afterPass);
    void DrawDiagram(RefDicObj* card, const std::string& chordType);
    void AfterPass();
    void SetHelpTimer(bool first);
    void ShowHelpPrompt(bool first);
    void PlayLessonVideo(bool onOpening);
    void CancelHelpTimer();
    // The follow stage's re-arm of the awaited position k.
    void RearmFollow(int32_t k);
    void PlayDrums(bool newMeasure);
    void SchedulePulses();
    void StopCountDown();
    bool HasVideo() const;
    RefDicObj* Card(size_t i) const { return i < tipChords.size() ? tipChords[i].get() : nullptr; }
    // Restarts the analyser with the game rate and the configuration text.
    void RestartAnalyser();
    // `step` as a callback that does nothing once the screen is gone, closed
    // or opened again.
    std::function<void()> Guarded(std::function<void(ModuleGamePracticeUk&)> step);
    // Runs `step`, so guarded, on the main thread `delay` seconds on.
    // Returns the scheduler's id.
    int32_t RunLater(std::function<void(ModuleGamePracticeUk&)> step, float delay);

    TaskId countDown_ = 0;
    // isPlaying when the pause window opened.
    bool playingAtPause_ = false;
    // The follow position armed and awaited (-1: none).
    int32_t followArmed_ = -1;
    // Grows with every opening and close: scheduled work of an earlier
    // opening checks it.
    uint32_t openGeneration_ = 0;
};

}  // namespace zimbrel
