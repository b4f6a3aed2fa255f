/*
 * Carries one loading request through download, conversion and preloading to the jump. LoadModule
 * resets the state and starts the first phase that applies; a phase that succeeds lowers its flag,
 * downLoadRes or convertBGM, and Update starts preloads once both are down and the opening
 * transition has ended. Late results come back through weak handles. Download and prompt callbacks
 * also compare requestGeneration_, while conversions compare pcm_, so answers to an earlier
 * request are dropped. Back sets cancel, which JumpModule tests before it leaves for the target.
 */
#include "screens/loading/ModuleLoadingUk.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "device/plugins/JQZimbrelAudio.h"
#include "device/plugins/JQZimbrelRecord.h"
#include "device/plugins/PluginManager.h"
#include "device/wav/SavWav.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UITemplate.h"
#include "platform/ui/Widgets.h"
#include "shell/config/Config.h"
#include "shell/core/PathUtil.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/prompt/PromptManager.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"
#include "webclient/api/JQZimbrelServer.h"
#include "webclient/social/JQZimbrelShareSDK.h"

namespace zimbrel {
namespace {

// The value is already in percent, not a fraction: Percent(0, true) gives "0.00%" and
// Percent(37.5f, false) gives "38%".
std::string Percent(float value, bool twoDecimals) {
    char buf[32];
    // Whole percents round half away from zero (0.5 reads "1%").
    const double v = twoDecimals ? double(value) : std::round(double(value));
    std::snprintf(buf, sizeof buf, twoDecimals ? "%.2f%%" : "%.0f%%", v);
    return buf;
}

// Null while there is no root object. Callers look the manager up and test it at each use instead
// of keeping the pointer.
ResourceManager* Resources() {
    return Zimbrel::GETINSTANCE ? Zimbrel::GETINSTANCE->resourcemanager : nullptr;
}

ModuleManager* Modules() { return Zimbrel::GETINSTANCE ? Zimbrel::GETINSTANCE->modulemanager : nullptr; }

PluginManager* Plugins() { return Zimbrel::GETINSTANCE ? Zimbrel::GETINSTANCE->pluginmanager : nullptr; }

JQZimbrelServer* Server() {
    PluginManager* p = Plugins();
    return p ? p->zimbrelServer.get() : nullptr;
}

void CloseLoadingOverlay() {
    if (Zimbrel* root = Zimbrel::GETINSTANCE)
        if (root->promptmanager) root->promptmanager->CloseLoading();
}

// The converter behind the analyser facade.
void Mp3ToWave(bool header, const std::string& mp3, const std::string& out, std::function<void(bool)> done) {
    PluginManager* p = Plugins();
    // Whichever branch runs has to report through done: Convert has raised converting_ by then,
    // and OnFinishConvert starts no other file until it is lowered.
    if (p && p->zimbrelAudio) p->zimbrelAudio->PkivMixerMp3ToWave(header, mp3, out, std::move(done));
    else SavWav::Save(header, mp3, out, std::move(done));
}

// -1 stands for missing, not a regular file or unreadable, so 0 still means an existing empty
// file. The error_code overloads keep a file that vanishes between the two calls from throwing.
int64_t FileSize(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return -1;
    auto n = std::filesystem::file_size(path, ec);
    return ec ? -1 : int64_t(n);
}

}  // namespace

void ModuleLoadingUk::SetProgress(const std::string& text, float fill) {
    if (UILabel* l = GetUILabel("LoadingPercent")) l->SetText(text);
    if (UISprite* s = GetUISprite("LoadingProcess")) s->SetFillAmount(fill);
}

void ModuleLoadingUk::LoadModule(UIDataPtr data) {
    SetModuleActive(true);
    // Null data fails the cast too. The return comes before any field is reset, so the state of an
    // earlier request stays as it was.
    auto request = std::dynamic_pointer_cast<ModuleDataUkLoading>(data);
    if (!request) {
        Log::Error("[error] the loading screen takes only a loading request");
        return;
    }
    downLoadRes = false;
    convertBGM = false;
    converting_ = false;
    currentBGM = -1;
    moduleToLoad = request->moduleToLoad;
    callBack = request->CallBack;
    needLoad = request->loadList;
    // Moved out, then cleared, because a moved-from vector has no guaranteed content. The request
    // object is left with no tracks to convert.
    BGMConvert = std::move(request->BGMConvert);
    request->BGMConvert.clear();
    SPEEDConvert = request->SPEEDConvert;
    promptOnFailure = request->promptOnFailure;
    failedWaiting_ = 0;
    failurePromptShown_ = false;
    // Raised before the callbacks below capture it as gen. The same screen object can serve
    // several requests, so the weak handle alone would not tell an old callback from a current
    // one.
    ++requestGeneration_;
    isLoading = 0;
    finishLoad = 0;
    finishLoading = false;
    // Fixed before Update starts popping needLoad: it is the divisor of the progress share and the
    // number finishLoad has to reach.
    loadCount = int32_t(needLoad.size());
    // DidfinishTransition sets this again. Preloads wait for it, but a request with an empty list
    // does not.
    startLoading = false;
    // A receiver of an earlier request hears nothing more of its own.
    pcm_ = std::make_shared<PcmReceiver>();
    pcm_->screen.Reset(this);
    pcm_->scheduler = ZTimer::Instance();
    CountBGM();
    if (Zimbrel::ISPUBLISH && request->downloadRes) {
        downloadId1 = request->downLoadID;
        downloadId2 = request->doadLoadID2;
        // Raised before the download starts, so a finish callback that came at once would lower it
        // and not be overwritten.
        downLoadRes = true;
        const std::string id = request->downLoadID.value_or("");
        JQZimbrelServer* server = Server();
        Weak<ModuleLoadingUk> self(this);
        const uint32_t gen = requestGeneration_;
        auto finish = [self, gen] {
            if (self && self->requestGeneration_ == gen) self->OnFinishDownload();
        };
        auto process = [self, gen](float p) {
            if (self && self->requestGeneration_ == gen) self->OnProcessingDownload(p);
        };
        // A video takes precedence over the course flag; with neither set, the id is downloaded as
        // a library package.
        if (request->downVideo) {
            DownloadVideo(id);
        } else if (!server) {
            Log::Error("[error] the loading screen has no web client; the download of " + id + " cannot start");
        } else if (request->downCourseData) {
            server->DownloadCourse(id, finish, process, false);
        } else {
            server->DownloadLibrary(id, finish, process, false);
        }
    } else {
        StartConversionPhase();
    }
    SetProgress(Percent(0, true), 0);
    if (UIButton* b = GetUIButton("btnBack")) {
        btnBack.Reset(b);
        EventDelegate::Set(b->onClick, EventDelegate([this] { OnClickBack(); }, this, "OnClickBack"));
    }
    cancel = false;
    // Both ends are included, so the keys run from "key226" to "key235"; r = 4 gives "key230".
    int r = std::uniform_int_distribution<int>(0, 9)(TipRandom());
    if (UILabel* tip = GetUILabel("TipsLabel")) tip->SetText(UINodeManager::Get("key" + std::to_string(226 + r)));
}

// Seeded on the first call and shared by all loading screens. The reference lets a reseed act on
// the engine that the draws use.
std::mt19937& ModuleLoadingUk::TipRandom() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

// ---- download phase ----------------------------------------------------------

void ModuleLoadingUk::DownloadVideo(const std::string& id) {
    // The name becomes a path only through the path rules; its URL part is
    // percent-encoded. A refused name counts as a failed download.
    const std::string key = UINodeManager::VideoKey(id);
    std::filesystem::path local;
    if (key.empty() || !UINodeManager::VideoLocalPath(key, local)) {
        Log::Error("[error] refused lesson video: " + id);
        OnVideoFailed();
        return;
    }
    // Without a course address the URL stays empty, but the method goes on, since a video already
    // on disk needs no address.
    const std::string url = JQZimbrelServer::courseUrl.empty() ? std::string() : UINodeManager::VideoUrl(key);
    Log::Error("Down Video To:" + local.string() + "     " + url);
    std::error_code ec;
    // A video already on disk ends the first download at once. A second package still has to come;
    // without one the phase closes here.
    if (std::filesystem::is_regular_file(local, ec)) {
        if (downloadId2 && !downloadId2->empty()) {
            StartSecondDownload();
        } else {
            downLoadRes = false;
            StartConversionPhase();
        }
        return;
    }
    Weak<ModuleLoadingUk> self(this);
    const uint32_t gen = requestGeneration_;
    ZTimer::AddACoroutine(JQZimbrelServer::Download(
        url, local.string(),
        [self, gen] {
            if (self && self->requestGeneration_ == gen) self->OnFinishDownload();
        },
        [self, gen](float p) {
            if (self && self->requestGeneration_ == gen) self->OnProcessingDownload(p);
        },
        [self, gen](const std::string& error) {
            Log::Error("[error] lesson video download failed: " + error);
            if (self && self->requestGeneration_ == gen) self->OnVideoFailed();
        }));
}

void ModuleLoadingUk::OnVideoFailed() {
    // Shown to the user; OK does what Back does.
    CloseLoadingOverlay();
    // No prompt follows once Back was pressed. downLoadRes is left set on this path, which keeps
    // Update from preloading and jumping to a screen whose video is absent.
    if (cancel) return;
    Weak<ModuleLoadingUk> self(this);
    const uint32_t gen = requestGeneration_;
    auto ok = [self, gen] {
        if (self && self->requestGeneration_ == gen) self->OnClickBack();
    };
    Zimbrel* root = Zimbrel::GETINSTANCE;
    if (root && root->promptmanager && root->promptmanager->promptUI.get())
        root->promptmanager->ShowPrompt(EAlterType::oneButton, Localization::Get("key102"),
                                        Localization::Get("key276"), ok, nullptr);
    else
        Log::Error("[error] loading: no prompt window for the failed lesson video");
}

// The argument is a fraction: 0.42 shows "42%" with the bar at 0.42. Both packages report here,
// each running the bar on its own.
void ModuleLoadingUk::OnProcessingDownload(float progress) {
    SetProgress(Percent(progress * 100.0f, false), progress);
}

// Closes the phase or passes on to the second package. downLoadRes stays set between the two, so
// no preload slips in.
void ModuleLoadingUk::OnFinishDownload() {
    downloadId1 = std::string();
    if (!downloadId2 || downloadId2->empty()) {
        downLoadRes = false;
        CloseLoadingOverlay();
        StartConversionPhase();
        return;
    }
    StartSecondDownload();
}

// Precondition: downloadId2 holds a value, since even the log line dereferences it. Both callers
// test that first.
void ModuleLoadingUk::StartSecondDownload() {
    JQZimbrelServer* server = Server();
    if (!server) {
        Log::Error("[error] the loading screen has no web client; the download of " + *downloadId2 + " cannot start");
        return;
    }
    Weak<ModuleLoadingUk> self(this);
    const uint32_t gen = requestGeneration_;
    server->DownloadCourse(
        *downloadId2,
        [self, gen] {
            if (self && self->requestGeneration_ == gen) self->OnFinishDownload2();
        },
        [self, gen](float p) {
            if (self && self->requestGeneration_ == gen) self->OnProcessingDownload(p);
        },
        false);
}

void ModuleLoadingUk::OnFinishDownload2() {
    downLoadRes = false;
    downloadId2 = std::string();
    // The flag is already down here, but no frame passes before CheckBGM raises convertBGM for a
    // request that has tracks to convert.
    CloseLoadingOverlay();
    StartConversionPhase();
}

// ---- conversion phase ----------------------------------------------------------

void ModuleLoadingUk::StartConversionPhase() { CheckBGM(); }

// Has to follow each change of BGMConvert, because the recorder's thread compares this copy with
// 0. pcm_ is null after a failed conversion, hence the test.
void ModuleLoadingUk::CountBGM() {
    if (pcm_) pcm_->bgmCount.store(int32_t(BGMConvert.size()));
}

bool ModuleLoadingUk::SourcePath(const ResHandlePtr& handle, std::string& out) const {
    ResourceManager* rm = Resources();
    // The name is checked before a path is built from it. The backslash is refused separately, as
    // it is a separator on Windows but an ordinary character elsewhere.
    if (!handle || !rm || !Paths::IsSafeRelative(handle->Name) || handle->Name.find('\\') != std::string::npos) {
        Log::Error("[error] refused backing track name: " + (handle ? handle->Name : std::string("<none>")));
        return false;
    }
    std::filesystem::path p;
    const std::string rel = rm->GetResFullPath(*handle);
    // The joined path is checked again because rel is built by the resource manager. out is
    // written on success alone.
    if (rel.empty() || !Paths::SafeJoin(PathUtil::GetPersistentPath(), rel, p)) {
        Log::Error("[error] refused backing track path: " + handle->Name);
        return false;
    }
    out = p.string();
    return true;
}

// The WAV is named after the key, not after its MP3: key 7 becomes resource "7" of type WavBGM.
bool ModuleLoadingUk::WavPath(int32_t key, std::string& out) const {
    return SourcePath(std::make_shared<ResHandle>(std::to_string(key), int32_t(EResType::WavBGM)), out);
}

void ModuleLoadingUk::CheckBGM() {
    if (BGMConvert.empty()) return;  // a speed-practice source alone stays unconverted
    std::weak_ptr<PcmReceiver> weak = pcm_;
    JQZimbrelRecord::Receiver receiver = [weak](int32_t e) {
        if (auto r = weak.lock()) {
            // Runs on the recorder's thread: the size is the main thread's copy.
            const int32_t count = r->bgmCount.load();
            Log::Info("OnPCMFinish:" + std::to_string(e) + "  BGMConvert.Count:" + std::to_string(count));
            // Event 0 counts once no track is left in the list. OnFinishConvert ignores the extra
            // step if a conversion is still running or the phase is over.
            if (e == 0 && count == 0) {
                PostStep(r);
                const int64_t size = FileSize(JQZimbrelRecord::GetMp3FilePath() + "/mixsrc.pcm");
                if (size >= 0) Log::Info("MIXSRC SIZE:" + std::to_string(size));
            }
        }
    };
    PluginManager* p = Plugins();
    if (p && p->zimbrelRecord) p->zimbrelRecord->PsetKivMixerCallBack(receiver);
    else JQZimbrelRecord::callBackA.Set(receiver);
    // -1 means no track was started, so the first step removes nothing. convertBGM must be up
    // before the call, which returns at once without it.
    currentBGM = -1;
    convertBGM = true;
    OnFinishConvert();
}

void ModuleLoadingUk::PostStep(const std::shared_ptr<PcmReceiver>& r) {
    if (!r->scheduler) return;
    // The captured r keeps the receiver alive until the step runs. The comparison also drops steps
    // left over after ConversionFailed has nulled pcm_.
    r->scheduler->RunOnMainThread([r] {
        ModuleLoadingUk* me = r->screen.get();
        if (me && me->pcm_ == r) me->OnFinishConvert();
    }, 0);
}

// Abandons the phase. convertBGM stays set, so Update starts no preload while the way back is
// pending; nulling pcm_ makes late results miss their match.
void ModuleLoadingUk::ConversionFailed() {
    converting_ = false;
    // The rest of the request is dropped; after Back the main menu stays.
    BGMConvert.clear();
    SPEEDConvert = nullptr;
    CountBGM();
    pcm_ = nullptr;
    // Goes back in a step of its own: a name refused while the request starts
    // fails within LoadModule, before the manager has made this screen current.
    Weak<ModuleLoadingUk> self(this);
    const uint32_t gen = requestGeneration_;
    ZTimer::Instance()->RunOnMainThread([self, gen] {
        ModuleLoadingUk* me = self.get();
        if (!me || me->requestGeneration_ != gen || me->cancel) return;
        if (ModuleManager* mm = Modules()) mm->GoBack();
    }, 0);
}

// One step of the conversion chain. With tracks A and B, the first call starts A, the second
// starts B, and the third starts the speed-practice source or, without one, lowers convertBGM and
// so lets Update begin.
void ModuleLoadingUk::OnFinishConvert() {
    // A stray event 0 while a conversion is in flight starts nothing.
    if (converting_ || !convertBGM) return;
    // Repeats the removal done by event 6 and finds nothing when that has run.
    if (currentBGM > 0) {
        const int32_t k = currentBGM;
        std::erase_if(BGMConvert, [k](const auto& e) { return e.first == k; });
        CountBGM();
    }
    if (!BGMConvert.empty()) {
        const auto [k, h] = BGMConvert.front();
        currentBGM = k;
        std::string source, wav;
        if (!SourcePath(h, source) || !WavPath(k, wav)) {
            ConversionFailed();
            return;
        }
        currentBGMPath = wav;
        Convert(true, source, wav, [](ModuleLoadingUk* me) { me->OnPCMEvent(6); });
        return;
    }
    if (SPEEDConvert) {
        std::string source;
        const std::string out = JQZimbrelRecord::GetMp3FilePath() + "/mixsrc.pcm";
        // Taken out of the member first, so a later step cannot start the same source again.
        ResHandlePtr speed = SPEEDConvert;
        SPEEDConvert = nullptr;
        if (!SourcePath(speed, source)) {
            ConversionFailed();
            return;
        }
        Convert(false, source, out, [](ModuleLoadingUk* me) { me->convertBGM = false; });
        return;
    }
    convertBGM = false;
}

void ModuleLoadingUk::Convert(bool wav, const std::string& source, const std::string& out,
                              void (*then)(ModuleLoadingUk*)) {
    Weak<ModuleLoadingUk> self(this);
    auto r = pcm_;
    // Raised before the converter is called: if the result came within the call, raising it
    // afterwards would leave it stuck and stop the chain.
    converting_ = true;
    Mp3ToWave(wav, source, out, [self, r, then](bool ok) {
        ModuleLoadingUk* me = self.get();
        if (!me || me->pcm_ != r) return;  // gone, or meant for an earlier request
        if (!ok) {
            me->ConversionFailed();
            return;
        }
        me->converting_ = false;
        then(me);
    });
}

// Event 6 follows a converted track. The next file is started by a posted step and not from here,
// so a long list does not nest call within call.
void ModuleLoadingUk::OnPCMEvent(int32_t eventType) {
    Log::Info("OnPCMFinish:" + std::to_string(eventType) + "  BGMConvert.Count:" + std::to_string(BGMConvert.size()));
    if (eventType == 0 && BGMConvert.empty()) {
        if (pcm_) PostStep(pcm_);
        const int64_t size = FileSize(JQZimbrelRecord::GetMp3FilePath() + "/mixsrc.pcm");
        if (size >= 0) Log::Info("MIXSRC SIZE:" + std::to_string(size));
    } else if (eventType == 6) {
        const int32_t k = currentBGM;
        // Removes each entry with this key, so a duplicate key is converted once; its WAV would
        // have had the same name.
        std::erase_if(BGMConvert, [k](const auto& e) { return e.first == k; });
        CountBGM();
        if (pcm_) PostStep(pcm_);
        const int64_t size = FileSize(currentBGMPath);
        // In units of 1048576 bytes: a file of 5242880 bytes logs "5.000000".
        if (size >= 0) Log::Info("PCM_SIZE:" + std::to_string(double(size) / double(1 << 20)));
    }
}

void ModuleLoadingUk::OnClickSorvane() { JQZimbrelShareSDK::OpenSorvane(); }

bool ModuleLoadingUk::UnloadModule(bool destroy) {
    if (UILabel* l = GetUILabel("LoadingPercent")) l->SetText(Percent(0, true));
    Unload(destroy);
    return true;
}

void ModuleLoadingUk::Update() {
    if (downLoadRes || convertBGM) return;
    // An empty list has no load callback to finish it, so it is finished here; finishLoading keeps
    // later frames from doing so again.
    if (loadCount == 0) {
        if (!finishLoading) {
            SetProgress("100%", 1);
            OnFinishLoading();
        }
        return;
    }
    // At most one load starts per frame, up to maxLoadFileNum at once. Handles come off the back,
    // so the list loads in reverse order.
    if (!startLoading || needLoad.empty() || isLoading >= Config::Instance()->maxLoadFileNum) return;
    ResourceManager* rm = Resources();
    if (!rm) {
        Log::Error("[error] the loading screen has no resource manager");
        return;
    }
    ResHandlePtr h = needLoad.back();
    needLoad.pop_back();
    ++isLoading;
    Weak<ModuleLoadingUk> self(this);
    rm->Load(h, [self](const ResHandlePtr& done) {
        if (self) self->OnLoadAsset(done);
    });
}

void ModuleLoadingUk::OnLoadAsset(const ResHandlePtr& handle) {
    // The slot is freed on failure as well; otherwise failed loads would use up the limit and stop
    // the pump.
    --isLoading;
    if (handle && handle->HandleState == EResHandleState::Fail) {
        Log::Error("[error] preload failed: " + handle->Name);
        // A failed preload is not counted: the screen waits for Back, except
        // at start-up, where the prompt lets the user go on without it.
        if (promptOnFailure) {
            ++failedWaiting_;
            ShowFailurePrompt();
        }
        return;
    }
    ++finishLoad;
    CountFinished();
}

void ModuleLoadingUk::CountFinished() {
    // With 3 of 8 done the share is 0.375: the label rounds 37.5 to "38%" and the bar stands at
    // 0.375. The test avoids a division by zero.
    float share = loadCount == 0 ? 1.0f : float(finishLoad) / float(loadCount);
    SetProgress(Percent(share * 100.0f, false), share);
    if (finishLoad >= loadCount && !finishLoading) OnFinishLoading();
}

void ModuleLoadingUk::ShowFailurePrompt() {
    if (failurePromptShown_) return;  // one prompt answers every failure so far
    failurePromptShown_ = true;
    Weak<ModuleLoadingUk> self(this);
    const uint32_t gen = requestGeneration_;
    // With 10 resources, 8 loaded and 2 failed, the bar waits at 80% until this adds the 2 and
    // finishLoad reaches 10. Clearing failurePromptShown_ lets a later failure raise a new prompt.
    auto goOn = [self, gen] {
        ModuleLoadingUk* me = self.get();
        if (!me || me->requestGeneration_ != gen) return;
        me->failurePromptShown_ = false;
        me->finishLoad += me->failedWaiting_;
        me->failedWaiting_ = 0;
        me->CountFinished();
    };
    auto* root = Zimbrel::GETINSTANCE;
    if (root && root->promptmanager && root->promptmanager->promptUI.get()) {
        root->promptmanager->ShowPrompt(EAlterType::oneButton, Localization::Get(kFailedTitleKey),
                                        Localization::Get(kFailedTextKey), goOn, nullptr);
    } else {
        Log::Error("[error] loading: no prompt window; going on without the failed resources");
        ZTimer::Instance()->RunOnMainThread(goOn, 0);
    }
}

void ModuleLoadingUk::OnFinishLoading() {
    // Set first, because Update and CountFinished both test it before they call this method.
    finishLoading = true;
    // Release what nothing references before the next screen comes.
    if (ResourceManager* rm = Resources()) {
        rm->UnLoadUnUsed(EResType::Texture2D);
        rm->UnLoadUnUsed(EResType::Atlas);
    }
    Weak<ModuleLoadingUk> self(this);
    // Back does not stop this timer; JumpModule tests cancel when it fires.
    ZTimer::Instance()->RunOnMainThread([self] {
        if (self) self->JumpModule();
    }, 0.5f);
}

void ModuleLoadingUk::JumpModule() {
    if (cancel) return;
    // Target and callback are each optional; the callback runs after the jump has been requested.
    if (moduleToLoad) {
        if (ModuleManager* mm = Modules()) mm->JumpModule(moduleToLoad, EModuleTransitionType::eFadeInOut);
    }
    if (callBack) callBack();
}

void ModuleLoadingUk::OnClickBack() {
    // Set before the menu opens, so a jump waiting on its timer or the step of a failed conversion
    // finds it and stops.
    cancel = true;
    if (ModuleManager* mm = Modules())
        mm->OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eFadeInOut);
}

void ModuleLoadingUk::RegisterTemplate() {
    UITemplate::Register("ModuleLoadingUk", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<ModuleLoadingUk>();
    });
}

}  // namespace zimbrel
