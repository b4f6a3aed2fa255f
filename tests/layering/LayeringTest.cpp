// Dependencies point downward only: screens -> play -> device, webclient ->
// shell -> platform. shell/root/ is the one composition root and may include
// every subsystem (the boot scene in shell/boot/, which makes and attaches the
// root, stands with it); the rest of shell/ includes only shell/, platform/
// and the root object's own declaration;
// platform/ knows nothing of the system; native/validmanager/ nothing of the
// app. The check reads every quoted include of the source folders, so a file
// that reaches up fails here before it builds a cycle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Layer { Platform, Native, Shell, Root, Device, WebClient, Play, Screens, App };

const char* Name(Layer l) {
    switch (l) {
        case Layer::Platform: return "platform/";
        case Layer::Native: return "native/validmanager/";
        case Layer::Shell: return "shell/";
        case Layer::Root: return "shell/root/";
        case Layer::Device: return "device/";
        case Layer::WebClient: return "webclient/";
        case Layer::Play: return "play/";
        case Layer::Screens: return "screens/";
        case Layer::App: return "app/";
    }
    return "?";
}

bool Starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The layer of a repository path; none for paths outside the checked folders.
std::optional<Layer> LayerOf(const std::string& path) {
    if (Starts(path, "platform/")) return Layer::Platform;
    if (Starts(path, "native/")) return Layer::Native;
    if (Starts(path, "shell/root/") || Starts(path, "shell/boot/")) return Layer::Root;
    if (Starts(path, "shell/")) return Layer::Shell;
    if (Starts(path, "device/")) return Layer::Device;
    if (Starts(path, "webclient/")) return Layer::WebClient;
    if (Starts(path, "play/")) return Layer::Play;
    if (Starts(path, "screens/")) return Layer::Screens;
    if (Starts(path, "app/")) return Layer::App;
    return std::nullopt;
}

int Rank(Layer l) {
    switch (l) {
        case Layer::Platform: return 0;
        case Layer::Shell: return 1;
        case Layer::Device:
        case Layer::WebClient: return 2;  // side by side: each may use the other
        case Layer::Play: return 3;
        case Layer::Screens: return 4;
        case Layer::Root: return 5;
        case Layer::App: return 6;
        case Layer::Native: return -1;
    }
    return -1;
}

// Whether `file` may include `header` (both repository paths). Returns the
// reason when it may not.
std::optional<std::string> Refusal(const std::string& file, const std::string& header) {
    auto from = LayerOf(file);
    auto to = LayerOf(header);
    if (!from || !to) return std::nullopt;
    if (*from == Layer::Native || *to == Layer::Native) {
        // The device library stands alone; the app reaches it by dlopen
        // through device/plugins/ only.
        if (*from == *to) return std::nullopt;
        if (*to == Layer::Native && Starts(file, "device/plugins/")) return std::nullopt;
        return std::string(Name(*from)) + " and " + Name(Layer::Native) + " know nothing of each other";
    }
    if (*from == Layer::Platform && *to != Layer::Platform)
        return std::string("platform/ knows nothing of the system (") + Name(*to) + ")";
    // The root object's own declaration (its statics and manager fields,
    // with the managers only declared) is what every layer reads of the root.
    if (*to == Layer::Root && header == "shell/root/Zimbrel.h" && *from != Layer::Platform) return std::nullopt;
    if (Rank(*to) > Rank(*from))
        return std::string(Name(*from)) + " may not reach up to " + Name(*to) +
               (*to == Layer::Root ? " (the composition root)" : "");
    return std::nullopt;
}

struct Include {
    std::string file, header;
    int line;
};

std::vector<Include> QuotedIncludes(const fs::path& top) {
    std::vector<Include> out;
    for (const char* folder : {"platform", "native", "shell", "device", "webclient", "play", "screens"}) {
        fs::path dir = top / folder;
        if (!fs::is_directory(dir)) continue;
        for (auto& e : fs::recursive_directory_iterator(dir)) {
            if (!e.is_regular_file()) continue;
            auto ext = e.path().extension().string();
            if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".c") continue;
            std::string rel = fs::relative(e.path(), top).generic_string();
            std::ifstream in(e.path());
            std::string text;
            int n = 0;
            while (std::getline(in, text)) {
                ++n;
                size_t i = text.find_first_not_of(" \t");
                if (i == std::string::npos || text[i] != '#') continue;
                size_t k = text.find_first_not_of(" \t", i + 1);
                if (k == std::string::npos || text.compare(k, 7, "include") != 0) continue;
                size_t q = text.find('"', k + 7);
                if (q == std::string::npos) continue;
                size_t q2 = text.find('"', q + 1);
                if (q2 == std::string::npos) continue;
                out.push_back({rel, text.substr(q + 1, q2 - q - 1), n});
            }
        }
    }
    return out;
}

TEST(Layering, EveryIncludePointsDownward) {
    auto includes = QuotedIncludes(ZIMBREL_SOURCE_DIR);
    ASSERT_GT(includes.size(), 100u) << "no sources found under " << ZIMBREL_SOURCE_DIR;
    std::vector<std::string> faults;
    for (auto& inc : includes)
        if (auto why = Refusal(inc.file, inc.header))
            faults.push_back(inc.file + ":" + std::to_string(inc.line) + " includes \"" + inc.header + "\": " + *why);
    std::string all;
    for (auto& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " include(s) point up:" << all;
}

// The rule itself, including the faults it exists to catch.
TEST(Layering, RulesRefuseUpwardIncludes) {
    struct Case {
        const char* file;
        const char* header;
        bool allowed;
    };
    const Case cases[] = {
        {"shell/ui/UINodeManagerVideo.cpp", "webclient/api/JQZimbrelServer.h", false},
        {"shell/modules/ModuleManager.cpp", "shell/root/LuaManager.h", false},
        {"shell/modules/ModuleManager.cpp", "shell/root/Zimbrel.h", true},
        {"shell/boot/AppScenes.cpp", "shell/root/LuaManager.h", true},
        {"shell/ui/UINodeManager.cpp", "shell/root/LuaZipUtil.h", false},
        {"shell/modules/ModuleManager.cpp", "platform/tween/Tween.h", true},
        {"platform/ui/Controls.cpp", "shell/core/Tool.h", false},
        {"platform/script/LuaBind.cpp", "shell/root/Zimbrel.h", false},
        {"device/plugins/PluginManager.h", "webclient/api/JQZimbrelServer.h", true},
        {"device/bindings/BindAudioManager.cpp", "play/music/GameUtil.h", false},
        {"device/bindings/BindAudioManager.cpp", "shell/root/bindings/BindSupport.h", false},
        {"play/base/ModuleGameBase.cpp", "device/plugins/JQZimbrelAudio.h", true},
        {"play/base/ModuleGameBase.cpp", "screens/loading/ModuleLoadingUk.h", false},
        {"screens/loading/ModuleLoadingUk.cpp", "play/base/ModuleGameBase.h", true},
        {"shell/root/Zimbrel.cpp", "screens/loading/ModuleLoadingUk.h", true},
        {"shell/root/Zimbrel.cpp", "app/Options.h", false},
        {"native/validmanager/core/Judge.cpp", "platform/core/Log.h", false},
        {"device/plugins/NativeLibrary.cpp", "native/validmanager/include/validmanager.h", true},
        {"play/music/GameUtil.cpp", "native/validmanager/include/validmanager.h", false},
    };
    for (auto& c : cases) EXPECT_EQ(!Refusal(c.file, c.header), c.allowed) << c.file << " -> " << c.header;
}

}  // namespace
