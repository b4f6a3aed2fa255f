// Scrolling an endless list: 1,000 scroll moves of a 20-child list showing
// 100,000 items, against the same moves of the same 20 children in the same
// scroll view with no list attached, timed in the same run. The counter
// "ratio" is list time over bare time (goal: at most 3).
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/scene/Engine.h"
#include "platform/ui/Layout.h"
#include "shell/ui/UIEndlessList.h"

using namespace zimbrel;

namespace {
struct View {
    std::shared_ptr<GameObject> root;
    UIScrollView* scroll = nullptr;
};

View Build(bool withList) {
    View v;
    v.root = GameObject::Create("view");
    auto* p = v.root->AddComponent<UIPanel>();
    p->clipping = UIClipping::SoftClip;
    p->SetClipRegion(0, 0, 600, 1000);
    v.scroll = v.root->AddComponent<UIScrollView>();
    v.scroll->movement = UIScrollView::Movement::Vertical;
    auto content = GameObject::Create("content", v.root.get());
    content->SetActive(false);
    UIEndlessList* list = withList ? content->AddComponent<UIEndlessList>() : nullptr;
    if (list) {
        list->Column = 2;
        list->ItemSize = 300;
        list->ItemHeight = 100;
    }
    content->SetActive(true);
    for (int i = 0; i < 20; ++i) {
        auto c = GameObject::Create("item", content.get());
        auto* w = c->AddComponent<UIWidget>();
        w->width = 280;
        w->height = 90;
        c->transform().localPosition = {float(300 * (i % 2)), float(-100 * (i / 2)), 0};
        if (list) list->AddChild(&c->transform());
    }
    if (list) {
        list->onUpdateItem = [](int, Transform*, int) {};
        list->SetItemNum(100000);
    }
    return v;
}

double Moves(UIScrollView* s) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) s->MoveRelative({0, 37, 0});
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

static void BM_EndlessListScroll(benchmark::State& state) {
    Engine::Reset();
    View list = Build(true), bare = Build(false);
    double listMs = 0, bareMs = 0;
    for (auto _ : state) {
        listMs += Moves(list.scroll);
        bareMs += Moves(bare.scroll);
    }
    double n = double(state.iterations());
    state.counters["list_ms"] = listMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = bareMs > 0 ? listMs / bareMs : 0;
    list.root.reset();
    bare.root.reset();
    Engine::Reset();
}
BENCHMARK(BM_EndlessListScroll)->Unit(benchmark::kMillisecond);
