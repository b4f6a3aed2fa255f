#pragma once
// The fretboard light protocol (PROTOCOL.md): item parsing and validation,
// frame encoding, chunking to the MTU and a stream decoder. Pure code.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm::ble {

inline constexpr uint8_t kStartByte = 0xA5;
inline constexpr int kMinString = 1;
inline constexpr int kMaxString = 6;
inline constexpr int kMinFret = 0;
inline constexpr int kMaxFret = 24;
inline constexpr int kMaxCapo = 24;
inline constexpr size_t kMaxItems = 150;
inline constexpr size_t kDefaultMtu = 23;

enum class Command : uint8_t { Left = 0x01, Right = 0x02, Custom = 0x03 };

struct LightItem {
    uint8_t string = 0;
    uint8_t fret = 0;
    bool operator==(const LightItem&) const = default;
};

struct Frame {
    Command command = Command::Left;
    uint8_t sequence = 0;
    std::vector<LightItem> items;  // left, right
    uint16_t beatLength = 0;       // right
    uint8_t capo = 0;              // right
    int32_t custom = 0;            // custom
};

using LogSink = std::function<void(std::string_view)>;

// One item "string:fret"; null with the reason when malformed or out of range.
std::optional<LightItem> ParseItem(std::string_view text, std::string* reason = nullptr);
// Every valid item of a C list, in order; malformed ones (and null pointers)
// are skipped with a log line, items past kMaxItems dropped with one.
std::vector<LightItem> ParseItems(const char* const* items, int32_t count, const LogSink& log);

// Beat length and capo as they go on the wire (clamped, logged).
uint16_t WireBeatLength(int32_t beatLength, const LogSink& log);
uint8_t WireCapo(int32_t capo, const LogSink& log);

uint8_t Crc8(const uint8_t* data, size_t size);
std::vector<uint8_t> Encode(const Frame& frame);
// Consecutive pieces of at most mtu - 3 bytes (at least 1 byte each).
std::vector<std::vector<uint8_t>> Chunk(const std::vector<uint8_t>& bytes, size_t mtu);

// "L 3:1 4:2", "R 750 0 3:1", "C 2".
std::string Describe(const Frame& frame);

// Reassembles frames from written pieces; drops bad ones and resynchronises.
class FrameDecoder {
public:
    std::vector<Frame> Feed(const uint8_t* data, size_t size);
    size_t dropped() const { return dropped_; }

private:
    std::vector<uint8_t> buffer_;
    size_t dropped_ = 0;
};

}  // namespace vm::ble
