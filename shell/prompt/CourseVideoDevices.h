#pragma once
// What the lesson-video events of the prompt window need from the fretboard
// and the analyser. Those live above the shell, so the window reaches them
// only through this interface; the composition root installs the
// implementation (WindowPrompt::courseDevices), tests their own.
#include <functional>
#include <string>
#include <vector>

#include "shell/content/ChartData.h"

namespace zimbrel {

class ICourseVideoDevices {
public:
    // Receives the valid flag of each analyser verdict, on the main thread.
    using VerdictReceiver = std::function<void(bool validFlag)>;

    virtual ~ICourseVideoDevices() = default;
    // Lights the items ("string:fret") on the ukulele's fretboard.
    virtual void SendLeftData(const std::vector<std::string>& items) = 0;
    // Starts the analyser at the game's sample rate and frame length, rough
    // analysis, no configuration text.
    virtual void StartAnalyser() = 0;
    virtual void StopAnalyser() = 0;
    // Makes the receiver the analyser's (none clears it).
    virtual void SetReceiver(VerdictReceiver receiver) = 0;
    // Opens a window that listens until it is closed or passes, with the
    // chord's string and chord-tone frequencies and matched-tone count.
    virtual void ArmChord(const chorddata& chord) = 0;
    // Closes the open window, if any.
    virtual void CloseWindow() = 0;
};

}  // namespace zimbrel
