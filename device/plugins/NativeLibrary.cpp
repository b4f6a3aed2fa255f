#include "device/plugins/NativeLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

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
    failure_.clear();
    // A path that is set is the one meant: no other build is taken in its
    // place when it cannot be loaded.
    std::string configured = Settings::TrustedPath("validmanager.path");
    std::vector<std::string> candidates;
    if (!configured.empty()) {
        candidates.push_back(configured);
    } else {
        // Beside the program (the build tree), then the installed layout
        // <prefix>/bin/zimbrel with <prefix>/lib/zimbrel/libvalidmanager.so.
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            candidates.push_back((exe.parent_path() / "libvalidmanager.so").string());
            candidates.push_back((exe.parent_path().parent_path() / "lib/zimbrel/libvalidmanager.so").string());
        }
    }
    std::string reasons, searched;
    for (auto& c : candidates) {
        searched += (searched.empty() ? "" : ", ") + c;
        std::error_code ec;
        if (!std::filesystem::exists(c, ec)) {
            if (!configured.empty()) reasons = c + ": no such file";
            continue;
        }
        // Never unmapped: the library's threads and its process-long services
        // may outlive an Unload, which only forgets the entry points.
        handle_ = ::dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle_) {
            Log::Info("validmanager: loaded " + c);
            return true;
        }
        const char* err = ::dlerror();
        reasons += (reasons.empty() ? "" : "; ") + std::string(err ? err : c + ": cannot be loaded");
        Log::Warning("validmanager: cannot load " + c + ": " + (err ? err : "?"));
    }
    failure_ = "the device library libvalidmanager.so cannot be loaded (" +
               (reasons.empty() ? std::string("not found") : reasons) + "); searched " + searched +
               "; set validmanager.path (environment ZIMBREL_VALIDMANAGER_PATH) to the library's file";
    Log::Error("[error] validmanager: library not found: " + failure_);
    return false;
}

std::string NativeLibrary::LoadFailure() {
    std::lock_guard l(mutex_);
    Open();
    return failure_;
}

bool NativeLibrary::Loaded() {
    std::lock_guard l(mutex_);
    return Open();
}

void* NativeLibrary::Symbol(const char* name) {
    std::lock_guard l(mutex_);
    if (auto it = symbols_.find(name); it != symbols_.end()) return it->second;
    void* p = nullptr;
    const bool open = Open();
    if (open) p = ::dlsym(handle_, name);
    // A missing entry point is stored too: it is named in the log once, and
    // every later call fails at once (until Unload). Without the library the
    // load's own error has said it all.
    if (!p && open) Log::Error(std::string("[error] validmanager: missing entry point ") + name);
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
