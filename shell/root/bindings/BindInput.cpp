/*
 * Registers the key query and the key names that scripts pass to it.
 */
#include "platform/scene/Input.h"
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

// Input.GetKeyDown(KeyCode.Escape): pressed during this frame.
void BindInput(lua_State* L) {
    // Only these four keys have names in scripts. Their values are taken from the C++ KeyCode, so
    // they follow it if it is renumbered.
    lua::LuaEnum(L, "KeyCode",
                 {{"Escape", lua_Integer(KeyCode::Escape)},
                  {"A", lua_Integer(KeyCode::A)},
                  {"Space", lua_Integer(KeyCode::Space)},
                  {"Return", lua_Integer(KeyCode::Return)}});
    lua::LuaClass<Input>(L, "Input").Static("GetKeyDown", &Input::GetKeyDown);
}

}  // namespace zimbrel
