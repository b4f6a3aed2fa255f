/*
 * Turns a chart into a flat timeline and steps a clock across it. Init resets the run and checks
 * tempo and signature, then InitData walks the loop list and appends beats while a running start
 * time S grows. The beat arrays and maps filled there share one beat index, so they have to change
 * together. OnUpdate later moves the beat, measure and unit counters forward against elapsedTime.
 * A refused chart leaves an empty timeline, on which OnUpdate reports the end of the game at once.
 */
#include "play/base/ModuleGameDataBase.h"

#include <cmath>
#include <set>

#include "platform/core/Log.h"
#include "shell/content/LightItem.h"

namespace zimbrel {
namespace {

// "N:M" with two whole numbers in 1..kMaxSignaturePart.
bool ParseSignature(const std::string& text, int32_t& n, int32_t& m) {
    // "3:4" gives n = 3 and m = 4; a second colon, as in "3:4:4", is refused before any number is
    // parsed.
    auto colon = text.find(':');
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) return false;
    if (!ParseWholeNumber(std::string_view(text).substr(0, colon), n)) return false;
    if (!ParseWholeNumber(std::string_view(text).substr(colon + 1), m)) return false;
    const int32_t cap = ModuleGameDataBase::kMaxSignaturePart;
    return n >= 1 && n <= cap && m >= 1 && m <= cap;
}

bool HasNoteOrStroke(const beat& b) { return b.note || b.stroke; }

}  // namespace

float ModuleGameDataBase::OneBpmTime() const {
    // Guards both divisions, so callers get 0 before a chart is set. In 4:4 at 120 bpm a unit is
    // 4/4 x 60/120 = 0.5 s; in 6:8 it is 0.25 s.
    if (measure <= 0 || bmp <= 0) return 0;
    return 4.0f / float(measure) * 60.0f / float(bmp);
}

float ModuleGameDataBase::OneMeasureTime() const {
    if (measure <= 0 || bmp <= 0) return 0;
    return 4.0f / float(measure) * float(beatsPerMeasure) * 60.0f / float(bmp);
}

int32_t ModuleGameDataBase::IndexOf(const beat* b) const {
    auto it = beats2indexMap.find(b);
    return it == beats2indexMap.end() ? -1 : it->second;
}

void ModuleGameDataBase::ClearTimeline() {
    validResultsArray.clear();
    beatsArray.clear();
    beats2indexMap.clear();
    beatsStartTimeMap.clear();
    beatsLengthMap.clear();
    measureStartTimeMap.clear();
    beatToChordMap.clear();
    chordArray.clear();
    beatHitQueueList.clear();
    chordMaxCount.clear();
    chordCountMap.clear();
}

bool ModuleGameDataBase::Init(const Ref<model>& chart) {
    // Raised before any check, so even a refused chart retires the delayed work of the run before
    // it.
    ++runGeneration_;
    modeldata = chart;
    isPlaying = isGameStart = isPause = isGameEnd = false;
    elapsedTime = 0;
    currentBeatIndex = -1;
    currentMeasureIndex = -1;
    currentBMPIndex = 0;
    measuresArray.clear();
    ClearTimeline();
    isValiding = false;
    if (!chart) {
        Log::Error("[error] play: no chart");
        return false;
    }
    bmp = chart->bpm;
    if (chart->measures) measuresArray = *chart->measures;
    if (bmp <= 0 || bmp > kMaxBpm) {
        Log::Error("[error] play: chart tempo out of range: " + std::to_string(bmp));
        return false;
    }
    int32_t n = 0, m = 0;
    if (!ParseSignature(chart->beatFlag.value_or(""), n, m)) {
        Log::Error("[error] play: bad beat signature: \"" + chart->beatFlag.value_or("") + "\"");
        return false;
    }
    beatsPerMeasure = n;
    measure = m;
    // InitData can refuse a chart halfway, with beats already appended, hence the second clearing.
    if (!InitData()) {
        ClearTimeline();
        return false;
    }
    return true;
}

void ModuleGameDataBase::AppendBeat(const Ref<beat>& b, float start, float lengthUnits) {
    // Read before the push, so the index equals the record's position in beatsArray. Starts are
    // stored in seconds, lengths in beat units.
    const int32_t i = int32_t(beatsArray.size());
    beatsArray.push_back(b);
    beats2indexMap[b.get()] = i;
    beatsStartTimeMap[i] = start;
    beatsLengthMap[i] = lengthUnits;
}

bool ModuleGameDataBase::InitData() {
    const float unit = OneBpmTime();
    float S = 0;
    const bool leadIn = AddOneEmptyMeasure();
    // In 4:4 at 120 bpm the empty beats take indices 0 to 3 and S reaches 2.0 s before the first
    // chart beat. They get no entry in validResultsArray, so a position there differs from the
    // beat index stored in it.
    if (leadIn) {
        measureStartTimeMap[0] = 0;
        for (int32_t k = 0; k < beatsPerMeasure; ++k) {
            auto empty = std::make_shared<beat>();
            empty->index = k;
            empty->length = 1;
            AppendBeat(empty, S, 1);
            S += unit;
        }
    }

    // The loop list; an empty one plays every measure once, in stored order.
    std::vector<std::string> entries = SplitLightText(modeldata->loop.value_or(""));
    if (entries.empty()) {
        Log::Warning("play: the chart has no loop list; its measures play once in stored order");
        for (const auto& md : measuresArray)
            if (md) entries.push_back(std::to_string(md->index));
    }
    std::set<int32_t> seen;
    for (const auto& e : entries) {
        int32_t n = 0;
        // A measure played twice would put the same beat records on the timeline again, and
        // beats2indexMap can hold one index per record. Entries that are no number pass here and
        // are skipped with a log line below.
        if (ParseWholeNumber(e, n) && !seen.insert(n).second) {
            Log::Error("[error] play: the loop list names measure " + std::to_string(n) + " twice");
            return false;
        }
    }

    for (size_t p = 0; p < entries.size(); ++p) {
        int32_t n = 0;
        Ref<measureData> md;
        if (ParseWholeNumber(entries[p], n)) {
            for (const auto& cand : measuresArray)
                if (cand && cand->index == n) {
                    md = cand;
                    break;
                }
        }
        if (!md) {
            Log::Error("[error]  Not Found MeasureInfo Index:" + entries[p]);
            // S stays put, so the next measure closes the gap.
            continue;
        }
        // Key 0 belongs to the lead-in when there is one, so measure 1 gets key 1 with it and key
        // 0 without.
        measureStartTimeMap[leadIn ? n : n - 1] = S;
        // Starts afresh in each measure, so a chord held over the bar line counts as a new start.
        std::string lastChord = " ";
        if (!md->beats) continue;
        for (const auto& b : *md->beats) {
            if (!b) continue;
            if (!std::isfinite(b->length) || b->length < 0) {
                Log::Error("[error] play: beat " + std::to_string(b->index) + " of measure " + std::to_string(n) +
                           " has a bad length");
                return false;
            }
            if (HasNoteOrStroke(*b)) {
                if (beats2indexMap.count(b.get())) {
                    Log::Error("[error] play: a beat record stands twice in the chart");
                    return false;
                }
                // The position in the loop list, not the measure's own index; skipped entries
                // still take up a position.
                b->mesureId = int32_t(p);
                const int32_t i = int32_t(beatsArray.size());
                validResultsArray.push_back({i, S, 0, false});
                if (b->chord) {
                    const std::string type = b->chord->chordType.value_or("");
                    // Counts chord changes, not chord beats: C C G C adds two starts for C and one
                    // for G. A beat without a chord leaves lastChord alone, while a chord without
                    // a type resets it.
                    if (!type.empty() && type != lastChord) {
                        beatToChordMap[i] = b->chord;
                        chordMaxCount[type] += 1;
                        chordCountMap.try_emplace(type, 0);
                        chordArray.push_back(b->chord);
                    }
                    lastChord = type;
                }
                AppendBeat(b, S, b->length);
            } else if (!beatsArray.empty()) {
                // A rest gets no index and extends the beat before it: a beat of length 1 and a
                // rest of 1 are stored as length 2. With nothing before it, a rest just moves S.
                beatsLengthMap[int32_t(beatsArray.size()) - 1] += b->length;
            }
            S += b->length * unit;
        }
    }
    // Lead-in beats don't count here, so a chart made of rests is refused.
    if (validResultsArray.empty()) {
        Log::Error("[error] play: the chart has no beat to play");
        return false;
    }
    return true;
}

void ModuleGameDataBase::OnUpdate(float deltatime) {
    elapsedTime += deltatime;
    if (currentBeatIndex < 0) currentBeatIndex = 0;
    if (currentMeasureIndex < 0) currentMeasureIndex = 0;
    const int32_t count = int32_t(beatsArray.size());
    const float unit = OneBpmTime();
    if (currentBeatIndex < count) {
        const float s = beatsStartTimeMap[currentBeatIndex];
        const float d = beatsLengthMap[currentBeatIndex] * unit;
        // At most one beat is passed per call; after a long frame the index catches up over the
        // following calls. The measure step below works the same way.
        if (elapsedTime >= s + d) {
            ++currentBeatIndex;
            if (currentBeatIndex >= count) {
                isPlaying = false;
                isGameEnd = true;
            }
        }
    } else {
        isPlaying = false;
        isGameEnd = true;
    }
    auto next = measureStartTimeMap.find(currentMeasureIndex + 1);
    if (next != measureStartTimeMap.end() && elapsedTime >= next->second) ++currentMeasureIndex;
    auto cur = measureStartTimeMap.find(currentMeasureIndex);
    // With 2.75 s elapsed, a measure start of 2.0 s and a unit of 0.5 s, the index is floor(1.5) =
    // 1.
    if (cur != measureStartTimeMap.end() && unit > 0)
        currentBMPIndex = int32_t(std::floor((elapsedTime - cur->second) / unit));
}

}  // namespace zimbrel
