#pragma once
// Bindings of the native classes the scripts call: one file per class in this
// folder (BindXxx.cpp defining `void BindXxx(lua_State*)`; a family of small
// classes declared in one header, like the screen records, shares one file),
// all listed once in ScriptBindings.cpp. The composition root calls RegisterScriptBindings()
// once at start-up, before the script hand-off (LuaManager) runs.
//
// Adding a class: write BindFoo.cpp here with LuaClass<Foo> (see
// platform/script/LuaBind.h), declare BindFoo below, add the line
// `ScriptBinders::Add("Foo", BindFoo);` to RegisterScriptBindings, and add
// the class's library to this folder's CMakeLists.txt. A base class is bound
// before the classes derived from it (the list runs in order).
#include <lua.hpp>

#include <functional>

namespace zimbrel {

void RegisterScriptBindings();

// Shell
void BindGameObject(lua_State* L);
void BindZimbrel(lua_State* L);
void BindSceneJumpManager(lua_State* L);
void BindZTimer(lua_State* L);
void BindIDCreater(lua_State* L);
void BindPathUtil(lua_State* L);
void BindTool(lua_State* L);
void BindZipHelper(lua_State* L);
void BindConfig(lua_State* L);
void BindConfigData(lua_State* L);
void BindUserDataUk(lua_State* L);
void BindLanguage(lua_State* L);
void BindUINodeManager(lua_State* L);
void BindRefDicObj(lua_State* L);
void BindUINode(lua_State* L);
void BindUIBase(lua_State* L);
void BindUIBaseModuleLua(lua_State* L);
void BindVideoPlayers(lua_State* L);
void BindContentRecords(lua_State* L);
void BindModuleTypes(lua_State* L);
void BindUIData(lua_State* L);
void BindModuleRecords(lua_State* L);
void BindUIDataFactory(lua_State* L);
void BindModuleManager(lua_State* L);
void BindResources(lua_State* L);
void BindPromptManager(lua_State* L);
void BindComCoverFlow(lua_State* L);
void BindUIEndlessList(lua_State* L);
// Device and audio bridge
void BindAudioManager(lua_State* L);
void BindJQZimbrelBLE(lua_State* L);
void BindJQZimbrelRecord(lua_State* L);
void BindResultInfo(lua_State* L);
void BindJQZimbrelAudio(lua_State* L);
void BindPluginManager(lua_State* L);
// The web service client's binders live in webclient/bindings/.
// Play modes
void BindPlayMusic(lua_State* L);
// Platform services
void BindMath(lua_State* L);
void BindDebug(lua_State* L);
void BindFile(lua_State* L);
void BindJson(lua_State* L);
void BindPlayerPrefs(lua_State* L);
void BindTime(lua_State* L);
void BindInput(lua_State* L);
// Engine objects and the UI toolkit
void BindComponent(lua_State* L);
void BindTransform(lua_State* L);
void BindWidgets(lua_State* L);
void BindControls(lua_State* L);
void BindLayout(lua_State* L);
void BindTweeners(lua_State* L);
void BindTweens(lua_State* L);

// std::function from a lambda, for LuaClass::Method/Static.
template <class F>
auto Fn(F f) {
    return std::function(std::move(f));
}

}  // namespace zimbrel
