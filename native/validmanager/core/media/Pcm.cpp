/*
 * Converts, resamples, loads and stores PCM buffers. Conform chains ConvertChannels and Resample
 * for whole buffers, while StreamResampler keeps one soxr instance between calls for a live mono
 * stream. WriteWav16 and WriteFileReplacing, which WriteRawS16 uses, never write into the target:
 * OpenTempFd creates a file beside it, the data is written and closed, and CommitTemp renames or
 * removes it. OpenForWriting instead empties the target in place.
 */
#include "core/media/Pcm.h"

#include <fcntl.h>
#include <sndfile.h>
#include <soxr.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace vm::media {

// Scales by 32767, so 1.0 gives 32767 and -1.0 gives -32767; -32768 is reached only from below -1.
// S16ToFloat divides by 32768, so a round trip can move a sample by one step.
int16_t FloatToS16(float v) {
    // Tested first because a NaN fails both range checks below and would reach lrint, whose result
    // for it is unspecified.
    if (!(v == v)) return 0;  // NaN
    float s = v * 32767.0f;
    if (s >= 32767.0f) return 32767;
    if (s <= -32768.0f) return -32768;
    return int16_t(std::lrint(s));
}

PcmBuffer ConvertChannels(const PcmBuffer& in, int channels) {
    if (channels < 1) channels = 1;
    if (in.channels == channels) return in;
    PcmBuffer out;
    out.rate = in.rate;
    out.channels = channels;
    int64_t frames = in.Frames();
    out.samples.resize(size_t(frames) * channels);
    for (int64_t f = 0; f < frames; ++f) {
        const float* src = &in.samples[size_t(f) * in.channels];
        float* dst = &out.samples[size_t(f) * channels];
        if (in.channels == 1) {
            for (int c = 0; c < channels; ++c) dst[c] = src[0];
        } else if (channels == 1) {
            float sum = 0;
            for (int c = 0; c < in.channels; ++c) sum += src[c];
            // The average, unlike a plain sum, stays within [-1, 1] when the inputs do.
            dst[0] = sum / float(in.channels);
        } else {
            // Extra outputs repeat the last input channel: stereo to four channels gives L R R R.
            // Going from six to two keeps the first two and drops the rest.
            for (int c = 0; c < channels; ++c) dst[c] = src[c < in.channels ? c : in.channels - 1];
        }
    }
    return out;
}

PcmBuffer Resample(const PcmBuffer& in, int rate) {
    // Nothing to filter here: the samples are copied unchanged, and the copy takes the requested
    // rate if that is valid.
    if (rate < 1 || in.rate == rate || in.Frames() == 0 || in.rate < 1 || in.channels < 1) {
        PcmBuffer out = in;
        if (rate >= 1) out.rate = rate;
        return out;
    }
    PcmBuffer out;
    out.rate = rate;
    out.channels = in.channels;
    const int64_t frames = in.Frames();
    // Rounded to the nearest frame: 1000 frames from 44100 Hz to 48000 Hz become 1088.4, so 1088.
    const size_t outFrames = size_t(std::llround(double(frames) * rate / in.rate));
    out.samples.resize(outFrames * size_t(in.channels));
    // Linear phase at the library's high quality; the whole buffer in one go,
    // with the filter's delay taken out.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0);
    size_t done = 0;
    soxr_error_t err = soxr_oneshot(double(in.rate), double(rate), unsigned(in.channels), in.samples.data(),
                                    size_t(frames), nullptr, out.samples.data(), outFrames, &done, &io, &q, nullptr);
    if (err) {
        std::fprintf(stderr, "validmanager: [error] resampling %d Hz to %d Hz failed: %s\n", in.rate, rate, err);
        // A failure yields an empty buffer at the new rate, so callers can recognise it by
        // Frames() being 0.
        done = 0;
    }
    out.samples.resize(done * size_t(in.channels));
    return out;
}

PcmBuffer Conform(const PcmBuffer& in, int rate, int channels) {
    // Channels go first, so folding stereo to mono leaves one channel to filter instead of two.
    return Resample(ConvertChannels(in, channels), rate);
}

void StreamResampler::Closer::operator()(soxr* s) const { soxr_delete(s); }

void StreamResampler::SetRates(int inRate, int outRate) {
    if (inRate < 1) inRate = 1;
    if (outRate < 1) outRate = 1;
    // Repeating the current rates keeps the filter state and the signal it holds; a real change
    // discards both. The fields start at 0 and rates are raised to at least 1, so the
    // constructor's call always gets past this test.
    if (inRate == inRate_ && outRate == outRate_) return;
    inRate_ = inRate;
    outRate_ = outRate;
    soxr_.reset();
    // Equal rates need no soxr object, as Process then copies. With unequal rates a null soxr_
    // means creation failed, and Process appends nothing.
    if (inRate == outRate) return;
    // Minimum phase and small transform blocks: the least signal held back
    // for a live stream (about 4 ms from 48 kHz to 44.1 kHz, against 14 ms
    // with the library's defaults), and no pre-echo before a strum's attack.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ | SOXR_MINIMUM_PHASE, 0);
    soxr_runtime_spec_t rt = soxr_runtime_spec(1);
    // Both sizes are exponents of two: 128 and 512 points.
    rt.log2_min_dft_size = 7;
    rt.log2_large_dft_size = 9;
    soxr_error_t err = nullptr;
    soxr_.reset(soxr_create(double(inRate), double(outRate), 1, &err, &io, &q, &rt));
    if (err || !soxr_) {
        std::fprintf(stderr, "validmanager: [error] resampler %d Hz to %d Hz: %s\n", inRate, outRate,
                     err ? err : "not made");
        soxr_.reset();
    }
}

void StreamResampler::Reset() {
    if (soxr_) soxr_clear(soxr_.get());
}

void StreamResampler::Flush(std::vector<float>& out) {
    if (!soxr_) return;
    for (int guard = 0; guard < 1024; ++guard) {
        const size_t at = out.size(), room = 4096;
        out.resize(at + room);
        size_t odone = 0;
        // A null input tells soxr the stream has ended, so each pass only draws out held samples,
        // up to 4096 at a time, until none come.
        soxr_error_t err = soxr_process(soxr_.get(), nullptr, 0, nullptr, out.data() + at, room, &odone);
        out.resize(at + odone);
        if (err || odone == 0) break;
    }
    // After the end of input soxr must be cleared before it can take a new signal.
    soxr_clear(soxr_.get());
}

double StreamResampler::DelaySamples() const { return soxr_ ? soxr_delay(soxr_.get()) : 0.0; }

void StreamResampler::Process(const float* in, size_t n, std::vector<float>& out) {
    if (inRate_ == outRate_ || n == 0) {
        out.insert(out.end(), in, in + n);
        return;
    }
    if (!soxr_) return;  // logged when it was made
    size_t used = 0;
    while (used < n) {
        // Space for the expected output plus a margin for samples held from earlier calls: 480
        // samples from 48 kHz to 44.1 kHz give 441 + 64 = 505. The vector is cut back to what was
        // really produced.
        const size_t room = size_t(double(n - used) * outRate_ / inRate_) + 64;
        const size_t at = out.size();
        out.resize(at + room);
        size_t idone = 0, odone = 0;
        soxr_error_t err = soxr_process(soxr_.get(), in + used, n - used, &idone, out.data() + at, room, &odone);
        out.resize(at + odone);
        if (err) {
            std::fprintf(stderr, "validmanager: [error] resampling: %s\n", err);
            return;
        }
        used += idone;
        if (idone == 0 && odone == 0) break;  // nothing taken nor given: never spin
    }
}

bool ReadRawS16(const std::string& path, int channels, int rate, PcmBuffer& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.rate = rate;
    out.channels = channels < 1 ? 1 : channels;
    out.samples.clear();
    int16_t buf[8192];
    size_t n;
    while ((n = std::fread(buf, 2, 8192, f)) > 0) {
        for (size_t i = 0; i < n; ++i) out.samples.push_back(S16ToFloat(buf[i]));
    }
    // The loop ends alike at end of file and on a read error; ferror tells them apart and needs
    // the file still open.
    bool ok = !std::ferror(f);
    std::fclose(f);
    // Drops an incomplete last frame: 5 values in stereo count as 2 frames, so 4 are kept.
    out.samples.resize(size_t(out.Frames()) * out.channels);
    return ok;
}

namespace {

// For "a/b.wav" the name is "a/.b.wav." plus 16 random hex digits and ".tmp". Staying in the
// target's directory lets the later rename work within one file system.
int OpenTempFd(const std::string& path, std::string& tmp) {
    static const char kHex[] = "0123456789abcdef";
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    for (int attempt = 0; attempt < 8; ++attempt) {
        unsigned char r[8];
        if (::getrandom(r, sizeof r, 0) != ssize_t(sizeof r)) return -1;
        tmp = dir + "." + base + ".";
        for (unsigned char b : r) {
            tmp += kHex[b >> 4];
            tmp += kHex[b & 15];
        }
        tmp += ".tmp";
        // O_EXCL makes an existing name fail with EEXIST, which leads to a fresh random name, up
        // to 8 tries. Other errors are returned at once.
        int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

// On success the caller owns the stream and must close it, then pass tmp to CommitTemp so the file
// is either published or removed.
std::FILE* CreateTempBeside(const std::string& path, std::string& tmp) {
    int fd = OpenTempFd(path, tmp);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "w+b");
    if (!f) {
        ::close(fd);
        ::unlink(tmp.c_str());
    }
    return f;
}

// Call this only after the file is closed, so that the rename publishes complete content. An
// earlier failure leaves the old target untouched.
bool CommitTemp(const std::string& tmp, const std::string& path, bool ok) {
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::FILE* OpenForWriting(const std::string& path) {
    // The mode applies only to a newly created file. O_TRUNC discards old content at once, so a
    // later write failure cannot bring it back.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
    return f;
}

bool WriteFileReplacing(const std::string& path, const void* data, size_t size) {
    std::string tmp;
    FILE* f = CreateTempBeside(path, tmp);
    if (!f) return false;
    // Size 0 skips fwrite, so data may then be null and the result is an empty file.
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    return CommitTemp(tmp, path, ok);
}

bool WriteRawS16(const std::string& path, const PcmBuffer& in) {
    std::vector<int16_t> s(in.samples.size());
    for (size_t i = 0; i < s.size(); ++i) s[i] = FloatToS16(in.samples[i]);
    return WriteFileReplacing(path, s.data(), s.size() * 2);
}

bool ReadSoundFile(const std::string& path, PcmBuffer& out) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
    if (!sf) return false;
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(sf);
        return false;
    }
    out.rate = info.samplerate;
    out.channels = info.channels;
    out.samples.assign(size_t(info.frames) * size_t(info.channels), 0.0f);
    sf_count_t got = sf_readf_float(sf, out.samples.data(), info.frames);
    sf_close(sf);
    if (got < 0) return false;
    // Fewer frames than announced may arrive; the cut removes the zero-filled rest, which would
    // otherwise play as silence.
    out.samples.resize(size_t(got) * size_t(info.channels));
    return true;
}

bool WriteWav16(const std::string& path, const PcmBuffer& in) {
    std::string tmp;
    int fd = OpenTempFd(path, tmp);
    if (fd < 0) return false;
    SF_INFO info{};
    info.samplerate = in.rate;
    info.channels = in.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // SF_TRUE hands the descriptor to libsndfile, so sf_close closes it as well.
    SNDFILE* sf = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!sf) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    std::vector<int16_t> s(in.samples.size());
    for (size_t i = 0; i < s.size(); ++i) s[i] = FloatToS16(in.samples[i]);
    sf_count_t frames = in.Frames();
    bool ok = sf_writef_short(sf, s.data(), frames) == frames;
    // Closing also completes the WAV header, so its result counts and it comes before the rename.
    ok = (sf_close(sf) == 0) && ok;
    return CommitTemp(tmp, path, ok);
}

std::string Stem(const std::string& name) {
    size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    // A leading dot is not taken as an extension: ".mp3" stays ".mp3", while "b.tar.gz" becomes
    // "b.tar".
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    return base;
}

}  // namespace vm::media
