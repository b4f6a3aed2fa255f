// The media family through its C entry points, in the built library, with a
// WAV file as the microphone and the null output.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "core/media/Mp3.h"
#include "core/media/Pcm.h"
#include "tests/support/TestSupport.h"
#include "validmanager/validmanager.h"

using namespace vm::media;
namespace fs = std::filesystem;

namespace {

// Opened at the first call and never closed, so all tests share one engine and its state. A null
// handle is caught in SetUp.
void* Library() {
    static void* h = dlopen(VM_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    return h;
}

// Looks the entry point up by name at each call, with the signature taken from the public header.
// The test is therefore not linked to the function, and the name must be one the library exports.
#define CALL(name, ...) (reinterpret_cast<decltype(&::name)>(dlsym(Library(), #name)))(__VA_ARGS__)

// Filled by callbacks from the library and read by the test, hence the lock. The callbacks carry
// only a number, so the record is a global.
struct Recorded {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int32_t> codes;
    std::vector<int32_t> progress;
};
Recorded g_rec;

void OnCode(int32_t c) {
    std::lock_guard l(g_rec.m);
    g_rec.codes.push_back(c);
    g_rec.cv.notify_all();
}
// Nobody is woken here: no test waits on progress; they call vmMediaDrain and then read it.
void OnProgress(int32_t v) {
    std::lock_guard l(g_rec.m);
    g_rec.progress.push_back(v);
}

// Waits (bounded, so a fault fails instead of hanging) for a code.
bool WaitForCode(int32_t code) {
    // Searches all the codes since SetUp, not just the newest. Waiting twice for the same code in
    // one test would return at once the second time.
    std::unique_lock l(g_rec.m);
    return g_rec.cv.wait_for(l, std::chrono::seconds(30), [&] {
        return std::find(g_rec.codes.begin(), g_rec.codes.end(), code) != g_rec.codes.end();
    });
}

// Interleaved, with the same signal in every channel: frame f, channel c is at f * channels + c. A
// quarter second of stereo at 44100 Hz is 11025 frames and 22050 samples.
PcmBuffer Sine(int rate, int channels, double seconds, double hz, float amp = 0.5f) {
    PcmBuffer b;
    b.rate = rate;
    b.channels = channels;
    int64_t frames = int64_t(seconds * rate);
    b.samples.resize(size_t(frames) * channels);
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            b.samples[size_t(f) * channels + c] = amp * float(std::sin(2 * M_PI * hz * double(f) / rate));
    return b;
}

// A sine crosses zero twice per cycle, so one second of 440 Hz gives about 880, whatever the
// sample rate.
int ZeroCrossings(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

class MediaLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Library(), nullptr) << dlerror();
        setenv("VALIDMANAGER_OUTPUT", "null", 1);
        setenv("VALIDMANAGER_CAPTURE_PACE", "fast", 1);
        setenv("VALIDMANAGER_QUIET", "1", 1);
        // A capture file set by an earlier test would otherwise still be the microphone here.
        unsetenv("VALIDMANAGER_CAPTURE");
        {
            std::lock_guard l(g_rec.m);
            g_rec.codes.clear();
            g_rec.progress.clear();
        }
        // The trailing slash is needed: the tests append file names to root_ directly.
        root_ = dir_.path().string() + "/record/";
        CALL(setKivMixerWriteAblePath, root_.c_str());
        CALL(setKivMixerCallBack, &OnCode);
        CALL(setKivMixerPCMPlayCallBack, &OnProgress);
    }
    // Shuts the engine down while dir_ still exists, as members are destroyed only after TearDown.
    void TearDown() override {
        CALL(vmMediaShutdown);
        unsetenv("VALIDMANAGER_HEADSET");
    }
    // Returns a copy made under the lock, so a test can compare it while callbacks may still
    // arrive.
    std::vector<int32_t> Codes() {
        std::lock_guard l(g_rec.m);
        return g_rec.codes;
    }
    std::vector<int32_t> Progress() {
        std::lock_guard l(g_rec.m);
        return g_rec.progress;
    }
    zimbrel::test::TempDir dir_;
    std::string root_;
};

TEST_F(MediaLibrary, FileCaptureReachesTheRecorderAtItsRate) {
    std::string wav = (dir_ / "mic.wav").string();
    // Recorded at 8000 Hz on purpose: the take has to be resampled to the 44100 Hz asked for
    // below.
    ASSERT_TRUE(WriteWav16(wav, Sine(8000, 1, 1.0, 440)));
    setenv("VALIDMANAGER_CAPTURE", ("file:" + wav).c_str(), 1);
    setenv("VALIDMANAGER_HEADSET", "on", 1);
    int32_t rate = 44100, size = 4096;
    CALL(startKivMixerRecorder, &rate, &size);
    CALL(startKivMixer);
    // Polls for at most 3000 x 10 ms, or 30 seconds. Stopping before the file has run out would
    // cut the take short.
    for (int i = 0; i < 3000 && !CALL(vmCaptureEnded); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(CALL(vmCaptureEnded), 1);
    CALL(stopKivMixer);
    // Complete as soon as stop returns: one second at 44100 Hz, 16-bit mono.
    PcmBuffer take;
    ASSERT_TRUE(ReadRawS16(root_ + "mix.pcm", 1, 44100, take));
    EXPECT_NEAR(double(take.Frames()), 44100.0, 8.0);
    // The pitch is kept as well as the length: 880 crossings in one second are still 440 Hz.
    EXPECT_NEAR(ZeroCrossings(take.samples), 880, 4);
    EXPECT_TRUE(Codes().empty());  // with a headset the source is not muted
}

TEST_F(MediaLibrary, NoCaptureSourceStillMakesAnEmptyTake) {
    setenv("VALIDMANAGER_CAPTURE", ("file:" + (dir_ / "missing.wav").string()).c_str(), 1);
    setenv("VALIDMANAGER_HEADSET", "off", 1);
    int32_t rate = 44100, size = 4096;
    CALL(startKivMixerRecorder, &rate, &size);
    CALL(startKivMixer);
    CALL(stopKivMixer);
    EXPECT_TRUE(fs::exists(root_ + "mix.pcm"));
    EXPECT_EQ(fs::file_size(root_ + "mix.pcm"), 0u);
    // Lets pending callbacks arrive before the codes are compared.
    CALL(vmMediaDrain);
    EXPECT_EQ(Codes(), std::vector<int32_t>{4});  // no headset: mute the backing track
}

TEST_F(MediaLibrary, PreviewThenMp3PlaybackRaiseTheirEndCodesInOrder) {
    ASSERT_TRUE(WriteRawS16(root_ + "mix.pcm", Sine(44100, 1, 0.3, 300)));
    ASSERT_TRUE(WriteRawS16(root_ + "mixsrc.pcm", Sine(44100, 2, 0.25, 500)));
    int32_t offset = 0, skip = 0;
    CALL(kivMixerPreview, &offset, &skip);
    ASSERT_TRUE(WaitForCode(1));
    EXPECT_EQ(CALL(isKivMixerInPreview), 0);
    // The end code can be seen before the last progress call has been delivered; after the drain
    // the list is complete.
    CALL(vmMediaDrain);
    auto preview = Progress();
    ASSERT_FALSE(preview.empty());
    EXPECT_TRUE(std::is_sorted(preview.begin(), preview.end()));
    {
        // Only the progress is cleared. The codes stay, so that {1, 5} below also proves their
        // order and that nothing came between.
        std::lock_guard l(g_rec.m);
        g_rec.progress.clear();
    }

    std::string mp3 = root_ + "song.mp3";
    ASSERT_TRUE(EncodeMp3(mp3, Sine(44100, 2, 0.4, 440)));
    int32_t percent = 0;
    CALL(playKivMixerMp3, "song.mp3", &percent);
    ASSERT_TRUE(WaitForCode(5));
    CALL(vmMediaDrain);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{1, 5}));
    auto p = Progress();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), 100);
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
}

TEST_F(MediaLibrary, StoppedPreviewRaisesNothing) {
    // At the fast pace a five-second preview could end before the next line asks about it, and
    // would then raise its end code.
    setenv("VALIDMANAGER_CAPTURE_PACE", "realtime", 1);
    ASSERT_TRUE(WriteRawS16(root_ + "mix.pcm", Sine(44100, 1, 5.0, 300)));
    int32_t offset = 0, skip = 0;
    CALL(kivMixerPreview, &offset, &skip);
    EXPECT_EQ(CALL(isKivMixerInPreview), 1);
    CALL(stopKivMixerPreview);
    EXPECT_EQ(CALL(isKivMixerInPreview), 0);
    // An end code wrongly raised by the stop would be delivered here, before the check.
    CALL(vmMediaDrain);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(MediaLibrary, MixToMp3WritesTheTakeOverItsSource) {
    ASSERT_TRUE(WriteRawS16(root_ + "mix.pcm", Sine(44100, 1, 0.5, 300)));
    ASSERT_TRUE(WriteRawS16(root_ + "mixsrc.pcm", Sine(44100, 2, 0.6, 500)));
    CALL(mixToMp3, "out.mp3", 0.5f, 1.0f, 0);
    ASSERT_TRUE(WaitForCode(2));
    PcmBuffer out;
    ASSERT_TRUE(DecodeMp3(root_ + "out.mp3", out));
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.rate, 44100);
    // The longer input sets the length: 0.6 s of source against 0.5 s of take. The tolerance
    // leaves room for MP3 padding, one frame being 1152 samples or about 26 ms.
    EXPECT_NEAR(out.Seconds(), 0.6, 0.05);
    EXPECT_FALSE(fs::exists(root_ + "out.mp3.tmp"));
    // From root_ this name would land beside the record folder, in dir_. It is refused with code 8
    // and nothing is written there.
    CALL(mixToMp3, "../escape.mp3", 1.0f, 1.0f, 0);
    ASSERT_TRUE(WaitForCode(8));
    EXPECT_FALSE(fs::exists(dir_ / "escape.mp3"));
}

TEST_F(MediaLibrary, DecodedMp3BecomesTheMixSource) {
    std::string mp3 = (dir_ / "song.mp3").string();
    ASSERT_TRUE(EncodeMp3(mp3, Sine(22050, 1, 0.5, 440)));
    CALL(getMp3PCM, mp3.c_str());
    PcmBuffer src;
    // Raw PCM has no header, so a wrong format shows as a wrong length: 0.5 s left as mono 22050
    // Hz would read as 0.125 s.
    ASSERT_TRUE(ReadRawS16(root_ + "mixsrc.pcm", 2, 44100, src));
    EXPECT_NEAR(src.Seconds(), 0.5, 0.06);  // stereo 44100 Hz whatever the MP3 was
    // Removed so that its return proves the second call wrote it. That call reports by code 0,
    // while getMp3PCM has finished its file when it returns.
    fs::remove(root_ + "mixsrc.pcm");
    CALL(getKivMixerMp3PCM, mp3.c_str());
    ASSERT_TRUE(WaitForCode(0));
    EXPECT_TRUE(fs::exists(root_ + "mixsrc.pcm"));
}

TEST_F(MediaLibrary, EffectsPlayByStemSeveralAtOnce) {
    // Three-second voices at real pace are still sounding when they are counted.
    setenv("VALIDMANAGER_CAPTURE_PACE", "realtime", 1);
    fs::create_directories(dir_ / "pkg/Audio");
    ASSERT_TRUE(EncodeMp3((dir_ / "pkg/Audio/weak.mp3").string(), Sine(44100, 2, 3.0, 440)));
    CALL(setEffectRootPath, (dir_ / "pkg").string().c_str());
    CALL(preLoadEffect, "Audio/weak.mp3");
    // Preloading must not start a voice.
    EXPECT_EQ(CALL(vmMediaVoiceCount), 0);
    CALL(playEffect, "weak", 0, 1.0f, 0.0f, 1.0f);
    CALL(playEffect, "weak", 0, 1.0f, 0.0f, 1.0f);
    CALL(playEffect, "Audio/weak.mp3", 0, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(CALL(vmMediaVoiceCount), 3);
    CALL(playEffect, "nosuch", 0, 1.0f, 0.0f, 1.0f);
    // The path leads to the real file, yet it is refused for its "..", so the count stays at 3.
    CALL(playEffect, "../pkg/Audio/weak.mp3", 0, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(CALL(vmMediaVoiceCount), 3);
    float v = 0.2f;
    CALL(setEffectVolume, &v);
}

TEST_F(MediaLibrary, StreamBufferAtSpeedZeroIsBitExact) {
    std::string wav = (dir_ / "bgm.wav").string();
    ASSERT_TRUE(WriteWav16(wav, Sine(44100, 2, 0.5, 440)));
    PcmBuffer expect;
    ASSERT_TRUE(ReadSoundFile(wav, expect));
    int32_t rate = 44100, ch = 2;
    CALL(initBuffer, wav.c_str(), &rate, &ch);
    std::vector<float> got, block(1000);
    float speed = 0, capo = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        // len goes in as the room in the block and comes back as the samples written, so it is set
        // anew for each call.
        int32_t len = int32_t(block.size());
        int32_t more = CALL(fillBuffer, block.data(), &len, &speed, &capo);
        // Appended before the end is tested, because the call that reports the end may still carry
        // samples.
        got.insert(got.end(), block.begin(), block.begin() + len);
        if (more != 1) break;
    }
    EXPECT_EQ(got, expect.samples);
    // The position counts frames and the buffer holds samples: 11025 frames x 2 channels is sample
    // 22050, compared below.
    int32_t at = 11025;  // frames: a quarter of a second in
    CALL(setPlaySamplePosition, &at);
    int32_t len = 4;
    CALL(fillBuffer, block.data(), &len, &speed, &capo);
    ASSERT_EQ(len, 4);
    EXPECT_EQ(block[0], expect.samples[22050]);
    CALL(AudioFliterSrc_stop);
    len = 4;
    EXPECT_EQ(CALL(fillBuffer, block.data(), &len, &speed, &capo), -1);
    EXPECT_EQ(len, 0);
}

TEST_F(MediaLibrary, TempoConversionWritesItsFile) {
    std::string wav = (dir_ / "in.wav").string();
    ASSERT_TRUE(WriteWav16(wav, Sine(44100, 2, 1.0, 440)));
    // Speed is a change in percent: 100 doubles the tempo, so one second becomes half a second,
    // and 0 leaves it as it is.
    float speed = 100, capo = 0;
    std::string out = (dir_ / "fast.wav").string();
    CALL(startTempoConvert, wav.c_str(), out.c_str(), &speed, &capo);
    ASSERT_TRUE(WaitForCode(7));
    PcmBuffer res;
    ASSERT_TRUE(ReadSoundFile(out, res));
    EXPECT_NEAR(res.Seconds(), 0.5, 0.05);
}

// The variable is read at each call, so a change between two calls shows at once.
TEST_F(MediaLibrary, HeadsetFollowsTheEnvironmentWhereSet) {
    setenv("VALIDMANAGER_HEADSET", "on", 1);
    EXPECT_EQ(CALL(isKivMixerHeadSetOn), 1);
    setenv("VALIDMANAGER_HEADSET", "off", 1);
    EXPECT_EQ(CALL(isKivMixerHeadSetOn), 0);
}

}  // namespace
