/*
 * Drives the overlays of the prompt window by showing, hiding and filling named template nodes,
 * which LoadModule resolves first. PlayVideo prepares the panel and delays the real start;
 * StartPlayer then hands the callbacks to the node manager, whose per-frame calls move the knob
 * and the times. For a lesson, the frame step of the texture player also starts events that have
 * come due, one active at a time. A practice event pauses the video and listens to the analyser
 * until enough valid verdicts arrive. Closing the panel ends the active event and stops the player
 * or calls off its pending start.
 */
#include "shell/prompt/WindowPrompt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UITemplate.h"
#include "platform/video/IVideoPlayer.h"
#include "platform/video/MediaPlayer.h"
#include "shell/config/Config.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/prompt/CourseVideoDevices.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {

namespace {
// Null as long as there is no root, so each use tests the result.
UINodeManager* Nodes() {
    auto* root = Zimbrel::GETINSTANCE;
    return root ? root->uinodemanager : nullptr;
}

// The shortest text that reads back as the same float ("12.5", "13").
std::string Number(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

// The first chord of the chord list with that name (none for an absent name).
Ref<chorddata> FindChord(const Text& name) {
    if (!name) return nullptr;
    // List entries that are null or have no name are passed over, and the name has to match
    // exactly.
    for (const auto& c : Config::allSimpleChord)
        if (c && c->chordType && *c->chordType == *name) return c;
    return nullptr;
}

constexpr int kMaxDots = 6;  // "chordPoint1" to "chordPoint6"
}  // namespace

// ---- nodes ----

void WindowPrompt::Show(const Weak<UINode>& n, bool on) {
    if (UINode* node = n.get()) node->gameObject()->SetActive(on);
}

void WindowPrompt::ShowNode(const std::string& name, bool on) {
    if (UINode* n = GetUINode<UINode>(name)) n->gameObject()->SetActive(on);
}

// Nodes are searched before buttons, so a node wins if both carry the name. An unknown name counts
// as hidden.
bool WindowPrompt::IsShown(const std::string& name) {
    if (UINode* n = GetUINode<UINode>(name)) return n->gameObject()->activeSelf();
    if (UIButton* b = GetUIButton(name)) return b->gameObject()->activeSelf();
    return false;
}

void WindowPrompt::SetButtonShown(const std::string& name, bool on) {
    if (UIButton* b = GetUIButton(name)) b->gameObject()->SetActive(on);
}

void WindowPrompt::SetVideoTexEnabled(bool on) {
    if (UITexture* t = GetUITex("VideoTex")) t->SetEnabled(on);
}

void WindowPrompt::Sound(const std::string& name) {
    if (playSound) playSound(name);
}

void WindowPrompt::SetNode() {
    promptNode.Reset(GetUINode<UINode>("Propmpt"));
    loadNode.Reset(GetUINode<UINode>("Loading"));
    VideoNode.Reset(GetUINode<UINode>("Video"));
    UINode* p1 = GetUINode<UINode>("Prompt1");
    UINode* p2 = GetUINode<UINode>("Prompt2");
    prompt1.Reset(p1 ? p1->gameObject() : nullptr);
    prompt2.Reset(p2 ? p2->gameObject() : nullptr);
    Show(promptNode, false);
    Show(loadNode, false);
    Show(VideoNode, false);
    if (GameObject* g = prompt1.get()) g->SetActive(false);
    if (GameObject* g = prompt2.get()) g->SetActive(false);
    if (UIButton* b = GetUIButton("btnClose"))
        EventDelegate::Add(b->onClick, EventDelegate([this] { CloseVideo(); }, this, "CloseVideo"));
    // Practice events place the chord's dots from where the template puts them.
    for (int i = 1; i <= kMaxDots; ++i) {
        // Recorded before a practice event has moved a dot. PlaceDots searches by the object's own
        // name, so that name has to equal this key for the recorded place to be found.
        std::string name = "chordPoint" + std::to_string(i);
        if (UIBasicSprite* dot = GetUIBasicSprite(name)) dotHome_[name] = dot->gameObject()->transform().localPosition;
    }
}

void WindowPrompt::SetButton() {
    // Both boxes share one handler, because okAction holds the action of whichever box was shown
    // last.
    for (const char* name : {"1AttentionBtnYes", "2AttentionBtnYes"})
        if (UIButton* b = GetUIButton(name))
            EventDelegate::Add(b->onClick, EventDelegate([this] { OnClickOk(); }, this, "OnClickOk"));
    if (UIButton* b = GetUIButton("2AttentionBtnNo"))
        EventDelegate::Add(b->onClick, EventDelegate([this] { OnClickCancel(); }, this, "OnClickCancel"));
}

// ---- the screen contract ----

void WindowPrompt::LoadModule(UIDataPtr moduledata) {
    // With a record of another type the nodes stay unresolved. The weak references are then empty,
    // so Show does nothing and IsLoading and IsVideoing return false.
    if (!std::dynamic_pointer_cast<ModuleDataPrompt>(moduledata)) {
        Log::Error("[error] WindowPrompt opened without a ModuleDataPrompt");
        return;
    }
    SetNode();
    SetButton();
}

bool WindowPrompt::UnloadModule(bool destroy) {
    Unload(destroy);
    return true;
}

// ---- message box ----

void WindowPrompt::SetText(const std::string& title, const std::string& text) {
    if (UILabel* l = GetUILabel("AttentionText")) l->SetText(title);
    if (UILabel* l = GetUILabel("AttentionText1")) l->SetText(text);
}

void WindowPrompt::ShowPrompt1(const std::string& title, const std::string& text, std::function<void()> ok) {
    Show(promptNode, true);
    SetText(title, text);
    okAction = std::move(ok);
    // Drops the cancel action of an earlier two-button box, which would otherwise stay stored
    // along with all it captured.
    cancalAction = nullptr;
    if (GameObject* g = prompt1.get()) g->SetActive(true);
    if (GameObject* g = prompt2.get()) g->SetActive(false);
}

void WindowPrompt::ShowPrompt2(const std::string& title, const std::string& text, std::function<void()> ok,
                               std::function<void()> cancel) {
    Show(promptNode, true);
    SetText(title, text);
    okAction = std::move(ok);
    cancalAction = std::move(cancel);
    if (GameObject* g = prompt1.get()) g->SetActive(false);
    if (GameObject* g = prompt2.get()) g->SetActive(true);
}

// Leaves okAction and cancalAction in place: the click handlers close the box first and read the
// action afterwards, so clearing them here would lose the click.
void WindowPrompt::ClosePrompt() {
    Show(promptNode, false);
    if (GameObject* g = prompt1.get()) g->SetActive(false);
    if (GameObject* g = prompt2.get()) g->SetActive(false);
}

void WindowPrompt::OnClickOk() {
    Sound("button1");
    // Closed before the action runs. The other way round, a box opened by the action would be
    // hidden again at once.
    ClosePrompt();
    // A copy: the action may show a new box, which replaces okAction.
    if (auto a = okAction) a();
}

void WindowPrompt::OnClickCancel() {
    Sound("button2");
    ClosePrompt();
    if (auto a = cancalAction) a();
}

// ---- loading indicator and progress bar ----

void WindowPrompt::ShowLoading() { Show(loadNode, true); }

// Takes the progress bar down as well, whereas CloseProcess alone leaves the loading indicator up.
void WindowPrompt::CloseLoading() {
    Show(loadNode, false);
    CloseProcess();
}

bool WindowPrompt::IsLoading() {
    UINode* n = loadNode.get();
    return n && n->gameObject()->activeSelf();
}

void WindowPrompt::ShowProcess() {
    ShowNode("LoadingProcess", true);
    if (UILabel* l = GetUILabel("LoadingPercent")) l->SetText("0.00%");
    if (UIBasicSprite* s = GetUIBasicSprite("LoadingProcess")) s->SetFillAmount(0);
}

// Takes a share and shows it as a percentage: 0.256 gives "25.60%". A value above 0.9 also hides
// the bar, so 0.95 writes "95.00%" and closes it. Updates never show a hidden bar again;
// ShowProcess does that. NaN and infinity count as 0.
void WindowPrompt::OnUpdateProcess(float p) {
    if (!std::isfinite(p)) p = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", double(p) * 100.0);
    if (UILabel* l = GetUILabel("LoadingPercent")) l->SetText(buf);
    if (UIBasicSprite* s = GetUIBasicSprite("LoadingProcess")) s->SetFillAmount(p);
    if (p > 0.9f) CloseProcess();
}

void WindowPrompt::CloseProcess() { ShowNode("LoadingProcess", false); }

// ---- quit box ----

void WindowPrompt::ShowQuit() {
    ShowNode("Quit", true);
    if (UIButton* b = GetUIButton("BtnYes"))
        EventDelegate::Add(b->onClick, EventDelegate([] { Engine::Get().Quit(); }, this, "OnQuitYes"));
    if (UIButton* b = GetUIButton("BtnNo"))
        EventDelegate::Add(b->onClick, EventDelegate([this] { ShowNode("Quit", false); }, this, "OnQuitNo"));
}

// ---- video panel ----

std::string WindowPrompt::FormatTime(int64_t seconds) {
    // Minutes are not wrapped into hours: 75 gives "01:15" and 3725 gives "62:05". Negative input
    // gives "00:00".
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return buf;
}

float WindowPrompt::KnobX() {
    UINode* k = GetUINode<UINode>("btnProcess");
    // Without a knob the left end is reported, which onDragEnd turns into a share of 0.
    return k ? k->gameObject()->transform().localPosition.x : kKnobMin;
}

void WindowPrompt::SetKnobX(float x) {
    if (UINode* k = GetUINode<UINode>("btnProcess")) k->gameObject()->transform().localPosition.x = x;
}

// Judged by the panel and not by a player, so it is already true during the start delay and stays
// true after the video's end until CloseVideo.
bool WindowPrompt::IsVideoing() {
    UINode* n = VideoNode.get();
    return n && n->gameObject()->activeSelf();
}

void WindowPrompt::PlayVideo(const std::string& id, std::function<void()> onFinish, std::function<void()> onClose) {
    ShowNode("ChordNode", false);
    ShowNode("PracticeNode", false);
    // Pause, resume, seek, restart and stop address the video by this key, while the start itself
    // takes the plain id.
    std::string key = UINodeManager::VideoKey(id);
    // A texture video still playing on the panel is stopped first, without
    // its close action (the panel stays open for the new one), so that two
    // players never decode and sound at once. The media player is one
    // player: the new video replaces the old one's callbacks and source.
    if (playerStarted_ && !mediaPath_ && !currentVideo.empty() && currentVideo != key && IsVideoing())
        if (UINodeManager* n = Nodes()) n->StopVideoOnTexture(currentVideo, false);
    currentVideo = key;
    currentVideodata = nullptr;
    // An earlier lesson's events never fire during another video, and the
    // events of this one wait for its own first frame (until then the
    // progress step still sees the frames of the video played before).
    finishVideoEvents.clear();
    eventsLive_ = false;
    Show(VideoNode, true);
    SetVideoTexEnabled(false);

    // A start still pending from an earlier call is replaced by this one.
    if (startTimer_) ZTimer::Instance()->RemoveTimerMethod(startTimer_);
    // The callbacks wait in members until StartPlayer passes them on, since CloseVideo needs the
    // close action if it comes during the delay.
    videoFinish_ = std::move(onFinish);
    videoClose_ = std::move(onClose);
    playerStarted_ = false;
    // The timer may fire after the window is gone, so the callback holds a weak reference and then
    // does nothing.
    Weak<WindowPrompt> self(this);
    startTimer_ = ZTimer::Instance()->RunOnMainThread(
        [self, id] {
            if (WindowPrompt* w = self.get()) w->StartPlayer(id);
        },
        kVideoStartDelay);

    // Play is offered until the player reports that it is ready; the ready callbacks swap the two
    // buttons.
    SetButtonShown("BtnPlay", true);
    SetButtonShown("BtnPause", false);
    if (UIButton* b = GetUIButton("BtnPlay")) EventDelegate::Set(b->onClick, EventDelegate([this] { OnClickPlay(); }));
    if (UIButton* b = GetUIButton("BtnPause"))
        EventDelegate::Set(b->onClick, EventDelegate([this] {
                               SetButtonShown("BtnPlay", true);
                               SetButtonShown("BtnPause", false);
                               if (UINodeManager* n = Nodes()) n->PauseVideo(currentVideo);
                           }));
    if (UINode* knob = GetUINode<UINode>("btnProcess")) {
        UIEventListener* l = UIEventListener::Get(knob->gameObject());
        l->onDragStart = [this](GameObject*) { OnDragStart(); };
        l->onDrag = [this](GameObject*, Vec2 d) { OnDragVideo(d); };
        l->onDragEnd = [this](GameObject*) { onDragEnd(); };
    }
    // A drag cut off by the new video would otherwise leave the flag set, and progress steps do
    // nothing while it is set.
    ISDrag = false;
    SetButtonShown("BtnRestart", false);
    if (UIButton* b = GetUIButton("BtnRestart"))
        EventDelegate::Add(b->onClick, EventDelegate([this] { OnClickRestart(); }, this, "OnClickRestart"));
    if (UILabel* l = GetUILabel("lbtime")) l->SetText("00:00");
    if (UILabel* l = GetUILabel("lblefttime")) l->SetText("00:00");
    SetKnobX(kKnobMin);
}

void WindowPrompt::StartPlayer(const std::string& id) {
    // Marks the start as no longer pending, so that a later CloseVideo stops the player and does
    // not take the path for a start that was called off.
    startTimer_ = 0;
    playerStarted_ = true;
    UINodeManager* nodes = Nodes();
    if (!nodes) {
        Log::Error("[error] WindowPrompt: no UI node manager to play " + id);
        return;
    }
    Weak<WindowPrompt> self(this);
    // The two paths differ in who draws. The media player is given the VideoTex widget, while the
    // other path returns a texture that is assigned below. Lesson events are checked only from
    // OnVideoPlay, the frame step of the texture path; OnAVVideoPlay moves just the knob and the
    // times.
    mediaPath_ = Zimbrel::ON_ANDROID;
    if (mediaPath_) {
        nodes->PlayVideoOnUITexture(
            id, GetUITex("VideoTex"), false, true, videoFinish_,
            [self] {
                if (WindowPrompt* w = self.get()) {
                    w->SetVideoTexEnabled(true);
                    w->SetButtonShown("BtnPlay", false);
                    w->SetButtonShown("BtnPause", true);
                }
            },
            [self](MediaPlayer& p) {
                if (WindowPrompt* w = self.get()) w->OnAVVideoPlay(p);
            },
            videoClose_);
        return;
    }
    TexturePtr tex = nodes->PlayVideoOnTexture(
        id, false, true, videoFinish_,
        [self](IVideoPlayer& p) {
            if (WindowPrompt* w = self.get()) w->OnVideoReady(p);
        },
        [self](IVideoPlayer& p) {
            if (WindowPrompt* w = self.get()) w->OnVideoPlay(p);
        },
        videoClose_);
    if (UITexture* t = GetUITex("VideoTex")) t->mainTexture = tex;
}

// From here on the frames belong to the current video, so CheckEvents may compare event times with
// them. The texture is enabled only now, which keeps the panel's picture off while the player
// prepares.
void WindowPrompt::OnVideoReady(IVideoPlayer& player) {
    eventsLive_ = true;
    SetVideoTexEnabled(true);
    SetButtonShown("BtnPlay", false);
    SetButtonShown("BtnPause", true);
    player.Play();
}

void WindowPrompt::StepProgress(double t, int64_t elapsed, int64_t length) {
    if (!std::isfinite(t)) t = 0;
    t = std::clamp(t, 0.0, 1.0);
    // The share runs over the knob's range: 0.25 gives -480 + 1090 * 0.25 = -207.5. onDragEnd does
    // the reverse.
    SetKnobX(kKnobMin + kKnobSpan * float(t));
    if (UILabel* l = GetUILabel("lbtime")) l->SetText(FormatTime(elapsed));
    // This label gets the video's full length, not the time that remains.
    if (UILabel* l = GetUILabel("lblefttime")) l->SetText(FormatTime(length));
}

// Turns frames into a share and whole seconds: frame 900 of 3600 at 30 frames per second gives
// 0.25, "00:30" and "02:00". A missing count or rate gives 0 in place of a division by zero.
// During a drag the whole step is skipped, so the knob is not pulled away from the user and no
// event starts.
void WindowPrompt::OnVideoPlay(IVideoPlayer& player) {
    if (ISDrag) return;
    double frame = double(std::max<int64_t>(0, player.frame()));
    double count = double(player.frameCount());
    double fps = player.frameRate();
    double t = count > 0 ? frame / count : 0;
    int64_t elapsed = fps > 0 ? int64_t(frame / fps) : 0;
    int64_t length = fps > 0 ? int64_t(count / fps) : 0;
    StepProgress(t, elapsed, length);
    CheckEvents(player);
}

void WindowPrompt::OnAVVideoPlay(MediaPlayer& player) {
    if (ISDrag) return;
    double now = std::max(0.0, player.CurrentTimeMs());
    double dur = std::max(0.0, player.DurationMs());
    // Times arrive in milliseconds: 30500 of 122000 gives a share of 0.25, "00:30" and "02:02". An
    // unknown duration keeps the knob at the left end.
    StepProgress(dur > 0 ? now / dur : 0, int64_t(now / 1000.0), int64_t(dur / 1000.0));
}

// Called from the finish action that PromptManager::PlayVideo wraps. A lesson's action is passed
// on unwrapped, so this state does not appear at its end. OnClickRestart undoes both changes.
void WindowPrompt::OnVideoFinish() {
    SetVideoTexEnabled(false);
    SetButtonShown("BtnRestart", true);
}

void WindowPrompt::OnClickRestart() {
    if (UINodeManager* n = Nodes()) n->RestartVideo(currentVideo);
    SetButtonShown("BtnRestart", false);
    SetVideoTexEnabled(true);
}

void WindowPrompt::OnDragStart() { ISDrag = true; }

void WindowPrompt::OnDragVideo(Vec2 delta) {
    ISDrag = true;
    // Movements add up from the knob's present place and stop at the ends: at 600, a delta of 30
    // gives 610.
    SetKnobX(std::clamp(KnobX() + delta.x, kKnobMin, kKnobMax));
}

void WindowPrompt::onDragEnd() {
    ISDrag = false;
    // Turns the knob's place back into a share of the video: at x = 65 it is (65 + 480) / 1090 =
    // 0.5.
    float share = std::clamp((KnobX() - kKnobMin) / kKnobSpan, 0.0f, 1.0f);
    if (UINodeManager* n = Nodes()) n->ChangeProcess(currentVideo, share);
}

void WindowPrompt::CloseVideo() {
    ISDrag = false;
    // A second call ends here because the panel is already hidden, so the close action does not
    // run twice, not even when that action itself calls CloseVideo.
    if (!IsVideoing()) return;
    Show(VideoNode, false);
    // Ends the event without resuming the video, as OnEventFinish would do just before the player
    // is stopped.
    DropActiveEvent();
    if (startTimer_) {
        // Closed before the player started: the start is called off and no
        // player holds the close action, so it runs here.
        ZTimer::Instance()->RemoveTimerMethod(startTimer_);
        startTimer_ = 0;
        videoFinish_ = nullptr;
        // The member is emptied before the call, so a close action that starts another video can
        // store its own callbacks without having them wiped afterwards.
        if (auto close = std::exchange(videoClose_, nullptr)) close();
        return;
    }
    // The true asks for the close action to run with the stop; PlayVideo passes false when it
    // merely replaces one video by another.
    if (UINodeManager* n = Nodes()) n->StopVideoOnTexture(currentVideo, true);
}

void WindowPrompt::OnClickPlay() {
    // A pause event (type 3) and a practice event that does not listen (its
    // chord is missing) have nothing else that ends them: Play does, else no
    // later event of this or another lesson could ever start. A practice
    // event that listens goes on counting.
    if (const videoEvent* e = activeEvent.get(); e && (e->eventType == 3 || (e->eventType == 2 && !listening_))) {
        // OnEventFinish swaps the buttons and resumes the video itself, so nothing below is
        // needed.
        OnEventFinish();
        return;
    }
    SetButtonShown("BtnPlay", false);
    SetButtonShown("BtnPause", true);
    if (UINodeManager* n = Nodes()) n->ResumeVideo(currentVideo);
}

// ---- lesson videos and their events ----

void WindowPrompt::PlayVideoCourse(const Ref<videoCourseData>& videodata, std::function<void()> onFinish) {
    if (!videodata || !videodata->videoName) {
        Log::Error("[error] WindowPrompt.PlayVideoCourse: no lesson video");
        return;
    }
    PlayVideo(*videodata->videoName, std::move(onFinish), nullptr);
    // Has to follow PlayVideo, which clears both the lesson data and the pending events.
    currentVideodata = videodata;
    finishVideoEvents.clear();
    if (videodata->videoEvents)
        for (const auto& e : *videodata->videoEvents)
            if (e) finishVideoEvents.push_back(e);
    // activeEvent is left as it is: an event still active keeps its state.
}

// Starts the first due event in list order, which need not be the earliest by time. While one is
// active nothing starts, so after a seek past several events they run one after another.
void WindowPrompt::CheckEvents(IVideoPlayer& player) {
    if (activeEvent || !eventsLive_) return;
    const double fps = player.frameRate();
    // A video without a frame rate has no time to compare events with.
    if (!(fps > 0) || !std::isfinite(fps)) return;
    // Only whole seconds count: frame 100 at 30 frames per second is 3, so an event at 3 is due
    // and one at 3.5 waits until second 4.
    const double elapsed = std::trunc(double(std::max<int64_t>(0, player.frame())) / fps);
    for (const auto& e : finishVideoEvents) {
        // A time that is not a number never comes due; a negative one at once.
        if (double(e->eventTime) <= elapsed) {
            OnEventStart(e);  // at most one per step
            // The walk must stop here: OnEventStart may already have erased the event from this
            // list, which invalidates the loop's iterators.
            return;
        }
    }
}

void WindowPrompt::Consume(const Ref<videoEvent>& event) {
    std::erase_if(finishVideoEvents, [&](const Ref<videoEvent>& e) { return e == event; });
}

// Type 1 lights a chord and is over at once while the video plays on. Types 2 and 3 pause the
// video and stay active until something ends them, type 2 with a practice chord. Any other type is
// logged and ended immediately.
void WindowPrompt::OnEventStart(const Ref<videoEvent>& event) {
    if (!event) {
        Log::Error("[error] WindowPrompt.OnEventStart: no event");
        return;
    }
    // A practice event still listening is ended first, so that its verdicts
    // never count for this one.
    if (listening_) {
        if (courseDevices) {
            courseDevices->SetReceiver(nullptr);
            courseDevices->CloseWindow();
        }
        listening_ = false;
    }
    // Set before the type is looked at, because OnEventFinish removes whatever is active from the
    // pending list. An event left in that list would come due again at the next step.
    activeEvent = event;
    practiceChord_ = nullptr;
    Log::Error("start event:" + Number(event->eventTime) + "   type:" + std::to_string(event->eventType));
    switch (event->eventType) {
        case 1: {
            if (Ref<chorddata> chord = FindChord(event->eventData); chord && chord->defaultStrings) {
                std::vector<std::string> items;
                int32_t i = 1;
                for (int32_t fret : *chord->defaultStrings) {
                    // Strings count from 1 and fret 0 adds nothing, though it still advances the
                    // number: frets 0, 0, 0, 3 give the single item "4:3".
                    if (fret > 0) items.push_back(std::to_string(i) + ":" + std::to_string(fret));
                    ++i;
                }
                if (courseDevices) courseDevices->SendLeftData(items);
            }
            // Used up even when the chord is unknown or there is no fretboard, else it would start
            // again on each step and hold back those after it.
            Consume(event);
            activeEvent = nullptr;
            return;
        }
        case 2:
            // With an unknown chord the video still pauses, but nothing listens, so the Play
            // button ends the event.
            if (Ref<chorddata> chord = FindChord(event->eventData)) StartPractice(chord);
            [[fallthrough]];
        case 3:
            SetButtonShown("BtnPlay", true);
            SetButtonShown("BtnPause", false);
            if (UINodeManager* n = Nodes()) n->PauseVideo(currentVideo);
            return;
        default:
            Log::Error("[error] unknown type :" + std::to_string(event->eventType));
            OnEventFinish();
            return;
    }
}

// Appends an item for each fretted string and moves that string's dot. The caller must have
// checked that defaultStrings is present, since it is dereferenced without a test.
void WindowPrompt::PlaceDots(const chorddata& chord, std::vector<std::string>& items) {
    const auto& frets = *chord.defaultStrings;
    for (size_t k = 0; k < frets.size(); ++k) {
        const int32_t i = int32_t(k) + 1;
        const int32_t f = frets[k];
        if (f > 0) items.push_back(std::to_string(i) + ":" + std::to_string(f));
        UIBasicSprite* dot = GetUIBasicSprite("chordPoint" + std::to_string(i));
        if (!dot) continue;  // more strings than dots: the light still goes out
        GameObject* g = dot->gameObject();
        if (f <= 0) {
            g->SetActive(false);
            continue;
        }
        // From the template's place each time, so offsets never add up; a
        // dot hidden for an open string shows again for a fretted one.
        auto home = dotHome_.find(g->name);
        Vec3 at = home != dotHome_.end() ? home->second : g->transform().localPosition;
        // Fret 1 stands at the recorded place and each further fret is 35 lower, so fret 3 lies 70
        // below it.
        g->transform().localPosition = {at.x, at.y - kDotFretStep * float(f - 1), 0};
        g->SetActive(true);
    }
}

// Shows the chord first, so that it is visible even without devices. In that case listening_ stays
// false and Play is what ends the event.
void WindowPrompt::StartPractice(const Ref<chorddata>& chord) {
    practiceChord_ = chord;
    ShowNode("ChordNode", true);
    if (UILabel* l = GetUILabel("chordName")) l->SetText(chord->chordType.value_or(""));
    std::vector<std::string> items;
    if (chord->defaultStrings) PlaceDots(*chord, items);
    if (!courseDevices) {
        Log::Error("[error] WindowPrompt: no fretboard or analyser for a practice event");
        return;
    }
    courseDevices->SendLeftData(items);
    courseDevices->StartAnalyser();
    analyserStarted_ = true;
    practiceCount_ = 0;
    // The receiver keeps this number. If a verdict meant for practice 4 arrives when practice_ is
    // 5, OnPracticeVerdict drops it.
    const uint64_t practice = ++practice_;
    Weak<WindowPrompt> self(this);
    // Installed before the window is armed, so that the first verdict already finds its receiver.
    courseDevices->SetReceiver([self, practice](bool valid) {
        if (WindowPrompt* w = self.get()) w->OnPracticeVerdict(practice, valid);
    });
    // The analyser judges only an open window with targets: one that
    // listens until it passes, armed again after each counted verdict.
    courseDevices->ArmChord(*chord);
    listening_ = true;
}

void WindowPrompt::OnPracticeVerdict(uint64_t practice, bool valid) {
    // A verdict of an earlier practice event, posted before it ended.
    if (practice != practice_ || !listening_ || !activeEvent || !practiceChord_) return;
    // An invalid verdict neither counts nor arms the chord again; the open window simply goes on
    // listening.
    if (!valid) return;
    ++practiceCount_;
    const int32_t needed = activeEvent->numparam1;
    Log::Error(std::to_string(practiceCount_) + ":" + std::to_string(needed));
    // With 3 needed, the first two valid verdicts arm the chord again and the third ends the
    // event. A need of 0 or less still takes one valid verdict.
    if (practiceCount_ >= needed) {
        OnEventFinish();
        return;
    }
    if (courseDevices) courseDevices->ArmChord(*practiceChord_);
}

void WindowPrompt::EndActiveEvent() {
    // Must come before the reset below, because the pending entry is found by comparing it with
    // activeEvent.
    if (activeEvent) Consume(activeEvent);
    activeEvent = nullptr;
    practiceChord_ = nullptr;
    // Only the receiver this window set is cleared: another screen's stays.
    if (listening_) {
        listening_ = false;
        if (courseDevices) {
            courseDevices->SetReceiver(nullptr);
            courseDevices->CloseWindow();
        }
    }
    ShowNode("ChordNode", false);
    ShowNode("PracticeNode", false);
}

// The normal end of an event: the video goes on and the buttons show it as playing.
void WindowPrompt::OnEventFinish() {
    EndActiveEvent();
    SetButtonShown("BtnPlay", false);
    SetButtonShown("BtnPause", true);
    if (UINodeManager* n = Nodes()) n->ResumeVideo(currentVideo);
}

void WindowPrompt::DropActiveEvent() {
    EndActiveEvent();
    // The analyser keeps running between the practice events of a lesson and is stopped only here,
    // when the panel closes. The flag leaves it alone if no practice event of this window started
    // it.
    if (analyserStarted_) {
        analyserStarted_ = false;
        if (courseDevices) courseDevices->StopAnalyser();
    }
}

// ---- template reader ----

void RegisterPromptTemplates() {
    // Each PromptManager constructed calls this function; the flag keeps the reader from being
    // registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterScreenTemplates();
    UITemplate::Register("WindowPrompt", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<WindowPrompt>();
    });
}

}  // namespace zimbrel
