#include "shell/root/bindings/ScriptBindings.h"

#include "shell/root/ScriptBinders.h"

namespace zimbrel {

void RegisterScriptBindings() {
    // Bases first: a derived class inherits only what is bound before it.
    ScriptBinders::Add("GameObject", BindGameObject);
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
    ScriptBinders::Add("UINodeManager", BindUINodeManager);
    ScriptBinders::Add("UINode", BindUINode);
    ScriptBinders::Add("RefDicObj", BindRefDicObj);
    ScriptBinders::Add("UIBase", BindUIBase);
    ScriptBinders::Add("UIBaseModuleLua", BindUIBaseModuleLua);
    ScriptBinders::Add("AudioManager", BindAudioManager);
    ScriptBinders::Add("JQZimbrelBLE", BindJQZimbrelBLE);
    ScriptBinders::Add("JQZimbrelRecord", BindJQZimbrelRecord);
    ScriptBinders::Add("Debug", BindDebug);
    ScriptBinders::Add("File", BindFile);
    ScriptBinders::Add("PlayerPrefs", BindPlayerPrefs);
    ScriptBinders::Add("Time", BindTime);
}

}  // namespace zimbrel
