/*
 * Runs the process-wide CaptureHub on WAV files generated here, so no recording device is needed.
 * A test fills a CaptureConfig, hands it to Configure, subscribes consumers with a rate and a ring
 * size, then calls Start and reads from the consumers. A file source at fast pace waits for slow
 * readers, while at realtime pace it drops what a full ring cannot take, and the tests cover both.
 * The hub is one shared instance, so the fixture has to put it back after each test.
 */
#include "engine/capture/CaptureHub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "core/media/Pcm.h"
#include "tests/support/TestSupport.h"

using namespace vm::capture;

namespace {

class CaptureHubTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("VALIDMANAGER_QUIET", "1", 1); }
    void TearDown() override {
        // The hub outlives the test, so its running source and its configuration would otherwise
        // carry over into the next one.
        CaptureHub::Instance().Shutdown();
        CaptureHub::Instance().ResetConfiguration();
    }
    // Writes a half-scale sine as in.wav in the test's own directory and returns its path. A
    // second call in the same test would overwrite the first file. Both channels hold the same
    // sample, so mixing down keeps the sign changes where they were.
    std::string Wav(int rate, double seconds, double hz) {
        vm::media::PcmBuffer b;
        b.rate = rate;
        b.channels = 2;  // mixed down to mono by the hub
        b.samples.resize(size_t(seconds * rate) * 2);
        for (size_t f = 0; f < b.samples.size() / 2; ++f)
            b.samples[2 * f] = b.samples[2 * f + 1] = 0.5f * float(std::sin(2 * M_PI * hz * double(f) / rate));
        std::string p = (dir_ / "in.wav").string();
        EXPECT_TRUE(vm::media::WriteWav16(p, b));
        return p;
    }
    // Reads a consumer until the source has ended and the ring is empty.
    static std::vector<float> Drain(const ConsumerPtr& c) {
        // 777 divides neither ring size drained here (1024 and 2048), so reads do not line up with
        // the end of the ring.
        std::vector<float> all, buf(777);
        while (!c->Finished()) {
            // A wait that times out gives 0 samples: nothing is appended and Finished is asked
            // again. The loop ends only once the source has ended, so the hub must have been
            // started.
            size_t n = c->WaitRead(buf.data(), buf.size(), std::chrono::milliseconds(20));
            all.insert(all.end(), buf.begin(), buf.begin() + long(n));
        }
        return all;
    }
    // Zero counts as positive. A sine changes sign twice a period, so one second of 200 Hz gives
    // about 400 at whatever rate it was resampled to, which shows that the pitch survived.
    static int Crossings(const std::vector<float>& s) {
        int n = 0;
        for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    }
    zimbrel::test::TempDir dir_;
};

TEST_F(CaptureHubTest, EveryConsumerGetsTheFileAtItsOwnRate) {
    CaptureConfig cfg;
    cfg.source = CaptureConfig::Source::File;
    cfg.path = Wav(16000, 1.0, 200);
    cfg.fast = true;
    CaptureHub::Instance().Configure(cfg);
    // Subscribed before Start, so that neither consumer misses the beginning of the file.
    auto low = CaptureHub::Instance().Subscribe(8000, 1024);    // small rings: the producer waits
    auto high = CaptureHub::Instance().Subscribe(44100, 2048);
    ASSERT_TRUE(CaptureHub::Instance().Start());
    EXPECT_TRUE(CaptureHub::Instance().Ready());
    EXPECT_EQ(CaptureHub::Instance().SourceRate(), 16000);
    std::vector<float> a, b;
    // The two must be drained at the same time: the producer waits on a full ring, so reading one
    // to its end first would leave it stuck on the other.
    std::thread ta([&] { a = Drain(low); });
    std::thread tb([&] { b = Drain(high); });
    ta.join();
    tb.join();
    EXPECT_NEAR(double(a.size()), 8000.0, 3.0);
    EXPECT_NEAR(double(b.size()), 44100.0, 4.0);
    EXPECT_NEAR(Crossings(a), 400, 3);
    EXPECT_NEAR(Crossings(b), 400, 3);
    EXPECT_EQ(low->Dropped(), 0u);
    EXPECT_EQ(high->Dropped(), 0u);
    EXPECT_TRUE(CaptureHub::Instance().SourceEnded());
}

// Two starts need two stops: after the first Stop the source is still open, and the second closes
// it and sets the rate back to 0.
TEST_F(CaptureHubTest, StartsAreCounted) {
    CaptureConfig cfg;
    cfg.source = CaptureConfig::Source::File;
    cfg.path = Wav(8000, 0.2, 100);
    CaptureHub::Instance().Configure(cfg);
    ASSERT_TRUE(CaptureHub::Instance().Start());
    ASSERT_TRUE(CaptureHub::Instance().Start());
    CaptureHub::Instance().Stop();
    EXPECT_TRUE(CaptureHub::Instance().Ready());
    CaptureHub::Instance().Stop();
    EXPECT_FALSE(CaptureHub::Instance().Ready());
    EXPECT_EQ(CaptureHub::Instance().SourceRate(), 0);
}

TEST_F(CaptureHubTest, NoSourceIsNotReadyAndConsumersGetNothing) {
    CaptureConfig cfg;
    cfg.source = CaptureConfig::Source::File;
    cfg.path = (dir_ / "missing.wav").string();
    CaptureHub::Instance().Configure(cfg);
    auto c = CaptureHub::Instance().Subscribe(8000);
    EXPECT_FALSE(CaptureHub::Instance().Start());
    EXPECT_FALSE(CaptureHub::Instance().Ready());
    float buf[16];
    EXPECT_EQ(c->Read(buf, 16), 0u);
    // Stop after a Start that failed must be harmless too.
    CaptureHub::Instance().Stop();
}

TEST_F(CaptureHubTest, EnvironmentChoosesTheSource) {
    struct Case {
        const char* capture;
        const char* pace;
        CaptureConfig::Source source;
        std::string path;
        bool fast;
    } cases[] = {
        {nullptr, nullptr, CaptureConfig::Source::Device, "", false},
        {"device", "realtime", CaptureConfig::Source::Device, "", false},
        {"file:/tmp/x.wav", "fast", CaptureConfig::Source::File, "/tmp/x.wav", true},
    };
    for (auto& c : cases) {
        // A null entry means the variable is unset, not empty, so that no value from an earlier
        // case or the caller's shell shows through.
        if (c.capture) setenv("VALIDMANAGER_CAPTURE", c.capture, 1);
        else unsetenv("VALIDMANAGER_CAPTURE");
        if (c.pace) setenv("VALIDMANAGER_CAPTURE_PACE", c.pace, 1);
        else unsetenv("VALIDMANAGER_CAPTURE_PACE");
        auto cfg = CaptureConfig::FromEnvironment();
        EXPECT_EQ(cfg.source, c.source);
        EXPECT_EQ(cfg.path, c.path);
        EXPECT_EQ(cfg.fast, c.fast);
    }
    unsetenv("VALIDMANAGER_CAPTURE");
    unsetenv("VALIDMANAGER_CAPTURE_PACE");
}

TEST_F(CaptureHubTest, RealtimePaceDropsWhatAFullRingCannotHold) {
    CaptureConfig cfg;
    cfg.source = CaptureConfig::Source::File;
    cfg.path = Wav(44100, 0.3, 100);
    CaptureHub::Instance().Configure(cfg);
    auto c = CaptureHub::Instance().Subscribe(44100, 1000);  // never read
    // The loop below waits for SourceEnded, not for the consumer's Finished, which would also need
    // the ring to be emptied.
    ASSERT_TRUE(CaptureHub::Instance().Start());
    while (!CaptureHub::Instance().SourceEnded()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(c->Available(), 1000u);
    // Source and consumer share one rate, so the sum is exact: 0.3 s at 44100 is 13230 samples,
    // each either delivered or counted as dropped.
    EXPECT_EQ(c->Delivered() + c->Dropped(), 44100u * 3 / 10);
}

}  // namespace
