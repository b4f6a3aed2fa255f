#pragma once
// The test side of the stand-in media library (its file in
// FAKE_MEDIA_LIBRARY): how often an entry point was called, its last
// arguments, and its events raised as the library's threads would.
#include <dlfcn.h>

#include <cstdint>
#include <string>

namespace zimbrel::test::fakemedia {

template <class F>
F* Fake(const char* name) {
    static void* h = dlopen(FAKE_MEDIA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    return reinterpret_cast<F*>(dlsym(h, name));
}
inline int Count(const char* name) { return Fake<int32_t(const char*)>("fakeCount")(name); }
// Calls the registered event callback from a library thread (and waits).
inline void Raise(int32_t c) { Fake<void(int32_t)>("fakeRaise")(c); }
inline void Progress(int32_t v) { Fake<void(int32_t)>("fakeProgress")(v); }
inline int32_t LastInt(int i) { return Fake<int32_t(int32_t)>("fakeLastInt")(i); }
inline std::string LastText() { return Fake<const char*()>("fakeLastText")(); }

}  // namespace zimbrel::test::fakemedia
