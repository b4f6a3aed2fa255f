/*
 * Covers the touch mask, parent lookup and text lookup of the node manager, and the registry that
 * finds components by kind and name. The manager tests share a fixture that builds the interface
 * roots and then steps the engine and the manager together, because timed blocks are compared with
 * game time. The registry tests mostly parse a small template, instantiate it and look names up in
 * the copy. Many of them also count log lines, since a message shows when a lookup table was built
 * or which kind of miss occurred.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UIPointer.h"
#include "platform/ui/UITemplate.h"
#include "shell/ui/RefDic.h"
#include "shell/ui/UINode.h"
#include "shell/ui/UINodeManager.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// Holds a manager on a freshly made set of interface roots. The manager is not a component here,
// so nothing runs its update unless the test goes through Step.
class NodeManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Localization::Reset();
        root = GameObject::Create("Root");
        // The scene change test loads other scenes, and the roots under this object have to
        // survive that.
        root->dontDestroyOnLoad = true;
        // The roots must exist before the manager is made, because it looks up its parents during
        // construction.
        mask = UINodeManager::CreateUIRoots(root.get())->transform().Find("MaskPanel")->gameObject();
        mgr = std::make_unique<UINodeManager>(root.get());
    }
    void TearDown() override {
        // The text table is static, so a language or file loaded by one test would otherwise reach
        // the next.
        Localization::Reset();
        EngineTest::TearDown();
    }
    // Ticks frames of 0.1 s and runs the manager's step in each.
    void Step(double seconds) {
        // Adding 0.5 rounds to the nearest frame count, so a product such as 1.1 * 10 that is not
        // exact in binary still gives 11 frames.
        for (int i = 0; i < int(seconds * 10 + 0.5); ++i) {
            Engine::Get().Tick(0.1);
            // Runs after the tick, so the manager compares its end time with the time of the new
            // frame.
            mgr->OnUpdate();
        }
    }
    // Declared before mgr and therefore destroyed after it, which matters because the manager was
    // given a plain pointer to this object.
    std::shared_ptr<GameObject> root;
    GameObject* mask = nullptr;
    std::unique_ptr<UINodeManager> mgr;
};

TEST_F(NodeManagerTest, CreationFindsTheParentsAndLiftsTheMask) {
    ASSERT_NE(mgr->StaticUIParent(), nullptr);
    EXPECT_EQ(mgr->StaticUIParent()->gameObject()->name, "Camera");
    EXPECT_FALSE(mgr->UIMaskState());
    // -1 stands for no timed block. Zero cannot serve, as it is a valid end time.
    EXPECT_EQ(mgr->disableTime(), -1);
    // Making the manager must not load the text table; that is left to the first lookup.
    EXPECT_FALSE(Localization::localizationHasBeenSet());
}

// The manager keeps a single end time, and a new block can move it later but not earlier. The mask
// lifts at the first step whose time is strictly greater than the end: still on at 12.0, off at
// 12.1.
TEST_F(NodeManagerTest, LaterTimedBlockWinsAndLiftsAtTheFirstStepAfterIt) {
    Step(10.0);
    mgr->DisableTouch(2);  // until 12
    EXPECT_TRUE(mgr->UIMaskState());
    Step(0.5);
    mgr->DisableTouch(1);  // 11.5 is earlier: 12 stays
    EXPECT_NEAR(mgr->disableTime(), 12, 1e-4);
    Step(1.5);  // t = 12.0: not after the end yet
    EXPECT_TRUE(mgr->UIMaskState());
    Step(0.1);
    EXPECT_FALSE(mgr->UIMaskState());
}

TEST_F(NodeManagerTest, SetTouchStateCancelsATimedBlock) {
    mgr->DisableTouch(5);
    mgr->SetTouchState(true);
    EXPECT_FALSE(mgr->UIMaskState());
    // Runs past the cancelled end at 5 s to show that nothing of the old block is left to act on
    // the mask.
    Step(6.0);
    EXPECT_FALSE(mgr->UIMaskState());
    // Mask on without a time: holds until lifted.
    mgr->SetTouchState(false);
    Step(3.0);
    EXPECT_TRUE(mgr->UIMaskState());
    // With no end time stored, the manager's steps have nothing to compare with and leave the mask
    // on.
    EXPECT_EQ(mgr->disableTime(), -1);
}

// Guards the difference between an end time of 0 and no end time at all. If 0 were read as unset,
// this mask would stay on for good.
TEST_F(NodeManagerTest, ABlockEndingAtGameTimeZeroStillLifts) {
    mgr->DisableTouch(0);  // ends at t = 0
    EXPECT_TRUE(mgr->UIMaskState());
    Step(0.1);
    EXPECT_FALSE(mgr->UIMaskState());
}

TEST_F(NodeManagerTest, BlocksHoldWhileTimeScaleIsZero) {
    mgr->DisableTouch(1);
    Engine::Get().SetTimeScale(0);
    // Fifty frames go by while game time stands still, so the end at 1 s does not come nearer.
    Step(5.0);
    EXPECT_TRUE(mgr->UIMaskState());
    Engine::Get().SetTimeScale(1);
    // Game time goes on from where it stopped and reaches 1.1, just past the end.
    Step(1.1);
    EXPECT_FALSE(mgr->UIMaskState());
}

TEST_F(NodeManagerTest, TheMaskSwallowsTouches) {
    auto btn = GameObject::Create("btn");
    btn->AddComponent<UISprite>();
    int clicks = 0;
    UIEventListener::Get(btn.get())->onClick = [&](GameObject*) { ++clicks; };
    mgr->DisableTouch(1);
    // The tap is at the same point both times, so the mask alone decides whether the button hears
    // it.
    UIPointer::Tap({0, 0});
    EXPECT_EQ(clicks, 0);
    mgr->SetTouchState(true);
    UIPointer::Tap({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(NodeManagerTest, UIParentIsFoundAgainAfterASceneChange) {
    std::shared_ptr<GameObject> made;
    for (int i : {1, 2})
        Engine::Get().RegisterScene(i, "s" + std::to_string(i), [&made, i] {
            made = GameObject::Create("CameraRoot" + std::to_string(i));
            // The parent is found by this tag and not by name, which is why the two scenes can
            // name their objects differently.
            made->tag = UINodeManager::UIRootTag;
        });
    Engine::Get().LoadScene(1);
    ASSERT_NE(mgr->UIParent(), nullptr);
    EXPECT_EQ(mgr->UIParent()->gameObject()->name, "CameraRoot1");
    Engine::Get().LoadScene(2);
    // Drops the test's own hold on the new object, so the lookup depends on the scene keeping it
    // alive.
    made.reset();
    // The parent found earlier went away with scene 1, so the manager has to search again and not
    // return what it had.
    ASSERT_NE(mgr->UIParent(), nullptr);
    EXPECT_EQ(mgr->UIParent()->gameObject()->name, "CameraRoot2");
    EXPECT_NE(mgr->StaticUIParent(), nullptr);  // kept across scenes
}

TEST_F(NodeManagerTest, PersistentLocalizationFileReplacesTheBuiltInTable) {
    // This first lookup loads the built-in table, so the file written next has no effect by
    // itself.
    EXPECT_EQ(UINodeManager::Get("key130"), "Microphone unavailable");
    ASSERT_TRUE(WriteFileAtomic(Paths::Data() / "Localization.csv", "KEY,English\nkey130,From the server\n"));
    // Makes the next lookup load again, and this time the file in the data folder is there to be
    // preferred.
    Localization::MarkNotLoaded();
    EXPECT_EQ(UINodeManager::Get("key130"), "From the server");
}

TEST_F(NodeManagerTest, TheLanguageChoiceIsKeptInThePreferenceStore) {
    // Set before the first lookup, because the language is chosen when the table is loaded.
    PlayerPrefs::SetString("Language", "Japanese");
    EXPECT_EQ(UINodeManager::Get("key102"), "ダウンロード失敗");
    EXPECT_TRUE(Localization::SetLanguage("chinese"));
    EXPECT_EQ(PlayerPrefs::GetString("Language"), "chinese");
}

// ---- registry ----

class RegistryTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Template parsing knows a component by its registered name, so this has to run before a
        // test parses a RefDicObj.
        RegisterRegistryTemplates();
    }
};

// The registry holds one list of keys and values for each kind and builds its maps from them on
// first use. A name is valid within its kind alone, and when a key is repeated the first entry
// wins.
TEST_F(RegistryTest, LookupsByTypeAndName) {
    auto t = UITemplate::Parse(R"({"name": "Screen",
      "components": [{"type": "RefDicObj", "Refs": [
          {"type": "UILabel", "keys": ["title", "title", "other"], "values": ["a", "b", "b"]},
          {"type": "UINode", "keys": ["mark"], "values": ["m"]}]}],
      "children": [
        {"name": "a", "components": [{"type": "UILabel", "text": "A"}]},
        {"name": "b", "components": [{"type": "UILabel", "text": "B"}]},
        {"name": "m", "components": [{"type": "UINode"}]}]})",
                               "Screen");
    ASSERT_NE(t, nullptr);
    auto copy = t->Instantiate(nullptr);
    auto* reg = copy->GetComponent<RefDicObj>();
    ASSERT_NE(reg, nullptr);
    // Opened before the first lookup, since that is when the map is built and the repeated key
    // reported.
    LogCapture logs;
    UILabel* title = reg->GetUILabel("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "A");  // the first of two entries
    EXPECT_EQ(title->gameObject()->parent(), copy.get());  // a node of the copy
    EXPECT_EQ(logs.Count("[warning]  same key :title  type: UILabel"), 1);
    EXPECT_EQ(reg->GetUILabel("other")->text(), "B");
    EXPECT_EQ(logs.Count("same key"), 1);  // warned once, when the map was built
    // Two kinds of miss differ here: an unknown name in a registered kind gives null silently,
    // while a kind with no list at all also logs an error.
    EXPECT_EQ(reg->GetUILabel("missing"), nullptr);
    EXPECT_FALSE(logs.Contains("No Such Node"));
    EXPECT_NE(reg->GetUINode("mark"), nullptr);
    EXPECT_EQ(reg->GetUIButton("x"), nullptr);
    EXPECT_TRUE(logs.Contains("[error] No Such Node :x"));
    EXPECT_EQ(reg->GetUINode<UINode>("title"), nullptr);  // other kind's name
    auto all = reg->GetAllTypeNodes<UILabel>();
    ASSERT_TRUE(all.has_value());
    // Counts the entries as listed, so the repeated "title" is included even though the map holds
    // just one of them.
    EXPECT_EQ(all->size(), 3u);
    // A kind without a list gives no value, which keeps it apart from a list that is empty.
    EXPECT_FALSE(reg->GetAllTypeNodes<UITexture>().has_value());
}

// InitTypeData collects the components of one kind below a root, keyed by object name, and leaves
// to a nested registry what is inside it.
TEST_F(RegistryTest, InitTypeDataKeepsNestedTemplatesApart) {
    auto root = GameObject::Create("root");
    root->AddComponent<RefDicObj>();
    auto l1 = GameObject::Create("l1", root.get());
    l1->AddComponent<UILabel>();
    auto nested = GameObject::Create("nested", root.get());
    nested->AddComponent<RefDicObj>();
    nested->AddComponent<UILabel>();  // on the nested root: belongs to the nested registry
    auto inner = GameObject::Create("inner", nested.get());
    inner->AddComponent<UILabel>();
    auto off = GameObject::Create("off", root.get());
    off->SetActive(false);
    off->AddComponent<UILabel>();
    auto dup = GameObject::Create("l1", root.get());
    dup->AddComponent<UILabel>();
    LogCapture logs;
    // Of the five labels two remain: those on "nested" and "inner" go to the nested registry, and
    // the second "l1" is refused because its key is taken. The inactive "off" is included.
    RefDic labels = RefDic::InitTypeData<UILabel>(*root);
    EXPECT_EQ(labels.type, "UILabel");
    EXPECT_EQ(labels.keys, (std::vector<std::string>{"l1", "off"}));
    EXPECT_TRUE(logs.Contains("[Error] Init Refdic Add Same Key Item : l1 of  type:UILabel"));
    // The registry kind follows a different rule: the nested one is listed in the outer, which is
    // how a parent registry can reach it. Its other components stay its own.
    RefDic regs = RefDic::InitTypeData<RefDicObj>(*root);
    EXPECT_EQ(regs.keys, (std::vector<std::string>{"root", "nested"}));
    auto lone = GameObject::Create("lone");
    auto child = GameObject::Create("c", lone.get());
    child->AddComponent<UILabel>();
    // No registry stands at or above the label, so it has no owner. It is reported and left out.
    RefDic none = RefDic::InitTypeData<UILabel>(*lone);
    EXPECT_TRUE(none.keys.empty());
    EXPECT_TRUE(logs.Contains("[error]父物体至少需要一个RefdicObj :c"));
}

TEST_F(RegistryTest, AutoRegistryAndClearRebuildsTheTypeMap) {
    auto t = UITemplate::Parse(R"({"name": "W", "components": [{"type": "RefDicObj", "auto": true}],
      "children": [{"name": "lb", "components": [{"type": "UILabel"}]},
                   {"name": "sub", "components": [{"type": "RefDicObj", "auto": true}],
                    "children": [{"name": "deep", "components": [{"type": "UISprite"}]}]}]})",
                               "W");
    ASSERT_NE(t, nullptr);
    auto copy = t->Instantiate(nullptr);
    auto* reg = copy->GetComponent<RefDicObj>();
    EXPECT_NE(reg->GetUILabel("lb"), nullptr);
    // With "auto" set the lists are filled from the hierarchy, and a nested registry becomes an
    // entry under its object's name. Names inside it are then asked of that registry.
    RefDicObj* sub = reg->GetUIRefdic("sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_NE(sub->GetUISprite("deep"), nullptr);
    LogCapture logs;
    EXPECT_EQ(reg->GetUISprite("deep"), nullptr);  // belongs to the nested registry
    // A sprite list added later is seen only after Clear drops the type map.
    reg->Refs.push_back(RefDic::InitTypeData<UISprite>(*copy));
    EXPECT_EQ(reg->GetUISprite("deep"), nullptr);
    EXPECT_EQ(logs.Count("No Such Node"), 2);
    // The added list has no "deep", since that sprite belongs to the nested registry, so the
    // result is null before and after. Just the log tells them apart: the old type map misses the
    // kind and reports it, the rebuilt one knows the kind and stays silent.
    reg->Clear();
    EXPECT_EQ(reg->GetUISprite("deep"), nullptr);  // the kind is known now: no message
    EXPECT_EQ(logs.Count("No Such Node"), 2);
}

// Two copies of one template must not share nodes, and a change to the keys of one copy must not
// reach the other or the template.
TEST_F(RegistryTest, CopiesPointIntoThemselvesAndOwnTheirKeysOnceChanged) {
    auto t = UITemplate::Parse(R"({"name": "W", "components": [{"type": "RefDicObj", "auto": true}],
      "children": [{"name": "a", "components": [{"type": "UISprite"}]},
                   {"name": "b", "components": [{"type": "UISprite"}, {"type": "UILabel"}],
                    "children": [{"name": "c", "components": [{"type": "UISprite"}]}]}]})",
                               "W");
    ASSERT_NE(t, nullptr);
    auto first = t->Instantiate(nullptr);
    auto second = t->Instantiate(nullptr);
    auto* r1 = first->GetComponent<RefDicObj>();
    auto* r2 = second->GetComponent<RefDicObj>();
    // Each node stands under several kinds; every entry lands on the copy's own node.
    for (const char* name : {"a", "b", "c"}) {
        SCOPED_TRACE(name);
        UISprite* s1 = r1->GetUISprite(name);
        UISprite* s2 = r2->GetUISprite(name);
        ASSERT_NE(s1, nullptr);
        ASSERT_NE(s2, nullptr);
        EXPECT_NE(s1, s2);
        // The comparison goes through std::string because comparing two char pointers would
        // compare addresses. "c" sits below "b", so its path has two parts.
        EXPECT_EQ(s2->gameObject(), second->transform().Find(name == std::string("c") ? "b/c" : name)->gameObject());
        // A sprite is also listed under its base kinds. On "b", which carries a label too, the
        // widget entry is the sprite, the first of the two components.
        EXPECT_EQ(r2->GetUINode<UIWidget>(name), s2);
        EXPECT_EQ(r2->GetUINode<UIBasicSprite>(name), s2);
    }
    EXPECT_EQ(r2->GetUILabel("b"), second->transform().Find("b")->gameObject()->GetComponent<UILabel>());
    // A key added to one copy's list is not seen by the other or by the template's.
    auto find = [](RefDicObj* r, const std::string& type) -> RefDic* {
        for (auto& d : r->Refs)
            if (d.type == type) return &d;
        return nullptr;
    };
    RefDic* d1 = find(r1, "UISprite");
    RefDic* d2 = find(r2, "UISprite");
    ASSERT_TRUE(d1 && d2);
    EXPECT_EQ(d1->keys, (std::vector<std::string>{"a", "b", "c"}));
    d2->keys.push_back("extra");
    EXPECT_EQ(d2->keys, (std::vector<std::string>{"a", "b", "c", "extra"}));
    EXPECT_EQ(d1->keys, (std::vector<std::string>{"a", "b", "c"}));
    // The template still has its three keys, so copies made later would start from the unchanged
    // list.
    EXPECT_EQ(find(t->root()->GetComponent<RefDicObj>(), "UISprite")->keys.size(), 3u);
}

}  // namespace
}  // namespace zimbrel
