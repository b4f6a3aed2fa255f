#include "device/plugins/NativeLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace zimbrel {

NativeLibrary& NativeLibrary::Get() {
    static NativeLibrary lib;
    return lib;
}

bool NativeLibrary::Open() {
    if (tried_) return handle_ != nullptr;
    tried_ = true;
    std::string configured = Settings::TrustedPath("validmanager.path");
    std::vector<std::string> candidates;
    if (!configured.empty()) candidates.push_back(configured);
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) candidates.push_back((exe.parent_path() / "libvalidmanager.so").string());
    candidates.push_back("libvalidmanager.so");
    for (auto& c : candidates) {
        if (c.find('/') != std::string::npos && !std::filesystem::exists(c, ec)) continue;
        handle_ = ::dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_) {
            Log::Info("validmanager: loaded " + c);
            return true;
        }
        const char* err = ::dlerror();
        Log::Warning("validmanager: cannot load " + c + ": " + (err ? err : "?"));
    }
    Log::Error("[error] validmanager: library not found");
    return false;
}

bool NativeLibrary::Loaded() {
    std::lock_guard l(mutex_);
    return Open();
}

void* NativeLibrary::Symbol(const char* name) {
    std::lock_guard l(mutex_);
    if (auto it = symbols_.find(name); it != symbols_.end()) return it->second;
    void* p = nullptr;
    if (Open()) p = ::dlsym(handle_, name);
    // A missing entry point is stored too: it is named in the log once, and
    // every later call fails at once (until Unload).
    if (!p) Log::Error(std::string("[error] validmanager: missing entry point ") + name);
    symbols_.emplace(name, p);
    return p;
}

void NativeLibrary::Unload() {
    std::lock_guard l(mutex_);
    symbols_.clear();
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
    tried_ = false;
}

}  // namespace zimbrel
