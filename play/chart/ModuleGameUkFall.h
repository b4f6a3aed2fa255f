#pragma once
// The scrolling chord-chart screen (module 5) of a course lesson or of a song
// from the song library. The chart's measures are drawn on pooled strips that
// scroll from right to left past the red line at 600 pixels per beat unit; a
// lane of chord balls announces each coming chord; the analyser judges every
// beat. A pass bounces the beat's marks, sends energy sparks to the bar and
// raises the combo (fire at 10); a miss ends the combo. The clock follows the
// backing track's play position. Main thread only.
//
// The run is told on the console (Narration): one line per judged beat and a
// summary of the result record at the end of a lesson.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "play/base/FallScreenKit.h"
#include "play/base/ModuleGameFallBaseUk.h"
#include "play/widgets/ComUkChordContanor.h"
#include "play/widgets/ComUkMeasure.h"
#include "play/widgets/StripPool.h"
#include "shell/content/CourseData.h"
#include "shell/modules/ModuleRecords.h"

namespace zimbrel {

class ModuleGameUkFall : public Cloneable<ModuleGameUkFall, ModuleGameFallBaseUk>, public StripPool {
public:
    // --- behaviour fields ---
    float BGMTimePos = 0;
    float LastBGMTimePos = 0;
    bool gameEndWindow = false;
    int32_t redlinePosX = -680;
    int32_t redlinePosY = -160;
    int32_t lastBeatIndex = -1;
    int32_t lastMeasureIndex = -1;
    std::vector<float> stringPosY = std::vector<float>(4, 0.0f);
    float moveSpeed = 0;
    int32_t currentChordIndex = -1;
    std::map<int32_t, ComUkMeasure::WidgetList> allBasicSpriteMap;
    std::map<int32_t, Weak<UIWidget>> allPrepareSpriteMap;
    // The combo: passes since the last miss.
    int32_t scorePassCount = 0;
    Ref<videoData> videoPath;
    bool shouldPlay = false;

    static constexpr auto moonFaces = play::kMoonFaces;
    static constexpr auto moonFaceOffect = play::kMoonFaceOffsets;
    Color normalMoonColor = play::kMoonNormalColor;
    Color darkMoonColor = play::kMoonDarkColor;

    // --- screen parts bound at set-up ---
    Weak<GameObject> redLine;
    Weak<GameObject> panelGameFall;
    Weak<ComUkMeasure> comMeasure;
    Weak<ComUkChordContanor> comChord;
    Weak<GameObject> comBeatHit;
    Weak<GameObject> comScoreHit;
    Weak<UISprite> energy;
    Weak<Animator> moonAnim;
    MaterialPtr moonMaterial;
    Weak<UISprite> timeCounter;
    Weak<UIButton> btnPause;

    // --- answers ---
    int32_t moduleID() const override { return int32_t(EModuleLayerUk::gameFall); }
    std::string GetBgmName() override { return "1"; }
    // Mended: the track is played from the WAV resource "1" that the load
    // chain loaded; as a BGM resource "1" nothing loads it and the run would
    // have no music (the clock then never follows the track).
    bool IsPCMConvert() const override { return true; }

    // --- set-up and count-down ---
    void LoadModule(UIDataPtr moduledata) override;
    void DidfinishTransition() override;
    void InitComponents() override;
    void InitModel() override;
    void OnClickStartBtn();
    Task CounterDown() override;

    // --- per frame ---
    void Update() override;

    // --- judged beats ---
    void OnValidPass(int32_t index) override;
    void OnValidMiss(int32_t index) override;

    // --- effects ---
    void CreateEnergyFly();
    void RefreshEnergy();
    void CreateValidResultFly(int32_t type);
    void SetMoonFace(EMoonFaceState face);

    // --- strip pool (GetStroke and ReleaseStroke are the pool's) ---
    void CreateMeasurePre(int32_t MeasureIndex);
    ComUkMeasure* CreateNewStroke() override;

    // --- end, pause, close ---
    void OnGameEnd() override;
    void OnClickPauseBtn();
    void OnPauseGame();
    void OnGameResume();
    bool UnloadModule(bool destroy) override;

    // The source of the energy flies' waypoints; tests and benchmarks seed it.
    std::mt19937 flyRandom{std::random_device{}()};
    void SeedFlies(uint32_t seed) { flyRandom.seed(seed); }

    // The best combo of the run and the misses heard (for the account).
    int32_t bestCombo = 0;
    int32_t missCount = 0;

    // Registers the template reader "ModuleGameUkFall" (and the readers of the
    // moon's "Animator" and "MaterialHolder" when nothing else has).
    static void RegisterTemplate();

protected:
    // Says the account's summary of a lesson's end from its result record.
    void OnGameEndRecord(const ModuleDataUkGameEnd& record) override;

private:
    // What the account says of a beat: its chord, or its notes.
    std::string BeatText(int32_t index) const;
    void StopCountDown();
    void SchedulePulses();

    TaskId countDown_ = 0;
    // The count-down has started the analyser for this opening (a start at
    // the end of the opening transition would restart its stream).
    bool analyserStarted_ = false;
    // The lead-in measure runs: the clock goes, the track has not started.
    bool inLeadIn_ = false;
};

}  // namespace zimbrel
