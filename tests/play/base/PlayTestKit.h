/*
 * Provides a play mode that records what the base class asks of it, and builders that make charts
 * in memory. A test composes beats into measures and measures into a chart, hands that to the
 * mode's Init and steps the clock with OnUpdate or Frame. The load tests instead set the three
 * names and call LoadModule, which starts the configuration step. The counters and lists are
 * public, so tests read the results directly.
 */
#pragma once
// Helpers for the play-base tests: chart builders and a concrete play mode
// (the recording stand-in for the analyser and the fretboard lives with the
// fakes).
#include <string>
#include <vector>

#include "play/base/ModuleGameFallBaseUk.h"
#include "play/music/PlayDevices.h"
#include "tests/fakes/play/RecordingDevices.h"

namespace zimbrel::playtest {

using test::Join;
using test::Num;
using test::RecordingDevices;

// A play mode with settable names that records its reactions.
class TestMode : public ModuleGameFallBaseUk {
public:
    // Read through AddOneEmptyMeasure, so a test has to set it before Init builds the timeline.
    bool leadIn = true;
    std::string gtp, sdata, bgm;
    int componentsRuns = 0, modelRuns = 0;
    std::vector<int32_t> passes, misses;

    bool AddOneEmptyMeasure() const override { return leadIn; }
    bool isUk() const override { return true; }
    std::string GetBgmName() override { return bgm; }
    std::string GetGtpName() override { return gtp; }
    std::string GetSdataName() override { return sdata; }
    void InitComponents() override {
        ++componentsRuns;
        gameMissData.clear();
    }
    void InitModel() override { ++modelRuns; }
    void OnValidPass(int32_t index) override { passes.push_back(index); }
    void OnValidMiss(int32_t index) override { misses.push_back(index); }
    // A coroutine that finishes at once, so no test waits for a countdown.
    Task CounterDown() override { co_return; }
    void SetBackGround(bool) override {}
    void OnGameEnd() override {}
    int32_t moduleID() const override { return 5; }
    void LoadModule(UIDataPtr) override { InitConfig(); }
    bool UnloadModule(bool) override { return true; }
    // Steps the clock and arms each new beat, as a mode's frame does.
    void Frame(float dt, bool validating = true) {
        // Remembered because OnUpdate moves the index itself; comparing afterwards is how a new
        // beat is noticed. SetValidating is called just for a new beat, while TakeBeatHits runs on
        // each frame.
        const int32_t before = currentBeatIndex;
        OnUpdate(dt);
        if (currentBeatIndex != before) SetValidating(true, validating);
        TakeBeatHits();
    }
};

// --- chart builders ---
inline Ref<beat> Note(float length, const std::string& items = "1:0", const std::string& figure = "") {
    auto b = std::make_shared<beat>();
    b->length = length;
    b->note = std::make_shared<notedata>();
    b->note->noteInfo = items;
    // Without a figure the chord stays null. The beat has no stroke in either case, so it is a
    // picked note and not a strum.
    if (!figure.empty()) {
        b->chord = std::make_shared<chorddata>();
        b->chord->chordType = figure;
    }
    return b;
}
// A rest is a beat with a length but no note, chord or stroke.
inline Ref<beat> Rest(float length) {
    auto b = std::make_shared<beat>();
    b->length = length;
    return b;
}
inline Ref<beat> Chord(float length, const std::string& type, std::vector<int32_t> frets = {3, 0, 0, 0},
                       bool withNote = true) {
    auto b = std::make_shared<beat>();
    b->length = length;
    b->chord = std::make_shared<chorddata>();
    b->chord->chordType = type;
    b->chord->defaultStrings = frets;
    b->stroke = std::make_shared<strokedata>();
    b->stroke->direction = -1;
    if (withNote) {
        std::string items;
        // Strings are numbered from 1 and each entry ends with the separator. The default frets
        // {3, 0, 0, 0} give "1:3@|@2:0@|@3:0@|@4:0@|@".
        for (size_t s = 0; s < frets.size(); ++s) items += std::to_string(s + 1) + ":" + std::to_string(frets[s]) + "@|@";
        b->note = std::make_shared<notedata>();
        b->note->noteInfo = items;
    }
    return b;
}
inline Ref<measureData> Measure(int32_t index, std::vector<Ref<beat>> beats) {
    auto m = std::make_shared<measureData>();
    m->index = index;
    // Overwrites the index of the beats passed in, counting from 0 within the measure. The beats
    // are shared pointers, so one beat placed in two measures would keep the later index.
    for (size_t i = 0; i < beats.size(); ++i) beats[i]->index = int32_t(i);
    m->beats = beats;
    return m;
}
// The loop text lists measure numbers joined by "@|@", such as "1@|@2". An empty text plays the
// measures in their stored order.
inline Ref<model> Chart(int32_t bpm, const std::string& flag, const std::string& loop,
                        std::vector<Ref<measureData>> measures) {
    auto c = std::make_shared<model>();
    c->bpm = bpm;
    c->beatFlag = flag;
    c->loop = loop;
    c->measures = measures;
    return c;
}

}  // namespace zimbrel::playtest
