#pragma once
// The course screens on the package's templates over a script main menu:
// the play world (root, module and node managers, the sound manager with
// every asked sound recorded, recording devices, stand-ins for the script
// screens), a prompt window with virtual video players that know the four
// lesson videos, and the readers of both course templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "screens/course/ModuleNewcomerLevelUk.h"
#include "screens/course/ModuleNewcomerUk.h"
#include "shell/prompt/PromptManager.h"
#include "tests/fakes/play/PlayWorld.h"
#include "tests/support/TestSupport.h"

namespace zimbrel::test {

class CourseTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The screen over the main menu (levels through their record directly).
    ModuleNewcomerUk* OpenMap();
    ModuleNewcomerLevelUk* OpenLevel(int32_t index);
    void Pump(double seconds) { world->Pump(seconds); }
    // The current module's id (0 when none).
    int32_t Current() const;

    GameObject* Node(UIBase* s, const std::string& name);
    bool Active(UIBase* s, const std::string& name);
    float X(UIBase* s, const std::string& name);
    float Scale(UIBase* s, const std::string& name);
    float Alpha(UIBase* s, const std::string& name);
    bool Enabled(UIBase* s, const std::string& name);
    void Click(UIBase* s, const std::string& button);
    int Heard(const std::string& sound) const {
        return int(std::count(world->sounds.begin(), world->sounds.end(), sound));
    }
    bool Looping(const std::string& name) const;
    bool VoicePlaying(const std::string& name) const;

    std::unique_ptr<PlayWorld> world;
    std::unique_ptr<PromptManager> prompts;
    bool published_ = false;
};

}  // namespace zimbrel::test
