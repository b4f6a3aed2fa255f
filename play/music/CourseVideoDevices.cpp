/*
 * Passes the lesson video's fretboard and analyser requests on to whatever PlayDevices holds at
 * the time of each call, keeping no state of its own. Verdicts come back through the callback that
 * SetReceiver installs.
 */
#include "play/music/CourseVideoDevices.h"

#include <memory>

#include "play/music/GameUtilManager.h"
#include "play/music/PlayDevices.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"

namespace zimbrel {

void CourseVideoDevices::SendLeftData(const std::vector<std::string>& items) {
    PlayDevices::Fretboard().SendLeftData(items, true);
}

void CourseVideoDevices::StartAnalyser() {
    PlayDevices::Analyser().PStartValidateManager(JQZimbrelAudio::kiv_gameSampleRate,
                                                  JQZimbrelAudio::kiv_gameDataLength, ANALYTIC_TYPE_ROUGH, "");
}

void CourseVideoDevices::StopAnalyser() { PlayDevices::Analyser().PStopValidateManager(); }

void CourseVideoDevices::SetReceiver(VerdictReceiver receiver) {
    // An empty receiver clears the callback; wrapped in the lambda below, it would look set and
    // have nothing to call.
    if (!receiver) {
        PlayDevices::Analyser().PSetCallBack(nullptr);
        return;
    }
    PlayDevices::Analyser().PSetCallBack(
        [receiver = std::move(receiver)](const ResultInfo& info) { receiver(info.validFlag); });
}

void CourseVideoDevices::ArmChord(const chorddata& chord) {
    beat b;
    // The beat holds its chord by shared pointer, so the caller's const chord is copied.
    b.chord = std::make_shared<chorddata>(chord);
    b.note = std::make_shared<notedata>();
    b.note->noteInfo = ModuleDataGameStrikeUk::ChordLightText(chord);
    std::vector<float> freqs, chordFreqs;
    std::vector<std::string> items;
    const int32_t matched = GameUtilManager::GetBeatValidateData(b, freqs, chordFreqs, items, 0, true);
    IPlayAnalyser& analyser = PlayDevices::Analyser();
    // Closing first means a window left from an earlier chord is ended before the new one opens
    // and gets its frequencies.
    analyser.PSetInValidating(false, 0, 0, 0);
    analyser.PSetInValidating(true, 0, 0, 0);
    analyser.PSetFreqValidInfo(0, freqs, int32_t(freqs.size()), chordFreqs, int32_t(chordFreqs.size()), matched, 0);
}

void CourseVideoDevices::CloseWindow() { PlayDevices::Analyser().PSetInValidating(false, 0, 0, 0); }

}  // namespace zimbrel
