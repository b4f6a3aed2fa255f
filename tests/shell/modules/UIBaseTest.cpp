/*
 * Checks that a screen takes its textures when it is shown and gives them back when it is hidden,
 * destroyed or torn down. The fixture puts a counting source behind UITextureSource, then builds
 * screens from one parsed template, so a test reads the reference counts after each step. Loads
 * normally finish inside the request; with defer set they wait for Arrive, which lets a test hide
 * the screen in between. The last test needs no textures and drives a UIBaseModuleLua with and
 * without its hooks.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UITemplate.h"
#include "shell/core/Tool.h"
#include "shell/modules/UIBase.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UITextureSource.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// Counts references per path like the resource manager; loads complete at
// once, or later when deferred.
struct CountingTextures {
    std::map<std::string, int> refs;
    std::map<std::string, TexturePtr> live;
    // Callbacks of deferred loads, with their paths, in the order they were asked for.
    std::vector<std::pair<std::string, std::function<void(TexturePtr)>>> waiting;
    bool defer = false;
    int loads = 0;
    void Install() {
        // Both hooks capture this, so the source must be replaced before this object goes away;
        // TearDown does that. The reference is counted when the load is asked for, not when it
        // arrives, so a deferred load already shows as 1.
        UITextureSource::Set({[this](const std::string& p, std::function<void(TexturePtr)> done) {
                                  ++loads;
                                  ++refs[p];
                                  if (p == "missing") {
                                      --refs[p];  // a failed load holds nothing
                                      done(nullptr);
                                      return;
                                  }
                                  if (!live[p]) live[p] = std::make_shared<Texture2D>(2, 2);
                                  if (defer) waiting.emplace_back(p, std::move(done));
                                  else done(live[p]);
                              },
                              [this](const std::string& p) {
                                  // The last release destroys the texture itself, not just the
                                  // map's pointer, so a test that kept a TexturePtr can see
                                  // destroyed() turn true.
                                  if (--refs[p] == 0 && live[p]) {
                                      live[p]->Destroy();
                                      live[p].reset();
                                  }
                              }});
    }
    void Arrive() {
        // The list is moved out first, so a callback that asks for another load appends to an
        // empty list and not to the one being walked.
        auto w = std::move(waiting);
        waiting.clear();
        // A path released while it was waiting has no live texture left; its callback still gets a
        // real 1x1 one, so the receiver has to deal with a late arrival and not with a null.
        for (auto& [p, done] : w) done(live[p] ? live[p] : std::make_shared<Texture2D>(1, 1));
    }
};

class Screen : public Cloneable<Screen, UIBaseModule> {
public:
    int awakes = 0;
    void OnAwake() override { ++awakes; }
    void LoadModule(UIDataPtr) override { SetModuleActive(true); }
    bool UnloadModule(bool destroy) override {
        Unload(destroy);
        return true;
    }
    int32_t moduleID() const override { return 7; }
};

class ScreenTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterScreenTemplates();
        // The template below names its component type Screen, which resolves to this factory.
        UITemplate::Register("Screen", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
            return go.AddComponent<Screen>();
        });
        tex.Install();
        // One node for each case: bg has a path, empty has a texture without a path, and pic sits
        // in an inactive block with its own RefDicObj, so it is found through block and not from
        // the screen directly.
        tpl = UITemplate::Parse(R"({"name": "S", "active": true,
          "components": [{"type": "UIPanel"}, {"type": "RefDicObj", "auto": true}, {"type": "Screen"}],
          "children": [
            {"name": "bg", "components": [{"type": "UITexture", "uitexturePath": "BackgroundLogin"}]},
            {"name": "empty", "components": [{"type": "UITexture"}]},
            {"name": "block", "active": false, "components": [{"type": "RefDicObj", "auto": true}],
             "children": [{"name": "pic", "components": [{"type": "UITexture", "uitexturePath": "Shared"}]}]},
            {"name": "title", "components": [{"type": "UILabel", "text": "T"}]}]})",
                                "S");
        ASSERT_NE(tpl, nullptr);
    }
    void TearDown() override {
        UITextureSource::Set({});
        EngineTest::TearDown();
    }
    // The root is active in the template, so awake and the first round of loads have already run
    // when this returns. A second call builds an independent screen that asks for the same paths
    // again.
    Screen* Make() { return tpl->Instantiate(nullptr)->GetComponent<Screen>(); }
    CountingTextures tex;
    std::shared_ptr<UITemplate> tpl;
};

TEST_F(ScreenTest, ActivationLoadsPathTexturesOfEveryRegistryAndLookupsWork) {
    // Capture starts before Make because the null path of the empty node is reported while the
    // screen is being activated.
    LogCapture logs;
    Screen* s = Make();
    EXPECT_EQ(s->awakes, 1);
    EXPECT_EQ(s->GetModuleID(), 7);
    EXPECT_NE(s->GetPanel(), nullptr);
    EXPECT_EQ(s->GetUILabel("title")->text(), "T");
    EXPECT_EQ(s->mTransform(), &s->gameObject()->transform());
    EXPECT_EQ(tex.refs["BackgroundLogin"], 1);
    EXPECT_EQ(tex.refs["Shared"], 1);  // the inactive nested block too
    EXPECT_TRUE(logs.Contains("tex path is null : empty"));
    EXPECT_NE(s->GetUITex("bg")->mainTexture, nullptr);
    EXPECT_NE(s->GetUIRefdic("block")->GetUITex("pic")->mainTexture, nullptr);
}

TEST_F(ScreenTest, HideAndShowReleaseAndReloadOnce) {
    Screen* s = Make();
    s->UnloadModule(false);
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_EQ(tex.refs["BackgroundLogin"], 0);
    EXPECT_EQ(s->GetUITex("bg")->mainTexture, nullptr);
    s->LoadModule(nullptr);
    EXPECT_EQ(tex.refs["BackgroundLogin"], 1);
    // loads counts requests, so it would also reveal a needless release and reload that left refs
    // at 1.
    int loads = tex.loads;
    s->SetModuleActive(true);  // already active: no second activation step
    s->LoadAssets();           // nodes that have their texture are skipped
    EXPECT_EQ(tex.loads, loads);
    EXPECT_EQ(tex.refs["BackgroundLogin"], 1);
}

TEST_F(ScreenTest, TwoScreensSharingATexturePathKeepItUntilBothReleased) {
    Screen* a = Make();
    Screen* b = Make();
    EXPECT_EQ(tex.refs["Shared"], 2);
    // Holding the pointer here keeps the object readable after the nodes and the source have
    // dropped it. Shared goes 2, 1, 0, and is destroyed at 0 only.
    TexturePtr shared = b->GetUIRefdic("block")->GetUITex("pic")->mainTexture;
    a->UnloadModule(false);
    EXPECT_EQ(tex.refs["Shared"], 1);
    EXPECT_FALSE(shared->destroyed());
    b->UnloadModule(true);
    EXPECT_EQ(tex.refs["Shared"], 0);
    EXPECT_TRUE(shared->destroyed());
}

TEST_F(ScreenTest, OnlyTexturesTheScreenAcquiredAreReleased) {
    Screen* a = Make();
    Screen* b = Make();
    // Code puts the other screen's texture on a node: clearing it must not
    // release a reference this screen never took.
    a->GetUITex("empty")->mainTexture = b->GetUITex("bg")->mainTexture;
    // BackgroundLogin stands at 2, one for each bg node. Releasing by what the nodes show would
    // drop it twice, to 0, and destroy the texture that b still displays.
    a->UnloadModule(false);
    EXPECT_EQ(tex.refs["BackgroundLogin"], 1);
    EXPECT_EQ(a->GetUITex("empty")->mainTexture, nullptr);
    EXPECT_FALSE(b->GetUITex("bg")->mainTexture->destroyed());
}

TEST_F(ScreenTest, LoadsArrivingAfterTheScreenWasHiddenAreGivenBack) {
    tex.defer = true;
    Screen* s = Make();
    EXPECT_EQ(tex.refs["BackgroundLogin"], 1);
    s->LoadAssets();  // still waiting: not asked again
    EXPECT_EQ(tex.refs["BackgroundLogin"], 1);
    s->UnloadModule(false);
    // The callback runs on a hidden screen: it must neither put the texture on the node nor keep
    // the reference.
    tex.Arrive();
    EXPECT_EQ(tex.refs["BackgroundLogin"], 0);
    EXPECT_EQ(s->GetUITex("bg")->mainTexture, nullptr);
    EXPECT_EQ(s->heldTextureCount(), 0);
}

TEST_F(ScreenTest, ADestroyedScreenGivesBackWhatItHeld) {
    Make();
    EXPECT_EQ(tex.refs["BackgroundLogin"], 1);
    Engine::Reset();  // objects destroyed without an unload (scene teardown)
    EXPECT_EQ(tex.refs["BackgroundLogin"], 0);
    EXPECT_EQ(tex.refs["Shared"], 0);
}

TEST_F(ScreenTest, TemplatesInstantiateThroughInitPrefab) {
    auto parent = GameObject::Create("CameraRoot");
    parent->layer = 5;
    // The new object takes the parent's layer, 5, and the final false leaves it inactive, so
    // nothing is shown until LoadModule.
    auto* s = Tool::InitPrefab<Screen>(tpl->root(), parent.get(), false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->name, "S");
    EXPECT_EQ(s->gameObject()->layer, 5);
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_NE(s->GetUILabel("title"), nullptr);
    s->LoadModule(nullptr);
    s->UnloadModule(false);
    s->LoadModule(nullptr);
    s->UnloadModule(true);
    EXPECT_EQ(tex.refs["BackgroundLogin"], 0);
    EXPECT_EQ(tex.refs["Shared"], 0);
}

class LuaScreenTest : public test::EngineTest {};

TEST_F(LuaScreenTest, HooksAndTheirAbsence) {
    auto go = GameObject::Create("LuaScreen");
    // Starting inactive makes the activation visible: without a hook, LoadModule logs an error but
    // still turns the object on.
    go->SetActive(false);
    auto* m = go->AddComponent<UIBaseModuleLua>();
    m->ModuleID = 21;
    EXPECT_EQ(m->GetModuleID(), 21);
    LogCapture logs;
    m->LoadModule(nullptr);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(logs.Contains("[error]UIBaseModuleLua OnLoadModule Not Set :LuaScreen"));
    // With no unload hook the result is false, yet the object is hidden all the same.
    EXPECT_FALSE(m->UnloadModule(false));
    EXPECT_FALSE(go->activeSelf());
    m->DidfinishTransition();  // nothing set: nothing happens

    UIDataPtr seen;
    bool finished = false;
    auto rec = std::make_shared<ModuleDataUkMain>();
    m->OnLoadModule = [&](UIDataPtr d) { seen = d; };
    // Returning the opposite of its argument proves that the hook's own result is passed on: true
    // for a hide, false for a destroy.
    m->OnUnloadModule = [&](bool destroy) { return !destroy; };
    m->OnDisfinishTrans = [&] { finished = true; };
    IModuleBase* contract = m;
    contract->LoadModule(rec);
    EXPECT_EQ(seen, rec);
    contract->DidfinishTransition();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(contract->UnloadModule(false));
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(contract->UnloadModule(true));
    EXPECT_TRUE(go->destroyed());
}

}  // namespace
}  // namespace zimbrel
