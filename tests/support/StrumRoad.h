#pragma once
// The strum trainer's stages played in the whole app on the wall clock, as a
// finger and an instrument would: a take rendered from the lesson's pattern
// and its song, heard by the real device library through the capture file,
// and the stage buttons tapped as they show. The lesson must already be on
// its way to the trainer (opened through the loading screen); PlayStrumRoad
// returns when the result window opens or the time is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/TapDriver.h"
#include "platform/scene/Engine.h"
#include "play/strum/ModuleGameStrike.h"
#include "shell/modules/ModuleManager.h"
#include "tools/chordsynth/ChordSynth.h"
#include "tools/samplesong/SampleSong.h"

namespace zimbrel::test {

// One stroke of a strum pattern, in beats from the start of its measure.
struct PatternStroke {
    double start = 0, length = 0;
    bool down = true;
};

// The strokes of a lesson's pattern text, as the trainer's record reads it:
// n slots of 4/n beats, a 0 lengthening the stroke before.
inline std::vector<PatternStroke> StrumPattern(const std::string& beats) {
    std::vector<int> values;
    size_t at = 0;
    while (at <= beats.size()) {
        size_t comma = beats.find(',', at);
        if (comma == std::string::npos) comma = beats.size();
        const std::string piece = beats.substr(at, comma - at);
        if (piece.find_first_not_of(" ") != std::string::npos) values.push_back(std::stoi(piece));
        at = comma + 1;
    }
    std::vector<PatternStroke> out;
    const double slot = values.empty() ? 0 : 4.0 / double(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == 0) {
            if (!out.empty()) out.back().length += slot;
            continue;
        }
        out.push_back({double(i) * slot, slot, values[i] == -1});
    }
    return out;
}

// Where the take's parts stand, seconds from the capture's first sample
// (the analyser starts when the trainer has appeared; the listen button is
// tapped in the next frame). Each stage waits frame by frame, so the app
// comes a little later than the nominal times: by about half a frame per
// wait and a frame per tap. The take is played that much later.
struct StrumRoadTimes {
    explicit StrumRoadTimes(double bpm) : measure(240.0 / bpm) {}
    double measure;           // one 4/4 measure of the pattern
    double frame = 1.0 / 42;  // the trainer's frame rate
    double Listen() const { return 1.5 * frame; }
    // Listening (3 measures, each end waiting a frame), the tap, the count
    // (four waits), then the run's first frame.
    double Run1() const { return Listen() + 3 * measure + 2 * frame + 3.5 + 3 * frame; }
    // Three loops, the 2-s step, the count.
    double Run2() const { return Run1() + 3 * measure + 2 * frame + 2.0 + 3.5 + 3 * frame; }
    // Three loops, the song button, the 1-s step, the count: the song clock
    // starts with the lead-in measure. These steps wait on timers rather
    // than frame by frame: measured, the song clock starts within a few
    // hundredths of this, where frame waits counted as above put the take
    // some 0.2 s late, at the edge of the song's windows.
    double Song() const { return Run2() + 3 * measure + 1.0 + 3.5; }
};

// The take of a whole road: C strummed on every stroke of both practice
// runs, then the song after its lead-in measure; the wrong take plays
// another chord on every stroke and beat.
inline std::vector<float> RenderStrumTake(bool right, const std::vector<PatternStroke>& pattern, double bpm,
                                          const samplesong::Song& song, const StrumRoadTimes& road, int rate) {
    samplesong::Song practice;
    practice.bpm = bpm;
    practice.beatUnit = road.measure / 4;
    practice.measureTime = road.measure;
    for (double run : {road.Run1(), road.Run2()})
        for (int loop = 0; loop < 3; ++loop)
            for (const PatternStroke& k : pattern) {
                samplesong::Event e;
                e.start = run + loop * road.measure + k.start * practice.beatUnit;
                e.length = k.length * practice.beatUnit;
                e.strum = true;
                e.down = k.down;
                e.chord = "C";
                e.items = {{1, 3}, {2, 0}, {3, 0}, {4, 0}};
                practice.events.push_back(e);
            }
    practice.length = road.Song();
    const auto take = right ? samplesong::Take::Right : samplesong::Take::Wrong;
    std::vector<float> pcm = samplesong::RenderPlayed(practice, rate, 0, 11, take);
    std::vector<float> sung = samplesong::RenderPlayed(song, rate, road.Song() + song.measureTime, 13, take);
    if (sung.size() > pcm.size()) pcm.resize(sung.size(), 0.0f);
    for (size_t i = 0; i < sung.size(); ++i) pcm[i] += sung[i];
    return pcm;
}

struct StrumRoadResult {
    bool reachedResult = false;
    bool reachedFinish = false;  // the course's end opened instead (module 34)
    int run1Passes = -1, run2Passes = -1;
    int keyShare = -1, passShare = -1;
    std::vector<double> strokes;  // when each practice stroke's window opened
    double songClock = -1;        // when the song clock started
};

// Runs the engine on the wall clock for at most `seconds`: taps the
// trainer's listen, practice and song buttons as they show and watches its
// runs, until the result window (module 6) opens over it or, after the
// course's last lesson, the course's end (module 34) replaces it.
inline StrumRoadResult PlayStrumRoad(ModuleManager* mm, const StrumRoadTimes& road, double seconds) {
    using State = ModuleGameStrike::EGameStrikeState;
    StrumRoadResult out;
    TapDriver taps({"btnPriviewListen", "btnStartPlay", "btnGameStart"});
    double t0 = -1;
    int lastBeat = -1;
    bool wasFinished = false, wasPlayingSong = false;
    int maxPasses = 0;
    auto& engine = Engine::Get();
    const auto started = std::chrono::steady_clock::now();
    auto now = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    int hook = engine.AddHook(Phase::AfterLateUpdate, [&] {
        auto* s = dynamic_cast<ModuleGameStrike*>(mm->Instance(31));
        if (!s || !s->gameObject()->activeInHierarchy()) return;
        // The analyser started when the pattern strip was drawn.
        if (t0 < 0 && !s->usingStroke.empty()) t0 = now();
        if (t0 < 0) return;
        if (s->currentState == State::ePractice && s->isPlaying) {
            maxPasses = std::max(maxPasses, s->passCount);
            if (s->currentBeatIndex != lastBeat && s->currentBeatIndex >= 0) out.strokes.push_back(now() - t0);
        }
        lastBeat = s->currentBeatIndex;
        if (s->finishChord && !wasFinished) {
            out.run1Passes = maxPasses;
            maxPasses = 0;
        }
        wasFinished = s->finishChord;
        if (s->currentState == State::ePractice && s->finishChord && !s->isPlaying && out.run2Passes < 0 &&
            s->GetUIButton("btnGameStart")->gameObject()->activeSelf())
            out.run2Passes = maxPasses;
        if (s->currentState == State::eGameStart && s->isPlaying && !wasPlayingSong) out.songClock = now() - t0;
        wasPlayingSong = s->currentState == State::eGameStart && s->isPlaying;
        // Taps last: a tap acts at once.
        taps.Step();
        UIBase* result = mm->Instance(6);
        if (result && result->gameObject()->activeInHierarchy()) {
            out.reachedResult = true;
            out.keyShare = s->KeyChordShare();
            out.passShare = s->PassShare();
            engine.Quit();
        }
        if (mm->CurrentActiveModule && mm->CurrentActiveModule->moduleID() == 34) {
            out.reachedFinish = true;
            out.keyShare = s->KeyChordShare();
            out.passShare = s->PassShare();
            engine.Quit();
        }
    });
    engine.Run(seconds, true);
    engine.RemoveHook(hook);
    const size_t perRun = out.strokes.size() / 2;
    std::printf("road: run 1 at %.3f (app), %.3f (take); run 2 at %.3f, %.3f; song clock %.3f, %.3f\n",
                out.strokes.size() > 0 ? out.strokes[0] : -1.0, road.Run1(),
                out.strokes.size() > perRun && perRun > 0 ? out.strokes[perRun] : -1.0, road.Run2(), out.songClock,
                road.Song());
    return out;
}

}  // namespace zimbrel::test
