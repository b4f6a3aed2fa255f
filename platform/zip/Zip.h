#pragma once
// Zip archives over libzip: reading from a file or from memory, entries
// protected by a password (AES-256 when writing; every method libzip knows
// when reading), writing archives. Failures are logged ("[error] ...") and
// answered with false/none; passwords are never logged.
#include <cstdint>
#include <ctime>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace zimbrel {

struct ZipEntryInfo {
    uint64_t index = 0;
    std::string name;  // as stored in the archive
    uint64_t size = 0;  // uncompressed
    bool isDirectory = false;  // name ends with a separator
    bool encrypted = false;
};

class ZipReader {
public:
    // Largest entry read into memory.
    static constexpr uint64_t kMaxEntryBytes = uint64_t(1) << 30;

    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool OpenFile(const std::filesystem::path& path, std::string_view password = {});
    // Keeps its own copy of the bytes.
    bool OpenMemory(std::string bytes, std::string_view password = {});
    void Close();
    bool isOpen() const { return za_ != nullptr; }

    const std::vector<ZipEntryInfo>& entries() const { return entries_; }
    // Reads one entry whole, checking its CRC. False (logged) on a wrong
    // password, a damaged entry or one larger than maxBytes.
    bool Read(uint64_t index, std::string& out, uint64_t maxBytes = kMaxEntryBytes);
    // Streams one entry in chunks of chunkSize to sink; sink returns false to stop.
    template <class Sink>
    bool ReadChunks(uint64_t index, size_t chunkSize, Sink&& sink) {
        return ReadWith(index, chunkSize, [&](const char* p, size_t n) { return sink(p, n); });
    }

private:
    bool ReadWith(uint64_t index, size_t chunkSize, const std::function<bool(const char*, size_t)>& sink);
    bool Load(std::string_view what);
    ::zip* za_ = nullptr;
    std::string memory_;
    std::string password_;
    std::vector<ZipEntryInfo> entries_;
    std::string label_;
};

class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter();  // discards an archive not committed
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts a new archive that replaces path when committed (libzip writes a
    // temporary file and renames it into place). A non-empty password
    // encrypts every entry added afterwards.
    bool Create(const std::filesystem::path& path, std::string_view password = {});
    // Adds one entry; level 0 stores, 1..9 deflate. mtime 0 means now.
    bool Add(std::string_view name, std::string bytes, int level = 5, std::time_t mtime = 0);
    bool Commit();
    void Discard();
    bool isOpen() const { return za_ != nullptr; }

private:
    ::zip* za_ = nullptr;
    std::string password_;
    std::filesystem::path path_;
};

}  // namespace zimbrel
