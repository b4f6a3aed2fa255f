#pragma once
// The measure strip of the scrolling play screens: one chart measure (beat
// bands, strum arrows with chord names, note dots on the strings) or one
// strum-trainer strip (arrows with a strum label and a chord card at each
// chord change). The screen owns a pool of strips, places and moves them;
// the strip builds its content and hands the widgets the screen animates
// back through the maps the screen passes in.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"
#include "shell/content/ChartData.h"
#include "shell/ui/RefDic.h"
#include "shell/ui/UINode.h"

namespace zimbrel {

class ComUkMeasure : public Cloneable<ComUkMeasure> {
public:
    using WidgetList = std::vector<Weak<UIWidget>>;

    // Width in pixels of one beat unit, on every strip.
    static inline int32_t measureWidth = 600;
    // Beats per measure of the chart being played (the play screen writes it).
    static inline int32_t beatPerMeamusre = 0;
    static void SetWidth(int32_t width) { measureWidth = width; }

    // Template of one beat band (a sprite).
    Weak<GameObject> BeatLine;
    // Beat objects of the last layout; destroyed by the next one.
    std::vector<Weak<GameObject>> unsedBeat;
    // The bands, from the left.
    std::vector<Weak<UISprite>> unsedLine;
    // Template of one beat object.
    Weak<RefDicObj> refdic;
    Weak<UINode> fireFx;
    // The beats per measure unsedLine was built for.
    int32_t currentBeatPerMea = 0;

    // One chart measure; fills id2BeatMap and id2BeatPrepare under each
    // beat's position in allBeats. fireCombo is not read.
    void Set(const Ref<measureData>& data, const std::vector<float>& stringPosY,
             const std::vector<Ref<beat>>& allBeats, std::map<int32_t, WidgetList>& id2BeatMap,
             std::map<int32_t, Weak<UIWidget>>& id2BeatPrepare, bool fromLib, bool fireCombo);
    // One strum-trainer strip; the three collections are keyed by beat.index.
    void SetStrike(const std::vector<Ref<beat>>& allBeats, WidgetList& index2Widget,
                   std::map<int32_t, Weak<UILabel>>& index2text,
                   std::map<int32_t, Weak<RefDicObj>>& index2MeasureRef, bool strikeChord);
    void OpenFire();
    void CloseFire();

    void Start() override;
    void OnCloned(const GameObject& src, GameObject& dst) override;

private:
    void PrepareLayout(bool chartMeasure);
    void SetLocalZ(float z);
    RefDicObj* NewBeat(float p);
};

}  // namespace zimbrel
