/*
 * Publishes the audio manager to scripts. Methods whose C++ signature suits a script call are
 * bound by member pointer; lambdas step in where an argument may be left out, a vector is passed
 * as three numbers or an overload must be chosen. Script names are string literals, so renaming a
 * C++ method doesn't rename it for scripts.
 */
#include "device/audio/AudioManager.h"
#include "platform/script/LuaBind.h"

#include "device/bindings/DeviceBindings.h"

namespace zimbrel {

void BindAudioManager(lua_State* L) {
    using A = AudioManager;
    using S = std::string;
    lua::LuaClass<A>(L, "AudioManager")
        .Borrowed()
        .StaticProperty<int>("BGM_BASE", Fn([] { return A::BGM_BASE; }), nullptr)
        .StaticProperty<int>("BGM_VOICE", Fn([] { return A::BGM_VOICE; }), nullptr)
        .Method("PlaySound", &A::PlaySound)
        .Method("PlaySoundCallback", &A::PlaySoundCallback)
        .Method("PlaySoundDirect", Fn([](A* a, S name, float x, float y, float z, float volume,
                                          std::optional<std::function<void()>> onfinish) {
                    // An omitted onfinish becomes an empty std::function, the same as passing
                    // nullptr from C++.
                    a->PlaySoundDirect(name, Vec3{x, y, z}, volume, onfinish.value_or(nullptr));
                }))
        .Method("StopAudio", &A::StopAudio)
        .Method("PlayLoopSound", &A::PlayLoopSound)
        .Method("StopLoopSound", &A::StopLoopSound)
        .Method("SetVolume", &A::SetVolume)
        .Method("SetMute", &A::SetMute)
        .Method("IsMute", &A::IsMute)
        .Method("AddBGMTrack", &A::AddBGMTrack)
        .Method("PlayBGM", &A::PlayBGM)
        .Method("PauseBGM", &A::PauseBGM)
        .Method("ResumeBGM", Fn([](A* a, std::optional<S> name, std::optional<int> id) {
                    // The name picks the overload: with a name and no id, track 1 is resumed;
                    // without a name the id is ignored and the parameterless ResumeBGM runs, so
                    // (nil, 4) doesn't single out track 4.
                    if (name) a->ResumeBGM(*name, id.value_or(A::BGM_BASE));
                    else a->ResumeBGM();
                }))
        .Method("StopBGM", &A::StopBGM)
        .Method("Clear", &A::Clear)
        .Method("GetBgmSample", &A::GetBgmSample)
        .Method("SetBgmSample", &A::SetBgmSample)
        .Method("GetBGMPos", &A::GetBGMPos)
        .Method("SetBGMPos", &A::SetBGMPos)
        .Method("SetDymanicBGMPos", &A::SetDymanicBGMPos)
        .Method("GetBGMLength", &A::GetBGMLength)
        .Method("GetBGMSampleLength", &A::GetBGMSampleLength)
        .Method("GetBGMPlayedPercent", &A::GetBGMPlayedPercent)
        .Method("SetBGMVolume", &A::SetBGMVolume)
        .Method("SetBgmMute", &A::SetBgmMute)
        .Method("SetBgmUnmute", &A::SetBgmUnmute)
        .Method("GetBGMAudioData", &A::GetBGMAudioData)
        .Method("SetBgmSpeed", &A::SetBgmSpeed)
        .Method("StopDymanicBGM", &A::StopDymanicBGM);
}

}  // namespace zimbrel
