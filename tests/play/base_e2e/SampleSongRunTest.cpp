// The sample song's timeline judged by the real analyser, listening to a
// take of the song's chords and notes rendered by the project's synthesiser
// (read from a WAV file in real time), on the engine's real clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "device/plugins/NativeLibrary.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "shell/content/ContentJson.h"
#include "tests/play/base/PlayTestKit.h"
#include "tests/support/LibraryAnalyser.h"
#include "tests/support/TestSupport.h"
#include "tools/chordsynth/ChordSynth.h"
#include "tools/samplesong/SampleSong.h"

namespace zimbrel::playtest {
namespace {

namespace fs = std::filesystem;

class SampleSongRunTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(fs::exists(SAMPLE_SONG_PLAYED));
        ::setenv("VALIDMANAGER_CAPTURE", "file:" SAMPLE_SONG_PLAYED, 1);
        const fs::path song = fs::path(ZIMBREL_SOURCE_DIR) / "package" / "Cource";
        chart = ParseChart(ReadFile(song / "sample_song.json").value_or(""));
        sdata = ReadFile(song / "sample_song.txt").value_or("");
        library.Open(VALIDMANAGER_LIBRARY, &lights);
        obj = GameObject::Create("mode");
        mode = obj->AddComponent<TestMode>();
    }
    void TearDown() override {
        library.Close();
        obj.reset();
        EngineTest::TearDown();
    }

    // Plays the capture for at most `seconds` of the song (then one second
    // for the last verdicts), handing `reference` (the backing as the app
    // plays it, at 8000 Hz) over frame by frame as the mixer's tap would.
    void Play(double seconds, const std::vector<float>& reference = {}) {
        ASSERT_TRUE(mode->Init(chart));
        mode->currentSdata = sdata;
        mode->StartValidate();  // the file capture starts with the analyser
        mode->isPlaying = true;
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        auto last = start;
        const auto giveUp = last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
        size_t handed = 0;
        auto frame = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            auto now = clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // The mixer renders a little ahead of what the speaker plays.
            const size_t upto = std::min(reference.size(),
                                         size_t((std::chrono::duration<double>(now - start).count() + 0.02) * 8000));
            if (upto > handed) {
                library.audio->PPushValidateReference(std::vector<float>(reference.begin() + std::ptrdiff_t(handed),
                                                                 reference.begin() + std::ptrdiff_t(upto)),
                                              1, 8000);
                handed = upto;
            }
            Engine::Get().Tick(dt);
            if (mode->isPlaying) mode->Frame(dt);
            else mode->TakeBeatHits();
        };
        while (mode->isPlaying && clock::now() < giveUp) frame();
        const auto tail = clock::now() + std::chrono::seconds(1);
        while (clock::now() < tail) frame();
        mode->StopValidate();
    }
    // Writes a take for the capture to read.
    void Listen(const std::vector<float>& pcm) {
        auto path = (dir / "take.wav").string();
        ASSERT_TRUE(chordsynth::WriteWav(path, pcm, 8000));
        ::setenv("VALIDMANAGER_CAPTURE", ("file:" + path).c_str(), 1);
    }

    test::TempDir dir;
    Ref<model> chart;
    std::string sdata;
    test::LibraryAnalyser library;
    RecordingDevices lights;
    std::shared_ptr<GameObject> obj;
    TestMode* mode = nullptr;
};

TEST_F(SampleSongRunTest, EveryBeatPlayedRightIsAHit) {
    Play(60);
    const size_t judged = mode->validResultsArray.size();
    ASSERT_EQ(judged, 41u);
    std::string why;
    for (int32_t i : mode->misses) why += " " + std::to_string(i);
    EXPECT_EQ(mode->passes.size(), judged) << "missed beats:" << why << " " << mode->GetMissDataJson();
}

// Negative controls over the song's first 12 s: a take played a whole tone
// off, and a silent player with the backing in the room (the app handing
// its output over), give no hit.
TEST_F(SampleSongRunTest, AWrongTakeAndASilentOneWithTheBackingGiveNoHit) {
    samplesong::Song song;
    ASSERT_TRUE(samplesong::ReadSong(ReadFile(fs::path(ZIMBREL_SOURCE_DIR) / "package" / "Cource" / "sample_song.json").value_or(""),
                                     song, nullptr));
    Listen(samplesong::RenderPlayed(song, 8000, song.measureTime, 11, samplesong::Take::Wrong));
    Play(12);
    EXPECT_GT(mode->misses.size(), 5u);
    EXPECT_TRUE(mode->passes.empty()) << mode->passes.size() << " hits in the wrong take";

    // The backing after the lead-in measure, as the app plays it; the room
    // adds 10 ms and a reflection, and the microphone's noise.
    library.audio->PStopValidateManager();
    obj.reset();
    obj = GameObject::Create("mode");
    mode = obj->AddComponent<TestMode>();
    std::vector<float> backing = samplesong::RenderBacking(song, 8000);
    backing.insert(backing.begin(), size_t(song.measureTime * 8000), 0.0f);
    for (float& v : backing) v *= 0.25f;
    std::vector<float> room(backing.size(), 0.0f);
    chordsynth::Renderer r(8000, 5);
    for (size_t i = 80; i < room.size(); ++i) room[i] = backing[i - 80] + (i >= 280 ? 0.35f * backing[i - 280] : 0.0f);
    r.Noise(room, 1e-3);
    Listen(room);
    Play(12, backing);
    EXPECT_GT(mode->misses.size(), 5u);
    EXPECT_TRUE(mode->passes.empty()) << mode->passes.size() << " hits for a silent player";
}

}  // namespace
}  // namespace zimbrel::playtest
