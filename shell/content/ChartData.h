#pragma once
// The chart of a song or lesson, read from the chart JSON as a `model`.
#include <cstdint>

#include "shell/content/ContentTypes.h"

namespace zimbrel {

// Single notes to light and judge.
struct notedata {
    Text noteInfo;  // light items, see LightItem.h
    Text effect;
    ZIMBREL_JSON_FIELDS(notedata, noteInfo, effect)
};

struct chorddata {
    // The chord's name: root A..G, optional '#'/'b', further letters; the
    // names "1st".."6th" mark a beat played as single notes.
    Text chordType;
    // Per string, string 1 first: pressed fret (<= 0 not pressed).
    List<int32_t> defaultStrings;
    // Per string, string 1 first: finger number from 1 (< 1 none).
    List<int32_t> fingerStrings;
    ZIMBREL_JSON_FIELDS(chorddata, chordType, defaultStrings, fingerStrings)
};

struct strokedata {
    int32_t direction = 0;  // -1 down, 1 up, other values no strum
    List<int32_t> strokeStringInfo;
    Text strokSpecial;  // light items fixing a string's fret for judging
    ZIMBREL_JSON_FIELDS(strokedata, direction, strokeStringInfo, strokSpecial)
};

struct beat {
    int32_t index = 0;
    float length = 0;  // in counted beats of the chart's signature
    int32_t mesureId = 0;  // set by the play timeline
    Text group;
    Ref<notedata> note;
    Ref<chorddata> chord;
    Ref<strokedata> stroke;

    // A new beat with the same values; note, chord and stroke are shared.
    Ref<beat> GetClone() const { return std::make_shared<beat>(*this); }

    ZIMBREL_JSON_FIELDS(beat, index, length, mesureId, group, note, chord, stroke)
};

struct measureData {
    int32_t index = 0;
    RecordList<beat> beats = NewList<Ref<beat>>();
    ZIMBREL_JSON_FIELDS(measureData, index, beats)
};

struct model {
    Text key;
    Text title;
    int32_t bpm = 0;
    Text beatFlag;  // "N:M"
    Text type;
    Text loop;  // measureData.index values joined by "@|@"
    int32_t capo = 0;
    RecordList<measureData> measures;  // none when absent
    ZIMBREL_JSON_FIELDS(model, key, title, bpm, beatFlag, type, loop, capo, measures)
};

}  // namespace zimbrel
