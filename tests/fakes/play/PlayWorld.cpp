/*
 * Sets up the global state the play screens depend on, with recording fakes in place of devices,
 * server and sound loading, and takes it down again afterwards. The constructor resets what an
 * earlier test may have left, binds the fakes and registers the templates; the destructor unbinds
 * them, since the globals would otherwise point into a destroyed object. Tests then fill in
 * courses with SetCourses, open the screen with OpenTestScreen and let time pass with Pump. Syncs,
 * sounds and script loads are noted in members for the test to check.
 */
#include "tests/fakes/play/PlayWorld.h"

#include "device/audio/AudioBindings.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "play/music/PlayDevices.h"
#include "play/base/PlayServer.h"
#include "play/windows/ModuleGameEndUk.h"
#include "play/windows/ModuleGamePauseUk.h"
#include "screens/loading/ModuleLoadingUk.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/content/CourseData.h"
#include "shell/modules/UIBase.h"
#include "shell/modules/UIDataFactory.h"
#include "platform/ui/UITemplate.h"
#include "tests/fakes/audio/AudioTestKit.h"
#include "tests/fakes/play/TestFallScreen.h"
#include "tests/fakes/prompt/PlainScriptScreens.h"

namespace zimbrel::test {

PlayWorld::PlayWorld() {
    PlayerPrefs::Reopen();
    UserDataUk::ResetForTests();
    UserDataUk::UserSysnData = [this] { ++syncs; };
    UserDataUk::audiomute = false;
    UserDataUk::UNLOCK_NEW_LEVEL = false;
    if (auto text = ReadFile(Paths::Package() / "Config" / "config.json", size_t(1) << 20)) Config::Init(*text);

    AudioBindings::Reset();
    auto& b = AudioBindings::Get();
    b.audioName = [](const std::string& n) { return n; };
    b.soundsOff = [] { return false; };
    b.staticUIParent = [this] { return prompt.rootObj.get(); };
    // Each requested name is noted and answered at once, within the call, by a short 440 Hz tone,
    // so no sound files are needed.
    b.loadClip = [this](const std::string& n, AudioResType, AudioBindings::ClipCallback cb) {
        sounds.push_back(n);
        cb(SineClip(n, 440, 0.05f));
    };
    audio = std::make_unique<AudioManager>();
    // The root gets a raw pointer while this object keeps ownership, so the destructor clears it
    // before freeing the manager.
    prompt.root->audiomanager = audio.get();

    PlayDevices::Bind(&devices, &devices);
    PlayServer::Bind(&server);
    RegisterScreenTemplates();
    ModuleGameEndUk::RegisterTemplate();
    ModuleGamePauseUk::RegisterTemplate();
    ModuleLoadingUk::RegisterTemplate();
    TestFallScreen::RegisterTemplate();
    // The test screen's template stands in for the chart mode's.
    if (auto text = ReadFile(std::filesystem::path(ZIMBREL_FIXTURES) / "play" / "UI_GameFall.json", size_t(1) << 20))
        prompt.templates["UI_GameFall"] = UITemplate::Parse(*text, "UI_GameFall");

    test::UsePlainScriptScreens({{4, "UI_Main"}, {8, "UI_Tune"}, {10, "UI_GameTypeSelect"}, {34, "UI_GameFinish"}},
                                [this](UIDataPtr data) { scriptLoads.push_back(data); });
}

PlayWorld::~PlayWorld() {
    test::ClearPlainScriptScreens();
    PlayServer::Bind(nullptr);
    PlayDevices::Bind(nullptr, nullptr);
    prompt.root->audiomanager = nullptr;
    audio.reset();
    AudioBindings::Reset();
    UserDataUk::UserSysnData = nullptr;
    UserDataUk::UNLOCK_NEW_LEVEL = false;
    UserDataUk::ResetForTests();
    // A fresh Config drops the courses set by SetCourses, so they do not carry over into the next
    // test.
    Config::Instance() = std::make_shared<Config>();
    Engine::Get().SetTimeScale(1);
}

// Names carry their indices from zero: SetCourses(2, 3) gives level0 and level1, and the last
// lesson is level1_2. Config is replaced on destruction, so each new world needs its own call.
void PlayWorld::SetCourses(int levels, int lessons) {
    RecordList<ukCourseData> list = NewList<Ref<ukCourseData>>();
    for (int l = 0; l < levels; ++l) {
        auto level = std::make_shared<ukCourseData>();
        level->name = "level" + std::to_string(l);
        for (int d = 0; d < lessons; ++d) {
            auto lesson = std::make_shared<courcedata>();
            lesson->name = "level" + std::to_string(l) + "_" + std::to_string(d);
            level->courses->push_back(lesson);
        }
        list->push_back(level);
    }
    auto& cfg = *Config::Instance();
    cfg.gameCourseConfigCN = list;
    cfg.gameCourseConfigEN = list;
    cfg.gameCourseConfigJP = list;
}

// The main screen is opened first, so the test screen opens on top of it. A null record is
// replaced by a default one, and the result is null if the opened module is not a TestFallScreen.
TestFallScreen* PlayWorld::OpenTestScreen(UIDataPtr record) {
    modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eDirectOpen);
    if (!record) record = std::make_shared<ModuleDataUkGameFall>();
    auto* screen = dynamic_cast<TestFallScreen*>(modules().OpenModule(record, EModuleTransitionType::eDirectOpen));
    // Forgets the loads made while opening, so the test sees only those its own steps cause.
    scriptLoads.clear();
    return screen;
}

void PlayWorld::Pump(double seconds) { Engine::Get().Pump(seconds, 0.02); }

}  // namespace zimbrel::test
