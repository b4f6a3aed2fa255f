/*
 * Publishes three enumerations to scripts as named integers: the UK screen layers, the module
 * kinds and the transitions. The layers take their numbers from the C++ enum, while the other two
 * are written out by hand.
 */
#include "platform/script/LuaBind.h"
#include "shell/modules/ModuleTypes.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindModuleTypes(lua_State* L) {
    using M = EModuleLayerUk;
    // Converts an enumerator to the integer type LuaEnum takes. Because the number comes from
    // EModuleLayerUk itself, renumbering that enum needs no change here, but a new layer stays
    // unknown to scripts until it gets an entry in this list.
    auto v = [](M m) { return lua_Integer(m); };
    lua::LuaEnum(L, "EModuleLayerUk",
                 {{"none", v(M::none)}, {"loading", v(M::loading)}, {"login", v(M::login)},
                  {"bluetooth", v(M::bluetooth)}, {"mainUI", v(M::mainUI)}, {"gameFall", v(M::gameFall)},
                  {"gameEnd", v(M::gameEnd)}, {"gamePause", v(M::gamePause)}, {"tune", v(M::tune)},
                  {"levelSelect", v(M::levelSelect)}, {"gameTypeSelect", v(M::gameTypeSelect)},
                  {"songLibrary", v(M::songLibrary)}, {"gameSong", v(M::gameSong)}, {"setting", v(M::setting)},
                  {"usercenter", v(M::usercenter)}, {"ranking", v(M::ranking)}, {"myrecording", v(M::myrecording)},
                  {"chordLibrary", v(M::chordLibrary)}, {"cache", v(M::cache)}, {"util", v(M::util)},
                  {"sharePanel", v(M::sharePanel)}, {"strike", v(M::strike)}, {"pointLight", v(M::pointLight)},
                  {"songSearch", v(M::songSearch)}, {"recording", v(M::recording)},
                  {"libSongInfo", v(M::libSongInfo)}, {"gameStrike", v(M::gameStrike)},
                  {"strikeLevel", v(M::strikeLevel)}, {"chordToStrike", v(M::chordToStrike)},
                  {"gameFinish", v(M::gameFinish)}, {"strikePause", v(M::strikePause)},
                  {"gamePractice", v(M::gamePractice)}, {"videos", v(M::videos)}, {"newComer", v(M::newComer)},
                  {"newComerLevel", v(M::newComerLevel)}, {"faq", v(M::faq)}, {"gamefinger", v(M::gamefinger)}});
    // Literal numbers: a change to the C++ side has to be repeated here.
    lua::LuaEnum(L, "EModuleType", {{"none", 0}, {"module", 1}, {"window", 2}});
    // These numbers have to agree with the C++ EModuleTransitionType, which OpenModule and its
    // siblings receive. A script that picks eFadeInOut sends 2.
    lua::LuaEnum(L, "EModuleTransitionType",
                 {{"eDirectOpen", 1}, {"eFadeInOut", 2}, {"eMoveVerticle", 3}, {"eMoveHorizotal", 4}});
}

}  // namespace zimbrel
