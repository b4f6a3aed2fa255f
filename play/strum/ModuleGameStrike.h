#pragma once
// The strum trainer (module 31): teaches the strum pattern of one strum
// lesson in stages (preview, listening, practice) on one strip, then plays
// the lesson's song. This class holds the screen's data, its loading, the
// preview strip, the verdicts of every stage, the three-count timer and the
// lead-in count-down, the strip pool, the pause window and the lesson video;
// then the listening and practice stages on the pattern's own clock and the
// song stage on the bases' chart timeline. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/Math.h"
#include "platform/tasks/Task.h"
#include "play/base/ModuleGameFallBaseUk.h"
#include "play/widgets/ComUkMeasure.h"
#include "play/widgets/StripPool.h"
#include "shell/content/ChartData.h"
#include "shell/content/CourseData.h"

namespace zimbrel {

class ModuleGameStrike : public Cloneable<ModuleGameStrike, ModuleGameFallBaseUk>, public StripPool {
public:
    enum class EGameStrikeState { ePreview = 0, eLearning = 1, ePractice = 2, eGameStart = 3 };

    // --- virtual operations ---
    void LoadModule(UIDataPtr moduledata) override;
    bool UnloadModule(bool destroy) override;
    void DidfinishTransition() override;
    int32_t moduleID() const override { return 31; }
    bool isUk() const override { return true; }
    // The song's backing track is the converted WAV "1" that the song stage
    // loads, so it is played as one.
    bool IsPCMConvert() const override { return true; }
    std::string GetBgmName() override;
    std::string GetGtpName() override;
    std::string GetSdataName() override { return {}; }
    void InitComponents() override;
    void InitModel() override;
    void OnValidPass(int32_t index) override;
    void OnValidMiss(int32_t index) override;
    // The count-down with the backing track that the base requires. This
    // screen's stages use Timer3 instead and never start it.
    Task CounterDown() override;

    void Update() override;

    // --- fields ---
    EGameStrikeState currentState = EGameStrikeState::ePreview;
    Ref<courcedata> cource;
    std::vector<Ref<beat>> strikeBeats;
    std::vector<float> beatindex2StartTime;
    float nextMeasureTime = 0;
    int32_t redlinePosX = -760;
    int32_t redlinePosY = -130;
    float currentSpeed = 1;
    int32_t lastBeatIndex = -1;
    int32_t lastMeasureIndex = -1;
    float moveSpeed = 0;
    bool firstLevel = false;
    Ref<videoData> video;
    bool shouldPlay = false;
    int32_t loopTimes = 0;
    bool finishChord = false;
    bool gameEndAni = false;
    ComUkMeasure::WidgetList allBasicSpriteMap;
    std::map<int32_t, Weak<UILabel>> allTextMap;
    std::map<int32_t, Weak<RefDicObj>> allMeasureRef;
    std::map<int32_t, ComUkMeasure::WidgetList> allBasicSpriteMapGame;
    std::map<int32_t, std::map<int32_t, Weak<RefDicObj>>> allMeasureRefMapGame;

    // The count digit sprite ("TimeCounter").
    Weak<UISprite> timeCounter;
    // Template of the energy spark's landing mark. The screen sets the
    // energy bar directly and makes no spark, so it stays empty here.
    Weak<GameObject> scoreHitCom;

    // Beat width of the strips and the song panel, pixels.
    static constexpr int32_t kBeatWidth = 380;
    // The pattern's effects.
    static constexpr const char* kBeatEffect = "Audio/beat1.mp3";
    static constexpr const char* kUpEffect = "Audio/up.mp3";
    static constexpr const char* kDownEffect = "Audio/down.mp3";
    // The listening stage's strokes (foreign edition) and the practice click.
    static constexpr const char* kStrokeDownEffect = "Audio/strokedown.mp3";
    static constexpr const char* kStrokeUpEffect = "Audio/strokeup.mp3";
    static constexpr const char* kClickEffect = "Audio/beat2.mp3";
    // Voices and sounds of the stages.
    static constexpr const char* kPracticeVoice = "strike_practice";
    static constexpr const char* kAgainSound = "strike_again";
    // The banner's slide, local x.
    static constexpr float kFlashFromX = -960;
    static constexpr float kFlashToX = 1920;
    // Where the red line stands from the second practice run on.
    static constexpr int32_t kSecondRunRedLineX = -384;

    // --- shared with the stages ---
    void ResetStrikePos();
    // The three-count timer: a stepwise task of the screen on scaled time.
    Task Timer3(std::function<void()> onStart, std::function<void()> onFinish);
    // Starts Timer3 on the screen's object (it ends with the screen).
    TaskId StartTimer3(std::function<void()> onStart, std::function<void()> onFinish);
    void CreateValidResultFly(int32_t type);
    // GetStroke and ReleaseStroke are the strip pool's.
    ComUkMeasure* CreateNewStroke() override;
    void CreateMeasurePreStrike(int32_t measureIndex, bool gameplay);
    // A delayed step of the screen through the scheduler: kept by id and
    // cancelled when the screen is left. Returns the id.
    int32_t RunLater(std::function<void()> action, float delay);

    // --- buttons ---
    void OnClickExit();
    void OnClickPlayVideo();
    // The listen button: the listening stage.
    void OnClickPriviewListen();
    // The practice button; also starts the second run.
    void OnStartPractice();
    // The speed switch: "btn1" (1) and "btn12" (0.5).
    void OnClickSpeed(float speed);
    // The song button: the song stage.
    void OnClickGameStart();

    // --- stages ---
    // The stroke sound of a direction in the current edition; empty for a
    // direction that makes no sound.
    static std::string StrokeEffect(int32_t direction);
    // The listening, practice and song steps of one frame of dt seconds.
    void LearningStep(float dt);
    void PracticeStep(float dt);
    void GameStartStep(float dt);
    // The song's strips of measureIndex and the one after it.
    void CreateMeasurePre(int32_t measureIndex);
    // True once the song's chart and backing track have loaded.
    bool songLoaded() const { return chartLoaded_ && musicLoaded_; }

    // --- timed effects ---
    // The energy spark's landing: a copy of scoreHitCom at targetPos, the
    // spark gone 0.5 s later and the copy 1.5 s later, then RefreshEnergy.
    void OnEnergySparkLanded(Vec3 targetPos, GameObject* newBeathit);
    // The moon's "happy" face.
    void RefreshEnergy();
    // The strip builder's lookups: the record of measure MeasureIndex, and
    // of the one after it.
    static std::function<bool(const Ref<measureData>&)> IsMeasure(int32_t MeasureIndex);
    static std::function<bool(const Ref<measureData>&)> IsNextMeasure(int32_t MeasureIndex);
    // The pass-mark fade of one beat item: "StrokePassOutline"'s colour,
    // read and written on the item found when the fade starts (a later
    // verdict replacing allMeasureRef does not move it to another item).
    struct PassMarkFade {
        int32_t beatindex = 0;
        Weak<RefDicObj> item;
        Color getColor() const;
        void setColor(const Color& c) const;
    };
    // Shows the pass marks of an item (pass, outline fade, background pulse).
    void ShowPassMarks(RefDicObj* item);

    // Ids of the scheduler steps still pending (tests and diagnostics).
    const std::vector<int32_t>& pendingSteps() const { return pendingSteps_; }

    // Registers the template reader of this screen ("ModuleGameStrike").
    static void RegisterTemplate();

    // The interface sound used by the count-downs.
    static constexpr const char* kTimerSound = "timer";
    static constexpr const char* kReadVoice = "strike_read";
    // Lead-in trims of the count-down's last wait, seconds.
    static constexpr float kAndroidTrim = 0.25f;
    static constexpr float kIphoneTrim = 0.05f;
    static float LeadInWait(float oneMeasureTime);

private:
    bool HasVideo() const;
    void SetMoonFace(const std::string& face);
    // The pattern strip's labels: down or up by direction, in the edition's language.
    void SetPatternLabels();
    // The pattern beat whose slot holds p seconds into the measure (the last
    // beat starting before p); `current` when none does.
    int32_t PatternBeatAt(float p, int32_t current) const;
    void HopArrow(int32_t index);
    void BounceState(RefDicObj* item);
    // Every stroke of the pattern strip can pass again: its state marks off,
    // the state's background shown or hidden.
    void ResetStrokeStates(bool stateBg);
    void ShowFlash(const char* text, float slide);
    void EndPracticeRun();
    void LoadSong();
    void OnSongCountFinished();
    void StartSong();
    void GameEndAnimation();
    bool chartLoaded_ = false;
    bool musicLoaded_ = false;
    bool songCountDone_ = false;
    std::vector<int32_t> pendingSteps_;
    uint32_t openGeneration_ = 0;
};

}  // namespace zimbrel
