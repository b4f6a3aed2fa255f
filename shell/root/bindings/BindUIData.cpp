/*
 * Registers UIData and UIDataLua with Lua and carries a record's keyed entries between Lua values
 * and std::any. AddData picks the stored C++ type from the kind of the Lua value, and GetData
 * tries the possible types in turn. The two have to be kept in step: a type that is stored but not
 * tried comes back as nil.
 */
#include <any>

#include "platform/script/LuaBind.h"
#include "shell/content/CourseData.h"
#include "shell/modules/UIBase.h"
#include "shell/modules/UIData.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {
namespace {

// Entries set by scripts: booleans, integers (int32_t), other numbers
// (float), texts (std::string), script functions (an action without
// arguments) and the course data of a level. GetData gives back those kinds, the course data of a level
// that native screens pass ("levelData"), and nil for any other.
int AddData(lua_State* L) {
    // This function is registered as a plain C function and not through a binding wrapper, so it
    // brings its own Guard around the code that throws ArgError.
    return lua::Guard(L, "UIData:AddData", [](lua_State* S, void*) -> int {
        UIData* d = lua::Arg<UIData*>(S, 1, "UIData:AddData");
        std::string key = lua::Arg<std::string>(S, 2, "UIData:AddData");
        if (!d) throw lua::ArgError{"UIData:AddData needs a record"};
        switch (lua_type(S, 3)) {
            case LUA_TNONE:
            // Setting nil, or leaving the value out, removes the entry, much as in a Lua table.
            // Erasing a key that is absent does nothing.
            case LUA_TNIL: d->moduleDatas.erase(key); break;
            // lua_toboolean returns an int. Without the cast the entry would be an integer, and
            // GetData would give back a number instead of true or false.
            case LUA_TBOOLEAN: d->AddData(key, bool(lua_toboolean(S, 3))); break;
            case LUA_TNUMBER:
                // The number's representation decides and not its value: 3 is stored as int32_t,
                // 3.0 as float.
                if (lua_isinteger(S, 3)) d->AddData(key, int32_t(lua_tointeger(S, 3)));
                else d->AddData(key, float(lua_tonumber(S, 3)));
                break;
            case LUA_TSTRING: d->AddData(key, lua::Arg<std::string>(S, 3, "UIData:AddData")); break;
            case LUA_TFUNCTION: d->AddData(key, lua::Arg<std::function<void()>>(S, 3, "UIData:AddData")); break;
            case LUA_TUSERDATA: {
                // The course data of a level, as the native screens pass it.
                Ref<ukCourseData> level;
                // Other userdata and an empty reference both fail this test and end in the error
                // below.
                if (lua::Stack<Ref<ukCourseData>>::Get(S, 3, level) && level) {
                    d->AddData(key, level);
                    break;
                }
                // Userdata that is not course data shares the error of the other refused kinds,
                // such as tables.
                [[fallthrough]];
            }
            default: throw lua::ArgError{"UIData:AddData: values of type " + std::string(luaL_typename(S, 3)) +
                                         " cannot be kept"};
        }
        return 0;
    }, nullptr);
}

int GetData(lua_State* L) {
    return lua::Guard(L, "UIData:GetData", [](lua_State* S, void*) -> int {
        UIData* d = lua::Arg<UIData*>(S, 1, "UIData:GetData");
        std::string key = lua::Arg<std::string>(S, 2, "UIData:GetData");
        if (!d) throw lua::ArgError{"UIData:GetData needs a record"};
        std::any v = d->GetData(key);
        // The pointer form of any_cast gives null on a mismatch instead of throwing, and it
        // matches the exact type only: an int64_t entry would pass all branches and read as nil.
        // double is tried although AddData stores fractions as float, so a double set by native
        // code can be read too.
        if (auto* b = std::any_cast<bool>(&v)) lua::Push(S, *b);
        else if (auto* i = std::any_cast<int32_t>(&v)) lua::Push(S, *i);
        else if (auto* f = std::any_cast<float>(&v)) lua::Push(S, *f);
        else if (auto* dd = std::any_cast<double>(&v)) lua::Push(S, *dd);
        else if (auto* s = std::any_cast<std::string>(&v)) lua::Push(S, *s);
        else if (auto* fn = std::any_cast<std::function<void()>>(&v)) lua::Push(S, *fn);
        else if (auto* level = std::any_cast<Ref<ukCourseData>>(&v)) lua::Push(S, *level);
        else lua_pushnil(S);
        return 1;
    }, nullptr);
}

}  // namespace

void BindUIData(lua_State* L) {
    // The module id is reachable in two ways, as the read-only property ModuleID and as the method
    // moduleID().
    lua::LuaClass<UIData>(L, "UIData")
        .Property("FirstTime", &UIData::FirstTime)
        .Property("isBack", &UIData::isBack)
        .ReadOnly<int32_t>("ModuleID", Fn([](UIData* d) { return d->moduleID(); }))
        .Method("moduleID", &UIData::moduleID)
        .Method("moduleType", &UIData::moduleType)
        .Method("GetModuleName", &UIData::GetModuleName)
        .Method("CreateInstance", &UIData::CreateInstance);
    // The function must be pushed right before SetMethod, which takes it from the stack.
    lua_pushcfunction(L, AddData);
    lua::detail::SetMethod(L, lua::TypeOf<UIData>(), "AddData");
    lua_pushcfunction(L, GetData);
    lua::detail::SetMethod(L, lua::TypeOf<UIData>(), "GetData");

    // The two LuaModule tables are static members, so all scripts work on the same ones and not on
    // a copy per record.
    lua::LuaClass<UIDataLua>(L, "UIDataLua")
        .Base<UIData>()
        .Property("templateId", &UIDataLua::templateId)
        .StaticProperty("LuaModuleTypes", &UIDataLua::LuaModuleTypes)
        .StaticProperty("LuaModuleInit", &UIDataLua::LuaModuleInit);
}

}  // namespace zimbrel
