/*
 * Builds the ordered list of binders, pairs of a name and a function taking a Lua state, through
 * which scripts get their native classes. The shell and engine classes go in first, then the lists
 * of the four subsystems, then the remaining platform services. Nothing here touches a Lua state;
 * the functions are only handed over.
 */
#include "shell/root/bindings/ScriptBindings.h"

#include "device/bindings/DeviceBindings.h"
#include "platform/script/ScriptBinders.h"
#include "play/bindings/PlayBindings.h"
#include "screens/bindings/ScreensBindings.h"
#include "webclient/bindings/WebClientBindings.h"

namespace zimbrel {

void RegisterScriptBindings() {
    // Bases first: a derived class inherits only what is bound before it.
    ScriptBinders::Add("GameObject", BindGameObject);
    // The string and the function are separate arguments: the compiler checks that the binder
    // exists, not that the name matches it.
    ScriptBinders::Add("Component", BindComponent);
    ScriptBinders::Add("Transform", BindTransform);
    ScriptBinders::Add("Math", BindMath);
    ScriptBinders::Add("Widgets", BindWidgets);
    ScriptBinders::Add("Controls", BindControls);
    ScriptBinders::Add("Layout", BindLayout);
    ScriptBinders::Add("Tweeners", BindTweeners);
    ScriptBinders::Add("Tweens", BindTweens);
    ScriptBinders::Add("Input", BindInput);
    ScriptBinders::Add("ContentRecords", BindContentRecords);
    ScriptBinders::Add("Zimbrel", BindZimbrel);
    ScriptBinders::Add("SceneJumpManager", BindSceneJumpManager);
    ScriptBinders::Add("ZTimer", BindZTimer);
    ScriptBinders::Add("IDCreater", BindIDCreater);
    ScriptBinders::Add("PathUtil", BindPathUtil);
    ScriptBinders::Add("Tool", BindTool);
    ScriptBinders::Add("ZipHelper", BindZipHelper);
    ScriptBinders::Add("Config", BindConfig);
    ScriptBinders::Add("ConfigData", BindConfigData);
    ScriptBinders::Add("UserDataUk", BindUserDataUk);
    ScriptBinders::Add("Language", BindLanguage);
    ScriptBinders::Add("VideoPlayers", BindVideoPlayers);
    ScriptBinders::Add("UINodeManager", BindUINodeManager);
    ScriptBinders::Add("UINode", BindUINode);
    ScriptBinders::Add("RefDicObj", BindRefDicObj);
    ScriptBinders::Add("ComCoverFlow", BindComCoverFlow);
    ScriptBinders::Add("UIEndlessList", BindUIEndlessList);
    ScriptBinders::Add("UIBase", BindUIBase);
    ScriptBinders::Add("UIBaseModuleLua", BindUIBaseModuleLua);
    ScriptBinders::Add("ModuleTypes", BindModuleTypes);
    ScriptBinders::Add("UIData", BindUIData);
    ScriptBinders::Add("ModuleRecords", BindModuleRecords);
    ScriptBinders::Add("UIDataFactory", BindUIDataFactory);
    ScriptBinders::Add("ModuleManager", BindModuleManager);
    ScriptBinders::Add("Resources", BindResources);
    ScriptBinders::Add("PromptManager", BindPromptManager);
    // The subsystem lists follow the shell and engine classes, so their classes can derive from
    // those. Moving one of these calls above a base that its classes use would bind the derived
    // class first, without the inherited members.
    RegisterDeviceBindings();
    RegisterPlayBindings();
    RegisterWebClientBindings();
    RegisterScreensBindings();
    // These entries follow the subsystems, so they cannot serve as bases for classes there; a base
    // needed earlier belongs above the four calls.
    ScriptBinders::Add("Debug", BindDebug);
    ScriptBinders::Add("File", BindFile);
    ScriptBinders::Add("Json", BindJson);
    ScriptBinders::Add("PlayerPrefs", BindPlayerPrefs);
    ScriptBinders::Add("Time", BindTime);
    ScriptBinders::Add("SocialSdk", BindSocialSdk);
}

}  // namespace zimbrel
