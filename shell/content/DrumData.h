/*
 * Nests plain records under ukDrumpBeat, which holds a list of sources and a list of gtpbeat
 * entries, each with two lists of beatinfo.
 */
#pragma once
// Drum accompaniment records: data types only; nothing reads or writes them yet.
#include <cstdint>

#include "shell/content/ContentTypes.h"

namespace zimbrel {

struct beatinfo {
    float duration = 0;
    float overBeat = 0;
    float startBeat = 0;
    float startTime = 0;
    ZIMBREL_JSON_FIELDS(beatinfo, duration, overBeat, startBeat, startTime)
};

struct gtpbeat {
    int32_t beat1ID = 0;
    int32_t beat2ID = 0;
    Text gtp;
    int32_t quantity = 0;
    // Both lists start present but empty, so a new record can be appended to without creating them
    // first; their elements are shared pointers and can be null.
    RecordList<beatinfo> bea1List = NewList<Ref<beatinfo>>();
    RecordList<beatinfo> bea2List = NewList<Ref<beatinfo>>();
    ZIMBREL_JSON_FIELDS(gtpbeat, beat1ID, beat2ID, gtp, quantity, bea1List, bea2List)
};

struct beatsrc {
    int32_t id = 0;
    Text name;
    Text sname;
    ZIMBREL_JSON_FIELDS(beatsrc, id, name, sname)
};

struct ukDrumpBeat {
    RecordList<beatsrc> BeatSrc = NewList<Ref<beatsrc>>();
    RecordList<gtpbeat> GtpBeats = NewList<Ref<gtpbeat>>();
    ZIMBREL_JSON_FIELDS(ukDrumpBeat, BeatSrc, GtpBeats)
};

}  // namespace zimbrel
