#pragma once
// The fretboard and the analyser of the prompt window's lesson-video events,
// through the play subsystem's seam (PlayDevices): the root's facades, or
// what a test binds there. The composition root installs one instance as
// WindowPrompt::courseDevices.
#include "shell/prompt/CourseVideoDevices.h"

namespace zimbrel {

class CourseVideoDevices : public ICourseVideoDevices {
public:
    void SendLeftData(const std::vector<std::string>& items) override;
    void StartAnalyser() override;
    void StopAnalyser() override;
    void SetReceiver(VerdictReceiver receiver) override;
    // A beat made from the chord: every string at its fret (open strings
    // sound too), judged by GameUtilManager.GetBeatValidateData, in a window
    // of length 0, which listens until it passes or is closed.
    void ArmChord(const chorddata& chord) override;
    void CloseWindow() override;
};

}  // namespace zimbrel
