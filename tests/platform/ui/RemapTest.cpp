#include <gtest/gtest.h>

#include <string>

#include "platform/scene/Engine.h"
#include "platform/ui/Remap.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {
namespace {

class RemapTest : public ::testing::Test {
protected:
    void TearDown() override { Engine::Reset(); }
};

// A chain of `depth` objects below root; the last one.
GameObject* Chain(GameObject* root, int depth) {
    GameObject* cur = root;
    for (int i = 0; i < depth; ++i) {
        GameObject::Create("pad", cur);  // a sibling before each link, so the path is not all zeros
        cur = GameObject::Create("n" + std::to_string(i), cur).get();
    }
    return cur;
}

TEST_F(RemapTest, HandlesFollowTheirNodeIntoACopyAtAnyDepth) {
    for (int depth : {0, 1, 15, 16, 17, 40}) {
        SCOPED_TRACE(depth);
        auto root = GameObject::Create("root");
        GameObject* leaf = Chain(root.get(), depth);
        auto* label = leaf->AddComponent<UILabel>();
        auto copy = root->Clone(nullptr);
        GameObject* theirs = copy.get();
        for (int i = 0; i < depth; ++i) theirs = theirs->children()[1].get();
        EXPECT_EQ(remap::Object(leaf, *root, *copy), theirs);
        EXPECT_EQ(remap::Comp(label, *root, *copy), theirs->GetComponent<UILabel>());
        remap::NodePath<UILabel> path(label, root.get());
        EXPECT_EQ(path.In(copy.get()), theirs->GetComponent<UILabel>());
        Engine::Reset();
    }
}

TEST_F(RemapTest, NodePathFindsItsComponentWhenTheCopyDiffers) {
    auto root = GameObject::Create("root");
    GameObject* node = GameObject::Create("node", root.get()).get();
    node->AddComponent<UISprite>();
    auto* second = node->AddComponent<UISprite>();
    remap::NodePath<UISprite> path(second, root.get());
    auto copy = root->Clone(nullptr);
    GameObject* theirs = copy->children()[0].get();
    EXPECT_EQ(path.In(copy.get()), theirs->GetComponents<UISprite>()[1]);
    // A copy with a component of another kind added still gives its second
    // sprite; a copy that lost its first sprite has no second one.
    struct Case {
        const char* what;
        int expect;  // index among the copy's sprites, -1 for none
    };
    for (const Case& c : {Case{"label added", 1}, Case{"first sprite gone", -1}}) {
        SCOPED_TRACE(c.what);
        auto other = root->Clone(nullptr);
        GameObject* g = other->children()[0].get();
        if (std::string(c.what) == "label added") g->AddComponent<UILabel>();
        else GameObject::Destroy(g->GetComponents<UISprite>()[0]);
        auto sprites = g->GetComponents<UISprite>();
        UISprite* want = c.expect < 0 ? nullptr : sprites[size_t(c.expect)];
        EXPECT_EQ(path.In(other.get()), want);
    }
    // Outside the template's tree, the handle is kept as it is.
    auto elsewhere = GameObject::Create("elsewhere");
    auto* far = elsewhere->AddComponent<UISprite>();
    EXPECT_EQ(remap::NodePath<UISprite>(far, root.get()).In(copy.get()), far);
}

}  // namespace
}  // namespace zimbrel
