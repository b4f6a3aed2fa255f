#include "shell/root/LuaCoroutine.h"

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace zimbrel {
namespace {
const char kSelfKey = 0;
}

LuaCoroutine::LuaCoroutine(lua_State* L) : L_(L) {
    lua_pushlightuserdata(L, this);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kSelfKey);
    lua_getglobal(L, "coroutine");
    const luaL_Reg fns[] = {
        {"start", Start},
        {"wait", WaitSeconds},
        {"step", StepFrames},
        {"waitforfixedupdate", WaitFixed},
        {"waitforendofframe", WaitEnd},
        {"stop", Stop},
        {nullptr, nullptr},
    };
    luaL_setfuncs(L, fns, 0);
    lua_pop(L, 1);
}

LuaCoroutine::~LuaCoroutine() { Clear(); }

void LuaCoroutine::Clear() {
    if (!L_) return;
    for (auto& [co, e] : tasks_) luaL_unref(L_, LUA_REGISTRYINDEX, e.ref);
    tasks_.clear();
    lua_pushnil(L_);
    lua_rawsetp(L_, LUA_REGISTRYINDEX, &kSelfKey);
    L_ = nullptr;
}

LuaCoroutine* LuaCoroutine::Self(lua_State* L) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kSelfKey);
    auto* self = static_cast<LuaCoroutine*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return self;
}

int LuaCoroutine::Start(lua_State* L) {
    LuaCoroutine* self = Self(L);
    if (!self) return luaL_error(L, "coroutine.start: no task runner");
    luaL_checktype(L, 1, LUA_TFUNCTION);
    int nargs = lua_gettop(L) - 1;
    lua_State* co = lua_newthread(L);  // on L's stack, returned at the end
    lua_pushvalue(L, -1);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    Entry e;
    e.ref = ref;
    self->tasks_.emplace(co, e);
    for (int i = 1; i <= nargs + 1; ++i) lua_pushvalue(L, i);
    lua_xmove(L, co, nargs + 1);
    self->Resume(co, nargs);
    return 1;
}

int LuaCoroutine::Suspend(lua_State* L, Wait w) {
    LuaCoroutine* self = Self(L);
    auto it = self ? self->tasks_.find(L) : decltype(self->tasks_.end()){};
    if (!self || it == self->tasks_.end() || !lua_isyieldable(L))
        return luaL_error(L, "coroutine waits only inside a task made by coroutine.start");
    Entry& e = it->second;
    e.wait = w;
    auto& engine = Engine::Get();
    e.frame = engine.frameCount();
    if (w == Wait::Seconds) e.until = engine.time() + luaL_optnumber(L, 1, 0);
    if (w == Wait::Frames) e.frames = int(luaL_optinteger(L, 1, 1));
    return lua_yield(L, 0);
}

int LuaCoroutine::WaitSeconds(lua_State* L) {
    luaL_checknumber(L, 1);
    return Suspend(L, Wait::Seconds);
}
int LuaCoroutine::StepFrames(lua_State* L) { return Suspend(L, Wait::Frames); }
int LuaCoroutine::WaitFixed(lua_State* L) { return Suspend(L, Wait::FixedStep); }
int LuaCoroutine::WaitEnd(lua_State* L) { return Suspend(L, Wait::EndOfFrame); }

int LuaCoroutine::Stop(lua_State* L) {
    LuaCoroutine* self = Self(L);
    lua_State* co = lua_tothread(L, 1);
    if (!self || !co) return 0;
    auto it = self->tasks_.find(co);
    if (it == self->tasks_.end()) return 0;
    if (it->second.running) it->second.stopped = true;  // dropped when it yields or ends
    else self->Drop(co);
    return 0;
}

void LuaCoroutine::Drop(lua_State* co) {
    auto it = tasks_.find(co);
    if (it == tasks_.end()) return;
    luaL_unref(L_, LUA_REGISTRYINDEX, it->second.ref);
    tasks_.erase(it);
}

void LuaCoroutine::Resume(lua_State* co, int nargs) {
    auto it = tasks_.find(co);
    if (it == tasks_.end()) return;
    it->second.running = true;
    it->second.wait = Wait::Ready;
    int nres = 0;
    int rc = lua_resume(co, nullptr, nargs, &nres);
    it = tasks_.find(co);
    if (it == tasks_.end()) return;
    it->second.running = false;
    if (rc == LUA_YIELD && !it->second.stopped) {
        lua_pop(co, nres);
        if (it->second.wait == Wait::Ready) it->second.wait = Wait::Frames, it->second.frames = 1,
                                            it->second.frame = Engine::Get().frameCount();
        return;
    }
    if (rc != LUA_OK && rc != LUA_YIELD) {
        const char* m = lua_tostring(co, -1);
        luaL_traceback(co, co, m ? m : "(error object is not a string)", 0);
        Log::Error(std::string("[error] lua: coroutine: ") + lua_tostring(co, -1));
    }
    Drop(co);
}

void LuaCoroutine::ResumeWhere(bool (*due)(const Entry&, double now, int64_t frame)) {
    if (!L_ || tasks_.empty()) return;
    auto& engine = Engine::Get();
    double now = engine.time();
    int64_t frame = engine.frameCount();
    std::vector<lua_State*> ready;
    for (auto& [co, e] : tasks_)
        if (!e.running && !e.stopped && due(e, now, frame)) ready.push_back(co);
    for (lua_State* co : ready) Resume(co, 0);
}

void LuaCoroutine::OnUpdate() {
    ResumeWhere([](const Entry& e, double now, int64_t frame) {
        if (e.wait == Wait::Seconds) return now + 1e-9 >= e.until && frame > e.frame;
        if (e.wait == Wait::Frames) return frame - e.frame >= e.frames;
        return false;
    });
}

void LuaCoroutine::OnFixedUpdate() {
    ResumeWhere([](const Entry& e, double, int64_t) { return e.wait == Wait::FixedStep; });
}

void LuaCoroutine::OnEndOfFrame() {
    ResumeWhere([](const Entry& e, double, int64_t frame) { return e.wait == Wait::EndOfFrame; });
}

}  // namespace zimbrel
