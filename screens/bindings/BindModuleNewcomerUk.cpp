/*
 * Makes the course map and the course level player available to Lua, with one registration
 * function for each, both on top of UIBaseModule. Scripts read buttons through getters that hand
 * out raw pointers, reach the level player's plain state through member pointers, and call the
 * screens' own methods, with an adapter only where a parameter type has to change.
 */
#include <functional>
#include <memory>
#include <vector>

#include "platform/script/LuaBind.h"
#include "screens/bindings/ScreensBindings.h"
#include "screens/course/ModuleNewcomerLevelUk.h"
#include "screens/course/ModuleNewcomerUk.h"

namespace zimbrel {

// The course map: its buttons and operations.
void BindModuleNewcomerUk(lua_State* L) {
    using M = ModuleNewcomerUk;
    lua::LuaClass<M>(L, "ModuleNewcomerUk")
        .Base<UIBaseModule>()
        .ReadOnly<UIButton*>("backBtn", std::function<UIButton*(M*)>([](M* m) { return m->backBtn.get(); }))
        .ReadOnly<std::vector<UIButton*>>("levelBtns", std::function<std::vector<UIButton*>(M*)>([](M* m) {
                                              // Each read builds a new list in button order, so a
                                              // script that changes the list leaves levelBtns
                                              // alone. An entry that holds no button stays in as
                                              // null, which keeps the indexes matching.
                                              std::vector<UIButton*> out;
                                              for (auto& b : m->levelBtns) out.push_back(b.get());
                                              return out;
                                          }))
        .Method("Init", &M::Init)
        .Method("OnClickBack", &M::OnClickBack)
        .Method("enterLevel", &M::enterLevel);
}

// The course level player: its state and the operations of the frame and
// of the levels, level 6's verdict receiver included.
void BindModuleNewcomerLevelUk(lua_State* L) {
    using M = ModuleNewcomerLevelUk;
    // timerIdArray is returned by value: scripts get a snapshot of the ids and cannot add or drop
    // one in the running level. The values bound with Property go straight to the fields, so
    // writing one runs none of the level's own code.
    lua::LuaClass<M>(L, "ModuleNewcomerLevelUk")
        .Base<UIBaseModule>()
        .ReadOnly<UIButton*>("backBtn", std::function<UIButton*(M*)>([](M* m) { return m->backBtn.get(); }))
        .Property("levelIndex", &M::levelIndex)
        .Property("isBack", &M::isBack)
        .Property("isclickBackBtn", &M::isclickBackBtn)
        .Property("wireIndex", &M::wireIndex)
        .Property("isUpdate", &M::isUpdate)
        .Property("updateTime", &M::updateTime)
        .Property("curLightIndex", &M::curLightIndex)
        .ReadOnly<std::vector<int32_t>>("timerIdArray",
                                        std::function<std::vector<int32_t>(M*)>([](M* m) { return m->timerIdArray; }))
        .Property("rightTimes", &M::rightTimes)
        .Property("lastVal", &M::lastVal)
        .Property("isReview", &M::isReview)
        .Property("validFlag", &M::validFlag)
        .Method("Init", &M::Init)
        .Method("OnClickBack", &M::OnClickBack)
        .Method("OnClickRightOpt", &M::OnClickRightOpt)
        .Method("OnClickWrongOpt", &M::OnClickWrongOpt)
        .Method("OnClickReply", &M::OnClickReply)
        .Method("onReplayFinish", &M::onReplayFinish)
        .Method("startLevel1", &M::startLevel1)
        .Method("startLevel2", &M::startLevel2)
        .Method("startLevel3", &M::startLevel3)
        .Method("startLevel4", &M::startLevel4)
        .Method("startLevel5", &M::startLevel5)
        .Method("startLevel6", &M::startLevel6)
        .Method("onPlayFinish", &M::onPlayFinish)
        .Method("onLevel5PlayFinish", &M::onLevel5PlayFinish)
        .Method("OnValidCallBack", std::function<void(M*, std::shared_ptr<ResultInfo>)>(
                                       [](M* m, std::shared_ptr<ResultInfo> r) {
                                           // OnValidCallBack takes the result itself, while a
                                           // script passes a shared pointer; a null one is dropped
                                           // here, since dereferencing it would be undefined.
                                           if (r) m->OnValidCallBack(*r);
                                       }));
}

}  // namespace zimbrel
