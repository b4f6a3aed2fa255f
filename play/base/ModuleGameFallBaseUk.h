#pragma once
// The base of the scrolling play screens (chord chart, chord practice, strum
// trainer): the level's requirements from the screen's record, the combo
// counter and the combo-fire background, the passes per chord, the end of a
// level (shares, fail text, stars, then the result window or, after the last
// lesson of the last level, the game-finish screen) and the restart through
// the loading screen. Main thread only.
#include <cstdint>
#include <string>

#include "play/base/ModuleGameUk.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIData.h"

namespace zimbrel {

// The moon's faces on the scrolling screens.
enum class EMoonFaceState : int32_t { eStart = 0, eNormal = 1, eGood = 2, eWin = 3, eLose = 4 };

class ModuleGameFallBaseUk : public ModuleGameUk {
public:
    // --- virtual operations (after CounterDown) ---
    // Switches "Bg" and "BgB" to their fire colours (0.2 s) or back to white.
    virtual void SetBackGround(bool fire);
    // Ends the level: the shares, the fail text and the stars, then the
    // game-finish screen or the result window.
    virtual void OnGameEnd();

    // --- answers of the bases ---
    bool isUk() const override { return true; }
    std::string GetGtpName() override;
    std::string GetSdataName() override;
    // Counts a pass on a beat where a chord starts.
    void OnValidPass(int32_t index) override;

    // --- fields ---
    // The record the screen was opened with; the restart opens it again.
    UIDataPtr restartUIData;
    std::string keyChord;
    int32_t keyChordPercent = 0;
    int32_t passReqPercent = 0;
    int32_t passCount = 0;
    bool formLib = false;
    bool isComboFire = false;

    // Shows the combo counter for `count` passes in a row (0 hides it) and
    // plays the combo sounds.
    void RefresCombo(int32_t count);
    // Restarts the level through the loading screen (the result window's
    // play-again and the pause window's restart).
    void OnGameRestart();

    // The shares of a run, in whole percent (cut toward zero): the key chord's
    // passed starts of its starts, clamped to 0..100, and the confirmed passes
    // of the judged beats. Either is 0 where there is nothing to divide by.
    int32_t KeyChordShare() const;
    int32_t PassShare() const;
    // The energy bar's fill: the passes of the judged beats, 0..1 (0 before
    // any beat is judged).
    float EnergyShare() const;
    // Logs the run's miss report under the current lesson's id and, when
    // there were misses, sends it. Returns the report.
    std::string ReportLevelMisses();

protected:
    // Takes the level's requirements (key chord, its share, the pass share)
    // from the screen's record.
    template <class Record>
    void TakeRequirements(const Record& record) {
        keyChord = record.keyChord.value_or("");
        keyChordPercent = record.keyChordPercent;
        passReqPercent = record.reqPassPercent;
    }

    // The level end's result record, made before the screen that shows it
    // opens (the result window, or the game-finish screen instead).
    virtual void OnGameEndRecord(const ModuleDataUkGameEnd& record) {}

public:
    // Localisation keys of the fail texts.
    static constexpr const char* kFailBothKey = "key207";
    static constexpr const char* kFailKeyChordKey = "key205";
    static constexpr const char* kFailPassKey = "key206";
};

}  // namespace zimbrel
