// The strum trainer's listening and practice stages: the pattern strummed
// three times with stroke sounds, then two practice runs of three loops each
// on the pattern's own clock, every stroke validated through the bases.
#include <algorithm>
#include <cctype>

#include "device/audio/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Tweeners.h"
#include "play/base/PlayDevices.h"
#include "play/base/PlayScreenKit.h"
#include "play/strum/ModuleGameStrike.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {
namespace {

// Null until the root object exists, so every caller tests the result before using it.
AudioManager* Audio() {
    auto* root = Zimbrel::GETINSTANCE;
    return root ? root->audiomanager : nullptr;
}

// Does nothing when the button or its TweenScale is absent, so callers need not check the layout
// first.
void SetPulse(ModuleGameStrike& s, const char* button, bool on) {
    if (GameObject* b = play::FindNode(s, button))
        if (auto* pulse = b->GetComponent<TweenScale>()) pulse->SetEnabled(on);
}

template <class T>
void Show(T* w, bool show) {
    if (w) w->gameObject()->SetActive(show);
}

}  // namespace

// Only -1 and 1 have a sound. LearningStep passes 0 for a beat without a stroke, gets an empty
// name and stays silent, though the arrow still hops.
std::string ModuleGameStrike::StrokeEffect(int32_t direction) {
    if (direction == -1) return Zimbrel::ISFOREIGN ? kStrokeDownEffect : kDownEffect;
    if (direction == 1) return Zimbrel::ISFOREIGN ? kStrokeUpEffect : kUpEffect;
    return {};
}

// Walks the start times, which must ascend, and stops at the first one not below p. With starts 0,
// 0.5 and 1, p = 0.7 gives 1, while p = 0.5 still gives 0 because the comparison is strict. At p =
// 0 no beat qualifies and `current` comes back, so the previous beat holds.
int32_t ModuleGameStrike::PatternBeatAt(float p, int32_t current) const {
    int32_t index = current;
    for (size_t i = 0; i < strikeBeats.size() && i < beatindex2StartTime.size() && p > beatindex2StartTime[i]; ++i)
        index = int32_t(i);
    return index;
}

void ModuleGameStrike::HopArrow(int32_t index) {
    if (index < 0 || index >= int32_t(allBasicSpriteMap.size())) return;
    UIWidget* arrow = allBasicSpriteMap[size_t(index)].get();
    if (!arrow) return;
    GameObject* go = arrow->gameObject();
    // A hop cut short leaves the arrow part-way up, so the old tween is killed and y set back to 0
    // before the new one starts. Two yoyo loops go up 20 and back in 0.3 s.
    Tweens::Kill(go);
    Vec3 p = go->transform().localPosition;
    p.y = 0;
    go->transform().localPosition = p;
    Tweens::LocalMoveY(go, 20, 0.15f)->SetLoops(2, LoopType::Yoyo);
}

void ModuleGameStrike::ResetStrokeStates(bool stateBg) {
    for (auto& [index, ref] : allMeasureRef) {
        RefDicObj* item = ref.get();
        // The map holds weak references, so an entry whose item is gone is skipped.
        if (!item) continue;
        Show(item->GetUINode<UISprite>("StateBg"), stateBg);
        Show(item->GetUINode<UINode>("State"), false);
        Show(item->GetUINode<UISprite>("StrokePass"), false);
    }
}

void ModuleGameStrike::BounceState(RefDicObj* item) {
    auto* state = item ? item->GetUINode<UINode>("State") : nullptr;
    if (!state) return;
    GameObject* go = state->gameObject();
    go->SetActive(true);
    Tweens::Kill(go);
    // Starts at one and a half times the size and settles to 1. Killing the earlier tween first
    // keeps two scalings from fighting over the same node.
    go->transform().localScale = Vec3::one() * 1.5f;
    Tweens::Scale(go, 1.0f, 0.2f)->SetEase(Ease::OutBounce);
}

// Shows one of the three texts and parks the tip at its start position. A slide of 0 leaves it
// there without a tween. Nothing here hides the banner again; that is left to the caller.
void ModuleGameStrike::ShowFlash(const char* text, float slide) {
    play::ShowNode(*this, "FlashTips", true);
    for (const char* t : {"flashTextA", "flashTextB", "flashTextC"}) play::ShowNode(*this, t, std::string(t) == text);
    if (GameObject* tip = play::FindNode(*this, "flashTip")) {
        Tweens::Kill(tip);
        Vec3 p = tip->transform().localPosition;
        p.x = kFlashFromX;
        tip->transform().localPosition = p;
        if (slide > 0) Tweens::LocalMoveX(tip, kFlashToX, slide);
    }
}

// --- listening ---

void ModuleGameStrike::OnClickPriviewListen() {
    if (auto* a = Audio()) a->StopAudio(kReadVoice);
    play::ShowNode(*this, "btnPlayVideo", false);
    // The labels of the pattern strip again, by edition.
    SetPatternLabels();
    for (const char* b : {"btnPriviewListen", "btnGameStart", "btnStartPlay"}) play::ShowNode(*this, b, false);
    SetPulse(*this, "btnPriviewListen", false);
    // Outside the preview, a click only refreshes labels and buttons; it must not restart the
    // clock of a stage already running.
    if (currentState != EGameStrikeState::ePreview) return;
    elapsedTime = 0;
    // With -1, reaching beat 0 counts as a change, so the first stroke of the pattern is heard
    // too.
    currentBeatIndex = -1;
    currentState = EGameStrikeState::eLearning;
    if (auto* help = play::NodeAs<UILabel>(*this, "HelpInfo")) help->SetText(UINodeManager::Get("key179"));
}

void ModuleGameStrike::LearningStep(float dt) {
    const float T = OneMeasureTime();
    nextMeasureTime = T;
    // Speed scales the clock and not T: at 0.5, a measure of 2 s takes 4 s of real time, and the
    // beat start times need no conversion.
    elapsedTime += dt * currentSpeed;
    const int32_t before = currentBeatIndex;
    currentBeatIndex = PatternBeatAt(elapsedTime, currentBeatIndex);
    // Sound and hop are tied to the change of beat, so they fire once as a beat begins and not on
    // every frame it lasts.
    if (currentBeatIndex != before && currentBeatIndex >= 0 && currentBeatIndex < int32_t(strikeBeats.size())) {
        const auto& b = strikeBeats[size_t(currentBeatIndex)];
        const std::string effect = StrokeEffect(b && b->stroke ? b->stroke->direction : 0);
        if (!effect.empty()) PlayDevices::Analyser().PPlayEffect(effect);
        HopArrow(currentBeatIndex);
    }
    if (elapsedTime >= T) {
        ++currentMeasureIndex;
        elapsedTime = 0;
    }
    // The measure count rises at the end of each pass, so counting from -1 it reaches 2 after
    // three passes. It then goes back to 0 and the stage returns to the preview state.
    if (currentMeasureIndex != 2) return;
    currentState = EGameStrikeState::ePreview;
    currentMeasureIndex = 0;
    if (auto* help = play::NodeAs<UILabel>(*this, "HelpInfo")) help->SetText(UINodeManager::Get("key180"));
    SetPulse(*this, "btnPriviewListen", false);
    SetPulse(*this, "btnGameStart", true);  // the song button itself stays hidden
    play::ShowNode(*this, "btnStartPlay", true);
    if (firstLevel)
        if (auto* a = Audio()) a->PlaySoundCallback(kPracticeVoice, nullptr);
}

// --- practice ---

void ModuleGameStrike::OnClickSpeed(float speed) {
    currentSpeed = speed;
    const bool full = speed >= 1;
    if (auto* s = play::NodeAs<UISprite>(*this, "sp1")) s->SetAlpha(full ? 1.0f : 0.1f);
    if (auto* s = play::NodeAs<UISprite>(*this, "sp12")) s->SetAlpha(full ? 0.1f : 1.0f);
}

// Serves both runs: the practice button calls it for the first and EndPracticeRun's delayed step
// for the second, so whatever a run hides or marks has to be set up again here.
void ModuleGameStrike::OnStartPractice() {
    if (auto* a = Audio()) a->StopAudio(kPracticeVoice);
    currentState = EGameStrikeState::ePractice;
    ResetStrokeStates(true);
    play::ShowNode(*this, "StrikeSpeedNode", true);
    ResetStrikePos();
    for (auto& arrow : allBasicSpriteMap) Show(arrow.get(), true);
    for (auto& [k, label] : allTextMap) Show(label.get(), false);
    // Mended: the red line carries the chord card and is hidden since the
    // load; it is shown for the runs (the ends of the runs hide it again).
    play::ShowNode(*this, "RedLine", true);
    for (const char* shown : {"RedLineChord", "bodyA", "bodyB", "EnergyBg"}) play::ShowNode(*this, shown, true);
    for (const char* hidden : {"btnPriviewListen", "HelpInfo", "btnStartPlay"}) play::ShowNode(*this, hidden, false);
    StartTimer3([this] { isPlaying = false; },
                [this] {
                    // Cleared when the count ends, so each run counts its own passes.
                    passCount = 0;
                    isPlaying = true;
                });
}

void ModuleGameStrike::PracticeStep(float dt) {
    const int32_t a = currentMeasureIndex;
    const int32_t b = currentBeatIndex;
    const float T = OneMeasureTime();
    elapsedTime += dt * currentSpeed;
    // nextMeasureTime is the end of the current loop on the elapsedTime clock. If a run begins
    // with both at 0, the first frame already crosses it and counts as loop 1.
    if (elapsedTime > nextMeasureTime) {
        nextMeasureTime = elapsedTime + T;
        ++currentMeasureIndex;
    }
    // Turns the time left in the loop into the time since its start: with T = 2, elapsedTime 5.3
    // and an end at 6, the position is 1.3. On a boundary frame it is about 0, so the last beat
    // normally holds for that frame.
    currentBeatIndex = PatternBeatAt(T - (nextMeasureTime - elapsedTime), currentBeatIndex);
    if (currentBeatIndex != b && currentBeatIndex >= 0 && currentBeatIndex < int32_t(strikeBeats.size())) {
        const Ref<beat>& stroke = strikeBeats[size_t(currentBeatIndex)];
        HopArrow(currentBeatIndex);
        PlayDevices::Analyser().PPlayEffect(kClickEffect);
        // A beat without a chord gives an empty string, leaving just the sprite prefixes.
        // Otherwise the name is lowered, so "Am" selects "air_am" and "name_am".
        std::string chord = stroke && stroke->chord ? stroke->chord->chordType.value_or("") : "";
        std::transform(chord.begin(), chord.end(), chord.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (auto* card = play::NodeAs<UISprite>(*this, "RedLineChord")) card->spriteName = "air_" + chord;
        if (auto* name = play::NodeAs<UISprite>(*this, "RedLineChordName")) name->spriteName = "name_" + chord;
        // Handed over only when the beat changes, so a stroke is not submitted again on each frame
        // it lasts.
        SetValidatingData(stroke, true, true);
        auto item = allMeasureRef.find(currentBeatIndex);
        if (item != allMeasureRef.end()) BounceState(item->second.get());
    }
    if (currentMeasureIndex != a) {
        // A new loop of the pattern: every stroke can pass again.
        ResetStrokeStates(true);
        ++loopTimes;
        if (auto* energy = play::NodeAs<UISprite>(*this, "Energy")) energy->SetFillAmount(float(loopTimes) * 0.33f);
        // Without this, results validated in the previous loop would still count as done in the
        // new one.
        for (auto& v : validResultsArray) v.validated = false;
        // The limit is 4 because a run starting with both clocks at 0 counts one loop on its first
        // frame. Counts 2, 3 and 4 then fall at the ends of the first, second and third loops.
        if (loopTimes >= 4) EndPracticeRun();
    }
    // Comes after the loop's reset, which would otherwise wipe any mark made on this same frame.
    TakeBeatHits();
}

void ModuleGameStrike::EndPracticeRun() {
    // finishChord tells the two endings apart: the first call clears the counters and schedules
    // another run, the second closes the practice and offers the song button.
    if (!finishChord) {
        play::ShowNode(*this, "RedLine", false);
        if (auto* energy = play::NodeAs<UISprite>(*this, "Energy")) energy->SetFillAmount(0);
        loopTimes = 0;
        nextMeasureTime = 0;
        elapsedTime = 0;
        finishChord = true;
        isPlaying = false;
        ShowFlash("flashTextA", 2);
        auto* root = Zimbrel::GETINSTANCE;
        // The touch lock, the banner's slide and the delay before the next run share the value 2;
        // change them together.
        if (root && root->uinodemanager) root->uinodemanager->DisableTouch(2);
        // Outlasts the practice: CreateMeasurePre also places the song's strips by redlinePosX.
        redlinePosX = kSecondRunRedLineX;
        play::PlaySound(kAgainSound);
        RunLater(
            [this] {
                play::ShowNode(*this, "FlashTips", false);
                OnStartPractice();
            },
            2.0f);
        return;
    }
    isPlaying = false;
    play::ShowNode(*this, "RedLine", false);
    play::ShowNode(*this, "StrikeSpeedNode", false);
    ShowFlash("flashTextB", 0);
    play::ShowNode(*this, "btnGameStart", true);
}

}  // namespace zimbrel
