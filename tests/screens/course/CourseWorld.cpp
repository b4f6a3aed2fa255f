/*
 * Gives each course test a play world with the main menu already open, then opens the map or a
 * level over it and reads or clicks what is on show. The node readers all go through Node, which
 * looks a name up under a screen, records a test failure if it is missing and returns null. They
 * turn that null into a value no real node should give, so a test carries on to its other checks.
 * Sounds are followed in two ways: by the names asked for at clip loading, and by the audio
 * sources actually playing.
 */
#include "tests/screens/course/CourseWorld.h"

#include "device/audio/AudioBindings.h"
#include "platform/audio/AudioSource.h"
#include "platform/video/VirtualVideoPlayer.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"
#include "tests/fakes/audio/AudioTestKit.h"

namespace zimbrel::test {

void CourseTest::SetUp() {
    EngineTest::SetUp();
    // This is a static that outlives the fixture, so the old value is kept for TearDown to put
    // back for later tests.
    published_ = Zimbrel::ISPUBLISH;
    Zimbrel::ISPUBLISH = false;  // the loading screen fetches nothing here
    world = std::make_unique<PlayWorld>();
    // Voices long enough to be heard being stopped.
    AudioBindings::Get().loadClip = [this](const std::string& n, AudioResType, AudioBindings::ClipCallback cb) {
        // Heard counts these entries, so it tells how often a clip was asked for, not whether it
        // is still playing. The clip is handed back within the same call, with no loading time to
        // pump through.
        world->sounds.push_back(n);
        cb(SineClip(n, 440, 6.0f));
    };
    prompts = std::make_unique<PromptManager>(world->prompt.modules.get());
    world->prompt.root->promptmanager = prompts.get();
    ModuleNewcomerUk::RegisterTemplate();
    ModuleNewcomerLevelUk::RegisterTemplate();
    for (const char* v : {"level2_en", "level3_en", "level4_en", "level5_en"})
        PromptWorld::AddRemoteVideo(v, VirtualVideoPlayer::Media{.frameCount = 250, .frameRate = 25});  // 10 s
    Pump(0.5);  // the prompt window's opening fade
    // Every test starts with this entry beneath its screens, which gives Back somewhere to return
    // to.
    world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eDirectOpen);
}

// The root holds a plain pointer to the prompt manager, and the prompt manager was built on the
// world's module manager. So the pointer is cleared first, then the manager goes, then the world.
void CourseTest::TearDown() {
    world->prompt.root->promptmanager = nullptr;
    prompts.reset();
    world.reset();
    Zimbrel::ISPUBLISH = published_;
    EngineTest::TearDown();
}

ModuleNewcomerUk* CourseTest::OpenMap() {
    // A map already shown is left first, so that it loads again.
    if (Current() == 38)
        world->modules().JumpModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eDirectOpen);
    return dynamic_cast<ModuleNewcomerUk*>(
        world->modules().OpenModule(std::make_shared<ModuleDataNewcomerUk>(), EModuleTransitionType::eDirectOpen));
}

// Goes straight to the level by its record, past the map's own routes and the loading screen. The
// index counts from 0, so 2 is level 3.
ModuleNewcomerLevelUk* CourseTest::OpenLevel(int32_t index) {
    auto record = std::make_shared<ModuleDataNewcomerLevelUk>();
    record->levleIndex = index;
    return dynamic_cast<ModuleNewcomerLevelUk*>(
        world->modules().OpenModule(record, EModuleTransitionType::eDirectOpen));
}

int32_t CourseTest::Current() const {
    auto& cur = world->prompt.modules->CurrentActiveModule;
    return cur ? cur->moduleID() : 0;
}

namespace {
// Depth first, starting with the object itself, so the first match wins when a name occurs twice.
// Inactive objects are found as well, which Active needs in order to report a hidden star as
// false.
GameObject* Search(GameObject& go, const std::string& name) {
    if (go.name == name) return &go;
    for (auto& c : go.children())
        if (c)
            if (GameObject* f = Search(*c, name)) return f;
    return nullptr;
}
}  // namespace

// A null screen, or one with no game object, fails in the same way as a missing name. EXPECT is
// used because ASSERT cannot return from a function that has a result, so callers must handle
// null.
GameObject* CourseTest::Node(UIBase* s, const std::string& name) {
    GameObject* go = s && s->gameObject() ? Search(*s->gameObject(), name) : nullptr;
    EXPECT_NE(go, nullptr) << name;
    return go;
}

// Reads the node's own flag; a node under a hidden parent can still count as active.
bool CourseTest::Active(UIBase* s, const std::string& name) {
    GameObject* go = Node(s, name);
    return go && go->activeSelf();
}

float CourseTest::X(UIBase* s, const std::string& name) {
    GameObject* go = Node(s, name);
    return go ? go->transform().localPosition.x : -99999.0f;
}

float CourseTest::Scale(UIBase* s, const std::string& name) {
    GameObject* go = Node(s, name);
    return go ? go->transform().localScale.x : -1.0f;
}

// A panel's alpha is taken before a widget's when the node has both. A node with neither gives -1.
float CourseTest::Alpha(UIBase* s, const std::string& name) {
    GameObject* go = Node(s, name);
    if (!go) return -1;
    if (auto* p = go->GetComponent<UIPanel>()) return p->alpha;
    if (auto* w = go->GetComponent<UIWidget>()) return w->alpha();
    return -1;
}

bool CourseTest::Enabled(UIBase* s, const std::string& name) {
    GameObject* go = Node(s, name);
    auto* b = go ? go->GetComponent<UIButton>() : nullptr;
    return b && b->isEnabled();
}

// Calls the button's handler directly, with no pointer or hit test. A failed ASSERT leaves this
// function but not the test that called it.
void CourseTest::Click(UIBase* s, const std::string& button) {
    GameObject* go = Node(s, button);
    auto* b = go ? go->GetComponent<UIButton>() : nullptr;
    ASSERT_NE(b, nullptr) << button;
    b->OnClick();
}

namespace {
// A destroyed object ends the search of its whole branch. A matching name is not enough: the
// source must be set to loop and be playing, otherwise the search goes on into the children.
bool AnyLoop(GameObject& go, const std::string& name) {
    if (go.destroyed()) return false;
    if (go.name == name)
        if (auto* src = go.GetComponent<AudioSource>(); src && src->loop && src->isPlaying()) return true;
    for (auto& c : go.children())
        if (c && AnyLoop(*c, name)) return true;
    return false;
}
}  // namespace

bool CourseTest::Looping(const std::string& name) const {
    // The sound manager gives each loop a source object of the loop's name.
    for (const auto& r : Engine::Get().roots())
        if (r && AnyLoop(*r, name)) return true;
    return false;
}

// Having a slot for the name is not enough, since the pooled source at that index must also be
// playing.
bool CourseTest::VoicePlaying(const std::string& name) const {
    auto& slots = world->audio->audioname2index;
    auto it = slots.find(name);
    if (it == slots.end()) return false;
    AudioSource* src = world->audio->audioPool[size_t(it->second)].get();
    return src && src->isPlaying();
}

}  // namespace zimbrel::test
