#include "app/App.h"

#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/DesktopFrontEnd.h"
#include "app/TapDriver.h"
#include "device/plugins/NativeLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Narration.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "shell/boot/AppScenes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UIPointer.h"
#include "platform/ui/Widgets.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/LuaManager.h"
#include "shell/root/Zimbrel.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

bool ModuleOpen(int id) {
    auto* root = Zimbrel::GETINSTANCE;
    ModuleManager* mm = root ? root->modulemanager : nullptr;
    if (!mm) return false;
    if (UIBase* w = mm->currentUIWindow.get(); w && w->moduleID() == id && w->gameObject()->activeInHierarchy())
        return true;
    return mm->CurrentActiveModule && mm->CurrentActiveModule->moduleID() == id;
}


volatile std::sig_atomic_t g_stopSignal = 0;

// A second signal while the first is still being handled ends the process
// at once, the default way, in case the orderly end itself hangs.
extern "C" void OnStopSignal(int sig) {
    if (g_stopSignal) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_stopSignal = sig;
}

// SIGINT and SIGTERM only raise a flag; the frame loop sees it and ends the
// run through the engine's quit, so the preferences are saved and the
// devices closed on the way out like any other end of the run.
void InstallStopSignals() {
    g_stopSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

void RestoreStopSignals() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

}  // namespace

std::string StartUpFailure() {
    Zimbrel* root = Zimbrel::GETINSTANCE;
    if (!root || !root->started()) return "the root object did not start";
    if (!root->luamanaager || !root->luamanaager->started())
        return "the script hand-off did not start (Main missing or the script archive unreadable)";
    return {};
}

namespace {

// Prints the one line of a start-up error: what is wrong and how to put it right.
int StartUpError(const std::string& what) {
    std::fprintf(stderr, "zimbrel: %s\n", what.c_str());
    Log::Write(LogLevel::Info, "start-up stopped: " + what);
    return 1;
}

// Why the data folder cannot be used, or empty when it can: it is made when
// missing (private), and must be the user's own folder that can be written.
std::string DataFolderProblem(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string why;
    if (!Paths::PreparePrivateFolder(dir, why)) return why;
    const fs::path probe = dir / ".zimbrel-write-check";
    FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) return "the data folder " + dir.string() + " cannot be written: " + std::strerror(errno);
    std::fclose(f);
    fs::remove(probe, ec);
    return {};
}

}  // namespace

int RunApp(const AppOptions& opt) {
    namespace fs = std::filesystem;
    // Everything the app writes (the stores, the log, downloads, recordings)
    // is the user's alone: files 0600, folders 0700.
    ::umask(077);
    // The console shows the errors, in one format; every line goes to the log.
    Log::SetConsoleLevel(LogLevel::Error);
    if (!opt.packageDir.empty()) Paths::SetPackage(opt.packageDir);
    if (!opt.dataDir.empty()) Paths::SetData(opt.dataDir);
    // The run's log first, so everything after it is in there.
    std::string logError;
    long long logCap = 1 << 20;
    if (const char* c = std::getenv("ZIMBREL_LOG_MAX_BYTES"); c && std::atoll(c) > 0) logCap = std::atoll(c);
    const std::string logFile = Log::StartRunLog(Log::DefaultStateDir(), logCap, 3, logError);
    if (logFile.empty()) {
        std::fprintf(stderr, "zimbrel: no log file (%s); set XDG_STATE_HOME to a folder that can be written\n",
                     logError.c_str());
    } else {
        // The device library writes its lines into the same log.
        ::setenv("VALIDMANAGER_LOG", logFile.c_str(), 1);
        ::setenv("VALIDMANAGER_RUN_ID", Log::RunId().c_str(), 1);
    }
    std::error_code ec;
    if (!fs::is_directory(Paths::Package(), ec))
        return StartUpError("the package folder " + Paths::Package().string() +
                            " does not exist; give the app package's folder with --package DIR or ZIMBREL_PACKAGE");
    if (!fs::exists(Paths::Package() / "settings.json", ec) || !fs::is_directory(Paths::Package() / "Config", ec))
        return StartUpError("the folder " + Paths::Package().string() +
                            " is not an app package (no settings.json and Config/); give the package's folder with "
                            "--package DIR or ZIMBREL_PACKAGE");
    if (std::string why = DataFolderProblem(Paths::Data()); !why.empty())
        return StartUpError(why + "; choose another with --data DIR or ZIMBREL_DATA");
    Settings::Load();  // after the log file: a damaged settings file is logged there
    // The web client's addresses that come from settings; the boot updater
    // and the root overwrite what they own.
    JQZimbrelServer::LoadSettings();
    // A missing library is told in one line below, not twice.
    Log::SetConsoleLevel(static_cast<LogLevel>(int(LogLevel::Error) + 1));
    const bool library = NativeLibrary::Get().Loaded();
    Log::SetConsoleLevel(LogLevel::Error);
    if (!library) return StartUpError(NativeLibrary::Get().LoadFailure());
    // The sound library would otherwise take SIGINT and SIGTERM for itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    if (opt.headless) {
        // No adapter and no sound card needed: the simulated instrument and
        // the null audio device, unless a setting says otherwise.
        if (!Settings::Has("ble.transport")) Settings::Set("ble.transport", "sim");
        if (!Settings::Has("audio.device")) Settings::Set("audio.device", "null");
    }

    auto& engine = Engine::Get();
    double seconds = opt.seconds > 0 ? opt.seconds : (opt.headless ? 10.0 : 0.0);
    std::string noWindow;
    auto frontEnd = DesktopFrontEnd::Start(opt, noWindow);
    std::printf("zimbrel: %s run, %s, package %s, data %s, log %s\n",
                opt.headless ? (opt.realClock ? "headless real-clock" : "headless") : "real-clock",
                frontEnd ? "window open" : ("no window: " + noWindow).c_str(), Paths::Package().c_str(),
                Paths::Data().c_str(), logFile.empty() ? "none" : logFile.c_str());
    Narration::SetPrinting(true);
    InstallStopSignals();
    // The boot updater attaches the root once the content is in place; a
    // start-up that failed there ends the run at once instead of idling to
    // the time limit.
    std::string failure;
    bool checked = false;
    engine.AddHook(Phase::EndOfFrame, [&] {
        if (g_stopSignal) engine.Quit();
        if (checked || !Zimbrel::GETINSTANCE) return;
        checked = true;
        failure = StartUpFailure();
        if (!failure.empty()) engine.Quit();
    });
    RegisterAppScenes();
    engine.LoadScene(0);
    TapDriver taps(opt.taps);
    bool reached = false;
    int hook = engine.AddHook(Phase::AfterLateUpdate, [&] {
        taps.Step();
        if (opt.untilModule >= 0 && !reached && ModuleOpen(opt.untilModule)) {
            reached = true;
            Narration::Say("module " + std::to_string(opt.untilModule) + " opened");
            engine.Quit();
        }
    });
    engine.Run(seconds, !opt.headless || opt.realClock);
    engine.RemoveHook(hook);
    frontEnd.reset();
    Narration::SetPrinting(false);
    const int signal = g_stopSignal;
    const long long frames = (long long)engine.frameCount();
    const double ran = engine.unscaledTime();
    PlayerPrefs::Save();
    // Every object's OnDestroy runs: the audio output, the recorder and the
    // instrument link close their devices.
    Engine::Reset();
    PlayerPrefs::Save();
    RestoreStopSignals();
    if (!checked && signal == 0) failure = "the boot updater did not hand over to the root in time";
    if (!failure.empty()) {
        std::fprintf(stderr, "zimbrel: start-up failed: %s; see %s\n", failure.c_str(),
                     logFile.empty() ? "the lines above" : logFile.c_str());
        return 1;
    }
    const bool virtualClock = opt.headless && !opt.realClock;
    std::printf("zimbrel: stopped%s after %lld frames (%.2f %s)\n",
                signal == SIGINT ? " by SIGINT" : signal == SIGTERM ? " by SIGTERM" : "", frames, ran,
                virtualClock ? "virtual s" : "s");
    if (opt.untilModule >= 0 && !reached) {
        std::fprintf(stderr, "zimbrel: module %d did not open within %g s\n", opt.untilModule, seconds);
        return 1;
    }
    return 0;
}

}  // namespace zimbrel
