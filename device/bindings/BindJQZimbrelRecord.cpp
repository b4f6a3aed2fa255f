#include <map>

#include "device/plugins/JQZimbrelRecord.h"
#include "platform/script/LuaBind.h"
#include "shell/core/ZTimer.h"

#include "device/bindings/DeviceBindings.h"

namespace zimbrel {
namespace {

// The recorder's receivers are called on the library's threads. A script
// function must only run on the main thread, so the receiver handed to the
// facade posts the code there and looks the script function up by slot;
// script functions are only touched on the main thread.
std::map<int, std::function<void(int32_t)>>& ScriptReceivers() {
    static std::map<int, std::function<void(int32_t)>> receivers;
    return receivers;
}

JQZimbrelRecord::Receiver Posting(int slot, std::function<void(int32_t)> fn) {
    if (!fn) {
        ScriptReceivers().erase(slot);
        return nullptr;
    }
    ScriptReceivers()[slot] = std::move(fn);
    ZTimer* timer = ZTimer::Instance();  // made here, on the main thread
    return [timer, slot](int32_t code) {
        timer->RunOnMainThread(
            [slot, code] {
                auto& r = ScriptReceivers();
                if (auto it = r.find(slot); it != r.end() && it->second) it->second(code);
            },
            0);
    };
}

}  // namespace

void BindJQZimbrelRecord(lua_State* L) {
    using R = JQZimbrelRecord;
    ScriptReceivers().clear();  // functions of an earlier runtime
    lua::LuaClass<R>(L, "JQZimbrelRecord")
        .Borrowed()
        .Property("isRecording", &R::isRecording)
        .Static("GetMp3FilePath", &R::GetMp3FilePath)
        .Method("PstartKivMixerRecorder", &R::PstartKivMixerRecorder)
        .Method("PstartKivMixer", &R::PstartKivMixer)
        .Method("PstopKivMixer", &R::PstopKivMixer)
        .Method("PpauseKivMixer", &R::PpauseKivMixer)
        .Method("PresumeKivMixer", &R::PresumeKivMixer)
        .Method("PsetKivMixerCallBack", Fn([](R* r, std::function<void(int32_t)> fn) {
                    r->PsetKivMixerCallBack(Posting(1, std::move(fn)));
                }))
        .Method("PsetKivMixerPCMPlayCallBack", Fn([](R* r, std::function<void(int32_t)> fn) {
                    r->PsetKivMixerPCMPlayCallBack(Posting(2, std::move(fn)));
                }))
        .Method("PisKivMixerHeadSetOn", &R::PisKivMixerHeadSetOn)
        .Method("PsetKivMixerWriteAblePath", &R::PsetKivMixerWriteAblePath)
        .Method("PgetKivMixerMp3PCM", &R::PgetKivMixerMp3PCM)
        .Method("PsetKivMixerSrcVollum", &R::PsetKivMixerSrcVollum)
        .Method("PmixToMp3", &R::PmixToMp3)
        .Method("PkivMixerPreview", &R::PkivMixerPreview)
        .Method("PstopKivMixerPreview", &R::PstopKivMixerPreview)
        .Method("PpauseKivMixerPreview", &R::PpauseKivMixerPreview)
        .Method("PresumeKivMixerPreview", &R::PresumeKivMixerPreview)
        .Method("PisKivMixerInPreview", &R::PisKivMixerInPreview)
        .Method("PsetKivMixerPredefinedOffset", &R::PsetKivMixerPredefinedOffset)
        .Method("PplayKivMixerMp3", &R::PplayKivMixerMp3)
        .Method("PstopKivMixerPlayMp3", &R::PstopKivMixerPlayMp3)
        .Method("PsetKivMixerMp3Percent", &R::PsetKivMixerMp3Percent);
}

}  // namespace zimbrel
