/*
 * Tests how audio becomes WAV or raw PCM: sample conversion, the 44-byte header, doubling a mono
 * take, mixing tracks and decoding an MP3 to a file. Small helpers build 16-bit little-endian
 * frames as strings and read fields back, so expectations are compared as bytes. The mixer is
 * called directly and works on streams; Save returns at once and reports through a callback that
 * needs engine ticks. Output is checked to leave no ".part" file after success and no target file
 * after failure.
 */
#include "device/wav/SavWav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "core/media/Mp3.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "shell/core/ZTimer.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

uint32_t U32(const std::string& s, size_t at) {
    // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended into the higher bits.
    // Bytes 10 B1 02 00 give 0x0002B110 = 176400. The caller makes sure that four bytes are there.
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t U16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }
int16_t S16(const std::string& s, size_t at) { return int16_t(U16(s, at)); }

// A file that cannot be opened gives an empty string, so the size checks of the tests catch it.
std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Stereo 16-bit frames as bytes.
std::string Frames(std::initializer_list<std::pair<int16_t, int16_t>> frames) {
    // Low byte first, left before right: -1000 is 0xFC18 and is written as 18 FC.
    std::string s;
    for (auto [l, r] : frames) {
        s.push_back(char(uint16_t(l) & 0xff));
        s.push_back(char(uint16_t(l) >> 8));
        s.push_back(char(uint16_t(r) & 0xff));
        s.push_back(char(uint16_t(r) >> 8));
    }
    return s;
}
std::string Repeat(int16_t l, int16_t r, size_t frames) {
    std::string s;
    for (size_t i = 0; i < frames; ++i) s += Frames({{l, r}});
    return s;
}

class SavWavTest : public test::EngineTest {};

TEST_F(SavWavTest, SampleConversionTruncatesAndClamps) {
    // The scale is 32767 on both sides, so -32768 is not produced. 0.5 gives 16383.5 and is cut to
    // 16383, -0.00002 gives about -0.66 and is cut to 0, and NaN has to be caught before the cast.
    struct Case {
        float in;
        int16_t out;
    } cases[] = {{1.0f, 32767}, {-1.0f, -32767}, {0.5f, 16383}, {-0.00002f, 0}, {0.0f, 0},
                 {1.5f, 32767}, {-2.0f, -32767}, {NAN, 0}};
    std::vector<float> clipData;
    for (auto& c : cases) {
        EXPECT_EQ(SavWav::ToPcm16(c.in), c.out) << c.in;
        clipData.push_back(c.in);
    }
    // The block conversion follows the same rule, little-endian.
    AudioClip clip("t", 1, 44100, clipData);
    std::ostringstream out;
    ASSERT_TRUE(SavWav::ConvertAndWrite(out, clip));
    std::string bytes = out.str();
    ASSERT_EQ(bytes.size(), clipData.size() * 2);
    for (size_t i = 0; i < clipData.size(); ++i) EXPECT_EQ(S16(bytes, i * 2), cases[i].out) << cases[i].in;
}

TEST_F(SavWavTest, HeaderFields) {
    std::string h = SavWav::Header(2, 44100, 176400);
    ASSERT_EQ(h.size(), 44u);
    EXPECT_EQ(h.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 176400 + 44 - 8 = 176436.
    EXPECT_EQ(U32(h, 4), 176436u);
    EXPECT_EQ(h.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(h, 16), 16u);
    EXPECT_EQ(U16(h, 20), 1);
    EXPECT_EQ(U16(h, 22), 2);
    EXPECT_EQ(U32(h, 24), 44100u);
    // Bytes per second are 44100 * 2 channels * 2 bytes; the data size equals this because the
    // header describes one second.
    EXPECT_EQ(U32(h, 28), 176400u);
    EXPECT_EQ(U16(h, 32), 4);
    EXPECT_EQ(U16(h, 34), 16);
    EXPECT_EQ(h.substr(36, 4), "data");
    EXPECT_EQ(U32(h, 40), 176400u);
}

TEST_F(SavWavTest, MonoTakeBecomesTwoChannels) {
    std::string take(100, '\0');
    // Distinct byte values make a shifted or swapped sample visible.
    for (size_t i = 0; i < take.size(); ++i) take[i] = char(i);
    std::istringstream in(take);
    std::ostringstream out;
    ASSERT_TRUE(SavWav::ChangeWavAddHeader(in, out, int64_t(take.size()), 44100, 2, true));
    std::string w = out.str();
    // The 100 bytes are 50 mono samples; doubled they make 200 bytes, plus 44 for the header.
    ASSERT_EQ(w.size(), 244u);
    EXPECT_EQ(U32(w, 40), 200u);
    EXPECT_EQ(U32(w, 4), 236u);
    EXPECT_EQ(U16(w, 22), 2);
    EXPECT_EQ(U32(w, 28), 44100u * 4);
    for (size_t i = 0; i < 50; ++i) {
        // Sample i appears twice in its frame, as left at 44 + 4i and as right two bytes later.
        EXPECT_EQ(w.substr(44 + i * 4, 2), take.substr(i * 2, 2));
        EXPECT_EQ(w.substr(46 + i * 4, 2), take.substr(i * 2, 2));
    }
    std::istringstream in2(take);
    std::ostringstream none;
    // With the last flag false nothing is written, not even a header.
    SavWav::ChangeWavAddHeader(in2, none, 100, 44100, 2, false);
    EXPECT_TRUE(none.str().empty());
}

struct MixTrack {
    std::string data;
    float volume, pan;
    int32_t offset;
};

// Runs the mixer over in-memory tracks and returns the bytes of the file it wrote.
std::string Mix(bool header, std::vector<MixTrack> tracks, const fs::path& out) {
    // The tracks hold plain pointers to these streams. Allocating them one by one keeps the
    // addresses fixed while the vector grows.
    std::vector<std::unique_ptr<std::istringstream>> streams;
    std::vector<TrickInfo> infos;
    for (auto& t : tracks) {
        streams.push_back(std::make_unique<std::istringstream>(t.data));
        // Created with zeros and set afterwards, because the constructor would clamp values such
        // as a pan of 2.0 to 1.
        infos.emplace_back(streams.back().get(), 0.0f, 0.0f, t.offset);
        infos.back().set_volume(t.volume);  // the setters store any value
        infos.back().set_pan(t.pan);
    }
    EXPECT_TRUE(SavWav::CombimeWAVTracks(header, out.string(), infos, nullptr));
    EXPECT_FALSE(fs::exists(out.string() + ".part"));
    return Slurp(out);
}

TEST_F(SavWavTest, TrackValuesAreClampedAtCreation) {
    std::istringstream s;
    TrickInfo t(&s, 1.7f, -0.2f, 12);
    EXPECT_EQ(t.volume(), 1.0f);
    EXPECT_EQ(t.pan(), 0.0f);
    EXPECT_EQ(t.offset(), 12);
    t.set_volume(3.0f);
    EXPECT_EQ(t.volume(), 3.0f);
}

TEST_F(SavWavTest, MixerTable) {
    auto out = data_ / "mix.wav";
    // A track's share is its volume over the sum of volumes; pan is the gain on the left and 1 -
    // pan on the right. For the 0.3 and 0.7 case the left is 1000 * 0.5 * 0.3 + 2000 * 0.5 * 0.7 =
    // 150 + 700. At the edge, 32767 * 0.5 is cut to 16383 per track, which sums to 32766.
    struct Case {
        const char* what;
        std::vector<MixTrack> tracks;
        std::string expect;
    } cases[] = {
        {"equal shares, centre pan",
         {{Frames({{1000, -1000}}), 1, 0.5f, 0}, {Frames({{1000, -1000}}), 1, 0.5f, 0}},
         Frames({{500, -500}})},
        {"left beyond range clamps high",
         {{Frames({{32767, 0}}), 1, 2.0f, 0}, {Frames({{32767, 0}}), 1, 2.0f, 0}},
         Frames({{32767, 0}})},
        {"left beyond range clamps low, not to -32768",
         {{Frames({{-32768, 0}}), 1, 2.0f, 0}, {Frames({{-32768, 0}}), 1, 2.0f, 0}},
         Frames({{-32766, 0}})},
        {"full shares at the edge stay in range",
         {{Frames({{32767, 0}}), 1, 1.0f, 0}, {Frames({{32767, 0}}), 1, 1.0f, 0}},
         Frames({{32766, 0}})},
        {"pan 0.3 and 0.7 shares",
         {{Frames({{1000, 1000}}), 0.5f, 0.3f, 0}, {Frames({{2000, 2000}}), 0.5f, 0.7f, 0}},
         Frames({{int16_t(150 + 700), int16_t(350 + 300)}})},
        {"all volumes zero is silence",
         {{Frames({{1000, 1000}}), 0, 0.5f, 0}, {Frames({{1000, 1000}}), 0, 0.5f, 0}},
         Frames({{0, 0}})},
        {"offsets skip bytes of each track",
         {{Frames({{9, 9}, {1000, 1000}}), 1, 1.0f, 4}, {Frames({{7, 7}, {7, 7}, {2000, 0}}), 1, 1.0f, 8}},
         Frames({{1500, 0}})},
    };
    // In the offset case 4 and 8 bytes skip one and two frames, so 1000 and 2000 meet at half
    // share: 500 + 500 * 2 = 1500, with nothing on the right at pan 1.
    for (auto& c : cases) EXPECT_EQ(Mix(false, c.tracks, out), c.expect) << c.what;
}

TEST_F(SavWavTest, ShortTrackEndsAndTheRestIsTrackZeroAlone) {
    auto out = data_ / "mix.wav";
    // Track 0: 512 frames (two blocks); track 1 half a block shorter.
    std::string t0 = Repeat(1000, 1000, 512), t1 = Repeat(1000, 1000, 512 - 128);
    std::string got = Mix(false, {{t0, 1, 1.0f, 0}, {t1, 1, 1.0f, 0}}, out);
    ASSERT_EQ(got.size(), t0.size());
    EXPECT_EQ(S16(got, 0), 1000);         // first block: both at half share
    // Blocks are 1024 bytes. Track 1 has 1536, so its second block is half full and is left out
    // entirely. Track 0 keeps its share of one half instead of rising to full volume: 1000 * 0.5 =
    // 500.
    EXPECT_EQ(S16(got, 1024), 500);       // from the short block on: track 0's share only
    // Byte 2044 is the left sample of the last frame.
    EXPECT_EQ(S16(got, 2044), 500);
}

TEST_F(SavWavTest, HeaderIsTrackZerosWithSizesOfWhatWasWritten) {
    auto out = data_ / "mix.wav";
    std::string body0 = Repeat(100, 100, 300), body1 = Repeat(100, 100, 300);
    std::string t0 = SavWav::Header(2, 44100, uint32_t(body0.size())) + body0;
    std::string t1 = SavWav::Header(2, 44100, uint32_t(body1.size())) + body1;
    // Track 0 skips 400 of its 1200 body bytes, counted after its header, and leaves 800. The
    // longer rest of track 1 is not written, so the file has 844 bytes and a RIFF size of 836.
    std::string got = Mix(true, {{t0, 1, 0.5f, 400}, {t1, 1, 0.5f, 0}}, out);
    ASSERT_EQ(got.size(), 44 + body0.size() - 400);
    EXPECT_EQ(got.substr(8, 32), t0.substr(8, 32));  // track 0's format block
    EXPECT_EQ(U32(got, 40), uint32_t(body0.size() - 400));
    EXPECT_EQ(U32(got, 4), uint32_t(36 + body0.size() - 400));
}

TEST_F(SavWavTest, MixerProgressArrivesOnTheMainThread) {
    std::string t0 = Repeat(1, 1, 1024);
    std::istringstream s0(t0);
    std::vector<TrickInfo> tracks{TrickInfo(&s0, 1, 0.5f, 0)};
    std::vector<float> seen;
    // Fetched on the main thread before the worker starts, so the worker is not the first to ask
    // for it.
    auto* timer = ZTimer::Instance();
    (void)timer;
    std::thread worker([&] {
        SavWav::CombimeWAVTracks(false, (data_ / "p.wav").string(), tracks, [&](float p) { seen.push_back(p); });
    });
    worker.join();
    // The worker has finished, yet the progress calls still wait for a tick; seen is therefore
    // touched by this thread alone.
    EXPECT_TRUE(seen.empty());
    Engine::Get().Tick(0.02);
    // 1024 frames are 4096 bytes, four blocks of 1024 with one report per block.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
}

class SaveTest : public SavWavTest {
protected:
    // Ticks the engine until the callback has run, for up to 5000 rounds with 1 ms of sleep. An
    // empty result means that no answer came, which is kept apart from an answer of false.
    std::optional<bool> Run(bool header, const std::string& mp3, const std::string& wav) {
        std::optional<bool> result;
        SavWav::Save(header, mp3, wav, [&](bool ok) { result = ok; });
        EXPECT_FALSE(result.has_value());  // returns at once
        for (int i = 0; i < 5000 && !result; ++i) {
            Engine::Get().Tick(0.02);
            if (!result) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return result;
    }
    std::string MakeMp3(double seconds) {
        vm::media::PcmBuffer pcm;
        pcm.rate = 44100;
        pcm.channels = 2;
        pcm.samples.resize(size_t(seconds * 44100) * 2);
        // i / 2 is the frame number, so both channels get the same value; 0.0627 radians per frame
        // at 44100 Hz is a tone of about 440 Hz.
        for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = 0.4f * float(std::sin(double(i / 2) * 0.0627));
        std::string p = (data_ / "song.mp3").string();
        EXPECT_TRUE(vm::media::EncodeMp3(p, pcm));
        return p;
    }
};

TEST_F(SaveTest, OneSecondStereoWithHeader) {
    std::string mp3 = MakeMp3(1.0);
    // The nested folders are not made here, so Save has to create them.
    auto wav = data_ / "out" / "deep" / "song.wav";
    ASSERT_EQ(Run(true, mp3, wav.string()), std::optional<bool>(true));
    std::string w = Slurp(wav);
    uint32_t data = U32(w, 40);
    // Gapless decoding gives the exact second back.
    EXPECT_EQ(data, 44100u * 2 * 2);
    EXPECT_EQ(U32(w, 4), data + 36);
    EXPECT_EQ(U32(w, 28), 44100u * 2 * 2);
    EXPECT_EQ(U16(w, 32), 4);
    EXPECT_EQ(w.size(), size_t(data) + 44);
    EXPECT_FALSE(fs::exists(wav.string() + ".part"));
}

TEST_F(SaveTest, WithoutHeaderOnlySamples) {
    std::string mp3 = MakeMp3(1.0);
    auto pcm = data_ / "record" / "mixsrc.pcm";
    ASSERT_EQ(Run(false, mp3, pcm.string()), std::optional<bool>(true));
    // Exactly one second of samples; a header would add 44 bytes.
    EXPECT_EQ(fs::file_size(pcm), 44100u * 2 * 2);
}

TEST_F(SaveTest, MissingMp3FailsAndMakesNoFile) {
    LogCapture log;
    auto mp3 = (data_ / "none.mp3").string();
    auto wav = data_ / "x.wav";
    ASSERT_EQ(Run(true, mp3, wav.string()), std::optional<bool>(false));
    EXPECT_TRUE(log.Contains("[error] No Such mp3 :" + mp3));
    EXPECT_FALSE(fs::exists(wav));
}

TEST_F(SaveTest, UndecodableFileFailsAndMakesNoFile) {
    auto bad = data_ / "bad.mp3";
    // The temporary stream closes at the end of this statement, so the text is on disk before Save
    // opens the file.
    std::ofstream(bad) << "definitely not audio";
    auto wav = data_ / "x.wav";
    LogCapture log;
    ASSERT_EQ(Run(true, bad.string(), wav.string()), std::optional<bool>(false));
    EXPECT_TRUE(log.Contains(bad.string()));
    // The path was valid and writable, so its absence shows that a failed decode leaves no target
    // behind.
    EXPECT_FALSE(fs::exists(wav));
}

}  // namespace
}  // namespace zimbrel
