/*
 * Carries objects, calls and errors between Lua scripts and C++. BeginClass builds a record per
 * class in the Lua registry, and the Set functions fill its tables; objects travel as a Handle
 * inside a userdata, made by PushHandle and recognised by ToHandle. Calls from Lua enter through
 * CallCallable and Guard, calls into Lua go through PCall, and LuaFunction checks an alive token
 * before it uses its stored reference. BeginClass must run before the Set functions of a type, and
 * a base must be bound before SetBase can link to it.
 */
#include "platform/script/LuaBind.h"

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>
#include <typeindex>

#include "platform/core/Log.h"

namespace zimbrel::lua {
namespace {

const char* kHandleMeta = "zimbrel.handle";
const char* kCallableMeta = "zimbrel.callable";
const char* kAliveKey = "zimbrel.alive";

// Per-state record of a bound class: registry[&TypeInfo] = { mt, methods,
// getters, setters, sgetters, ssetters, cls }.
bool PushRecord(lua_State* L, const TypeInfo* type) {
    // The address of the TypeInfo is the key. On true the record stays on the stack for the caller
    // to pop; on false nothing is left.
    lua_rawgetp(L, LUA_REGISTRYINDEX, type);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

int HandleGc(lua_State* L) {
    auto* h = static_cast<Handle*>(lua_touserdata(L, 1));
    // Lua owns the memory block, so only the destructor runs here. It drops the strong reference
    // of an Owned handle; the other kinds own nothing.
    if (h) h->~Handle();
    return 0;
}

int HandleToString(lua_State* L) {
    auto* h = static_cast<Handle*>(lua_touserdata(L, 1));
    if (!h) return 0;
    lua_pushfstring(L, "%s: %p%s", h->type && !h->type->name.empty() ? h->type->name.c_str() : "object", h->raw,
                    h->Get() ? "" : " (destroyed)");
    return 1;
}

int HandleEq(lua_State* L) {
    Handle* a = ToHandle(L, 1);
    Handle* b = ToHandle(L, 2);
    // Each push makes a new userdata, so two handles of one object are equal only through this
    // comparison of addresses.
    lua_pushboolean(L, a && b && a->raw == b->raw);
    return 1;
}

// __index of instances: upvalues methods, getters. Plain C frame: errors of
// a getter may pass through it.
int InstanceIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    // lua_gettable follows the links made by SetBase, so inherited methods are found here, and
    // even an inherited method wins over a getter of the same name.
    lua_gettable(L, lua_upvalueindex(1));  // methods (chained to the bases' tables)
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
        return 1;
    }
    return 1;  // nil
}

// Calls the setter of key 2 from the table in upvalue 1 with the value (and
// first the instance, for an instance's setter); an error names the
// `what` that is not writable.
int CallSetter(lua_State* L, bool instance, const char* what) {
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(1));
    if (!lua_isfunction(L, -1)) {
        const char* key = lua_tostring(L, 2);
        return luaL_error(L, "cannot set '%s': not a writable %s", key ? key : "?", what);
    }
    if (instance) lua_pushvalue(L, 1);
    lua_pushvalue(L, 3);
    lua_call(L, instance ? 2 : 1, 0);
    return 0;
}

// __newindex of instances: upvalue setters.
int InstanceNewIndex(lua_State* L) { return CallSetter(L, true, "property"); }

// __index of class tables: upvalues static getters, methods.
int ClassIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(1));
    if (lua_isfunction(L, -1)) {
        lua_call(L, 0, 1);
        return 1;
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));  // T.Method(obj, ...) also works
    return 1;
}

int ClassNewIndex(lua_State* L) { return CallSetter(L, false, "static property"); }

int ClassCall(lua_State* L) {
    // T(...) is T.new(...)
    lua_getfield(L, 1, "new");
    if (!lua_isfunction(L, -1)) return luaL_error(L, "class has no constructor");
    // For T("ann") the stack changes from T, "ann", new to new, "ann": the function replaces the
    // class table, leaving one argument.
    lua_replace(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int CallableGc(lua_State* L) {
    auto* c = static_cast<detail::Callable*>(lua_touserdata(L, 1));
    if (c) c->~Callable();
    return 0;
}

int ReadOnlyNewIndex(lua_State* L) { return luaL_error(L, "enumeration is read-only"); }

int EnumPairs(lua_State* L) {
    lua_getglobal(L, "next");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushnil(L);
    return 3;
}

void EnsureMeta(lua_State* L) {
    if (luaL_newmetatable(L, kHandleMeta)) {
        lua_pushcfunction(L, HandleGc);
        lua_setfield(L, -2, "__gc");
        lua_pushcfunction(L, HandleToString);
        lua_setfield(L, -2, "__tostring");
        lua_pushcfunction(L, HandleEq);
        lua_setfield(L, -2, "__eq");
    }
    lua_pop(L, 1);
}

}  // namespace

void* TypeInfo::CastTo(void* p, const TypeInfo* target) const {
    if (!p) return nullptr;
    if (target == this) return p;
    // Searches depth first. A second base can sit at an offset inside the object, so up() must
    // convert the pointer at every step.
    for (auto& b : bases)
        if (void* q = b.type->CastTo(b.up(p), target)) return q;
    return nullptr;
}

void* Handle::Get() const {
    switch (kind) {
        case Owned: return raw;
        case Borrowed: return raw;
        // True for this moment only. Stack<T*>::Get locks the weak pointer instead, to hold the
        // object through the call.
        case WeakShared: return weak.expired() ? nullptr : raw;
        case ObjectRef: {
            auto go = owner.lock();
            return go && !go->destroyed() ? raw : nullptr;
        }
        case ComponentRef: {
            auto go = owner.lock();
            // comp may dangle by now, so it is only compared with the object's current components;
            // destroyed() is asked of the matching entry.
            if (!go || go->destroyed()) return nullptr;
            // The component may have been destroyed on its own: look it up.
            for (auto& c : go->components())
                if (c.get() == comp) return c->destroyed() ? nullptr : raw;
            return nullptr;
        }
    }
    return nullptr;
}

namespace {
std::mutex g_dynamicMutex;
std::map<std::type_index, const TypeInfo*>& DynamicTypes() {
    static std::map<std::type_index, const TypeInfo*> types;
    return types;
}
}  // namespace

void RegisterDynamicType(const std::type_info& t, const TypeInfo* info) {
    std::lock_guard lock(g_dynamicMutex);
    DynamicTypes()[std::type_index(t)] = info;
}

const TypeInfo* FindDynamicType(lua_State* L, const std::type_info& t) {
    const TypeInfo* info = nullptr;
    {
        std::lock_guard lock(g_dynamicMutex);
        auto it = DynamicTypes().find(std::type_index(t));
        if (it != DynamicTypes().end()) info = it->second;
    }
    if (!info || !PushRecord(L, info)) return nullptr;  // not bound in this state
    lua_pop(L, 1);
    return info;
}

void PushHandle(lua_State* L, Handle h) {
    EnsureMeta(L);
    void* mem = lua_newuserdatauv(L, sizeof(Handle), 0);
    // The Handle is constructed before a metatable is attached, so __gc cannot run on raw memory.
    new (mem) Handle(std::move(h));
    auto* hp = static_cast<Handle*>(mem);
    if (PushRecord(L, hp->type)) {
        lua_getfield(L, -1, "mt");
        lua_remove(L, -2);
    } else {
        luaL_getmetatable(L, kHandleMeta);
    }
    lua_setmetatable(L, -2);
}

Handle* ToHandle(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
    // Each check pops what it pushed, so a negative idx still means the same slot when the
    // userdata is finally read.
    if (!lua_getmetatable(L, idx)) return nullptr;
    lua_pushstring(L, "__zimbrel");  // set on every class metatable
    lua_rawget(L, -2);
    bool ours = lua_toboolean(L, -1);
    lua_pop(L, 2);
    if (!ours) {
        // The generic handle metatable.
        lua_getmetatable(L, idx);
        luaL_getmetatable(L, kHandleMeta);
        ours = lua_rawequal(L, -1, -2);
        lua_pop(L, 2);
    }
    return ours ? static_cast<Handle*>(lua_touserdata(L, idx)) : nullptr;
}

namespace {
// The objects held for the C++ call from Lua now being run (innermost).
struct CallFrame {
    std::vector<std::shared_ptr<void>> held;
    CallFrame* outer = nullptr;
};
// Frames nest when a C++ method calls a script that calls C++ again; each level releases just the
// objects it held.
thread_local CallFrame* t_frame = nullptr;

struct FrameScope {
    CallFrame frame;
    FrameScope() {
        frame.outer = t_frame;
        t_frame = &frame;
    }
    // t_frame is restored before frame.held is destroyed, so a held object's destructor that
    // reaches KeepForCall finds the outer frame.
    ~FrameScope() { t_frame = frame.outer; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
};
}  // namespace

void detail::KeepForCall(std::shared_ptr<void> p) {
    if (t_frame && p) t_frame->held.push_back(std::move(p));
}

void detail::RefuseBorrow(const TypeInfo& type, const char* cppName) {
    Log::Error("[error] lua: a plain pointer of " + (type.name.empty() ? std::string(cppName) : type.name) +
               " cannot cross into scripts: its class is not marked Borrowed (nil given)");
}

void LuaFunction::LogCallbackResult(const std::string& message) {
    Log::Error("[error] lua: callback result refused: " + message);
}

int Guard(lua_State* L, const char* name, int (*body)(lua_State*, void*), void* ctx) {
    bool failed = false;
    int n = 0;
    {
        std::string message;
        // Objects held for this call are released with the call's frames,
        // before any error unwinds.
        FrameScope scope;
        try {
            n = body(L, ctx);
        } catch (const ArgError& e) {
            // The text from Arg is already complete, such as "bad argument #2 to 'Player:Jump'
            // (nil)". ArgError is no std::exception, so without this branch the last one would
            // replace its message.
            failed = true;
            message = e.message;
        } catch (const std::exception& e) {
            failed = true;
            message = std::string(name) + ": " + e.what();
        } catch (...) {
            failed = true;
            message = std::string(name) + ": unknown C++ error";
        }
        // Lua copies the text, so message can be destroyed before the error is raised.
        if (failed) lua_pushlstring(L, message.data(), message.size());
    }
    // Every C++ object of this call is gone; the error may unwind now.
    if (failed) return lua_error(L);
    return n;
}

namespace {
// Message handler for PCall. Lua runs it at the point of the error, while the failing calls are
// still on the stack.
int Traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) return 1;
        msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    luaL_traceback(L, L, msg, 1);
    return 1;
}
}  // namespace

bool PCall(lua_State* L, int nargs, int nresults, std::string_view where) {
    // With top 5 and two arguments the function is in slot 3. The handler takes slot 3 and the
    // function moves to 4, where results or the error message will start; removing the handler
    // brings the results down to 3.
    int base = lua_gettop(L) - nargs;  // the function's slot
    lua_pushcfunction(L, Traceback);
    lua_insert(L, base);
    int rc = lua_pcall(L, nargs, nresults, base);
    if (rc != LUA_OK) {
        size_t n = 0;
        const char* m = lua_tolstring(L, -1, &n);
        Log::Error("[error] lua: " + std::string(where) + ": " + (m ? std::string(m, n) : "unknown error"));
        lua_pop(L, 1);
        lua_remove(L, base);
        return false;
    }
    lua_remove(L, base);
    return true;
}

// ---- alive tokens and function references ---------------------------------

std::shared_ptr<bool> AliveToken(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kAliveKey);
    // The registry holds a light userdata pointing to a shared_ptr on the heap; with no token set,
    // this reads as null.
    auto* p = static_cast<std::shared_ptr<bool>*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return p ? *p : nullptr;
}

void SetAliveToken(lua_State* L, std::shared_ptr<bool> token) {
    lua_getfield(L, LUA_REGISTRYINDEX, kAliveKey);
    auto* old = static_cast<std::shared_ptr<bool>*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    // Lua does not free what a light userdata points to, so the old box is deleted here. Passing a
    // null token frees it and stores nil.
    delete old;
    if (token) lua_pushlightuserdata(L, new std::shared_ptr<bool>(std::move(token)));
    else lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kAliveKey);
}

LuaFunction::LuaFunction(lua_State* L, int idx) {
    // Keep the main state: the calling coroutine may be gone by the time of the call.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    L_ = lua_tothread(L, -1);
    lua_pop(L, 1);
    // idx is used after the pop, so a relative index still fits. The value moves to the main
    // thread's stack, where luaL_ref takes it; if L is that thread, the move does nothing.
    lua_pushvalue(L, idx);
    lua_xmove(L, L_, 1);
    ref_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    alive_ = AliveToken(L_);
}

bool LuaFunction::valid() const {
    // Does not touch L_, so it can be asked after the state is closed. A reference to nil is
    // invalid from the start.
    auto a = alive_.lock();
    return a && *a && ref_ != LUA_NOREF && ref_ != LUA_REFNIL;
}

LuaFunction::~LuaFunction() {
    if (valid()) luaL_unref(L_, LUA_REGISTRYINDEX, ref_);
}

bool LuaFunction::PushSelf() const {
    if (!valid()) return false;
    lua_rawgeti(L_, LUA_REGISTRYINDEX, ref_);
    return true;
}

// ---- callables -------------------------------------------------------------

namespace detail {

int CallCallable(lua_State* L) {
    auto* c = static_cast<Callable*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Guard takes a plain function pointer, so the lambda captures nothing and receives c through
    // ctx. The running closure keeps the userdata, and with it c->name, alive.
    return Guard(L, c->name.c_str(), [](lua_State* S, void* ctx) { return static_cast<Callable*>(ctx)->body(S); }, c);
}

void PushCallable(lua_State* L, std::string name, std::function<int(lua_State*)> body) {
    void* mem = lua_newuserdatauv(L, sizeof(Callable), 0);
    new (mem) Callable{std::move(name), std::move(body)};
    // __gc must be in the metatable before lua_setmetatable, because Lua marks an object for
    // finalization only if the field exists at that moment.
    if (luaL_newmetatable(L, kCallableMeta)) {
        lua_pushcfunction(L, CallableGc);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, CallCallable, 1);
}

namespace {
void NewTable(lua_State* L, int rec, const char* field) {
    lua_newtable(L);
    lua_setfield(L, rec, field);
}
}  // namespace

void BeginClass(lua_State* L, TypeInfo& type, const char* name) {
    EnsureMeta(L);
    // The TypeInfo is shared by all states: the first name stays in messages, while the global and
    // __name use the name passed here.
    if (type.name.empty()) type.name = name;
    if (PushRecord(L, &type)) {
        lua_pop(L, 1);
        return;
    }
    lua_newtable(L);
    int rec = lua_gettop(L);
    for (const char* f : {"methods", "getters", "setters", "sgetters", "ssetters"}) NewTable(L, rec, f);

    // Instance metatable.
    lua_newtable(L);
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "__zimbrel");
    lua_pushstring(L, name);
    lua_setfield(L, -2, "__name");
    lua_pushcfunction(L, HandleGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, HandleToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, HandleEq);
    lua_setfield(L, -2, "__eq");
    lua_getfield(L, rec, "methods");
    lua_getfield(L, rec, "getters");
    lua_pushcclosure(L, InstanceIndex, 2);
    lua_setfield(L, -2, "__index");
    lua_getfield(L, rec, "setters");
    lua_pushcclosure(L, InstanceNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_setfield(L, rec, "mt");

    // Class table with its statics.
    lua_newtable(L);
    lua_newtable(L);
    lua_getfield(L, rec, "sgetters");
    lua_getfield(L, rec, "methods");
    lua_pushcclosure(L, ClassIndex, 2);
    lua_setfield(L, -2, "__index");
    lua_getfield(L, rec, "ssetters");
    lua_pushcclosure(L, ClassNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, ClassCall);
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, -2);
    // One reference becomes the global, the other goes into the record, so SetStatic finds the
    // class even if a script reassigns the global.
    lua_pushvalue(L, -1);
    lua_setglobal(L, name);
    lua_setfield(L, rec, "cls");

    lua_rawsetp(L, LUA_REGISTRYINDEX, &type);
}

namespace {
void SetIn(lua_State* L, const TypeInfo& type, const char* table, const char* name) {
    // value on top
    PushRecord(L, &type);
    lua_getfield(L, -1, table);
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, name);
    lua_pop(L, 3);
}
}  // namespace

void SetMethod(lua_State* L, const TypeInfo& type, const char* name) { SetIn(L, type, "methods", name); }

void SetStatic(lua_State* L, const TypeInfo& type, const char* name) {
    // value on top; the class table has a __newindex, so set raw.
    PushRecord(L, &type);
    lua_getfield(L, -1, "cls");
    lua_pushstring(L, name);
    // Index -4 is the value, below record, class table and name. Raw fields are found before
    // ClassIndex runs, so a static hides a static getter or method of the same name.
    lua_pushvalue(L, -4);
    lua_rawset(L, -3);
    lua_pop(L, 3);
}

void SetProperty(lua_State* L, const TypeInfo& type, const char* name, bool isStatic) {
    // getter at -2, setter (or nil) at -1
    lua_insert(L, -2);  // setter below getter
    SetIn(L, type, isStatic ? "sgetters" : "getters", name);
    if (lua_isnil(L, -1)) lua_pop(L, 1);
    else SetIn(L, type, isStatic ? "ssetters" : "setters", name);
}

void SetBase(lua_State* L, const TypeInfo& type, const TypeInfo& base) {
    if (!PushRecord(L, &base)) return;  // base not bound in this state: methods not inherited
    int b = lua_gettop(L);
    PushRecord(L, &type);
    int t = lua_gettop(L);
    for (const char* f : {"methods", "getters", "setters"}) {
        // Each table falls back to the base's table itself, not a copy, so entries the base gains
        // later are inherited too. Statics are not linked.
        lua_getfield(L, t, f);
        lua_newtable(L);
        lua_getfield(L, b, f);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
}

}  // namespace detail

void LuaEnum(lua_State* L, const char* name, std::initializer_list<std::pair<const char*, lua_Integer>> values) {
    // The proxy stays empty because __newindex fires only for absent keys: with the values in a
    // separate table, assigning to an existing name is refused as well.
    lua_newtable(L);  // proxy
    lua_newtable(L);  // metatable
    lua_createtable(L, 0, int(values.size()));
    for (auto& [k, v] : values) {
        lua_pushinteger(L, v);
        lua_setfield(L, -2, k);
    }
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "__index");
    // The closure takes the values table as its upvalue; pairs() needs it, since the proxy itself
    // has nothing to walk.
    lua_pushcclosure(L, EnumPairs, 1);
    lua_setfield(L, -2, "__pairs");
    lua_pushcfunction(L, ReadOnlyNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_setglobal(L, name);
}

}  // namespace zimbrel::lua
