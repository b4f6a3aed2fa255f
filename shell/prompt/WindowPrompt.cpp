#include "shell/prompt/WindowPrompt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UITemplate.h"
#include "platform/video/IVideoPlayer.h"
#include "platform/video/MediaPlayer.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {

namespace {
UINodeManager* Nodes() {
    auto* root = Zimbrel::GETINSTANCE;
    return root ? root->uinodemanager : nullptr;
}
}  // namespace

// ---- nodes ----

void WindowPrompt::Show(const Weak<UINode>& n, bool on) {
    if (UINode* node = n.get()) node->gameObject()->SetActive(on);
}

void WindowPrompt::ShowNode(const std::string& name, bool on) {
    if (UINode* n = GetUINode<UINode>(name)) n->gameObject()->SetActive(on);
}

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
}

void WindowPrompt::SetButton() {
    for (const char* name : {"1AttentionBtnYes", "2AttentionBtnYes"})
        if (UIButton* b = GetUIButton(name))
            EventDelegate::Add(b->onClick, EventDelegate([this] { OnClickOk(); }, this, "OnClickOk"));
    if (UIButton* b = GetUIButton("2AttentionBtnNo"))
        EventDelegate::Add(b->onClick, EventDelegate([this] { OnClickCancel(); }, this, "OnClickCancel"));
}

// ---- the screen contract ----

void WindowPrompt::LoadModule(UIDataPtr moduledata) {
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

void WindowPrompt::ClosePrompt() {
    Show(promptNode, false);
    if (GameObject* g = prompt1.get()) g->SetActive(false);
    if (GameObject* g = prompt2.get()) g->SetActive(false);
}

void WindowPrompt::OnClickOk() {
    Sound("button1");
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
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return buf;
}

float WindowPrompt::KnobX() {
    UINode* k = GetUINode<UINode>("btnProcess");
    return k ? k->gameObject()->transform().localPosition.x : kKnobMin;
}

void WindowPrompt::SetKnobX(float x) {
    if (UINode* k = GetUINode<UINode>("btnProcess")) k->gameObject()->transform().localPosition.x = x;
}

bool WindowPrompt::IsVideoing() {
    UINode* n = VideoNode.get();
    return n && n->gameObject()->activeSelf();
}

void WindowPrompt::PlayVideo(const std::string& id, std::function<void()> onFinish, std::function<void()> onClose) {
    ShowNode("ChordNode", false);
    ShowNode("PracticeNode", false);
    std::string key = UINodeManager::VideoKey(id);
    // A texture video still playing on the panel is stopped first, without
    // its close action (the panel stays open for the new one), so that two
    // players never decode and sound at once. The media player is one
    // player: the new video replaces the old one's callbacks and source.
    if (playerStarted_ && !mediaPath_ && !currentVideo.empty() && currentVideo != key && IsVideoing())
        if (UINodeManager* n = Nodes()) n->StopVideoOnTexture(currentVideo, false);
    currentVideo = key;
    currentVideodata = nullptr;
    Show(VideoNode, true);
    SetVideoTexEnabled(false);

    // A start still pending from an earlier call is replaced by this one.
    if (startTimer_) ZTimer::Instance()->RemoveTimerMethod(startTimer_);
    videoFinish_ = std::move(onFinish);
    videoClose_ = std::move(onClose);
    playerStarted_ = false;
    Weak<WindowPrompt> self(this);
    startTimer_ = ZTimer::Instance()->RunOnMainThread(
        [self, id] {
            if (WindowPrompt* w = self.get()) w->StartPlayer(id);
        },
        kVideoStartDelay);

    SetButtonShown("BtnPlay", true);
    SetButtonShown("BtnPause", false);
    if (UIButton* b = GetUIButton("BtnPlay"))
        EventDelegate::Set(b->onClick, EventDelegate([this] {
                               SetButtonShown("BtnPlay", false);
                               SetButtonShown("BtnPause", true);
                               if (UINodeManager* n = Nodes()) n->ResumeVideo(currentVideo);
                           }));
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
    ISDrag = false;
    SetButtonShown("BtnRestart", false);
    if (UIButton* b = GetUIButton("BtnRestart"))
        EventDelegate::Add(b->onClick, EventDelegate([this] { OnClickRestart(); }, this, "OnClickRestart"));
    if (UILabel* l = GetUILabel("lbtime")) l->SetText("00:00");
    if (UILabel* l = GetUILabel("lblefttime")) l->SetText("00:00");
    SetKnobX(kKnobMin);
}

void WindowPrompt::StartPlayer(const std::string& id) {
    startTimer_ = 0;
    playerStarted_ = true;
    UINodeManager* nodes = Nodes();
    if (!nodes) {
        Log::Error("[error] WindowPrompt: no UI node manager to play " + id);
        return;
    }
    Weak<WindowPrompt> self(this);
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

void WindowPrompt::OnVideoReady(IVideoPlayer& player) {
    SetVideoTexEnabled(true);
    SetButtonShown("BtnPlay", false);
    SetButtonShown("BtnPause", true);
    player.Play();
}

void WindowPrompt::StepProgress(double t, int64_t elapsed, int64_t length) {
    if (!std::isfinite(t)) t = 0;
    t = std::clamp(t, 0.0, 1.0);
    SetKnobX(kKnobMin + kKnobSpan * float(t));
    if (UILabel* l = GetUILabel("lbtime")) l->SetText(FormatTime(elapsed));
    if (UILabel* l = GetUILabel("lblefttime")) l->SetText(FormatTime(length));
}

void WindowPrompt::OnVideoPlay(IVideoPlayer& player) {
    if (ISDrag) return;
    double frame = double(std::max<int64_t>(0, player.frame()));
    double count = double(player.frameCount());
    double fps = player.frameRate();
    double t = count > 0 ? frame / count : 0;
    int64_t elapsed = fps > 0 ? int64_t(frame / fps) : 0;
    int64_t length = fps > 0 ? int64_t(count / fps) : 0;
    StepProgress(t, elapsed, length);
    // Course events of a lesson video are checked here once lesson videos
    // are played on this panel.
}

void WindowPrompt::OnAVVideoPlay(MediaPlayer& player) {
    if (ISDrag) return;
    double now = std::max(0.0, player.CurrentTimeMs());
    double dur = std::max(0.0, player.DurationMs());
    StepProgress(dur > 0 ? now / dur : 0, int64_t(now / 1000.0), int64_t(dur / 1000.0));
}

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
    SetKnobX(std::clamp(KnobX() + delta.x, kKnobMin, kKnobMax));
}

void WindowPrompt::onDragEnd() {
    ISDrag = false;
    float share = std::clamp((KnobX() - kKnobMin) / kKnobSpan, 0.0f, 1.0f);
    if (UINodeManager* n = Nodes()) n->ChangeProcess(currentVideo, share);
}

void WindowPrompt::CloseVideo() {
    ISDrag = false;
    if (!IsVideoing()) return;
    Show(VideoNode, false);
    if (startTimer_) {
        // Closed before the player started: the start is called off and no
        // player holds the close action, so it runs here.
        ZTimer::Instance()->RemoveTimerMethod(startTimer_);
        startTimer_ = 0;
        videoFinish_ = nullptr;
        if (auto close = std::exchange(videoClose_, nullptr)) close();
        return;
    }
    if (UINodeManager* n = Nodes()) n->StopVideoOnTexture(currentVideo, true);
}

// ---- template reader ----

void RegisterPromptTemplates() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterScreenTemplates();
    UITemplate::Register("WindowPrompt", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<WindowPrompt>();
    });
}

}  // namespace zimbrel
