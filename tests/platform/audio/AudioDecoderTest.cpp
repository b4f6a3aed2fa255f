/*
 * Decodes small fixture files from memory and checks the channel count, rate and length of the
 * resulting clips. Bad input of several kinds must give a null clip, and so must valid files that
 * exceed the decode limits.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioDecoder.h"
#include "platform/core/FileUtil.h"

using namespace zimbrel;

namespace {

// A missing fixture records a failure with its name and yields an empty string, so the calling
// test carries on and fails at its own checks too.
std::string Fixture(const char* name) {
    auto bytes = ReadFile(std::string(ZIMBREL_FIXTURES) + "/resources/" + name);
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or("");
}

// The pointer borrows the string's storage, so the string must outlive every use of it.
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(AudioDecoder, Mp3IsGapless) {
    // 1 s of 440 Hz at 44100 Hz, mono, encoded by LAME (which records delay and padding).
    std::string mp3 = Fixture("tone.mp3");
    std::string err;
    auto clip = AudioDecoder::DecodeMp3("tone", U(mp3), mp3.size(), &err);
    ASSERT_NE(clip, nullptr) << err;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 44100);
    // Exactly one second: encoder delay or padding left in the clip would make it longer.
    EXPECT_EQ(clip->samples(), 44100);
    float peak = 0;
    for (float v : clip->data()) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.3f);
    // Lossy decoding can overshoot the source level a little, hence the margin above 1.
    EXPECT_LE(peak, 1.01f);
}

TEST(AudioDecoder, Wav) {
    std::string wav = Fixture("short.wav");  // 0.25 s, 22050 Hz, stereo
    auto clip = AudioDecoder::Decode("short", U(wav), wav.size());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    // Samples are counted per channel: 0.25 * 22050 is 5512.5, and the half frame is dropped.
    EXPECT_EQ(clip->samples(), 5512);
}

TEST(AudioDecoder, BadInputFails) {
    std::string junk(5000, 'x');
    std::string wav = Fixture("short.wav");
    std::string err;
    EXPECT_EQ(AudioDecoder::DecodeMp3("j", U(junk), junk.size(), &err), nullptr);
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(AudioDecoder::DecodeWav("j", U(junk), junk.size(), &err), nullptr);
    EXPECT_EQ(AudioDecoder::DecodeWav("t", U(wav), 40, &err), nullptr);  // truncated header
    EXPECT_EQ(AudioDecoder::DecodeMp3("e", nullptr, 0, &err), nullptr);
    AudioDecodeLimits tiny;
    // Shorter than both fixtures (0.25 s and 1 s), so these intact files are refused for their
    // length alone.
    tiny.maxSeconds = 0.1;
    EXPECT_EQ(AudioDecoder::DecodeWav("short", U(wav), wav.size(), &err, tiny), nullptr);
    std::string mp3 = Fixture("tone.mp3");
    EXPECT_EQ(AudioDecoder::DecodeMp3("tone", U(mp3), mp3.size(), &err, tiny), nullptr);
}

}  // namespace
