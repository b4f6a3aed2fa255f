#pragma once
// What the stand-in analyser library records, read by the tests through
// fakeAnalyserState(); fakeAnalyserRaise() calls the registered handler from
// a thread of the library with a record whose errFreq buffer is overwritten
// as soon as the handler returns.
#include <cstdint>

struct FakeAnalyserState {
    int32_t starts, adds, stops;
    int32_t lastRate, lastFrame, lastType;
    int32_t freqCalls;
    int32_t lastIndex, lastSize, lastCsize, lastCount;
    int32_t notesNull, chordNull;
    float firstNote, firstChord;
    int32_t samplePosition;
    int32_t setInValidatingCalls, lastFlag;
    float lastOffset, lastLength;
    int32_t referenceCalls, referenceFrames, referenceChannels, referenceRate;
};
