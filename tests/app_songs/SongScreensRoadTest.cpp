// The song screens in the whole app, headless, driven by taps as a finger
// would: guest sign-in, pairing with the simulated instrument, the main menu;
// then
// - the song library's cards with their covers, a song on the song
//   information screen, its practice button playing the song in the chord
//   chart against a take heard in real time (rendered from the song's chart:
//   right, or wrong on every beat as the negative control), the result
//   window in its song layout, and back through the song information screen
//   and the library to the main menu;
// - the song search typing on its keyboard: a title found (accents folded),
//   a nonsense text finding nothing;
// - the catalogue joining the library when signed in and online;
// - the level select opening each level's lessons, a lesson not yet open
//   refusing its tap.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/TapDriver.h"
#include "device/plugins/JQZimbrelBLE.h"
#include "platform/net/Reachability.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/boot/AppScenes.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/support/ZipFiles.h"
#include "tests/app/AppRoad.h"
#include "tools/chordsynth/ChordSynth.h"
#include "tools/samplesong/SampleSong.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

class SongScreensRoadTest : public test::AppRoadTest {
protected:
    void TearDown() override {
        JQZimbrelServer::islogin = false;
        JQZimbrelServer::serverUrl.clear();
        JQZimbrelServer::coverUrl.clear();
        Reachability::SetFake(std::nullopt);
        AppRoadTest::TearDown();
        std::error_code ec;
        if (!take_.empty()) fs::remove(take_, ec);
    }

    // The microphone: the chord chart's take of `chart` (right or wrong),
    // from where the chart screen's analyser start puts the capture's first
    // sample (the count-down and the lead-in measure before the chart), read
    // at its real pace.
    void HearTake(const std::string& chart, samplesong::Take take) {
        auto text = ReadFile(std::string(ZIMBREL_SOURCE_DIR) + "/package/Cource/" + chart + ".json", 16 << 20);
        ASSERT_TRUE(text);
        samplesong::Song song;
        ASSERT_TRUE(samplesong::ReadSong(*text, song, nullptr));
        songSeconds_ = song.length;
        take_ = fs::temp_directory_path() / ("zimbrel-song-take-" + std::to_string(::getpid()) + ".wav");
        constexpr int kRate = 8000;
        ASSERT_TRUE(chordsynth::WriteWav(take_.string(),
                                         samplesong::RenderPlayed(song, kRate, 3.5 + song.measureTime, 11, take),
                                         kRate));
        ::setenv("VALIDMANAGER_CAPTURE", ("file:" + take_.string()).c_str(), 1);
        ::setenv("VALIDMANAGER_CAPTURE_PACE", "realtime", 1);
    }

    template <class T>
    static T* Shown(const std::string& name) {
        GameObject* g = FindShown(name);
        return g ? g->GetComponent<T>() : nullptr;
    }
    static int OpenWindow() {
        auto* root = Zimbrel::GETINSTANCE;
        auto* mm = root ? root->modulemanager : nullptr;
        UIBase* w = mm ? mm->currentUIWindow.get() : nullptr;
        return w && w->gameObject() && w->gameObject()->activeInHierarchy() ? w->moduleID() : -1;
    }
    // The label `label` under the shown object `parent`.
    static std::string TextIn(const std::string& parent, const std::string& label) {
        GameObject* g = FindShown(parent);
        Transform* t = g ? g->transform().Find(label) : nullptr;
        UILabel* l = t ? t->gameObject()->GetComponent<UILabel>() : nullptr;
        return l ? l->text() : "<no label " + parent + "/" + label + ">";
    }
    // No error line since the main menu opened, but for the words of the
    // progress sync and the play-time report that this build names no web
    // service.
    void ExpectNoErrorsSinceTheMenu() {
        std::string errors = ErrorsSince(menuMark_), left;
        std::istringstream in(errors);
        for (std::string l; std::getline(in, l);)
            if (l.find("empty address") == std::string::npos) left += l + "\n";
        EXPECT_EQ(left, "");
    }
    // The song information screen shows `title` once its song has loaded.
    static bool TitleIs(const std::string& title) {
        return Run(5, [&] { return Text("Title") == title; });
    }
    // Boots the app and walks sign-in (guest) and pairing (the simulated
    // instrument) to the main menu.
    void ToMainMenu() {
        ASSERT_TRUE(BootToSignIn());
        ASSERT_TRUE(TapTo({"btnGuest"}, int(EModuleLayerUk::bluetooth))) << Narrated();
        ASSERT_TRUE(Run(3, [] { return FindShown("btnDevice1") != nullptr; }));
        ASSERT_TRUE(Tap({"btnDevice1"}));
        ASSERT_TRUE(Run(5, [] { return OpenModule() == int(EModuleLayerUk::mainUI); })) << OpenModule();
        EXPECT_TRUE(JQZimbrelBLE::IsBleConnect);
        // The first visit's guide of the song information screen has its
        // own tests; this learner has seen it (stored, so synced: the sync's
        // complaint of no service address comes before the mark).
        UserDataUk::SetGuide(eSongInfoGuide);
        menuMark_ = ErrorCount();
    }

    // Yankee Doodle (the library's fourth song) practised in the chord chart
    // with the take `take`; the result window says `stars`.
    void PractiseYankeeDoodle(samplesong::Take take, const std::string& stars) {
        HearTake("yankee_doodle", take);
        ToMainMenu();

        ASSERT_TRUE(TapTo({"btnLibrary"}, int(EModuleLayerUk::songLibrary)));
        for (int i = 1; i <= 5; ++i) EXPECT_NE(FindShown("btnSong" + std::to_string(i)), nullptr) << i;
        EXPECT_EQ(FindShown("btnSong6"), nullptr) << "five songs in the package";
        EXPECT_EQ(FindShown("btnNext"), nullptr) << "one page";
        EXPECT_EQ(TextIn("btnSong1", "lbTitle"), "Frère Jacques");
        EXPECT_EQ(TextIn("btnSong4", "lbSinger"), "Traditional");
        // Each card shows its song's cover, read from "Cover/<name>.png"
        // (256 x 256, where the card's placeholder is 128 x 128).
        auto coverSide = [] {
            auto* t = Shown<UITexture>("texCover");
            return t && t->mainTexture ? t->mainTexture->width() : 0;
        };
        EXPECT_TRUE(Run(2, [&] { return coverSide() == 256; })) << coverSide();

        ASSERT_TRUE(TapTo({"btnSong4"}, int(EModuleLayerUk::libSongInfo))) << OpenModule();
        EXPECT_TRUE(TitleIs("Yankee Doodle")) << Text("Title");
        EXPECT_FALSE(Logged("opening \"Yankee Doodle\" (strums -1,-1,1,-1, key chord F)").empty());

        // Practice: the chord chart (module 5) of the song, judged; the
        // result window opens over it at the song's end.
        TapDriver practice({"btnStartPractice"});
        ASSERT_TRUE(RunOnWallClock(10, [&] {
            practice.Step();
            return practice.done() && OpenModule() == int(EModuleLayerUk::gameFall);
        })) << OpenModule();
        ASSERT_TRUE(RunOnWallClock(songSeconds_ + 30, [&] { return OpenWindow() == int(EModuleLayerUk::gameEnd); }))
            << Narrated();
        EXPECT_TRUE(Said(stars)) << Narrated();
        // The song layout; no course stars stored.
        EXPECT_NE(FindShown("SongMode"), nullptr);
        EXPECT_EQ(FindShown("GameMode"), nullptr);
        EXPECT_EQ(UserDataUk::GetUserData().saveLevel(), 0);

        // Back to the song returns to the song information screen (after
        // either take), its Back to the library and the library's to the
        // main menu.
        ASSERT_TRUE(TapTo({"backToSongBtn"}, int(EModuleLayerUk::libSongInfo)));
        ASSERT_TRUE(TapTo({"SRBtnBack"}, int(EModuleLayerUk::songLibrary)));
        ASSERT_TRUE(TapTo({"btnBack"}, int(EModuleLayerUk::mainUI)));
        ExpectNoErrorsSinceTheMenu();
    }

    fs::path take_;
    double songSeconds_ = 0;
    size_t menuMark_ = 0;
};

TEST_F(SongScreensRoadTest, ALibrarySongPractisedWithTheRightTakePasses) {
    PractiseYankeeDoodle(samplesong::Take::Right, "result window: 3 stars");
}

// The negative control: every beat played wrong.
TEST_F(SongScreensRoadTest, ALibrarySongPractisedWithAWrongTakeFails) {
    PractiseYankeeDoodle(samplesong::Take::Wrong, "result window: 0 stars");
}

TEST_F(SongScreensRoadTest, TheSearchFindsATitleAndMissesNonsense) {
    ToMainMenu();
    ASSERT_TRUE(TapTo({"btnSongSearch"}, int(EModuleLayerUk::songSearch)));
    EXPECT_NE(FindShown("lbHint"), nullptr);
    EXPECT_EQ(FindShown("btnSong1"), nullptr) << "nothing typed, nothing shown";

    // "FRERE" finds "Frère Jacques", accent and case folded.
    for (const char* k : {"key_F", "key_R", "key_E", "key_R", "key_E"}) ASSERT_TRUE(Tap({k})) << k;
    EXPECT_EQ(Text("lbQuery"), "FRERE");
    EXPECT_EQ(TextIn("btnSong1", "lbTitle"), "Frère Jacques");
    EXPECT_EQ(FindShown("btnSong2"), nullptr);
    EXPECT_EQ(FindShown("lbHint"), nullptr);
    EXPECT_EQ(FindShown("lbNone"), nullptr);

    // A found song opens; Back keeps the text and its result.
    ASSERT_TRUE(TapTo({"btnSong1"}, int(EModuleLayerUk::libSongInfo)));
    EXPECT_TRUE(TitleIs("Frère Jacques")) << Text("Title");
    ASSERT_TRUE(TapTo({"SRBtnBack"}, int(EModuleLayerUk::songSearch)));
    EXPECT_EQ(Text("lbQuery"), "FRERE");
    EXPECT_EQ(TextIn("btnSong1", "lbTitle"), "Frère Jacques");

    // Negative control: nonsense finds nothing and says so.
    ASSERT_TRUE(Tap({"btnClear"}));
    for (const char* k : {"key_Q", "key_X", "key_Z"}) ASSERT_TRUE(Tap({k})) << k;
    EXPECT_EQ(Text("lbQuery"), "QXZ");
    EXPECT_EQ(FindShown("btnSong1"), nullptr);
    EXPECT_NE(FindShown("lbNone"), nullptr);
    // Deleting back to one letter and typing on: "Q" finds nothing, "" asks again.
    ASSERT_TRUE(Tap({"btnDelete"}));
    ASSERT_TRUE(Tap({"btnDelete"}));
    EXPECT_EQ(Text("lbQuery"), "Q");
    ASSERT_TRUE(Tap({"btnDelete"}));
    EXPECT_NE(FindShown("lbHint"), nullptr);
    // The singer is searched too: "TRAD" finds every traditional song.
    for (const char* k : {"key_T", "key_R", "key_A", "key_D"}) ASSERT_TRUE(Tap({k})) << k;
    for (int i = 1; i <= 3; ++i) EXPECT_NE(FindShown("btnSong" + std::to_string(i)), nullptr) << i;
    EXPECT_NE(FindShown("btnNext"), nullptr) << "five songs, three a page";
    ASSERT_TRUE(TapTo({"btnBack"}, int(EModuleLayerUk::mainUI)));
    ExpectNoErrorsSinceTheMenu();
}

// Signed in and online, the library adds the catalogue's first page to the
// package's songs (a song already there by title is not listed twice);
// signed out (the control) it asks the service nothing. A catalogue song
// opens once its package (chart, track, lyric) is fetched and unpacked.
TEST_F(SongScreensRoadTest, TheCatalogueJoinsTheLibraryWhenSignedIn) {
    test::LocalHttpServer server;
    ASSERT_TRUE(server.running());
    server.Route("/music/pagesearch", test::CannedReply{200, R"({"success": true, "message": "", "userObj":
        {"totalPages": 1, "totalCount": 2, "curPageNum": 1, "items": [
         {"id": "s12", "name": "Scarborough Fair", "singer": "Traditional", "cover": "scarborough",
          "sdata": "synth_backing"},
         {"id": "7", "name": "Yankee doodle", "singer": "Web"}]}})"});
    auto png = ReadFile(std::string(ZIMBREL_SOURCE_DIR) + "/package/Textures/CoverBlank.png", 1 << 20);
    ASSERT_TRUE(png);
    server.Route("/scarborough", test::CannedReply{200, *png, "image/png"});
    // Its package: the chart, track and lyric of a package song under its id.
    const std::string cource = std::string(ZIMBREL_BINARY_DIR) + "/package/Cource/greensleeves";
    auto chart = ReadFile(cource + ".json", 16 << 20), mp3 = ReadFile(cource + ".mp3", 64 << 20),
         lyric = ReadFile(cource + ".prc", 1 << 20);
    ASSERT_TRUE(chart && mp3 && lyric);
    const std::string zip = test::ZipBytes({{"s12.json", *chart}, {"s12.mp3", *mp3}, {"s12.prc", *lyric}},
                                           fs::temp_directory_path() / ("zimbrel-s12-" + std::to_string(::getpid()) + ".zip"));
    ASSERT_FALSE(zip.empty());
    server.Route("/music/downmusic/s12", test::CannedReply{200, zip, "application/zip"});
    ToMainMenu();
    JQZimbrelServer::serverUrl = server.Url();
    JQZimbrelServer::coverUrl = server.Url();
    Reachability::SetFake(NetworkReachability::ReachableViaLocalAreaNetwork);

    ASSERT_TRUE(TapTo({"btnLibrary"}, int(EModuleLayerUk::songLibrary)));
    Pump(1);
    EXPECT_EQ(FindShown("btnSong6"), nullptr);
    EXPECT_EQ(server.RequestCount(), 0u) << "signed out: no catalogue";
    ASSERT_TRUE(TapTo({"btnBack"}, int(EModuleLayerUk::mainUI)));

    JQZimbrelServer::islogin = true;
    ASSERT_TRUE(TapTo({"btnLibrary"}, int(EModuleLayerUk::songLibrary)));
    // The catalogue, the cover and the song come over a real socket: these
    // waits are on the wall clock, so a slow (sanitised) run still sees them.
    ASSERT_TRUE(RunOnWallClock(20, [] { return FindShown("btnSong6") != nullptr; })) << server.RequestCount();
    EXPECT_EQ(TextIn("btnSong6", "lbTitle"), "Scarborough Fair");
    EXPECT_EQ(TextIn("btnSong4", "lbTitle"), "Yankee Doodle") << "the package's copy";
    EXPECT_EQ(FindShown("btnSong7"), nullptr);
    ASSERT_GE(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/music/pagesearch");
    const auto form = server.Requests()[0].Form();
    ASSERT_GE(form.size(), 4u);
    EXPECT_EQ(form[1], (std::pair<std::string, std::string>{"page", "1"}));
    EXPECT_FALSE(Logged("the catalogue adds 1 songs").empty());
    // Its cover comes from the cover server.
    GameObject* card = FindShown("btnSong6");
    Transform* cover = card ? card->transform().Find("texCover") : nullptr;
    UITexture* tex = cover ? cover->gameObject()->GetComponent<UITexture>() : nullptr;
    ASSERT_NE(tex, nullptr);
    EXPECT_TRUE(RunOnWallClock(20, [&] { return tex->mainTexture != nullptr; }));
    EXPECT_EQ(server.RequestCount(), 2u);

    ASSERT_TRUE(Zimbrel::ISPUBLISH) << "downloads run in a published build";
    ASSERT_TRUE(TapTo({"btnSong6"}, int(EModuleLayerUk::libSongInfo))) << OpenModule();
    EXPECT_TRUE(RunOnWallClock(20, [] { return Text("Title") == "Scarborough Fair"; })) << Text("Title");
    EXPECT_EQ(server.Requests().back().path, "/music/downmusic/s12");
    EXPECT_NE(FindShown("ChrodExample"), nullptr) << "the fetched chart's chord cards";
    ASSERT_TRUE(TapTo({"SRBtnBack"}, int(EModuleLayerUk::songLibrary)));
    ASSERT_TRUE(TapTo({"btnBack"}, int(EModuleLayerUk::mainUI)));
    ExpectNoErrorsSinceTheMenu();
}

TEST_F(SongScreensRoadTest, TheLevelSelectOpensEachLevel) {
    ToMainMenu();
    ASSERT_TRUE(TapTo({"btnCourse"}, int(EModuleLayerUk::levelSelect)));
    const auto& levels = Config::Instance()->gameCourseConfig();
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->size(), 3u);
    EXPECT_EQ(FindShown("btnLevel4"), nullptr);
    for (size_t i = 0; i < levels->size(); ++i) {
        const std::string button = "btnLevel" + std::to_string(i + 1);
        const auto& level = (*levels)[i];
        SCOPED_TRACE(button);
        EXPECT_EQ(TextIn(button, "lbLevel"), level->name);
        EXPECT_EQ(TextIn(button, "lbLevelInfo"), "0 / " + std::to_string(level->courses->size()));
        ASSERT_TRUE(TapTo({button}, int(EModuleLayerUk::gameTypeSelect)));
        EXPECT_EQ(Text("lbLevelName"), level->name);
        for (size_t d = 0; d < level->courses->size(); ++d) {
            const std::string lesson = "btnLesson" + std::to_string(d);
            ASSERT_NE(FindShown(lesson), nullptr) << lesson;
            EXPECT_EQ(TextIn(lesson, "lbLesson"), (*level->courses)[d]->title);
            // Only the course's very first lesson is open to a new learner.
            auto* b = Shown<UIButton>(lesson);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->isEnabled(), i == 0 && d == 0) << lesson;
        }
        EXPECT_EQ(FindShown("btnLesson" + std::to_string(level->courses->size())), nullptr);
        ASSERT_TRUE(TapTo({"btnBack"}, int(EModuleLayerUk::levelSelect)));
    }
    // A locked lesson's tap opens nothing (the control); the open one plays.
    ASSERT_TRUE(TapTo({"btnLevel1"}, int(EModuleLayerUk::gameTypeSelect)));
    TapDriver locked({"btnLesson1"});
    Run(2, [&] {
        locked.Step();
        return locked.done();
    });
    EXPECT_FALSE(locked.done());
    EXPECT_EQ(OpenModule(), int(EModuleLayerUk::gameTypeSelect));
    ASSERT_TRUE(TapTo({"btnLesson0"}, int(EModuleLayerUk::gameFall)));
    ExpectNoErrorsSinceTheMenu();
}

}  // namespace
}  // namespace zimbrel
