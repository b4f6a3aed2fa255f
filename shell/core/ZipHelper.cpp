/*
 * Packs files and folder trees into zip archives and unpacks archives in two phases. The packing
 * calls read each file whole, hand it to a ZipWriter and finish with Commit. The unpacking calls
 * first check where an entry would land, then StageEntry writes it under a temporary name and
 * notes the temp and target pair in a list. MoveStaged renames that list into place only after the
 * last entry was staged, and undoes its renames when one fails. The list therefore records which
 * temporary files still need removing, and an early exit has to clear it.
 */
#include "shell/core/ZipHelper.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/zip/Zip.h"

namespace zimbrel {
namespace fs = std::filesystem;
namespace {

constexpr size_t kUnpackBuffer = 2048;
constexpr size_t kCopyBuffer = 16384;
// The largest archive read from a stream into memory.
constexpr size_t kMaxStreamBytes = size_t(1) << 30;

std::string Slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// The part after the last separator of either kind.
std::string FileNamePart(std::string_view name) {
    // Both separators count, so "ui\img/a.png" gives "a.png". A name ending in a separator, such
    // as "ui/", gives an empty string, which the unpacking code takes as the mark of a folder
    // entry.
    size_t p = name.find_last_of("/\\");
    return std::string(p == std::string_view::npos ? name : name.substr(p + 1));
}

// A staging name beside target that nobody can guess in advance.
std::string TempName(const fs::path& target) {
    static const char kHex[] = "0123456789abcdef";
    unsigned char r[8] = {};
    if (::getrandom(r, sizeof r, 0) != ssize_t(sizeof r)) {
        static std::atomic<unsigned> n{0};  // no randomness: still unique in this process
        return target.string() + ".unzip" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    }
    // Eight random bytes become sixteen hex digits, two per byte with the high half first: 0xA7
    // adds "a" and then "7". The name starts with the full target path, so the file lies in the
    // same folder as its target and the later rename stays within that folder.
    std::string name = target.string() + ".unzip";
    for (unsigned char b : r) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return name;
}

// One entry waiting to be moved into place.
struct Staged {
    fs::path temp, target;
};

// Removal errors are ignored, so a temp that is already gone does not stop the rest from being
// deleted. The list is emptied as well, which makes a second call do nothing.
void DropStaged(std::vector<Staged>& staged) {
    std::error_code ec;
    for (auto& s : staged) fs::remove(s.temp, ec);
    staged.clear();
}

// Writes entry `index` to the file temp (its folders made as needed).
bool StageEntry(ZipReader& zr, uint64_t index, const fs::path& temp, const fs::path& target,
                std::vector<Staged>& staged) {
    std::error_code ec;
    // An error here is not tested, because the open just below fails when the folder is missing
    // and reports the problem.
    if (temp.has_parent_path()) fs::create_directories(temp.parent_path(), ec);
    Staged s{temp, target};
    std::ofstream out(s.temp, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("[error] cannot write " + target.string());
        return false;
    }
    // Listed as soon as the file exists and before any data is written, so that a failure halfway
    // through still leaves the partial file in the list for the caller to remove.
    staged.push_back(s);
    bool ok = zr.ReadChunks(index, kUnpackBuffer, [&](const char* p, size_t n) {
        out.write(p, std::streamsize(n));
        return bool(out);
    });
    // Closing flushes what is still buffered, so a full disk may show up only now. The stream is
    // tested after the close for that reason, even when every chunk was accepted.
    out.close();
    if (!ok || !out) {
        if (ok) Log::Error("[error] cannot write " + target.string());
        return false;
    }
    return true;
}

// Moves every staged file into place. A file it replaces is first moved to
// a backup name; when any move fails, the moves already made are undone and
// the backups put back, so the destination is left as it was.
bool MoveStaged(std::vector<Staged>& staged) {
    struct Done {
        fs::path target, backup;  // backup empty: nothing was replaced
    };
    // Holds only the completed moves, in order. A target whose own move failed is put right inside
    // the loop and never enters this list, so the undo below does not touch it twice.
    std::vector<Done> done;
    bool ok = true;
    for (auto& s : staged) {
        std::error_code ec;
        if (s.target.has_parent_path()) fs::create_directories(s.target.parent_path(), ec);
        Done d{s.target, {}};
        // symlink_status looks at the link itself, not at what it points to. A link at the target,
        // even a dangling one, thus counts as present and is set aside under the backup name while
        // the file behind it stays untouched.
        if (fs::exists(fs::symlink_status(s.target, ec))) {
            d.backup = TempName(s.target) + ".old";
            fs::rename(s.target, d.backup, ec);
            if (ec) {
                ok = false;
                break;
            }
        }
        fs::rename(s.temp, s.target, ec);
        if (ec) {
            // The old file was already renamed away, so it goes back at once. This reuses ec,
            // which is why failure is carried in ok and not read from ec after the loop.
            if (!d.backup.empty()) fs::rename(d.backup, s.target, ec);
            ok = false;
            break;
        }
        done.push_back(std::move(d));
    }
    std::error_code ec;
    if (!ok) {
        Log::Error("[error] cannot move the unpacked files into place; the destination is left as it was");
        // Undone from last to first. Each new file is removed before its backup is renamed back; a
        // target without a backup did not exist before and is only removed.
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            fs::remove(it->target, ec);
            if (!it->backup.empty()) fs::rename(it->backup, it->target, ec);
        }
        DropStaged(staged);
        return false;
    }
    // Backups are deleted only after every move has succeeded, since until then they are the only
    // copies of the replaced files. An error in deleting one does not change the result.
    for (auto& d : done)
        if (!d.backup.empty()) fs::remove(d.backup, ec);
    staged.clear();
    return true;
}

// Whether path, with every link in it resolved, still lies under root
// (itself resolved).
bool StaysUnder(const fs::path& canonRoot, const fs::path& path) {
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and normalizes the rest, so a
    // target that has not been created yet can be tested too.
    auto canon = fs::weakly_canonical(path, ec);
    if (ec) return false;
    // Compares whole path components, not characters. With root /data/res, the path /data/res2/a
    // gives "../res2/a" and is rejected although its text begins with the root's. The root itself
    // gives "." and passes; an empty result means no relative path could be formed and counts as
    // outside.
    auto rel = canon.lexically_relative(canonRoot);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

bool ZipHelper::ZipFile(const std::string& fileToZip, const std::string& zipedFile, int compressionLevel,
                        int blockSize) {
    std::error_code ec;
    if (!fs::is_regular_file(fileToZip, ec)) {
        Log::Error("[error] 指定要压缩的文件: " + fileToZip + " 不存在!");
        return false;
    }
    std::ifstream in(fileToZip, std::ios::binary);
    if (!in) {
        Log::Error("[error] cannot read " + fileToZip);
        return false;
    }
    std::string bytes;
    // The block size only sets how much is read at a time; the archive gets the whole file in one
    // Add. Zero or a negative size falls back to 2048.
    std::string block(size_t(blockSize > 0 ? blockSize : 2048), '\0');
    // The last, short read sets the fail state but still delivers bytes, hence the gcount test. A
    // 5000-byte file in blocks of 2048 arrives as 2048, 2048 and 904 bytes.
    while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0)
        bytes.append(block.data(), size_t(in.gcount()));
    ZipWriter w;
    if (!w.Create(zipedFile)) return false;
    if (!w.Add(FileNamePart(fileToZip), std::move(bytes), compressionLevel)) return false;
    return w.Commit();
}

bool ZipHelper::ZipFile(const std::string& fileToZip, const std::string& zipedFile) {
    std::error_code ec;
    if (!fs::is_regular_file(fileToZip, ec)) {
        Log::Error("[error] 指定要压缩的文件: " + fileToZip + " 不存在!");
        return false;
    }
    auto bytes = ReadFile(fileToZip);
    if (!bytes) {
        Log::Error("[error] cannot read " + fileToZip);
        return false;
    }
    ZipWriter w;
    if (!w.Create(zipedFile) || !w.Add(FileNamePart(fileToZip), std::move(*bytes), 5)) return false;
    return w.Commit();
}

bool ZipHelper::ZipFileDirectory(const std::string& strDirectory, const std::string& zipedFile,
                                 const std::string& password, const std::string& extension) {
    std::error_code ec;
    if (!fs::is_directory(strDirectory, ec)) {
        Log::Error("[error] no folder to pack: " + strDirectory);
        return false;
    }
    ZipWriter w;
    if (!w.Create(zipedFile, password)) return false;
    // The packed folder is passed twice: as the place to list and as the prefix that ZipSetp cuts
    // from each full path to get the entry name.
    if (!ZipSetp(strDirectory, w, "", strDirectory, extension)) return false;
    return w.Commit();
}

// Walks one folder and calls itself for subfolders, adding files to the same open writer. Only
// files produce entries, so an empty folder leaves no trace in the archive. The first failure ends
// the whole walk, and ZipFileDirectory then returns without calling Commit.
bool ZipHelper::ZipSetp(const std::string& strDirectory, ZipWriter& s, const std::string& parentPath,
                        const std::string& trimPath, const std::string& extension) {
    std::string dir = strDirectory;
    if (dir.empty() || dir.back() != '/') dir += '/';
    std::vector<fs::directory_entry> items;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        items.push_back(*it);
    if (ec) {
        Log::Error("[error] cannot list " + dir);
        return false;
    }
    // Directory iteration has no fixed order; sorting by path gives the same tree the same entry
    // order on each run.
    std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.path() < b.path(); });
    for (auto& e : items) {
        std::error_code tec;
        if (e.is_symlink(tec)) continue;  // never follow links out of the tree
        if (e.is_directory(tec)) {
            if (!ZipSetp(e.path().string(), s, parentPath + e.path().filename().string() + "\\", trimPath, extension))
                return false;
            continue;
        }
        if (!e.is_regular_file(tec)) continue;
        // Tested after the folder branch, so subfolders are entered whatever their name. The match
        // is exact, including case and dot: ".lua" takes "a.lua" but not "a.LUA".
        if (!extension.empty() && e.path().extension().string() != extension) continue;
        std::string full = e.path().string();
        // With trimPath "/data/pack", the file "/data/pack/ui/a.lua" leaves "/ui/a.lua", and
        // stripping the leading separator gives the entry name "ui/a.lua". When the prefix is
        // empty or not found, the bare file name is used.
        size_t at = trimPath.empty() ? std::string::npos : full.rfind(trimPath);
        std::string name = at == std::string::npos ? e.path().filename().string() : full.substr(at + trimPath.size());
        while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.erase(0, 1);
        auto bytes = ReadFile(e.path());
        if (!bytes) {
            Log::Error("[error] cannot read " + full);
            return false;
        }
        // An empty file is stored as a single newline, so it unpacks with one byte, not zero.
        if (bytes->empty()) *bytes = "\n";
        if (!s.Add(name, std::move(*bytes), 5)) return false;
    }
    return true;
}

bool ZipHelper::UnZip(const std::string& zipedFile, const std::string& strDirectory, const std::string& password,
                      bool overWrite, const DesDirFun&) {
    fs::path root = strDirectory.empty() ? fs::current_path() : fs::path(strDirectory);
    ZipReader zr;
    if (!zr.OpenFile(zipedFile, password)) return false;
    std::error_code ec;
    // Resolved once here, because StaysUnder resolves the paths it tests and needs a root in the
    // same form to compare them with.
    const fs::path canonRoot = fs::weakly_canonical(fs::absolute(root, ec), ec);
    if (ec) {
        Log::Error("[error] cannot unpack into " + root.string());
        return false;
    }
    // Check every name before anything is written: each final path, links
    // under the destination resolved, must stay under it.
    struct Planned {
        uint64_t index;
        std::string rel;
        fs::path target;
    };
    std::vector<Planned> plan;
    std::vector<fs::path> folders;
    for (auto& e : zr.entries()) {
        // "ui\img/a.png" becomes "ui/img/a.png" and splits into file "a.png" and folder "ui/img".
        // A folder entry "ui/" has an empty file part and only adds to the folder list.
        std::string name = Slashes(e.name);
        std::string file = FileNamePart(name);
        std::string folder = name.substr(0, name.size() - file.size());
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        auto refuse = [&] {
            Log::Error("[error] unsafe zip entry refused: " + e.name);
            return false;
        };
        if (!name.empty() && !Paths::IsSafeRelative(name)) return refuse();
        fs::path dir = root;
        if (!folder.empty() && (!Paths::SafeJoin(root, folder, dir) || !StaysUnder(canonRoot, dir))) return refuse();
        folders.push_back(dir);
        if (file.empty()) continue;
        fs::path target;
        if (!Paths::SafeJoin(root, name, target) || !StaysUnder(canonRoot, target)) return refuse();
        if (Paths::IsAppOwnDataFile(target)) return refuse();  // never over the settings, scripts or stores
        // A file kept because overWrite is off is skipped without failing the unpack; its folder
        // has already been noted above.
        if (fs::exists(target, ec) && !overWrite) continue;
        plan.push_back({e.index, name, target});
    }
    // The whole archive goes to one staging folder beside the destination
    // first; nothing in the destination changes unless every entry was read.
    static std::atomic<unsigned> n{0};
    // Lies next to the destination, normally on the same file system, since rename cannot move a
    // file across file systems. Process id and counter keep separate runs apart: for /data/res,
    // process 412 and the first call, it is /data/.res.unzip412_0.
    fs::path staging = canonRoot.parent_path() / ("." + canonRoot.filename().string() + ".unzip" +
                                                  std::to_string(::getpid()) + "_" + std::to_string(n++));
    std::vector<Staged> staged;
    auto dropStaging = [&] {
        staged.clear();
        std::error_code rec;
        fs::remove_all(staging, rec);
    };
    for (auto& p : plan) {
        if (!StageEntry(zr, p.index, staging / p.rel, p.target, staged)) {
            dropStaging();
            return false;
        }
    }
    bool ok = MoveStaged(staged);
    // Folders come last, so a failed move does not leave new empty ones from this list. This also
    // creates those that hold no unpacked file.
    if (ok)
        for (auto& d : folders) fs::create_directories(d, ec);
    // Needed after success too: the files have been renamed away, but the staging folder and its
    // subfolders remain.
    dropStaging();
    return ok;
}

bool ZipHelper::UnzipFile(std::istream& stream, bool overWrite, const DesDirFun& desDirFun, const std::string& root) {
    std::string bytes;
    {
        std::ostringstream all;
        all << stream.rdbuf();
        bytes = std::move(all).str();
    }
    if (bytes.size() > kMaxStreamBytes) {
        Log::Error("[error] zip stream too large");
        return false;
    }
    ZipReader zr;
    if (!zr.OpenMemory(std::move(bytes))) return false;
    std::vector<Staged> staged;
    // Targets already accepted in this run. Their files still carry temporary names, so an exists
    // test on the target cannot reveal that two entries map to the same place.
    std::vector<fs::path> planned;
    std::error_code rootEc;
    const fs::path canonRoot = root.empty() ? fs::path() : fs::weakly_canonical(fs::absolute(root, rootEc), rootEc);
    for (auto& e : zr.entries()) {
        Log::Info(e.name + "  SIZE : " + std::to_string(e.size));
        std::string file = FileNamePart(e.name);
        if (file.empty()) continue;  // a folder entry
        if (file == "." || file == "..") {
            Log::Error("[error] unsafe zip entry refused: " + e.name);
            DropStaged(staged);
            return false;
        }
        std::string target = desDirFun ? desDirFun(file) : file;
        Log::Info("  pathToZip : " + target);
        fs::path t(target);
        if (Paths::IsAppOwnDataFile(t)) {  // never over the settings, scripts or stores
            Log::Error("[error] unsafe zip entry refused: " + e.name);
            DropStaged(staged);
            return false;
        }
        if (FileNamePart(target).empty()) continue;
        if (!root.empty() && !StaysUnder(canonRoot, t)) {
            Log::Error("[error] unsafe zip entry refused: " + e.name);
            DropStaged(staged);
            return false;
        }
        std::error_code ec;
        bool taken = std::find(planned.begin(), planned.end(), t) != planned.end();
        // Entries "a/x.txt" and "b/x.txt" both reduce to "x.txt". Without overWrite the first one
        // wins; with it, the first one's temporary file is dropped below and the second is staged,
        // leaving one staged file per target.
        if ((fs::exists(t, ec) || taken) && !overWrite) continue;
        if (taken) {  // a later entry with the same target replaces the earlier one
            auto it = std::find_if(staged.begin(), staged.end(), [&](auto& s) { return s.target == t; });
            if (it != staged.end()) {
                fs::remove(it->temp, ec);
                staged.erase(it);
            }
        }
        // The temporary file goes beside its own target, as desDirFun may send entries to
        // unrelated folders that share no common staging place.
        if (!StageEntry(zr, e.index, TempName(t), t, staged)) {
            DropStaged(staged);
            return false;
        }
        planned.push_back(t);
    }
    return MoveStaged(staged);
}

bool ZipHelper::UnloadZipToSteam(const std::string& zipedFile, const std::string& password,
                                 const std::string& extension, const DesFun& desFun) {
    std::error_code ec;
    if (!fs::is_regular_file(zipedFile, ec)) {
        Log::Error("[error] file not found: " + zipedFile);
        return false;
    }
    ZipReader zr;
    if (!zr.OpenFile(zipedFile, password)) return false;
    for (auto& e : zr.entries()) {
        if (e.name.empty()) continue;
        // Slashes are unified only for reading the extension; desFun receives the entry name
        // exactly as the archive holds it.
        if (!extension.empty() && fs::path(Slashes(e.name)).extension().string() != extension) continue;
        if (FileNamePart(e.name).empty()) continue;
        std::string bytes;
        // Entries are delivered one by one, so when a later read fails, desFun has already been
        // given the earlier ones. Without a desFun the matching entries are still read, and the
        // result tells whether that worked.
        if (!zr.Read(e.index, bytes)) return false;
        if (desFun) desFun(e.name, bytes);
    }
    return true;
}

bool ExtendUtility::CopyTo(std::istream& input, std::ostream& output,
                           const std::function<void(float)>& processCallBack) {
    auto start = input.tellg();
    long long total = -1;
    // A stream that cannot tell its position keeps total at -1. The copy still runs, but only the
    // final 1 is reported.
    if (start >= 0) {
        input.seekg(0, std::ios::end);
        total = (long long)(input.tellg()) - (long long)start;
        input.seekg(start);
    }
    std::vector<char> buf(kCopyBuffer);
    long long count = 0;
    bool ok = true;
    for (;;) {
        input.read(buf.data(), std::streamsize(buf.size()));
        std::streamsize got = input.gcount();
        if (got <= 0) break;
        if (processCallBack && total > 0) {
            count += got;
            // Staying 0.01 short keeps 1 for the end, after flush and close. For 40000 bytes the
            // reports are about 0.40, 0.81 and 0.99, then 1. Each comes before its block is
            // written.
            processCallBack(float(double(count) / double(total) - 0.01));
        }
        output.write(buf.data(), got);
        if (!output) {
            Log::Error("[error] stream copy failed");
            ok = false;
            break;
        }
    }
    output.flush();
    if (auto* f = dynamic_cast<std::ofstream*>(&output)) f->close();
    if (!ok) return false;
    if (processCallBack) processCallBack(1.0f);
    return true;
}

}  // namespace zimbrel
