/*
 * Builds the world by filling process-wide statics and hooks that the shell reads, and clears or
 * restores them on destruction, so two worlds must not overlap. Template lookups and prompt sounds
 * reach the world through lambdas that hold its address, which is why the destructor drops them
 * before the members go.
 */
#include "tests/fakes/prompt/PromptWorld.h"

#include "platform/core/FileUtil.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/video/VideoPlayer.h"
#include "shell/config/Config.h"
#include "shell/modules/UIData.h"
#include "shell/prompt/WindowPrompt.h"
#include "shell/root/RootHooks.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel::test {

PromptWorld::PromptWorld() {
    // Saved before being overwritten, so the destructor can put back the values found here.
    foreign_ = Zimbrel::ISFOREIGN;
    android_ = Zimbrel::ON_ANDROID;
    Zimbrel::ISFOREIGN = true;  // English: "level2" plays as "level2_en"
    Zimbrel::ON_ANDROID = false;
    ConfigData::ResetForTests();
    JQZimbrelServer::courseUrl = kCourseUrl;
    InstallWebClientHooks();
    VideoPlayer::SetFactory([] { return std::make_unique<VirtualVideoPlayer>(); });

    rootObj = GameObject::Create("root");
    UINodeManager::CreateUIRoots(rootObj.get());
    auto uiRoot = GameObject::Create("UIRoot");
    uiRoot->tag = UINodeManager::UIRootTag;
    root = rootObj->AddComponent<Zimbrel>();
    Zimbrel::GETINSTANCE = root;
    nodes = std::make_unique<UINodeManager>(rootObj.get());
    modules = std::make_unique<ModuleManager>();
    // The root gets plain pointers; the unique_ptr members keep ownership.
    root->uinodemanager = nodes.get();
    root->modulemanager = modules.get();

    RegisterPromptTemplates();
    UIData::templateLoader = [this](const std::string& name) -> GameObject* {
        // The first request parses the file and later ones reuse the cached template. A file that
        // cannot be read leaves no entry, so the next request tries again.
        auto it = templates.find(name);
        if (it == templates.end()) {
            std::filesystem::path p;
            if (!Paths::SafeJoin(Paths::Package() / "UI", name + ".json", p)) return nullptr;
            auto text = ReadFile(p, size_t(4) << 20);
            if (!text) return nullptr;
            it = templates.emplace(name, UITemplate::Parse(*text, name)).first;
        }
        return it->second ? it->second->root() : nullptr;
    };
    WindowPrompt::playSound = [this](const std::string& s) { sounds.push_back(s); };
    // The scripts' per-frame call of the node manager's step.
    Engine::Get().AddHook(Phase::PreUpdate, [this] {
        if (nodes) nodes->OnUpdate();
    });
}

PromptWorld::~PromptWorld() {
    WindowPrompt::playSound = nullptr;
    UIData::templateLoader = nullptr;
    Zimbrel::GETINSTANCE = nullptr;
    VideoPlayer::SetFactory(nullptr);
    VirtualVideoPlayer::ClearMedia();
    JQZimbrelServer::courseUrl.clear();
    // Goes back to the web client's function, whatever a test put there.
    UINodeManager::Download = &JQZimbrelServer::Download;
    Zimbrel::ISFOREIGN = foreign_;
    Zimbrel::ON_ANDROID = android_;
    ConfigData::ResetForTests();
}

void PromptWorld::AddRemoteVideo(const std::string& key, VirtualVideoPlayer::Media m) {
    // The key is used as it stands, so with English in force the entry for "level2" needs the key
    // "level2_en".
    VirtualVideoPlayer::AddMedia(std::string(kCourseUrl) + "/" + key + ".mp4", m);
}

GameObject* PromptWorld::VideoObject(const std::string& key) const {
    Transform* cam = rootObj->transform().Find("Camera");
    if (!cam) return nullptr;
    // Looks at direct children only and skips destroyed ones still in the list.
    for (auto& c : cam->gameObject()->children())
        if (c->name == key && !c->destroyed()) return c.get();
    return nullptr;
}

}  // namespace zimbrel::test
