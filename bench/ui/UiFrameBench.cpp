// One frame of a busy screen: 2,000 widgets (labels, sprites, textures,
// panels) under grids and a scroll view, 500 running code tweens and the
// toolkit tweeners on a share of the widgets, plus a pointer hit test.
#include <benchmark/benchmark.h>

#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/UIPointer.h"

using namespace zimbrel;

namespace {
// Builds a tree of screen, clipped view, rows and cells and returns its root. At 20 cells a row
// the 2,000 cells fill 100 rows, each with 7 labels, 7 sprites and 6 textures.
std::shared_ptr<GameObject> BuildScreen() {
    auto root = GameObject::Create("screen");
    root->AddComponent<UIPanel>();
    auto view = GameObject::Create("view", root.get());
    auto* p = view->AddComponent<UIPanel>();
    p->clipping = UIClipping::SoftClip;
    p->SetClipRegion(0, 0, 1600, 900);
    view->AddComponent<UIScrollView>()->movement = UIScrollView::Movement::Vertical;
    int made = 0;
    for (int row = 0; made < 2000; ++row) {
        auto r = GameObject::Create("row" + std::to_string(row), view.get());
        auto* g = r->AddComponent<UIGrid>();
        g->cellWidth = 80;
        r->transform().localPosition = {-800, 400.0f - 60.0f * float(row), 0};
        for (int i = 0; i < 20 && made < 2000; ++i, ++made) {
            auto c = GameObject::Create("c" + std::to_string(i), r.get());
            UIWidget* w;
            if (i % 3 == 0) {
                auto* l = c->AddComponent<UILabel>();
                l->SetText("[FFAEFA]C[-]maj7");
                w = l;
            } else if (i % 3 == 1) {
                auto* s = c->AddComponent<UISprite>();
                s->spriteName = "air_c";
                w = s;
            } else {
                w = c->AddComponent<UITexture>();
            }
            w->width = 70;
            w->height = 50;
            // Columns 0, 5, 10 and 15 get a collider: 400 of the 2,000 widgets.
            w->collider = (i % 5) == 0;
            // Every tenth cell, 200 in total; with 20 to a row these are columns 0 and 10, a label
            // and a sprite.
            if (made % 10 == 0) {
                auto* t = c->AddComponent<TweenAlpha>();
                t->from = 0;
                t->to = 1;
                t->style = UITweener::Style::PingPong;
                t->PlayForward();
            }
        }
        // Runs once the row has its cells, as the grid can only place children that exist.
        g->Reposition();
    }
    return root;
}
}  // namespace

static void BM_UiFrame(benchmark::State& state) {
    Engine::Reset();
    Paths::SetPackage(std::filesystem::path(ZIMBREL_SOURCE_DIR) / "package");
    FontMetrics::SetCurrent(nullptr);
    auto root = BuildScreen();
    // Plain pointers into the tree, row by row, so root has to outlive them. children()[0] is the
    // view, the one child of the screen.
    std::vector<GameObject*> targets;
    for (auto& row : root->children()[0]->children())
        for (auto& c : row->children()) targets.push_back(c.get());
    for (int i = 0; i < 500; ++i) {
        // Takes every third widget: the highest index is 499 * 3 = 1497, below 2,000, so the
        // modulo never wraps and no widget gets two of these tweens.
        GameObject* g = targets[size_t(i * 3) % targets.size()];
        TweenPtr t;
        switch (i % 4) {
            case 0: t = Tweens::LocalMoveY(g, 10, 1.0f); break;
            case 1: t = Tweens::Scale(g, 1.2f, 0.8f); break;
            case 2: t = Tweens::Fade(g->GetComponent<UIWidget>(), 0.2f, 1.2f); break;
            default: t = Tweens::LocalRotate(g, {0, 0, 30}, 0.6f); break;
        }
        t->SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    }
    for (auto _ : state) {
        // A fixed step of 0.02 s makes the animation advance alike on fast and slow machines.
        Engine::Get().Tick(1.0 / 50);
        // Arg(1) adds the pointer test to the frame, Arg(0) leaves it out; the difference between
        // the two results is its cost.
        if (state.range(0)) benchmark::DoNotOptimize(UIPointer::HitTest({13, 27}));
    }
    state.counters["tweens"] = TweenManager::Get().TotalCount();
    Engine::Reset();
}
BENCHMARK(BM_UiFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
