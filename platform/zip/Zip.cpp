/*
 * Wraps one libzip handle per reader or writer object. Opening a reader drops the archive it held,
 * opens the new one and lists its entries once, and both ways of reading then stream through
 * ReadWith. A writer collects entries in its handle, and the archive is written only by Commit;
 * until then Discard or the destructor drops it. The password is kept beside the handle because
 * libzip wants it per entry, not per archive.
 */
#include "platform/zip/Zip.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/core/Log.h"

namespace zimbrel {
namespace {

std::string ErrorText(zip_error_t* e) { return zip_error_strerror(e); }

}  // namespace

ZipReader::~ZipReader() { Close(); }

// The handle goes before memory_, because an archive opened from memory reads straight from that
// buffer. The password's characters are overwritten before the string is emptied.
void ZipReader::Close() {
    if (za_) zip_discard(za_);
    za_ = nullptr;
    entries_.clear();
    memory_.clear();
    std::fill(password_.begin(), password_.end(), '\0');
    password_.clear();
}

bool ZipReader::OpenFile(const std::filesystem::path& path, std::string_view password) {
    Close();
    label_ = path.string();
    int err = 0;
    za_ = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!za_) {
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        Log::Error("[error] cannot open zip " + label_ + ": " + ErrorText(&e));
        zip_error_fini(&e);
        return false;
    }
    // Opening does not test the password; a wrong one shows up when an encrypted entry is read.
    password_ = std::string(password);
    return Load(label_);
}

bool ZipReader::OpenMemory(std::string bytes, std::string_view password) {
    Close();
    label_ = "(memory)";
    memory_ = std::move(bytes);
    zip_error_t e;
    zip_error_init(&e);
    // The 0 tells libzip not to free the buffer, and it makes no copy either, so memory_ must stay
    // unchanged until the handle is discarded.
    zip_source_t* src = zip_source_buffer_create(memory_.data(), memory_.size(), 0, &e);
    if (src) za_ = zip_open_from_source(src, ZIP_RDONLY, &e);
    if (!za_) {
        // Once the open succeeds the archive owns the source; it is freed here only because the
        // open failed.
        if (src) zip_source_free(src);
        Log::Error("[error] cannot open zip " + label_ + ": " + ErrorText(&e));
        zip_error_fini(&e);
        memory_.clear();
        return false;
    }
    zip_error_fini(&e);
    password_ = std::string(password);
    return Load(label_);
}

bool ZipReader::Load(std::string_view) {
    zip_int64_t n = zip_get_num_entries(za_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za_, zip_uint64_t(i), 0, &st) != 0) continue;
        ZipEntryInfo info;
        info.index = zip_uint64_t(i);
        info.name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
        // An unknown size is listed as 0, so Read cannot rely on this value alone and also counts
        // the bytes as they arrive.
        info.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        info.isDirectory = !info.name.empty() && (info.name.back() == '/' || info.name.back() == '\\');
        info.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        entries_.push_back(std::move(info));
    }
    return true;
}

// Both public ways of reading end here. The sink may already have taken chunks when false comes
// back, since an error can appear in the middle or at the end of an entry.
bool ZipReader::ReadWith(uint64_t index, size_t chunkSize,
                         const std::function<bool(const char*, size_t)>& sink) {
    if (!za_ || index >= entries_.size()) return false;
    const auto& info = entries_[index];
    zip_file_t* f = zip_fopen_index_encrypted(za_, index, 0, password_.empty() ? nullptr : password_.c_str());
    if (!f) {
        Log::Error("[error] cannot read zip entry " + info.name + " of " + label_ + ": " + zip_strerror(za_));
        return false;
    }
    std::string buf(chunkSize ? chunkSize : 2048, '\0');
    bool ok = true;
    for (;;) {
        zip_int64_t got = zip_fread(f, buf.data(), buf.size());
        if (got < 0) {
            Log::Error("[error] cannot read zip entry " + info.name + " of " + label_ + ": " +
                       zip_file_strerror(f));
            ok = false;
            break;
        }
        // Reading on until 0 matters: libzip compares the CRC when it reaches the end of the data,
        // so stopping at the expected size could miss a damaged entry.
        if (got == 0) break;
        if (!sink(buf.data(), size_t(got))) {
            ok = false;
            break;
        }
    }
    zip_fclose(f);
    return ok;
}

// The listed size turns away large entries before any unpacking, and the running total catches
// those whose listed size is too small. With maxBytes 5000 and full chunks of 2048, the total
// reaches 4096 and the third chunk (6144) is refused. On failure out is left empty, never partly
// filled.
bool ZipReader::Read(uint64_t index, std::string& out, uint64_t maxBytes) {
    out.clear();
    if (index < entries_.size() && entries_[index].size > maxBytes) {
        Log::Error("[error] zip entry too large: " + entries_[index].name);
        return false;
    }
    bool ok = ReadWith(index, 2048, [&](const char* p, size_t n) {
        if (out.size() + n > maxBytes) {
            Log::Error("[error] zip entry too large: " + entries_[index].name);
            return false;
        }
        out.append(p, n);
        return true;
    });
    if (!ok) out.clear();
    return ok;
}

ZipWriter::~ZipWriter() { Discard(); }

void ZipWriter::Discard() {
    if (za_) zip_discard(za_);
    za_ = nullptr;
    std::fill(password_.begin(), password_.end(), '\0');
    password_.clear();
}

bool ZipWriter::Create(const std::filesystem::path& path, std::string_view password) {
    Discard();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    int err = 0;
    za_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za_) {
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        Log::Error("[error] cannot create zip " + path.string() + ": " + ErrorText(&e));
        zip_error_fini(&e);
        return false;
    }
    path_ = path;
    password_ = std::string(password);
    return true;
}

bool ZipWriter::Add(std::string_view name, std::string bytes, int level, std::time_t mtime) {
    if (!za_) return false;
    if (name.empty()) {
        Log::Error("[error] zip entry without a name");
        return false;
    }
    // libzip frees the copy it takes when the archive is closed or discarded.
    void* copy = nullptr;
    if (!bytes.empty()) {
        // Allocated with malloc because libzip releases the buffer with free(). Empty content
        // passes a null pointer with length 0.
        copy = std::malloc(bytes.size());
        if (!copy) return false;
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    zip_source_t* src = zip_source_buffer(za_, copy, bytes.size(), 1);
    if (!src) {
        std::free(copy);
        Log::Error("[error] cannot add zip entry " + std::string(name) + ": " + zip_strerror(za_));
        return false;
    }
    // A name already in the archive is replaced rather than added twice.
    zip_int64_t idx = zip_file_add(za_, std::string(name).c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // The archive takes over the source only when the add succeeds, so it is released here, and
    // the copied bytes with it.
    if (idx < 0) {
        zip_source_free(src);
        Log::Error("[error] cannot add zip entry " + std::string(name) + ": " + zip_strerror(za_));
        return false;
    }
    auto u = zip_uint64_t(idx);
    // Levels are brought into range: -1 becomes 5, 12 becomes 9, and 0 selects storing.
    int lv = level < 0 ? 5 : (level > 9 ? 9 : level);
    bool ok = zip_set_file_compression(za_, u, lv == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, zip_uint32_t(lv)) == 0;
    ok = ok && zip_file_set_mtime(za_, u, mtime ? mtime : std::time(nullptr), 0) == 0;
    if (ok && !password_.empty())
        ok = zip_file_set_encryption(za_, u, ZIP_EM_AES_256, password_.c_str()) == 0;
    if (!ok) Log::Error("[error] cannot set up zip entry " + std::string(name) + ": " + zip_strerror(za_));
    return ok;
}

bool ZipWriter::Commit() {
    if (!za_) return false;
    if (zip_close(za_) != 0) {
        Log::Error("[error] cannot write zip " + path_.string() + ": " + zip_strerror(za_));
        // A failed zip_close leaves the handle allocated, so it must be discarded; a successful
        // one has already freed it.
        zip_discard(za_);
        za_ = nullptr;
        return false;
    }
    za_ = nullptr;
    std::fill(password_.begin(), password_.end(), '\0');
    password_.clear();
    return true;
}

}  // namespace zimbrel
