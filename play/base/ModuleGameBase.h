#pragma once
// The second play-screen base: the load chain (chart, analyser configuration
// text, backing track, one after another), the backing track, and the
// judging of each beat: validation windows on the analyser, the fretboard
// cues, and the verdict filters. Main thread only; verdicts reach
// OnValidCallBack on the main thread (the facade posts them) and their
// effects are posted once more, so counters change inside scheduler updates.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/plugins/ResultInfo.h"
#include "platform/json/JsonValue.h"
#include "platform/tasks/Task.h"
#include "play/base/ModuleGameDataBase.h"

namespace zimbrel {

class ModuleGameBase : public ModuleGameDataBase {
public:
    // --- virtual operations (in slot order, after AddOneEmptyMeasure) ---
    virtual bool isUk() const = 0;
    virtual bool IsPCMConvert() const { return false; }
    // The longest validation window, seconds (one beat unit by default).
    virtual float MaxBeatLength() const { return OneBpmTime(); }
    virtual std::string GetBgmName() = 0;
    virtual std::string GetGtpName() = 0;
    virtual std::string GetSdataName() = 0;
    virtual void InitComponents() {}
    virtual void InitModel() = 0;
    // The window-end cue: the base lights the next beat's fingering.
    virtual void OnValidWindowEnd(Ref<beat> nextbeat, bool valadating);
    virtual void OnValidPass(int32_t index) = 0;
    virtual void OnValidMiss(int32_t index) {}
    // A pass of beat `index` that came too early (score 0 or less): it is
    // counted as validated and not queued. Screens that wait on one armed
    // check arm it again here.
    virtual void OnValidEarly(int32_t index) {}

    // --- fields ---
    int32_t lastPassIndex = -1;
    int32_t lastMissIndex = -1;
    int32_t lastWindowOnIndex = -1;
    std::string currentSdata;
    float nextValidWindowEndTime = 0;
    // The miss report: {"index": beat index, "freq": [heard Hz...]} per miss.
    std::vector<json::ObjectPtr> gameMissData;

    // --- load chain ---
    void InitConfig();
    void LoadGTP();
    void LoadSdata();
    void LoadMusic();
    // True once the chain has stopped at a failed load or a refused chart.
    bool loadFailed() const { return loadFailed_; }

    // What the screen does when its chain stops: a one-button prompt (title
    // and text already localised) whose confirmation goes back. By default
    // the root's prompt manager shows it; this hook replaces it (tests, other
    // front ends). Without either the screen logs and goes back at once.
    using PromptHook = std::function<void(const std::string& title, const std::string& text,
                                          std::function<void()> onConfirm)>;
    static inline PromptHook showLoadFailedPrompt;
    // Localisation keys of that prompt.
    static constexpr const char* kLoadFailedTitleKey = "key104";
    static constexpr const char* kLoadFailedTextKey = "key300";

    // --- backing track (track 1 of the sound manager) ---
    void PlayMusic();
    void PauseMusic();
    void StopMusic();
    void ResumeMusic();
    void UnloadBgm();

    // --- analyser receiver ---
    // Starts the analyser with the game rate, frame length, type 1 and
    // currentSdata, and hands it OnValidCallBack (through a weak handle).
    void StartValidate();
    // Clears the receiver and stops the analyser.
    void StopValidate();

    // --- judging ---
    void SetValidating(bool uk, bool validating);
    void SetValidatingData(const Ref<beat>& beatInfo, bool uk, bool validating);
    void SetValidingWindowEnd(bool valadating);
    void OnValidCallBack(const ResultInfo& result);
    void updateScore(int32_t index, int32_t score);
    bool GetValideState() const { return isValiding; }
    // Takes every queued confirmed hit, oldest first, into OnValidPass (the
    // modes call it once per frame).
    void TakeBeatHits();
    // The miss report as JSON text: an array of {"freq": [...], "index": n}.
    std::string GetMissDataJson() const;

    // Window length and cue delay of a beat (seconds), from its own length
    // a (seconds), the distance to the next beat's start (seconds), the beat
    // unit and the longest window.
    struct WindowTimes {
        float window = 0;
        float cue = 0;
    };
    static WindowTimes ComputeWindow(float a, float toNext, float unit, float maxBeatLength);

    // True for beats judged as single notes (no chord, or "1st".."6th").
    static bool IsNoteBeat(const beat& b);

protected:
    // Logs, marks the chain stopped and leaves the screen (see the hook).
    void FailLoad(const std::string& line);
    // A new opening: work of an earlier one is dropped and its failure
    // forgotten (InitConfig does it; a screen that refuses its record before
    // the chain starts calls it first).
    void BeginOpening();
    // Posts work for the next scheduler update, dropped when the screen is
    // gone or has been set up again since.
    void Post(std::function<void()> action, float delay);

private:
    bool loadFailed_ = false;
};

}  // namespace zimbrel
