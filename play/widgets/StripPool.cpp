/*
 * Lends measure strips out and takes them back. A strip moves from unusedStroke to usingStroke in
 * GetStroke and back in ReleaseStroke, while measureIndex2ComMap records which strip lies at which
 * measure. PlaceMeasurePair drives this as the chart advances, filling strips ahead and releasing
 * one behind.
 */
#include "play/widgets/StripPool.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "play/widgets/WidgetUtil.h"
#include "shell/core/Tool.h"

namespace zimbrel {

ComUkMeasure* StripPool::GetStroke() {
    // Dead handles go first, so back() below yields a living strip. The strip released last is
    // reused first.
    std::erase_if(unusedStroke, [](const Weak<ComUkMeasure>& s) { return !s; });
    if (unusedStroke.empty()) {
        ComUkMeasure* made = CreateNewStroke();
        if (!made) return nullptr;
        unusedStroke.emplace_back(made);
    }
    ComUkMeasure* strip = unusedStroke.back().get();
    unusedStroke.pop_back();
    widgets::Show(strip, true);
    usingStroke.emplace_back(strip);
    return strip;
}

void StripPool::ReleaseStroke(ComUkMeasure* stroke) {
    if (!stroke) return;
    std::erase_if(usingStroke, [stroke](const Weak<ComUkMeasure>& s) { return s.get() == stroke || !s; });
    // A strip released twice is pooled once: twice, it would be handed to
    // two measures at the same time.
    if (std::find(unusedStroke.begin(), unusedStroke.end(), Weak<ComUkMeasure>(stroke)) == unusedStroke.end())
        unusedStroke.emplace_back(stroke);
    widgets::Show(stroke, false);
}

void StripPool::ReleaseAllStrokes() {
    // Walks a copy, because ReleaseStroke erases from usingStroke.
    for (auto& s : std::vector<Weak<ComUkMeasure>>(usingStroke)) ReleaseStroke(s.get());
    usingStroke.clear();
    measureIndex2ComMap.clear();
}

ComUkMeasure* StripPool::PlaceStroke(int32_t measure, const Vec3& at) {
    auto placed = measureIndex2ComMap.find(measure);
    // Null means either that the measure already has a living strip or that none could be had; in
    // both cases there is nothing to fill. An entry whose strip was destroyed is replaced.
    if (placed != measureIndex2ComMap.end() && placed->second) return nullptr;
    ComUkMeasure* strip = GetStroke();
    if (!strip) return nullptr;
    strip->transform().localPosition = at;
    measureIndex2ComMap[measure] = strip;
    return strip;
}

void StripPool::ReleaseMeasure(int32_t measure) {
    auto old = measureIndex2ComMap.find(measure);
    if (old == measureIndex2ComMap.end()) return;
    ReleaseStroke(old->second.get());
    measureIndex2ComMap.erase(old);
}

void StripPool::OpenFireOf(int32_t measure) {
    auto placed = measureIndex2ComMap.find(measure);
    if (placed == measureIndex2ComMap.end()) return;
    if (ComUkMeasure* strip = placed->second.get()) strip->OpenFire();
}

void StripPool::CloseAllFire() {
    for (auto& s : usingStroke)
        if (ComUkMeasure* strip = s.get()) strip->CloseFire();
}

void StripPool::PlaceMeasurePair(int32_t measure, const std::vector<Ref<measureData>>& measures, float x0, float y,
                                 float measureWidth, const FillStroke& fill) {
    for (int32_t n : {measure, measure + 1}) {
        // Records are matched by their own index, not by their position in the vector; past the
        // last measure nothing is found and nothing placed.
        auto record = std::find_if(measures.begin(), measures.end(),
                                   [n](const Ref<measureData>& m) { return m && m->index == n; });
        if (record == measures.end()) continue;
        // With x0 = 100 and a width of 2400, measure 3 goes to x = 7300. A measure placed by the
        // previous call yields null and is not filled again.
        ComUkMeasure* strip = PlaceStroke(n, {x0 + float(n) * measureWidth, y, 0});
        if (strip && fill) fill(*strip, *record);
    }
    // At measure 5 this frees 3, leaving 4, 5 and 6 in place.
    ReleaseMeasure(measure - 2);
}

// `screen` serves only the log line. A copy that lacks the strip component also gives null.
ComUkMeasure* StripPool::CopyStroke(const ComUkMeasure* tpl, GameObject* panel, const char* screen) {
    if (!tpl || !panel) {
        Log::Error(std::string("[error] ") + screen + ": no strip template or no scrolling panel");
        return nullptr;
    }
    GameObject* copy = Tool::InitPrefab(tpl->gameObject(), panel, false);
    return copy ? copy->GetComponent<ComUkMeasure>() : nullptr;
}

}  // namespace zimbrel
