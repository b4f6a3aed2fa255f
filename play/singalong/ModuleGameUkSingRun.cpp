// The sing-along screen's run: the clock behind the backing track, the
// colouring of the sheet, the red line, the scroll and the progress bar per
// frame; the count-downs, pause, back, restart, the recording of a take and
// the first-use guide.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <utility>

#include "device/audio/AudioManager.h"
#include "device/plugins/JQZimbrelRecord.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Localization.h"
#include "play/base/PlayDevices.h"
#include "play/base/PlayScreenKit.h"
#include "play/singalong/ModuleGameUkSing.h"
#include "play/singalong/SingKit.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/Tool.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/prompt/PromptManager.h"
#include "shell/resources/ResHandle.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {
using namespace singkit;

namespace {

UINodeManager* Nodes() {
    auto* root = Zimbrel::GETINSTANCE;
    return root ? root->uinodemanager : nullptr;
}

PromptManager* Prompts() {
    auto* root = Zimbrel::GETINSTANCE;
    return root ? root->promptmanager : nullptr;
}

// The persistent path, "/" and the full resource path of `name` as `type`.
std::string PersistentResPath(const std::string& name, EResType type) {
    auto* root = Zimbrel::GETINSTANCE;
    ResourceManager* res = root ? root->resourcemanager : nullptr;
    // Without a resource manager the bare name is used as the relative path.
    const std::string rel = res ? res->GetResFullPath(ResHandle(name, int32_t(type))) : name;
    return Paths::Data().string() + "/" + rel;
}

// The track's share of its length, 0..1; 0 while the length is not known.
float Share(float pos, float length) {
    // Written as a negated comparison so that a NaN length also gives 0.
    if (!(length > 0) || !std::isfinite(pos)) return 0;
    return std::clamp(pos / length, 0.0f, 1.0f);
}

// The integer part of a bar width, never from a NaN.
float BarWidth(float share, float full) {
    if (!std::isfinite(share)) share = 0;
    // The narrowest bar is 2 wide and share 1 fills it: half of 1440 gives 2 + 0.5 * 1438 = 721. A
    // negative share can fall below 2, which the practice bar guards against itself.
    return std::floor(2 + share * (full - 2));
}

}  // namespace

// --- per frame ---

void ModuleGameUkSing::Update() {
    if (isPlaying) {
        AudioManager* audio = Audio();
        const float m = audio ? audio->GetBGMPos() : 0.0f;
        BGMTimePos = m;
        float step;
        // The clock aims to stay 0.15 s behind the track. With the track at 10.25 s and the clock
        // at 10.0 s the step is 0.10 s. If the track is not that far ahead, frame time is used
        // instead, so the clock is never moved back by a track that lags.
        if (m >= elapsedTime + kClockLag) {
            step = m - (elapsedTime + kClockLag);
        } else {
            step = Time::deltaTime();
            // Frame time has to follow the track's speed: 30 gives a factor of 1.3 and -15 gives
            // 0.85.
            if (practiceMode) step *= float(100 + currentSpeed) / 100.0f;
        }
        OnUpdate(step);
        UpdateColor();
        UpdateProcessFill();

        // With a lead-in the red line waits until the measure of the first shown row is reached.
        if (lastMeasureIndex >= 0 && (!isNeedTimer || lastMeasureIndex >= startIndex)) {
            const float measureTime = OneMeasureTime();
            // The share of the measure that has passed: clock 9 s, measure begun at 8 s and 2 s
            // long gives 0.5, halfway between the corners. The clamp holds the line at the right
            // corner until the new measure is noted below.
            float t = measureTime > 0 ? (elapsedTime - lastBgmTime) / measureTime : 0;
            t = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, 1.0f);
            SetLocalX(redLine.get(), leftCorner + t * (rightCorner - leftCorner));
        }

        // Runs once per measure. SeekMeasure sets lastMeasureIndex to 0 to bring this about after
        // a jump.
        if (lastMeasureIndex != currentMeasureIndex) {
            if (beatMachineOn && beatsPerMeasure >= 1) {
                const float unit = OneBpmTime();
                // One sound per beat, all scheduled at the start of the measure: four beats of 0.5
                // s sound after 0, 0.5, 1 and 1.5 s.
                for (int32_t i = 0; i < beatsPerMeasure; ++i)
                    Schedule([] { PlayDevices::Analyser().PPlayEffect("weak"); }, float(i) * unit);
            }
            lastMeasureIndex = currentMeasureIndex;
            // From the next frame on the red line counts from this time.
            lastBgmTime = elapsedTime;
            const int32_t key = currentMeasureIndex;
            // A measure the loop names but the chart holds no row for has
            // nothing to refresh or scroll to.
            if (key >= 1 && measureIndex2SingleRow.count(key)) {
                RefreshStrokeInfo(key);
                RefreshRowColor(key);
                // During a lead-in the sheet already stands at startIndex, so earlier measures
                // must not scroll it back. Row 3 lies at 3 * 385 = 1155.
                if (!isNeedTimer || key >= startIndex)
                    if (auto* view = songView.get())
                        currentSpringPanel = SpringPanel::Begin(view->gameObject(), {0, kRowPitch * float(key), 0}, 6);
            }
        }

        if (!strikeMode && lastBeatIndex != currentBeatIndex) {
            lastBeatIndex = currentBeatIndex;
            // Beat 0 is lit by the count-down.
            if (lastBeatIndex >= 1) SetValidating(true, false);
        }
    }
    if (recordingState) UpdateRecording();
    if (isGameEnd) {
        if (practiceMode) {
            // Practice has no end: the seek goes back to flag A, clears isGameEnd and sets the
            // clock running again.
            SeekMeasure(AxisTime(FlagX(practiceProcessTipBegin)), SeekJump::LoopAtEnd);
        } else if (isGameStart) {
            StopMusic();
            isPlaying = false;
            // isGameEnd stays set, so clearing this flag is what makes the ending run only once.
            isGameStart = false;
            if (auto* red = redLine.get()) red->SetActive(false);
            PlayDevices::Fretboard().ShowContentInfo(true);
            if (recordingState) {
                // A take leads on to the recording window; without one the screen goes back.
                FinishRecording();
            } else if (ModuleManager* mm = play::Modules("the sing-along's end")) {
                mm->GoBack();
            }
        }
    }
}

void ModuleGameUkSing::UpdateColor() {
    for (auto& [key, row] : measureIndex2SingleRow) {
        RefDicObj* r = row.get();
        if (!r) continue;
        // Three rows are shown from the current measure on, for example 5, 6 and 7, and in a
        // lead-in also the first three from startIndex.
        const bool intro = isNeedTimer && startIndex <= key && key <= startIndex + 2;
        const bool near = currentMeasureIndex <= key && key <= currentMeasureIndex + 2;
        r->gameObject()->SetActive(intro || near);
    }
    // Passed entries leave the waiting list, in the order found, for the
    // end of the coloured one; the rest keep their order.
    size_t keep = 0;
    // The whole list is scanned and not just its front, because RevertColors appends entries at
    // the end without sorting them by time.
    for (size_t i = 0; i < allcolorUIdatas.size(); ++i) {
        colorUIdata& e = allcolorUIdatas[i];
        // A widget whose time equals the clock has not passed yet. The slot `keep` is where the
        // next waiting entry goes, and an entry already in place is not moved onto itself.
        if (!(elapsedTime > e.time)) {
            if (keep != i) allcolorUIdatas[keep] = std::move(e);
            ++keep;
            continue;
        }
        if (UIWidget* w = e.uiwidget.get()) ColorPassed(w);
        changecoloredUIdatas.push_back(std::move(e));
    }
    // Cuts off the tail, whose entries have been moved to one of the two lists.
    allcolorUIdatas.erase(allcolorUIdatas.begin() + std::ptrdiff_t(keep), allcolorUIdatas.end());
}

// The node's name and type choose the marking: a tint, a sprite with the suffix "Colored", or that
// sprite with a short pulse. RevertColors undoes exactly a tint and the suffix, so another kind of
// marking needs its undoing there.
void ModuleGameUkSing::ColorPassed(UIWidget* w) {
    GameObject* go = w->gameObject();
    const std::string& name = go->name;
    auto* sprite = dynamic_cast<UISprite*>(w);
    if (name == "example") {
        w->color = changeStrokeColor;
    } else if (dynamic_cast<UILabel*>(w)) {
        w->color = changeColor;
    } else if (name == "ChordBg" || name == "chorddataTemp" || name == "emptyExample") {
        if (sprite) sprite->spriteName += "Colored";
    } else {
        if (sprite) {
            // The alpha is read before the swap and put back after it, so a faded sprite stays
            // faded.
            const float a = sprite->alpha();
            sprite->spriteName += "Colored";
            sprite->SetAlpha(a);
        }
        const Vec3 scale = go->transform().localScale;
        const float k = name == "RowStroke" ? 1.25f : 1.2f;
        // Two yoyo loops of 0.1 s grow the node and bring it back, so it ends at the scale it had.
        Tweens::Scale(go, scale * k, 0.1f)->SetEase(Ease::InOutSine).SetLoops(2, LoopType::Yoyo);
    }
}

void ModuleGameUkSing::RevertColors() {
    // Holds widget and time together, since one widget may wait for several times but the same
    // pair must not be queued twice.
    std::set<std::pair<const UIWidget*, float>> waiting;
    for (const auto& e : allcolorUIdatas) waiting.insert({e.uiwidget.get(), e.time});
    std::set<const UIWidget*> markers;
    for (const auto& m : strokePoolUsing) markers.insert(m.get());
    for (const auto& e : changecoloredUIdatas) {
        UIWidget* w = e.uiwidget.get();
        // An entry whose widget is gone is dropped for good here.
        if (!w) continue;
        w->color = Color::white();
        if (auto* sprite = dynamic_cast<UISprite*>(w)) sprite->spriteName = Uncolored(sprite->spriteName);
        // Strip markers in use get their plain look back above but are not queued here, as the
        // strip does that itself.
        if (markers.count(w) || !waiting.insert({w, e.time}).second) continue;
        allcolorUIdatas.push_back(e);
    }
    changecoloredUIdatas.clear();
}

// Draws the progress bar of the active mode. In practice mode it also closes the loop, so the jump
// back to flag A starts from here.
void ModuleGameUkSing::UpdateProcessFill() {
    AudioManager* audio = Audio();
    float a = Share(BGMTimePos, audio ? audio->GetBGMLength() : 0.0f);
    if (practiceMode) {
        const float aA = (FlagX(practiceProcessTipBegin) + kAxisHalf) / kAxis;
        const float aB = (FlagX(practiceProcessTipEnd) + kAxisHalf) / kAxis;
        // With A at -360 and B at 360 the loop covers shares 0.25 to 0.75. On a 100 s track, 76 s
        // is past B and seeks to 25 s, or rather to the start of the measure around it.
        if (a > aB) {
            SeekMeasure(AxisTime(FlagX(practiceProcessTipBegin)), SeekJump::LoopAtB);
            a = aA;
        }
        // The bar is measured from flag A. After a seek to a measure start left of the flag the
        // difference is negative, hence the lower limit of 2.
        if (auto* fill = processFillPractice_.get())
            fill->SetDimensions(int32_t(std::max(2.0f, BarWidth(a - aA, 1440))), fill->height);
        return;
    }
    if (auto* fill = processFill_.get()) fill->SetDimensions(int32_t(BarWidth(a, 1440)), fill->height);
    if (GameObject* tip = processTip_.get()) {
        const Vec3 from = processLeft_ ? processLeft_->transform().localPosition : Vec3{};
        const Vec3 to = processRight_ ? processRight_->transform().localPosition : Vec3{};
        // The tip is placed between the two end markers by the track's share, so 0 lies on the
        // left one and 1 on the right one.
        tip->transform().localPosition = {from.x + (to.x - from.x) * a, 0, 0};
    }
}

// --- count-downs ---

int32_t ModuleGameUkSing::Schedule(std::function<void()> action, float delay) {
    // Callers pass actions that hold a plain this. The weak handle keeps such an action from
    // running after the screen is gone, and the generation keeps one from an earlier opening out
    // of the present one.
    Weak<ModuleGameUkSing> self(this);
    const uint32_t gen = openGeneration_;
    return ZTimer::Instance()->RunOnMainThread(
        [self, gen, action = std::move(action)] {
            auto* s = self.get();
            if (s && s->openGeneration_ == gen) action();
        },
        delay);
}

void ModuleGameUkSing::Tick(const char* sprite, bool resetScale) {
    UISprite* figure = couterDown.get();
    if (figure) {
        figure->gameObject()->SetActive(true);
        figure->spriteName = sprite;
        GameObject* go = figure->gameObject();
        // The tween of the tick before must end first, or two tweens would drive the same scale.
        Tweens::Kill(go);
        if (resetScale) go->transform().localScale = Vec3::one();
        Tweens::Scale(go, 1.3f, 0.5f)->SetEase(Ease::OutCirc);
    }
    play::PlaySound("timer");
}

void ModuleGameUkSing::PlaceSheet(int32_t row) {
    UIScrollView* view = songView.get();
    if (!view) return;
    // The sheet moves up and its clip offset moves down by the same amount, so the visible window
    // stays in place. Row 2 gives 770 and -770.
    view->gameObject()->transform().localPosition = {0, kRowPitch * float(row), 0};
    if (auto* panel = view->panel()) {
        panel->SetClipOffset({0, -kRowPitch * float(row)});
        panel->SetClipRegion(0, -130, panel->clipW, panel->clipH);
    }
}

// Waits 1 s, shows three figures of 1 s each and starts the music at 4 s. The run flags are set at
// the very end, so Update leaves clock and sheet alone until then.
Task ModuleGameUkSing::CounterDown() {
    // At 0 s.
    if (!UserDataUk::currentCourceMusicName_Voice.empty()) {
        // The vocal file is requested now so that the wait gives it time to load before
        // PlayMusicTracks plays it.
        auto* root = Zimbrel::GETINSTANCE;
        if (ResourceManager* res = root ? root->resourcemanager : nullptr)
            res->LoadRes("4", EResType::WavBGM, [](const ResHandlePtr&) {});
    }
    // Timers of an earlier start must not run on into this one.
    ResetTimer();
    if (isNeedTimer) {
        Show(startTimer.get(), true);
        PlaceSheet(startIndex);
    } else {
        PlaceSheet(0);
    }
    PlayDevices::Fretboard().SendCustomData(2);
    // Called by hand because Update does so only while playing; it makes the first rows visible.
    UpdateColor();
    if (auto* red = redLine.get()) red->SetActive(true);
    co_await WaitForSeconds(1);

    Tick("ready3", false);
    co_await WaitForSeconds(1);
    Tick("ready2", true);
    co_await WaitForSeconds(1);
    Tick("ready1", true);
    co_await WaitForSeconds(1);

    // At 4 s.
    Show(couterDown.get(), false);
    if (strikeMode) PlayDevices::Analyser().PstartStriking(0);
    else SendFirstChord();
    RefreshToogle();
    PlayMusic();
    // Practice plays the backing track alone.
    if (!practiceMode) {
        PlayMusicTracks();
        PlayTracks();
    }
    AudioManager* audio = Audio();
    if (recordingState) {
        JQZimbrelRecord* rec = Recorder();
        const bool headset = rec && rec->PisKivMixerHeadSetOn();
        Log::Error(std::string("HeadSetOn  : ") + (headset ? "True" : "False"));
        // Without a headset the backing track is muted for the take. The recorder's codes 4 and 3
        // can change this later, in UpdateRecording.
        if (!headset && audio) audio->SetBgmMute();
        if (auto* light = recordingLight.get()) light->gameObject()->SetActive(true);
        Log::Error(PersistentResPath(UserDataUk::currentCourceMusicName_ALL, EResType::BGM));
        if (rec) {
            // The receiver holds the slot, not the screen: the library may
            // call it after the screen is gone.
            std::shared_ptr<std::atomic<int32_t>> slot = reciveEventType;
            rec->PsetKivMixerCallBack([slot](int32_t code) { OnCallBackEvent(*slot, code); });
            // Started after the receiver is set, so the first event already finds it.
            rec->PstartKivMixer();
        } else {
            Log::Error("[error] ModuleGameUkSing: no recorder for the take");
        }
        Log::Error("PstartKivMixer");
    } else if (audio) {
        audio->SetBGMVolume(1);
    }
    if (isNeedTimer) {
        // The three fills share the lead-in and run one after another: with 6 s each takes 2 s,
        // the second starts at 2 s, the third at 4 s, and the display goes at 6 s.
        const float d = startDelayTime / 3;
        TweenFill* fills[3] = {timer1.get(), timer2.get(), timer3.get()};
        for (TweenFill* f : fills)
            if (f) f->duration = d;
        auto start = [](Weak<TweenFill> t) {
            if (auto* f = t.get()) {
                f->ResetToBeginning();
                f->PlayForward();
            }
        };
        start(timer1);
        Weak<TweenFill> t2 = timer2, t3 = timer3;
        // The ids are kept so that ResetTimer can cancel what has not run yet.
        timerID1 = Schedule([start, t2] { start(t2); }, d);
        timerID2 = Schedule([start, t3] { start(t3); }, 2 * d);
        timerID3 = Schedule([this] { Show(startTimer.get(), false); }, 3 * d);
    }
    // PlayMusic has already been called, so on these platforms the clock starts that much later
    // than the track. A take starts it without this wait.
    if (!recordingState) {
        if (Zimbrel::ON_ANDROID) co_await WaitForSeconds(0.2);
        else if (Zimbrel::ON_IPHONE) co_await WaitForSeconds(0.1);
    }
    // Until these two are set, pressing a flag or closing the settings panel does not start the
    // clock.
    isPlaying = true;
    isGameStart = true;
}

// Hides the lead-in display, cancels its timers and empties the fills. It may be called at any
// time, also twice, since cancelled ids become -1.
void ModuleGameUkSing::ResetTimer() {
    Show(startTimer.get(), false);
    if (ZTimer* z = ZTimer::Instance())
        for (int32_t* id : {&timerID1, &timerID2, &timerID3}) {
            if (*id >= 0) z->RemoveTimerMethod(*id);
            *id = -1;
        }
    TweenFill* tweens[3] = {timer1.get(), timer2.get(), timer3.get()};
    UISprite* fills[3] = {spTimer1.get(), spTimer2.get(), spTimer3.get()};
    for (int i = 0; i < 3; ++i) {
        if (tweens[i]) {
            tweens[i]->SetEnabled(false);
            tweens[i]->ResetToBeginning();
        }
        if (fills[i]) fills[i]->SetFillAmount(0);
    }
}

// Switches the buttons of both modes together, so they are right whichever mode is shown.
void ModuleGameUkSing::ShowPlayButtons(bool paused) {
    Show(btnPlay.get(), paused);
    play::ShowNode(*this, "btnPlayPractice", paused);
    Show(btnPause.get(), !paused);
    play::ShowNode(*this, "btnPausePractice", !paused);
}

// Counts down from three before a started song goes on. A song that has not started resumes at
// once, and one that has ended does not resume.
Task ModuleGameUkSing::GameResume() {
    play::PlaySound("button1");
    if (isGameEnd) co_return;
    if (isGameStart) {
        // Slightly longer than the three waits of 1 s, so no button can be pressed while the
        // figures run.
        if (UINodeManager* nodes = Nodes()) nodes->DisableTouch(3.05f);
        Tick("ready3", false);
        co_await WaitForSeconds(1);
        Tick("ready2", true);
        co_await WaitForSeconds(1);
        Tick("ready1", true);
        co_await WaitForSeconds(1);
        Show(couterDown.get(), false);
    }
    Resume();
    PlayTracks();
    ShowPlayButtons(false);
}

void ModuleGameUkSing::Resume() {
    Time::SetTimeScale(1);
    if (isGameStart) {
        // Practice starts the track through PlayMusic, while play mode continues the paused one.
        if (practiceMode) PlayMusic();
        else ResumeMusic();
        isPlaying = true;
        // The counterpart of the recorder's pause in OnClickPause, so that take and song go on
        // together.
        if (recordingState)
            if (auto* rec = Recorder()) rec->PresumeKivMixer();
    }
    isPause = false;
}

// --- pause, back, restart ---

void ModuleGameUkSing::OnClickPause() {
    play::PlaySound("button1");
    // Stops game time too, and with it the beats and timers that Schedule has still to run.
    Time::SetTimeScale(0);
    if (isGameEnd) return;
    isPlaying = false;
    // Keeps ReleaseHold from starting the clock when a flag or the tip is moved during the pause.
    isPause = true;
    ShowPlayButtons(true);
    PauseMusic();
    if (recordingState)
        if (auto* rec = Recorder()) rec->PpauseKivMixer();
}

void ModuleGameUkSing::OnClickBack() {
    play::PlaySound("button2");
    // The song is paused before the question is asked; the answer "stay" goes back through
    // OnClickPlay.
    OnClickPause();
    // The answer comes later, when the screen may already be gone.
    Weak<ModuleGameUkSing> self(this);
    auto leave = [self] {
        auto* s = self.get();
        if (!s) return;
        if (auto* spring = s->currentSpringPanel.get()) spring->SetEnabled(false);
        s->PauseMusic();
        if (ModuleManager* mm = play::Modules("the sing-along's back")) mm->GoBack();
    };
    auto stay = [self] {
        if (auto* s = self.get()) s->OnClickPlay();
    };
    if (PromptManager* prompts = Prompts()) {
        prompts->ShowPrompt(EAlterType::twoButton, Localization::Get("key108"), Localization::Get("key136"), leave,
                            stay);
    } else {
        // Without the prompt window the player would be left paused.
        Log::Error("[error] ModuleGameUkSing: no prompt window for the back question; leaving");
        leave();
    }
}

// Brings sheet, clock, bars, colours and track back to the beginning and starts a new count-down,
// in whichever mode is active. Mode, speed and recordingState are kept.
void ModuleGameUkSing::OnClickRestartSong() {
    if (auto* spring = currentSpringPanel.get()) spring->SetEnabled(false);
    currentSpringPanel = nullptr;
    ResetTimer();
    PlaceSheet(0);
    isPlaying = false;
    isGameStart = false;
    isPause = false;
    isGameEnd = false;
    // The mixer is stopped but recordingState stays set, so the new count-down starts the mixer
    // again for a fresh take.
    if (recordingState)
        if (auto* rec = Recorder()) rec->PstopKivMixer();
    // The restart may come from a pause, which left the time scale at 0.
    Time::SetTimeScale(1);
    ShowPlayButtons(false);
    elapsedTime = 0;
    currentBeatIndex = -1;
    currentMeasureIndex = -1;
    if (practiceMode) {
        if (auto* fill = processFillPractice_.get()) fill->SetDimensions(2, fill->height);
    } else {
        if (GameObject* tip = processTip_.get())
            tip->transform().localPosition = {processLeft_ ? processLeft_->transform().localPosition.x : 0, 0, 0};
        if (auto* fill = processFill_.get()) fill->SetDimensions(2, fill->height);
    }
    PauseMusic();
    SetLocalX(redLine.get(), leftCorner);
    if (auto* a = Audio()) a->SetBGMPos(0);
    RevertColors();
    // A count-down still under way has to end first, or both would start the music.
    if (counterDownTask) Tasks::Stop(counterDownTask);
    StartCountDown();
}

// --- recording ---

void ModuleGameUkSing::OnClickRecord() {
    JQZimbrelRecord* rec = Recorder();
    if (!rec) Log::Error("[error] ModuleGameUkSing: no recorder");
    if (recordingState) {
        Log::Error("Is Recoding ::  PstopKivMixer");
        // Cleared before the restart below, so that the next count-down takes the path without a
        // recorder.
        recordingState = false;
        if (auto* light = recordingLight.get()) light->gameObject()->SetActive(false);
        if (rec) rec->PstopKivMixer();
        if (isPlaying) {
            Log::Error("Is Playing ::  Restart");
            OnClickRestartSong();
        }
        return;
    }
    if (auto* l = lbRecordSign.get()) l->SetEnabled(true);
    if (auto* t = recordSign.get()) {
        t->ResetToBeginning();
        t->PlayForward();
    }
    // Set before the restart below, because the count-down reads it to decide whether to start the
    // mixer.
    recordingState = true;
    if (auto* light = recordingLight.get()) light->gameObject()->SetActive(true);
    if (!isPlaying) {
        Log::Error("Is Not Recoding:: PstartKivMixerRecorder");
        if (rec) rec->PstartKivMixerRecorder(44100, 4096);
        return;
    }
    Log::Error("Is Not Recoding isPlaying::  PstopKivMixer + PstartKivMixerRecorder");
    if (rec) {
        rec->PstopKivMixer();
        rec->PstartKivMixerRecorder(44100, 4096);
    }
    Log::Error("Is Not Recoding isPlaying ::  Restart");
    OnClickRestartSong();
}

void ModuleGameUkSing::OnCallBackEvent(std::atomic<int32_t>& slot, int32_t eventType) {
    Log::Error("OnCallBack  Event  : " + std::to_string(eventType));
    // The slot holds one code, the newest. If 4 and then 3 arrive within one frame, the 4 is lost
    // and logged, and the frame acts on 3.
    if (slot.exchange(eventType) != -1) Log::Error("[error] More Than One CallBack Event Recive");
}

void ModuleGameUkSing::UpdateRecording() {
    // The bar stands still while the song is paused, but the recorder's events are still read.
    if (isPlaying) {
        AudioManager* audio = Audio();
        const float s = Share(BGMTimePos, audio ? audio->GetBGMLength() : 0.0f);
        if (auto* fg = RecordProcessFG.get()) fg->SetDimensions(int32_t(BarWidth(s, 1920)), fg->height);
    }
    // Reading and clearing are one atomic step, so a code that arrives meanwhile is kept for the
    // next frame.
    const int32_t code = reciveEventType->exchange(-1);
    AudioManager* audio = Audio();
    switch (code) {
        case 4:
            if (audio) audio->SetBgmMute();
            break;
        case 3:
            if (audio) audio->SetBgmUnmute();
            // Called after unmuting so that the chosen tracks are set again.
            PlayTracks();
            break;
        case 2: {
            const std::string path = PersistentResPath(UserDataUk::currentCourceMusicName + "_record", EResType::RECORDING);
            // With an error code the file functions report a failure instead of throwing, so a
            // missing file is only logged and the loading window still closes.
            std::error_code ec;
            const bool exists = std::filesystem::exists(path, ec);
            Log::Error("Path:" + path + "  Exist:" + (exists ? "True" : "False"));
            if (exists) {
                const auto size = std::filesystem::file_size(path, ec);
                Log::Error("FileSize:" + std::to_string(ec ? 0 : size));
            }
            if (PromptManager* prompts = Prompts()) prompts->CloseLoading();
            break;
        }
        default:
            break;
    }
}

void ModuleGameUkSing::FinishRecording() {
    if (auto* light = recordingLight.get()) light->gameObject()->SetActive(false);
    // The mixer is stopped before the recording window opens.
    if (auto* rec = Recorder()) rec->PstopKivMixer();
    // recordingState stays set: the recording window takes over the recorder.
    if (ModuleManager* mm = play::Modules("the sing-along's take"))
        mm->OpenWindow(std::make_shared<ModuledataRecordingUk>(), EModuleTransitionType::eFadeInOut);
}

void ModuleGameUkSing::PlayMusicTracks() {
    if (UserDataUk::currentCourceMusicName_Voice.empty()) return;
    if (auto* a = Audio()) a->PlayBGM("4", true, 4, 0.01f);
}

// --- guide ---

void ModuleGameUkSing::DestroyGuideCopies() {
    if (auto* b = currentGuideButton.get()) GameObject::Destroy(b->gameObject());
    if (GameObject* o = currentGuideObject.get()) GameObject::Destroy(o);
    currentGuideButton = nullptr;
    currentGuideObject = nullptr;
}

GameObject* ModuleGameUkSing::GuideCopy(const char* node) {
    GameObject* src = play::FindNode(*this, node);
    UINode* guide = GuideNode.get();
    if (!src || !guide) return nullptr;
    GameObject* copy = Tool::InitPrefab(src, guide->gameObject());
    if (!copy) return nullptr;
    copy->name = src->name;
    // The world position is copied because the copy hangs under the guide node, where the source's
    // local position would mean another place.
    copy->transform().SetPosition(src->transform().position());
    return copy;
}

void ModuleGameUkSing::GuideCopyButton(const char* node) {
    GameObject* copy = GuideCopy(node);
    if (!copy) return;
    auto* button = copy->GetComponent<UIButton>();
    if (!button) {
        Log::Error(std::string("[error] ModuleGameUkSing: the guide's ") + node + " has no button");
        // Still remembered, so that the next step removes it.
        currentGuideObject = copy;
        return;
    }
    // The copy keeps the button's own action and moves the guide on.
    BindClick(button, [this] { GuidePlayNext(); }, this, "GuidePlayNext");
    currentGuideButton = button;
}

void ModuleGameUkSing::GuideCopySprite(const char* node) {
    GameObject* copy = GuideCopy(node);
    if (!copy) return;
    // No dragging on the copy: a click moves the guide on.
    if (auto* listener = copy->GetComponent<UIEventListener>()) GameObject::Destroy(static_cast<Component*>(listener));
    auto* button = copy->AddComponent<UIButton>();
    BindClick(button, [this] { GuidePlayNext(); }, this, "GuidePlayNext");
    currentGuideObject = copy;
}

// Moves the guide one step on: it shows that step's text, removes the last copy and sets up what
// leads to the next step, a timer or a copied control to click.
void ModuleGameUkSing::GuidePlayNext() {
    ++currentGuideStep;
    ShowGuide(currentGuideStep);
    // Has to come before the switch, which fills the same fields with the new copy.
    DestroyGuideCopies();
    switch (currentGuideStep) {
        case 1:
            // The first step has nothing to click and moves on by itself after 3 s.
            Schedule([this] { GuidePlayNext(); }, 3);
            break;
        case 2:
            GuideCopyButton("btnPracticeMode");
            break;
        case 3:
            // The click on the step before also ran ChangePracticeMode, whose slides take 0.6 s;
            // the knob is copied only after them, and only if the guide is still at this step.
            Schedule(
                [this] {
                    if (currentGuideStep == 3) GuideCopySprite("btnSpeed");
                },
                0.7f);
            break;
        case 4:
            GuideCopySprite("btnFlagA");
            break;
        case 5:
            GuideCopySprite("btnFlagB");
            break;
        case 6:
            GuideCopyButton("btnPlayMode");
            break;
        case 7:
            Show(GuideNode.get(), false);
            // Cleared first, since the practice mode and the speed knob behave differently while
            // it is set.
            isguide = false;
            // The play-mode copy's restart has started the count-down; the
            // play action joins it.
            OnClickPlay();
            break;
        default:
            break;
    }
}

void ModuleGameUkSing::ShowGuide(int32_t step) {
    // Shows the text of one step and hides the other five; step 7 hides all six.
    for (int32_t i = 1; i <= 6; ++i) play::ShowNode(*this, "step" + std::to_string(i), i == step);
}

void ModuleGameUkSing::OnClickSkipGuide() {
    // Only the two flag steps can be skipped; in the others this does nothing.
    if (currentGuideStep == 4 || currentGuideStep == 5) GuidePlayNext();
}

}  // namespace zimbrel
