#pragma once
// The first play-screen base: turns a chart into a timeline of beats with
// start times and lengths, and runs the game clock over it. Main thread only.
//
// Times: a beat unit (one beat of the chart's signature N:M, a 1/M note)
// lasts 4/M x 60/bpm seconds, a measure N beat units; chart lengths count
// beat units.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "shell/content/ChartData.h"
#include "shell/modules/UIBase.h"

namespace zimbrel {

class ModuleGameDataBase : public UIBaseModule {
public:
    // One judged beat.
    struct validResult {
        int32_t index = 0;
        float startTime = 0;
        int32_t score = 0;
        bool validated = false;
    };

    // --- virtual operations (in slot order) ---
    // Whether the timeline begins with one empty lead-in measure.
    virtual bool AddOneEmptyMeasure() const { return true; }

    // --- run state ---
    bool isPlaying = false;
    bool isGameStart = false;
    bool isPause = false;
    bool isGameEnd = false;
    float elapsedTime = 0;
    int32_t currentBeatIndex = -1;
    int32_t currentMeasureIndex = -1;
    int32_t currentBMPIndex = 0;
    int32_t beatsPerMeasure = 0;
    int32_t bmp = 0;
    int32_t measure = 4;
    std::vector<Ref<measureData>> measuresArray;
    std::vector<validResult> validResultsArray;
    std::vector<Ref<beat>> beatsArray;
    // Keyed by the record (the timeline holds every record it names).
    std::unordered_map<const beat*, int32_t> beats2indexMap;
    std::map<int32_t, float> beatsStartTimeMap;
    std::map<int32_t, float> beatsLengthMap;
    std::map<int32_t, float> measureStartTimeMap;
    std::map<int32_t, Ref<chorddata>> beatToChordMap;
    std::vector<Ref<chorddata>> chordArray;
    std::deque<int32_t> beatHitQueueList;
    std::map<std::string, int32_t> chordMaxCount;
    std::map<std::string, int32_t> chordCountMap;
    bool isValiding = false;
    Ref<model> modeldata;

    // --- time values ---
    float OneBpmTime() const;
    float OneMeasureTime() const;
    float OneBeatLength(const beat& b) const { return b.length * OneBpmTime(); }
    float BeatSpeed() const { return measure > 0 ? 4.0f / float(measure) : 0.0f; }

    // Resets the run state for a chart and builds its timeline. A chart with
    // a tempo of 0 or less, a bad signature, a repeated loop entry, a beat of
    // negative length or no beat to play is refused: logged, false, and the
    // screen holds no timeline.
    bool Init(const Ref<model>& chart);
    // One clock step (the modes call it once per frame while isPlaying).
    void OnUpdate(float deltatime);
    // The app lost (false) or regained (true) focus.
    virtual void OnApplicationFocus(bool focus) { isPause = !focus; }

    // The timeline index of a beat record; -1 when it has none.
    int32_t IndexOf(const beat* b) const;

    // Limits of an accepted chart.
    static constexpr int32_t kMaxBpm = 1000;
    static constexpr int32_t kMaxSignaturePart = 64;

protected:
    // Builds the timeline from modeldata; false (logged) when refused.
    bool InitData();
    // Empties the timeline (a refused chart leaves nothing half built).
    void ClearTimeline();
    // Grows with every Init: delayed work of an earlier run checks it.
    uint32_t runGeneration_ = 0;

private:
    void AppendBeat(const Ref<beat>& b, float start, float lengthUnits);
};

}  // namespace zimbrel
