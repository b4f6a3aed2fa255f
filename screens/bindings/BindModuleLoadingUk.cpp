/*
 * Gives Lua scripts the loading screen's state and steps. Fields are bound by member pointer, so a
 * script reads and writes the live values, and the steps are bound as methods that run on the same
 * object and see whatever a script has written.
 */
#include "platform/script/LuaBind.h"
#include "screens/bindings/ScreensBindings.h"
#include "screens/loading/ModuleLoadingUk.h"

namespace zimbrel {

// The loading screen: its state and public steps. Its request
// (ModuleDataUkLoading) is bound with the shell's records.
void BindModuleLoadingUk(lua_State* L) {
    using M = ModuleLoadingUk;
    // BGMConvertCount is worked out at each read from the size of BGMConvert, so it follows the
    // container as it changes; the cast turns the size into the 32-bit integer the binding
    // declares. Scripts get the count here but not the entries.
    lua::LuaClass<M>(L, "ModuleLoadingUk")
        .Base<UIBaseModule>()
        .Property("downloadId1", &M::downloadId1)
        .Property("downloadId2", &M::downloadId2)
        .Property("cancel", &M::cancel)
        .Property("downLoadRes", &M::downLoadRes)
        .Property("convertBGM", &M::convertBGM)
        .Property("finishLoading", &M::finishLoading)
        .Property("currentBGM", &M::currentBGM)
        .Property("currentBGMPath", &M::currentBGMPath)
        .Property("startLoading", &M::startLoading)
        .Property("isLoading", &M::isLoading)
        .Property("loadCount", &M::loadCount)
        .Property("finishLoad", &M::finishLoad)
        .Property("needLoad", &M::needLoad)
        .Property("SPEEDConvert", &M::SPEEDConvert)
        .Property("moduleToLoad", &M::moduleToLoad)
        .Property("callBack", &M::callBack)
        .ReadOnly<int32_t>("BGMConvertCount", Fn([](M* m) { return int32_t(m->BGMConvert.size()); }))
        .Method("OnProcessingDownload", &M::OnProcessingDownload)
        .Method("OnFinishDownload", &M::OnFinishDownload)
        .Method("OnFinishDownload2", &M::OnFinishDownload2)
        .Method("CheckBGM", &M::CheckBGM)
        .Method("OnFinishConvert", &M::OnFinishConvert)
        .Method("OnPCMEvent", &M::OnPCMEvent)
        .Method("OnFinishLoading", &M::OnFinishLoading)
        .Method("JumpModule", &M::JumpModule)
        .Method("OnClickBack", &M::OnClickBack)
        .Method("OnClickSorvane", &M::OnClickSorvane);
}

}  // namespace zimbrel
