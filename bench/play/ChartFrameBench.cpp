// One frame of the scrolling chord-chart screen, against one frame of the
// bare play base on the same chart, in the same run.
//
// The chart: 4:4 at 120 bpm, 500 measures of four C strums (the clock stays
// inside it for the whole run). Each frame is one engine tick of 1/42 s.
//  - "base": an object whose only component runs the play base's frame
//    (clock step, the window of each new beat, the hit queue);
//  - "chart": the screen on the package's template in play, with three
//    strips shown, the chord lane running and 20 energy flies in the air
//    (topped up between frames, outside the timing).
// Counters: microseconds of each frame, their ratio (goal: at most 5) and
// the chart frame's share of one frame at 42 fps (goal: well under 1 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UITemplate.h"
#include "play/base/PlayDevices.h"
#include "play/chart/ModuleGameUkFall.h"
#include "play/widgets/PlayWidgets.h"
#include "play/widgets/WidgetUtil.h"
#include "shell/modules/UIBase.h"

namespace {

using namespace zimbrel;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 42.0;
int kFlies = 20;

// The analyser and the fretboard do nothing.
class QuietDevices : public IPlayAnalyser, public IPlayFretboard {
public:
    void PStartValidateManager(int32_t, int32_t, int32_t, const std::string&) override {}
    void PStopValidateManager() override {}
    void PSetCallBack(Receiver) override {}
    void PSetInValidating(bool, float, float, int32_t) override {}
    void PSetFreqValidInfo(int32_t, const std::vector<float>&, int32_t, const std::vector<float>&, int32_t, int32_t,
                           int32_t) override {}
    void PSetMusicStartTime(int32_t, int64_t) override {}
    bool PisValiateRecorderInited() override { return true; }
    void PPreloadEffect(const std::string&) override {}
    void PPlayEffect(const std::string&) override {}
    bool SendLeftData(const std::vector<std::string>&, bool) override { return true; }
    bool SendRightData(const std::vector<std::string>&, float, bool, int32_t) override { return true; }
    void SendCustomData(int32_t) override {}
    void ShowContentInfo(bool) override {}
};

Ref<model> LongChart() {
    auto c = std::make_shared<model>();
    c->bpm = 120;
    c->beatFlag = "4:4";
    c->measures = std::vector<Ref<measureData>>{};
    std::string loop;
    for (int m = 1; m <= 500; ++m) {
        auto md = std::make_shared<measureData>();
        md->index = m;
        md->beats = std::vector<Ref<beat>>{};
        for (int b = 0; b < 4; ++b) {
            auto bt = std::make_shared<beat>();
            bt->index = b;
            bt->length = 1;
            bt->chord = std::make_shared<chorddata>();
            bt->chord->chordType = (m % 2) ? "C" : "G";
            bt->chord->defaultStrings = std::vector<int32_t>{3, 0, 0, 0};
            bt->stroke = std::make_shared<strokedata>();
            bt->stroke->direction = -1;
            bt->note = std::make_shared<notedata>();
            bt->note->noteInfo = "1:3@|@2:0@|@3:0@|@4:0@|@";
            md->beats->push_back(bt);
        }
        c->measures->push_back(md);
        loop += (loop.empty() ? "" : "@|@") + std::to_string(m);
    }
    c->loop = loop;
    return c;
}

// The bare play base: its frame and nothing else.
class BareMode : public ModuleGameFallBaseUk {
public:
    int32_t moduleID() const override { return 5; }
    std::string GetBgmName() override { return {}; }
    void InitModel() override {}
    Task CounterDown() override { co_return; }
    void LoadModule(UIDataPtr) override {}
    bool UnloadModule(bool) override { return true; }
    void OnValidPass(int32_t) override {}
    void Update() override {
        if (!isPlaying) return;
        const int32_t before = currentBeatIndex;
        OnUpdate(Time::deltaTime());
        if (currentBeatIndex != before) SetValidating(true, true);
        TakeBeatHits();
    }
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_ChartFrame(benchmark::State& state) {
    kFlies = int(state.range(0));
    Log::SetConsoleLevel(LogLevel::Error);
    QuietDevices devices;
    PlayDevices::Bind(&devices, &devices);
    auto chart = LongChart();

    // The bare base, for as many frames as the chart screen gets below.
    Engine::Reset();
    auto bareObj = GameObject::Create("bare");
    auto* bare = bareObj->AddComponent<BareMode>();
    if (!bare->Init(chart)) {
        state.SkipWithError("the chart was refused");
        return;
    }
    bare->isPlaying = true;
    const int frames = int(state.max_iterations);
    Engine::Get().Tick(kFrame);
    double base = 0;
    for (int i = 0; i < frames; ++i) {
        auto t0 = Clock::now();
        Engine::Get().Tick(kFrame);
        base += Seconds(t0, Clock::now());
    }
    bareObj.reset();

    // The chart screen on the package's template.
    Engine::Reset();
    RegisterPlayWidgetTemplates();
    RegisterScreenTemplates();
    ModuleGameUkFall::RegisterTemplate();
    auto text = ReadFile(std::string(ZIMBREL_SOURCE_DIR) + "/package/UI/UI_GameFall.json", size_t(1) << 20);
    auto tpl = text ? UITemplate::Parse(*text, "UI_GameFall") : nullptr;
    auto screenObj = tpl ? tpl->Instantiate(nullptr) : nullptr;
    auto* screen = screenObj ? screenObj->GetComponent<ModuleGameUkFall>() : nullptr;
    if (!screen) {
        state.SkipWithError("no chart screen in the template");
        return;
    }
    screenObj->SetActive(true);
    screen->SeedFlies(3);
    screen->Init(chart);
    screen->InitComponents();
    ComUkMeasure::beatPerMeamusre = screen->beatsPerMeasure;
    widgets::Show(screen->comChord.get(), true);
    screen->CreateMeasurePre(1);
    screen->isPlaying = true;
    screen->isGameStart = true;
    screen->elapsedTime = screen->OneMeasureTime();  // in measure 1
    std::vector<Weak<GameObject>> flies;
    auto flying = [&] {
        size_t n = 0;
        for (auto& f : flies) n += f ? 1 : 0;
        return n;
    };
    GameObject* flyTemplate = screen->comBeatHit.get();
    auto topUp = [&] {
        std::erase_if(flies, [](const Weak<GameObject>& f) { return !f; });
        while (flying() < size_t(kFlies)) {
            const size_t before = flyTemplate->parent()->children().size();
            screen->CreateEnergyFly();
            const auto& kids = flyTemplate->parent()->children();
            if (kids.size() == before) break;
            flies.emplace_back(kids.back().get());
        }
    };
    Engine::Get().Tick(kFrame);
    double frame = 0;
    size_t shown = 0;
    for (auto _ : state) {
        topUp();
        auto t0 = Clock::now();
        Engine::Get().Tick(kFrame);
        auto t1 = Clock::now();
        frame += Seconds(t0, t1);
        shown = std::max(shown, screen->usingStroke.size());
        state.SetIterationTime(Seconds(t0, t1));
    }
    if (shown != 3u || screen->isGameEnd) {
        state.SkipWithError("the screen did not scroll with three strips");
        return;
    }
    const double n = double(state.iterations());
    state.counters["chart_frame_us"] = frame / n * 1e6;
    state.counters["base_frame_us"] = base / double(frames) * 1e6;
    state.counters["ratio"] = (frame / n) / (base / double(frames));
    state.counters["frame_share"] = (frame / n) / kFrame;
    screenObj.reset();
    tpl.reset();
    Engine::Reset();
    PlayDevices::Bind(nullptr, nullptr);
}
BENCHMARK(BM_ChartFrame)->Arg(20)->Arg(0)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
