#pragma once
// A small binding helper over the Lua C API.
//
//   LuaClass<Player>(L, "Player")
//       .Constructor<std::string>()            -- Player.new("ann") / Player("ann")
//       .Method("Jump", &Player::Jump)
//       .Property("score", &Player::score)      -- member, or getter/setter pair
//       .Static("Count", &Player::Count)
//       .StaticProperty("limit", getter, setter);
//   LuaEnum(L, "ESceneType", {{"Start", 0}, {"Loading", 1}});
//
// Objects made by a Lua constructor belong to Lua (freed by the collector).
// Objects pushed from C++ stay owned by C++ and are referenced weakly:
// components and transforms through their object (absent once destroyed), shared objects
// through a weak_ptr; a call on an object that is gone raises a Lua error.
// A weak shared object is held for the length of each call it takes part in.
// Plain pointers of other classes cross only when their class opted in with
// LuaClass<T>::Borrowed(): such objects must outlive the state (the
// process-wide managers). Any other plain pointer is refused (logged, nil).
//
// Numbers are checked on the way in: an integer argument must fit the C++
// type, and infinities and NaN are refused; each is a Lua error.
//
// Boundaries: every C++ function called from Lua runs inside a trampoline
// that catches C++ exceptions and turns them into Lua errors only after the
// C++ frames have been left; every call into Lua goes through lua_pcall, so
// a Lua error never unwinds a C++ frame. Errors of callbacks are logged.
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/scene/GameObject.h"

namespace zimbrel::lua {

// ---- type identities and object handles ---------------------------------

struct TypeInfo {
    std::string name;  // empty until the class is bound
    // Plain pointers of this class may be pushed as borrowed (the class's
    // objects outlive every state). Set by LuaClass<T>::Borrowed().
    bool borrowable = false;
    struct Base {
        const TypeInfo* type;
        void* (*up)(void*);
    };
    std::vector<Base> bases;
    // Casts p (of this type) to target; null when target is not this type or a base.
    void* CastTo(void* p, const TypeInfo* target) const;
};

template <class T>
TypeInfo& TypeOf() {
    static TypeInfo info;
    return info;
}

struct Handle {
    enum Kind { Owned, WeakShared, ObjectRef, ComponentRef, Borrowed };
    const TypeInfo* type = nullptr;
    void* raw = nullptr;
    Kind kind = Borrowed;
    std::shared_ptr<void> strong;
    std::weak_ptr<void> weak;
    std::weak_ptr<GameObject> owner;  // ObjectRef, ComponentRef
    Component* comp = nullptr;       // ComponentRef
    // The object, or null when it is gone.
    void* Get() const;
};

// Pushes a handle userdata with the metatable of its type (nil for null).
void PushHandle(lua_State* L, Handle h);

// Polymorphic classes are pushed as their dynamic class when that class is
// bound in the state and reaches the static one through its bound bases
// (a record pushed as UIData arrives as ModuleDataUkRanking).
void RegisterDynamicType(const std::type_info& t, const TypeInfo* info);
const TypeInfo* FindDynamicType(lua_State* L, const std::type_info& t);
template <class U>
void RefineToDynamic(lua_State* L, Handle& h, U* p) {
    if constexpr (std::is_polymorphic_v<U>) {
        const TypeInfo* d = FindDynamicType(L, typeid(*p));
        if (!d || d == h.type) return;
        void* most = dynamic_cast<void*>(p);
        if (d->CastTo(most, h.type) != static_cast<void*>(p)) return;
        h.type = d;
        h.raw = most;
    }
}
// The handle at idx when it is one of ours, else null.
Handle* ToHandle(lua_State* L, int idx);

// ---- errors across the boundary ------------------------------------------

// Thrown inside trampolines for bad arguments; reported as a Lua error.
struct ArgError {
    std::string message;
};

namespace detail {
// Keeps p alive until the C++ call from Lua that is being converted returns
// (a weak shared object must not die under its own method). Outside such a
// call it does nothing.
void KeepForCall(std::shared_ptr<void> p);
// Logs that a plain pointer of an unmarked class was refused.
void RefuseBorrow(const TypeInfo& type, const char* cppName);
}  // namespace detail

// Runs body (which returns the number of results) and converts any C++
// exception into a Lua error raised after body's frames are gone.
int Guard(lua_State* L, const char* name, int (*body)(lua_State*, void*), void* ctx);

// lua_pcall with a traceback; on error logs "[error] lua: <where>: <message>"
// and leaves nothing on the stack. nresults as for lua_pcall.
bool PCall(lua_State* L, int nargs, int nresults, std::string_view where);

// ---- values --------------------------------------------------------------

class LuaFunction;

template <class T, class = void>
struct Stack;

template <>
struct Stack<bool> {
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static bool Get(lua_State* L, int i, bool& out) {
        out = lua_toboolean(L, i);
        return true;
    }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Push(lua_State* L, T v) { lua_pushinteger(L, lua_Integer(v)); }
    // Integers and floats with an exact integral value (Lua's own rule);
    // a value the C++ type cannot hold, or a non-finite number, is an error
    // rather than a silently wrapped or undefined conversion.
    static bool Get(lua_State* L, int i, T& out) {
        int ok = 0;
        lua_Integer v = lua_tointegerx(L, i, &ok);
        if (!ok) {
            if (lua_type(L, i) != LUA_TNUMBER) return false;
            lua_Number n = lua_tonumber(L, i);
            if (!std::isfinite(n)) throw ArgError{"number is not finite"};
            if (n == std::floor(n)) throw ArgError{"number out of range"};
            return false;  // has a fraction
        }
        if constexpr (std::is_signed_v<T>) {
            if (v < lua_Integer(std::numeric_limits<T>::min()) || v > lua_Integer(std::numeric_limits<T>::max()))
                throw ArgError{"number out of range"};
        } else {
            if (v < 0) throw ArgError{"number out of range"};
            if constexpr (sizeof(T) < sizeof(lua_Integer))
                if (v > lua_Integer(std::numeric_limits<T>::max())) throw ArgError{"number out of range"};
        }
        out = T(v);
        return true;
    }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Push(lua_State* L, T v) { lua_pushnumber(L, lua_Number(v)); }
    // Finite numbers that the C++ type can hold; infinities and NaN are refused.
    static bool Get(lua_State* L, int i, T& out) {
        int ok = 0;
        lua_Number n = lua_tonumberx(L, i, &ok);
        if (!ok) return false;
        if (!std::isfinite(n)) throw ArgError{"number is not finite"};
        if (std::fabs(n) > lua_Number(std::numeric_limits<T>::max())) throw ArgError{"number out of range"};
        out = T(n);
        return true;
    }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Push(lua_State* L, T v) { lua_pushinteger(L, lua_Integer(v)); }
    static bool Get(lua_State* L, int i, T& out) {
        std::underlying_type_t<T> u{};
        if (!Stack<std::underlying_type_t<T>>::Get(L, i, u)) return false;
        out = T(u);
        return true;
    }
};

template <>
struct Stack<std::string> {
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static bool Get(lua_State* L, int i, std::string& out) {
        if (lua_type(L, i) != LUA_TSTRING && lua_type(L, i) != LUA_TNUMBER) return false;
        size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        out.assign(s, n);
        return true;
    }
};

template <>
struct Stack<std::string_view> {
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <>
struct Stack<const char*> {
    static void Push(lua_State* L, const char* v) {
        if (v) lua_pushstring(L, v);
        else lua_pushnil(L);
    }
};

// Pointers to bound classes.
template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
    using U = std::remove_const_t<T>;
    static void Push(lua_State* L, T* p) {
        if (!p) {
            lua_pushnil(L);
            return;
        }
        Handle h;
        h.type = &TypeOf<U>();
        h.raw = const_cast<U*>(p);
        if constexpr (std::is_base_of_v<Component, U>) {
            h.kind = Handle::ComponentRef;
            h.comp = const_cast<U*>(p);
            if (auto* go = p->gameObject()) h.owner = go->weak_from_this();
        } else if constexpr (std::is_base_of_v<GameObject, U>) {
            h.kind = Handle::ObjectRef;
            h.owner = const_cast<U*>(p)->weak_from_this();
        } else if constexpr (std::is_same_v<U, Transform>) {
            // A transform lives inside its object: held through that object.
            h.kind = Handle::ObjectRef;
            if (auto* go = p->gameObject()) h.owner = go->weak_from_this();
        } else {
            // An interface of a component (a video player seen as
            // IVideoPlayer) is held through its object like the component.
            Component* c = nullptr;
            if constexpr (std::is_polymorphic_v<U>) c = dynamic_cast<Component*>(const_cast<U*>(p));
            if (c) {
                h.kind = Handle::ComponentRef;
                h.comp = c;
                if (auto* go = c->gameObject()) h.owner = go->weak_from_this();
            } else if (!TypeOf<U>().borrowable) {
                detail::RefuseBorrow(TypeOf<U>(), typeid(U).name());
                lua_pushnil(L);
                return;
            } else {
                h.kind = Handle::Borrowed;
            }
        }
        RefineToDynamic(L, h, const_cast<U*>(p));
        PushHandle(L, std::move(h));
    }
    static bool Get(lua_State* L, int i, T*& out) {
        if (lua_isnil(L, i)) {
            out = nullptr;
            return true;
        }
        Handle* h = ToHandle(L, i);
        if (!h) return false;
        void* p = nullptr;
        if (h->kind == Handle::WeakShared) {
            std::shared_ptr<void> held = h->weak.lock();
            if (held) {
                p = h->raw;
                detail::KeepForCall(std::move(held));
            }
        } else {
            p = h->Get();
        }
        if (!p) throw ArgError{"object of type " + h->type->name + " is destroyed"};
        p = h->type->CastTo(p, &TypeOf<U>());
        if (!p) return false;
        out = static_cast<T*>(p);
        return true;
    }
};

// Pushes a shared object as Lua's to own (`Owned`) or to watch
// (`WeakShared`); nil for null.
template <class T>
void PushShared(lua_State* L, const std::shared_ptr<T>& p, Handle::Kind kind) {
    using U = std::remove_const_t<T>;
    if (!p) {
        lua_pushnil(L);
        return;
    }
    Handle h;
    h.type = &TypeOf<U>();
    h.raw = const_cast<U*>(p.get());
    h.kind = kind;
    if (kind == Handle::Owned) h.strong = std::const_pointer_cast<U>(p);
    else h.weak = std::const_pointer_cast<U>(p);
    RefineToDynamic(L, h, const_cast<U*>(p.get()));
    PushHandle(L, std::move(h));
}

template <class T>
struct Stack<std::shared_ptr<T>> {
    static void Push(lua_State* L, const std::shared_ptr<T>& p) { PushShared(L, p, Handle::Owned); }
    // Objects that Lua owns or that C++ shares (made by a constructor or
    // pushed as a shared_ptr/weak_ptr); borrowed objects are refused.
    static bool Get(lua_State* L, int i, std::shared_ptr<T>& out) {
        using U = std::remove_const_t<T>;
        if (lua_isnil(L, i)) {
            out = nullptr;
            return true;
        }
        Handle* h = ToHandle(L, i);
        if (!h) return false;
        std::shared_ptr<void> owner = h->kind == Handle::Owned ? h->strong
                                      : h->kind == Handle::WeakShared ? h->weak.lock()
                                                                      : nullptr;
        if (!owner) {
            if (h->kind == Handle::WeakShared) throw ArgError{"object of type " + h->type->name + " is destroyed"};
            return false;
        }
        void* p = h->type->CastTo(h->raw, &TypeOf<U>());
        if (!p) return false;
        out = std::shared_ptr<T>(owner, static_cast<U*>(p));
        return true;
    }
};

template <class T>
struct Stack<std::weak_ptr<T>> {
    static void Push(lua_State* L, const std::weak_ptr<T>& w) { PushShared(L, w.lock(), Handle::WeakShared); }
};

template <class T>
struct Stack<std::vector<T>> {
    static void Push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, int(v.size()), 0);
        for (size_t k = 0; k < v.size(); ++k) {
            Stack<T>::Push(L, v[k]);
            lua_rawseti(L, -2, lua_Integer(k + 1));
        }
    }
    static bool Get(lua_State* L, int i, std::vector<T>& out) {
        if (!lua_istable(L, i)) return false;
        out.clear();
        i = lua_absindex(L, i);
        lua_Unsigned n = lua_rawlen(L, i);
        for (lua_Unsigned k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, lua_Integer(k));
            T v{};
            bool ok = Stack<T>::Get(L, -1, v);
            lua_pop(L, 1);
            if (!ok) return false;
            out.push_back(std::move(v));
        }
        return true;
    }
};

template <class K, class V>
struct Stack<std::map<K, V>> {
    static void Push(lua_State* L, const std::map<K, V>& m) {
        lua_createtable(L, 0, int(m.size()));
        for (auto& [k, v] : m) {
            Stack<K>::Push(L, k);
            Stack<V>::Push(L, v);
            lua_rawset(L, -3);
        }
    }
    static bool Get(lua_State* L, int i, std::map<K, V>& out) {
        if (!lua_istable(L, i)) return false;
        out.clear();
        i = lua_absindex(L, i);
        lua_pushnil(L);
        while (lua_next(L, i)) {
            K k{};
            V v{};
            // Convert a copy of the key: converting the key itself (a number
            // read as text) would change it under lua_next.
            lua_pushvalue(L, -2);
            bool ok = Stack<K>::Get(L, -1, k) && Stack<V>::Get(L, -2, v);
            lua_pop(L, 2);
            if (!ok) {
                lua_pop(L, 1);
                return false;
            }
            out.emplace(std::move(k), std::move(v));
        }
        return true;
    }
};

template <class T>
struct Stack<std::optional<T>> {
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v) Stack<T>::Push(L, *v);
        else lua_pushnil(L);
    }
    static bool Get(lua_State* L, int i, std::optional<T>& out) {
        if (lua_isnoneornil(L, i)) {
            out.reset();
            return true;
        }
        T v{};
        if (!Stack<T>::Get(L, i, v)) return false;
        out = std::move(v);
        return true;
    }
};

template <class T>
void Push(lua_State* L, T&& v) {
    Stack<std::decay_t<T>>::Push(L, std::forward<T>(v));
}

template <class T>
std::decay_t<T> Arg(lua_State* L, int i, const char* fn) {
    using D = std::decay_t<T>;
    D v{};
    bool ok = false;
    try {
        ok = Stack<D>::Get(L, i, v);
    } catch (const ArgError& e) {
        throw ArgError{"bad argument #" + std::to_string(i) + " to '" + fn + "' (" + e.message + ")"};
    }
    if (!ok) throw ArgError{"bad argument #" + std::to_string(i) + " to '" + fn + "' (" + luaL_typename(L, i) + ")"};
    return v;
}

// ---- Lua functions held by C++ -------------------------------------------

// A reference to a Lua function. Calling it runs it under lua_pcall; an error
// is logged and the call answers the default value. Calls after the state was
// closed do nothing.
class LuaFunction {
public:
    LuaFunction() = default;
    LuaFunction(lua_State* L, int idx);
    ~LuaFunction();
    LuaFunction(const LuaFunction&) = delete;
    LuaFunction& operator=(const LuaFunction&) = delete;

    bool valid() const;
    lua_State* state() const { return L_; }
    // Pushes the function; false when the state is gone.
    bool PushSelf() const;

    template <class R = void, class... A>
    R Call(A&&... args) const {
        if (!PushSelf()) {
            if constexpr (!std::is_void_v<R>) return R{};
            else return;
        }
        (Push(L_, std::forward<A>(args)), ...);
        if constexpr (std::is_void_v<R>) {
            PCall(L_, int(sizeof...(A)), 0, "callback");
        } else {
            int top = lua_gettop(L_);
            if (!PCall(L_, int(sizeof...(A)), 1, "callback")) return R{};
            std::decay_t<R> out{};
            try {
                if (!Stack<std::decay_t<R>>::Get(L_, -1, out)) out = {};
            } catch (const ArgError& e) {
                LogCallbackResult(e.message);
                out = {};
            }
            lua_settop(L_, top - int(sizeof...(A)) - 1);
            return out;
        }
    }

private:
    static void LogCallbackResult(const std::string& message);
    lua_State* L_ = nullptr;
    int ref_ = LUA_NOREF;
    std::weak_ptr<bool> alive_;
};

// Marks a state alive for the references made on it; the state owner resets
// it before lua_close.
std::shared_ptr<bool> AliveToken(lua_State* L);
void SetAliveToken(lua_State* L, std::shared_ptr<bool> token);

// A Lua function becomes an action.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    static bool Get(lua_State* L, int i, std::function<R(A...)>& out) {
        if (lua_isnil(L, i)) {
            out = nullptr;
            return true;
        }
        if (!lua_isfunction(L, i)) return false;
        auto fn = std::make_shared<LuaFunction>(L, i);
        out = [fn](A... a) -> R { return fn->template Call<R>(std::forward<A>(a)...); };
        return true;
    }
    // An action becomes a callable Lua value.
    static void Push(lua_State* L, const std::function<R(A...)>& f);
};

// ---- calling C++ from Lua ------------------------------------------------

namespace detail {

template <class F>
struct Sig;
template <class R, class... A>
struct Sig<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct Sig<std::function<R(A...)>> {
    using Ret = R;
    using Args = std::tuple<A...>;
};

template <class R, class... A, size_t... I>
int CallWith(lua_State* L, const std::function<R(A...)>& f, int first, const char* name,
             std::index_sequence<I...>) {
    // Arguments are converted in order before the call.
    (void)L, (void)first, (void)name;
    std::tuple<std::decay_t<A>...> args{Arg<A>(L, first + int(I), name)...};
    if constexpr (std::is_void_v<R>) {
        std::apply(f, std::move(args));
        return 0;
    } else {
        Push(L, std::apply(f, std::move(args)));
        return 1;
    }
}

// A bound C++ callable, kept as the upvalue of a C closure.
struct Callable {
    std::string name;
    std::function<int(lua_State*)> body;
};

int CallCallable(lua_State* L);
void PushCallable(lua_State* L, std::string name, std::function<int(lua_State*)> body);

template <class R, class... A>
void PushFunction(lua_State* L, std::string name, std::function<R(A...)> f, int first = 1) {
    std::string label = name;
    PushCallable(L, std::move(name), [f = std::move(f), first, label](lua_State* S) {
        return CallWith(S, f, first, label.c_str(), std::index_sequence_for<A...>{});
    });
}

}  // namespace detail

template <class R, class... A>
void Stack<std::function<R(A...)>>::Push(lua_State* L, const std::function<R(A...)>& f) {
    if (!f) {
        lua_pushnil(L);
        return;
    }
    detail::PushCallable(L, "action", [f](lua_State* S) {
        return detail::CallWith(S, f, 1, "action", std::index_sequence_for<A...>{});
    });
}

// Registers a global function.
template <class R, class... A>
void Function(lua_State* L, const char* name, R (*f)(A...)) {
    detail::PushFunction(L, name, std::function<R(A...)>(f));
    lua_setglobal(L, name);
}
template <class R, class... A>
void Function(lua_State* L, const char* name, std::function<R(A...)> f) {
    detail::PushFunction(L, name, std::move(f));
    lua_setglobal(L, name);
}

// ---- classes -------------------------------------------------------------

namespace detail {
// Creates (or fetches) the class table, methods table and metatables.
void BeginClass(lua_State* L, TypeInfo& type, const char* name);
// Sets a field of the class's methods table / static table from the top of the stack.
void SetMethod(lua_State* L, const TypeInfo& type, const char* name);
void SetStatic(lua_State* L, const TypeInfo& type, const char* name);
void SetProperty(lua_State* L, const TypeInfo& type, const char* name, bool isStatic);  // getter, setter on stack
void SetBase(lua_State* L, const TypeInfo& type, const TypeInfo& base);
}  // namespace detail

template <class T>
class LuaClass {
public:
    LuaClass(lua_State* L, const char* name) : L_(L) {
        detail::BeginClass(L, TypeOf<T>(), name);
        if constexpr (std::is_polymorphic_v<T>) RegisterDynamicType(typeid(T), &TypeOf<T>());
    }

    // Plain pointers of T may cross as borrowed: T's objects outlive the
    // state (process-wide managers). Without it they are refused.
    LuaClass& Borrowed() {
        TypeOf<T>().borrowable = true;
        return *this;
    }

    template <class B>
    LuaClass& Base() {
        static_assert(std::is_base_of_v<B, T>);
        auto& me = TypeOf<T>();
        bool known = false;
        for (auto& b : me.bases) known |= b.type == &TypeOf<B>();
        if (!known)
            me.bases.push_back({&TypeOf<B>(), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }});
        detail::SetBase(L_, me, TypeOf<B>());
        return *this;
    }

    // T.new(args...) and T(args...): a Lua-owned object.
    template <class... A>
    LuaClass& Constructor() {
        detail::PushFunction(L_, TypeOf<T>().name + ".new", std::function<std::shared_ptr<T>(A...)>(
                                                              [](A... a) { return std::make_shared<T>(std::forward<A>(a)...); }));
        detail::SetStatic(L_, TypeOf<T>(), "new");
        return *this;
    }

    template <class R, class... A>
    LuaClass& Method(const char* name, R (T::*m)(A...)) {
        return MethodFn<R, A...>(name, [m](T* self, A... a) -> R { return (self->*m)(std::forward<A>(a)...); });
    }
    template <class R, class... A>
    LuaClass& Method(const char* name, R (T::*m)(A...) const) {
        return MethodFn<R, A...>(name, [m](T* self, A... a) -> R { return (self->*m)(std::forward<A>(a)...); });
    }
    // A method written as a function of the object.
    template <class R, class... A>
    LuaClass& Method(const char* name, std::function<R(T*, A...)> f) {
        return MethodFn<R, A...>(name, std::move(f));
    }

    template <class V>
    LuaClass& Property(const char* name, V T::*member) {
        return Property<V>(name, std::function<V(T*)>([member](T* s) { return s->*member; }),
                           std::function<void(T*, V)>([member](T* s, V v) { s->*member = std::move(v); }));
    }
    template <class V>
    LuaClass& ReadOnly(const char* name, std::function<V(T*)> get) {
        return Property<V>(name, std::move(get), nullptr);
    }
    template <class V>
    LuaClass& Property(const char* name, std::function<V(T*)> get, std::function<void(T*, V)> set) {
        std::string n = TypeOf<T>().name + "." + name;
        detail::PushFunction(L_, n, std::move(get));
        if (set) detail::PushFunction(L_, n, std::move(set));
        else lua_pushnil(L_);
        detail::SetProperty(L_, TypeOf<T>(), name, false);
        return *this;
    }

    template <class R, class... A>
    LuaClass& Static(const char* name, R (*f)(A...)) {
        detail::PushFunction(L_, TypeOf<T>().name + "." + name, std::function<R(A...)>(f));
        detail::SetStatic(L_, TypeOf<T>(), name);
        return *this;
    }
    template <class R, class... A>
    LuaClass& Static(const char* name, std::function<R(A...)> f) {
        detail::PushFunction(L_, TypeOf<T>().name + "." + name, std::move(f));
        detail::SetStatic(L_, TypeOf<T>(), name);
        return *this;
    }
    template <class V>
    LuaClass& StaticProperty(const char* name, std::function<V()> get, std::function<void(V)> set) {
        std::string n = TypeOf<T>().name + "." + name;
        detail::PushFunction(L_, n, std::move(get));
        if (set) detail::PushFunction(L_, n, std::move(set));
        else lua_pushnil(L_);
        detail::SetProperty(L_, TypeOf<T>(), name, true);
        return *this;
    }
    template <class V>
    LuaClass& StaticProperty(const char* name, V* var) {
        return StaticProperty<V>(name, std::function<V()>([var] { return *var; }),
                                 std::function<void(V)>([var](V v) { *var = std::move(v); }));
    }

private:
    template <class R, class... A, class F>
    LuaClass& MethodFn(const char* name, F f) {
        std::function<R(T*, A...)> fn = [f = std::move(f)](T* self, A... a) -> R {
            if (!self) throw ArgError{"method called without an object (use ':')"};
            return f(self, std::forward<A>(a)...);
        };
        detail::PushFunction(L_, TypeOf<T>().name + ":" + name, std::move(fn));
        detail::SetMethod(L_, TypeOf<T>(), name);
        return *this;
    }
    lua_State* L_;
};

// A read-only table of named integers, set as a global.
void LuaEnum(lua_State* L, const char* name, std::initializer_list<std::pair<const char*, lua_Integer>> values);

}  // namespace zimbrel::lua

namespace zimbrel {
// std::function from a lambda, for LuaClass::Method/Static/Property.
template <class F>
auto Fn(F f) {
    return std::function(std::move(f));
}
}  // namespace zimbrel
