#include "play/singalong/ModuleGameUkSing.h"

#include <charconv>
#include <cmath>

#include "device/audio/AudioManager.h"
#include "device/plugins/JQZimbrelBLE.h"
#include "device/plugins/JQZimbrelRecord.h"
#include "device/plugins/PluginManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Remap.h"
#include "platform/ui/UITemplate.h"
#include "play/base/PlayDevices.h"
#include "play/base/PlayScreenKit.h"
#include "play/base/PlayServer.h"
#include "play/singalong/SingKit.h"
#include "shell/config/UserDataUk.h"
#include "shell/content/ContentJson.h"
#include "shell/content/LightItem.h"
#include "shell/core/Tool.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
using namespace singkit;

ModuleGameUkSing::ModuleGameUkSing()
    : changeColor{0.46666667f, 1, 0.95686275f, 1}, changeStrokeColor{0.54901963f, 0.57254905f, 0.92941177f, 1} {}

std::string ModuleGameUkSing::GetGtpName() { return UserDataUk::currentCourceGtpName; }
std::string ModuleGameUkSing::GetSdataName() { return UserDataUk::currentCourceSDataName; }

// --- loading ---

void ModuleGameUkSing::LoadModule(UIDataPtr moduledata) {
    Tool::HighFps();
    PlayDevices::Analyser().PPreloadEffect("Audio/weak.mp3");
    if (auto* a = Audio()) a->StopBGM();
    SetModuleActive(true);
    ++openGeneration_;
    sheetBuilt_ = false;
    startPending_ = false;
    // Work of an earlier opening still under way is dropped from here on.
    BeginOpening();
    InitLycData();
    isguide = moduledata && moduledata->FirstTime;
    UserDataUk::lastRecordTime = Time::realtimeSinceStartup();
}

void ModuleGameUkSing::InitLycData() {
    lycData.clear();
    const std::string name = UserDataUk::currentCourceLyricName;
    auto* root = Zimbrel::GETINSTANCE;
    ResourceManager* res = root ? root->resourcemanager : nullptr;
    if (name.empty() || !res) {
        // The sheet is built without words; the song still plays.
        Log::Error(name.empty() ? "[error] ModuleGameUkSing: the song has no lyric name"
                                : "[error] ModuleGameUkSing: no resource manager for the lyric");
        // Not from inside the opening: the chain starts at the next update.
        Post([this] { InitConfig(); }, 0);
        return;
    }
    Weak<ModuleGameUkSing> self(this);
    const uint32_t gen = openGeneration_;
    bool asked = res->LoadRes(name, EResType::Lyric, [self, gen, name](const ResHandlePtr& h) {
        auto* s = self.get();
        if (!s || s->openGeneration_ != gen) return;
        const bool ok = h && (h->HandleState == EResHandleState::Success || h->HandleState == EResHandleState::Cache);
        if (!ok) Log::Error("[error] ModuleGameUkSing: the lyric did not load: " + name);
        s->OnLyricLoaded(ok ? h->ResConfigData : std::string());
    });
    if (!asked) {
        Log::Error("[error] ModuleGameUkSing: the lyric was not requested: " + name);
        Post([this] { InitConfig(); }, 0);
    }
}

void ModuleGameUkSing::OnLyricLoaded(const std::string& text) {
    lycData.clear();
    if (!text.empty())
        if (auto lines = ParseLyrics(text))
            for (const auto& line : *lines)
                if (line) lycData.push_back(*line);
    InitConfig();
}

// --- start ---

void ModuleGameUkSing::DidfinishTransition() {
    ModuleGameUk::DidfinishTransition();
    if (loadFailed()) return;
    // A fade that ends before the chain has built the sheet holds the start.
    if (!sheetBuilt_) {
        startPending_ = true;
        return;
    }
    StartAfterTransition();
}

void ModuleGameUkSing::StartAfterTransition() {
    startPending_ = false;
    PlayMusic();
    PauseMusic();
    if (!isguide) return OnClickPlay();
    if (auto* red = redLine.get()) {
        red->SetActive(true);
        SetLocalX(red, leftCorner);
    }
    StartGuide();
}

void ModuleGameUkSing::OnClickPlay() {
    Time::SetTimeScale(1);
    play::PlaySound("button1");
    if (isGameEnd) return;
    if (!isGameStart && !isPause) {
        // One count-down at a time: the guide's last step and the play-mode
        // button's restart both ask for one.
        if (!Tasks::Running(counterDownTask)) StartCountDown();
    } else if (isPause) {
        if (!Tasks::Running(gameResumeTask)) gameResumeTask = Tasks::Start(GameResume(), gameObject());
    }
}

void ModuleGameUkSing::StartCountDown() { counterDownTask = Tasks::Start(CounterDown(), gameObject()); }

void ModuleGameUkSing::StartGuide() {
    Show(GuideNode.get(), true);
    if (auto* bg = play::NodeAs<UIButton>(*this, "bgguide"))
        BindClick(bg, [this] { OnClickSkipGuide(); }, this, "OnClickSkipGuide");
    currentGuideStep = 0;
    GuidePlayNext();
}

// --- set-up ---

void ModuleGameUkSing::InitComponents() {
    ModuleGameUk::InitComponents();
    beatNotifyOn = true;
    lastMeasureIndex = -1;
    BGMTimePos = 0;
    peopleVoiceOn = false;
    beatMachineOn = false;
    libsongMode = 19;
    lastBeatIndex = -1;
    measureIndex2SingleRow.clear();
    allcolorUIdatas.clear();
    changecoloredUIdatas.clear();
    recordingState = false;

    // Node lookups.
    GuideNode = play::NodeAs<UINode>(*this, "GuideNode");
    btnBack = play::NodeAs<UIButton>(*this, "btnBack");
    btnRestart = play::NodeAs<UIButton>(*this, "btnRestart");
    btnPlay = play::NodeAs<UIButton>(*this, "btnPlay");
    btnPause = play::NodeAs<UIButton>(*this, "btnPause");
    btnRecord = play::NodeAs<UIButton>(*this, "btnRecord");
    btnSetting = play::NodeAs<UIButton>(*this, "btnSetting");
    BtnTuneButton = play::NodeAs<UIButton>(*this, "TuneButton");
    settingUI = play::FindNode(*this, "SettingUI");
    settingMask = play::NodeAs<UIButton>(*this, "GameMask");
    bleState = play::NodeAs<UISprite>(*this, "BleState");
    lbRecordSign = play::NodeAs<UILabel>(*this, "lbRecordSign");
    recordSign = play::NodeAs<TweenAlpha>(*this, "lbRecordSign");
    strokeBmp = play::NodeAs<TweenColor>(*this, "strokeBmp");
    recordingLight = play::NodeAs<TweenColor>(*this, "signLight");
    couterDown = play::NodeAs<UISprite>(*this, "CounterDown");
    startTimer = play::NodeAs<UISprite>(*this, "StartTimer");
    spTimer1 = play::NodeAs<UISprite>(*this, "Timer1");
    spTimer2 = play::NodeAs<UISprite>(*this, "Timer2");
    spTimer3 = play::NodeAs<UISprite>(*this, "Timer3");
    btnChangePractice = play::NodeAs<UIButton>(*this, "btnPracticeMode");
    btnChangePlay = play::NodeAs<UIButton>(*this, "btnPlayMode");
    bannerPractice = play::NodeAs<UINode>(*this, "BannerPractice");
    bannerPlay = play::NodeAs<UINode>(*this, "Banner");
    processPracticeModeNode = play::NodeAs<UINode>(*this, "PracticeModeNode");
    processPlayModeNode = play::NodeAs<UINode>(*this, "PlayModeNode");
    lbSpeed = play::NodeAs<UILabel>(*this, "lbSpeed");
    peopleVoidToogle = play::NodeAs<UISprite>(*this, "PlOn");
    BeatMachineToogle = play::NodeAs<UISprite>(*this, "BMOn");
    beatNotifyToogle = play::NodeAs<UISprite>(*this, "BnOn");
    strokeInfo = play::FindNode(*this, "TopInfo");
    strokeNode = play::NodeAs<UISprite>(*this, "example");
    emptyStrokeNode = play::NodeAs<UISprite>(*this, "emptyExample");
    redLine = play::FindNode(*this, "RedLine");
    if (GameObject* l = play::FindNode(*this, "LeftCorner")) leftCorner = l->transform().localPosition.x;
    if (GameObject* r = play::FindNode(*this, "RightCorner")) rightCorner = r->transform().localPosition.x;

    // Visibility by build and account.
    const bool published = Zimbrel::ISPUBLISH;
    Show(btnRecord.get(), JQZimbrelServer::islogin && published);
    Show(btnRestart.get(), published);
    Show(btnSetting.get(), published);
    if (auto* ble = bleState.get()) {
        ble->gameObject()->SetActive(published);
        ble->spriteName = JQZimbrelBLE::IsBleConnect ? "bleOn" : "bleOff";
    }

    if (auto* l = lbRecordSign.get()) l->SetEnabled(false);
    if (auto* light = recordingLight.get()) light->gameObject()->SetActive(false);
    Show(couterDown.get(), false);

    // Switch sprites.
    if (auto* bm = BeatMachineToogle.get()) {
        bm->spriteName = "singOff";
        bm->color = Color::white();
    }
    if (auto* bn = beatNotifyToogle.get()) bn->spriteName = "singOn";
    if (auto* pl = peopleVoidToogle.get())
        pl->color = UserDataUk::currentCourceMusicName_Voice.empty() ? Color{0.5f, 0.5f, 0.5f, 0.2f} : Color::white();

    // Intro timer.
    Show(startTimer.get(), false);
    UISprite* fills[3] = {spTimer1.get(), spTimer2.get(), spTimer3.get()};
    Weak<TweenFill>* tweens[3] = {&timer1, &timer2, &timer3};
    for (int i = 0; i < 3; ++i) {
        if (fills[i]) fills[i]->SetFillAmount(0);
        *tweens[i] = fills[i] ? fills[i]->gameObject()->GetComponent<TweenFill>() : nullptr;
    }

    // Sheet.
    songView = play::NodeAs<UIScrollView>(*this, "SingingView");
    songSingleNode = play::NodeAs<RefDicObj>(*this, "RowExample");
    if (auto* row = songSingleNode.get()) {
        for (const char* hidden : {"Chord", "ChordStroke", "Lyc"})
            if (GameObject* go = Below(row->gameObject(), hidden)) go->SetActive(false);
            else Log::Error(std::string("[error] No Such Node :") + hidden);
    }

    Show(btnPlay.get(), false);
    Show(btnPause.get(), true);

    // Click handlers; those of the settings panel, the switches, the tuner
    // and the practice controls with the touch listeners below.
    auto bind = [this](const char* node, std::function<void()> fn, const char* name) {
        BindClick(play::NodeAs<UIButton>(*this, node), std::move(fn), this, name);
    };
    bind("btnBack", [this] { OnClickBack(); }, "OnClickBack");
    bind("btnBackPractice", [this] { OnClickBack(); }, "OnClickBack");
    bind("btnRestart", [this] { OnClickRestartSong(); }, "OnClickRestartSong");
    bind("btnPlay", [this] { OnClickPlay(); }, "OnClickPlay");
    bind("btnPlayPractice", [this] { OnClickPlay(); }, "OnClickPlay");
    bind("btnPause", [this] { OnClickPause(); }, "OnClickPause");
    bind("btnPausePractice", [this] { OnClickPause(); }, "OnClickPause");
    bind("btnRecord", [this] { OnClickRecord(); }, "OnClickRecord");
    bind("btnPlayMode", [this] { ChangePlayMode(true); }, "ChangePlayMode");

    Show(settingMask.get(), false);
    Show(strokeNode.get(), false);
    Show(emptyStrokeNode.get(), false);
    if (auto* row = songSingleNode.get()) row->gameObject()->SetActive(false);
    if (auto* red = redLine.get()) {
        red->SetActive(false);
        SetLocalX(red, leftCorner);
    }
    Show(couterDown.get(), false);

    // Beat-strip markers of an earlier build.
    for (auto& m : strokePoolUsing) strokePool.push_back(m);
    strokePoolUsing.clear();
    for (auto& m : strokePool)
        if (auto* s = m.get()) GameObject::Destroy(s->gameObject());
    strokePool.clear();

    const float halfBeat = OneBpmTime() * 0.5f;
    if (auto* t = strokeBmp.get()) t->duration = halfBeat;
    if (auto* t = recordingLight.get()) t->duration = halfBeat;

    practiceMode = false;
    practiceProcessTipBegin = play::NodeAs<UIEventListener>(*this, "btnFlagA");
    practiceProcessTipEnd = play::NodeAs<UIEventListener>(*this, "btnFlagB");
    playProcessTip = play::NodeAs<UIEventListener>(*this, "processTip");
    btnSpeed = play::NodeAs<UIEventListener>(*this, "btnSpeed");

    BindPracticeListeners();
    if (auto* knob = btnSpeed.get()) knob->gameObject()->transform().localPosition = {60, 0, 0};
    if (auto* l = lbSpeed.get()) l->SetText("1x");

    play::ShowNode(*this, "btnPlayPractice", false);
    play::ShowNode(*this, "btnPausePractice", true);

    processFill_ = play::NodeAs<UISprite>(*this, "processFill");
    processFillPractice_ = play::NodeAs<UISprite>(*this, "processFillPractice");
    processTip_ = play::FindNode(*this, "processTip");
    processLeft_ = play::FindNode(*this, "ProcessLeftCorner");
    processRight_ = play::FindNode(*this, "ProcessRightCorner");

    ChangePlayMode(false);
    InitRecordInfo();
}

void ModuleGameUkSing::ChangePlayMode(bool reset) {
    BGMTimePos = 0;
    practiceMode = false;
    if (auto* a = Audio()) a->StopDymanicBGM();
    if (auto* bg = play::NodeAs<TweenAlpha>(*this, "bg")) {
        bg->ResetToBeginning();
        bg->from = 0;
        bg->to = 1;
        bg->SetEnabled(true);
    }
    GameObject* left = play::FindNode(*this, "ProcessLeftCorner");
    if (GameObject* tip = play::FindNode(*this, "processTip"))
        tip->transform().localPosition = {left ? left->transform().localPosition.x : 0, 0, 0};
    if (auto* fill = play::NodeAs<UISprite>(*this, "processFill")) fill->SetDimensions(2, fill->height);

    Weak<UIButton> practice = btnChangePractice;
    if (auto* b = btnChangePlay.get())
        Tweens::LocalMoveX(b->gameObject(), 200, 0.25f)->OnComplete([practice] {
            if (auto* p = practice.get()) Tweens::LocalMoveX(p->gameObject(), 0, 0.25f);
        });
    Show(processPracticeModeNode.get(), false);
    Show(processPlayModeNode.get(), true);
    Weak<UINode> playBanner = bannerPlay;
    if (auto* b = bannerPractice.get())
        Tweens::LocalMoveY(b->gameObject(), 180, 0.3f)->OnComplete([playBanner] {
            if (auto* p = playBanner.get()) Tweens::LocalMoveY(p->gameObject(), 0, 0.3f);
        });
    if (auto* root = Zimbrel::GETINSTANCE; root && root->uinodemanager) root->uinodemanager->DisableTouch(0.6f);
    if (auto* a = Audio()) a->PauseBGM(-1);
    if (reset) OnClickRestartSong();
}

void ModuleGameUkSing::InitRecordInfo() {
    // A fresh slot: a receiver of an earlier take still registered with the
    // library writes to the old one, which nothing reads any more.
    reciveEventType = std::make_shared<std::atomic<int32_t>>(-1);
    RecordProcessFG = play::NodeAs<UISprite>(*this, "RecordFg");
    if (auto* fg = RecordProcessFG.get()) fg->SetDimensions(2, fg->height);
}

// --- vocal track ---

void ModuleGameUkSing::RefreshToogle() {
    if (auto* pl = peopleVoidToogle.get()) pl->spriteName = peopleVoiceOn ? "singOn" : "singOff";
    libsongMode = int32_t(ELibsongMode::eBGMOnly) | int32_t(ELibsongMode::eBGMMIDI);
    if (peopleVoiceOn && !UserDataUk::currentCourceMusicName_Voice.empty())
        libsongMode |= int32_t(ELibsongMode::eBGMPeople);
    Log::Error("libsongMode:" + std::to_string(libsongMode));
}

void ModuleGameUkSing::PlayTracks() {
    Log::Info("PlayTracks:" + std::to_string(libsongMode));
    auto* a = Audio();
    if (!a) return;
    if ((libsongMode & int32_t(ELibsongMode::eBGMPeople)) && !UserDataUk::currentCourceMusicName_Voice.empty())
        a->ResumeBGM("4", 4);
    else
        a->PauseBGM(4);
}

// --- tear-down ---

bool ModuleGameUkSing::UnloadModule(bool destroy) {
    ++openGeneration_;
    startPending_ = false;
    // Nothing of the run goes on behind a closed screen.
    for (TaskId* id : {&counterDownTask, &gameResumeTask}) {
        if (*id) Tasks::Stop(*id);
        *id = 0;
    }
    ResetTimer();
    DestroyGuideCopies();
    if (strikeMode) PlayDevices::Analyser().PstopStriking();
    if (auto* rec = Recorder()) rec->PstopKivMixer();
    else Log::Warning("ModuleGameUkSing: no recorder to stop");
    Tool::HighFps();
    Unload(destroy);
    if (auto* s = settingUI.get()) s->transform().localPosition = Vec3{};
    Time::SetTimeScale(1);
    if (auto* a = Audio()) a->SetBGMVolume(1);
    if (auto* spring = SpringPanel::current.get()) spring->SetEnabled(false);
    if (gameObject()) gameObject()->transform().localPosition = Vec3{};
    if (auto* view = songView.get()) {
        view->gameObject()->transform().localPosition = Vec3{};
        if (auto* panel = view->panel()) {
            panel->SetClipOffset({0, 0});
            panel->SetClipRegion(0, -130, panel->clipW, panel->clipH);
        }
    }
    StopMusic();
    if (auto* a = Audio()) a->StopDymanicBGM();
    for (auto& [index, row] : measureIndex2SingleRow)
        if (auto* r = row.get()) GameObject::Destroy(r->gameObject());
    for (auto& line : strokeLines)
        if (auto* l = line.get()) GameObject::Destroy(l->gameObject());
    strokeLines.clear();
    if (isPause) Time::SetTimeScale(1);
    measureIndex2SingleRow.clear();
    UnloadBgm();
    // Whole seconds on both sides, as the report counts them.
    const int64_t now = int64_t(Time::realtimeSinceStartup());
    const int64_t opened = int64_t(UserDataUk::lastRecordTime);
    PlayServer::Server().AnalyzSongInfo(UserDataUk::currentCourceId, std::to_string(now - opened));
    return true;
}

// --- sheet ---

bool ModuleGameUkSing::CheckSheetForm() {
    // One row per measure: the loop must list measures 1..n once, in order,
    // and the measures must be stored in that order.
    for (size_t i = 0; i < measuresArray.size(); ++i) {
        const auto& md = measuresArray[i];
        if (!md || md->index != int32_t(i + 1)) return false;
    }
    const std::string_view loop = modeldata && modeldata->loop ? std::string_view(*modeldata->loop) : std::string_view();
    size_t n = 0;
    bool inOrder = true;
    ForEachLightView(loop, [&](std::string_view entry) {
        ++n;
        if (!inOrder) return;
        char want[24];
        const auto r = std::to_chars(want, want + sizeof want, n);
        inOrder = entry == std::string_view(want, size_t(r.ptr - want));
    });
    return n == 0 || (n == measuresArray.size() && inOrder);
}

float ModuleGameUkSing::RowX(int32_t row, float t) const {
    auto it = measureStartTimeMap.find(row);
    const float start = it == measureStartTimeMap.end() ? 0 : it->second;
    const float unit = OneBpmTime();
    return unit > 0 ? leftCorner + (t - start) / unit * oneBpmLengthForSongGame : leftCorner;
}

void ModuleGameUkSing::InitModel() {
    if (!CheckSheetForm())
        return FailLoad("[error] ModuleGameUkSing: the chart's loop does not list each measure once, in order");
    strokeWidgets.clear();
    defaultStrokeWidgets.clear();
    strikeMode = UserDataUk::songStrikeMode;
    RefreshToogle();
    oneBpmLengthForSongGame = beatsPerMeasure > 0 ? (rightCorner - leftCorner) / float(beatsPerMeasure) : 0;
    RefreshStrokeInfo(0);
    BuildRows();
    int32_t firstLyricRow = -1;
    float firstLyricRowEnd = 0;
    BuildWords(firstLyricRow, firstLyricRowEnd);
    BuildChords(firstLyricRow, firstLyricRowEnd);
    RefreshRowColor(0);
    sheetBuilt_ = true;
    if (startPending_) StartAfterTransition();
}

void ModuleGameUkSing::BuildRows() {
    RefDicObj* tpl = songSingleNode.get();
    UIScrollView* view = songView.get();
    if (!tpl || !view) return Log::Error("[error] ModuleGameUkSing: no row template or sheet view");
    for (size_t i = 0; i < measuresArray.size(); ++i) {
        GameObject* row = Tool::InitPrefab(tpl->gameObject(), view->gameObject());
        if (!row) continue;
        row->transform().localPosition = {0, -kRowPitch * float(i), 0};
        if (auto* no = BelowAs<UILabel>(row, "LineNo")) no->SetText(std::to_string(i + 1));
        if (GameObject* stroke = Below(row, "RowStroke")) stroke->SetActive(false);
        measureIndex2SingleRow[int32_t(i)] = row->GetComponent<RefDicObj>();
    }
}

void ModuleGameUkSing::BuildWords(int32_t& F, float& E) {
    const float measureTime = OneMeasureTime();
    const float w = oneBpmLengthForSongGame;
    int32_t r = 0;
    float e = measureTime;
    int32_t x = 0;
    bool found = false;
    // Each row's word template, found once (its name changes per word), with
    // the row, the words' parent and the row's start, looked up when the
    // words move on to another row.
    std::map<int32_t, Weak<UILabel>> templates;
    struct RowWords {
        int32_t r = -1;
        RefDicObj* row = nullptr;
        GameObject* parent = nullptr;
        float start = 0;
    } cur;
    for (const auto& line : lycData) {
        if (!line.words) continue;
        for (const auto& word : *line.words) {
            if (!word) continue;
            const float t = line.stime * 0.001f + word->stime * 0.001f;
            if (!std::isfinite(t)) {
                Log::Error("Lyric At Index :" + std::to_string(r) + "    the word has no time");
                continue;
            }
            while (t > e && measureTime > 0) {
                r += 1;
                e += measureTime;
                x = 0;
            }
            if (F < 0) F = r;
            if (F > 0 && !found) {
                found = true;
                E = e;
                F = r;
            }
            if (cur.r != r) {
                auto rowIt = measureIndex2SingleRow.find(r);
                cur.r = r;
                cur.row = rowIt == measureIndex2SingleRow.end() ? nullptr : rowIt->second.get();
                // Words go below the row's words node, beside the template.
                cur.parent = cur.row ? Below(cur.row->gameObject(), "LycNode") : nullptr;
                auto start = measureStartTimeMap.find(r);
                cur.start = start == measureStartTimeMap.end() ? 0 : start->second;
            }
            RefDicObj* row = cur.row;
            if (!row) {
                Log::Error("Lyric At Index :" + std::to_string(r) + "    no row for the word");
                continue;
            }
            auto [tplIt, fresh] = templates.try_emplace(r);
            if (fresh) tplIt->second = BelowAs<UILabel>(row->gameObject(), "Lyc");
            UILabel* lyc = tplIt->second.get();
            GameObject* parent = cur.parent;
            if (!lyc || !parent) {
                Log::Error("Lyric At Index :" + std::to_string(r) + "    the row has no word template");
                continue;
            }
            const std::string text = word->txt.value_or("");
            lyc->gameObject()->name = text;
            auto* label = Tool::InitPrefab<UILabel>(lyc->gameObject(), parent);
            if (!label) {
                Log::Error("Lyric At Index :" + std::to_string(r) + "    the word was not made");
                continue;
            }
            label->SetText(text);
            label->color = Color::white();
            label->SetAlpha(1);
            auto& pos = label->gameObject()->transform().localPosition;
            if (Zimbrel::ISFOREIGN) {
                const int32_t W = label->width;
                pos = {float(x) + leftCorner + float(W / 2), 0, 0};
                x += W + 10;
            } else {
                const float unit = OneBpmTime();
                const float s = cur.start;
                pos = {unit > 0 ? leftCorner + w * (t - s) / unit : leftCorner, 0, 0};
            }
            label->gameObject()->transform().localScale = {1, 1.2f, 1};
            allcolorUIdatas.push_back({label, t});
        }
    }
}

namespace {
// The nodes of a row's chord label template that each label sets, found in
// a fresh copy at the place they hold in the template. A copy where that
// place holds another name is searched by name, as the template would be.
class LabelNodes {
public:
    LabelNodes() = default;
    explicit LabelNodes(GameObject* tpl) {
        if (!tpl) return;
        name_ = At<UILabel>(tpl, "ChordName");
        bg_ = At<UISprite>(tpl, "ChordBg");
        for (size_t i = 0; i < kDots; ++i) dots_[i] = At<UISprite>(tpl, DotName(i));
    }
    UILabel* Name(GameObject* copy) const { return In(name_, copy, "ChordName"); }
    GameObject* Bg(GameObject* copy) const {
        if (UISprite* s = In(bg_, copy, "ChordBg")) return s->gameObject();
        return Below(copy, "ChordBg");
    }
    UISprite* Dot(GameObject* copy, size_t i) const {
        return i < kDots ? In(dots_[i], copy, DotName(i)) : BelowAs<UISprite>(copy, "ChordPoint" + std::to_string(i + 1));
    }

private:
    static constexpr size_t kDots = 4;
    static const char* DotName(size_t i) {
        static const char* const names[kDots] = {"ChordPoint1", "ChordPoint2", "ChordPoint3", "ChordPoint4"};
        return names[i];
    }
    template <class T>
    static remap::NodePath<T> At(GameObject* tpl, const char* name) {
        GameObject* g = Below(tpl, name);
        return g ? remap::NodePath<T>(g->GetComponent<T>(), tpl) : remap::NodePath<T>();
    }
    template <class T>
    static T* In(const remap::NodePath<T>& path, GameObject* copy, const char* name) {
        T* t = path.In(copy);
        if (t && t->gameObject() != copy && t->gameObject()->name == name) return t;
        return BelowAs<T>(copy, name);
    }
    remap::NodePath<UILabel> name_;
    remap::NodePath<UISprite> bg_;
    remap::NodePath<UISprite> dots_[kDots];
};
}  // namespace

void ModuleGameUkSing::BuildChords(int32_t F, float E) {
    std::string lastChord;
    int32_t p = -1;
    startIndex = -1;
    isNeedTimer = false;
    const float unit = OneBpmTime();
    const float w = oneBpmLengthForSongGame;
    auto introCheck = [&] {
        if (startIndex < 0) startIndex = p;
        if (startIndex >= 1 && !isNeedTimer) {
            isNeedTimer = true;
            startIndex = p;
            auto it = measureStartTimeMap.find(p);
            startDelayTime = it == measureStartTimeMap.end() ? 0 : it->second;
            if (F >= 0 && startIndex > F) {
                startIndex = F;
                startDelayTime = E;
            }
        }
    };
    auto flip = [](const Ref<beat>& b) {
        return b->stroke && b->stroke->direction == 1 ? Vec3{1, -1, 1} : Vec3{1, 1, 1};
    };
    struct RowNodes {
        GameObject* row = nullptr;
        GameObject *chordStroke = nullptr, *rowStroke = nullptr, *chordTpl = nullptr, *chordParent = nullptr;
        LabelNodes label;
    } nodes;
    int32_t rowOf = -1;
    RefDicObj* R = nullptr;
    for (const auto& b : beatsArray) {
        if (!b) continue;
        const int32_t m = b->mesureId;
        // The beats of a measure come together: its row is looked up once.
        if (m != rowOf || !R) {
            auto rowIt = measureIndex2SingleRow.find(m);
            rowOf = m;
            R = rowIt == measureIndex2SingleRow.end() ? nullptr : rowIt->second.get();
        }
        if (!R) {
            Log::Error("[error] ModuleGameUkSing: no row " + std::to_string(m) + " for a beat");
            continue;
        }
        GameObject* row = R->gameObject();
        // A row's templates, looked up once per row: what the sheet adds to a
        // row lies after them or deeper, so a later lookup finds the same.
        if (row != nodes.row) {
            nodes = {row, Below(row, "ChordStroke"), Below(row, "RowStroke"), Below(row, "Chord"),
                     Below(row, "ChordNode"), {}};
            nodes.label = LabelNodes(nodes.chordTpl);
        }
        GameObject* chordStroke = nodes.chordStroke;
        if (chordStroke) chordStroke->SetActive(false);
        const int32_t k = IndexOf(b.get());
        auto st = beatsStartTimeMap.find(k);
        const float s = st == beatsStartTimeMap.end() ? 0 : st->second;
        // A melody beat (notes, no chord) draws nothing in the chord row:
        // its words are the lyric row's, and the previous label stays the
        // one a later beat of the same chord continues.
        if (!b->chord || !b->chord->fingerStrings) continue;
        const std::string c = b->chord->chordType.value_or("");

        if (p == m && c == lastChord) {
            GameObject* rowStroke = nodes.rowStroke;
            if (rowStroke) rowStroke->SetActive(false);
            if (rowStroke && b->stroke && b->stroke->direction != 0) {
                auto* mark = Tool::InitPrefab<UISprite>(rowStroke, row);
                if (mark) {
                    mark->color = Color::white();
                    auto& t = mark->gameObject()->transform();
                    t.localScale = flip(b);
                    t.localPosition = {RowX(m, s), 190, 0};
                    strokeWidgets.push_back(mark);
                    allcolorUIdatas.push_back({mark, s});
                }
            }
            continue;
        }

        introCheck();
        lastChord = c;
        GameObject* chordTpl = nodes.chordTpl;
        GameObject* chordParent = nodes.chordParent;
        GameObject* label = chordTpl && chordParent ? Tool::InitPrefab(chordTpl, chordParent) : nullptr;
        if (!label) {
            Log::Error("[error] ModuleGameUkSing: row " + std::to_string(m) + " has no chord label template");
            p = m;
            continue;
        }
        UILabel* chordName = nodes.label.Name(label);
        if (chordName) chordName->SetText(c);
        const auto& frets = *b->chord->fingerStrings;
        UISprite* firstDot = nullptr;
        for (size_t i = 0; i < frets.size(); ++i) {
            auto* dot = nodes.label.Dot(label, i);
            if (!dot) {
                Log::Error("[error] No Such Node :ChordPoint" + std::to_string(i + 1));
                continue;
            }
            if (i == 0) firstDot = dot;
            allcolorUIdatas.push_back({dot, s});
            dot->gameObject()->name = "chorddataTemp";
            const int32_t f = frets[i];
            auto& pos = dot->gameObject()->transform().localPosition;
            if (f >= 1) pos = {pos.x, pos.y - float(CHORDLENGTH * f - CHORDLENGTH), 0};
            else dot->gameObject()->SetActive(false);
        }
        label->transform().localPosition = {RowX(m, s), 0, 0};
        GameObject* bg = nodes.label.Bg(label);
        UISprite* mark = chordStroke && bg ? Tool::InitPrefab<UISprite>(chordStroke, bg) : nullptr;
        if (mark) strokeWidgets.push_back(mark);
        if (p != m && beatsPerMeasure >= 2 && firstDot) {
            for (int32_t j = 1; j < beatsPerMeasure; ++j) {
                auto* d = Tool::InitPrefab<UISprite>(firstDot->gameObject(), row);
                if (!d) continue;
                d->gameObject()->transform().localPosition = {leftCorner + float(j) * w, 204, 0};
                d->gameObject()->SetActive(false);
                d->gameObject()->name = "DefaultPoint";
                d->SetAlpha(0.4f);
                defaultStrokeWidgets.push_back(d);
                allcolorUIdatas.push_back({d, s + float(j) * unit});
            }
        }
        if (mark) {
            mark->gameObject()->SetActive(true);
            if (b->stroke) mark->gameObject()->transform().localScale = flip(b);
            mark->gameObject()->transform().localPosition = {-74, 90, 0};
            allcolorUIdatas.push_back({mark, s});
        }
        if (auto* bgSprite = bg ? bg->GetComponent<UISprite>() : nullptr) allcolorUIdatas.push_back({bgSprite, s});
        if (chordName) allcolorUIdatas.push_back({chordName, s});
        p = m;
    }
}

void ModuleGameUkSing::RefreshStrokeInfo(int32_t measureIndex) {
    const float unit = OneBpmTime();
    if (measureIndex == 0) {
        GameObject* parent = strokeInfo.get();
        UISprite* marker = emptyStrokeNode.get();
        UISprite* line = strokeNode.get();
        if (!parent || !marker || !line) return Log::Error("[error] ModuleGameUkSing: no beat-strip templates");
        for (int32_t i = 0; i < beatsPerMeasure; ++i) {
            const float x = leftCorner + float(i) * oneBpmLengthForSongGame;
            auto* m = Tool::InitPrefab<UISprite>(marker->gameObject(), parent);
            if (m) {
                m->gameObject()->transform().localPosition = {x, 0, 0};
                if (i == 0) m->gameObject()->transform().localScale = {1.2f, 1.2f, 1.2f};
                strokePoolUsing.push_back(m);
                allcolorUIdatas.push_back({m, float(i) * unit});
            }
            if (auto* l = Tool::InitPrefab<UISprite>(line->gameObject(), parent)) {
                strokeLines.push_back(l);
                l->gameObject()->transform().localPosition = {x, 0, 0};
            }
        }
        return;
    }
    auto it = measureStartTimeMap.find(currentMeasureIndex);
    if (it == measureStartTimeMap.end()) {
        Log::Error("[error] ModuleGameUkSing: no start for measure " + std::to_string(currentMeasureIndex));
        return;
    }
    for (size_t i = 0; i < strokePoolUsing.size(); ++i) {
        UISprite* m = strokePoolUsing[i].get();
        if (!m) continue;
        m->spriteName = Uncolored(m->spriteName);
        allcolorUIdatas.push_back({m, it->second + float(i) * unit});
    }
}

void ModuleGameUkSing::RefreshRowColor(int32_t measureIndex) {
    auto it = measureIndex2SingleRow.find(measureIndex);
    RefDicObj* row = it == measureIndex2SingleRow.end() ? nullptr : it->second.get();
    if (!row) return;
    for (auto& entry : allcolorUIdatas) {
        UIWidget* w = entry.uiwidget.get();
        if (!w || !Below(w->gameObject(), row->gameObject())) continue;
        if (w->gameObject()->name == "DefaultPoint") {
            const float a = w->alpha();
            w->color = Color::white();
            w->SetAlpha(a);
        } else {
            w->color = Color::white();
        }
    }
}

void ModuleGameUkSing::RegisterTemplate() {
    UITemplate::Register("ModuleGameUkSing", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<ModuleGameUkSing>();
    });
}

}  // namespace zimbrel
