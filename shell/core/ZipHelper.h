#pragma once
// Packing files and folders into zip archives and unpacking them.
//
// Entry names: a backslash counts as a folder separator like the slash.
// Unpacking refuses the whole archive (nothing written) when an entry could
// leave its destination: absolute names, drive letters, ".." segments.
// An entry whose final path, links under the destination resolved, would
// land outside it is refused the same way. The entries are unpacked to a
// staging place first (one staging folder beside the destination for a
// whole archive) and moved into place only when every entry was read; a
// failure while moving undoes the moves made, so a failed unpack leaves the
// destination as it was.
// Every operation answers false (and logs "[error] ...") on failure.
#include <functional>
#include <istream>
#include <string>
#include <string_view>

namespace zimbrel {

class ZipWriter;

class ZipHelper {
public:
    static bool ZipFile(const std::string& fileToZip, const std::string& zipedFile, int compressionLevel,
                        int blockSize);
    static bool ZipFile(const std::string& fileToZip, const std::string& zipedFile);
    // extension includes its dot (".lua"); empty packs every file.
    static bool ZipFileDirectory(const std::string& strDirectory, const std::string& zipedFile,
                                 const std::string& password, const std::string& extension);
    static bool ZipSetp(const std::string& strDirectory, ZipWriter& s, const std::string& parentPath,
                        const std::string& trimPath, const std::string& extension);

    using DesDirFun = std::function<std::string(const std::string& fileName)>;
    // Unpacks under strDirectory (the current folder when empty).
    static bool UnZip(const std::string& zipedFile, const std::string& strDirectory,
                      const std::string& password, bool overWrite, const DesDirFun& desDirFun = {});
    // Unpacks an archive stream; each entry's file name (folders dropped) is
    // mapped to its target by desDirFun (an empty target skips the entry).
    // With a root, a target that would land outside it, links resolved,
    // refuses the whole archive.
    static bool UnzipFile(std::istream& stream, bool overWrite, const DesDirFun& desDirFun,
                          const std::string& root = {});
    using DesFun = std::function<void(const std::string& name, const std::string& bytes)>;
    // Reads the file entries (with that extension when not empty) into memory.
    static bool UnloadZipToSteam(const std::string& zipedFile, const std::string& password,
                                 const std::string& extension, const DesFun& desFun);
};

class ExtendUtility {
public:
    // Copies input (from its position to the end) to output in 16384-byte
    // blocks, reporting bytes/total - 0.01 after each block and 1 at the end;
    // flushes output and closes it when it is a file stream.
    static bool CopyTo(std::istream& input, std::ostream& output,
                       const std::function<void(float)>& processCallBack = {});
};

}  // namespace zimbrel
