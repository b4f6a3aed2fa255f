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
#include "platform/ui/Controls.h"
#include "platform/ui/UIPointer.h"
#include "platform/ui/Widgets.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/LuaManager.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {
namespace {

GameObject* FindShown(GameObject& g, const std::string& name) {
    if (g.destroyed() || !g.activeSelf()) return nullptr;
    if (g.name == name) return &g;
    for (const auto& c : g.children())
        if (GameObject* found = FindShown(*c, name)) return found;
    return nullptr;
}

// Taps the named buttons in turn, as a finger would: at the button's centre,
// once it is shown, enabled and the topmost widget there (not masked).
class TapDriver {
public:
    explicit TapDriver(std::vector<std::string> names) : names_(std::move(names)) {}
    void Step() {
        if (next_ >= names_.size()) return;
        GameObject* go = nullptr;
        for (const auto& r : Engine::Get().roots())
            if ((go = FindShown(*r, names_[next_]))) break;
        if (!go || !go->activeInHierarchy()) return;
        auto* button = go->GetComponent<UIButton>();
        auto* widget = go->GetComponent<UIWidget>();
        if (!button || !widget || !button->isEnabled()) return;
        const Vec3 at = go->transform().position();
        UIWidget* top = UIPointer::HitTest({at.x, at.y});
        if (!top || top->gameObject() != go) return;
        Narration::Say("tap " + names_[next_]);
        ++next_;
        UIPointer::Tap({at.x, at.y});
    }

private:
    std::vector<std::string> names_;
    size_t next_ = 0;
};

bool ModuleOpen(int id) {
    auto* root = Zimbrel::GETINSTANCE;
    ModuleManager* mm = root ? root->modulemanager : nullptr;
    if (!mm) return false;
    if (UIBase* w = mm->currentUIWindow.get(); w && w->moduleID() == id && w->gameObject()->activeInHierarchy())
        return true;
    return mm->CurrentActiveModule && mm->CurrentActiveModule->moduleID() == id;
}

}  // namespace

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
    std::printf("zimbrel: %s run, package %s, data %s\n", opt.headless ? (opt.realClock ? "headless real-clock" : "headless") : "real-clock",
                Paths::Package().c_str(), Paths::Data().c_str());
    Narration::SetPrinting(true);
    RegisterAppScenes(LuaManager::BuiltArchivePath());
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
    Narration::SetPrinting(false);
    PlayerPrefs::Save();
    std::printf("zimbrel: stopped after %lld frames (%.2f s)\n", (long long)engine.frameCount(),
                engine.unscaledTime());
    if (opt.untilModule >= 0 && !reached) {
        std::fprintf(stderr, "zimbrel: module %d did not open within %g s\n", opt.untilModule, seconds);
        return 1;
    }
    return 0;
}

}  // namespace zimbrel
