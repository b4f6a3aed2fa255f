#include "shell/root/Zimbrel.h"

#include <cstdlib>

#include "device/audio/AudioManager.h"
#include "device/plugins/JQZimbrelAudio.h"
#include "device/plugins/PluginManager.h"
#include "platform/core/Log.h"
#include "platform/core/Narration.h"
#include "platform/core/Settings.h"
#include "platform/json/JsonReader.h"
#include "platform/net/Reachability.h"
#include "platform/net/Url.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Input.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/ProtectedStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Localization.h"
#include "shell/config/Language.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/Tool.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/prompt/PromptManager.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/LuaLooper.h"
#include "shell/root/LuaManager.h"
#include "shell/root/RootHooks.h"
#include "shell/root/SceneJumpManager.h"
#include "shell/root/ShellServices.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "shell/ui/UINodeManager.h"
#include "webclient/api/JQZimbrelServer.h"
#include "platform/sdk/SocialSdk.h"
#include "webclient/social/JQZimbrelShareSDK.h"

namespace zimbrel {

struct Zimbrel::Owned {
    std::unique_ptr<ModuleManager> modules;
    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<UINodeManager> nodes;
    std::unique_ptr<PromptManager> prompts;
    std::unique_ptr<AudioManager> audio;
    std::unique_ptr<PluginManager> plugins;
    std::unique_ptr<SceneJumpManager> scenes;
    std::unique_ptr<LuaManager> lua;
};

void Zimbrel::OwnedDeleter::operator()(Owned* o) const {
    if (!o) return;
    // The managers go in the reverse order of their making.
    o->lua.reset();
    o->scenes.reset();
    o->plugins.reset();
    o->audio.reset();
    o->prompts.reset();
    o->nodes.reset();
    o->resources.reset();
    o->modules.reset();
    delete o;
}

void Zimbrel::Attach() {
    if (GETINSTANCE && GETINSTANCE != this && !GETINSTANCE->destroyed()) {
        Log::Error("[error] Zimbrel Script is More than One!!");
        duplicate_ = true;
        GameObject::Destroy(gameObject());
        return;
    }
    GETINSTANCE = this;
    mainThread = std::this_thread::get_id();
    gameObject()->dontDestroyOnLoad = true;
}

void Zimbrel::Detach() {
    if (GETINSTANCE == this) GETINSTANCE = nullptr;
}

std::string Zimbrel::SystemLanguage() {
    std::string lang = Settings::String("system.language");
    if (lang.empty()) {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                lang = v;
                break;
            }
        }
    }
    if (lang.rfind("ja", 0) == 0 || lang == "Japanese") return "Japanese";
    if (lang.rfind("zh", 0) == 0 || lang == "chinese") return "chinese";
    return "English";
}

std::string Zimbrel::CourseBaseFor(const std::string& language) {
    // No address in the repository: unset, the course address stays empty
    // and every request to it fails at once.
    std::string server = Settings::String("content.server");
    if (server.empty()) return {};
    if (language == "chinese") return server + "/tavindor/gameres/course";
    if (language == "Japanese") return server + "/tavindor/gameres/courseJp";
    return server + "/tavindor/gameres/courseEn";
}

void Zimbrel::ChooseLanguages() {
    std::string language;
    std::string request;
    if (ISFOREIGN) {
        if (!PlayerPrefs::HasKey("Language"))
            PlayerPrefs::SetString("Language", SystemLanguage() == "Japanese" ? "Japanese" : "English");
        language = PlayerPrefs::GetString("Language", "English");
        if (language == "chinese") language = "English";
        request = language == "Japanese" ? "jp" : "en";
    } else {
        language = PlayerPrefs::GetString("Language", "chinese");
        request = "zh";
    }
    Language::Set(language);
    JQZimbrelServer::header["lang"] = request;
    JQZimbrelServer::courseUrl = CourseBaseFor(language);
}

bool Zimbrel::PlatformIsAndroid() {
    // The platform id is a setting (default "Android"); the other values
    // take the non-Android paths, such as the lesson videos' events.
    return Settings::String("platform", "Android") == "Android";
}

void Zimbrel::StartUp() {
    if (started_ || duplicate_ || GETINSTANCE != this) return;
    started_ = true;
    IN_EDITOR = false;
    ON_IPHONE = false;
    ON_ANDROID = PlatformIsAndroid();
    Tool::HighFps();
    Engine::Get().sleepTimeout = -1;  // the screen never sleeps
    Language::InstallPreferenceAccess();
    ChooseLanguages();
    // The tweening library runs in safe mode always: a tween whose target is
    // gone is killed without calling back.
    TweenManager::Get();
    Narration::Say("root attached: interface " + Language::Current() + ", request language \"" +
                   JQZimbrelServer::header["lang"] + "\"");

    owned_.reset(new Owned());
    // The managers, in order, each seeing those before it.
    owned_->modules = std::make_unique<ModuleManager>();
    modulemanager = owned_->modules.get();
    owned_->resources = std::make_unique<ResourceManager>();
    resourcemanager = owned_->resources.get();
    // The resource manager serves the shell's templates and textures from
    // here on (the prompt manager loads its window at once).
    InstallShellServices(*resourcemanager);
    owned_->nodes = std::make_unique<UINodeManager>(gameObject());
    uinodemanager = owned_->nodes.get();
    owned_->prompts = std::make_unique<PromptManager>(modulemanager);
    promptmanager = owned_->prompts.get();
    owned_->audio = std::make_unique<AudioManager>();
    audiomanager = owned_->audio.get();
    owned_->plugins = std::make_unique<PluginManager>();
    pluginmanager = owned_->plugins.get();
    owned_->scenes = std::make_unique<SceneJumpManager>();
    scenemanager = owned_->scenes.get();
    Narration::Say("managers created: module, resource, UI node, prompt, audio, plug-in, scene jumper");
    // The hooks between the subsystems, all in one place, before the scripts.
    InstallRootHooks(*this);
    RegisterScriptBindings();
    owned_->lua = std::make_unique<LuaManager>(*this);
    luamanaager = owned_->lua.get();
    Narration::Say(luamanaager->started() ? "scripts started: Main ran with the seven managers"
                                          : "scripts did not start (see the log)");
}

void Zimbrel::FrameKeys() {
    if (!started_) return;
    if (Input::GetKeyDown(KeyCode::Escape) && promptmanager) promptmanager->ShowQuit();
    if (Input::GetKeyDown(KeyCode::A)) Language::Set("Japanese");
}

namespace {

std::shared_ptr<ModuleDataUkLoading> LoginBackgroundRequest() {
    auto rec = std::make_shared<ModuleDataUkLoading>();
    rec->loadList.push_back(std::make_shared<ResHandle>("BackgroundLogin", int32_t(EResType::Texture2D)));
    // Nothing else would get the app past a failed preload at start-up.
    rec->promptOnFailure = true;
    return rec;
}

void OpenLogin() {
    auto* root = Zimbrel::GETINSTANCE;
    if (!root || !root->modulemanager) return;
    Narration::Say("sign-in screen opened");
    root->modulemanager->OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::login),
                                    EModuleTransitionType::eFadeInOut);
}

}  // namespace

void Zimbrel::OnGameStartLua() {
    Narration::Say("loading scene entered: the loading screen preloads the sign-in background");
    auto rec = LoginBackgroundRequest();
    rec->CallBack = [this] { OnEnterMain(); };
    if (modulemanager) modulemanager->OpenModule(rec, EModuleTransitionType::eFadeInOut);
}

void Zimbrel::OnGameStart() {
    auto rec = LoginBackgroundRequest();
    rec->CallBack = [this] {
        if (scenemanager) scenemanager->JumpScene(ESceneType::Main);
    };
    if (modulemanager) modulemanager->OpenModule(rec, EModuleTransitionType::eFadeInOut);
}

void Zimbrel::OnEnterMain() {
    Narration::Say("main flow entered: checking the microphone");
    JQZimbrelAudio* audio = pluginmanager ? pluginmanager->zimbrelAudio.get() : nullptr;
    if (audio) audio->PStartValidateManager(JQZimbrelAudio::kiv_gameSampleRate, JQZimbrelAudio::kiv_gameDataLength, 1, "");
    ZTimer::Instance()->RunOnMainThread([this, audio] {
        if (audio && !audio->PisValiateRecorderInited()) {
            Narration::Say("microphone not ready: prompt \"" + Localization::Get("key130") + "\" shown");
            if (promptmanager)
                promptmanager->ShowPrompt(EAlterType::oneButton, Localization::Get("key130"),
                                          Localization::Get("key131"), nullptr, nullptr);
        }
        if (audio) audio->PStopValidateManager();
    }, 1.0f);

    bool reachable = Reachability::IsReachable();
    Log::Info(std::string("network reachability: ") + (reachable ? "reachable" : "not reachable"));
    int platformId = PlayerPrefs::GetInt("LOGINPLATFORM", -1);
    if (!(reachable && ISPUBLISH && platformId > 0)) {
        OpenLogin();
        return;
    }
    Narration::Say("replaying the last sign-in (platform " + std::to_string(platformId) + ")");
    JQZimbrelServer::loginCallBack = [] { OnClickGuestLogin(); };
    ZTimer::Instance()->RunOnMainThread([] {
        if (JQZimbrelServer::loginCallBack) OpenLogin();
    }, 10.0f);
    JQZimbrelServer* server = pluginmanager ? pluginmanager->zimbrelServer.get() : nullptr;
    JQZimbrelShareSDK* share = pluginmanager ? pluginmanager->zimbrelShareSDK.get() : nullptr;
    if (!server || !share) return;
    auto storedProfile = [](const char* key) -> json::ObjectPtr {
        auto text = ProtectedStore::Get(key);
        if (!text) return nullptr;
        json::Value v = json::Decode(*text);
        return v.isObject() ? v.asObject() : nullptr;
    };
    switch (platformId) {
        case 3:  // phone account
            server->LoginToken(ProtectedStore::Get("LOGINTOKEN", ""));
            break;
        case 2:
        case 5: {
            bool weibo = platformId == 2;
            if (auto profile = storedProfile(weibo ? "SINAWEIBO" : "FACEBOOK"))
                server->Login(profile, weibo ? "SinaWeibo" : "Facebook", 0);
            else
                SocialSdk::Get()->Authorize(weibo ? SocialSdk::kSinaWeibo : SocialSdk::kFacebook,
                                            JQZimbrelShareSDK::AuthHandler());
            break;
        }
        case 4:
            SocialSdk::Get()->Authorize(SocialSdk::kTwitter, JQZimbrelShareSDK::AuthHandler());
            break;
        case 1:
            if (ProtectedStore::Get("WECHATREFRESHTOKEN")) {
                std::string url = JQZimbrelShareSDK::TokenCheckUrl();
                if (!url.empty()) server->WeixinTokenWeb(url, &JQZimbrelShareSDK::testTokenCallback);
            } else {
                Log::Error("[error] Not save  WECHATREFRESHTOKEN");
                JQZimbrelShareSDK::RequestCode();
            }
            break;
        default:
            break;  // the 10 s step still applies
    }
}

void Zimbrel::msgGetCodeFromSDK(const std::string& code) {
    // The plug-in manager's web client, as its sign-in service holds it.
    JQZimbrelShareSDK* share = JQZimbrelShareSDK::Current();
    JQZimbrelServer* server = share ? share->zimbrelServer : nullptr;
    if (!server) {
        Log::Error("[error] msgGetCodeFromSDK: no web client; nothing sent");
        return;
    }
    std::string url = JQZimbrelShareSDK::TokenFromCodeUrl(code);
    if (url.empty()) return;
    server->WeixinGetTokenWeb(url, &Zimbrel::getCodeCallback);
}

void Zimbrel::getCodeFromSDK(const char* codePtr) {
    if (!codePtr) {
        Log::Error("[error] getCodeFromSDK: no code text; ignored");
        return;
    }
    std::string code(codePtr);
    if (std::this_thread::get_id() == mainThread.load()) {
        msgGetCodeFromSDK(code);
        return;
    }
    ZTimer::PostFromAnyThread([code = std::move(code)] {
        if (Zimbrel* root = GETINSTANCE) root->msgGetCodeFromSDK(code);
    });
}

void Zimbrel::getCodeCallback(const json::ObjectPtr& reply) { JQZimbrelShareSDK::StoreCodeTokens(reply); }

void Zimbrel::OnClickGuestLogin() {
    auto* root = GETINSTANCE;
    if (!root) return;
    if (root->audiomanager) root->audiomanager->PlaySound("button1");
    if (root->modulemanager)
        root->modulemanager->JumpModule(UIDataFactory::GetUIData(ISPUBLISH ? EModuleLayerUk::bluetooth : EModuleLayerUk::mainUI),
                                        EModuleTransitionType::eFadeInOut);
}

}  // namespace zimbrel
