/*
 * Runs one course level from its opening record to Back, and supplies the node, tween, timer and
 * sound helpers that the level steps are built from. LoadModule picks the level, Init resets the
 * state and starts it, except that level 6 waits for DidfinishTransition. OnClickBack leaves the
 * screen or, while isReview is set, only returns from a review. Guard ties delayed work to
 * playCount_, so whether a step is made before or after NewPlay decides whether it may still act.
 */
#include "screens/course/ModuleNewcomerLevelUk.h"

#include <algorithm>

#include "device/audio/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UITemplate.h"
#include "play/base/PlayScreenKit.h"
#include "play/music/PlayDevices.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/prompt/PromptManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {

namespace {

AudioManager* Audio() {
    Zimbrel* root = Zimbrel::GETINSTANCE;
    return root ? root->audiomanager : nullptr;
}

UINodeManager* Nodes() {
    Zimbrel* root = Zimbrel::GETINSTANCE;
    return root ? root->uinodemanager : nullptr;
}

// OnClickBack stops exactly the clips in these two lists, so a new lesson video or voice must be
// added here or it plays on after Back. The loop level1Bgm is stopped separately, and only when
// the screen is left.
constexpr const char* kLevelVideos[] = {"level2", "level3", "level4", "level5"};
constexpr const char* kVoices[] = {"level1_1", "level1_2", "level1_3", "level1_4", "level1_5", "level1_6",
                                   "level1_7", "level1_8", "level2_1", "level2_2", "level6_1", "level6_2",
                                   "level6_3", "level6_4", "level6_5", "level1question", "level6_0"};
constexpr const char* kLevel6Guides[] = {"line1",  "line2",  "line3",     "line4", "point1", "point2",
                                         "point3", "point4", "playRight", "shape", "hand",   "hand2"};

void KillTweensBelow(GameObject& go) {
    Tweens::Kill(&go);
    for (auto& c : go.children())
        if (c) KillTweensBelow(*c);
}

}  // namespace

// ---- opening, unload ----------------------------------------------------------

void ModuleNewcomerLevelUk::LoadModule(UIDataPtr data) {
    // A null record or one of another type gives a null cast; after the error the screen falls
    // back to index 0 and plays level 1.
    auto record = std::dynamic_pointer_cast<ModuleDataNewcomerLevelUk>(data);
    if (!record) Log::Error("[error] the course level player takes only a course level record");
    levelIndex = record ? record->levleIndex : 0;
    isBack = data && data->isBack;
    if (levelIndex < 0 || levelIndex > 5)
        Log::Error("[error] the course level player: no course level " + std::to_string(levelIndex));
    SetModuleActive(true);
    Init();
}

void ModuleNewcomerLevelUk::Init() {
    validFlag = false;
    isclickBackBtn = false;
    isUpdate = false;
    isReview = false;
    updateTime = 0;
    lastVal = 0;
    curSeq = nullptr;
    curLightIndex = 3;

    if (UIButton* b = play::NodeAs<UIButton>(*this, "btnBack")) {
        backBtn.Reset(b);
        EventDelegate::Add(b->onClick, EventDelegate([this] { OnClickBack(); }, this, "OnClickBack"));
    }
    // Node names count from 1 and levelIndex from 0: index 2 shows level3 and hides the other
    // five.
    for (int32_t i = 0; i < 6; ++i) Show("level" + std::to_string(i + 1), i == levelIndex);

    switch (levelIndex) {
        case 0: startLevel1(); break;
        case 1: startLevel2(); break;
        case 2: startLevel3(); break;
        case 3: startLevel4(); break;
        case 4: startLevel5(); break;
        case 5:
            // Level 6 starts when the opening transition ends.
            NewPlay();
            // The guides are hidden already here because the level's node is visible during the
            // transition, before startLevel6 runs.
            for (const char* n : kLevel6Guides) Show(n, false);
            break;
        default: NewPlay(); break;
    }
}

void ModuleNewcomerLevelUk::DidfinishTransition() {
    if (levelIndex == 5) startLevel6();
}

bool ModuleNewcomerLevelUk::UnloadModule(bool destroy) {
    if (curSeq) curSeq->Kill();
    curSeq = nullptr;
    // Done before Unload, while the node can still be looked up.
    if (GameObject* hand = play::FindNode(*this, "hand2")) Tweens::Kill(hand);
    Unload(destroy);
    return true;
}

// ---- Back -------------------------------------------------------------------------

void ModuleNewcomerLevelUk::OnClickBack() {
    // Back first silences and cancels everything the current play has pending, then chooses
    // between two endings by isReview. The choice comes after the stops because a video's close
    // action may clear the flag while its player is being stopped.
    isclickBackBtn = true;
    isUpdate = false;  // level 6's lights stop; the idle markers below stay lit
    if (UINodeManager* nodes = Nodes())
        for (const char* v : kLevelVideos) nodes->StopVideoOnTexture(v, false);
    if (AudioManager* audio = Audio())
        for (const char* v : kVoices) audio->StopAudio(v);
    if (ZTimer* timer = ZTimer::Instance())
        for (int32_t id : timerIdArray) timer->RemoveTimerMethod(id);
    timerIdArray.clear();
    // From here on no step, animation end or close action of the play
    // before Back acts. A close action that ran during the stop above (a
    // player that closes at once) has already run and cleared isReview.
    NewPlay();

    if (!isReview) {
        Effect("button1");
        if (AudioManager* audio = Audio()) audio->StopLoopSound("level1Bgm");
        // The receiver is removed before the analyser stops, so no verdict reaches this screen
        // during the shutdown.
        PlayDevices::Analyser().PSetCallBack(nullptr);
        PlayDevices::Analyser().PStopValidateManager();
        PlayDevices::Fretboard().ShowContentInfo(true);
        ModuleManager* mm = play::Modules("the course level's back");
        if (!mm) return;
        // Level 6 left with rightTimes at 2 or less jumps by a fade to the screen of
        // ModuleDataNewcomerUk; from 3 on it goes back like the other levels.
        if (levelIndex == 5 && rightTimes <= 2)
            mm->JumpModule(std::make_shared<ModuleDataNewcomerUk>(), EModuleTransitionType::eFadeInOut);
        else
            mm->GoBack();
        return;
    }
    // Cleared before the return step, so that the next Back leaves the screen unless a new review
    // sets the flag again.
    isReview = false;
    switch (levelIndex) {
        case 0: level1ReviewReturn(); break;
        case 1: level2ReviewReturn(); break;
        case 2:
        case 3: onPlayFinish(); break;
        default: break;
    }
}

// ---- right and wrong answers of levels 2 to 4 --------------------------------------

void ModuleNewcomerLevelUk::OnClickRightOpt(const std::string& answer) {
    // The answer mark stands for 1 second, then the question fades out in 0.5 s, the pass node
    // fades in over 0.5 s and stays 2 s before PassEnd runs Back. At levelIndex 2 the nodes are
    // question3 and passNode3. Answer 2_2 belongs to the first of level 2's two questions, so it
    // plays no pass sound and leads to question2_2 instead of Back.
    const std::string n = std::to_string(levelIndex + 1);
    Effect("rightSound");
    Show("rightPic" + answer, true);
    Later(1.0f, [this, answer, n] {
        const bool first2 = answer == "2_2";
        const std::string question = answer == "2_2_2" ? "question2_2" : "question" + n;
        const std::string pass = "passNode" + n;
        SequencePtr seq = NewSequence();
        AppendOr(seq, FadeTo(question, 0, 0.5f), 0.5f);
        seq->AppendCallback(Guard([this, pass, first2] {
            Show(pass, true);
            SetAlpha(pass, 0);
            if (!first2) Effect("recvgift");
        }));
        if (first2) {
            // The second question of level 2 takes the place of the first.
            Show("question2", false);
            Show("question2_2", true);
            QuestionEntrance({"option2_2_1", "option2_2_2", "option2_2_3"}, "questionLabel2_2", 0.1f);
            return;
        }
        AppendOr(seq, FadeTo(pass, 1, 0.5f), 0.5f);
        seq->AppendInterval(2.0f);
        seq->AppendCallback(PassEnd(nullptr));
    });
}

void ModuleNewcomerLevelUk::OnClickWrongOpt(const std::string& answer) {
    Effect("wrongSound");
    Show("wrongPic" + answer, true);
    // Level 2's second question has its own review button: 2_2_1 shows btnReview2_2, while a wrong
    // answer at levelIndex 2 shows btnReview3.
    const std::string review =
        answer == "2_2_1" || answer == "2_2_3" ? "btnReview2_2" : "btnReview" + std::to_string(levelIndex + 1);
    Show(review, true);
    PulseReview(review);
}

// Guard would drop the whole action in a later play, so this closure checks the count itself,
// after raise. Both parts need the screen to exist: once it is destroyed, raise is skipped too.
std::function<void()> ModuleNewcomerLevelUk::PassEnd(std::function<void()> raise) {
    Weak<ModuleNewcomerLevelUk> self(this);
    const uint64_t play = playCount_;
    return [self, play, raise] {
        ModuleNewcomerLevelUk* s = self.get();
        if (!s) return;
        // The progress is earned whatever happened since; Back runs once.
        if (raise) raise();
        if (s->playCount_ == play && !s->isclickBackBtn) s->OnClickBack();
    };
}

// ---- helpers ----------------------------------------------------------------------

void ModuleNewcomerLevelUk::BeginLevel(int32_t n) {
    // The count advances first, so guarded steps fired by Kill(true) below find themselves out of
    // date. For the same reason a level must call this before it makes its own steps.
    NewPlay();
    // Sequences of an earlier play come to their end at once: their steps
    // are guarded, so only a pass sequence's progress raise still acts.
    auto old = std::move(sequences_);
    // The list is taken over before the kills because a completion callback that reaches
    // NewSequence would change the vector being walked. A moved-from vector has unspecified
    // contents, hence the clear.
    sequences_.clear();
    for (auto& s : old)
        if (s && s->IsActive()) s->Kill(true);
    if (GameObject* group = play::FindNode(*this, "level" + std::to_string(n))) KillTweensBelow(*group);
}

// The count is read when the guard is made, not when it runs: a step made under count 4 does
// nothing once NewPlay has made it 5. An empty fn is accepted.
std::function<void()> ModuleNewcomerLevelUk::Guard(std::function<void()> fn) {
    Weak<ModuleNewcomerLevelUk> self(this);
    const uint64_t play = playCount_;
    return [self, play, fn = std::move(fn)] {
        ModuleNewcomerLevelUk* s = self.get();
        if (s && s->playCount_ == play && fn) fn();
    };
}

int32_t ModuleNewcomerLevelUk::Later(float seconds, std::function<void()> fn, bool record) {
    ZTimer* timer = ZTimer::Instance();
    if (!timer) {
        Log::Error("[error] the course level player: no scheduler");
        return 0;
    }
    const int32_t id = timer->RunOnMainThread(Guard(std::move(fn)), seconds);
    // An id stays listed after its step has run, until Back clears the list. With record false,
    // Back does not cancel the timer and only the guard holds the step back.
    if (record) timerIdArray.push_back(id);
    return id;
}

GameObject* ModuleNewcomerLevelUk::Node(const std::string& name) { return play::FindNode(*this, name); }

void ModuleNewcomerLevelUk::Show(const std::string& name, bool show) {
    if (GameObject* go = Node(name)) go->SetActive(show);
}

void ModuleNewcomerLevelUk::Place(const std::string& name, Vec3 local) {
    if (GameObject* go = Node(name)) {
        // A move still running would overwrite the new position on its next update.
        Tweens::Kill(go);
        go->transform().localPosition = local;
    }
}

void ModuleNewcomerLevelUk::SetAlpha(const std::string& name, float a) {
    GameObject* go = Node(name);
    if (!go) return;
    // The panel is preferred over the widget, in the same order as in FadeTo, so setting and
    // fading act on the same alpha.
    if (auto* p = go->GetComponent<UIPanel>()) p->alpha = a;
    else if (auto* w = go->GetComponent<UIWidget>()) w->SetAlpha(a);
    else play::LogMissingComponent(*this, name);
}

void ModuleNewcomerLevelUk::SetScale(const std::string& name, float s) {
    if (GameObject* go = Node(name)) go->transform().localScale = {s, s, s};
}

void ModuleNewcomerLevelUk::Enable(const std::string& name, bool enabled) {
    if (auto* b = play::NodeAs<UIButton>(*this, name)) b->SetIsEnabled(enabled);
}

void ModuleNewcomerLevelUk::OnClick(const std::string& button, std::function<void()> fn) {
    // fn is stored unguarded, so a click still runs it in a later play; a caller that wants it
    // tied to one play must pass it through Guard.
    if (auto* b = play::NodeAs<UIButton>(*this, button)) EventDelegate::Set(b->onClick, EventDelegate(std::move(fn), this, button));
}

void ModuleNewcomerLevelUk::BindReview(const std::string& button, std::function<void()> fn) {
    auto* b = play::NodeAs<UIButton>(*this, button);
    if (b && !EventDelegate::IsValid(b->onClick)) EventDelegate::Set(b->onClick, EventDelegate(std::move(fn), this, button));
}

TweenPtr ModuleNewcomerLevelUk::MoveTo(const std::string& name, Vec3 local, float seconds, Ease ease) {
    TweenPtr t = Tweens::LocalMove(Node(name), local, seconds);
    if (t) t->SetEase(ease);
    return t;
}

TweenPtr ModuleNewcomerLevelUk::FadeTo(const std::string& name, float a, float seconds) {
    GameObject* go = Node(name);
    if (!go) return nullptr;
    if (auto* p = go->GetComponent<UIPanel>()) return Tweens::Fade(p, a, seconds);
    if (auto* w = go->GetComponent<UIWidget>()) return Tweens::Fade(w, a, seconds);
    play::LogMissingComponent(*this, name);
    return nullptr;
}

SequencePtr ModuleNewcomerLevelUk::NewSequence() {
    SequencePtr seq = Tweens::NewSequence();
    seq->SetUpdate(true);  // unscaled time
    // Ended sequences are dropped on each call, which keeps the list from growing over many
    // replays.
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                    [](const SequencePtr& s) { return !s || !s->IsActive(); }),
                     sequences_.end());
    sequences_.push_back(seq);
    return seq;
}

// seconds should equal the length of t, so that the later steps start at the same moment with or
// without the node.
void ModuleNewcomerLevelUk::AppendOr(const SequencePtr& seq, const TweenPtr& t, float seconds) {
    if (t) seq->Append(t);
    else seq->AppendInterval(seconds);  // a missing node keeps the timing
}

void ModuleNewcomerLevelUk::QuestionEntrance(const std::vector<std::string>& options, const std::string& label,
                                             float backScale) {
    // Each option grows from 0 to 1.1 in 0.2 s and then settles to 1. Despite its name, backScale
    // is the duration of that settling: 0.1 means a tenth of a second. Earlier tweens are killed
    // first so they cannot fight over the scale.
    for (const std::string& o : options) {
        GameObject* go = Node(o);
        if (!go) continue;
        Tweens::Kill(go);
        go->transform().localScale = {0, 0, 0};
        TweenPtr up = Tweens::Scale(go, 1.1f, 0.2f);
        up->SetEase(Ease::OutSine);
        Weak<GameObject> h(go);
        up->OnComplete(Guard([h, backScale] {
            if (GameObject* g = h.get()) Tweens::Scale(g, 1.0f, backScale);
        }));
    }
    SetAlpha(label, 0);
    FadeTo(label, 1, 2.0f);
}

void ModuleNewcomerLevelUk::PulseReview(const std::string& button) {
    // Two yoyo loops go to 1.5 and back in 0.3 s, returning to the scale found at the start.
    // Without completing the earlier pulse, a second tap at scale 1.3 would leave the button at
    // 1.3.
    GameObject* go = Node(button);
    if (!go) return;
    Tweens::Kill(go, true);  // an earlier pulse ends at its start scale
    if (TweenPtr t = Tweens::Scale(go, 1.5f, 0.15f)) t->SetEase(Ease::InSine).SetLoops(2, LoopType::Yoyo);
}

void ModuleNewcomerLevelUk::Voice(const std::string& name) {
    if (AudioManager* audio = Audio()) audio->PlaySoundCallback(name, nullptr);
}

void ModuleNewcomerLevelUk::Effect(const std::string& name) { play::PlaySound(name); }

void ModuleNewcomerLevelUk::PlayVideo(const std::string& name, std::function<void()> onClose) {
    Zimbrel* root = Zimbrel::GETINSTANCE;
    // Without a prompt manager onClose is never called, so a step that waits for the video to
    // close does not follow.
    if (!root || !root->promptmanager) {
        Log::Error("[error] the course level player: no prompt window for the video " + name);
        return;
    }
    root->promptmanager->PlayVideo(name, nullptr, Guard(std::move(onClose)));
}

void ModuleNewcomerLevelUk::RegisterTemplate() {
    UITemplate::Register("ModuleNewcomerLevelUk",
                         [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
                             return go.AddComponent<ModuleNewcomerLevelUk>();
                         });
}

}  // namespace zimbrel
