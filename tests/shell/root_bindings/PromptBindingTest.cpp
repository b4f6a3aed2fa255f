/*
 * Drives the prompt manager and the UI node manager from Lua and checks the outcome in C++. SetUp
 * publishes both objects as the Lua globals pm and nodes; a test then runs a script against them,
 * moves the engine clock where playback needs it, and reads script globals or native widgets.
 * Whatever a later step needs is left in a Lua global, because a local ends with the chunk that
 * declared it.
 */
#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "platform/script/LuaBind.h"
#include "platform/script/LuaState.h"
#include "platform/ui/Controls.h"
#include "shell/prompt/PromptManager.h"
#include "platform/script/ScriptBinders.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class PromptBindingTest : public test::EngineTest {
protected:
    // The world has to exist first, since PromptManager is built on its modules; both are in place
    // before their raw pointers go to Lua.
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PromptWorld>();
        pm = std::make_unique<PromptManager>(world->modules.get());
        RegisterScriptBindings();
        ScriptBinders::BindAll(lua.L());
        lua::Stack<PromptManager*>::Push(lua.L(), pm.get());
        lua_setglobal(lua.L(), "pm");
        lua::Stack<UINodeManager*>::Push(lua.L(), world->nodes.get());
        lua_setglobal(lua.L(), "nodes");
    }
    // The manager goes before the world whose modules it was built on. The lua member outlives
    // both, so no script may use pm or nodes after this point.
    void TearDown() override {
        pm.reset();
        world.reset();
        EngineTest::TearDown();
    }
    // Booleans need their own branch because lua_tointeger gives 0 for them: kept = true reads as
    // 1. A global that was never set also reads as 0, so 0 alone does not prove a script assigned
    // it.
    lua_Integer Global(const char* name) {
        lua_getglobal(lua.L(), name);
        lua_Integer v = lua_isboolean(lua.L(), -1) ? lua_toboolean(lua.L(), -1) : lua_tointeger(lua.L(), -1);
        lua_pop(lua.L(), 1);
        return v;
    }

    std::unique_ptr<test::PromptWorld> world;
    std::unique_ptr<PromptManager> pm;
    LuaState lua;
};

TEST_F(PromptBindingTest, ScriptsShowBoxesLoadingAndProgress) {
    // The two loadings overlap. Closing the first by its id leaves the second up, so kept is true;
    // the call without an id then ends loading, and currentLoadingId still equals the second id
    // afterwards.
    ASSERT_TRUE(lua.DoString(R"(
        ran = 0
        pm:ShowPrompt(EAlterType.oneButton, "Title", "Text", function() ran = ran + 1 end, nil)
        local a = pm:ShowLoading()
        local b = pm:ShowLoading()
        pm:CloseLoading(a)
        kept = pm:IsLoading()
        pm:CloseLoading()
        closed = not pm:IsLoading()
        newest = (pm.currentLoadingId == b) and 1 or 0
        pm:ShowProcessing()
        local progress = pm.OnProcess
        progress(0.5)
    )"));
    // The click comes after the script has returned, so the box has to keep the Lua function alive
    // beyond its chunk.
    pm->promptUI->GetUIButton("1AttentionBtnYes")->OnClick();
    EXPECT_EQ(Global("ran"), 1);
    EXPECT_EQ(Global("kept"), 1);
    EXPECT_EQ(Global("closed"), 1);
    EXPECT_EQ(Global("newest"), 1);
    EXPECT_EQ(pm->promptUI->GetUILabel("LoadingPercent")->text(), "50.00%");
}

TEST_F(PromptBindingTest, ScriptsPlayAndStopATextureVideo) {
    // 100 frames at 25 per second last 4 seconds, so the clip cannot end by itself in the time
    // pumped here; the close callback comes from the stop.
    test::PromptWorld::AddRemoteVideo("clip", VirtualVideoPlayer::Media{.frameCount = 100, .frameRate = 25});
    ASSERT_TRUE(lua.DoString(R"(
        started = 0
        closed = 0
        nodes:PlayVideoOnTexture("clip", false, false, nil,
            function(p) started = started + 1; p:Play() end, nil,
            function() closed = closed + 1 end)
    )"));
    Engine::Get().Pump(0.5);
    EXPECT_GE(Global("started"), 1);
    ASSERT_NE(world->nodes->FindVideoPlayer("clip"), nullptr);
    EXPECT_TRUE(world->nodes->FindVideoPlayer("clip")->isPlaying());
    ASSERT_TRUE(lua.DoString(R"(nodes:StopVideoOnTexture("clip", true))"));
    Engine::Get().Pump(0.3);
    EXPECT_EQ(Global("closed"), 1);
}

TEST_F(PromptBindingTest, ScriptsPlayALessonVideoAndStartAndEndItsEvents) {
    // 250 frames at 25 per second last 10 seconds, so after one second only the event can have
    // paused the video.
    test::PromptWorld::AddRemoteVideo("lesson", VirtualVideoPlayer::Media{.frameCount = 250, .frameRate = 25});
    ASSERT_TRUE(lua.DoString(R"(
        local e = videoEvent.new()
        e.eventTime = 30
        e.eventType = 3
        local d = videoCourseData.new()
        d.videoName = "lesson"
        d.videoEvents = { e }
        pm:PlayCourseVideo(d, nil)
        pause = videoEvent.new()
        pause.eventType = 3
    )"));
    WindowPrompt* w = pm->promptUI.get();
    ASSERT_EQ(w->finishVideoEvents.size(), 1u);
    EXPECT_EQ(w->finishVideoEvents[0]->eventTime, 30.0f);
    Engine::Get().Pump(1.0);
    // The event is started by hand rather than by playback reaching its time. It becomes the
    // active event and pauses the video; finishing it clears activeEvent, and playback is checked
    // one tick later.
    ASSERT_TRUE(lua.DoString("pm.promptUI:OnEventStart(pause)"));
    ASSERT_NE(w->activeEvent, nullptr);
    EXPECT_FALSE(world->nodes->FindVideoPlayer("lesson")->isPlaying());
    ASSERT_TRUE(lua.DoString("pm.promptUI:OnEventFinish()"));
    EXPECT_EQ(w->activeEvent, nullptr);
    Engine::Get().Tick(0.02);
    EXPECT_TRUE(world->nodes->FindVideoPlayer("lesson")->isPlaying());
}

}  // namespace
}  // namespace zimbrel
