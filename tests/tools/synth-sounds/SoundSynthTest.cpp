/*
 * Compares the sound generator with the WAV files kept in the package: each name in a fixed list
 * must be generated and present on disk, and each generated sound must match its file. The last
 * test pins the WAV header and sample encoding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/core/FileUtil.h"
#include "tools/synth-sounds/SoundSynth.h"

namespace zimbrel::synth {
namespace {

const std::filesystem::path kSounds = std::filesystem::path(ZIMBREL_SOURCE_DIR) / "package" / "Sounds";

TEST(SoundSynth, EveryNameThePartsPlayHasASound) {
    auto names = SoundNames();
    const char* wanted[] = {"button1", "button2", "timer", "start", "win", "gamewinperfert", "fail", "combo10",
                            "combo20", "combofire", "miss10", "chordpass", "rightSound", "wrongSound", "recvgift",
                            "strokeup", "strokedown", "strike_again", "strike_read", "strike_practice",
                            "guide_preview", "guide_follow", "guide_practice", "ca", "digu", "jungu", "c", "a",
                            "level1_1", "level1_8", "level1question", "level2_2", "level6_0", "level6_5",
                            "level1Bgm", "combo10_en", "combo10_jp", "level6_3_jp", "up_en"};
    for (const char* n : wanted) {
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
        EXPECT_TRUE(std::filesystem::exists(kSounds / (std::string(n) + ".wav"))) << n;
    }
}

TEST(SoundSynth, CommittedFilesAreWhatTheToolMakes) {
    for (const std::string& n : SoundNames()) {
        int rate = 0;
        auto s = Synthesise(n, rate);
        ASSERT_FALSE(s.empty()) << n;
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.3f) << n;
        std::string made = EncodeWav(s, rate);
        EXPECT_LE(made.size(), 50u * 1024) << n;
        auto file = ReadFile(kSounds / (n + ".wav"));
        ASSERT_TRUE(file) << n;
        // Sizes must agree before the loop below, which indexes the file by the length of the
        // generated bytes.
        ASSERT_EQ(file->size(), made.size()) << n;
        EXPECT_EQ(file->substr(0, 44), made.substr(0, 44)) << n;
        // Samples within one step: another maths library may round differently.
        for (size_t i = 44; i + 1 < made.size(); i += 2) {
            // Joins two little-endian bytes into a signed sample. The uint8_t casts stop a
            // negative char from spreading its sign into the high bits: bytes 01 80 give 0x8001,
            // which is -32767 as int16_t.
            int a = int16_t(uint16_t(uint8_t((*file)[i]) | (uint8_t((*file)[i + 1]) << 8)));
            int b = int16_t(uint16_t(uint8_t(made[i]) | (uint8_t(made[i + 1]) << 8)));
            ASSERT_LE(std::abs(a - b), 1) << n << " at byte " << i;
        }
    }
}

TEST(SoundSynth, WavHeaderDescribesMonoPcm) {
    std::string w = EncodeWav({0.0f, 1.0f, -1.0f}, 22050);
    // Three samples of two bytes follow the 44-byte header, so the samples start at byte 44 and
    // the second one, 1.0, is at 46.
    ASSERT_EQ(w.size(), 44u + 6);
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    EXPECT_EQ(w.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(w.substr(36, 4), "data");
    EXPECT_EQ(uint8_t(w[46]), 0xFF);  // 32767 little-endian
    EXPECT_EQ(uint8_t(w[47]), 0x7F);
    EXPECT_EQ(uint8_t(w[48]), 0x01);  // -32767
    // Full scale is symmetric: -1.0 becomes -32767 and not -32768.
    EXPECT_EQ(uint8_t(w[49]), 0x80);
}

}  // namespace
}  // namespace zimbrel::synth
