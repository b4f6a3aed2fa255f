#pragma once
// Bindings of the native classes the scripts call. Each subsystem keeps the
// bindings of its own classes in its own bindings/ folder and lists them in
// its Register...Bindings() (device/bindings/DeviceBindings.h,
// play/bindings/PlayBindings.h, ...); this folder holds the shell's and the
// platform's, one file per class (BindXxx.cpp defining
// `void BindXxx(lua_State*)`; a family of small classes declared in one
// header, like the screen records, shares one file). The composition root
// calls RegisterScriptBindings() once at start-up, before the script
// hand-off (LuaManager) runs; it registers the shell's and then every
// subsystem's.
//
// Adding a class: write BindFoo.cpp in the bindings/ folder of the subsystem
// that defines Foo, with LuaClass<Foo> (see platform/script/LuaBind.h), and
// add `ScriptBinders::Add("Foo", BindFoo);` to that subsystem's register
// function. A base class is bound before the classes derived from it (the
// list runs in order). A class whose plain pointers cross into scripts
// (a process-wide manager) is marked with .Borrowed().
#include <lua.hpp>

#include <functional>

#include "platform/script/LuaBind.h"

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
// Platform services
void BindMath(lua_State* L);
void BindDebug(lua_State* L);
void BindFile(lua_State* L);
void BindJson(lua_State* L);
void BindPlayerPrefs(lua_State* L);
void BindTime(lua_State* L);
void BindSocialSdk(lua_State* L);
void BindInput(lua_State* L);
// Engine objects and the UI toolkit
void BindComponent(lua_State* L);
void BindTransform(lua_State* L);
void BindWidgets(lua_State* L);
void BindControls(lua_State* L);
void BindLayout(lua_State* L);
void BindTweeners(lua_State* L);
void BindTweens(lua_State* L);

}  // namespace zimbrel
