#include "shell/boot/AppScenes.h"

#include <algorithm>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Narration.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/json/JsonValue.h"
#include "platform/json/JsonReader.h"
#include "platform/scene/GameObject.h"
#include "platform/zip/Zip.h"
#include "shell/root/LuaConst.h"
#include "shell/root/LuaManager.h"
#include "shell/root/LuaZipUtil.h"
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
    return {kPathTable,                          "Config/chord.json",
            "Config/Cource/newcourses.json",     "Config/Cource/newcourses_en.json",
            "Config/Cource/newcourses_jp.json",  "Cource/sample_song.json",
            "Cource/sample_song.txt",            "Cource/sample_song.prc"};
}

bool BootStarter::Decodes(const std::string& rel, const std::string& bytes) {
    if (bytes.empty()) return false;
    if (rel == "ldata") {
        // Truncated or random bytes do not open; a damaged entry fails its
        // check when the entry script is read.
        ZipReader zip;
        if (!zip.OpenMemory(bytes, LuaManager::ArchivePassword())) return false;
        for (const auto& e : zip.entries()) {
            std::string name = e.name;
            std::replace(name.begin(), name.end(), '\\', '/');
            if (name == "Main.lua" || name == std::string(LuaConst::luaBindFolder) + "/Main.lua") {
                std::string main;
                return zip.Read(e.index, main, LuaZipUtil::MaxEntryBytes());
            }
        }
        return false;
    }
    if (std::filesystem::path(rel).extension() != ".json") return true;
    std::string error;
    json::Value v = json::Decode(bytes, &error);
    if (!error.empty() || v.isNull()) return false;
    // The path table must hold rows: without them every resource fails.
    if (rel == kPathTable) return v.isArray() && v.asArray() && !v.asArray()->empty();
    return true;
}

int BootStarter::ProvideContent(const std::filesystem::path& builtArchive) {
    namespace fs = std::filesystem;
    int copied = 0;
    auto provide = [&](const fs::path& from, const std::string& rel) {
        fs::path to = Paths::Data() / rel;
        std::error_code ec;
        bool replacing = false;
        if (fs::exists(to, ec)) {
            // Only the tables and the archive are read to be checked; for the
            // other files (tracks, texts) any bytes at all will do.
            bool checkBytes = rel == "ldata" || fs::path(rel).extension() == ".json";
            if (checkBytes) {
                auto current = ReadFile(to);
                if (current && Decodes(rel, *current)) return;
            } else if (fs::is_regular_file(to, ec) && fs::file_size(to, ec) > 0 && !ec) {
                return;
            }
            replacing = true;
        }
        auto bytes = ReadFile(from);
        if (!bytes) {
            Log::Error("[error] boot: the package has no " + rel);
            return;
        }
        if (replacing && !Decodes(rel, *bytes)) {
            Log::Error("[error] boot: the package's own " + rel + " does not decode; the persistent copy is kept");
            return;
        }
        if (!WriteFileAtomic(to, *bytes)) return;
        ++copied;
        if (replacing) Log::Warning("boot: replaced the damaged persistent " + rel + " with the package's copy");
    };
    provide(builtArchive, "ldata");
    for (const auto& rel : ProvidedFiles()) provide(Paths::Package() / rel, rel);
    // The sample song's tracks and the strum trainer's effects are
    // synthesised at build time beside the archive.
    for (const char* rel : {"Cource/sample_song.mp3", "Wav/sample_song.wav", "Audio/beat1.mp3", "Audio/up.mp3",
                            "Audio/down.mp3"})
        if (fs::exists(builtArchive.parent_path() / rel)) provide(builtArchive.parent_path() / rel, rel);
    return copied;
}

void BootStarter::Start() {
    Zimbrel::ISFOREIGN = true;
    int copied = ProvideContent(g_builtArchive);
    Narration::Say("boot scene: foreign edition; " + std::to_string(copied) +
                   " content files copied into the data folder");
    GameObject* self = gameObject();
    auto camera = GameObject::Create("Camera", self);
    GameObject::Create("MaskPanel", camera.get())->SetActive(false);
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
