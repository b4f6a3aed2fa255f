#pragma once
// The song information screen (module 30): a library song's title, one card
// per distinct chord with its fingering, the strum pattern as a row of
// arrows with a preview, the check of one chord on the instrument, the
// first-visit guide, and the ways on: the sing-along screen, the script
// layer's practice, the companion app, back. Nothing runs against a clock:
// the load chain of the play base brings the chart, the analyser
// configuration and the backing track "1", and the screen reads the
// timeline. Main thread only; verdicts reach the check on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/plugins/ResultInfo.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Controls.h"
#include "play/base/ModuleGameUk.h"
#include "shell/ui/RefDic.h"

namespace zimbrel {

namespace lua {
class LuaFunction;
}
class LuaState;

class ModuleSongInfoUk : public Cloneable<ModuleSongInfoUk, ModuleGameUk> {
public:
    // --- state ---
    std::vector<int32_t> strokeConfig;
    std::vector<Weak<UISprite>> allStrokes;
    std::vector<Weak<RefDicObj>> allChordInfos;
    int32_t currentChordIndex = 0;
    bool isChordAni = false;
    bool isGuide = false;
    int32_t currentGuideStep = 0;
    Weak<UIButton> currentGuideButton;
    bool isVelmor = false;
    std::shared_ptr<lua::LuaFunction> luaFunc;

    // --- the play-screen base's operations, in slot order ---
    void LoadModule(UIDataPtr moduledata) override;
    bool UnloadModule(bool destroy) override;
    void DidfinishTransition() override { ModuleGameUk::DidfinishTransition(); }
    int32_t moduleID() const override { return 30; }
    bool isUk() const override { return true; }
    bool IsPCMConvert() const override { return true; }
    std::string GetBgmName() override { return "1"; }
    std::string GetGtpName() override;
    std::string GetSdataName() override;
    // Builds the screen, then starts the guide when it is due.
    void InitComponents() override;
    void InitModel() override {}
    void OnValidPass(int32_t) override {}
    Task CounterDown() override { co_return; }

    // --- building ---
    void InitSongInfo();
    // The strum text: decimal integers separated by ','; empty pieces are
    // dropped, pieces that are not integers are skipped (logged).
    static std::vector<int32_t> ParseStroke(const std::string& text);

    // --- buttons ---
    void OnClickGameStart();
    void OnClickStartPractice();
    void OnClickBack();
    void OnClickSorvane();
    void OnClickCloseSorvane() {}
    void OnClickPlayStrokeInfo();
    void OnClickPauseStrokeInfo();
    void OnClickTipOk();

    // --- strum preview ---
    // The slot time: nine tenths of a measure shared by the slots.
    float StrokeSlotTime() const;
    bool previewRunning() const;

    // --- guide ---
    void StartGuide();
    void GuidePlayNext();
    void ShowGuide(int32_t step);

    // --- chord check ---
    // chordObj is not used (the cards pass none). A card whose chord no
    // timeline beat carries passes no beat: its diagram shows, nothing is armed.
    void OnClickChord(GameObject* chordObj, Ref<beat> beatInfo, Ref<chorddata> chordinfo, int32_t index);
    void OnClickChordCheckLeft();
    void OnClickChordCheckRight();
    void OnCloseChordCheck();
    // The check's verdict receiver (the analyser's, on the main thread).
    void OnChordCheckResult(const ResultInfo& result);

    // Registers the template reader of this screen ("ModuleSongInfoUk").
    static void RegisterTemplate();
    // The script runtime whose global "enterVelmorPractice" the practice
    // button calls; the composition root installs it, tests their own.
    static inline std::function<LuaState*()> ScriptState;

private:
    // One chord card: its beat (none when no timeline beat has the chord),
    // its chord record and its index.
    struct Card {
        Ref<beat> beatInfo;
        Ref<chorddata> chord;
    };
    GameObject* Node(const std::string& name);
    void Bind(const std::string& name, void (ModuleSongInfoUk::*handler)());
    void BuildCards();
    void BuildStrokes();
    void ClearBuilt();
    // Runs the card's button handlers (the arrows and the automatic step).
    void RunCard(int32_t index);
    void ArmCheck();
    void StopPreview();
    Task PlayStrokeInfo();
    // A copy of `source` placed on the guide layer where the source is, its
    // handlers replaced by `onClick`; it becomes currentGuideButton.
    void PlaceGuideCopy(GameObject* source, std::function<void()> onClick);
    void RemoveGuideCopy();
    // Runs `action` after `delay` seconds of game time unless the screen
    // was loaded or unloaded since, or (unless keepOverClose) the check
    // panel was closed.
    void Later(float delay, std::function<void()> action, bool keepOverClose);

    std::vector<Card> cards_;
    // The beat of the check that is armed (none when nothing is).
    Ref<beat> armedBeat_;
    TaskId preview_ = 0;
    // Grow when the panel closes and when the screen loads or unloads: a
    // delayed step made before then does nothing.
    uint32_t panelGen_ = 0;
    uint32_t screenGen_ = 0;
};

}  // namespace zimbrel
