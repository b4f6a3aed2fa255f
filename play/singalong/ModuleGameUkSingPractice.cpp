// The sing-along screen's practice mode: the loop between flags A and B, the
// measure seek every jump shares, the play tip, the speed knob, the three
// switches of the settings panel, the panel itself and the tuner button.
#include <algorithm>
#include <cmath>

#include "device/audio/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweeners.h"
#include "play/base/PlayScreenKit.h"
#include "play/singalong/ModuleGameUkSing.h"
#include "play/singalong/SingKit.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {
using namespace singkit;

namespace {

// Gives 0 when there is no audio manager or when the length reported is NaN, infinite or not
// positive, so callers test one value before they divide by it.
float TrackLength() {
    AudioManager* a = Audio();
    const float len = a ? a->GetBGMLength() : 0.0f;
    return std::isfinite(len) && len > 0 ? len : 0.0f;
}

void BlockTouch(float seconds) {
    auto* root = Zimbrel::GETINSTANCE;
    if (root && root->uinodemanager) root->uinodemanager->DisableTouch(seconds);
}

// The first measure (by time) with start < t and t - start < one measure.
bool MeasureAt(const std::map<int32_t, float>& starts, float t, float measureTime, int32_t& key, float& start) {
    // Both tests are strict. With starts 0, 2 and 4 and a measure of 2 s, t = 5 finds start 4,
    // while t = 0 finds nothing because 0 is not below 0; SeekMeasure handles that zero itself.
    for (const auto& [k, s] : starts)
        if (s < t && t - s < measureTime) {
            key = k;
            start = s;
            return true;
        }
    return false;
}

}  // namespace

// --- axis ---

float ModuleGameUkSing::AxisTime(float x) const {
    // Maps -720..720 linearly onto 0..length. On a 180 s track x = 360 gives 1080 / 1440 * 180 =
    // 135 s.
    const float len = TrackLength();
    return len > 0 ? (x + kAxisHalf) / kAxis * len : 0.0f;
}

// The inverse of AxisTime: 45 s of a 180 s track gives 45 * 1440 / 180 - 720 = -360.
float ModuleGameUkSing::TimeAxis(float t, float fallback) const {
    const float len = TrackLength();
    return len > 0 ? t * kAxis / len - kAxisHalf : fallback;
}

// A missing flag reads as the left end of the axis, which AxisTime turns into time 0.
float ModuleGameUkSing::FlagX(const Weak<UIEventListener>& flag) const {
    const UIEventListener* l = flag.get();
    return l ? l->gameObject()->transform().localPosition.x : -kAxisHalf;
}

// Writes x alone, so the height and depth the flag was given stay as they are.
void ModuleGameUkSing::SetFlagX(const Weak<UIEventListener>& flag, float x) {
    if (UIEventListener* l = flag.get()) l->gameObject()->transform().localPosition.x = x;
}

// --- entering practice mode ---

void ModuleGameUkSing::ChangePracticeMode() {
    if (recordingState) return;
    BGMTimePos = 0;
    practiceMode = true;
    if (auto* bg = play::NodeAs<TweenAlpha>(*this, "bg")) {
        bg->ResetToBeginning();
        bg->from = 1;
        bg->to = 0;
        bg->SetEnabled(true);
    }
    if (UIEventListener* a = practiceProcessTipBegin.get())
        a->gameObject()->transform().localPosition = {processLeft_ ? processLeft_->transform().localPosition.x : -kAxisHalf,
                                                      30, 0};
    // This is the latest measure start, not the end of the track. OnPressTipEnd falls back on the
    // same value when no measure holds the flag.
    practiceMaxTime = 0;
    for (const auto& [key, start] : measureStartTimeMap) practiceMaxTime = std::max(practiceMaxTime, start);
    SetFlagX(practiceProcessTipEnd, TimeAxis(practiceMaxTime, FlagX(practiceProcessTipEnd)));
    if (auto* fill = processFillPractice_.get()) fill->SetDimensions(2, fill->height);

    // The handle is weak because the second slide begins only when the first has finished, and the
    // button may be gone by then.
    Weak<UIButton> play = btnChangePlay;
    if (auto* b = btnChangePractice.get())
        Tweens::LocalMoveX(b->gameObject(), 200, 0.25f)->OnComplete([play] {
            if (auto* p = play.get()) Tweens::LocalMoveX(p->gameObject(), 0, 0.25f);
        });
    Show(processPracticeModeNode.get(), true);
    Show(processPlayModeNode.get(), false);
    Weak<UINode> practiceBanner = bannerPractice;
    if (auto* b = bannerPlay.get())
        Tweens::LocalMoveY(b->gameObject(), 180, 0.3f)->OnComplete([practiceBanner] {
            if (auto* p = practiceBanner.get()) Tweens::LocalMoveY(p->gameObject(), 0, 0.3f);
        });
    // The banners need 0.3 s out and 0.3 s in, the buttons 0.25 s twice, so touches stay blocked
    // until the longer pair of slides is over.
    BlockTouch(0.6f);

    // Knob at 60, label 1X and speed 0 are one stop of the table in OnPressSpeed; the three must
    // change together.
    if (auto* knob = btnSpeed.get()) knob->gameObject()->transform().localPosition = {60, 0, 0};
    if (auto* l = lbSpeed.get()) l->SetText("1X");
    currentSpeed = 0;
    AudioManager* audio = Audio();
    if (audio) audio->SetBgmSpeed(0);

    // In the guide only the layout and the speed change here; no playback and no count-down is
    // started.
    if (isguide) return;
    if (audio) audio->PauseBGM(-1);
    PlayMusic();
    if (audio) audio->SetBGMPos(0);
    // The restart reads practiceMode, set above, to reset the practice bar instead of the play
    // tip, and the count-down reads it to leave out the vocal track.
    OnClickRestartSong();
}

// --- the measure seek ---

void ModuleGameUkSing::SeekMeasure(float t, SeekJump jump) {
    // While this flag is set in practice mode, Update seeks again on every frame.
    if (jump == SeekJump::LoopAtEnd) isGameEnd = false;
    // Flag A and the play tip can be used while the lead-in timers run, so these are cancelled and
    // the red line goes back to the left edge.
    if (jump == SeekJump::FlagA || jump == SeekJump::PlayTip) {
        ResetTimer();
        SetLocalX(redLine.get(), leftCorner);
    }
    int32_t key = 0;
    float start = 0;
    const bool found = MeasureAt(measureStartTimeMap, t, OneMeasureTime(), key, start);
    // The exact comparison works because AxisTime gives exactly 0 at x = -720 and also while the
    // track length is unknown.
    const bool atZero = !found && t == 0;
    if (found) {
        elapsedTime = start;
        currentBeatIndex = 0;
        currentMeasureIndex = key;
        // Measures with a row count from 1, so 0 makes the next Update see a new measure and
        // refresh the strokes, the colours and the scroll.
        lastMeasureIndex = 0;
        // Everything passed goes back to the waiting list; the next UpdateColor colours again what
        // lies before the new clock time.
        RevertColors();
        t = start;
    } else if (atZero) {
        RevertColors();
        currentBeatIndex = 0;
        currentMeasureIndex = 0;
        elapsedTime = 0;
        lastMeasureIndex = 0;
    }

    // The row the sheet moves to, by jump; -1: it stays.
    int32_t row = -1;
    // startIndex is -1 until it is set, and row 0 is the lowest one to show.
    const int32_t first = std::max(startIndex, 0);
    // Flag A moves the sheet in every case, falling back on the current measure. The other jumps
    // leave it alone when neither a measure nor time 0 was hit.
    switch (jump) {
        case SeekJump::LoopAtB:
        case SeekJump::LoopAtEnd:
            if (found) row = key;
            else if (atZero) row = first;
            break;
        case SeekJump::FlagA:
            row = atZero ? first : std::max(currentMeasureIndex, first);
            break;
        case SeekJump::PlayTip:
            if (found) row = std::max(currentMeasureIndex, first);
            else if (atZero) row = first;
            break;
    }
    if (row >= 0) {
        // A spring move still under way would carry the sheet off again.
        if (auto* spring = currentSpringPanel.get()) spring->SetEnabled(false);
        currentSpringPanel = nullptr;
        PlaceSheet(row);
    }
    AudioManager* audio = Audio();
    if (audio) audio->SetBGMPos(t);
    // The play tip needs no more: Update reads BGMTimePos anew from the track while playing, and
    // the speed has not changed.
    if (jump == SeekJump::PlayTip) return;
    BGMTimePos = t;
    if (audio) audio->SetBgmSpeed(currentSpeed);
    // Practice loops until the player leaves it.
    if (jump == SeekJump::LoopAtEnd) isPlaying = true;
}

void ModuleGameUkSing::ReleaseHold() {
    if (isGameStart && !isPause && !isGameEnd) isPlaying = true;
}

// --- flags ---

void ModuleGameUkSing::OnDragPressTipBegin(GameObject*, Vec2 delta) {
    float x = std::clamp(FlagX(practiceProcessTipBegin) + delta.x, -kAxisHalf, kAxisHalf);
    // The gap is applied after the axis limits. With A at 0, B at 100 and a drag of 70, x becomes
    // 70 and is then held at 40.
    x = std::min(x, FlagX(practiceProcessTipEnd) - kFlagGap);
    SetFlagX(practiceProcessTipBegin, x);
}

void ModuleGameUkSing::OnDragPressTipEnd(GameObject*, Vec2 delta) {
    float x = std::clamp(FlagX(practiceProcessTipEnd) + delta.x, -kAxisHalf, kAxisHalf);
    // The mirror of flag A: with A at 0, B at 100 and a drag of -70, x becomes 30 and is pushed
    // back to 60.
    x = std::max(x, FlagX(practiceProcessTipBegin) + kFlagGap);
    SetFlagX(practiceProcessTipEnd, x);
}

// Holding the flag stops the clock and releasing it seeks. The button btnToBegin calls this with
// pressed = false to jump to flag A.
void ModuleGameUkSing::OnPressTipBegin(GameObject*, bool pressed) {
    if (pressed) {
        isPlaying = false;
        return;
    }
    ReleaseHold();
    SeekMeasure(AxisTime(FlagX(practiceProcessTipBegin)), SeekJump::FlagA);
}

void ModuleGameUkSing::OnPressTipEnd(GameObject*, bool pressed) {
    // The clock keeps running while flag B is held, and UpdateProcessFill reads the flag's new
    // place on each playing frame.
    if (pressed) return;
    // The time 10 units left of the flag, so a flag on a measure start
    // snaps to the measure before it.
    const float t = AxisTime(FlagX(practiceProcessTipEnd) - 10);
    int32_t key = 0;
    float start = 0;
    const float target = MeasureAt(measureStartTimeMap, t, OneMeasureTime(), key, start) ? start : practiceMaxTime;
    SetFlagX(practiceProcessTipEnd, TimeAxis(target, FlagX(practiceProcessTipEnd)));
}

// --- play tip ---

void ModuleGameUkSing::OnDragPlayProcess(GameObject*, Vec2 delta) {
    if (recordingState) return;
    if (GameObject* tip = processTip_.get())
        tip->transform().localPosition.x = std::clamp(tip->transform().localPosition.x + delta.x, -kAxisHalf, kAxisHalf);
}

void ModuleGameUkSing::OnPressPlayProcess(GameObject*, bool pressed) {
    if (recordingState) return;
    if (pressed) {
        // With the clock running in play mode, UpdateProcessFill would put the tip back at the
        // track's position on every frame.
        isPlaying = false;
        return;
    }
    ReleaseHold();
    GameObject* tip = processTip_.get();
    SeekMeasure(AxisTime(tip ? tip->transform().localPosition.x : -kAxisHalf), SeekJump::PlayTip);
}

// --- speed knob ---

const char* ModuleGameUkSing::SpeedLabel(float x) {
    // The limits are those of kStops in OnPressSpeed and have to stay equal to them. They are
    // strict, so x = -10 already reads 0.85X.
    if (x > 110) return "1.3X";
    if (x > -10) return "1X";
    if (x > -110) return "0.85X";
    return "0.7X";
}

// Only the knob and its label follow the finger; the track's speed changes on release.
void ModuleGameUkSing::OnDragSpeed(GameObject*, Vec2 delta) {
    UIEventListener* knob = btnSpeed.get();
    if (!knob) return;
    auto& pos = knob->gameObject()->transform().localPosition;
    pos.x = std::clamp(pos.x + delta.x, -kKnobHalf, kKnobHalf);
    if (auto* l = lbSpeed.get()) l->SetText(SpeedLabel(pos.x));
}

void ModuleGameUkSing::OnPressSpeed(GameObject*, bool pressed) {
    if (isguide || pressed) return;
    UIEventListener* knob = btnSpeed.get();
    if (!knob) return;
    const float x = knob->gameObject()->transform().localPosition.x;
    struct Stop {
        float above, to;
        int32_t speed;
    };
    // Each stop holds its lower limit, the place the knob snaps to and the speed change in
    // percent. The first match from the top wins: x = 100 is not above 110 but is above -10, so
    // the knob goes to 60 at speed 0.
    static constexpr Stop kStops[] = {{110, 170, 30}, {-10, 60, 0}, {-110, -60, -15}, {-INFINITY, -170, -30}};
    Stop stop = kStops[3];
    for (const Stop& s : kStops)
        if (x > s.above) {
            stop = s;
            break;
        }
    knob->gameObject()->transform().localPosition = {stop.to, 0, 0};
    if (auto* l = lbSpeed.get()) l->SetText(SpeedLabel(stop.to));
    if (stop.speed == currentSpeed) return;
    currentSpeed = stop.speed;
    if (auto* a = Audio()) a->SetBgmSpeed(currentSpeed);
}

// --- switches ---

void ModuleGameUkSing::OnClickPeopleVoice() {
    // Without a vocal track the switch stays as it is and makes no sound.
    if (UserDataUk::currentCourceMusicName_Voice.empty()) return;
    play::PlaySound("button1");
    peopleVoiceOn = !peopleVoiceOn;
    RefreshToogle();
}

void ModuleGameUkSing::OnClickBeatMachine() {
    play::PlaySound("button1");
    // Update reads the switch at each new measure, so beats already scheduled for the running
    // measure still sound after switching off.
    beatMachineOn = !beatMachineOn;
    if (auto* bm = BeatMachineToogle.get()) bm->spriteName = beatMachineOn ? "singOn" : "singOff";
}

void ModuleGameUkSing::OnClickBeatNotify() {
    play::PlaySound("button1");
    beatNotifyOn = !beatNotifyOn;
    if (auto* bn = beatNotifyToogle.get()) bn->spriteName = beatNotifyOn ? "singOn" : "singOff";
    // The two sets of stroke widgets take turns: one is shown exactly when the other is hidden.
    for (auto& w : strokeWidgets) Show(w.get(), beatNotifyOn);
    for (auto& w : defaultStrokeWidgets) Show(w.get(), !beatNotifyOn);
}

// --- settings panel ---

void ModuleGameUkSing::OnClickSetting() { OpenSetting(false); }
void ModuleGameUkSing::OnClickSettingPractice() { OpenSetting(true); }

void ModuleGameUkSing::OpenSetting(bool practice) {
    play::PlaySound("button1");
    play::ShowNode(*this, "bgSetting", !practice);
    play::ShowNode(*this, "bgSettingPractice", practice);
    // The pause sets isPause, which OnClickCloseSetting needs in order to resume. Before the song
    // has started there is nothing to pause or to resume.
    if (isGameStart && isPlaying) OnClickPause();
    Time::SetTimeScale(0);
    Show(settingMask.get(), true);
    // The slide has to ignore the time scale, which was just set to 0.
    if (GameObject* panel = settingUI.get())
        Tweens::LocalMoveX(panel, -650, 0.2f)->SetUpdate(UpdateType::Late, true);
    // Kept so that closing can tell whether the track choice changed while the panel was open.
    libsongModeTemp = libsongMode;
}

void ModuleGameUkSing::OnClickCloseSetting() {
    Time::SetTimeScale(1);
    play::PlaySound("button2");
    Show(settingMask.get(), false);
    Weak<ModuleGameUkSing> self(this);
    auto resume = [self] {
        auto* s = self.get();
        if (!s || !s->isGameStart || !s->isPause) return;
        // Closing twice in a row must not start a second resume count-down beside the first.
        if (!Tasks::Running(s->gameResumeTask)) s->gameResumeTask = Tasks::Start(s->GameResume(), s->gameObject());
    };
    const bool unchanged = libsongMode == libsongModeTemp;
    if (GameObject* panel = settingUI.get()) {
        auto slide = Tweens::LocalMoveX(panel, 0, 0.2f);
        slide->SetUpdate(UpdateType::Late, true);
        // With an unchanged choice the count-down waits for the panel to slide out; after a change
        // it starts at once, below.
        if (unchanged) slide->OnComplete(resume);
    } else if (unchanged) {
        resume();
    }
    if (!unchanged) resume();
}

void ModuleGameUkSing::OnClicTune() {
    if (ModuleManager* mm = play::Modules("the sing-along's tuner"))
        mm->OpenModule(UIDataFactory::GetUIData(8), EModuleTransitionType::eFadeInOut);
}

// --- bindings ---

void ModuleGameUkSing::BindPracticeListeners() {
    auto bind = [this](const char* node, std::function<void()> fn, const char* name) {
        BindClick(play::NodeAs<UIButton>(*this, node), std::move(fn), this, name);
    };
    bind("btnSetting", [this] { OnClickSetting(); }, "OnClickSetting");
    bind("btnSettingPractice", [this] { OnClickSettingPractice(); }, "OnClickSettingPractice");
    bind("GameMask", [this] { OnClickCloseSetting(); }, "OnClickCloseSetting");
    bind("TuneButton", [this] { OnClicTune(); }, "OnClicTune");
    bind("PlOn", [this] { OnClickPeopleVoice(); }, "OnClickPeopleVoice");
    bind("BMOn", [this] { OnClickBeatMachine(); }, "OnClickBeatMachine");
    bind("BnOn", [this] { OnClickBeatNotify(); }, "OnClickBeatNotify");
    bind("btnPracticeMode", [this] { ChangePracticeMode(); }, "ChangePracticeMode");
    bind(
        "btnToBegin",
        [this] {
            // Acts as the release of flag A: it seeks to the flag without any drag.
            UIEventListener* a = practiceProcessTipBegin.get();
            OnPressTipBegin(a ? a->gameObject() : nullptr, false);
        },
        "OnPressTipBegin");

    // Touch listeners: once per screen instance, while still empty.
    using namespace std::placeholders;
    // The bound functions hold a plain this, so the listeners must not fire after the screen is
    // destroyed.
    auto touch = [](const Weak<UIEventListener>& w, UIEventListener::VectorDelegate drag,
                    UIEventListener::BoolDelegate press) {
        UIEventListener* l = w.get();
        if (!l) return;
        if (!l->onDrag) l->onDrag = std::move(drag);
        if (!l->onPress) l->onPress = std::move(press);
    };
    touch(practiceProcessTipBegin, std::bind(&ModuleGameUkSing::OnDragPressTipBegin, this, _1, _2),
          std::bind(&ModuleGameUkSing::OnPressTipBegin, this, _1, _2));
    touch(practiceProcessTipEnd, std::bind(&ModuleGameUkSing::OnDragPressTipEnd, this, _1, _2),
          std::bind(&ModuleGameUkSing::OnPressTipEnd, this, _1, _2));
    touch(playProcessTip, std::bind(&ModuleGameUkSing::OnDragPlayProcess, this, _1, _2),
          std::bind(&ModuleGameUkSing::OnPressPlayProcess, this, _1, _2));
    touch(btnSpeed, std::bind(&ModuleGameUkSing::OnDragSpeed, this, _1, _2),
          std::bind(&ModuleGameUkSing::OnPressSpeed, this, _1, _2));
}

}  // namespace zimbrel
