#include "shell/boot/AppScenes.h"

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Narration.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {
namespace {

std::filesystem::path g_builtArchive;

void AddUIRoot() {
    auto ui = GameObject::Create("UIRoot");
    ui->tag = UINodeManager::UIRootTag;
}

}  // namespace

std::vector<std::string> BootStarter::ProvidedFiles() {
    return {"Config/config_res_path_config.json", "Config/chord.json",
            "Config/Cource/newcourses.json",     "Config/Cource/newcourses_en.json",
            "Config/Cource/newcourses_jp.json",  "Cource/sample_song.json",
            "Cource/sample_song.txt",            "Cource/sample_song.prc"};
}

int BootStarter::CopyMissingContent(const std::filesystem::path& builtArchive) {
    namespace fs = std::filesystem;
    int copied = 0;
    auto provide = [&](const fs::path& from, const std::string& rel) {
        fs::path to = Paths::Data() / rel;
        std::error_code ec;
        if (fs::exists(to, ec)) return;
        auto bytes = ReadFile(from);
        if (!bytes) {
            Log::Error("[error] boot: the package has no " + rel);
            return;
        }
        if (WriteFileAtomic(to, *bytes)) ++copied;
    };
    provide(builtArchive, "ldata");
    for (const auto& rel : ProvidedFiles()) provide(Paths::Package() / rel, rel);
    // The sample song's tracks are synthesised at build time beside the archive.
    for (const char* rel : {"Cource/sample_song.mp3", "Wav/sample_song.wav"})
        if (fs::exists(builtArchive.parent_path() / rel)) provide(builtArchive.parent_path() / rel, rel);
    return copied;
}

void BootStarter::Start() {
    Zimbrel::ISFOREIGN = true;
    int copied = CopyMissingContent(g_builtArchive);
    Narration::Say("boot scene: foreign edition; " + std::to_string(copied) +
                   " content files copied into the data folder");
    GameObject* self = gameObject();
    UINodeManager::CreateUIRoots(self);
    GameObject::Destroy(this);
    self->AddComponent<Zimbrel>()->StartUp();
}

void RegisterAppScenes(std::filesystem::path builtArchive) {
    g_builtArchive = std::move(builtArchive);
    auto& e = Engine::Get();
    e.RegisterScene(0, "Start", [] {
        auto boot = GameObject::Create("Zimbrel");
        boot->AddComponent<BootStarter>();
        AddUIRoot();
    });
    e.RegisterScene(1, "Loading", [] { AddUIRoot(); });
    e.RegisterScene(2, "Main", [] { AddUIRoot(); });
    e.RegisterScene(3, "Game", [] { AddUIRoot(); });
}

}  // namespace zimbrel
