// Laying out a dense chart measure on one reused strip, against plain
// copies of the beat template made in the same run.
//
// Each iteration is one layout (16 note beats of four items each: 16 beat
// objects and 64 note dots, the previous layout's objects destroyed at the
// frame's end) followed, each timed on its own, by
//  - 16 plain Tool::InitPrefab copies of the same beat template under the
//    same strip, destroyed the same way ("plain"), and
//  - the same 16 copies with four plain copies of their note dot each, the
//    objects the layout makes without its work ("plain_dots").
// Counters: microseconds of each, the layout's ratio to both (goal: at most
// 1.5 to the plain copies) and its share of one frame at 42 fps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FileUtil.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UITemplate.h"
#include "play/widgets/ComUkMeasure.h"
#include "play/widgets/PlayWidgets.h"
#include "shell/core/Tool.h"

namespace {

using namespace zimbrel;
using Clock = std::chrono::steady_clock;

constexpr int kBeats = 16;
constexpr int kTimelineMeasures = 125;  // 2,000 beats; the laid-out measure is the last

Ref<measureData> DenseMeasure(int index) {
    auto m = std::make_shared<measureData>();
    m->index = index;
    for (int b = 0; b < kBeats; ++b) {
        auto bt = std::make_shared<beat>();
        bt->index = b;
        bt->length = 0.25f;
        bt->note = std::make_shared<notedata>();
        bt->note->noteInfo = "1:" + std::to_string(b % 5) + "@|@2:3@|@3:2@|@4:0@|@";
        m->beats->push_back(bt);
    }
    return m;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_MeasureLayout(benchmark::State& state) {
    Engine::Reset();
    RegisterPlayWidgetTemplates();
    auto text = ReadFile(std::string(ZIMBREL_SOURCE_DIR) + "/tests/fixtures/play/widgets.json", size_t(1) << 20);
    auto tpl = text ? UITemplate::Parse(*text, "widgets") : nullptr;
    auto screen = tpl ? tpl->Instantiate(nullptr) : nullptr;
    Transform* node = screen ? screen->transform().Find("Com_Measure") : nullptr;
    auto* strip = node ? node->gameObject()->GetComponent<ComUkMeasure>() : nullptr;
    if (!strip || !strip->refdic) {
        state.SkipWithError("no strip in the fixture template");
        return;
    }
    ComUkMeasure::SetWidth(600);
    ComUkMeasure::beatPerMeamusre = 4;
    Engine::Get().Tick(0.02);

    std::vector<Ref<measureData>> chart;
    std::vector<Ref<beat>> timeline;
    for (int m = 0; m < kTimelineMeasures; ++m) {
        chart.push_back(DenseMeasure(m));
        for (auto& b : *chart.back()->beats) timeline.push_back(b);
    }
    const Ref<measureData>& measure = chart.back();
    const std::vector<float> strings = {-60, -20, 20, 60};
    GameObject* beatTemplate = strip->refdic->gameObject();

    double layout = 0, plain = 0, plainDots = 0;
    std::map<int32_t, ComUkMeasure::WidgetList> id2BeatMap;
    std::map<int32_t, Weak<UIWidget>> id2BeatPrepare;
    std::vector<GameObject*> copies;
    for (auto _ : state) {
        id2BeatMap.clear();
        id2BeatPrepare.clear();
        auto t0 = Clock::now();
        strip->Set(measure, strings, timeline, id2BeatMap, id2BeatPrepare, false, false);
        Engine::Get().Tick(0.02);
        auto t1 = Clock::now();
        copies.clear();
        for (int i = 0; i < kBeats; ++i) copies.push_back(Tool::InitPrefab(beatTemplate, strip->gameObject(), true));
        for (GameObject* g : copies) Tool::DestroyPrefab(g);
        Engine::Get().Tick(0.02);
        auto t2 = Clock::now();
        copies.clear();
        for (int i = 0; i < kBeats; ++i) {
            GameObject* beatCopy = Tool::InitPrefab(beatTemplate, strip->gameObject(), true);
            copies.push_back(beatCopy);
            Transform* dot = beatCopy->transform().Find("NoteCom");
            for (int d = 0; d < 4 && dot; ++d) Tool::InitPrefab(dot->gameObject(), beatCopy, true);
        }
        for (GameObject* g : copies) Tool::DestroyPrefab(g);
        Engine::Get().Tick(0.02);
        auto t3 = Clock::now();
        benchmark::DoNotOptimize(id2BeatMap);
        layout += Seconds(t0, t1);
        plain += Seconds(t1, t2);
        plainDots += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t0, t1));
    }
    if (id2BeatMap.size() != size_t(kBeats) || id2BeatMap.begin()->second.size() != 4u) {
        state.SkipWithError("the layout did not fill its maps");
        return;
    }
    double n = double(state.iterations());
    state.counters["layout_us"] = layout / n * 1e6;
    state.counters["plain_copies_us"] = plain / n * 1e6;
    state.counters["plain_dots_us"] = plainDots / n * 1e6;
    state.counters["ratio"] = layout / plain;
    state.counters["ratio_dots"] = layout / plainDots;
    state.counters["frame_share"] = (layout / n) / (1.0 / 42.0);
    screen.reset();
    tpl.reset();
    Engine::Reset();
}
BENCHMARK(BM_MeasureLayout)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
