#include "platform/script/LuaBind.h"
#include "play/music/FreqUtil.h"
#include "play/music/GameUtil.h"
#include "play/music/GameUtilManager.h"

#include "play/bindings/PlayBindings.h"

namespace zimbrel {
namespace {
std::shared_ptr<Color> Copy(Color c) { return std::make_shared<Color>(c); }
}  // namespace

// Pitch and chord maths of the play modes (one folder, one file).
void BindPlayMusic(lua_State* L) {
    lua::LuaClass<FreqUtil>(L, "FreqUtil")
        .StaticProperty<float>("base_quotiety", Fn([] { return FreqUtil::base_quotiety; }), nullptr)
        .Static("getFreqWith", &FreqUtil::getFreqWith)
        .Static("getLowestFreq", &FreqUtil::getLowestFreq)
        .Static("StringCount", &FreqUtil::StringCount);
    lua::LuaClass<GameUtil>(L, "GameUtil")
        .Static("DefaultChordColor", Fn([] { return Copy(GameUtil::DefaultChordColor()); }))
        .Static("GetStarCnt", &GameUtil::GetStarCnt)
        .Static("GetChordColor", Fn([](std::string c) { return Copy(GameUtil::GetChordColor(c)); }))
        .Static("GetChordColorUK", Fn([](std::string c) { return Copy(GameUtil::GetChordColorUK(c)); }))
        .Static("GetChordTextColorUK", Fn([](std::string c) { return Copy(GameUtil::GetChordTextColorUK(c)); }))
        .Static("GetCenterIndex", &GameUtil::GetCenterIndex)
        .Static("GetElementPosFromCenter",
                Fn([](int32_t index, int32_t padding, int32_t total, int32_t perWidth, std::shared_ptr<Vec3> center) {
                    return std::make_shared<Vec3>(
                        GameUtil::GetElementPosFromCenter(index, padding, total, perWidth, center ? *center : Vec3{}));
                }));
    lua::LuaClass<GameUtilManager>(L, "GameUtilManager")
        .Static("SetChordCheck", &GameUtilManager::SetChordCheck)
        .Static("IsSingleNoteName", &GameUtilManager::IsSingleNoteName)
        .Static("GetListFloat", &GameUtilManager::GetListFloat)
        .Static("GetListString", &GameUtilManager::GetListString)
        .Static("GetListInt", &GameUtilManager::GetListInt);
}

}  // namespace zimbrel
