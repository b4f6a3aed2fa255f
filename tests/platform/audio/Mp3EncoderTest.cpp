// The WAV reader and the MP3 encoder of platform/audio: what the reader
// reports, what the encoded file decodes to, and that a failed encoding
// leaves the earlier file as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/Mp3Encoder.h"
#include "platform/audio/WavFileReader.h"
#include "platform/core/FileUtil.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

// Appends the low `bytes` bytes of v, least significant first, as RIFF stores numbers: 44100
// (0xAC44) in four bytes becomes 44 AC 00 00. With two bytes the upper half of v is dropped.
void Put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}

// A canonical 44-byte-header WAV of `format` 1 (PCM) or 3 (float).
std::string Wav(int rate, int channels, int bits, const std::string& data, int format = 1) {
    std::string s = "RIFF";
    // The RIFF size counts everything after this field: 8 bytes of "WAVEfmt ", 4 + 16 for the
    // format chunk and 8 for the data chunk's header make 36. Twelve bytes of samples therefore
    // give 48.
    Put(s, uint32_t(36 + data.size()), 4);
    s += "WAVEfmt ";
    Put(s, 16, 4);
    Put(s, uint32_t(format), 2);
    Put(s, uint32_t(channels), 2);
    Put(s, uint32_t(rate), 4);
    // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
    Put(s, uint32_t(rate * channels * bits / 8), 4);
    Put(s, uint32_t(channels * bits / 8), 2);
    Put(s, uint32_t(bits), 2);
    s += "data";
    Put(s, uint32_t(data.size()), 4);
    return s + data;
}

// Interleaved samples, a frame at a time, with 440 Hz in the first channel and 660 Hz in the
// second, so the two channels differ. The peak of 12000 stays well inside int16_t. 1.5 s at 44100
// Hz stereo is 66150 frames, or 132300 samples.
std::vector<int16_t> Sine(int rate, int channels, double seconds) {
    std::vector<int16_t> v;
    const int frames = int(rate * seconds);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            v.push_back(int16_t(12000 * std::sin(2 * M_PI * (440.0 + 220 * c) * i / rate)));
    return v;
}

// Copies the samples in the host's byte order, which agrees with the WAV layout on a little-endian
// machine.
std::string Bytes(const std::vector<int16_t>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * 2);
}

TEST(WavFileReaderTest, ReportsTheFormatAndReadsFramesBlockByBlock) {
    test::TempDir dir;
    const std::vector<int16_t> pcm{1, -2, 3, -4, 5, -6};
    ASSERT_TRUE(WriteFileAtomic(dir / "s16.wav", Wav(44100, 2, 16, Bytes(pcm))));
    WavFileReader r;
    ASSERT_TRUE(r.Open(dir / "s16.wav"));
    EXPECT_EQ(r.rate(), 44100);
    EXPECT_EQ(r.channels(), 2);
    // Frames, not samples: six values over two channels make three. Read counts in the same unit,
    // so the calls below return 2, 1 and then 0 at the end.
    EXPECT_EQ(r.frames(), 3);
    EXPECT_TRUE(r.isPcm16Wav());
    int16_t block[4] = {};
    ASSERT_EQ(r.Read(block, 2), 2);
    EXPECT_EQ(std::vector<int16_t>(block, block + 4), std::vector<int16_t>({1, -2, 3, -4}));
    // One frame is left for a request of two, so just the first two values of the block are
    // compared.
    ASSERT_EQ(r.Read(block, 2), 1);
    EXPECT_EQ(block[0], 5);
    EXPECT_EQ(block[1], -6);
    EXPECT_EQ(r.Read(block, 2), 0);

    // Float samples are a WAV but not 16-bit PCM; text is not a sound file.
    float f[2] = {0.5f, -0.5f};
    ASSERT_TRUE(WriteFileAtomic(dir / "f32.wav", Wav(48000, 1, 32, std::string(reinterpret_cast<char*>(f), 8), 3)));
    // The same reader is opened again with no close in between, and must report the new file's
    // format rather than the old one's.
    ASSERT_TRUE(r.Open(dir / "f32.wav"));
    EXPECT_FALSE(r.isPcm16Wav());
    EXPECT_EQ(r.rate(), 48000);
    ASSERT_TRUE(WriteFileAtomic(dir / "text.wav", "not a sound"));
    std::string why;
    EXPECT_FALSE(r.Open(dir / "text.wav", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(r.Open(dir / "missing.wav"));
    // With no file open after the failed Open, Read gives -1, which callers can tell from the 0 at
    // the end of a file.
    EXPECT_EQ(r.Read(block, 1), -1);
}

TEST(Mp3EncoderTest, TheFileDecodesAtItsRateAndChannelsAndLastsAsLongAsItsInput) {
    struct Case {
        int rate, channels;
        bool floats;
    };
    // The cases cover mono and stereo, and both the int16_t and the float form of Encode.
    for (Case c : {Case{44100, 2, false}, Case{44100, 1, false}, Case{22050, 1, true}, Case{48000, 2, true}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " ch");
        test::TempDir dir;
        const auto pcm = Sine(c.rate, c.channels, 1.5);
        // Encode takes its length in frames while pcm holds interleaved samples, hence the
        // division by the channel count.
        const size_t frames = pcm.size() / size_t(c.channels);
        Mp3Encoder enc;
        ASSERT_TRUE(enc.Open(dir / "out.mp3", c.rate, c.channels));
        if (c.floats) {
            std::vector<float> f;
            for (int16_t s : pcm) f.push_back(float(s) / 32768.0f);
            // Two calls: blocks join without a gap.
            ASSERT_TRUE(enc.Encode(f.data(), 1000));
            // The pointer moves on by samples (1000 times the channels) but the count shrinks by
            // frames. Mixing the two up in stereo would repeat half of the first block.
            ASSERT_TRUE(enc.Encode(f.data() + 1000 * size_t(c.channels), frames - 1000));
        } else {
            ASSERT_TRUE(enc.Encode(pcm.data(), frames));
        }
        ASSERT_TRUE(enc.Finish());
        auto bytes = ReadFile(dir / "out.mp3");
        ASSERT_TRUE(bytes);
        // The LAME tag sits in the first frame.
        EXPECT_NE(bytes->find("LAME"), std::string::npos);
        // The search is limited to the first 200 bytes so that a chance match later in the audio
        // does not count.
        EXPECT_NE(bytes->substr(0, 200).find("Xing"), std::string::npos);
        std::string why;
        auto clip = AudioDecoder::DecodeMp3("out", reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), &why);
        ASSERT_TRUE(clip) << why;
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_EQ(clip->channels(), c.channels);
        // Within the encoder's delay (576) plus one frame (1152 samples).
        EXPECT_NEAR(double(clip->samples()), double(frames), 576 + 1152);
        // No temporary file is left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

TEST(Mp3EncoderTest, AnUnfinishedOrRefusedEncodingLeavesTheEarlierFile) {
    test::TempDir dir;
    const fs::path target = dir / "rec.mp3";
    ASSERT_TRUE(WriteFileAtomic(target, "the earlier take"));
    const auto pcm = Sine(44100, 2, 0.2);
    {
        // The inner scope destroys the encoder without Finish, and the target is read only after
        // that.
        Mp3Encoder enc;
        ASSERT_TRUE(enc.Open(target, 44100, 2));
        ASSERT_TRUE(enc.Encode(pcm.data(), pcm.size() / 2));
    }  // abandoned
    EXPECT_EQ(ReadFile(target).value_or(""), "the earlier take");
    Mp3Encoder enc;
    std::string why;
    // 44000 Hz is not an MP3 sample rate, and the format has no three-channel mode, so both calls
    // to Open must fail.
    EXPECT_FALSE(enc.Open(target, 44000, 2, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(enc.Open(target, 44100, 3));
    // After a refused Open nothing is being encoded, so Encode and Finish report failure instead
    // of touching the target.
    EXPECT_FALSE(enc.Encode(pcm.data(), 10));
    EXPECT_FALSE(enc.Finish());
    EXPECT_EQ(ReadFile(target).value_or(""), "the earlier take");
    // The one entry is the target itself: neither the abandoned nor the refused encodings left a
    // file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    // A finished encoding replaces it.
    ASSERT_TRUE(enc.Open(target, 44100, 2));
    // The encoder that refused twice is used again here, so a failed Open must not spoil a later
    // one.
    ASSERT_TRUE(enc.Encode(pcm.data(), pcm.size() / 2));
    ASSERT_TRUE(enc.Finish());
    EXPECT_NE(ReadFile(target).value_or(""), "the earlier take");
}

}  // namespace
}  // namespace zimbrel
