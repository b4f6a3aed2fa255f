/*
 * Makes the strum trainer usable from Lua under the name ModuleGameStrike, with its fields as
 * properties and its actions as methods. Scripts find members by the strings given here, so
 * renaming a C++ member must leave its string alone.
 */
#include <functional>

#include "platform/script/LuaBind.h"
#include "play/bindings/PlayBindings.h"
#include "play/strum/ModuleGameStrike.h"

namespace zimbrel {

// The strum trainer: its stage, its stage fields and its buttons.
void BindModuleGameStrike(lua_State* L) {
    using S = ModuleGameStrike;
    // currentState goes through a lambda that turns the enum into an int32_t, and it is read only:
    // a script can compare the stage as a number but not set it. The Property entries can be
    // written as well.
    lua::LuaClass<S>(L, "ModuleGameStrike")
        .Base<UIBaseModule>()
        .ReadOnly<int32_t>("currentState", std::function<int32_t(S*)>([](S* s) { return int32_t(s->currentState); }))
        .Property("currentSpeed", &S::currentSpeed)
        .Property("nextMeasureTime", &S::nextMeasureTime)
        .Property("redlinePosX", &S::redlinePosX)
        .Property("redlinePosY", &S::redlinePosY)
        .Property("lastBeatIndex", &S::lastBeatIndex)
        .Property("lastMeasureIndex", &S::lastMeasureIndex)
        .Property("moveSpeed", &S::moveSpeed)
        .Property("firstLevel", &S::firstLevel)
        .Property("shouldPlay", &S::shouldPlay)
        .Property("loopTimes", &S::loopTimes)
        .Property("finishChord", &S::finishChord)
        .Property("gameEndAni", &S::gameEndAni)
        .Method("OnClickPriviewListen", &S::OnClickPriviewListen)
        .Method("OnStartPractice", &S::OnStartPractice)
        .Method("OnClickSpeed", &S::OnClickSpeed)
        .Method("OnClickGameStart", &S::OnClickGameStart)
        .Method("OnClickExit", &S::OnClickExit)
        .Method("OnClickPlayVideo", &S::OnClickPlayVideo)
        .Method("ResetStrikePos", &S::ResetStrikePos)
        .Method("CreateValidResultFly", &S::CreateValidResultFly)
        .Method("CreateMeasurePreStrike", &S::CreateMeasurePreStrike)
        .Method("CreateMeasurePre", &S::CreateMeasurePre);
}

}  // namespace zimbrel
