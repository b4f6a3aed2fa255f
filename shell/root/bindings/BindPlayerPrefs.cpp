/*
 * Gives scripts the stored preferences: typed reads and writes by key, key checks and deletion,
 * and an explicit Save.
 */
#include "platform/script/LuaBind.h"
#include "platform/storage/PlayerPrefs.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindPlayerPrefs(lua_State* L) {
    using P = PlayerPrefs;
    using S = std::string;
    // The default is optional when reading: GetInt(k) asks with 0 and GetFloat(k) with 0.0. A
    // stored 0 then looks the same as a missing key, so a script that must tell them apart should
    // ask HasKey.
    lua::LuaClass<P>(L, "PlayerPrefs")
        .Static("GetInt", Fn([](S k, std::optional<int32_t> d) { return P::GetInt(k, d.value_or(0)); }))
        .Static("SetInt", Fn([](S k, int32_t v) { P::SetInt(k, v); }))
        .Static("GetFloat", Fn([](S k, std::optional<float> d) { return P::GetFloat(k, d.value_or(0.0f)); }))
        .Static("SetFloat", Fn([](S k, float v) { P::SetFloat(k, v); }))
        .Static("GetString", Fn([](S k, std::optional<S> d) { return P::GetString(k, d.value_or("")); }))
        .Static("SetString", Fn([](S k, S v) { P::SetString(k, v); }))
        .Static("HasKey", Fn([](S k) { return P::HasKey(k); }))
        .Static("DeleteKey", Fn([](S k) { P::DeleteKey(k); }))
        .Static("DeleteAll", &P::DeleteAll)
        .Static("Save", &P::Save);
}

}  // namespace zimbrel
