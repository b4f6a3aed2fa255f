#pragma once
// One strip and one lane from the widgets fixture template, on a fresh
// engine, driven by the manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/FileUtil.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UITemplate.h"
#include "play/widgets/ComUkChordContanor.h"
#include "play/widgets/ComUkMeasure.h"
#include "play/widgets/PlayWidgets.h"
#include "shell/content/ChartData.h"
#include "tests/support/TestSupport.h"

namespace zimbrel::test {

class WidgetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ComUkMeasure::SetWidth(600);
        ComUkMeasure::beatPerMeamusre = 0;
        RegisterPlayWidgetTemplates();
        auto text = ReadFile(std::string(ZIMBREL_FIXTURES) + "/play/widgets.json", size_t(1) << 20);
        ASSERT_TRUE(text);
        tpl_ = UITemplate::Parse(*text, "widgets");
        ASSERT_TRUE(tpl_);
        screen_ = tpl_->Instantiate(nullptr);
        ASSERT_TRUE(screen_);
        strip = screen_->transform().Find("Com_Measure")->gameObject()->GetComponent<ComUkMeasure>();
        lane = screen_->transform().Find("Com_Chord")->gameObject()->GetComponent<ComUkChordContanor>();
        ASSERT_NE(strip, nullptr);
        ASSERT_NE(lane, nullptr);
        Engine::Get().Tick(0.02);  // the strip's first frame
    }
    void TearDown() override {
        ComUkMeasure::SetWidth(600);
        ComUkMeasure::beatPerMeamusre = 0;
        screen_.reset();
        tpl_.reset();
        EngineTest::TearDown();
    }

    static void Pump(double seconds) { Engine::Get().Pump(seconds); }

    ComUkMeasure* strip = nullptr;
    ComUkChordContanor* lane = nullptr;

private:
    std::shared_ptr<UITemplate> tpl_;
    std::shared_ptr<GameObject> screen_;
};

// Chart records as the chart reader makes them.
inline Ref<beat> Beat(int32_t index, float length) {
    auto b = std::make_shared<beat>();
    b->index = index;
    b->length = length;
    return b;
}
inline Ref<beat> WithNote(Ref<beat> b, std::string items) {
    b->note = std::make_shared<notedata>();
    b->note->noteInfo = std::move(items);
    return b;
}
inline Ref<beat> WithStroke(Ref<beat> b, int32_t direction) {
    b->stroke = std::make_shared<strokedata>();
    b->stroke->direction = direction;
    return b;
}
inline Ref<beat> WithChord(Ref<beat> b, std::string name, std::vector<int32_t> frets = {}) {
    b->chord = std::make_shared<chorddata>();
    b->chord->chordType = std::move(name);
    b->chord->defaultStrings = std::move(frets);
    return b;
}
// A strum beat of the chart: a note record, a stroke and a chord.
inline Ref<beat> Strum(int32_t index, float length, std::string chord, int32_t direction = 1) {
    auto b = WithStroke(WithNote(Beat(index, length), "1:0@|@2:0@|@3:0@|@4:0"), direction);
    return chord.empty() ? b : WithChord(b, std::move(chord));
}
inline Ref<measureData> Measure(int32_t index, std::vector<Ref<beat>> beats) {
    auto m = std::make_shared<measureData>();
    m->index = index;
    m->beats = std::move(beats);
    return m;
}

}  // namespace zimbrel::test
