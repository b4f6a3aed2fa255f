/*
 * Checks the audio building blocks: sample conversion, resampling, tempo and pitch change, MP3 and
 * raw files, and the mixing of a take with its source. Most inputs are generated sines, and
 * results that pass through a filter or a codec are judged by length and by sign changes per
 * second, since their samples cannot match exactly. Where the result must be exact, as at speed
 * zero, samples are compared directly. Tests that write files do so in a temporary directory of
 * their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/media/Mp3.h"
#include "core/media/Pcm.h"
#include "core/media/TakeMix.h"
#include "core/media/Tempo.h"
#include "tests/support/TestSupport.h"

using namespace vm::media;

namespace {

// Samples are interleaved, and each channel is shifted by one radian from the one before, so a
// stereo signal has two different channels and swapping them would show.
PcmBuffer Sine(int rate, int channels, double seconds, double hz, float amp = 0.5f) {
    PcmBuffer b;
    b.rate = rate;
    b.channels = channels;
    int64_t frames = int64_t(seconds * rate);
    b.samples.resize(size_t(frames) * channels);
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            b.samples[size_t(f) * channels + c] = amp * float(std::sin(2 * M_PI * hz * double(f) / rate + c));
    return b;
}

// With the channel count as stride only the first channel is looked at; stepping by 1 through
// stereo data would count the jumps between channels. A 440 Hz tone gives about 880 a second.
int ZeroCrossings(const std::vector<float>& s, int stride = 1) {
    int n = 0;
    for (size_t i = size_t(stride); i < s.size(); i += size_t(stride))
        if ((s[i - size_t(stride)] < 0) != (s[i] < 0)) ++n;
    return n;
}

}  // namespace

TEST(MediaPcm, FloatToS16RoundsAndClamps) {
    struct Case {
        float in;
        int16_t out;
    } cases[] = {{0.0f, 0}, {1.0f, 32767}, {-1.0f, -32767}, {2.0f, 32767}, {-3.0f, -32768}, {0.5f, 16384}, {NAN, 0}};
    for (auto& c : cases) EXPECT_EQ(FloatToS16(c.in), c.out) << c.in;
}

TEST(MediaPcm, StreamResamplerKeepsRateAcrossBlocks) {
    struct Case {
        int in, out;
    } cases[] = {{8000, 44100}, {44100, 8000}, {48000, 44100}, {44100, 44100}};
    for (auto& c : cases) {
        // One resampler takes the whole signal, because it carries its filter state from block to
        // block. At 8000 Hz it is fed 24 blocks of 333 and a last one of 8, and each call appends
        // to the same output.
        StreamResampler r(c.in, c.out);
        std::vector<float> out;
        PcmBuffer src = Sine(c.in, 1, 1.0, 220);
        for (size_t pos = 0; pos < src.samples.size(); pos += 333)
            r.Process(src.samples.data() + pos, std::min<size_t>(333, src.samples.size() - pos), out);
        // What the filter holds back is all that is missing.
        EXPECT_NEAR(double(out.size()) + r.DelaySamples(), double(c.out), 2.0) << c.in << "->" << c.out;
        // Still a 220 Hz tone: 440 sign changes a second of what came out.
        EXPECT_NEAR(ZeroCrossings(out), 440.0 * double(out.size()) / c.out, 3) << c.in << "->" << c.out;
    }
}

TEST(MediaPcm, ConformChangesChannelsAndRate) {
    PcmBuffer mono = Sine(22050, 1, 0.5, 100);
    PcmBuffer st = Conform(mono, 44100, 2);
    EXPECT_EQ(st.channels, 2);
    EXPECT_EQ(st.rate, 44100);
    EXPECT_NEAR(double(st.Frames()), 22050.0, 1.0);
    // The mono signal is copied to both sides, so left and right must be equal bit for bit, not
    // just close.
    for (int64_t f = 0; f < st.Frames(); f += 97) EXPECT_EQ(st.samples[size_t(f) * 2], st.samples[size_t(f) * 2 + 1]);
}

TEST(MediaTempo, SpeedZeroIsBitExact) {
    PcmBuffer in = Sine(44100, 2, 0.7, 330);
    PcmBuffer out = ChangeTempo(in, 0.0f, 0.0f);
    EXPECT_EQ(out.samples, in.samples);

    // The stream form must pass samples through as well: all that was put in can be taken at once,
    // with no delay held back.
    TempoStream ts(44100, 2);
    ts.Set(0, 0);
    std::vector<float> got(in.samples.size());
    ts.Put(in.samples.data(), size_t(in.Frames()));
    EXPECT_EQ(ts.Take(got.data(), size_t(in.Frames())), size_t(in.Frames()));
    EXPECT_EQ(got, in.samples);
}

// The first number is a change of speed in percent, the second a change of pitch in semitones. At
// +100 the 2 s become 1 s, yet the tone still has 880 sign changes a second; merely playing the
// samples faster would give 1760.
TEST(MediaTempo, SpeedChangesLengthButNotPitch) {
    PcmBuffer in = Sine(44100, 1, 2.0, 440);
    PcmBuffer faster = ChangeTempo(in, 100.0f, 0.0f);  // twice as fast
    EXPECT_NEAR(faster.Seconds(), 1.0, 0.05);
    EXPECT_NEAR(double(ZeroCrossings(faster.samples)) / faster.Seconds(), 880.0, 25.0);
    PcmBuffer up = ChangeTempo(in, 0.0f, 12.0f);  // an octave up, same length
    EXPECT_NEAR(up.Seconds(), 2.0, 0.05);
    EXPECT_NEAR(double(ZeroCrossings(up.samples)) / up.Seconds(), 1760.0, 50.0);
}

TEST(MediaMp3, EncodeThenDecodeKeepsFormatAndDuration) {
    zimbrel::test::TempDir dir;
    struct Case {
        int rate, channels;
        double seconds;
    } cases[] = {{44100, 2, 1.0}, {44100, 1, 0.5}, {48000, 2, 0.3}};
    for (auto& c : cases) {
        PcmBuffer in = Sine(c.rate, c.channels, c.seconds, 440);
        std::string path = (dir / "t.mp3").string();
        std::string err;
        ASSERT_TRUE(EncodeMp3(path, in, &err)) << err;
        // Each case writes to the same name, so there is one file here in the later rounds too, as
        // the new one replaces the old.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
        PcmBuffer out;
        ASSERT_TRUE(DecodeMp3(path, out, &err)) << err;
        EXPECT_EQ(out.rate, c.rate);
        EXPECT_EQ(out.channels, c.channels);
        // Encoder delay (576 + 529) plus one frame of 1152 at most.
        EXPECT_LE(std::llabs(out.Frames() - in.Frames()), 576 + 529 + 1152) << c.rate << "/" << c.channels;
        // Only the first channel is counted, and dividing by the decoded length keeps the padding
        // added by the encoder from shifting the result much.
        EXPECT_NEAR(ZeroCrossings(out.samples, c.channels) / out.Seconds(), 880.0, 30.0);
    }
}

// The header's frame count is the file's claim: a count of two billion
// frames reserves no more than the cap and decodes what is really there.
TEST(MediaMp3, AHeaderClaimingAHugeLengthDecodesWhatIsThere) {
    zimbrel::test::TempDir dir;
    std::ifstream in(ZIMBREL_FIXTURES "/resources/tone.mp3", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t xing = bytes.find("Xing");
    ASSERT_NE(xing, std::string::npos);
    // The untouched file is decoded first, to give the length that the altered one is compared
    // with.
    PcmBuffer honest;
    std::string err;
    const std::string path = (dir / "claims.mp3").string();
    ASSERT_TRUE(WriteFileReplacing(path, bytes.data(), bytes.size()));
    ASSERT_TRUE(DecodeMp3(path, honest, &err)) << err;
    // The count is a big-endian number 8 bytes after the start of the tag, behind the 4-byte name
    // and 4 bytes of flags. It becomes 0x7fffffff, and the file keeps its size.
    bytes.replace(xing + 8, 4, "\x7f\xff\xff\xff");  // the frame count
    ASSERT_TRUE(WriteFileReplacing(path, bytes.data(), bytes.size()));
    PcmBuffer out;
    ASSERT_TRUE(DecodeMp3(path, out, &err)) << err;
    EXPECT_NEAR(double(out.Frames()), double(honest.Frames()), 576 + 529 + 1152);  // gapless trim aside
    // Capacity is checked, not size, because memory reserved on the strength of the header would
    // show only there. The cap is 30 minutes at the file's rate and channel count.
    EXPECT_LE(out.samples.capacity(), size_t(30 * 60) * size_t(out.rate) * size_t(out.channels));
}

TEST(MediaMp3, DecodeRefusesWhatIsNotMp3) {
    zimbrel::test::TempDir dir;
    PcmBuffer out;
    std::string err;
    // Two ways to fail: a file that does not exist, and one that can be read but holds no MP3
    // frame.
    EXPECT_FALSE(DecodeAudioFile((dir / "none.mp3").string(), out, &err));
    std::string junk = (dir / "junk.mp3").string();
    ASSERT_TRUE(WriteFileReplacing(junk, "not an mp3 at all", 17));
    EXPECT_FALSE(DecodeAudioFile(junk, out, &err));
}

// The mono take goes to both sides. Output frame f is the source frame times srcVol plus take
// frame f + offset times dstVol, and whichever is longer sets the length. With offset 1, frame 0
// is 0.5 + 0.2 = 0.7 on the left and -0.5 + 0.2 = -0.3 on the right. With offset -2 the take
// starts two frames late, so the output has 6 frames.
TEST(MediaTakeMix, OffsetsVolumesAndClamps) {
    PcmBuffer take{44100, 1, {0.1f, 0.2f, 0.3f, 0.9f}};
    PcmBuffer src{44100, 2, {0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f}};
    struct Case {
        int64_t offset;
        float srcVol, dstVol;
        std::vector<float> expect;  // stereo frames
    } cases[] = {
        {0, 1, 1, {0.6f, -0.4f, 0.7f, -0.3f, 0.8f, -0.2f, 0.9f, 0.9f}},
        {1, 1, 1, {0.7f, -0.3f, 0.8f, -0.2f, 1.0f, 0.4f}},  // take earlier by one frame; 1.4 clamps to 1
        {-2, 0, 1, {0, 0, 0, 0, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.9f, 0.9f}},
        {0, 2, 0, {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0, 0}},
    };
    for (auto& c : cases) {
        TakeMix m;
        // The mix holds pointers only, so both buffers must live until All has returned.
        m.take = &take;
        m.source = &src;
        m.srcVol = c.srcVol;
        m.dstVol = c.dstVol;
        m.offset = c.offset;
        PcmBuffer out = m.All(44100);
        ASSERT_EQ(out.samples.size(), c.expect.size()) << c.offset;
        for (size_t i = 0; i < c.expect.size(); ++i) EXPECT_NEAR(out.samples[i], c.expect[i], 1e-6) << c.offset << " " << i;
    }
}

TEST(MediaPcm, RawFilesRoundTrip) {
    zimbrel::test::TempDir dir;
    PcmBuffer in{44100, 2, {0.0f, 0.5f, -0.5f, 1.0f}};
    std::string p = (dir / "x.pcm").string();
    ASSERT_TRUE(WriteRawS16(p, in));
    EXPECT_EQ(std::filesystem::file_size(p), 8u);
    PcmBuffer out;
    // A raw file has no header: the 4 samples take just 8 bytes, and the reader must be told the
    // channels and the rate.
    ASSERT_TRUE(ReadRawS16(p, 2, 44100, out));
    ASSERT_EQ(out.samples.size(), 4u);
    // The tolerance is two 16-bit steps, for rounding on the way out and the scale on the way
    // back.
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(out.samples[i], in.samples[i], 1.0 / 16384);
    EXPECT_EQ(Stem("Audio/weak.mp3"), "weak");
    EXPECT_EQ(Stem("weak"), "weak");
}
