#pragma once
// The root component of the app: holds the build flags and the managers.
// Any code may read the flags through this header without including the
// other subsystems; the managers are only declared here.
//
// Attaching the root (Awake) makes it the one root, kept across scenes; a
// second root destroys its own object. StartUp() then runs the start-up:
// platform flags, frame rate, languages, tweening, and the eight managers in
// their fixed order, the last of which hands control to the scripts.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/json/JsonValue.h"
#include "platform/scene/Component.h"

namespace zimbrel {

class ModuleManager;
class ResourceManager;
class UINodeManager;
class PromptManager;
class AudioManager;
class PluginManager;
class SceneJumpManager;
class LuaManager;

class Zimbrel : public Component {
public:
    // Every virtual member is inline, so the class's type information is
    // available wherever the header is used; the work lives in Zimbrel.cpp.
    Zimbrel() = default;

    // The one root (null until it is attached).
    static inline Zimbrel* GETINSTANCE = nullptr;

    static inline bool ISPUBLISH = true;
    static inline bool ISNEWEST = true;
    static inline bool ISFOREIGN = false;
    static inline bool IN_EDITOR = true;
    static inline bool ON_IPHONE = true;
    static inline bool ON_ANDROID = false;

    bool isInit = false;
    // Created by StartUp, which owns them for the life of the process.
    ModuleManager* modulemanager = nullptr;
    SceneJumpManager* scenemanager = nullptr;
    ResourceManager* resourcemanager = nullptr;
    AudioManager* audiomanager = nullptr;
    PromptManager* promptmanager = nullptr;
    UINodeManager* uinodemanager = nullptr;
    PluginManager* pluginmanager = nullptr;
    LuaManager* luamanaager = nullptr;

    void Awake() override { Attach(); }
    void Update() override { FrameKeys(); }
    void OnDestroy() override { Detach(); }
    int UpdateOrder() const override { return -300; }

    // Whether the setting "platform" names Android (ON_ANDROID at start-up).
    static bool PlatformIsAndroid();
    // Steps 3 to 7 of the start-up; once.
    void StartUp();
    bool started() const { return started_; }

    // The loading-scene entry: opens the loading screen, which preloads the
    // sign-in background and then calls OnEnterMain.
    void OnGameStartLua();
    // The same, completing with a jump to the main scene.
    void OnGameStart();
    // The main-flow entry: microphone check, then the sign-in replay or the
    // sign-in screen.
    void OnEnterMain();
    // After a completed sign-in: pairing screen (published) or main menu.
    static void OnClickGuestLogin();
    void OnEnterGamePlay() {}
    // The WeChat code steps of the sign-in chain. The code arrives as text
    // on the main thread; it sends the token-from-code request.
    void msgGetCodeFromSDK(const std::string& code);
    // A native plug-in's entry: copies the text (an 8-bit NUL-terminated
    // code) and runs msgGetCodeFromSDK with it, posted to the main thread
    // when called on another thread. Null is logged and ignored.
    void getCodeFromSDK(const char* codePtr);
    // The token-from-code reply: the tokens are stored, then user info.
    static void getCodeCallback(const json::ObjectPtr& reply);
    // The thread the root was attached on (the main thread).
    static inline std::atomic<std::thread::id> mainThread{};

    // The system language as the platform reports it ("Japanese", "English", ...).
    static std::string SystemLanguage();
    // The interface language, request language and course base (step 4 and 5).
    static void ChooseLanguages();
    // Content server base for the course packages of an interface language.
    static std::string CourseBaseFor(const std::string& language);

private:
    void Attach();
    void FrameKeys();
    void Detach();
    struct Owned;
    struct OwnedDeleter {
        void operator()(Owned* o) const;
    };
    std::unique_ptr<Owned, OwnedDeleter> owned_;
    bool started_ = false;
    bool duplicate_ = false;
};

// Components with no behaviour that scenes and templates may carry.
class JavaNative : public Cloneable<JavaNative> {};
class Main : public Cloneable<Main> {};

}  // namespace zimbrel
