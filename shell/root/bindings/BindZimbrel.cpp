/*
 * Puts the root object within reach of scripts through one chained class binding, carried out when
 * the binder is called with a Lua state. Most flags, managers and methods are given as pointers to
 * the native members, with no conversion code in between. Small lambdas serve the two entries that
 * need a getter of their own.
 */
#include "device/audio/AudioManager.h"
#include "device/plugins/PluginManager.h"
#include "platform/script/LuaBind.h"
#include "shell/modules/ModuleManager.h"
#include "shell/prompt/PromptManager.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/SceneJumpManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {

// The root: build flags, platform flags and the managers bound so far.
void BindZimbrel(lua_State* L) {
    // GETINSTANCE is read inside its lambda, when the getter runs, so binding the class before the
    // root exists does not fix an early value. The null in the setter's place leaves it with a
    // getter only.
    lua::LuaClass<Zimbrel>(L, "Zimbrel")
        .StaticProperty<Zimbrel*>("GETINSTANCE", Fn([] { return Zimbrel::GETINSTANCE; }), nullptr)
        .StaticProperty("ISPUBLISH", &Zimbrel::ISPUBLISH)
        .StaticProperty("ISNEWEST", &Zimbrel::ISNEWEST)
        .StaticProperty("ISFOREIGN", &Zimbrel::ISFOREIGN)
        .StaticProperty("IN_EDITOR", &Zimbrel::IN_EDITOR)
        .StaticProperty("ON_IPHONE", &Zimbrel::ON_IPHONE)
        .StaticProperty("ON_ANDROID", &Zimbrel::ON_ANDROID)
        .Property("isInit", &Zimbrel::isInit)
        .ReadOnly<GameObject*>("gameObject", Fn([](Zimbrel* z) { return z->gameObject(); }))
        .Property("modulemanager", &Zimbrel::modulemanager)
        .Property("scenemanager", &Zimbrel::scenemanager)
        .Property("resourcemanager", &Zimbrel::resourcemanager)
        .Property("audiomanager", &Zimbrel::audiomanager)
        .Property("promptmanager", &Zimbrel::promptmanager)
        .Property("uinodemanager", &Zimbrel::uinodemanager)
        .Property("pluginmanager", &Zimbrel::pluginmanager)
        .Method("OnGameStartLua", &Zimbrel::OnGameStartLua)
        .Method("OnGameStart", &Zimbrel::OnGameStart)
        .Method("OnEnterMain", &Zimbrel::OnEnterMain)
        .Static("OnClickGuestLogin", &Zimbrel::OnClickGuestLogin)
        .Method("OnEnterGamePlay", &Zimbrel::OnEnterGamePlay)
        .Method("msgGetCodeFromSDK", &Zimbrel::msgGetCodeFromSDK);
}

}  // namespace zimbrel
