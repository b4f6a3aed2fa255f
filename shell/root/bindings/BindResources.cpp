/*
 * Gives scripts resource loading: a ResHandle identifies a resource by name and type number, and
 * the ResourceManager loads, finds and unloads it. A script either calls LoadRes with a name and
 * type or builds a handle and passes it to Load, with an optional callback in both cases.
 */
#include "platform/script/LuaBind.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

// Resource types and states, handles and the resource manager. A handle's
// loaded object (Ref) is not offered until its object types are bound; its
// bytes and text are.
void BindResources(lua_State* L) {
    // The numbers are fixed here by hand and must agree with the C++ side. LoadRes, Unload and
    // UnLoadUnUsed take the type as a plain integer, so Audio arrives as 3.
    lua::LuaEnum(L, "EResType",
                 {{"UIPrefab", 1}, {"Texture2D", 2}, {"Audio", 3}, {"Movie", 4}, {"Json", 5}, {"Sdata", 6},
                  {"Cource", 7}, {"Lyric", 8}, {"BGM", 9}, {"RECORDING", 10}, {"CoverImg", 11}, {"WavBGM", 12},
                  {"Atlas", 13}, {"Audiomixer", 14}});
    lua::LuaEnum(L, "EFileType", {{"AB", 1}, {"Text", 2}, {"Png", 3}, {"Mp3", 4}, {"PCM", 5}, {"Mp4", 6}});
    lua::LuaEnum(L, "EResHandleState", {{"Start", 1}, {"Loading", 2}, {"Success", 3}, {"Fail", 4}, {"Cache", 5}});

    using H = ResHandle;
    // The constructor takes the name first and then the type number. hasRef tells a script whether
    // an object is held without handing that object over.
    lua::LuaClass<H>(L, "ResHandle")
        .Constructor<std::string, int32_t>()
        .Property("Name", &H::Name)
        .Property("TypeID", &H::TypeID)
        .Property("HandleState", &H::HandleState)
        .Property("ResConfigData", &H::ResConfigData)
        .Property("RefCount", &H::RefCount)
        .ReadOnly<bool>("hasRef", Fn([](H* h) { return bool(h->Ref); }))
        .ReadOnly<std::optional<std::string>>("ResDatas", Fn([](H* h) -> std::optional<std::string> {
                                                  // Data that is absent is reported as no value, which
                                                  // differs from data of zero length.
                                                  if (!h->ResDatas) return std::nullopt;
                                                  // Copying by range keeps zero bytes, so binary
                                                  // content comes through at full length.
                                                  return std::string(h->ResDatas->begin(), h->ResDatas->end());
                                              }))
        .Method("Clear", &H::Clear);

    using R = ResourceManager;
    // GetResFullPath answers a nil handle with an empty string instead of dereferencing it.
    lua::LuaClass<R>(L, "ResourceManager")
        .Borrowed()
        .Method("LoadRes", Fn([](R* r, std::string name, int32_t type, std::optional<ResCallBack> cb) {
                    // Without a callback the manager receives nullptr in its place.
                    return r->LoadRes(name, type, cb.value_or(nullptr));
                }))
        .Method("Load", Fn([](R* r, ResHandlePtr h, std::optional<ResCallBack> cb) {
                    // A nil handle is skipped silently, and the callback is then not passed on
                    // either.
                    if (h) r->Load(h, cb.value_or(nullptr));
                }))
        .Method("Unload", Fn([](R* r, std::string name, int32_t type) { return r->Unload(name, type); }))
        .Method("UnLoadUnUsed", Fn([](R* r, int32_t type) { return r->UnLoadUnUsed(type); }))
        .Method("CancelLoad", &R::CancelLoad)
        .Method("OnUpdate", &R::OnUpdate)
        .Method("GetResFullPath", Fn([](R* r, ResHandlePtr h) { return h ? r->GetResFullPath(*h) : std::string(); }))
        .Method("GetCached", &R::GetCached)
        .Static("GetResCacheID", &R::GetResCacheID);
}

}  // namespace zimbrel
