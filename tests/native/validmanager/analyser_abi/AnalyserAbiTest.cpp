// The analyser through its C entry points, listening to generated WAV files
// through the capture hub (VALIDMANAGER_CAPTURE=file:PATH, real-time pace).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tools/chordsynth/ChordSynth.h"
#include "validmanager/validmanager.h"

namespace {

namespace cs = zimbrel::chordsynth;
// Plays generated recordings into the C interface and checks the verdicts that come back. Listen
// writes the WAV, points the capture variable at it, starts the analyser and registers Handler; a
// test then sets targets and opens or closes windows. Handler stores each verdict in globals
// guarded by g_mutex, and WaitFor sleeps on g_cv until enough have arrived. Playback runs in real
// time, so the sleeps in the tests are measured against window lengths and onset times in the
// audio. The striking test stands apart: it polls for detections instead of taking callbacks.
constexpr int kRate = 8000;

// Holds its own copy of the wrong frequencies, because info carries only a pointer to them.
struct Got {
    ResultInfo info;
    std::vector<float> errFreq;
};
// Handler is passed as a plain function pointer and can't capture a fixture, so its results live
// in globals.
std::mutex g_mutex;
std::condition_variable g_cv;
std::vector<Got> g_got;
std::atomic<bool> g_stopInHandler{false};

void Handler(ResultInfo r) {
    // Runs before g_mutex is taken, so the stop never happens with the lock held. The verdict in
    // hand is still recorded afterwards.
    if (g_stopInHandler) stopValidateManager();
    Got g{r, {}};
    if (r.errFreqSize > 0 && r.errFreq) g.errFreq.assign(r.errFreq, r.errFreq + r.errFreqSize);
    // Cleared so that no test reads through the pointer once the callback has returned;
    // errFreqSize keeps the reported count.
    g.info.errFreq = nullptr;
    std::lock_guard l(g_mutex);
    g_got.push_back(g);
    g_cv.notify_all();
}

class AnalyserAbiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard l(g_mutex);
        // The globals outlast each test, so verdicts of the previous one must go before a new
        // analyser starts.
        g_got.clear();
        g_stopInHandler = false;
    }
    void TearDown() override {
        // Also runs after tests that have already stopped the analyser, so a repeated stop has to
        // be harmless. It comes before dir_ is destroyed along with the WAV.
        stopValidateManager();
        unsetenv("VALIDMANAGER_CAPTURE");
    }
    // Writes pcm as a WAV and starts the analyser listening to it.
    void Listen(const std::vector<float>& pcm, const char* config = "") {
        auto path = (dir_ / "take.wav").string();
        ASSERT_TRUE(cs::WriteWav(path, pcm, kRate));
        // Must be set before startValidateManager, which is to listen to this file.
        setenv("VALIDMANAGER_CAPTURE", ("file:" + path).c_str(), 1);
        int32_t rate = kRate, frame = 2048, type = 1, tag = 0;
        ASSERT_EQ(startValidateManager(&rate, &frame, &type, config), 1);
        addValidateHandler(&Handler, &tag);
    }
    static void Targets(const char* chord, int32_t index) {
        auto t = cs::TargetsFor(*cs::FindChord(chord));
        int32_t tag = 0;
        SetFreqValidInfo(index, t.notes.data(), static_cast<int32_t>(t.notes.size()), t.tones.data(),
                         static_cast<int32_t>(t.tones.size()), t.count, &tag);
    }
    static void Window(bool open, float length) {
        float offset = 0;
        int32_t tag = 0;
        setInValidating(open ? 1 : 0, &offset, &length, &tag);
    }
    // Waits until at least n verdicts arrived (or the time is up).
    static std::vector<Got> WaitFor(size_t n, double seconds) {
        std::unique_lock l(g_mutex);
        // A timeout is no failure: the caller gets whatever has arrived, copied under the lock.
        // Asking for an unreachable count, as in WaitFor(1000, 0.05), therefore waits 50 ms and
        // takes a snapshot.
        g_cv.wait_for(l, std::chrono::duration<double>(seconds), [&] { return g_got.size() >= n; });
        return g_got;
    }
    static std::vector<float> Strum(const char* chord, double at, double seconds = 1.6) {
        std::vector<float> pcm(static_cast<size_t>(kRate * seconds), 0.0f);
        cs::Renderer r(kRate, 21);
        // The onset is a sample index: at 0.4 s and 8000 Hz it is sample 3200 of 12800.
        r.Strum(pcm, static_cast<int64_t>(at * kRate), *cs::FindChord(chord), {});
        r.Noise(pcm, 1e-3);
        return pcm;
    }
    zimbrel::test::TempDir dir_;
};

TEST_F(AnalyserAbiTest, RightChordInItsWindowPassesOnce) {
    Listen(Strum("C", 0.4));
    Targets("C", 7);
    Window(true, 1.0f);
    auto got = WaitFor(1, 3.0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].info.validFlag, 1);
    EXPECT_EQ(got[0].info.index, 7);
    EXPECT_GT(got[0].info.score, 0);
    Window(false, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(WaitFor(2, 0.05).size(), 1u);  // one verdict per timed window
}

TEST_F(AnalyserAbiTest, SilenceMissesWhenTheAppClosesTheWindow) {
    Listen(std::vector<float>(kRate, 0.0f));
    Targets("G", 2);
    Window(true, 0.4f);
    // Longer than the 0.4 s window, yet short of the extra second after which a window ends by
    // itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(WaitFor(1, 0.01).empty());  // not before the app closes it
    Window(false, 0);
    auto got = WaitFor(1, 2.0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].info.validFlag, 0);
    EXPECT_EQ(got[0].info.error, 3);
    EXPECT_EQ(got[0].info.index, 2);
    EXPECT_EQ(got[0].info.errFreqSize, 0);
}

TEST_F(AnalyserAbiTest, WrongChordMissesWithItsFrequencies) {
    Listen(Strum("Am", 0.3));
    Window(true, 0.7f);
    Targets("C", 4);  // after the window opened: binds to it
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    Window(false, 0);
    auto got = WaitFor(1, 2.0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].info.error, 3);
    EXPECT_EQ(got[0].info.index, 4);
    ASSERT_GT(got[0].info.errFreqSize, 0);
    bool a440 = false;
    // A4 (440 Hz) belongs to Am but not to C, so it must be among the wrong tones.
    for (float f : got[0].errFreq) a440 = a440 || std::fabs(f - 440.0f) < 8.0f;
    EXPECT_TRUE(a440);
}

TEST_F(AnalyserAbiTest, ZeroLengthWindowReportsEveryHop) {
    std::vector<float> pcm(static_cast<size_t>(kRate * 1.5), 0.0f);
    cs::Renderer r(kRate, 3);
    // The pluck starts at 0.6 s, leaving time for a run of failing verdicts before the pass.
    r.Pluck(pcm, kRate * 6 / 10, 329.63, 0.3, 1.0);
    Listen(pcm);
    Window(true, 0.0f);
    // The pluck at 329.63 Hz lies about 3 cents from the 329 listed here, and a count of 1 lets
    // that one note pass.
    float freqs[4] = {440, 329, 261, 392};
    int32_t tag = 0;
    SetFreqValidInfo(0, freqs, 4, freqs, 4, 1, &tag);
    std::vector<Got> got;
    // Polls for at most 60 x 50 ms = 3 s and leaves once the newest verdict is a pass.
    for (int i = 0; i < 60; ++i) {
        got = WaitFor(1000, 0.05);
        if (!got.empty() && got.back().info.validFlag) break;
    }
    ASSERT_GT(got.size(), 10u);
    EXPECT_EQ(got.back().info.validFlag, 1);
    // Leaves out the last verdict, which is the pass; those before it must be plain reports
    // without an error.
    for (size_t i = 0; i + 1 < got.size(); ++i) {
        EXPECT_EQ(got[i].info.validFlag, 0);
        EXPECT_EQ(got[i].info.error, 0);
    }
    Window(false, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(WaitFor(1000, 0.01).size(), got.size());  // nothing after the pass
}

TEST_F(AnalyserAbiTest, StopEndsTheCallbacks) {
    Listen(std::vector<float>(kRate * 2, 0.0f));
    Window(true, 0.0f);
    WaitFor(3, 2.0);
    stopValidateManager();
    // Snapshot taken after the stop has returned; a callback arriving later would raise the count.
    size_t n = WaitFor(100000, 0.01).size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(WaitFor(100000, 0.01).size(), n);
    EXPECT_EQ(isValiateRecorderInited(), 0);
}

TEST_F(AnalyserAbiTest, StopFromInsideAHandlerDropsTheRestOfItsBatch) {
    // Tuner and a zero-length window: two verdicts every hop, in one batch.
    Listen(std::vector<float>(kRate * 2, 0.0f));
    float tune = 440.0f;
    int32_t tag = 0;
    SetTuningValidInfo(&tune, &tag);
    Window(true, 0.0f);
    g_stopInHandler = true;
    WaitFor(1, 2.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // The first callback stops the analyser and records its own verdict; the second one of that
    // hop must not be delivered.
    EXPECT_EQ(WaitFor(1000, 0.01).size(), 1u);
    EXPECT_EQ(isValiateRecorderInited(), 0);
}

TEST_F(AnalyserAbiTest, ThePlayModesPauseOutlastsTheAppsResume) {
    Listen(std::vector<float>(kRate * 3, 0.0f));
    Targets("C", 3);
    Window(true, 0.1f);  // own timer: 1.1 s
    double mtime = 0;
    setModePaused(1, &mtime);
    pauseValidateManager();
    resumeValidateManager();
    // Outlasts the 1.1 s timer, so a window released by the app's resume would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(WaitFor(1, 0.01).empty());
    setModePaused(0, &mtime);
    auto got = WaitFor(1, 2.0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].info.error, 3);
}

TEST_F(AnalyserAbiTest, SkippedConfigurationItemsAreLogged) {
    ::testing::internal::CaptureStderr();
    Listen(std::vector<float>(kRate, 0.0f), "latency_ms=40; bogus_key=1; hop=99999");
    // Capturing began before Listen because the messages are written while the analyser starts.
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[error] analyser: configuration: unknown key: bogus_key"), std::string::npos) << err;
    EXPECT_NE(err.find("[error] analyser: configuration: bad value for hop"), std::string::npos) << err;
    // A valid item must leave no message.
    EXPECT_EQ(err.find("latency_ms"), std::string::npos) << err;
}

TEST_F(AnalyserAbiTest, ABadFrequencyNoLongerCountsTowardTheMatchedCount) {
    // A's notes and tones with one unusable entry each; the count names all
    // four tones. The three real ones are what can be heard.
    Listen(Strum("Am", 0.4));
    auto t = cs::TargetsFor(*cs::FindChord("Am"));
    std::vector<float> notes = t.notes, tones = t.tones;
    notes.push_back(NAN);
    tones.push_back(-1.0f);
    int32_t tag = 0;
    // The count passed is 4 with only three usable tones, so a pass is possible only if the
    // unusable one is taken off the count.
    SetFreqValidInfo(5, notes.data(), static_cast<int32_t>(notes.size()), tones.data(),
                     static_cast<int32_t>(tones.size()), static_cast<int32_t>(tones.size()), &tag);
    Window(true, 1.0f);
    auto got = WaitFor(1, 3.0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].info.validFlag, 1);
}

}  // namespace

namespace {

// Needs its own directory and capture variable, as it doesn't use the fixture above.
TEST(StrikingAbiTest, DetectionsAreQueuedWithTheirDirection) {
    std::vector<float> pcm(static_cast<size_t>(kRate * 1.6), 0.0f);
    cs::Renderer r(kRate, 11);
    cs::StrumOptions down, up;
    down.spreadMs = up.spreadMs = 40;
    up.down = false;
    r.Strum(pcm, kRate / 4, *cs::FindChord("C"), down);
    r.Strum(pcm, kRate, *cs::FindChord("C"), up);
    zimbrel::test::TempDir dir;
    auto path = (dir / "strums.wav").string();
    ASSERT_TRUE(cs::WriteWav(path, pcm, kRate));
    setenv("VALIDMANAGER_CAPTURE", ("file:" + path).c_str(), 1);
    int32_t rate = kRate, frame = 2048, mode = 0;
    startStriking(&rate, &frame, &mode);
    std::vector<StrikeInfo> got;
    for (int i = 0; i < 60 && got.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        StrikeInfo buf[8];
        int32_t n = pollStriking(buf, 8);
        // Only the first n entries of buf were filled by this poll.
        got.insert(got.end(), buf, buf + n);
    }
    stopStriking();
    unsetenv("VALIDMANAGER_CAPTURE");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].direction, 1);
    EXPECT_EQ(got[1].direction, -1);
    // Onsets at samples 2000 and 8000 are 250 ms and 1000 ms at 8000 Hz.
    EXPECT_NEAR(got[0].timeMs, 250, 25);
    EXPECT_NEAR(got[1].timeMs, 1000, 25);
    // After the stop, a null buffer must give zero even with room for 8 claimed.
    EXPECT_EQ(pollStriking(nullptr, 8), 0);
}

}  // namespace
