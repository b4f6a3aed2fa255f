#include "app/App.h"

#include <cstdio>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"

namespace zimbrel {

int RunApp(const AppOptions& opt) {
    if (!opt.packageDir.empty()) Paths::SetPackage(opt.packageDir);
    if (!opt.dataDir.empty()) Paths::SetData(opt.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(Paths::Data(), ec);
    if (ec) {
        std::fprintf(stderr, "zimbrel: cannot create the data folder %s\n", Paths::Data().c_str());
        return 1;
    }
    Settings::Load();
    Log::SetFile((Paths::Data() / "zimbrel.log").string());

    auto& engine = Engine::Get();
    double seconds = opt.seconds >= 0 ? opt.seconds : (opt.headless ? 10.0 : 0.0);
    std::printf("zimbrel: %s run, package %s, data %s\n", opt.headless ? "headless" : "real-clock",
                Paths::Package().c_str(), Paths::Data().c_str());
    engine.Run(seconds, !opt.headless);
    PlayerPrefs::Save();
    std::printf("zimbrel: stopped after %lld frames (%.2f s)\n", (long long)engine.frameCount(),
                engine.unscaledTime());
    return 0;
}

}  // namespace zimbrel
