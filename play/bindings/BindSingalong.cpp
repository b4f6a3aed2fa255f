#include "play/bindings/BindSingalong.h"

#include "platform/script/LuaBind.h"
#include "play/singalong/ModuleGameUkSing.h"

namespace zimbrel {

void BindELibsongMode(lua_State* L) {
    using E = ELibsongMode;
    auto v = [](E e) { return lua_Integer(e); };
    lua::LuaEnum(L, "ELibsongMode",
                 {{"eBGMOnly", v(E::eBGMOnly)}, {"eBGMDRUMP", v(E::eBGMDRUMP)}, {"eBGMPeople", v(E::eBGMPeople)},
                  {"eBGMUK", v(E::eBGMUK)}, {"eBGMMIDI", v(E::eBGMMIDI)}});
}

}  // namespace zimbrel
