// The frame loop visits only components with work in a phase. These cases
// change components while a pass runs and check that each hook still runs
// when, and in the order, it would if every component were visited.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using Log = std::vector<std::string>;

// The log outlives the objects: the fixture's tear-down destroys them.
class FrameListsTest : public test::EngineTest {
protected:
    Log log;
};

// Every hook, written to a shared log as "name.hook"; onUpdate runs inside
// its Update.
struct Probe : Component {
    Probe(Log* l, std::string n, int order = 0) : log(l), name(std::move(n)), order(order) {}
    Log* log;
    std::string name;
    int order;
    std::function<void()> onUpdate;
    void Start() override { log->push_back(name + ".start"); }
    void Update() override {
        log->push_back(name + ".update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { log->push_back(name + ".late"); }
    void FixedUpdate() override { log->push_back(name + ".fixed"); }
    void OnDestroy() override { log->push_back(name + ".destroy"); }
    int UpdateOrder() const override { return order; }
};

// Start and nothing per frame.
struct StartOnly : Component {
    StartOnly(Log* l, std::string n) : log(l), name(std::move(n)) {}
    Log* log;
    std::string name;
    void Start() override { log->push_back(name + ".start"); }
};

// Only a late hook.
struct LateOnly : Component {
    explicit LateOnly(Log* l) : log(l) {}
    Log* log;
    void Start() override { log->push_back("late-only.start"); }
    void LateUpdate() override { log->push_back("late-only.late"); }
};

struct Quiet : Component {};
struct HiddenUpdate : Component {
private:
    void Update() override {}
};
struct InheritsUpdate : Probe {
    using Probe::Probe;
};
struct Fixed : Component {
    void FixedUpdate() override {}
};

static_assert(WorkOf<Quiet>() == 0);
static_assert(WorkOf<Fixed>() == kWorkFixedUpdate);
static_assert(WorkOf<InheritsUpdate>() == kWorkAll);
static_assert(WorkOf<HiddenUpdate>() & kWorkUpdate);  // cannot tell: counted as work

// The entries of the log that came after `mark`.
Log Since(const Log& log, size_t mark) { return Log(log.begin() + long(mark), log.end()); }

TEST_F(FrameListsTest, StartRunsOnceBeforeTheFirstFrameOfAnActiveEnabledComponent) {
    auto on = GameObject::Create("on");
    auto off = GameObject::Create("off");
    off->SetActive(false);
    on->AddComponent<StartOnly>(&log, "a");
    auto* disabled = on->AddComponent<StartOnly>(&log, "b");
    disabled->SetEnabled(false);
    off->AddComponent<StartOnly>(&log, "c");
    auto* late = on->AddComponent<LateOnly>(&log);

    Engine::Get().Tick(0.02);
    EXPECT_EQ(log, (Log{"a.start", "late-only.start", "late-only.late"}));
    Engine::Get().Tick(0.02);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(log.back(), "late-only.late");

    size_t mark = log.size();
    disabled->SetEnabled(true);
    off->SetActive(true);
    Engine::Get().Tick(0.02);
    EXPECT_EQ(Since(log, mark), (Log{"b.start", "c.start", "late-only.late"}));
    // A started component put out and back in keeps running.
    late->SetEnabled(false);
    Engine::Get().Tick(0.02);
    late->SetEnabled(true);
    mark = log.size();
    Engine::Get().Tick(0.02);
    EXPECT_EQ(Since(log, mark), (Log{"late-only.late"}));
}

TEST_F(FrameListsTest, UpdateOrderHoldsAcrossKindsAndAComebackKeepsItsPlace) {
    auto go = GameObject::Create("go");
    auto other = GameObject::Create("other");
    go->AddComponent<Probe>(&log, "b");
    other->AddComponent<Probe>(&log, "early", -5);
    go->AddComponent<Probe>(&log, "c");
    auto* late = go->AddComponent<Probe>(&log, "late", 5);
    Engine::Get().Tick(0.02);

    auto updates = [&] {
        Log u;
        for (auto& e : log)
            if (e.ends_with(".update")) u.push_back(e);
        log.clear();
        return u;
    };
    const Log all{"early.update", "b.update", "c.update", "late.update"};
    EXPECT_EQ(updates(), all);
    // Out for a frame each way (own flag, the object, the parent), then back.
    other->SetActive(false);
    late->SetEnabled(false);
    Engine::Get().Tick(0.02);
    EXPECT_EQ(updates(), (Log{"b.update", "c.update"}));
    other->SetActive(true);
    late->SetEnabled(true);
    Engine::Get().Tick(0.02);
    EXPECT_EQ(updates(), all);
    // A component added later runs after those of its order already there.
    go->AddComponent<Probe>(&log, "d");
    Engine::Get().Tick(0.02);
    EXPECT_EQ(updates(), (Log{"early.update", "b.update", "c.update", "d.update", "late.update"}));
}

// Changes made by the first component's Update to a second one, ahead of
// it or behind it in the order, in the same pass.
struct PassCase {
    const char* what;
    int targetOrder;  // -1 runs before the changer (already passed), 1 after
    std::function<void(GameObject& target, Component& c, GameObject& offParent, GameObject& onParent)> change;
    bool startsOff;      // target inactive when the pass begins
    Log thisFrame;       // the target's hooks in the frame of the change
    Log nextFrame;       // and in the frame after
};

TEST_F(FrameListsTest, ChangesDuringAPassTakeEffectAsIfEveryComponentWereVisited) {
    const std::vector<PassCase> cases = {
        {"enabled ahead", 1, [](GameObject&, Component& c, GameObject&, GameObject&) { c.SetEnabled(true); }, true,
         {"t.update", "t.late"}, {"t.update", "t.late"}},
        {"enabled behind", -1, [](GameObject&, Component& c, GameObject&, GameObject&) { c.SetEnabled(true); }, true,
         {"t.late"}, {"t.update", "t.late"}},
        {"disabled ahead", 1, [](GameObject&, Component& c, GameObject&, GameObject&) { c.SetEnabled(false); },
         false, {}, {}},
        {"object shown ahead", 1, [](GameObject& g, Component&, GameObject&, GameObject&) { g.SetActive(true); },
         true, {"t.update", "t.late"}, {"t.update", "t.late"}},
        {"moved under a hidden parent", 1,
         [](GameObject& g, Component&, GameObject& off, GameObject&) { g.SetParent(&off); }, false, {}, {}},
        {"moved out from a hidden parent", 1,
         [](GameObject& g, Component&, GameObject&, GameObject& on) { g.SetParent(&on); }, true,
         {"t.update", "t.late"}, {"t.update", "t.late"}},
        {"moved out from a hidden parent, behind", -1,
         [](GameObject& g, Component&, GameObject&, GameObject& on) { g.SetParent(&on); }, true, {"t.late"},
         {"t.update", "t.late"}},
        {"destroyed ahead", 1, [](GameObject&, Component& c, GameObject&, GameObject&) { GameObject::Destroy(&c); },
         false, {"t.destroy"}, {}},
        {"object destroyed ahead", 1,
         [](GameObject& g, Component&, GameObject&, GameObject&) { GameObject::Destroy(&g); }, false, {"t.destroy"},
         {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Engine::Reset();
        log.clear();
        auto onParent = GameObject::Create("on");
        auto offParent = GameObject::Create("off");
        offParent->SetActive(false);
        auto changer = GameObject::Create("changer");
        auto* ch = changer->AddComponent<Probe>(&log, "x");
        GameObject* target = GameObject::Create("target", onParent.get()).get();
        auto* t = target->AddComponent<Probe>(&log, "t", k.targetOrder);
        // Started and running before the frame that changes it.
        Engine::Get().Tick(0.02);
        bool reparents = std::string(k.what).find("hidden parent") != std::string::npos;
        if (k.startsOff) {
            if (std::string(k.what).starts_with("enabled")) t->SetEnabled(false);
            else if (reparents) target->SetParent(offParent.get());
            else target->SetActive(false);
            Engine::Get().Tick(0.02);  // found inactive: out of the lists
        }
        bool once = true;
        ch->onUpdate = [&] {
            if (!once) return;
            once = false;
            k.change(*target, *t, *offParent, *onParent);
        };
        auto frame = [&] {
            log.clear();
            Engine::Get().Tick(0.02);
            Log got;
            for (auto& e : log)
                if (e.starts_with("t.") && !e.ends_with(".fixed")) got.push_back(e);
            // The changer itself runs once whatever moved around it.
            EXPECT_EQ(std::count(log.begin(), log.end(), "x.update"), 1);
            return got;
        };
        EXPECT_EQ(frame(), k.thisFrame);
        EXPECT_EQ(frame(), k.nextFrame);
    }
}

TEST_F(FrameListsTest, ComponentsAddedInAPassStartNextFrame) {
    auto go = GameObject::Create("go");
    auto* adder = go->AddComponent<Probe>(&log, "adder");
    GameObject* spare = GameObject::Create("spare", go.get()).get();
    spare->SetActive(false);
    int added = 0;
    adder->onUpdate = [&] {
        if (added++ > 0) return;
        go->AddComponent<Probe>(&log, "new");
        // One that is shown again in the same pass, not yet in the lists.
        spare->AddComponent<Probe>(&log, "spare");
        spare->SetActive(true);
        // One that is gone before its first pass.
        GameObject::Destroy(go->AddComponent<Probe>(&log, "gone"));
    };
    Engine::Get().Tick(0.02);
    EXPECT_EQ(log, (Log{"adder.start", "adder.update", "adder.late", "gone.destroy"}));
    log.clear();
    Engine::Get().Tick(0.02);
    EXPECT_EQ(log, (Log{"adder.fixed", "adder.update", "new.start", "new.update", "spare.start", "spare.update", "adder.late",
                        "new.late", "spare.late"}));
}

TEST_F(FrameListsTest, FixedStepsRunStartedComponentsAndThoseAddedBeforeUpdateStartThatFrame) {
    auto go = GameObject::Create("go");
    go->AddComponent<Probe>(&log, "a");
    Engine::Get().Tick(0.02);
    EXPECT_EQ(log, (Log{"a.start", "a.update", "a.late"}));  // not started at the fixed step
    log.clear();
    auto* b = go->AddComponent<Probe>(&log, "b");
    Engine::Get().Tick(0.02);
    EXPECT_EQ(log, (Log{"a.fixed", "a.update", "b.start", "b.update", "a.late", "b.late"}));
    log.clear();
    b->SetEnabled(false);
    Engine::Get().Tick(0.02);
    b->SetEnabled(true);
    Engine::Get().Tick(0.02);
    EXPECT_EQ(log, (Log{"a.fixed", "a.update", "a.late", "a.fixed", "b.fixed", "a.update", "b.update", "a.late",
                        "b.late"}));
}

TEST_F(FrameListsTest, SelfDestroyAndManyComingAndGoingStayInOrder) {
    auto go = GameObject::Create("go");
    auto* first = go->AddComponent<Probe>(&log, "first");
    first->onUpdate = [&] { GameObject::Destroy(first); };
    std::vector<GameObject*> kids;
    for (int i = 0; i < 6; ++i) {
        kids.push_back(GameObject::Create("k" + std::to_string(i), go.get()).get());
        kids.back()->AddComponent<Probe>(&log, "k" + std::to_string(i));
    }
    Engine::Get().Tick(0.02);
    // Odd ones hidden, then one shown and one hidden destroyed, then the
    // odd ones left shown again.
    for (int i = 1; i < 6; i += 2) kids[size_t(i)]->SetActive(false);
    Engine::Get().Tick(0.02);
    GameObject::Destroy(kids[0]);
    GameObject::Destroy(kids[3]);
    Engine::Get().Tick(0.02);
    for (int i : {1, 5}) kids[size_t(i)]->SetActive(true);  // k3 went while hidden
    log.clear();
    Engine::Get().Tick(0.02);
    EXPECT_EQ(log, (Log{"k1.fixed", "k2.fixed", "k4.fixed", "k5.fixed", "k1.update", "k2.update", "k4.update",
                        "k5.update", "k1.late", "k2.late", "k4.late", "k5.late"}));
}

}  // namespace
}  // namespace zimbrel
