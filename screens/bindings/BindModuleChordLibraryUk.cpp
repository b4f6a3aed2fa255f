#include "platform/script/LuaBind.h"
#include "screens/bindings/ScreenBindings.h"
#include "screens/chordlibrary/ModuleChordLibraryUk.h"

namespace zimbrel {

// The chord library: its nodes, the chords shown and the cards built.
void BindModuleChordLibraryUk(lua_State* L) {
    using C = ModuleChordLibraryUk;
    lua::LuaClass<C>(L, "ModuleChordLibraryUk")
        .Base<UIBaseModule>()
        .Property("backBtn", &C::backBtn)
        .Property("chordExample", &C::chordExample)
        .Property("chordGrid", &C::chordGrid)
        .Property("allChord", &C::allChord)
        .Property("allChordRef", &C::allChordRef)
        .Method("Init", &C::Init)
        .Method("InitSimpleChord", &C::InitSimpleChord)
        .Method("OnClickGoBack", &C::OnClickGoBack);
}

}  // namespace zimbrel
