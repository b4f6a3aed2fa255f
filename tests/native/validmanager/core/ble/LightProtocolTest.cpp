/*
 * Follows light commands from text to the wire and back. ParseItem and ParseItems turn
 * "string:fret" texts into items, Encode packs a Frame into bytes closed by a CRC-8, Chunk cuts
 * these to the size a BLE packet carries, and FrameDecoder puts them together again. The decoder
 * keeps unfinished bytes between Feed calls, so the pieces of one stream must go to the same
 * decoder in order. Describe gives the short text form that several tests compare.
 */
#include "core/ble/LightProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm::ble {
namespace {

// For an invalid text the two numbers are not compared; only the refusal and its reason are.
struct ItemCase {
    const char* text;
    bool valid;
    int string;
    int fret;
};

// Strings run from 1 to 6 and frets from 0 to 24, both ends included. Signs, spaces and trailing
// characters are refused, and so is "0003:1", although its value would be in range.
TEST(LightProtocol, ItemsParseAndRangesHold) {
    const ItemCase cases[] = {
        {"3:1", true, 3, 1},    {"6:24", true, 6, 24}, {"1:0", true, 1, 0},   {"0:3", false, 0, 0},
        {"7:3", false, 0, 0},   {"3:25", false, 0, 0}, {"3", false, 0, 0},    {":3", false, 0, 0},
        {"3:", false, 0, 0},    {"a:3", false, 0, 0},  {"3:1x", false, 0, 0}, {" 3:1", false, 0, 0},
        {"-3:1", false, 0, 0},  {"+3:1", false, 0, 0}, {"3:1:2", false, 0, 0}, {"", false, 0, 0},
        {"0003:1", false, 0, 0},
    };
    for (auto& c : cases) {
        std::string why;
        auto item = ParseItem(c.text, &why);
        EXPECT_EQ(item.has_value(), c.valid) << c.text;
        if (item) {
            EXPECT_EQ(item->string, c.string) << c.text;
            EXPECT_EQ(item->fret, c.fret) << c.text;
        } else {
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
}

TEST(LightProtocol, MalformedItemsAreSkippedWithALogLine) {
    std::vector<std::string> log;
    const char* items[] = {"3:1", "bad", nullptr, "9:1", "4:2"};
    auto parsed = ParseItems(items, 5, [&](std::string_view l) { log.emplace_back(l); });
    // The good items keep their order. "bad", the null pointer and "9:1" (no string 9) are skipped
    // with one line each, hence three lines.
    EXPECT_EQ(parsed, (std::vector<LightItem>{{3, 1}, {4, 2}}));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("[error] validmanager: light item skipped: \"bad\""), std::string::npos);
    // A null array with a positive count and a negative count both give an empty list, here with
    // no log sink at all.
    EXPECT_TRUE(ParseItems(nullptr, 3, nullptr).empty());
    EXPECT_TRUE(ParseItems(items, -1, nullptr).empty());
}

TEST(LightProtocol, TooManyItemsAreCut) {
    // The pointers below point into these strings, so the vector must not change once they are
    // taken.
    std::vector<std::string> texts(kMaxItems + 5, "3:1");
    std::vector<const char*> ptrs;
    for (auto& t : texts) ptrs.push_back(t.c_str());
    int lines = 0;
    auto parsed = ParseItems(ptrs.data(), int32_t(ptrs.size()), [&](std::string_view) { ++lines; });
    EXPECT_EQ(parsed.size(), kMaxItems);
    // One line reports the whole cut, not one for each of the five items lost.
    EXPECT_EQ(lines, 1);
}

TEST(LightProtocol, LeftFrameBytesAreAsDocumented) {
    Frame f;
    f.command = Command::Left;
    f.sequence = 7;
    f.items = {{3, 1}, {4, 2}};
    auto bytes = Encode(f);
    // Start byte, command, sequence, payload length with the low byte first, then the payload: the
    // item count and a string and fret byte per item. Two items make 1 + 2 * 2 = 5 bytes.
    std::vector<uint8_t> head{0xA5, 0x01, 7, 5, 0, 2, 3, 1, 4, 2};
    ASSERT_EQ(bytes.size(), head.size() + 1);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    // The checksum covers everything between the start byte and itself: 9 of the 11 bytes here.
    EXPECT_EQ(bytes.back(), Crc8(bytes.data() + 1, bytes.size() - 2));
}

TEST(LightProtocol, Crc8MatchesTheStandardCheckValue) {
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc8(check, sizeof check), 0xF4);  // CRC-8 (poly 0x07) of "123456789"
}

TEST(LightProtocol, RightAndCustomRoundTripThroughChunks) {
    Frame right;
    right.command = Command::Right;
    // 1999 does not fit in one byte, so both bytes of the beat length are tested.
    right.beatLength = 1999;
    right.capo = 2;
    // Strings cycle through 1 to 6 and frets run from 0 to 19, all in the range the decoder
    // accepts.
    for (int i = 0; i < 20; ++i) right.items.push_back({uint8_t(1 + i % 6), uint8_t(i)});
    Frame custom;
    custom.command = Command::Custom;
    custom.custom = -2;
    auto a = Encode(right), b = Encode(custom);
    FrameDecoder dec;
    std::vector<Frame> got;
    for (auto* bytes : {&a, &b})
        for (auto& piece : Chunk(*bytes, kDefaultMtu)) {
            // ATT takes 3 bytes of each packet for its opcode and handle.
            EXPECT_LE(piece.size(), kDefaultMtu - 3);
            for (auto& f : dec.Feed(piece.data(), piece.size())) got.push_back(f);
        }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].beatLength, 1999);
    EXPECT_EQ(got[0].capo, 2);
    EXPECT_EQ(got[0].items, right.items);
    EXPECT_EQ(Describe(got[1]), "C -2");
    EXPECT_EQ(dec.dropped(), 0u);
}

TEST(LightProtocol, DecoderDropsCorruptFramesAndResynchronises) {
    Frame f;
    f.items = {{3, 1}};
    auto good = Encode(f);
    auto bad = good;
    // Byte 6 is the first item's string, after five header bytes and the item count.
    bad[6] ^= 0x40;  // payload changed: checksum fails
    std::vector<uint8_t> stream{0x00, 0xA5, 0xFF, 0xFF};  // noise, a false start with a huge length
    stream.insert(stream.end(), bad.begin(), bad.end());
    stream.insert(stream.end(), good.begin(), good.end());
    FrameDecoder dec;
    auto frames = dec.Feed(stream.data(), stream.size());
    // The good frame must survive although the false start's length reaches into the bytes after
    // it.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Describe(frames[0]), "L 3:1");
    EXPECT_GE(dec.dropped(), 2u);
}

TEST(LightProtocol, DecoderRejectsItemsOutOfRange) {
    Frame f;
    // Encode does not check ranges, so the checksum is right and only the decoder's own range
    // check can refuse this frame.
    f.items = {{9, 1}};  // never produced by ParseItems
    auto bytes = Encode(f);
    FrameDecoder dec;
    EXPECT_TRUE(dec.Feed(bytes.data(), bytes.size()).empty());
}

TEST(LightProtocol, BeatLengthAndCapoAreClampedWithALogLine) {
    int lines = 0;
    LogSink log = [&](std::string_view) { ++lines; };
    EXPECT_EQ(WireBeatLength(750, log), 750);
    EXPECT_EQ(WireBeatLength(-5, log), 0);
    EXPECT_EQ(WireBeatLength(70000, log), 0xFFFF);
    EXPECT_EQ(WireCapo(3, log), 3);
    // A capo out of range becomes 0, not the nearest limit as the beat length does.
    EXPECT_EQ(WireCapo(30, log), 0);
    EXPECT_EQ(lines, 3);
}

TEST(LightProtocol, DescribeForms) {
    Frame r;
    r.command = Command::Right;
    r.beatLength = 750;
    r.items = {{3, 1}};
    // Command letter, beat length, capo, then the items.
    EXPECT_EQ(Describe(r), "R 750 0 3:1");
}

}  // namespace
}  // namespace vm::ble
