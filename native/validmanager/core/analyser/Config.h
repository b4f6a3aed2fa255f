#pragma once
// The analyser's configuration text: "key = value" pairs separated by new
// lines, ';' or ','; '#' starts a comment. Unknown keys and bad values are
// reported and skipped; an empty text gives the defaults. ANALYSER.md lists
// every key.
#include <string>
#include <string_view>
#include <vector>

namespace vm::analyser {

struct Config {
    // Time between the app's clock and the sound reaching the analyser; a
    // window's start and end are shifted by it.
    double latencyMs = 0.0;
    // Onsets this long before a window opens still count for it (early strums).
    double earlyMs = 80.0;
    // Analysis hop in samples (0: frame length / 16, at least 32).
    int hop = 0;
    // How close a heard partial must be to an expected frequency, in cents
    // (0: from the analysis type: precision 30, rough 50, custom 40).
    double toleranceCents = 0.0;
    // Share of the distinct expected string frequencies a chord beat must
    // make heard (1: all of them).
    double noteShare = 1.0;
    // A partial that no expected note explains is a wrong tone when it is at
    // least this loud relative to the strongest partial (dB, negative).
    double foreignDb = -13.0;
    // An expected note counts as heard when its partial is at least this
    // loud relative to the strongest partial (dB, negative).
    double coverDb = -20.0;
    // A partial counts as the strum's own only when it is this much louder
    // than in the sound just before the onset (dB): what a backing track or
    // a chord still ringing already held is neither heard nor wrong.
    double newDb = 6.0;
    // ... and a heard note at least this much (dB),
    double coverNewDb = 6.0;
    // ... or this much over the level a partial that was decaying would
    // have had by now (a string still ringing, struck again).
    double ringingNewDb = 1.0;
    // Under a strum that stands out of the sound before (an onset, the band
    // energy risen), a note ringing before it that holds within this much
    // of its level before counts as heard: the strum struck it again, maybe
    // more softly than before (dB; negative: off).
    double heldDb = 3.0;
    // With the app's output as a reference, notes count as held only when
    // the onset's attack energy, less what the reference explains, stands
    // this ratio over the 30 ms before it (else the app's own beat, under a
    // chord still ringing, would pass for a strum).
    double heldAttackRatio = 1.3;
    // The sound "before" is taken this long before the onset (ms).
    double preGapMs = 0.0;
    // Partials quieter than this relative to the strongest are ignored (dB).
    double peakFloorDb = -40.0;
    // Onset: energy rise over the background, as a ratio, and the lowest
    // level (dBFS) a sound must reach to count at all.
    double onsetRatio = 3.0;
    // A strum spread over its strings under a chord still ringing (an up
    // strum, a soft one) rises string by string: it is an onset when it has
    // risen this ratio over the 40 to 70 ms before.
    double spreadOnsetRatio = 2.0;
    double minLevelDb = -50.0;
    // Without the app's output as a reference, a window that has heard no
    // onset by those ratios takes one a second detector finds at this
    // spread ratio (a soft up strum over a chord still ringing brings
    // hardly any attack; 0: off), when its attack stands heldAttackRatio
    // over the 30 ms before it.
    double weakOnsetRatio = 1.3;
    // A judged sound must be this much louder in the strings' band than the
    // 60 ms before its onset (dB), so that a backing track alone never passes.
    double riseDb = 1.0;
    // Shortest sound, after its onset, judged for a pass (ms).
    double firstVerdictMs = 72.0;
    // Hops in a row that must agree before a pass is sent.
    int passHops = 1;
    // A window the app never closes ends this long after its length (ms).
    double timerSlackMs = 1000.0;
    // Clipping: this many samples in a row at or above clipLevel.
    double clipLevel = 0.995;
    int clipRun = 6;
    // Tuner: a heard frequency within this many cents of the target passes.
    double tunerCents = 10.0;
    // Partials below this are not the instrument's (bass of a backing track).
    double judgeMinFreq = 180.0;
    // Wrong tones are looked for from here up: lower sound is the body's
    // thump or the backing's bass (the lowest string, C4, is 262 Hz).
    double wrongMinFreq = 245.0;
    // The app's own output as a reference (PushReference): a heard partial
    // is the app's when it is not ownDb louder than the reference explains,
    // at the coupling the analyser measures from speaker to microphone. The
    // reference is placed referenceDelayMs after the position it is handed
    // over at, and compared over referenceSpreadMs before the judged sound
    // (the unknown rest of the delay).
    double ownDb = 7.5;
    // In a chord beat of three distinct notes, up to this many notes (and
    // as many chord tones) that the app's output plays at the same pitch,
    // not own_db below the microphone, count as heard under the player's
    // own attack: the backing's copy hides them (0: off).
    int ownExcused = 1;
    double referenceDelayMs = 0.0;
    double referenceSpreadMs = 60.0;
    // Lowest and highest fundamental looked for by the tuner (Hz).
    double minFreq = 70.0;
    double maxFreq = 1400.0;

    // Parses text over the defaults of the analysis type; problems are
    // appended to errors (one line each) and the key is skipped.
    static Config Parse(std::string_view text, int analyticType, std::vector<std::string>* errors = nullptr);
    double Tolerance() const { return toleranceCents; }

    int analyticType = 1;
};

}  // namespace vm::analyser
