#pragma once
// WAV tools on the road from a downloaded song to a shared recording: MP3 to
// 16-bit PCM (with or without a 44-byte header), the recorder's mono take to
// a two-channel WAV, and the mixer of any number of 16-bit stereo tracks.
// Outputs are written to a temporary name next to the target and renamed.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "device/wav/TrickInfo.h"
#include "platform/audio/AudioClip.h"
#include "platform/tasks/Task.h"

namespace zimbrel {

class SavWav {
public:
    static constexpr int HEADER_SIZE = 44;
    static constexpr int POW_FACTOR = 32767;

    // Queues the conversion task (one step per frame on the main thread) and
    // returns at once; onfinish (may be null) hears true once the file is
    // complete, false when no file was made.
    static void Save(bool addWawHeader, const std::string& mp3path, const std::string& wavpath,
                     std::function<void(bool)> onfinish);

    // Rewrites raw mono 16-bit PCM from fileStream (from its current position)
    // as a WAV whose every frame repeats the input sample on both channels.
    // Does nothing when changeToMetro is false. False on a write error.
    static bool ChangeWavAddHeader(std::istream& fileStream, std::ostream& outsteam, int64_t samples, int hz,
                                   int channels, bool changeToMetro);

    // Mixes tracks (at least one) into outpath; header: every track starts
    // with a 44-byte header and the output gets track 0's, with its sizes set
    // to what was written. process (may be null) hears the progress 0..1 on
    // the main thread. Run it off the main thread. False (logged) on errors.
    static bool CombimeWAVTracks(bool header, const std::string& outpath, std::vector<TrickInfo>& tracks,
                                 std::function<void(float)> process);

    // Steps of the conversion.
    static bool CreateEmpty(std::ostream& fileStream, bool addHeader);
    static bool CreateEmpty(const std::string& filepath, bool addHeader);
    static bool ConvertAndWrite(std::ostream& fileStream, const AudioClip& clip);
    static bool WriteHeader(std::ostream& fileStream, const AudioClip& clip);

    // The 16-bit value of one sample: clamped to -1..1, times 32767,
    // truncated toward zero.
    static int16_t ToPcm16(float sample);
    // The 44-byte header for these values.
    static std::string Header(int channels, int hz, uint32_t dataSize);
    // Seconds a conversion waits for its decoded clip before giving up.
    static inline double decodeTimeoutSeconds = 300.0;

private:
    static Task SaveTask(bool addWawHeader, std::string mp3path, std::string wavpath,
                         std::function<void(bool)> onfinish);
};

// Decodes a whole MP3 (gapless) to a clip; null with a reason on failure.
AudioClipPtr DecodeMp3Clip(const std::string& path, std::string* error);

}  // namespace zimbrel
