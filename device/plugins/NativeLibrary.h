#pragma once
// The binding to the device library "validmanager": each entry point is
// looked up by its exact name on its first call and stored. A missing
// library or entry point fails that call with a logged error naming it;
// the caller then answers with the call's default result.
#include <mutex>
#include <string>
#include <unordered_map>

namespace zimbrel {

class NativeLibrary {
public:
    // The process-wide binding to "validmanager".
    static NativeLibrary& Get();

    // Where to look: the setting "validmanager.path" when set (that file
    // alone), else next to the executable, then <exe>/../lib/zimbrel/.
    bool Loaded();
    // Why the library could not be loaded: the loader's reasons, the paths
    // searched and the setting that chooses it; empty when it is loaded.
    std::string LoadFailure();
    // The entry point, or null; "[error] validmanager: missing entry point <name>"
    // is logged on the first call for that name.
    void* Symbol(const char* name);

    template <class Fn>
    Fn* Function(const char* name) {
        return reinterpret_cast<Fn*>(Symbol(name));
    }

    // Drops the loaded library and every stored address (tests load another build).
    void Unload();

private:
    bool Open();
    std::mutex mutex_;
    void* handle_ = nullptr;
    bool tried_ = false;
    std::string failure_;
    std::unordered_map<std::string, void*> symbols_;
};

// Calls an entry point with the signature Fn, or returns def when it is missing.
#define VM_CALL(def, name, ...)                                                   \
    ([&]() {                                                                      \
        static_assert(true);                                                      \
        auto* vm_fn_ = ::zimbrel::NativeLibrary::Get().Function<decltype(::name)>(#name); \
        if (!vm_fn_) return decltype(::name(__VA_ARGS__))(def);                   \
        return vm_fn_(__VA_ARGS__);                                               \
    }())

}  // namespace zimbrel
