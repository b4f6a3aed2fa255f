#pragma once
// Lyrics: a lyric file is a JSON list of lines (lycSentenceData).
#include "shell/content/ContentTypes.h"

namespace zimbrel {

struct lycWordData {
    float stime = 0;  // ms from the start of its line
    float duration = 0;
    Text txt;
    ZIMBREL_JSON_FIELDS(lycWordData, stime, duration, txt)
};

struct lycSentenceData {
    float stime = 0;  // ms from the start of the song
    float duration = 0;
    RecordList<lycWordData> words;  // none when absent
    ZIMBREL_JSON_FIELDS(lycSentenceData, stime, duration, words)
};

}  // namespace zimbrel
