// The chord practice's timed stage judged by the real analyser, listening to
// a take of the sample lesson rendered by the project's synthesiser (read
// from a WAV file in real time), on the engine's real clock. The screen is
// opened as a restart after a finished run, so the stage starts at once: the
// capture starts with the stage, the clock 1 s + 0.5 s + 3 x 1 s later, and
// the chart's first measure one lead-in measure after that.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "device/plugins/NativeLibrary.h"
#include "platform/core/Settings.h"
#include "play/windows/ModuleGameEndUk.h"
#include "tests/play/practice/PracticeFixture.h"
#include "tests/support/LibraryAnalyser.h"
#include "tools/chordsynth/ChordSynth.h"
#include "tools/samplesong/SampleSong.h"

namespace zimbrel::practicetest {
namespace {

namespace fs = std::filesystem;

class PracticeRunTest : public PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        const fs::path dirSong = fs::path(ZIMBREL_SOURCE_DIR) / "package" / "Cource";
        chart = ReadFile(dirSong / "sample_song.json").value_or("");
        ASSERT_TRUE(samplesong::ReadSong(chart, song, nullptr));
        Cache("lesson", EResType::Cource, chart);
        Cache("lesson", EResType::Sdata, ReadFile(dirSong / "sample_song.txt").value_or(""));
        library.Open(VALIDMANAGER_LIBRARY, &world->devices);
    }
    void TearDown() override {
        if (screen) world->modules().GoBack();
        library.Close();
        PracticeTest::TearDown();
    }
    void Listen(samplesong::Take take) {
        // The first chart measure meets the red line after the stage's wait,
        // the count-down and the lead-in measure.
        const double offset = 1.0 + 0.5 + 3.0 + song.measureTime;
        auto path = (dir / "take.wav").string();
        ASSERT_TRUE(chordsynth::WriteWav(path, samplesong::RenderPlayed(song, 8000, offset, 11, take), 8000));
        ::setenv("VALIDMANAGER_CAPTURE", ("file:" + path).c_str(), 1);
    }
    // Opens the lesson and runs the engine on the wall clock until the end
    // has been handled or `seconds` have passed, then one second more.
    void Run(double seconds) {
        ASSERT_NE(Open(Record(true)), nullptr);
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        const auto giveUp = last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
        auto frame = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto now = clock::now();
            Engine::Get().Tick(std::chrono::duration<float>(now - last).count());
            last = now;
        };
        while (!screen->gameEndWindow && clock::now() < giveUp) frame();
        window = world->modules().currentUIWindow.get();
        const auto tail = clock::now() + std::chrono::seconds(1);
        while (clock::now() < tail) frame();
    }
    int32_t Hits() const { return screen->passCount; }

    test::TempDir dir;
    std::string chart;
    samplesong::Song song;
    test::LibraryAnalyser library;
    UIBase* window = nullptr;
};

TEST_F(PracticeRunTest, TheRenderedTakePassesAndTheResultOpensOnce) {
    Listen(samplesong::Take::Right);
    Run(60);
    ASSERT_TRUE(screen->gameEndWindow);
    const size_t judged = screen->validResultsArray.size();
    ASSERT_GT(judged, 30u);
    RecordProperty("judged", int(judged));
    RecordProperty("hits", Hits());
    RecordProperty("passShare", screen->PassShare());
    EXPECT_GE(screen->PassShare(), 90) << Hits() << " of " << judged << " " << screen->GetMissDataJson();
    // The result window opened once and is still the one on top.
    EXPECT_NE(dynamic_cast<ModuleGameEndUk*>(window), nullptr);
    EXPECT_EQ(world->modules().currentUIWindow.get(), window);
}

// Negative control: the wrong take over the lesson's first 10 s of play.
TEST_F(PracticeRunTest, AWrongTakeGivesNoHit) {
    Listen(samplesong::Take::Wrong);
    Run(1.0 + 0.5 + 3.0 + song.measureTime + 10.0);
    EXPECT_FALSE(screen->gameEndWindow);
    EXPECT_GT(screen->scoreMissCount, 5);
    EXPECT_EQ(Hits(), 0);
}

}  // namespace
}  // namespace zimbrel::practicetest
