#pragma once
// Helpers for the play-base tests: chart builders, a recording stand-in for
// the analyser and the fretboard, and a concrete play mode.
#include <cstdio>
#include <string>
#include <vector>

#include "play/base/ModuleGameFallBaseUk.h"
#include "play/base/PlayDevices.h"

namespace zimbrel::playtest {

inline std::string Num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", double(v));
    return b;
}
inline std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
    return "[" + s + "]";
}
inline std::string Join(const std::vector<float>& v) {
    std::vector<std::string> t;
    for (float f : v) t.push_back(Num(f));
    return Join(t);
}

// Writes every call as one line.
class RecordingDevices : public IPlayAnalyser, public IPlayFretboard {
public:
    std::vector<std::string> calls;
    Receiver receiver;
    void PStartValidateManager(int32_t rate, int32_t frame, int32_t type, const std::string& config) override {
        calls.push_back("start " + std::to_string(rate) + " " + std::to_string(frame) + " " + std::to_string(type) +
                        " " + config);
    }
    void PStopValidateManager() override { calls.push_back("stop"); }
    void PSetCallBack(Receiver r) override {
        receiver = std::move(r);
        calls.push_back(receiver ? "callback set" : "callback cleared");
    }
    void PSetInValidating(bool flag, float offset, float length, int32_t tag) override {
        calls.push_back("window " + std::to_string(int(flag)) + " " + Num(offset) + " " + Num(length) + " " +
                        std::to_string(tag));
    }
    void PSetFreqValidInfo(int32_t index, const std::vector<float>& freqs, int32_t size,
                           const std::vector<float>& cfreqs, int32_t csize, int32_t count, int32_t tag) override {
        calls.push_back("freq " + std::to_string(index) + " " + Join(freqs) + " " + std::to_string(size) + " " +
                        Join(cfreqs) + " " + std::to_string(csize) + " " + std::to_string(count) + " " +
                        std::to_string(tag));
    }
    bool SendLeftData(const std::vector<std::string>& items, bool uk) override {
        calls.push_back("left " + Join(items) + " " + std::to_string(int(uk)));
        return true;
    }
    bool SendRightData(const std::vector<std::string>& items, float length, bool uk, int32_t capo) override {
        calls.push_back("right " + Join(items) + " " + Num(length) + " " + std::to_string(int(uk)) + " " +
                        std::to_string(capo));
        return true;
    }
    void SendCustomData(int32_t flag) override { calls.push_back("custom " + std::to_string(flag)); }
    void ShowContentInfo(bool uk) override { calls.push_back("content " + std::to_string(int(uk))); }
};

// A play mode with settable names that records its reactions.
class TestMode : public ModuleGameFallBaseUk {
public:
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
    Task CounterDown() override { co_return; }
    void SetBackGround(bool) override {}
    void OnGameEnd() override {}
    int32_t moduleID() const override { return 5; }
    void LoadModule(UIDataPtr) override { InitConfig(); }
    bool UnloadModule(bool) override { return true; }
    // Steps the clock and arms each new beat, as a mode's frame does.
    void Frame(float dt, bool validating = true) {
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
    if (!figure.empty()) {
        b->chord = std::make_shared<chorddata>();
        b->chord->chordType = figure;
    }
    return b;
}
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
        for (size_t s = 0; s < frets.size(); ++s) items += std::to_string(s + 1) + ":" + std::to_string(frets[s]) + "@|@";
        b->note = std::make_shared<notedata>();
        b->note->noteInfo = items;
    }
    return b;
}
inline Ref<measureData> Measure(int32_t index, std::vector<Ref<beat>> beats) {
    auto m = std::make_shared<measureData>();
    m->index = index;
    for (size_t i = 0; i < beats.size(); ++i) beats[i]->index = int32_t(i);
    m->beats = beats;
    return m;
}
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
