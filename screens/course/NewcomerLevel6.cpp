// Course level 6 of the level player, the first one played on the
// instrument. The four open strings are asked one by one, string 4 first:
// each has its voice, its fretboard lights and an analyser check window for
// its open-string frequency. After string 1 the screen slides to the strum
// panel, where three accepted strums of all four strings pass the level;
// the lights run across the strings, one message every frame, while a strum
// is awaited. A pass button on either panel passes at once.
//
// Every delayed step goes through Later (recorded in timerIdArray for Back)
// and every completion through Guard, so nothing of a play acts once Back
// or a new start has come; only the end of a pass sequence still raises the
// progress (PassEnd).
#include <algorithm>
#include <cstdio>
#include <memory>

#include "device/audio/AudioBindings.h"
#include "device/audio/AudioManager.h"
#include "device/plugins/JQZimbrelAudio.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Tweeners.h"
#include "play/base/PlayScreenKit.h"
#include "play/music/FreqUtil.h"
#include "play/music/PlayDevices.h"
#include "screens/course/CourseProgress.h"
#include "screens/course/ModuleNewcomerLevelUk.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/ZTimer.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {

namespace {

constexpr Vec3 kHandAt{123.4f, -144, 0};
constexpr Vec3 kHand2Top{123.4f, 212, 0};
constexpr float kRockFrom = -9.7f, kRockTo = 25.7f;
constexpr float kPanelAway = 1920;
constexpr float kLightStep = 0.5f;

std::string S(int32_t k) { return std::to_string(k); }

// A float as the verdict's text gives it (up to 7 significant digits).
std::string FloatText(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.7g", double(v));
    return b;
}

float OpenString(int32_t k) { return FreqUtil::getFreqWith(0, 0, k, true); }

// Strings 1, 2, 3, 4.
std::vector<float> StrumFreqs() { return {OpenString(1), OpenString(2), OpenString(3), OpenString(4)}; }

// A check window for the frequencies f: listens until it is closed, one
// matched tone.
void OpenWindow(const std::vector<float>& f) {
    IPlayAnalyser& a = PlayDevices::Analyser();
    const int32_t n = int32_t(f.size());
    a.PSetInValidating(true, 0, 0, 0);
    a.PSetFreqValidInfo(0, f, n, f, n, 1, 0);
}

void StartAnalyser() {
    PlayDevices::Analyser().PStartValidateManager(JQZimbrelAudio::kiv_sampleRate, JQZimbrelAudio::kiv_dataLength / 2, 1,
                                                  "");
}

void StopAnalyser() {
    PlayDevices::Analyser().PSetCallBack(nullptr);
    PlayDevices::Analyser().PStopValidateManager();
}

// String k lit along frets 1 to 18. The link copies the list it is given.
void LightString(int32_t k) {
    std::vector<std::string> items;
    items.reserve(18);
    for (int32_t fret = 1; fret <= 18; ++fret) items.push_back(S(k) + ":" + S(fret));
    PlayDevices::Fretboard().SendLeftData(items, true);
}

}  // namespace

// ---- start ------------------------------------------------------------------------

void ModuleNewcomerLevelUk::startLevel6() {
    BeginLevel(6);
    if (curSeq) curSeq->Kill();
    curSeq = nullptr;
    rightTimes = 0;
    wireIndex = 3;
    OnClick("passBtn1", [this] { level6Pass("part1"); });
    OnClick("passBtn2", [this] { level6Pass("part2"); });
    Voice("level6_0");
    Place("part1", {0, 0, 0});
    Place("part2", {kPanelAway, 0, 0});
    SetAlpha("part2", 1);
    SetAlpha("part1", 1);
    for (const char* n : {"playNode6", "playNode6_2"}) Show(n, true);
    for (const char* n : {"stopNode6", "stopNode6_2"}) Show(n, false);
    for (int32_t k = 1; k <= 4; ++k)
        for (const std::string& n : {"line" + S(k), "point" + S(k), "line" + S(k) + "_2", "point" + S(k) + "_2"})
            Show(n, false);
    for (const char* n : {"playRight", "playRight2", "shape", "hand", "hand2", "passNode6"}) Show(n, false);
    // From the start, whether or not the introduction has ended.
    Later(4.0f, [this] { level6ArmFirstString(); });
}

// ---- the strings --------------------------------------------------------------------

void ModuleNewcomerLevelUk::level6Listen() {
    PlayDevices::Analyser().PSetCallBack(
        Guard1<const ResultInfo&>([this](const ResultInfo& r) { OnValidCallBack(r); }));
    StartAnalyser();
}

void ModuleNewcomerLevelUk::level6ArmFirstString() {
    level6Listen();
    const int32_t k = wireIndex + 1;
    const std::vector<float> f{OpenString(k)};
    VoiceThen("level6_" + S(k), [f] { OpenWindow(f); });
    LightString(k);
    Place("hand", kHandAt);
    Show("hand", true);
    level6Rock();
}

void ModuleNewcomerLevelUk::level6Rock() {
    GameObject* hand = Node("hand");
    if (!hand) return;
    Tweens::Kill(hand);
    hand->transform().localEulerAngles = {0, 0, kRockFrom};
    if (TweenPtr t = Tweens::LocalRotate(hand, {0, 0, kRockTo}, 1.0f)) t->SetLoops(-1, LoopType::Restart);
}

void ModuleNewcomerLevelUk::level6ArmString(int32_t k) {
    validFlag = false;
    level6Listen();
    OpenWindow({OpenString(k)});
}

void ModuleNewcomerLevelUk::OnValidCallBack(const ResultInfo& result) {
    // A NaN peak compares unordered: it counts as lower.
    level6Bars(result.maxVal >= lastVal ? 0.04f : -0.03f);
    lastVal = result.maxVal;
    if (validFlag) return;
    if (!result.validFlag) {
        Log::Error("Not Vaild:" + FloatText(result.freqInfo));
        return;
    }
    validFlag = true;
    StopAnalyser();
    Later(0, [this] { level6Accept(); });
}

void ModuleNewcomerLevelUk::level6Bars(float step) {
    for (const char* name : {"progress", "progress2"}) {
        auto* bar = play::NodeAs<UIBasicSprite>(*this, name);
        if (!bar) continue;
        bar->SetFillAmount(std::clamp(bar->fillAmount() + step, 0.0f, 1.0f));
    }
}

void ModuleNewcomerLevelUk::level6Accept() {
    if (wireIndex >= 0) level6AcceptString();
    else level6AcceptStrum();
}

void ModuleNewcomerLevelUk::level6AcceptString() {
    const std::string k = S(wireIndex + 1);
    Show("line" + k, true);
    Show("point" + k, true);
    if (GameObject* line = Node("line" + k)) line->transform().localScale = {0, 1, 1};
    Show("hand", false);
    if (GameObject* hand = Node("hand")) Tweens::Kill(hand);
    AfterTween(Tweens::ScaleX(Node("line" + k), 1, 0.5f), 0.5f, [this] {
        if (GameObject* tick = Node("playRight")) {
            tick->SetActive(true);
            tick->transform().localScale = {0, 0, 0};
            Tweens::Scale(tick, 1.0f, 0.2f);
        }
        Effect("chordpass");
        Later(1.0f, [this] { level6AfterTick(); });
    });
    wireIndex -= 1;
    Later(1.6f, [this] { level6NextString(); });
}

void ModuleNewcomerLevelUk::level6AfterTick() {
    Show("playRight", false);
    if (wireIndex < 0) return;  // after the last string the hand stays hidden
    GameObject* hand = Node("hand");
    GameObject* line = Node("line" + S(wireIndex + 1));
    if (!hand || !line) return;
    Vec3 at = hand->transform().localPosition;
    at.y = line->transform().localPosition.y + 20;
    Place("hand", at);
    hand->SetActive(true);
    level6Rock();
}

void ModuleNewcomerLevelUk::level6NextString() {
    if (wireIndex < 0) {
        Later(1.0f, [this] { level6Slide(); });
        return;
    }
    const int32_t k = wireIndex + 1;
    VoiceThen("level6_" + S(k), [this, k] { level6ArmString(k); });
    LightString(k);
}

void ModuleNewcomerLevelUk::level6Slide() {
    AfterTween(MoveTo("part1", {-kPanelAway, 0, 0}, 0.5f, Ease::InCubic), 0.5f, [this] {
        AfterTween(MoveTo("part2", {0, 0, 0}, 0.5f, Ease::OutCubic), 0.5f,
                   [this] { Later(1.0f, [this] { level6FirstStrum(); }); });
    });
}

// ---- the strum ----------------------------------------------------------------------

void ModuleNewcomerLevelUk::level6FirstStrum() {
    for (int32_t k = 1; k <= 4; ++k) {
        Show("line" + S(k) + "_2", false);
        Show("point" + S(k) + "_2", false);
    }
    Show("playRight2", false);
    Show("shape", true);
    const std::vector<float> f = StrumFreqs();
    VoiceThen("level6_5", [this] { level6ArmStrum(true); });
    // Opened before the voice ends; the analyser is still stopped from the
    // last string's verdict and has no receiver yet.
    OpenWindow(f);
    isUpdate = true;
    Show("hand", false);
}

void ModuleNewcomerLevelUk::level6ArmStrum(bool first) {
    validFlag = false;
    level6Listen();
    OpenWindow(StrumFreqs());
    Show("hand2", true);
    if (first) Log::Error("Kill Seq");
    if (curSeq) curSeq->Kill();
    GameObject* hand2 = Node("hand2");
    if (!hand2) return;
    Tweens::Kill(hand2);
    hand2->transform().localPosition = kHandAt;

    // The template's curve of the hand's position tweener, else a smooth ease.
    std::function<float(float)> curve = [](float t) { return Evaluate(Ease::InOutSine, t); };
    if (auto* tweener = hand2->GetComponent<TweenPosition>(); tweener && tweener->animationCurve)
        curve = tweener->animationCurve;
    curSeq = Tweens::NewSequence();
    curSeq->SetUpdate(true);  // unscaled time
    curSeq->AppendCallback(Guard([this] {
        if (GameObject* h = Node("hand2")) {
            h->transform().localPosition = kHandAt;
            h->SetActive(true);
        }
        SetAlpha("hand2", 1);
    }));
    if (TweenPtr move = Tweens::LocalMove(hand2, kHand2Top, 1.0f)) {
        move->SetEase(curve);
        curSeq->Append(move);
    }
    AppendOr(curSeq, FadeTo("hand2", 0, 0.5f), 0.5f);
    curSeq->AppendInterval(0.5f);
    curSeq->SetLoops(-1, LoopType::Restart);
}

void ModuleNewcomerLevelUk::Update() {
    if (!isUpdate) return;
    updateTime += Time::deltaTime();
    if (updateTime > kLightStep) {
        updateTime = 0;
        curLightIndex = curLightIndex - 1 < 0 ? 3 : curLightIndex - 1;
    }
    // Every frame, not only when the lit string changes.
    LightString(curLightIndex + 1);
}

void ModuleNewcomerLevelUk::level6AcceptStrum() {
    for (int32_t k = 1; k <= 4; ++k) {
        Show("line" + S(k) + "_2", true);
        Show("point" + S(k) + "_2", true);
        if (GameObject* line = Node("line" + S(k) + "_2")) line->transform().localScale = {0, 1, 1};
    }
    Show("hand2", false);
    Show("shape", false);
    if (curSeq) curSeq->Kill();
    if (GameObject* hand2 = Node("hand2")) Tweens::Kill(hand2);
    for (int32_t k = 1; k <= 4; ++k) {
        TweenPtr grow = Tweens::ScaleX(Node("line" + S(k) + "_2"), 1, 0.5f);
        if (grow) grow->SetEase(Ease::InBounce);
        if (k == 4)
            AfterTween(grow, 0.5f, [this] {
                Show("playRight2", true);
                Effect("chordpass");
            });
    }
    rightTimes += 1;
    isUpdate = false;  // the last lights sent stay lit
    if (rightTimes > 2) {
        level6Pass("part2");
        return;
    }
    Later(1.0f, [this] {
        Show("playRight2", false);
        for (int32_t k = 1; k <= 4; ++k) {
            Show("line" + S(k) + "_2", false);
            Show("point" + S(k) + "_2", false);
        }
    });
    Later(2.0f, [this] { level6RetryStrum(); });
}

void ModuleNewcomerLevelUk::level6RetryStrum() {
    Show("shape", true);
    VoiceThen("level6_5", [this] { level6ArmStrum(false); });
    isUpdate = true;
    Show("hand", false);
}

// ---- the pass -----------------------------------------------------------------------

void ModuleNewcomerLevelUk::level6Pass(const std::string& panel) {
    rightTimes = 3;
    Show("passNode6", true);
    SetAlpha(panel, 1);
    SetAlpha("passNode6", 0);
    StopAnalyser();
    SequencePtr seq = NewSequence();
    AppendOr(seq, FadeTo(panel, 0, 0.5f), 0.5f);
    seq->AppendCallback(Guard([this] { Effect("recvgift"); }));
    AppendOr(seq, FadeTo("passNode6", 1, 0.5f), 0.5f);
    seq->AppendInterval(2.0f);
    seq->AppendCallback(PassEnd([] {
        if (CourseProgress::Raise(6)) UserDataUk::UNLOCK_NEW_LEVEL = true;
    }));
}

// ---- voices and waits ------------------------------------------------------------------

void ModuleNewcomerLevelUk::VoiceThen(const std::string& name, std::function<void()> then) {
    // The clip is asked first (the resource manager keeps it for the sound
    // manager's own request). Muted, the sound manager drops the voice and
    // reports no end, and without a clip it has nothing to play: then the
    // step waits the voice's own length on the clock the sound manager's end
    // would have used, or goes on at once when there is no clip at all.
    AudioBindings& b = AudioBindings::Get();
    const std::string clipName = b.audioName(name);
    b.loadClip(clipName, AudioResType::Audio, Guard1<AudioClipPtr>([this, name, clipName, then](AudioClipPtr clip) {
        AudioManager* audio = Zimbrel::GETINSTANCE ? Zimbrel::GETINSTANCE->audiomanager : nullptr;
        if (clip && audio && !AudioBindings::Get().soundsOff()) {
            audio->PlaySoundCallback(name, Guard(then));
            return;
        }
        if (!clip) Log::Error("[error] the course level player: no voice " + clipName + "; the level goes on");
        ZTimer* timer = ZTimer::Instance();
        if (!timer) return;
        timerIdArray.push_back(timer->RunOnMainThreadIgnoreTimeScale(Guard(then), clip ? clip->length() : 0.0f));
    }));
}

void ModuleNewcomerLevelUk::AfterTween(const TweenPtr& t, float seconds, std::function<void()> after) {
    if (t) t->OnComplete(Guard(std::move(after)));
    else Later(seconds, std::move(after));  // a missing node keeps the timing
}

}  // namespace zimbrel
