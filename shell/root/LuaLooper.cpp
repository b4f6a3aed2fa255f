#include "shell/root/LuaLooper.h"

#include "platform/scene/Engine.h"
#include "platform/script/LuaBind.h"
#include "shell/root/LuaCoroutine.h"

namespace zimbrel {

void LuaLooper::SetState(lua_State* L, LuaCoroutine* tasks) {
    RemoveHook();
    L_ = L;
    tasks_ = tasks;
    if (!L_) return;
    auto& engine = Engine::Get();
    engineSerial_ = engine.serial();
    hook_ = engine.AddHook(Phase::EndOfFrame, [this] { EndOfFrame(); });
}

void LuaLooper::Detach() {
    RemoveHook();
    L_ = nullptr;
    tasks_ = nullptr;
}

void LuaLooper::RemoveHook() {
    if (hook_ && Engine::Get().serial() == engineSerial_) Engine::Get().RemoveHook(hook_);
    hook_ = 0;
}

void LuaLooper::Call(const char* event, int nargs, double a, double b) {
    if (!L_) return;
    lua_getglobal(L_, event);
    if (!lua_isfunction(L_, -1)) {
        lua_pop(L_, 1);
        return;
    }
    if (nargs > 0) lua_pushnumber(L_, a);
    if (nargs > 1) lua_pushnumber(L_, b);
    lua::PCall(L_, nargs, 0, event);
}

void LuaLooper::Update() {
    if (!L_) return;
    auto& engine = Engine::Get();
    Call(UpdateEvent, 2, engine.deltaTime(), engine.unscaledDeltaTime());
    if (tasks_) tasks_->OnUpdate();
    if (L_) lua_gc(L_, LUA_GCSTEP, 0);
}

void LuaLooper::LateUpdate() { Call(LateUpdateEvent, 0); }

void LuaLooper::FixedUpdate() {
    if (!L_) return;
    Call(FixedUpdateEvent, 1, Engine::Get().fixedDeltaTime());
    if (tasks_) tasks_->OnFixedUpdate();
}

void LuaLooper::EndOfFrame() {
    if (L_ && tasks_ && isActiveAndEnabled()) tasks_->OnEndOfFrame();
}

void LuaLooper::OnDestroy() { Detach(); }

}  // namespace zimbrel
