#pragma once
// The recording window's save work, off the main thread: the two-track mix
// of the accompaniment and the take into "temp.wav", then its MP3 encoding
// into the recording. Only files and the values taken at the click.
#include <string>

namespace zimbrel {

struct RecordingMix {
    // Full paths.
    std::string accompaniment;  // WAV "1"
    std::string take;           // WAV "mix"
    std::string mixed;          // "temp.wav"
    std::string recording;      // "<song>_record.mp3"
    // When set, the take is first made from the recorder's raw PCM
    // (copied to takeCopy) into the take WAV.
    std::string takePcm;
    std::string takeCopy;
    float w = 0.2f;             // the accompaniment's weight
    float bgmPosAdd = 0;        // the accompaniment's lead, 0..1
    float recordPosAdd = 0;     // the take's lead, 0..1

    // Frames skipped at the start of a track for a lead of 0..1 (up to 2 s).
    static int LeadFrames(float posAdd) { return int(posAdd * 88200); }

    // Mixes and encodes; false (logged) when any step fails. The recording
    // is written under a temporary name and replaces an earlier one only
    // once it is complete.
    bool Run() const;
    // Mixes only: the accompaniment must be 16-bit PCM stereo at 44100 Hz,
    // the take's format, or nothing is mixed.
    bool Mix() const;
    // Encodes "temp.wav" at its own rate and channel count.
    bool Encode() const;

    // The take (raw mono 16-bit PCM) copied over `copy`, and the copy
    // rewritten as a 16-bit stereo WAV at 44100 Hz, written beside `wav` and
    // renamed over it. False (logged) when it cannot be made.
    static bool TakeToWav(const std::string& take, const std::string& copy, const std::string& wav);
    static bool CopyOver(const std::string& from, const std::string& to);
};

}  // namespace zimbrel
