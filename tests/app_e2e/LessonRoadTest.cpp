// The README's run: the app signs in as a guest, skips the pairing, opens
// the course, its first level and the level's first lesson, and plays it
// while the analyser hears a take from a capture file. The right take ends
// with 3 stars; the wrong one (every chord played as another, every note a
// semitone off) with misses, 0 stars and the fail text of both shares
// missed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/core/FileUtil.h"
#include "platform/ui/Localization.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

struct AppRun {
    int status = -1;
    std::vector<std::string> lines;
    std::string all;
    std::vector<std::string> Matching(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }
};

// Runs the app on the road with the capture file `take`, in a data folder of
// its own; the console's account and the exit status come back.
AppRun PlayLesson(const std::string& name, const std::string& take) {
    const fs::path data = fs::path(ZIMBREL_BINARY_DIR) / "testdata" / ("e2e-" + name);
    std::error_code ec;
    fs::remove_all(data, ec);
    const std::string cmd = "VALIDMANAGER_CAPTURE='file:" + take +
                            "' VALIDMANAGER_CAPTURE_PACE=realtime '" ZIMBREL_APP
                            "' --headless --real-clock --seconds 120 --data '" +
                            data.string() + "' --taps btnGuest,btnSkip,btnCourse,btnLevel1,btnLesson0 --until-module 6 2>&1";
    AppRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::string line;
    while (std::fgets(buf, sizeof buf, p)) {
        r.all += buf;
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            r.lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) r.lines.push_back(line);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// "key chord C 100% (needs 60%), passes 95% (needs 60%)" of a line.
std::string Shares(const std::string& line) {
    const size_t from = line.find("key chord ");
    const size_t passes = from == std::string::npos ? from : line.find("), passes ", from);
    const size_t to = passes == std::string::npos ? passes : line.find("%)", passes + 10);
    return to == std::string::npos ? std::string() : line.substr(from, to + 2 - from);
}

std::string FailText(const char* key) {
    auto csv = ReadFile(std::string(ZIMBREL_SOURCE_DIR) + "/package/Localization.csv", size_t(4) << 20);
    if (!csv) return {};
    for (const auto& row : Localization::ParseCSV(*csv))
        if (row.size() > 1 && row[0] == key) return row[1];
    return {};
}

TEST(LessonRoadTest, TheRightTakeEndsWithThreeStars) {
    AppRun r = PlayLesson("right", FIRST_LESSON_TAKE);
    ASSERT_EQ(r.status, 0) << r.all;
    for (const char* step : {"sign-in screen opened", "tap btnGuest", "tap btnSkip", "tap btnCourse", "tap btnLevel1",
                             "tap btnLesson0",
                             "module 6 opened"})
        EXPECT_EQ(r.Matching(step).size(), 1u) << step << "\n" << r.all;
    auto summary = r.Matching("lesson result: ");
    auto window = r.Matching("result window: ");
    ASSERT_EQ(summary.size(), 1u) << r.all;
    ASSERT_EQ(window.size(), 1u) << r.all;
    EXPECT_NE(window[0].find("3 stars"), std::string::npos) << window[0];
    EXPECT_NE(summary[0].find("3 stars"), std::string::npos) << summary[0];
    EXPECT_FALSE(Shares(summary[0]).empty()) << summary[0];
    EXPECT_EQ(Shares(summary[0]), Shares(window[0]));
    // One line per judged beat: the summary's counts are the lines'.
    const size_t hits = r.Matching("): hit, combo").size(), misses = r.Matching("): miss, heard").size();
    EXPECT_NE(summary[0].find(std::to_string(hits) + " hits, " + std::to_string(misses) + " misses"),
              std::string::npos)
        << summary[0];
    EXPECT_GE(hits, 22u) << r.all;  // at least 90 % of the 24 beats of "Open strings"
}

TEST(LessonRoadTest, TheWrongTakeFails) {
    AppRun r = PlayLesson("wrong", FIRST_LESSON_WRONG);
    ASSERT_EQ(r.status, 0) << r.all;
    auto summary = r.Matching("lesson result: ");
    auto window = r.Matching("result window: ");
    ASSERT_EQ(summary.size(), 1u) << r.all;
    ASSERT_EQ(window.size(), 1u) << r.all;
    EXPECT_NE(window[0].find("0 stars"), std::string::npos) << window[0];
    EXPECT_EQ(Shares(summary[0]), Shares(window[0]));
    const std::string fail = FailText("key207");
    ASSERT_FALSE(fail.empty());
    EXPECT_NE(window[0].find("\"" + fail + "\""), std::string::npos) << window[0];
    EXPECT_GE(r.Matching("): miss, heard").size(), 19u) << r.all;
    EXPECT_LE(r.Matching("): hit, combo").size(), 5u) << r.all;
}

// Without the lesson ever opening the result window the run says so and
// fails: the module asked for is one the road never reaches.
TEST(LessonRoadTest, AModuleThatNeverOpensFailsTheRun) {
    const fs::path data = fs::path(ZIMBREL_BINARY_DIR) / "testdata" / "e2e-never";
    std::error_code ec;
    fs::remove_all(data, ec);
    const std::string cmd = "'" ZIMBREL_APP "' --headless --seconds 3 --data '" + data.string() +
                            "' --until-module 31 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int st = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1) << out;
    EXPECT_NE(out.find("zimbrel: module 31 did not open within 3 s"), std::string::npos) << out;
}

}  // namespace
}  // namespace zimbrel
