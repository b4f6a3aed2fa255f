/*
 * Publishes the analyser facade to scripts and translates between two receiver shapes: C++
 * receivers take a const ResultInfo&, script receivers a shared_ptr. FromScript wraps a script
 * function for the facade, and the OnValidCakkBack getter wraps the stored receiver the other way.
 * The verdict slot is reached both by that property and by PSetCallBack, so whichever is set last
 * wins. Most other entries forward straight to the facade, with lambdas where a script may omit an
 * argument.
 */
#include <memory>

#include "device/plugins/JQZimbrelAudio.h"
#include "platform/script/LuaBind.h"

#include "device/bindings/DeviceBindings.h"

namespace zimbrel {
namespace {

using ScriptReceiver = std::function<void(std::shared_ptr<ResultInfo>)>;

// Verdicts reach receivers on the main thread; a script receiver gets its own copy.
JQZimbrelAudio::Receiver FromScript(ScriptReceiver fn) {
    // Without this check an empty function would be wrapped in a callable lambda: the slot would
    // look occupied, and the first verdict would throw std::bad_function_call.
    if (!fn) return nullptr;
    // The verdict is only lent for the call; the copy lets a script keep or change the record
    // after the receiver returns.
    return [fn = std::move(fn)](const ResultInfo& r) { fn(std::make_shared<ResultInfo>(r)); };
}

}  // namespace

void BindJQZimbrelAudio(lua_State* L) {
    using A = JQZimbrelAudio;
    using S = std::string;
    lua::LuaEnum(L, "ANALYTIC_TYPE",
                 {{"ANALYTIC_TYPE_PRECISION", 0}, {"ANALYTIC_TYPE_ROUGH", 1}, {"ANALYTIC_TYPE_CUSTOM", 2}});
    lua::LuaClass<A>(L, "JQZimbrelAudio")
        .Borrowed()
        .Property("hasAddHandler", &A::hasAddHandler)
        .Property("isValiding", &A::isValiding)
        .StaticProperty<ScriptReceiver>("OnValidCakkBack", Fn([]() -> ScriptReceiver {
                                            // Get returns a shared pointer that the wrapper
                                            // captures, so a function read here goes on calling
                                            // the receiver it was read from, even after the slot
                                            // is replaced. What a script reads back is a wrapper,
                                            // not the function it once stored.
                                            auto r = A::OnValidCakkBack.Get();
                                            if (!r) return nullptr;
                                            return [r](std::shared_ptr<ResultInfo> info) {
                                                // A null record is ignored, because the receiver
                                                // takes a reference and needs an object.
                                                if (info) (*r)(*info);
                                            };
                                        }),
                                        Fn([](ScriptReceiver fn) {
                                            if (fn) A::OnValidCakkBack = FromScript(std::move(fn));
                                            else A::OnValidCakkBack = nullptr;
                                        }))
        .StaticProperty("processorTag", &A::processorTag)
        .StaticProperty("kiv_sampleRate", &A::kiv_sampleRate)
        .StaticProperty("kiv_dataLength", &A::kiv_dataLength)
        .StaticProperty("kiv_gameSampleRate", &A::kiv_gameSampleRate)
        .StaticProperty("kiv_gameDataLength", &A::kiv_gameDataLength)
        .StaticProperty("kiv_game_paused", &A::kiv_game_paused)
        .StaticProperty("kiv_window_delay", &A::kiv_window_delay)
        .StaticProperty("kiv_window_min_factor", &A::kiv_window_min_factor)
        .StaticProperty("kiv_window_good_factor", &A::kiv_window_good_factor)
        .StaticProperty("kiv_window_perfect_factor", &A::kiv_window_perfect_factor)
        .StaticProperty("kiv_good_offect", &A::kiv_good_offect)
        .Method("PStartValidateManager",
                Fn([](A* a, int32_t rate, int32_t frame, int32_t type, std::optional<S> config) {
                    // An omitted config reaches the library as an empty C string, not as a null
                    // pointer.
                    a->PStartValidateManager(rate, frame, type, config.value_or(""));
                }))
        .Method("PStopValidateManager", &A::PStopValidateManager)
        .Method("PPauseValidateManager", &A::PPauseValidateManager)
        .Method("PResumeValidateManager", &A::PResumeValidateManager)
        .Method("PSetCallBack", Fn([](A* a, ScriptReceiver fn) { a->PSetCallBack(FromScript(std::move(fn))); }))
        .Method("PSetInValidating", &A::PSetInValidating)
        .Method("PSetFreqValidInfo", &A::PSetFreqValidInfo)
        .Method("PSetTuningValidInfo", &A::PSetTuningValidInfo)
        .Method("PSetModePaused", &A::PSetModePaused)
        .Method("PSetMusicStartTime", &A::PSetMusicStartTime)
        .Method("PisValiateRecorderInited", &A::PisValiateRecorderInited)
        .Method("PstartStriking", &A::PstartStriking)
        .Method("PstopStriking", &A::PstopStriking)
        .Method("PPreloadEffect", &A::PPreloadEffect)
        .Method("PPlayEffect", &A::PPlayEffect)
        .Method("PSetEffectVolume", &A::PSetEffectVolume)
        .Method("PkivMixerMp3ToWave", Fn([](A* a, bool header, S mp3, S wav, std::optional<std::function<void(bool)>> done) {
                    a->PkivMixerMp3ToWave(header, mp3, wav, done.value_or(nullptr));
                }))
        .Method("PstartTempoConvert", &A::PstartTempoConvert)
        .Method("Pinitbuffer", &A::Pinitbuffer)
        .Method("PsetPlaySamplePosition", &A::PsetPlaySamplePosition)
        .Method("PsetPlayTimePosition", &A::PsetPlayTimePosition)
        .Method("PstopBufferBgm", &A::PstopBufferBgm)
        .Method("PGetMp3Pcm", &A::PGetMp3Pcm);
}

}  // namespace zimbrel
