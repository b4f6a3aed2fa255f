/*
 * Builds two descriptive strings from small system files, falling back to uname when they say
 * nothing useful. The files are looked up under a replaceable root, while uname reports the
 * running kernel whatever the root is. The root is shared by all callers and guarded by a mutex.
 */
#include "platform/core/DeviceInfo.h"

#include <sys/utsname.h>

#include <cctype>
#include <mutex>

#include "platform/core/FileUtil.h"

namespace zimbrel {
namespace {

// Created on first use, so it is ready even when called from another file's static initialisation.
std::mutex& RootMutex() {
    static std::mutex m;
    return m;
}
std::filesystem::path& RootPath() {
    static std::filesystem::path p = "/";
    return p;
}
// Returns a copy, so the lock is not held while files are read and a later SetRoot cannot change a
// lookup midway.
std::filesystem::path Root() {
    std::lock_guard lock(RootMutex());
    return RootPath();
}

// The first line of a small system file, trimmed of spaces and NULs.
std::string FirstLine(const std::filesystem::path& p) {
    auto text = ReadFile(p, 4096);
    if (!text) return {};
    // Without a newline, find gives npos and the whole text is kept.
    std::string s = text->substr(0, text->find('\n'));
    while (!s.empty() && (s.back() == '\0' || std::isspace(static_cast<unsigned char>(s.back())))) s.pop_back();
    size_t b = 0;
    while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    return s.substr(b);
}

// A firmware text that names nothing.
bool Placeholder(const std::string& s) {
    return s.empty() || s == "To Be Filled By O.E.M." || s == "System Product Name" || s == "Default string" ||
           s == "None";
}

std::string OsReleaseName(const std::filesystem::path& root) {
    // The second file is tried when the first is unreadable and also when it has no PRETTY_NAME
    // line.
    for (auto* rel : {"etc/os-release", "usr/lib/os-release"}) {
        auto text = ReadFile(root / rel, 64 * 1024);
        if (!text) continue;
        size_t pos = 0;
        while (pos < text->size()) {
            size_t end = text->find('\n', pos);
            if (end == std::string::npos) end = text->size();
            std::string line = text->substr(pos, end - pos);
            pos = end + 1;
            if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
            // 12 is the length of "PRETTY_NAME=". One matching pair of quotes is then removed;
            // backslash escapes inside stay as they are.
            std::string v = line.substr(12);
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

}  // namespace

void DeviceInfo::SetRoot(std::filesystem::path root) {
    std::lock_guard lock(RootMutex());
    RootPath() = root.empty() ? std::filesystem::path("/") : std::move(root);
}

std::string DeviceInfo::Model() {
    auto root = Root();
    std::string vendor = FirstLine(root / "sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = FirstLine(root / "sys/devices/virtual/dmi/id/product_name");
    // The product decides: with a usable product and a placeholder vendor the product stands
    // alone, but a vendor without a product falls through to the device tree.
    if (!Placeholder(product)) return Placeholder(vendor) ? product : vendor + " " + product;
    std::string tree = FirstLine(root / "proc/device-tree/model");
    if (!tree.empty()) return tree;
    utsname u{};
    if (uname(&u) == 0) return u.machine;
    return "unknown";
}

std::string DeviceInfo::OperatingSystem() {
    auto root = Root();
    std::string kernel;
    utsname u{};
    if (uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release;
    std::string name = OsReleaseName(root);
    // Each half may be missing: without either, the answer is plain "Linux".
    if (name.empty()) return kernel.empty() ? "Linux" : kernel;
    return kernel.empty() ? name : name + " (" + kernel + ")";
}

}  // namespace zimbrel
