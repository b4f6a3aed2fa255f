#pragma once
// Plays a take of the measured set through the analyser core as the play
// modes call it: at each beat the targets, the window, the targets again;
// the window closed after its length; the app's output handed over block by
// block as it plays (when asked). Calls apply at the stream positions they
// are made at, as the analyser's engine applies them.
#include <string>
#include <vector>

#include "core/analyser/Config.h"
#include "tools/playedset/PlayedSet.h"

namespace zimbrel::playedset {

struct Tally {
    int right = 0, rightPassed = 0, wrong = 0, wrongPassed = 0, silent = 0, silentPassed = 0;
    std::vector<double> latencyMs;  // onset to the verdict's stream position, right passes
    double seconds = 0, busy = 0;   // sound processed and this thread's CPU time on it
    void Add(const Tally& o);
};

void RunTake(const Take& take, int rate, int frame, const vm::analyser::Config& cfg, bool withReference, Tally& t);

double Pct(int part, int whole);  // -1 when whole is 0
double Quantile(std::vector<double> v, double q);

}  // namespace zimbrel::playedset
