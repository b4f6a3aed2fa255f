#pragma once
// The per-frame script looper on the root object. Every frame it calls the
// scripts' global events, when they define them:
//   Update(deltaTime, unscaledDeltaTime)   before the scheduler and the screens
//   LateUpdate()                           after the frame's updates
//   FixedUpdate(fixedDeltaTime)            at every fixed step
// resumes the scripts' stepwise tasks (LuaCoroutine) and collects released
// references with a step of the collector. An error in an event is logged
// and the frame goes on; the event is called again the next frame.
#include <lua.hpp>

#include <cstdint>

#include "platform/scene/Component.h"

namespace zimbrel {

class LuaCoroutine;

class LuaLooper : public Component {
public:
    // Gives the looper the runtime and its task runner (may be null).
    void SetState(lua_State* L, LuaCoroutine* tasks);
    lua_State* state() const { return L_; }
    // Detaches from the runtime (teardown): nothing is called afterwards.
    void Detach();

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    // Before the scheduler (-100) and the screens.
    int UpdateOrder() const override { return -200; }

    static constexpr const char* UpdateEvent = "Update";
    static constexpr const char* LateUpdateEvent = "LateUpdate";
    static constexpr const char* FixedUpdateEvent = "FixedUpdate";

private:
    void EndOfFrame();
    void RemoveHook();
    // Calls the global event with nargs numbers already pushed above it.
    void Call(const char* event, int nargs, double a = 0, double b = 0);
    lua_State* L_ = nullptr;
    LuaCoroutine* tasks_ = nullptr;
    int hook_ = 0;
    uint64_t engineSerial_ = 0;
};

}  // namespace zimbrel
