#pragma once
// Stepwise tasks for scripts, run on the per-frame looper:
//
//   local co = coroutine.start(function(a)   -- runs now, up to its first wait
//       coroutine.wait(0.5)                  -- scaled game seconds
//       coroutine.step()                     -- the next frame (step(n): n frames)
//       coroutine.waitforfixedupdate()       -- the next fixed step
//       coroutine.waitforendofframe()        -- the end of this frame
//   end, 1)
//   coroutine.stop(co)                       -- never resumed again
//
// A task's error is logged ("[error] lua: coroutine: ...") and ends that task
// only. The wait functions raise an error outside a started task.
#include <lua.hpp>

#include <cstdint>
#include <map>

namespace zimbrel {

class LuaCoroutine {
public:
    enum class Wait { Ready, Seconds, Frames, FixedStep, EndOfFrame };

    // Registers the functions above in L's "coroutine" table; the object
    // must outlive their use (Clear detaches it).
    explicit LuaCoroutine(lua_State* L);
    ~LuaCoroutine();
    LuaCoroutine(const LuaCoroutine&) = delete;
    LuaCoroutine& operator=(const LuaCoroutine&) = delete;

    // Resume points, called by the looper.
    void OnUpdate();
    void OnFixedUpdate();
    void OnEndOfFrame();
    // Drops every task (teardown).
    void Clear();

    size_t count() const { return tasks_.size(); }

private:
    struct Entry {
        int ref = LUA_NOREF;
        Wait wait = Wait::Ready;
        double until = 0;
        int64_t frame = 0;
        int frames = 0;
        bool running = false;
        bool stopped = false;
    };
    static LuaCoroutine* Self(lua_State* L);
    static int Start(lua_State* L);
    static int WaitSeconds(lua_State* L);
    static int StepFrames(lua_State* L);
    static int WaitFixed(lua_State* L);
    static int WaitEnd(lua_State* L);
    static int Stop(lua_State* L);
    static int Suspend(lua_State* L, Wait w);

    // Resumes co with nargs on its stack; drops it when it ends or fails.
    void Resume(lua_State* co, int nargs);
    void Drop(lua_State* co);
    void ResumeWhere(bool (*due)(const Entry&, double now, int64_t frame));

    lua_State* L_;
    std::map<lua_State*, Entry> tasks_;
};

}  // namespace zimbrel
