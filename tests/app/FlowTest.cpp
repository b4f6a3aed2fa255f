// The native screens' hand-overs to script screens, in the whole app with
// the real scripts: each lands on a working screen (its template shown, its
// texts filled) without an error line. The other hand-overs are walked
// elsewhere: sign-in -> pairing or menu (SignInRoadTest), settings ->
// pairing (PairingTunerRoadTest), settings -> point lights, the strum
// trainer -> its pause window and the last lesson -> game finish
// (ScreenTableTest, once their templates exist).
//
//   boot (Zimbrel::OpenLogin)                 -> 2 login
//   OnClickGuestLogin / loginCallBack         -> 3 bluetooth (published) or 4 mainUI
//   settings BtnBlueTooth                     -> 3 bluetooth
//   settings BtnCustomLight                   -> 26 pointLight ("customListh")
//   pause window BtnTune                      -> 8 tune (over the paused screen)
//   pause window BtnReturn (default go-back)  -> 10 gameTypeSelect ("levelData")
//   result window NextBtn                     -> 10 gameTypeSelect ("levelData", "UnlockNewLevel")
//   last lesson of the last level, 3 stars    -> 34 gameFinish
//   strum trainer exit                        -> 35 strikePause (window)
//   course levels 3-5, sing-along practice,
//   chord practice                            -> 8 tune
//   chart, practice, loading, a failed
//   package download                          -> 4 mainUI
#include <gtest/gtest.h>

#include <functional>

#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "tests/app/AppRoad.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

class FlowTest : public test::AppRoadTest {
protected:
    // The result window syncs the stars it stores: a local service takes them.
    void SetUp() override {
        AppRoadTest::SetUp();
        for (const char* path : {"/user/syscdata", "/gather/finishlevel", "/gather/gameerror", "/user/clientinfo"})
            service_.Route(path, test::CannedReply{200, R"({"success":true})"});
    }
    bool ToMainMenu() {
        if (!BootToSignIn()) return false;
        JQZimbrelServer::serverUrl = service_.Url();
        return TapTo({"btnGuest", "btnSkip"}, int(EModuleLayerUk::mainUI));
    }
    test::LocalHttpServer service_;
    static std::string FirstLevelName() {
        auto levels = Config::Instance()->gameCourseConfig();
        return levels && !levels->empty() && (*levels)[0] ? (*levels)[0]->name.value_or("") : std::string("<no level>");
    }
    static void Lesson(int level, int lesson) {
        UserDataUk& user = UserDataUk::GetUserData();
        user.currentSelectLevel = level;
        user.currentSelectDiffuclut = lesson;
    }
    static bool OpenWindow(UIDataPtr record) {
        Modules()->OpenWindow(record, EModuleTransitionType::eDirectOpen);
        return Run(3, [&] {
            UIBase* w = Modules()->Instance(record->moduleID());
            return w && w->gameObject()->activeInHierarchy();
        });
    }
    static UIDataPtr Pause() {
        auto r = std::make_shared<ModuleDataUkGamePause>();
        r->onGamePause = [] {};
        r->onGameResume = [] {};
        return r;
    }
    static UIDataPtr Result(bool passed) {
        auto r = std::make_shared<ModuleDataUkGameEnd>();
        r->StarCount = passed ? 3 : 0;
        r->keyPercent = r->scorePercent = passed ? 100 : 10;
        r->keyReq = r->scoreReq = 60;
        return r;
    }
};

TEST_F(FlowTest, ThePlayWindowsHandOverToTheTunerAndTheLevelTypeSelection) {
    struct Case {
        const char* what;
        std::function<UIDataPtr()> window;
        const char* button;
        int lands;
    } cases[] = {
        {"pause: tune", Pause, "BtnTune", int(EModuleLayerUk::tune)},
        {"pause: return", Pause, "BtnReturn", int(EModuleLayerUk::gameTypeSelect)},
        {"result: next", [] { return Result(true); }, "NextBtn", int(EModuleLayerUk::gameTypeSelect)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ToMainMenu()) << Narrated();
        Lesson(0, 0);
        const size_t errors = ErrorCount();
        ASSERT_TRUE(OpenWindow(c.window()));
        ASSERT_TRUE(TapTo({c.button}, c.lands)) << OpenModule() << "\n" << Narrated();
        Pump(1);
        if (c.lands == int(EModuleLayerUk::tune)) {
            EXPECT_EQ(Text("lbString"), "String 1: A4 (440.00 Hz)");
            ASSERT_TRUE(TapTo({"btnBack"}, int(EModuleLayerUk::mainUI)));
        } else {
            EXPECT_EQ(Text("lbLevelName"), FirstLevelName());
            EXPECT_NE(FindShown("btnLesson0"), nullptr) << "the level's lessons are listed";
            ASSERT_TRUE(TapTo({"btnBack"}, int(EModuleLayerUk::mainUI)));
        }
        Pump(1);
        EXPECT_EQ(ErrorsSince(errors), "");
        TearDown();
        SetUp();
    }
}

// The control: a failed run's Next leads nowhere; the window stays.
TEST_F(FlowTest, AFailedRunsNextDoesNotHandOver) {
    ASSERT_TRUE(ToMainMenu());
    Lesson(0, 0);
    ASSERT_TRUE(OpenWindow(Result(false)));
    EXPECT_FALSE(TapTo({"NextBtn"}, int(EModuleLayerUk::gameTypeSelect), 3));
    EXPECT_EQ(OpenModule(), int(EModuleLayerUk::mainUI));
    UIBase* w = Modules()->Instance(int(EModuleLayerUk::gameEnd));
    EXPECT_TRUE(w && w->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace zimbrel
