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
#include "tests/support/TestSupport.h"

namespace zimbrel::playtest {
namespace {

namespace fs = std::filesystem;

class SampleSongRunTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(fs::exists(SAMPLE_SONG_PLAYED));
        ::setenv("VALIDMANAGER_CAPTURE", "file:" SAMPLE_SONG_PLAYED, 1);
        ::setenv("VALIDMANAGER_CAPTURE_PACE", "realtime", 1);
        NativeLibrary::Get().Unload();
        Settings::Set("validmanager.path", VALIDMANAGER_LIBRARY);
        audio = std::make_unique<JQZimbrelAudio>();
        analyser.audio = audio.get();
        PlayDevices::Bind(&analyser, &lights);
        obj = GameObject::Create("mode");
        mode = obj->AddComponent<TestMode>();
    }
    void TearDown() override {
        PlayDevices::Bind(nullptr, nullptr);
        audio->PSetCallBack(nullptr);
        audio->PStopValidateManager();
        obj.reset();
        audio.reset();
        NativeLibrary::Get().Unload();
        Settings::Set("validmanager.path", "");
        ::unsetenv("VALIDMANAGER_CAPTURE");
        ::unsetenv("VALIDMANAGER_CAPTURE_PACE");
        EngineTest::TearDown();
    }

    std::unique_ptr<JQZimbrelAudio> audio;
    FacadePlayAnalyser analyser;
    RecordingDevices lights;
    std::shared_ptr<GameObject> obj;
    TestMode* mode = nullptr;
};

TEST_F(SampleSongRunTest, EveryBeatPlayedRightIsAHit) {
    const fs::path song = fs::path(ZIMBREL_SOURCE_DIR) / "package" / "Cource";
    auto chart = ParseChart(ReadFile(song / "sample_song.json").value_or(""));
    ASSERT_TRUE(mode->Init(chart));
    mode->currentSdata = ReadFile(song / "sample_song.txt").value_or("");
    const size_t judged = mode->validResultsArray.size();
    ASSERT_EQ(judged, 41u);

    mode->StartValidate();  // the file capture starts with the analyser
    mode->isPlaying = true;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    const auto giveUp = last + std::chrono::seconds(60);
    // The song, then one second for the last verdicts.
    auto frame = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto now = clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        Engine::Get().Tick(dt);
        if (mode->isPlaying) mode->Frame(dt);
        else mode->TakeBeatHits();
    };
    while (mode->isPlaying && clock::now() < giveUp) frame();
    const auto tail = clock::now() + std::chrono::seconds(1);
    while (clock::now() < tail) frame();
    mode->StopValidate();

    std::string why;
    for (int32_t i : mode->misses) why += " " + std::to_string(i);
    EXPECT_EQ(mode->passes.size(), judged) << "missed beats:" << why << " " << mode->GetMissDataJson();
}

}  // namespace
}  // namespace zimbrel::playtest
