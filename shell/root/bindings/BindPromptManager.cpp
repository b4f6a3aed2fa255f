#include "platform/script/LuaBind.h"
#include "shell/prompt/PromptManager.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindPromptManager(lua_State* L) {
    using P = PromptManager;
    using Action = std::optional<std::function<void()>>;
    lua::LuaEnum(L, "EAlterType", {{"oneButton", 1}, {"twoButton", 2}});
    lua::LuaClass<P>(L, "PromptManager")
        .Property("currentLoadingId", &P::currentLoadingId)
        .Method("ShowPrompt", Fn([](P* p, EAlterType type, std::string title, std::string text, Action ok, Action cancel) {
                    p->ShowPrompt(type, title, text, ok.value_or(nullptr), cancel.value_or(nullptr));
                }))
        .Method("ClosePrompt", &P::ClosePrompt)
        .Method("ShowLoading", &P::ShowLoading)
        .Method("CloseLoading", Fn([](P* p, std::optional<int32_t> id) {
                    if (id) p->CloseLoading(*id);
                    else p->CloseLoading();
                }))
        .Method("IsLoading", &P::IsLoading)
        .Method("ShowProcessing", &P::ShowProcessing)
        .Method("OnProcess", &P::OnProcess)
        .Method("CloseProcessing", &P::CloseProcessing)
        .Method("ShowQuit", &P::ShowQuit)
        .Method("PlayVideo", Fn([](P* p, std::string id, Action onFinish, Action onClose) {
                    p->PlayVideo(id, onFinish.value_or(nullptr), onClose.value_or(nullptr));
                }))
        .Method("CloseVideo", &P::CloseVideo)
        .Method("IsVideoing", &P::IsVideoing);
}

}  // namespace zimbrel
