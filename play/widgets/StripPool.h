#pragma once
// The pool of measure strips a scrolling play screen lays along its chart.
// A strip is copied from the screen's template strip when the pool is empty,
// shown while a measure uses it, and hidden and kept for a later measure
// once its measure has scrolled past. A strip destroyed from outside counts
// as gone. The screen derives from the pool and says how a strip is made.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/scene/Math.h"
#include "play/widgets/ComUkMeasure.h"
#include "shell/content/ChartData.h"

namespace zimbrel {

class StripPool {
public:
    virtual ~StripPool() = default;

    // The strips hidden in the pool, those shown, and the strip of each
    // measure laid now.
    std::vector<Weak<ComUkMeasure>> unusedStroke;
    std::vector<Weak<ComUkMeasure>> usingStroke;
    std::map<int32_t, Weak<ComUkMeasure>> measureIndex2ComMap;

    // A strip from the pool (a new one when it is empty), shown and listed
    // in use; null when none can be made.
    ComUkMeasure* GetStroke();
    // Hides a strip and keeps it for later; nothing for null.
    void ReleaseStroke(ComUkMeasure* stroke);
    // Every strip in use goes back to the pool; no measure keeps one.
    void ReleaseAllStrokes();

    // The strip for `measure` at `at`, listed as that measure's; null when
    // the measure already has a live strip or none can be made.
    ComUkMeasure* PlaceStroke(int32_t measure, const Vec3& at);
    // Releases the strip of `measure`, if it has one.
    void ReleaseMeasure(int32_t measure);
    // Lights the combo fire on the strip of `measure`, if it has one.
    void OpenFireOf(int32_t measure);
    // Puts the combo fire out on every strip in use.
    void CloseAllFire();

    // Fills a new strip with its measure of the chart.
    using FillStroke = std::function<void(ComUkMeasure& strip, const Ref<measureData>& measure)>;
    // Lays `measure` and the measure after it, each one the chart has and
    // that has no strip yet, at x = `x0` + n * `measureWidth` on the line
    // `y`; then releases the strip of the measure two before.
    void PlaceMeasurePair(int32_t measure, const std::vector<Ref<measureData>>& measures, float x0, float y,
                          float measureWidth, const FillStroke& fill);

protected:
    StripPool() = default;
    StripPool(const StripPool&) = default;
    StripPool& operator=(const StripPool&) = default;

    // A new strip, hidden and not yet pooled; null when it cannot be made.
    virtual ComUkMeasure* CreateNewStroke() = 0;
    // A hidden copy of the template strip under the scrolling panel; null
    // (logged as "[error] <screen>: no strip template or no scrolling
    // panel") when either is missing.
    static ComUkMeasure* CopyStroke(const ComUkMeasure* tpl, GameObject* panel, const char* screen);
};

}  // namespace zimbrel
