/*
 * Makes the sing-along screen and its mode enumeration usable from Lua. The enumeration gives
 * scripts the numbers to use with the screen's libsongMode and libsongModeTemp properties, while
 * the screen's class carries its run state, switches, guide and actions. Both binders just
 * describe types to the Lua state they are given and touch no live screen.
 */
#include "play/bindings/BindSingalong.h"

#include <functional>

#include "platform/script/LuaBind.h"
#include "play/singalong/ModuleGameUkSing.h"

namespace zimbrel {

void BindELibsongMode(lua_State* L) {
    using E = ELibsongMode;
    // Lua has no enum type of its own, so each value is turned into a plain integer that scripts
    // can compare and combine as bits.
    auto v = [](E e) { return lua_Integer(e); };
    lua::LuaEnum(L, "ELibsongMode",
                 {{"eBGMOnly", v(E::eBGMOnly)}, {"eBGMDRUMP", v(E::eBGMDRUMP)}, {"eBGMPeople", v(E::eBGMPeople)},
                  {"eBGMUK", v(E::eBGMUK)}, {"eBGMMIDI", v(E::eBGMMIDI)}});
}

void BindModuleGameUkSing(lua_State* L) {
    using S = ModuleGameUkSing;
    // Properties are bound straight to the data members: a write from a script changes the field
    // and calls none of the screen's methods, so anything that has to follow the change needs its
    // own call. reciveEventType is the exception, read only and fetched with load() through a
    // pointer, so a script gets the value of that moment and the pointer must be set by then. The
    // strings, odd spellings included, are the names scripts use and have to stay as they are.
    lua::LuaClass<S>(L, "ModuleGameUkSing")
        .Base<UIBaseModule>()
        .Property<bool>("isPlaying", &S::isPlaying)
        .Property<bool>("isGameStart", &S::isGameStart)
        .Property<bool>("isPause", &S::isPause)
        .Property<bool>("isGameEnd", &S::isGameEnd)
        .Property<float>("elapsedTime", &S::elapsedTime)
        .Property("isguide", &S::isguide)
        .Property("currentGuideStep", &S::currentGuideStep)
        .Property("BGMTimePos", &S::BGMTimePos)
        .Property("libsongMode", &S::libsongMode)
        .Property("libsongModeTemp", &S::libsongModeTemp)
        .Property("lastBeatIndex", &S::lastBeatIndex)
        .Property("lastMeasureIndex", &S::lastMeasureIndex)
        .Property("lastBgmTime", &S::lastBgmTime)
        .Property("strikeMode", &S::strikeMode)
        .Property("practiceMode", &S::practiceMode)
        .Property("recordingState", &S::recordingState)
        .ReadOnly<int32_t>("reciveEventType",
                           std::function<int32_t(S*)>([](S* s) { return s->reciveEventType->load(); }))
        .Property("currentSpeed", &S::currentSpeed)
        .Property("practiceMaxTime", &S::practiceMaxTime)
        .Property("leftCorner", &S::leftCorner)
        .Property("rightCorner", &S::rightCorner)
        .Property("oneBpmLengthForSongGame", &S::oneBpmLengthForSongGame)
        .Property("startIndex", &S::startIndex)
        .Property("startDelayTime", &S::startDelayTime)
        .Property("isNeedTimer", &S::isNeedTimer)
        .Property("peopleVoiceOn", &S::peopleVoiceOn)
        .Property("beatMachineOn", &S::beatMachineOn)
        .Property("beatNotifyOn", &S::beatNotifyOn)
        .Method("OnClickPlay", &S::OnClickPlay)
        .Method("StartGuide", &S::StartGuide)
        .Method("ChangePlayMode", &S::ChangePlayMode)
        .Method("InitRecordInfo", &S::InitRecordInfo)
        .Method("RefreshToogle", &S::RefreshToogle)
        .Method("PlayTracks", &S::PlayTracks)
        .Method("PlayMusicTracks", &S::PlayMusicTracks)
        .Method("RefreshStrokeInfo", &S::RefreshStrokeInfo)
        .Method("RefreshRowColor", &S::RefreshRowColor)
        .Method("UpdateColor", &S::UpdateColor)
        .Method("RevertColors", &S::RevertColors)
        .Method("UpdateProcessFill", &S::UpdateProcessFill)
        .Method("Resume", &S::Resume)
        .Method("ResetTimer", &S::ResetTimer)
        .Method("OnClickPause", &S::OnClickPause)
        .Method("OnClickBack", &S::OnClickBack)
        .Method("OnClickRestartSong", &S::OnClickRestartSong)
        .Method("OnClickRecord", &S::OnClickRecord)
        .Method("UpdateRecording", &S::UpdateRecording)
        .Method("FinishRecording", &S::FinishRecording)
        .Method("GuidePlayNext", &S::GuidePlayNext)
        .Method("ShowGuide", &S::ShowGuide)
        .Method("OnClickSkipGuide", &S::OnClickSkipGuide);
}

}  // namespace zimbrel
