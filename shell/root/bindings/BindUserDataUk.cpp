/*
 * Exposes the saved user record and its class-wide settings to Lua. Static functions fetch, save
 * and clear the record. Instance members ignore the object they are called on and fetch the
 * current record anew on each access, while static fields are bound directly because they belong
 * to the class and not to a record.
 */
#include "platform/script/LuaBind.h"
#include "shell/config/UserDataUk.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

// The saved record can be replaced (Clear): its methods and fields always
// act on the current record, whatever object the script holds.
void BindUserDataUk(lua_State* L) {
    // The values come from the C++ enumerators themselves, so renumbering them needs no change
    // here; a new enumerator still has to be listed by hand.
    lua::LuaEnum(L, "EGuideProcess",
                 {{"eNone", eNone}, {"eVideoGuide", eVideoGuide}, {"eTuneGuide", eTuneGuide},
                  {"eGameFallGuide", eGameFallGuide}, {"eLibrary", eLibrary}, {"eSongInfoGuide", eSongInfoGuide},
                  {"eGameHelp", eGameHelp}, {"eLibraryHelp", eLibraryHelp}, {"eBloothHand", eBloothHand},
                  {"eGameSing", eGameSing}, {"eNewLevel", eNewLevel}});
    // The address is taken at the time of the call, so GetUserData gives scripts the record that
    // is current then.
    auto cur = [] { return &UserDataUk::GetUserData(); };
    using U = UserDataUk;
    // The U* parameters are unnamed because they are not used. Binding &U::guideFlag directly
    // would act on the object the script holds: after local u = UserDataUk.GetUserData() and
    // UserDataUk.Clear(), u.guideFlag must still reach the current record. A new instance member
    // has to follow the same pattern. levelScoresHard is returned by value, so changing a score in
    // the result leaves the record as it was until the whole list is assigned back.
    lua::LuaClass<U>(L, "UserDataUk")
        .Borrowed()
        .Static("GetUserData", Fn(cur))
        .Static("SaveUserData", &U::SaveUserData)
        .Static("Clear", &U::Clear)
        .Static("newUser", &U::newUser)
        .Static("SetGuide", &U::SetGuide)
        .Static("CheckGuide", &U::CheckGuide)
        .Property<int32_t>("guideFlag", Fn([](U*) { return U::GetUserData().guideFlag; }),
                           Fn([](U*, int32_t v) { U::GetUserData().guideFlag = v; }))
        .Property<int32_t>("currentSelectLevel", Fn([](U*) { return U::GetUserData().currentSelectLevel; }),
                           Fn([](U*, int32_t v) { U::GetUserData().currentSelectLevel = v; }))
        .Property<int32_t>("currentSelectDiffuclut", Fn([](U*) { return U::GetUserData().currentSelectDiffuclut; }),
                           Fn([](U*, int32_t v) { U::GetUserData().currentSelectDiffuclut = v; }))
        .Property<std::vector<std::vector<int32_t>>>(
            "levelScoresHard", Fn([](U*) { return U::GetUserData().levelScoresHard; }),
            Fn([](U*, std::vector<std::vector<int32_t>> v) { U::GetUserData().levelScoresHard = std::move(v); }))
        .ReadOnly<int32_t>("saveLevel", Fn([](U*) { return U::GetUserData().saveLevel(); }))
        .Method("GetLevelStar", Fn([](U*, int32_t l, int32_t d) { return U::GetUserData().GetLevelStar(l, d); }))
        .Method("IsLevelPass", Fn([](U*, int32_t l, int32_t d) { return U::GetUserData().IsLevelPass(l, d); }))
        .Method("IsLevelOpen", Fn([](U*, int32_t l, int32_t d) { return U::GetUserData().IsLevelOpen(l, d); }))
        .Method("IsLevelLast", Fn([](U*, int32_t l, int32_t d) { return U::GetUserData().IsLevelLast(l, d); }))
        .Method("isBigLevelFirstTimeEnter",
                Fn([](U*, int32_t l) { return U::GetUserData().isBigLevelFirstTimeEnter(l); }))
        .Method("isSmallLevelFirstTimeEnter",
                Fn([](U*, int32_t l, int32_t d) { return U::GetUserData().isSmallLevelFirstTimeEnter(l, d); }))
        .Method("SetLevelStar",
                Fn([](U*, int32_t l, int32_t d, int32_t s) { U::GetUserData().SetLevelStar(l, d, s); }))
        .StaticProperty("currentCourceName", &U::currentCourceName)
        .StaticProperty("currentCourceId", &U::currentCourceId)
        .StaticProperty("currentCourceGtpName", &U::currentCourceGtpName)
        .StaticProperty("currentCourceMusicName", &U::currentCourceMusicName)
        .StaticProperty("currentCourceMusicName_ALL", &U::currentCourceMusicName_ALL)
        .StaticProperty("currentCourceMusicName_Voice", &U::currentCourceMusicName_Voice)
        .StaticProperty("currentCourceLyricName", &U::currentCourceLyricName)
        .StaticProperty("currentCourceSDataName", &U::currentCourceSDataName)
        .StaticProperty("UNLOCK_NEW_LEVEL", &U::UNLOCK_NEW_LEVEL)
        .StaticProperty("username", &U::username)
        .StaticProperty("usersex", &U::usersex)
        .StaticProperty("userID", &U::userID)
        .StaticProperty("userplatform", &U::userplatform)
        .StaticProperty("userIcon", &U::userIcon)
        .StaticProperty("songStrikeMode", &U::songStrikeMode)
        .StaticProperty("audiomute", &U::audiomute)
        .StaticProperty("lastshareid", &U::lastshareid)
        .StaticProperty("lastRecordTime", &U::lastRecordTime)
        .StaticProperty("isVelmor", &U::isVelmor)
        .StaticProperty("isLogout", &U::isLogout)
        .StaticProperty("DeviceMacID", &U::DeviceMacID);
}

}  // namespace zimbrel
