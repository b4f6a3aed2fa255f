/*
 * Routes the play code's calls to whichever analyser and fretboard are in force. Analyser and
 * Fretboard return the object set by Bind if there is one, and otherwise a static forwarder
 * pointed at the root's plug-in. The forwarders pass a call on when their plug-in pointer is set
 * and log an error when it is not, so callers need no null test of their own.
 */
#include "play/music/PlayDevices.h"

#include "device/plugins/JQZimbrelBLE.h"
#include "device/plugins/PluginManager.h"
#include "platform/core/Log.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {
namespace {

// Bound overrides, not owned: whoever binds them must keep them alive until they are unbound. Null
// means that the root's plug-in is used.
IPlayAnalyser* g_analyser = nullptr;
IPlayFretboard* g_fretboard = nullptr;

// Null when the root or its plug-in holder does not exist yet; the result is borrowed from the
// holder, which keeps ownership.
JQZimbrelAudio* RootAudio() {
    auto* root = Zimbrel::GETINSTANCE;
    return root && root->pluginmanager ? root->pluginmanager->zimbrelAudio.get() : nullptr;
}

JQZimbrelBLE* RootBle() {
    auto* root = Zimbrel::GETINSTANCE;
    return root && root->pluginmanager ? root->pluginmanager->zimbrelBle.get() : nullptr;
}

void NoAnalyser() { Log::Error("[error] play: no analyser facade"); }
void NoFretboard() { Log::Error("[error] play: no fretboard link"); }

}  // namespace

void FacadePlayAnalyser::PStartValidateManager(int32_t rate, int32_t frame, int32_t type, const std::string& config) {
    if (audio) audio->PStartValidateManager(rate, frame, type, config);
    else NoAnalyser();
}
void FacadePlayAnalyser::PStopValidateManager() {
    if (audio) audio->PStopValidateManager();
    else NoAnalyser();
}
void FacadePlayAnalyser::PSetCallBack(Receiver receiver) {
    if (audio) audio->PSetCallBack(std::move(receiver));
    else NoAnalyser();
}
void FacadePlayAnalyser::PSetInValidating(bool validateFlag, float timeOffset, float timeLength, int32_t tag) {
    if (audio) audio->PSetInValidating(validateFlag, timeOffset, timeLength, tag);
    else NoAnalyser();
}
void FacadePlayAnalyser::PSetFreqValidInfo(int32_t index, const std::vector<float>& freqs, int32_t size,
                                           const std::vector<float>& cfreqs, int32_t csize, int32_t vaildCount,
                                           int32_t tag) {
    if (audio) audio->PSetFreqValidInfo(index, freqs, size, cfreqs, csize, vaildCount, tag);
    else NoAnalyser();
}

void FacadePlayAnalyser::PSetMusicStartTime(int32_t offset, int64_t startTime) {
    if (audio) audio->PSetMusicStartTime(offset, startTime);
    else NoAnalyser();
}
// Without a plug-in the answer is false, which a caller reads as no working recorder.
bool FacadePlayAnalyser::PisValiateRecorderInited() {
    if (audio) return audio->PisValiateRecorderInited();
    NoAnalyser();
    return false;
}

void FacadePlayAnalyser::PPreloadEffect(const std::string& filename) {
    if (audio) audio->PPreloadEffect(filename);
    else NoAnalyser();
}

void FacadePlayAnalyser::PPlayEffect(const std::string& filename) {
    if (audio) audio->PPlayEffect(filename);
    else NoAnalyser();
}

// False also stands for a missing link, so a caller cannot tell that from a send that the link
// itself refused.
bool FacadePlayFretboard::SendLeftData(const std::vector<std::string>& wire_frets, bool uk) {
    if (ble) return ble->SendLeftData(wire_frets, uk);
    NoFretboard();
    return false;
}
bool FacadePlayFretboard::SendRightData(const std::vector<std::string>& wire_frets, float beatlength, bool uk,
                                        int32_t capo) {
    if (ble) return ble->SendRightData(wire_frets, beatlength, uk, capo);
    NoFretboard();
    return false;
}
void FacadePlayFretboard::SendCustomData(int32_t flag) {
    if (ble) ble->SendCustomData(flag);
    else NoFretboard();
}
void FacadePlayFretboard::ShowContentInfo(bool uk) {
    if (ble) ble->ShowContentInfo(uk);
    else NoFretboard();
}

IPlayAnalyser& PlayDevices::Analyser() {
    if (g_analyser) return *g_analyser;
    static FacadePlayAnalyser root;
    // The pointer is looked up again on each call, because the plug-in holder may be created or
    // dropped after the static forwarder was made. Fetch the forwarder anew for a call rather than
    // keeping the reference.
    root.audio = RootAudio();
    return root;
}

IPlayFretboard& PlayDevices::Fretboard() {
    if (g_fretboard) return *g_fretboard;
    static FacadePlayFretboard root;
    root.ble = RootBle();
    return root;
}

// Both overrides are replaced together: passing null for one of them returns that one to the
// root's plug-in.
void PlayDevices::Bind(IPlayAnalyser* analyser, IPlayFretboard* fretboard) {
    g_analyser = analyser;
    g_fretboard = fretboard;
}

}  // namespace zimbrel
