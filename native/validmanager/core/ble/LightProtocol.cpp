/*
 * Converts light commands between text, frames and the bytes sent over Bluetooth LE. Outgoing
 * items and values are brought into wire range by ParseItems, WireBeatLength and WireCapo, then
 * Encode builds a frame and Chunk cuts it to the link's packet size. Incoming bytes go through
 * FrameDecoder, which keeps unfinished frames between calls and finds its way back after damage. A
 * frame is the start byte, command, sequence, a 16-bit payload length, the payload and a checksum,
 * so it is 6 bytes longer than its payload.
 */
#include "core/ble/LightProtocol.h"

#include <algorithm>
#include <charconv>

namespace vm::ble {

namespace {

// Size of the longest payload, a Right command: two bytes of beat length, one of capo, one of item
// count, then two per item.
constexpr size_t kMaxPayload = 4 + 2 * kMaxItems;

// A decimal number made of digits only (no sign, no spaces), at most 3 digits.
std::optional<int> Digits(std::string_view s) {
    if (s.empty() || s.size() > 3) return std::nullopt;
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end pointer shows whether the whole text was used, so "1x" fails here.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    // from_chars takes a leading minus sign, which only this test turns away.
    if (!std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return v;
}

// Low byte first: 500 (0x01F4) goes out as F4 01.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
}

// Makes foreign text fit for one log line: at most 32 bytes are shown, and control or non-ASCII
// bytes become '?'.
std::string Printable(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 32)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (s.size() > 32) out += "...";
    return out;
}

// Items of a payload; false when the count or a value does not fit.
bool ReadItems(const uint8_t* p, size_t size, std::vector<LightItem>& items) {
    if (size < 1) return false;
    size_t count = p[0];
    // The size must match the count exactly, so neither missing nor surplus bytes pass. 02 01 03
    // 02 00 reads as the items 1:3 and 2:0. On failure items may be partly filled; DecodePayload
    // then discards the frame.
    if (count > kMaxItems || size != 1 + 2 * count) return false;
    for (size_t i = 0; i < count; ++i) {
        LightItem it{p[1 + 2 * i], p[2 + 2 * i]};
        if (it.string < kMinString || it.string > kMaxString || it.fret > kMaxFret) return false;
        items.push_back(it);
    }
    return true;
}

std::optional<Frame> DecodePayload(uint8_t cmd, uint8_t seq, const uint8_t* p, size_t n) {
    Frame f;
    f.sequence = seq;
    switch (cmd) {
        case uint8_t(Command::Left):
            f.command = Command::Left;
            if (!ReadItems(p, n, f.items)) return std::nullopt;
            return f;
        case uint8_t(Command::Right):
            f.command = Command::Right;
            // Guards the three fixed bytes read below. Exactly three still fails, because
            // ReadItems needs a count byte.
            if (n < 3) return std::nullopt;
            f.beatLength = uint16_t(p[0] | (p[1] << 8));
            f.capo = p[2];
            if (f.capo > kMaxCapo || !ReadItems(p + 3, n - 3, f.items)) return std::nullopt;
            return f;
        case uint8_t(Command::Custom):
            f.command = Command::Custom;
            if (n != 4) return std::nullopt;
            // Assembled as unsigned so that the top byte can be shifted into the sign bit; FF FF
            // FF FF becomes -1.
            f.custom = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                               (uint32_t(p[3]) << 24));
            return f;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Reads "string:fret", such as "2:3". The split is at the first colon, so "1:2:3" fails on its
// second part. reason may be null and is written only on failure.
std::optional<LightItem> ParseItem(std::string_view text, std::string* reason) {
    auto fail = [&](const char* why) -> std::optional<LightItem> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    auto colon = text.find(':');
    if (colon == std::string_view::npos) return fail("no ':'");
    auto s = Digits(text.substr(0, colon));
    auto f = Digits(text.substr(colon + 1));
    if (!s || !f) return fail("not two decimal numbers");
    if (*s < kMinString || *s > kMaxString) return fail("string out of range 1..6");
    if (*f < kMinFret || *f > kMaxFret) return fail("fret out of range 0..24");
    return LightItem{uint8_t(*s), uint8_t(*f)};
}

// A bad entry costs only itself: it is logged and skipped, while the others keep their order,
// duplicates included. A null list or a count of 0 or less gives an empty result.
std::vector<LightItem> ParseItems(const char* const* items, int32_t count, const LogSink& log) {
    std::vector<LightItem> out;
    if (!items || count <= 0) return out;
    for (int32_t i = 0; i < count; ++i) {
        if (!items[i]) {
            if (log) log("[error] validmanager: light item skipped: null (no text)");
            continue;
        }
        std::string_view text(items[i]);
        std::string why;
        auto it = ParseItem(text, &why);
        if (!it) {
            if (log) log("[error] validmanager: light item skipped: \"" + Printable(text) + "\" (" + why + ")");
            continue;
        }
        // Tested after parsing, so only a valid item beyond the limit ends the loop.
        if (out.size() == kMaxItems) {
            if (log) log("[error] validmanager: more than 150 light items, the rest dropped");
            break;
        }
        out.push_back(*it);
    }
    return out;
}

// Takes the nearest value that fits 16 bits: 70000 becomes 65535 and -5 becomes 0.
uint16_t WireBeatLength(int32_t beatLength, const LogSink& log) {
    if (beatLength < 0 || beatLength > 0xFFFF) {
        if (log) log("[error] validmanager: beat length " + std::to_string(beatLength) + " clamped");
        return beatLength < 0 ? 0 : 0xFFFF;
    }
    return uint16_t(beatLength);
}

uint8_t WireCapo(int32_t capo, const LogSink& log) {
    if (capo < 0 || capo > kMaxCapo) {
        if (log) log("[error] validmanager: capo " + std::to_string(capo) + " out of range, sent as 0");
        return 0;
    }
    return uint8_t(capo);
}

// CRC-8 with polynomial 0x07, start value 0 and the highest bit first. The single byte 01 is
// shifted seven times to 80, and the eighth step yields 07. Encode and Feed must run it over the
// same bytes.
uint8_t Crc8(const uint8_t* data, size_t size) {
    uint8_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b) crc = uint8_t((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

std::vector<uint8_t> Encode(const Frame& frame) {
    std::vector<uint8_t> payload;
    auto items = [&](const std::vector<LightItem>& list) {
        // The cut list and the count byte use the same n, which also keeps the payload within the
        // length Feed accepts.
        size_t n = std::min(list.size(), kMaxItems);
        payload.push_back(uint8_t(n));
        for (size_t i = 0; i < n; ++i) {
            payload.push_back(list[i].string);
            payload.push_back(list[i].fret);
        }
    };
    switch (frame.command) {
        case Command::Left:
            items(frame.items);
            break;
        case Command::Right:
            Put16(payload, frame.beatLength);
            payload.push_back(frame.capo);
            items(frame.items);
            break;
        case Command::Custom: {
            auto v = uint32_t(frame.custom);
            for (int i = 0; i < 4; ++i) payload.push_back(uint8_t(v >> (8 * i)));
            break;
        }
    }
    std::vector<uint8_t> out{kStartByte, uint8_t(frame.command), frame.sequence};
    Put16(out, uint16_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    // Covers everything after the start byte, so a damaged length is noticed too. A Left frame
    // with one item has a payload of 3 bytes and is 9 bytes long.
    out.push_back(Crc8(out.data() + 1, out.size() - 1));
    return out;
}

std::vector<std::vector<uint8_t>> Chunk(const std::vector<uint8_t>& bytes, size_t mtu) {
    // A write spends 3 bytes of the MTU on its header: at 23, a 50-byte frame goes out as 20, 20
    // and 10. The lower limit of 1 keeps a tiny MTU from wrapping below zero or stalling the loop.
    size_t piece = mtu > 4 ? mtu - 3 : 1;
    std::vector<std::vector<uint8_t>> out;
    for (size_t i = 0; i < bytes.size(); i += piece)
        out.emplace_back(bytes.begin() + i, bytes.begin() + std::min(bytes.size(), i + piece));
    return out;
}

// Short text form of a frame without its sequence number, for example "R 500 2 1:3".
std::string Describe(const Frame& frame) {
    std::string s;
    auto items = [&] {
        for (auto& it : frame.items) s += " " + std::to_string(it.string) + ":" + std::to_string(it.fret);
    };
    switch (frame.command) {
        case Command::Left:
            s = "L";
            items();
            break;
        case Command::Right:
            s = "R " + std::to_string(frame.beatLength) + " " + std::to_string(frame.capo);
            items();
            break;
        case Command::Custom:
            s = "C " + std::to_string(frame.custom);
            break;
    }
    return s;
}

// Accepts bytes split at any point and returns the frames completed so far, in order. Bytes
// skipped while looking for a start byte are not counted in dropped_, but each rejected start byte
// is.
std::vector<Frame> FrameDecoder::Feed(const uint8_t* data, size_t size) {
    std::vector<Frame> out;
    if (data && size) buffer_.insert(buffer_.end(), data, data + size);
    size_t pos = 0;
    for (;;) {
        while (pos < buffer_.size() && buffer_[pos] != kStartByte) ++pos;
        if (buffer_.size() - pos < 5) break;
        size_t n = size_t(buffer_[pos + 3]) | (size_t(buffer_[pos + 4]) << 8);
        // Without this limit a false start byte could make the decoder wait for up to 65535
        // payload bytes and hold back real frames behind it.
        if (n > kMaxPayload) {  // no command is this long: not a frame start
            ++dropped_;
            ++pos;
            continue;
        }
        if (buffer_.size() - pos < 6 + n) break;  // wait for the rest
        const uint8_t* f = buffer_.data() + pos;
        std::optional<Frame> frame;
        // The checksum spans the four header bytes after the start byte plus the payload. A frame
        // that passes it can still be refused for its contents.
        if (Crc8(f + 1, 4 + n) == f[5 + n]) frame = DecodePayload(f[1], f[2], f + 5, n);
        if (frame) {
            out.push_back(std::move(*frame));
            pos += 6 + n;
        } else {
            ++dropped_;
            // Moving on by one byte, not by the claimed length, finds a real frame that begins
            // inside the rejected one.
            ++pos;  // resume after this start byte
        }
    }
    // Done once after the loop, since f points into the buffer. What remains is empty or begins
    // with a start byte whose frame is incomplete.
    buffer_.erase(buffer_.begin(), buffer_.begin() + long(pos));
    return out;
}

}  // namespace vm::ble
