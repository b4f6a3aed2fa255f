/*
 * Gives Lua access to the node manager: the interface parents, the touch state and the playing of
 * videos. A script obtains the manager through the static Get and calls the rest on it. The two
 * play functions adapt script callbacks, which take pointers, to the manager's handlers, which
 * take references.
 */
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "platform/ui/Widgets.h"
#include "platform/video/IVideoPlayer.h"
#include "platform/video/MediaPlayer.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {

void BindUINodeManager(lua_State* L) {
    // UIRootTag is converted to std::string on each read and has no setter. The parents and the
    // mask state are read-only as well, so scripts change the touch state through SetTouchState
    // and DisableTouch.
    lua::LuaClass<UINodeManager>(L, "UINodeManager")
        .Borrowed()
        .StaticProperty<std::string>("UIRootTag", Fn([] { return std::string(UINodeManager::UIRootTag); }), nullptr)
        .ReadOnly<Transform*>("StaticUIParent", Fn([](UINodeManager* m) { return m->StaticUIParent(); }))
        .ReadOnly<Transform*>("UIParent", Fn([](UINodeManager* m) { return m->UIParent(); }))
        .ReadOnly<bool>("UIMaskState", Fn([](UINodeManager* m) { return m->UIMaskState(); }))
        .Method("OnUpdate", &UINodeManager::OnUpdate)
        .Method("SetTouchState", &UINodeManager::SetTouchState)
        .Method("DisableTouch", &UINodeManager::DisableTouch)
        .Static("Get", &UINodeManager::Get)
        .Method("PlayVideoOnTexture",
                Fn([](UINodeManager* m, std::string name, bool loop, bool download, std::function<void()> onFinish,
                      std::function<void(IVideoPlayer*)> onStart, std::function<void(IVideoPlayer*)> onProcess,
                      std::function<void()> onClose) {
                    // Turns a callback that takes a player pointer into a VideoHandler that takes
                    // a reference. onFinish and onClose have no arguments and need no such step.
                    auto wrap = [](std::function<void(IVideoPlayer*)> f) -> UINodeManager::VideoHandler {
                        // An absent callback has to stay empty. A lambda around it would look like
                        // a set handler, and calling it would throw std::bad_function_call.
                        if (!f) return nullptr;
                        // f is captured by copy because the handler is used after this call has
                        // returned.
                        return [f](IVideoPlayer& p) { f(&p); };
                    };
                    return m->PlayVideoOnTexture(name, loop, download, std::move(onFinish), wrap(std::move(onStart)),
                                                 wrap(std::move(onProcess)), std::move(onClose));
                }))
        .Method("PlayVideoOnUITexture",
                Fn([](UINodeManager* m, std::string name, UITexture* tex, bool loop, bool download,
                      std::function<void()> onFinish, std::function<void()> onStart,
                      std::function<void(MediaPlayer*)> onProcess, std::function<void()> onClose) {
                    // The same rule as in wrap: progress stays empty unless the script gave
                    // onProcess. Only this callback is adapted, since onStart takes no player
                    // here, unlike in PlayVideoOnTexture.
                    UINodeManager::MediaHandler progress;
                    if (onProcess) progress = [onProcess](MediaPlayer& p) { onProcess(&p); };
                    m->PlayVideoOnUITexture(name, tex, loop, download, std::move(onFinish), std::move(onStart),
                                            std::move(progress), std::move(onClose));
                }))
        .Method("PauseVideo", Fn([](UINodeManager* m, std::string n) { m->PauseVideo(n); }))
        .Method("ResumeVideo", Fn([](UINodeManager* m, std::string n) { m->ResumeVideo(n); }))
        .Method("RestartVideo", Fn([](UINodeManager* m, std::string n) { m->RestartVideo(n); }))
        .Method("ChangeProcess", Fn([](UINodeManager* m, std::string n, float share) { m->ChangeProcess(n, share); }))
        .Method("StopVideoOnTexture",
                Fn([](UINodeManager* m, std::string n, bool callback) { m->StopVideoOnTexture(n, callback); }));
}

}  // namespace zimbrel
