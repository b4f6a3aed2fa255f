#include <gtest/gtest.h>

#include "platform/core/FileUtil.h"
#include "platform/core/Settings.h"
#include "platform/image/ImageDecoder.h"

using namespace zimbrel;

namespace {

std::string Fixture(const char* name) {
    return ReadFile(std::string(ZIMBREL_FIXTURES) + "/resources/" + name).value_or("");
}
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(ImageDecoder, PngAndJpeg) {
    std::string png = Fixture("small.png");
    auto t = DecodeImage(U(png), png.size());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->height(), 3);
    EXPECT_EQ(t->pixels()[3], 128);  // first pixel's alpha
    EXPECT_EQ(t->pixels()[1], 100);

    std::string jpg = Fixture("small.jpg");
    auto j = DecodeImage(U(jpg), jpg.size());
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->width(), 16);
    EXPECT_EQ(j->height(), 8);
    EXPECT_EQ(j->pixels()[3], 255);
}

TEST(ImageDecoder, RefusesBadAndOversized) {
    std::string err;
    std::string junk(100, 'z');
    EXPECT_EQ(DecodeImage(U(junk), junk.size(), &err), nullptr);
    EXPECT_FALSE(err.empty());
    std::string png = Fixture("small.png");
    EXPECT_EQ(DecodeImage(U(png), 40, &err), nullptr);  // truncated
    ImageDecodeOptions small;
    small.maxSide = 3;
    EXPECT_EQ(DecodeImage(U(png), png.size(), &err, small), nullptr);
    EXPECT_NE(err.find("beyond"), std::string::npos);
    // A header claiming 100000 x 1: refused before decoding.
    std::string big = png;
    big[16] = 0; big[17] = 1; big[18] = char(0x86); big[19] = char(0xA0);
    EXPECT_EQ(DecodeImage(U(big), big.size(), &err), nullptr);
    // A second image-data chunk claiming 1.1 GB with 9 bytes left: refused
    // before the decoder grows a buffer to that size.
    std::string overrun = png.substr(0, 33) + std::string("\x46\x00\x00\x1f", 4) + "IDAT" + std::string(9, 'x');
    EXPECT_EQ(DecodeImage(U(overrun), overrun.size(), &err), nullptr);
    EXPECT_NE(err.find("chunk \"IDAT\" of 1174405151 bytes runs past the end"), std::string::npos) << err;
    // Other formats the decoder library reads are not taken (a damaged
    // PPM header crashed it).
    for (std::string other : {std::string("P6 77\n677\n677\x1e"), std::string("BM") + std::string(60, '\0'),
                              std::string("GIF89a") + std::string(20, '\0')}) {
        EXPECT_EQ(DecodeImage(U(other), other.size(), &err), nullptr);
        EXPECT_EQ(err, "not a PNG or JPEG image");
    }
}

// The pixel budget is a setting; the 4 x 3 fixture has 12 pixels.
TEST(ImageDecoder, PixelBudgetFromTheSetting) {
    std::string png = Fixture("small.png");
    std::string err;
    Settings::Set("image.max_pixels", "11");
    EXPECT_EQ(DecodeImage(U(png), png.size(), &err), nullptr);
    EXPECT_NE(err.find("beyond the budget of 11"), std::string::npos) << err;
    Settings::Set("image.max_pixels", "12");
    EXPECT_NE(DecodeImage(U(png), png.size(), &err), nullptr);
    Settings::Clear("image.max_pixels");
    ImageDecodeOptions tight;
    tight.maxPixels = 6;
    EXPECT_EQ(DecodeImage(U(png), png.size(), &err, tight), nullptr);
}

}  // namespace
