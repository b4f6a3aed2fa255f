/*
 * Registers Config for scripts: the static set-up calls, the course loaders, the course lists per
 * language and the chord tables. The lists with a language suffix are properties, read without a
 * call, whereas gameCourseConfig and gameCourseConfigFinger are bound as methods and must be
 * called. gameCourseCount is worked out on each read from the list that gameCourseConfig returns.
 */
#include "platform/script/LuaBind.h"
#include "shell/config/Config.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindConfig(lua_State* L) {
    using S = std::string;
    // Scripts look members up by these strings, so the spelling, screentHeight included, is part
    // of the interface. The loaders take their text by value, which keeps the string alive until
    // the load call returns.
    lua::LuaClass<Config>(L, "Config")
        .Static("Instance", Fn([] { return Config::Instance(); }))
        .Static("Init", Fn([](S text) { Config::Init(text); }))
        .Static("LoadChordData", &Config::LoadChordData)
        .Property("screenWidth", &Config::screenWidth)
        .Property("screentHeight", &Config::screentHeight)
        .Property("maxLoadFileNum", &Config::maxLoadFileNum)
        .Property("moduleIdToResNameMap", &Config::moduleIdToResNameMap)
        .Method("LoadGameCourse", Fn([](Config* c, S text) { c->LoadGameCourse(text); }))
        .Method("LoadGameCourseEN", Fn([](Config* c, S text) { c->LoadGameCourseEN(text); }))
        .Method("LoadGameCourseJP", Fn([](Config* c, S text) { c->LoadGameCourseJP(text); }))
        .Method("LoadGameCourseFinger", Fn([](Config* c, S text) { c->LoadGameCourseFinger(text); }))
        .Method("LoadGameCourseENFinger", Fn([](Config* c, S text) { c->LoadGameCourseENFinger(text); }))
        .Method("GetModuleName", &Config::GetModuleName)
        .Property("gameCourseConfigCN", &Config::gameCourseConfigCN)
        .Property("gameCourseConfigEN", &Config::gameCourseConfigEN)
        .Property("gameCourseConfigJP", &Config::gameCourseConfigJP)
        .Property("gameCourseConfigFingerCN", &Config::gameCourseConfigFingerCN)
        .Property("gameCourseConfigFingerEN", &Config::gameCourseConfigFingerEN)
        .Method("gameCourseConfig", &Config::gameCourseConfig)
        .Method("gameCourseConfigFinger", &Config::gameCourseConfigFinger)
        .StaticProperty("allSimpleChord", &Config::allSimpleChord)
        .StaticProperty("allAdvancedChord", &Config::allAdvancedChord)
        .ReadOnly<int32_t>("gameCourseCount", Fn([](Config* c) {
            // The const reference works for a returned reference and for a returned temporary
            // alike, since a temporary bound here lives to the end of the lambda.
            const auto& list = c->gameCourseConfig();
            // A null list counts as 0, so a script may ask before a course list is loaded; a list
            // of 12 entries gives 12.
            return int32_t(list ? list->size() : 0);
        }));
}

}  // namespace zimbrel
