#pragma once
// Package, persistent and URL forms of file paths, and file queries.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zimbrel {

// A file entry: a path with its length and creation time read on request.
struct FileInfo {
    std::filesystem::path path;
};

class PathUtil {
public:
    static std::string GetFileHeader();        // "jar:file://"
    static std::string GetUnpackFileHeader();  // "jar:file://{0}!/assets/"
    static std::string GetUnpackPath();        // the package data path
    static std::string GetUnpackFilePath(std::string_view file);
    static std::string GetPersistentPath();
    static std::string GetPersistentFilePath(std::string_view file);
    static std::string GetNoExtensionFileName(std::string_view name);

    // Files matching "*." + extension below dirPath; none when it does not exist.
    static std::optional<std::vector<FileInfo>> GetAllFiles(const std::string& dirPath, std::string_view extension);
    static std::vector<std::string> GetFilesPath(const std::string& fullPath, std::string_view extension);
    // Immediate subdirectories; none when the directory does not exist.
    static std::optional<std::vector<std::string>> GetAllSubDirectorys(const std::string& fullPath);

    static bool FileExist(const std::string& path);
    static bool DirectoryExist(const std::string& path);
    static bool DirectoryExists(const std::string& path);
    // Length in bytes (clamped to int32); 0 when missing.
    static int32_t GetFileLength(const std::string& path);
    static std::string GetDirectoryName(const std::string& path);

    static FileInfo newFileInfo(const std::string& filename);
    static std::string GetFullName(const FileInfo& fi);
    // Birth time when the file system records it, else the last write time.
    static std::chrono::system_clock::time_point GetCreationTime(const FileInfo& fi);
    static int32_t GetFiLength(const FileInfo& fi);
};

// Replaces "{0}", "{1}"... with the arguments, in the manner of the format
// texts the system carries. Unknown or malformed markers stay as they are.
std::string FormatIndexed(std::string_view fmt, const std::vector<std::string>& args);

}  // namespace zimbrel
