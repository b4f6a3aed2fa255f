#include "app/App.h"

#include <cstdio>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/core/Narration.h"
#include "platform/storage/PlayerPrefs.h"
#include "shell/boot/AppScenes.h"
#include "shell/root/LuaManager.h"
#include "webclient/api/JQZimbrelServer.h"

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
    // The web client's addresses that come from settings; the boot updater
    // and the root overwrite what they own.
    JQZimbrelServer::LoadSettings();
    Log::SetFile((Paths::Data() / "zimbrel.log").string());
    // The console shows the account of the run and the errors; every line
    // goes to the log file in the data folder.
    Log::SetConsoleLevel(LogLevel::Error);

    if (opt.headless) {
        // No adapter and no sound card needed: the simulated instrument and
        // the null audio device, unless a setting says otherwise.
        if (!Settings::Has("ble.transport")) Settings::Set("ble.transport", "sim");
        if (!Settings::Has("audio.device")) Settings::Set("audio.device", "null");
    }

    auto& engine = Engine::Get();
    double seconds = opt.seconds >= 0 ? opt.seconds : (opt.headless ? 10.0 : 0.0);
    std::printf("zimbrel: %s run, package %s, data %s\n", opt.headless ? "headless" : "real-clock",
                Paths::Package().c_str(), Paths::Data().c_str());
    Narration::SetPrinting(true);
    RegisterAppScenes(LuaManager::BuiltArchivePath());
    engine.LoadScene(0);
    engine.Run(seconds, !opt.headless);
    Narration::SetPrinting(false);
    PlayerPrefs::Save();
    std::printf("zimbrel: stopped after %lld frames (%.2f s)\n", (long long)engine.frameCount(),
                engine.unscaledTime());
    return 0;
}

}  // namespace zimbrel
