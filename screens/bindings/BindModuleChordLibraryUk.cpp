/*
 * Exposes the chord library screen to Lua, on top of UIBaseModule. Nodes and chord entries come
 * through read-only getters as raw pointers, while allChord is bound directly as a property.
 */
#include <functional>
#include <vector>

#include "platform/script/LuaBind.h"
#include "screens/bindings/ScreensBindings.h"
#include "screens/chordlibrary/ModuleChordLibraryUk.h"

namespace zimbrel {

// The chord library: its nodes, the chords shown and the cards built.
void BindModuleChordLibraryUk(lua_State* L) {
    using C = ModuleChordLibraryUk;
    lua::LuaClass<C>(L, "ModuleChordLibraryUk")
        .Base<UIBaseModule>()
        .ReadOnly<UIButton*>("backBtn", std::function<UIButton*(C*)>([](C* s) { return s->backBtn.get(); }))
        .ReadOnly<RefDicObj*>("chordExample", std::function<RefDicObj*(C*)>([](C* s) { return s->chordExample.get(); }))
        .ReadOnly<UIGrid*>("chordGrid", std::function<UIGrid*(C*)>([](C* s) { return s->chordGrid.get(); }))
        .Property("allChord", &C::allChord)
        .ReadOnly<std::vector<RefDicObj*>>("allChordRef", std::function<std::vector<RefDicObj*>(C*)>([](C* c) {
                                               // Each read builds a new list of raw pointers, so a
                                               // script that edits the list leaves allChordRef
                                               // unchanged; the entries still point at the screen's
                                               // own objects, which the list does not keep alive.
                                               std::vector<RefDicObj*> out;
                                               for (auto& r : c->allChordRef) out.push_back(r.get());
                                               return out;
                                           }))
        .Method("Init", &C::Init)
        .Method("InitSimpleChord", &C::InitSimpleChord)
        .Method("OnClickGoBack", &C::OnClickGoBack);
}

}  // namespace zimbrel
