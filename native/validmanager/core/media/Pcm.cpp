#include "core/media/Pcm.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace vm::media {

int16_t FloatToS16(float v) {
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
            dst[0] = sum / float(in.channels);
        } else {
            for (int c = 0; c < channels; ++c) dst[c] = src[c < in.channels ? c : in.channels - 1];
        }
    }
    return out;
}

PcmBuffer Resample(const PcmBuffer& in, int rate) {
    if (rate < 1 || in.rate == rate || in.Frames() == 0) {
        PcmBuffer out = in;
        if (rate >= 1) out.rate = rate;
        return out;
    }
    PcmBuffer out;
    out.rate = rate;
    out.channels = in.channels;
    int64_t frames = in.Frames();
    int64_t outFrames = int64_t((double(frames) * rate) / in.rate);
    out.samples.resize(size_t(outFrames) * in.channels);
    double step = double(in.rate) / rate;
    for (int64_t f = 0; f < outFrames; ++f) {
        double p = double(f) * step;
        int64_t i = int64_t(p);
        float t = float(p - double(i));
        int64_t j = i + 1 < frames ? i + 1 : frames - 1;
        for (int c = 0; c < in.channels; ++c) {
            float a = in.samples[size_t(i) * in.channels + c];
            float b = in.samples[size_t(j) * in.channels + c];
            out.samples[size_t(f) * in.channels + c] = a + (b - a) * t;
        }
    }
    return out;
}

PcmBuffer Conform(const PcmBuffer& in, int rate, int channels) {
    return Resample(ConvertChannels(in, channels), rate);
}

void StreamResampler::SetRates(int inRate, int outRate) {
    if (inRate < 1) inRate = 1;
    if (outRate < 1) outRate = 1;
    passthrough_ = inRate == outRate;
    step_ = double(inRate) / double(outRate);
}

void StreamResampler::Reset() {
    pos_ = 0.0;
    last_ = 0.0f;
    primed_ = false;
}

void StreamResampler::Process(const float* in, size_t n, std::vector<float>& out) {
    if (passthrough_) {
        out.insert(out.end(), in, in + n);
        return;
    }
    size_t i = 0;
    if (!primed_ && n > 0) {
        last_ = in[0];
        i = 1;
        primed_ = true;
        pos_ = 0.0;
    }
    // Interpolate between last_ (index -1 relative to in[i]) and in[i].
    for (; i < n; ++i) {
        float next = in[i];
        while (pos_ < 1.0) {
            out.push_back(last_ + (next - last_) * float(pos_));
            pos_ += step_;
        }
        pos_ -= 1.0;
        last_ = next;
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
    bool ok = !std::ferror(f);
    std::fclose(f);
    out.samples.resize(size_t(out.Frames()) * out.channels);
    return ok;
}

namespace {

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
        int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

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

std::FILE* OpenForWriting(const std::string& path) {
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
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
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
    ok = (sf_close(sf) == 0) && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::string Stem(const std::string& name) {
    size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    return base;
}

}  // namespace vm::media
