#pragma once
// Plain PCM helpers of the media family: buffers, sample conversion,
// resampling, raw 16-bit files and WAV files. No threads, no devices.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct soxr;

namespace vm::media {

// Interleaved float samples in [-1, 1].
struct PcmBuffer {
    int rate = 44100;
    int channels = 2;
    std::vector<float> samples;
    int64_t Frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
    double Seconds() const { return rate > 0 ? double(Frames()) / rate : 0.0; }
};

// Float to 16-bit with rounding; values beyond [-1, 1] are clamped.
int16_t FloatToS16(float v);
inline float S16ToFloat(int16_t v) { return float(v) / 32768.0f; }

// Changes the channel count: mono is copied to every channel, more channels
// are averaged down to mono, stereo<->N keep the first two.
PcmBuffer ConvertChannels(const PcmBuffer& in, int channels);
// Band-limited resampling of a whole buffer (linear phase); the length
// scales with the rate.
PcmBuffer Resample(const PcmBuffer& in, int rate);
// Both of the above.
PcmBuffer Conform(const PcmBuffer& in, int rate, int channels);

// Band-limited streaming resampler for one mono stream; keeps its filter
// state between calls, so blocks join without a seam. Holds back a few
// milliseconds of signal (DelaySamples, in output samples).
class StreamResampler {
public:
    StreamResampler(int inRate, int outRate) { SetRates(inRate, outRate); }
    StreamResampler(const StreamResampler&) = delete;
    StreamResampler& operator=(const StreamResampler&) = delete;
    void SetRates(int inRate, int outRate);
    // Appends the resampled form of in[0..n) to out.
    void Process(const float* in, size_t n, std::vector<float>& out);
    // Appends what the filter still holds (the stream has ended), then
    // starts afresh.
    void Flush(std::vector<float>& out);
    // Forgets the signal so far (same rates).
    void Reset();
    double DelaySamples() const;

private:
    struct Closer {
        void operator()(soxr* s) const;
    };
    int inRate_ = 0, outRate_ = 0;
    std::unique_ptr<soxr, Closer> soxr_;
};

// Raw 16-bit little-endian PCM files (no header).
bool ReadRawS16(const std::string& path, int channels, int rate, PcmBuffer& out);
// Written to a temporary name and renamed.
bool WriteRawS16(const std::string& path, const PcmBuffer& in);

// WAV (or any libsndfile format) reading; 16-bit WAV writing (temp + rename).
bool ReadSoundFile(const std::string& path, PcmBuffer& out);
bool WriteWav16(const std::string& path, const PcmBuffer& in);

// Writes data to path + ".tmp" then renames it over path.
bool WriteFileReplacing(const std::string& path, const void* data, size_t size);
// A new private file (0600) beside path with an unguessable name, created
// exclusively and never through a symbolic link, open for writing; its name
// in tmp. Null when it cannot be made.
std::FILE* CreateTempBeside(const std::string& path, std::string& tmp);
// Ends a write to the temporary file `tmp` made beside `path`: when `ok`, it
// is renamed over path; otherwise, or when the rename fails, it is removed.
// True when path now holds the new content.
bool CommitTemp(const std::string& tmp, const std::string& path, bool ok);
// Opens path for writing from empty (0600 when created), never through a
// symbolic link. Null when it cannot.
std::FILE* OpenForWriting(const std::string& path);

// "a/b/weak.mp3" -> "weak".
std::string Stem(const std::string& name);

}  // namespace vm::media
