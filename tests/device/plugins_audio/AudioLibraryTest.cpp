// The facade on the built library: a verdict of the analyser listening to a
// generated WAV file reaches the receiver on the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "device/plugins/JQZimbrelAudio.h"
#include "device/plugins/NativeLibrary.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "tests/support/TestSupport.h"
#include "tools/chordsynth/ChordSynth.h"

namespace zimbrel {
namespace {

namespace cs = chordsynth;

class AudioLibraryTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // Unloading comes before the path change, so a library left by an earlier test is not the
        // one that answers here.
        NativeLibrary::Get().Unload();
        Settings::Set("validmanager.path", VALIDMANAGER_LIBRARY);
    }
    void TearDown() override {
        NativeLibrary::Get().Unload();
        Settings::Set("validmanager.path", "");
        // The variable belongs to the whole process, so it is removed before a later test can
        // start a capture from this test's deleted or stale file.
        unsetenv("VALIDMANAGER_CAPTURE");
        test::EngineTest::TearDown();
    }
};

TEST_F(AudioLibraryTest, ChordPassReachesTheReceiverOnTheMainThread) {
    // 16000 silent samples, two seconds at 8000 Hz; the strum is placed at sample 3200, which is
    // 0.4 s in.
    std::vector<float> pcm(8000 * 2, 0.0f);
    cs::Renderer r(8000, 21);
    r.Strum(pcm, 3200, *cs::FindChord("G"), {});
    ASSERT_TRUE(cs::WriteWav((data_ / "g.wav").string(), pcm, 8000));
    setenv("VALIDMANAGER_CAPTURE", ("file:" + (data_ / "g.wav").string()).c_str(), 1);

    JQZimbrelAudio audio;
    std::vector<ResultInfo> got;
    audio.PStartValidateManager(JQZimbrelAudio::kiv_gameSampleRate, JQZimbrelAudio::kiv_gameDataLength,
                                ANALYTIC_TYPE_ROUGH, "");
    audio.PSetCallBack([&](const ResultInfo& v) { got.push_back(v); });
    auto t = cs::TargetsFor(*cs::FindChord("G"));
    audio.PSetFreqValidInfo(12, t.notes, static_cast<int32_t>(t.notes.size()), t.tones,
                            static_cast<int32_t>(t.tones.size()), t.count, 0);
    audio.PSetInValidating(true, 0, 1.2f, 0);
    // Waits for at most 150 rounds of 20 ms, about three seconds; the tick is what runs the posted
    // delivery, so sleeping alone would leave got empty.
    for (int i = 0; i < 150 && got.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Engine::Get().Tick(0.02);
    }
    audio.PSetInValidating(false, 0, 0, 0);
    // got is declared after audio and so destroyed before it; the receiver holds a reference to
    // got and has to be gone by then.
    audio.PSetCallBack(nullptr);
    audio.PStopValidateManager();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].validFlag);
    EXPECT_EQ(got[0].index, 12);
    EXPECT_TRUE(audio.PisValiateRecorderInited() == false);
}

}  // namespace
}  // namespace zimbrel
