#pragma once
// A small app for the play-screen tests: the prompt world (root, UI root,
// node and module managers, templates read from the package's UI folder)
// plus the sound manager with every asked sound recorded, the recording
// devices and web client bound for the play screens, the readers of the
// play windows' and the loading screen's templates, the configuration of
// the package, a course list made to measure, and stand-ins for the script
// screens (main menu, tuner, level-type selection, game finish) that record the record
// each was opened with. Create it after the engine was reset; destroy it
// before the next.
#include <memory>
#include <string>
#include <vector>

#include "device/audio/AudioManager.h"
#include "shell/modules/UIData.h"
#include "tests/fakes/play/RecordingDevices.h"
#include "tests/fakes/prompt/PromptWorld.h"

namespace zimbrel::test {

class PlayWorld {
public:
    PlayWorld();
    ~PlayWorld();

    // The course list in force: `levels` levels of `lessons` lessons each
    // (lesson names "level<L>_<D>"), in every edition and language.
    static void SetCourses(int levels, int lessons);

    PromptWorld prompt;
    std::unique_ptr<AudioManager> audio;
    RecordingDevices devices;
    RecordingServer server;
    // Interface sounds asked of the sound manager, in order.
    std::vector<std::string> sounds;
    // Progress syncs asked by saving the user record.
    int syncs = 0;
    // Records the script screens were opened with, in order.
    std::vector<UIDataPtr> scriptLoads;

    ModuleManager& modules() { return *prompt.modules; }
    // Opens the main menu (a script screen) and over it the test screen
    // with a chart-mode record, as a course level is entered; answers it.
    class TestFallScreen* OpenTestScreen(UIDataPtr record = nullptr);
    // Frames of 0.02 s until `seconds` of real time have passed.
    void Pump(double seconds);
};

}  // namespace zimbrel::test
