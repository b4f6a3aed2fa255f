/*
 * Registers the data records that scripts create, fill in and hand to a screen. Each one goes
 * through the Record helper, which gives it UIData as base and an empty constructor, and then adds
 * the fields of its own, if it has some. A filled record can then travel as the UIDataPtr that
 * OpenModule, JumpModule and OpenWindow take in BindModuleManager.cpp. The quoted names are the
 * keys scripts use, so they must change together with the scripts, odd spellings included.
 */
#include "platform/script/LuaBind.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {
namespace {

// A record class: a constructor and the base's members.
template <class R>
lua::LuaClass<R> Record(lua_State* L, const char* name) {
    // The class object is returned by value so that the caller can go on chaining Property and
    // Method calls on it. R must derive from UIData and be default constructible.
    lua::LuaClass<R> c(L, name);
    // The constructor takes no arguments, so a script first makes the record and then sets its
    // fields one by one. The template keyword is required because the type of c depends on R;
    // without it the < would be parsed as a comparison.
    c.template Base<UIData>().template Constructor<>();
    return c;
}

}  // namespace

// The screen input records the scripts make or fill (one header, one file).
void BindModuleRecords(lua_State* L) {
    using D = ModuleDataUkLoading;
    // BGMConvert is reachable through a method and a count instead of a property, so scripts can
    // append to it and ask its size but not replace it. Nothing here looks for an equal key:
    // adding key 5 twice leaves two pairs and a BGMConvertCount of 2.
    Record<D>(L, "ModuleDataUkLoading")
        .Property("loginLoading", &D::loginLoading)
        .Property("downloadRes", &D::downloadRes)
        .Property("downCourseData", &D::downCourseData)
        .Property("downVideo", &D::downVideo)
        .Property("downLoadID", &D::downLoadID)
        .Property("doadLoadID2", &D::doadLoadID2)
        .Property("loadList", &D::loadList)
        .Property("SPEEDConvert", &D::SPEEDConvert)
        .Property("moduleToLoad", &D::moduleToLoad)
        .Property("CallBack", &D::CallBack)
        // BGMConvert holds (key, MP3 handle) pairs, converted in the order added.
        .Method("AddBGMConvert", Fn([](D* d, int32_t key, ResHandlePtr mp3) { d->BGMConvert.emplace_back(key, mp3); }))
        .ReadOnly<int32_t>("BGMConvertCount", Fn([](D* d) { return int32_t(d->BGMConvert.size()); }));
    // Records without fields of their own are still registered, since a script needs the class
    // name to construct one.
    Record<ModuleDataUkLogin>(L, "ModuleDataUkLogin");
    Record<ModuleDataUkBluetooth>(L, "ModuleDataUkBluetooth");
    Record<ModuleDataUkMain>(L, "ModuleDataUkMain");
    Record<ModuleDataUkTune>(L, "ModuleDataUkTune");
    Record<ModuleDataUkSelectLevel>(L, "ModuleDataUkSelectLevel");
    // UnlockNewLevel and unlockLevel are two separate members; Lua keys are case-sensitive, so a
    // script must spell each exactly.
    Record<ModuleDataUkGameTypeSelect>(L, "ModuleDataUkGameTypeSelect")
        .Property("levelData", &ModuleDataUkGameTypeSelect::levelData)
        .Property("UnlockNewLevel", &ModuleDataUkGameTypeSelect::UnlockNewLevel)
        .Property("unlockLevel", &ModuleDataUkGameTypeSelect::unlockLevel);
    Record<ModuleDataUkSongLibrary>(L, "ModuleDataUkSongLibrary");
    Record<ModuleDataUKUserCenter>(L, "ModuleDataUKUserCenter");
    Record<ModuleDataUkRanking>(L, "ModuleDataUkRanking")
        .Property("isSongRank", &ModuleDataUkRanking::isSongRank)
        .Property("songid", &ModuleDataUkRanking::songid);
    Record<ModuleDataUKMyRecording>(L, "ModuleDataUKMyRecording");
    Record<ModuleDataUkCache>(L, "ModuleDataUkCache");
    Record<ModuleDataUkUtil>(L, "ModuleDataUkUtil");
    Record<ModuleDataViZovir>(L, "ModuleDataViZovir").Property("shareId", &ModuleDataViZovir::shareId);
    Record<ModuleDataUkStrike>(L, "ModuleDataUkStrike");
    Record<ModuleDataSongSearchUk>(L, "ModuleDataSongSearchUk");
    Record<ModuleDataStrikeLevelUk>(L, "ModuleDataStrikeLevelUk");
    Record<ModuleDataVideoUk>(L, "ModuleDataVideoUk");

    using F = ModuleDataUkGameFall;
    // The fall, practice and strike records repeat several field names, such as keyChord and
    // reqPassPercent, but each list points at its own class. A field added to one does not appear
    // in the others.
    Record<F>(L, "ModuleDataUkGameFall")
        .Property("isRestart", &F::isRestart)
        .Property("fromLib", &F::fromLib)
        .Property("keyChord", &F::keyChord)
        .Property("keyChordPercent", &F::keyChordPercent)
        .Property("reqPassPercent", &F::reqPassPercent)
        .Property("videoPath", &F::videoPath)
        .Property("shouldPlay", &F::shouldPlay);
    using P = ModuleDataGamePracticeUk;
    Record<P>(L, "ModuleDataGamePracticeUk")
        .Property("keyChord", &P::keyChord)
        .Property("keyChordPercent", &P::keyChordPercent)
        .Property("reqPassPercent", &P::reqPassPercent)
        .Property("videoPath", &P::videoPath)
        .Property("isRestart", &P::isRestart)
        .Property("shouldPlay", &P::shouldPlay);
    using S = ModuleDataGameStrikeUk;
    // Where the fall record has fromLib, this one has fromChord, and it also carries ukStrikeData.
    Record<S>(L, "ModuleDataGameStrikeUk")
        .Property("isRestart", &S::isRestart)
        .Property("fromChord", &S::fromChord)
        .Property("keyChord", &S::keyChord)
        .Property("keyChordPercent", &S::keyChordPercent)
        .Property("reqPassPercent", &S::reqPassPercent)
        .Property("ukStrikeData", &S::ukStrikeData)
        .Property("videoPath", &S::videoPath)
        .Property("shouldPlay", &S::shouldPlay);
    Record<ModuledatalibSongInfo>(L, "ModuledatalibSongInfo")
        .Property("currentStroke", &ModuledatalibSongInfo::currentStroke);
    using E = ModuleDataUkGameEnd;
    // startCount and StarCount are different members, and so are the key and score pairs:
    // keyPercent goes with keyReq, scorePercent with scoreReq.
    Record<E>(L, "ModuleDataUkGameEnd")
        .Property("startCount", &E::startCount)
        .Property("keyChord", &E::keyChord)
        .Property("failText", &E::failText)
        .Property("fromLib", &E::fromLib)
        .Property("StarCount", &E::StarCount)
        .Property("lastLevel", &E::lastLevel)
        .Property("keyPercent", &E::keyPercent)
        .Property("scorePercent", &E::scorePercent)
        .Property("keyReq", &E::keyReq)
        .Property("scoreReq", &E::scoreReq)
        .Property("restartAction", &E::restartAction);
    using G = ModuleDataUkGamePause;
    // The pause screen's hooks are plain writable properties, so the script that builds the record
    // assigns them before handing it over.
    Record<G>(L, "ModuleDataUkGamePause")
        .Property("onGamePause", &G::onGamePause)
        .Property("onGameResume", &G::onGameResume)
        .Property("onGameRestart", &G::onGameRestart)
        .Property("onGoback", &G::onGoback);
    Record<ModuleDataUkGameSing>(L, "ModuleDataUkGameSing");
    Record<ModuleDataUkSetting>(L, "ModuleDataUkSetting");
    Record<ModuleDataUKChordLibrary>(L, "ModuleDataUKChordLibrary");
    Record<ModuleDataPointLightUk>(L, "ModuleDataPointLightUk")
        .Property("customListh", &ModuleDataPointLightUk::customListh);
    Record<ModuledataRecordingUk>(L, "ModuledataRecordingUk");
    Record<ModuleDataNewcomerUk>(L, "ModuleDataNewcomerUk");
    // The key is levleIndex, spelled as the C++ member; a script has to use the same spelling.
    Record<ModuleDataNewcomerLevelUk>(L, "ModuleDataNewcomerLevelUk")
        .Property("levleIndex", &ModuleDataNewcomerLevelUk::levleIndex);
}

}  // namespace zimbrel
