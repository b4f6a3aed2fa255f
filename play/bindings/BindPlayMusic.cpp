#include "platform/script/LuaBind.h"
#include "play/music/FreqUtil.h"
#include "play/music/GameUtil.h"
#include "play/music/GameUtilManager.h"

#include "play/bindings/PlayBindings.h"

namespace zimbrel {
namespace {
std::shared_ptr<Color> Copy(Color c) { return std::make_shared<Color>(c); }

// Appends items [from, end) of v to the Lua table at idx.
template <class T>
void AppendTo(lua_State* L, int idx, const std::vector<T>& v, size_t from) {
    lua_Integer n = lua_Integer(lua_rawlen(L, idx));
    for (size_t k = from; k < v.size(); ++k) {
        lua::Push(L, v[k]);
        lua_rawseti(L, idx, ++n);
    }
}

// GameUtilManager.GetBeatValidateData(beat, freqs, chordFreqs, items, capo, isUk)
// -> count, freqs, chordFreqs, items. Lua lists reach C++ as copies, so the
// call appends the new entries to the tables it was given (a nil list gets a
// new table) and returns them with the matched-tone count. All C++ values
// live inside the guarded body, so an error unwinds none of them.
int GetBeatValidateData(lua_State* L) {
    return lua::Guard(
        L, "GameUtilManager.GetBeatValidateData",
        [](lua_State* S, void*) -> int {
            const char* fn = "GetBeatValidateData";
            auto beatInfo = lua::Arg<Ref<beat>>(S, 1, fn);
            auto freqs = lua::Arg<std::optional<std::vector<float>>>(S, 2, fn).value_or(std::vector<float>{});
            auto chordFreqs = lua::Arg<std::optional<std::vector<float>>>(S, 3, fn).value_or(std::vector<float>{});
            auto items = lua::Arg<std::optional<std::vector<std::string>>>(S, 4, fn).value_or(std::vector<std::string>{});
            int32_t capo = lua::Arg<std::optional<int32_t>>(S, 5, fn).value_or(0);
            bool isUk = lua::Arg<std::optional<bool>>(S, 6, fn).value_or(true);
            const size_t given[3] = {freqs.size(), chordFreqs.size(), items.size()};
            int32_t count = GameUtilManager::GetBeatValidateData(beatInfo, freqs, chordFreqs, items, capo, isUk);
            lua_settop(S, 4);
            for (int i = 2; i <= 4; ++i)
                if (!lua_istable(S, i)) {
                    lua_newtable(S);
                    lua_replace(S, i);
                }
            AppendTo(S, 2, freqs, given[0]);
            AppendTo(S, 3, chordFreqs, given[1]);
            AppendTo(S, 4, items, given[2]);
            lua_pushinteger(S, count);
            lua_replace(S, 1);
            return 4;
        },
        nullptr);
}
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
    lua_pushcfunction(L, GetBeatValidateData);
    lua::detail::SetStatic(L, lua::TypeOf<GameUtilManager>(), "GetBeatValidateData");
}

}  // namespace zimbrel
