/*
 * Lets scripts show and close prompts, loading and processing displays and videos through
 * PromptManager, and inspect the window behind them. Script functions arrive as std::function
 * values and are moved on into the manager. The window itself is reached through promptUI, which
 * hands out a plain pointer while the manager keeps its own hold on it.
 */
#include "platform/script/LuaBind.h"
#include "shell/prompt/PromptManager.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

// The window is offered with its screen base and the state scripts read.
void BindPromptManager(lua_State* L) {
    // currentVideo and ISDrag can be written by scripts as well as read.
    lua::LuaClass<WindowPrompt>(L, "WindowPrompt")
        .Base<UIBase>()
        .Property("currentVideo", &WindowPrompt::currentVideo)
        .Property("ISDrag", &WindowPrompt::ISDrag)
        .Method("IsLoading", &WindowPrompt::IsLoading)
        .Method("IsVideoing", &WindowPrompt::IsVideoing)
        .Method("OnEventStart", Fn([](WindowPrompt* w, Ref<videoEvent> e) { w->OnEventStart(e); }))
        .Method("OnEventFinish", &WindowPrompt::OnEventFinish);
    // Hand-written numbers that must match the C++ EAlterType, the type of ShowPrompt's first
    // argument.
    lua::LuaEnum(L, "EAlterType", {{"oneButton", 1}, {"twoButton", 2}});
    // OnProcess reads like a field in scripts, yet each read calls the manager's OnProcess() and
    // yields a function taking a float.
    lua::LuaClass<PromptManager>(L, "PromptManager")
        .Borrowed()
        .ReadOnly<int32_t>("currentLoadingId", Fn([](PromptManager* p) { return p->currentLoadingId; }))
        .ReadOnly<WindowPrompt*>("promptUI", Fn([](PromptManager* p) { return p->promptUI.get(); }))
        .Method("ShowPrompt", Fn([](PromptManager* p, EAlterType type, std::string title, std::string text,
                                     std::function<void()> ok, std::function<void()> cancel) {
                    // ok and cancel are this lambda's own copies, so moving them avoids a second
                    // copy of each callable.
                    p->ShowPrompt(type, title, text, std::move(ok), std::move(cancel));
                }))
        .Method("ClosePrompt", &PromptManager::ClosePrompt)
        .Method("ShowLoading", &PromptManager::ShowLoading)
        .Method("CloseLoading", Fn([](PromptManager* p, std::optional<int32_t> id) {
                    // The test is whether an id was given, not its value: CloseLoading(0) closes
                    // by id 0, while CloseLoading() takes the call without an id.
                    if (id) p->CloseLoading(*id);
                    else p->CloseLoading();
                }))
        .Method("IsLoading", &PromptManager::IsLoading)
        .Method("ShowProcessing", &PromptManager::ShowProcessing)
        .ReadOnly<std::function<void(float)>>("OnProcess", Fn([](PromptManager* p) { return p->OnProcess(); }))
        .Method("CloseProcessing", &PromptManager::CloseProcessing)
        .Method("ShowQuit", &PromptManager::ShowQuit)
        .Method("PlayVideo", Fn([](PromptManager* p, std::string id, std::function<void()> onFinish,
                                    std::function<void()> onclose) {
                    p->PlayVideo(id, std::move(onFinish), std::move(onclose));
                }))
        .Method("PlayCourseVideo", Fn([](PromptManager* p, Ref<videoCourseData> videodata,
                                         std::function<void()> onFinish) {
                    p->PlayCourseVideo(videodata, std::move(onFinish));
                }))
        .Method("CloseVideo", &PromptManager::CloseVideo)
        .Method("IsVideoing", &PromptManager::IsVideoing);
}

}  // namespace zimbrel
