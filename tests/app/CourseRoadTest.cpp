// The beginner course as a user takes it in the app: from the main menu to
// the course map, level 1 played on the virtual clock to its question and
// answered, and back on the map. The right answer leaves "newLevelProcess"
// at 1 and level 2 open: its button opens the loading screen, which starts
// fetching the lesson video "level2". The wrong answer, the control, leaves
// 0, and level 2's button, tapped after Back, opens nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/storage/PlayerPrefs.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

struct AppRun {
    int status = -1;
    std::string out;
};

AppRun Play(const std::string& data, const std::string& taps) {
    const test::TempDir state;
    const std::string cmd = "XDG_STATE_HOME='" + state.path().string() +
                            "' ZIMBREL_BLE_TRANSPORT=sim ZIMBREL_AUDIO_DEVICE=null "
                            "VALIDMANAGER_CAPTURE='file:" ZIMBREL_SOURCE_DIR "/tests/fixtures/resources/short.wav' '" ZIMBREL_APP_EXE
                            "' --headless --seconds 120 --data '" +
                            data + "' --taps " + taps + " 2>&1";
    AppRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

int StoredProgress(const test::TempDir& data) {
    PreferenceStore prefs;
    if (!prefs.Open(data / PreferenceStore::kFileName)) return -1;
    return prefs.GetInt("newLevelProcess", 0);
}

TEST(CourseRoadTest, TheRightAnswerToLevel1OpensLevel2OnTheMap) {
    struct Case {
        const char* answer;
        bool passes;
    } cases[] = {{"option1_1", true}, {"option1_2,btnBack", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        test::TempDir data;
        const AppRun r = Play(data.path().string(),
                           std::string("btnGuest,btnSkip,btnNewcomer,level1,") + c.answer + ",level2");
        EXPECT_EQ(r.status, 0) << r.out;
        const size_t tapped = r.out.find("tap level2");
        ASSERT_NE(tapped, std::string::npos) << r.out;
        EXPECT_NE(r.out.find("index:1", tapped), std::string::npos) << r.out;
        const size_t fetch = r.out.find("Down Video To:", tapped);
        EXPECT_EQ(fetch != std::string::npos && r.out.find("level2", fetch) != std::string::npos, c.passes) << r.out;
        EXPECT_EQ(StoredProgress(data), c.passes ? 1 : 0);
    }
}

}  // namespace
}  // namespace zimbrel
