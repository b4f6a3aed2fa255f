/*
 * Wraps a libsndfile handle: Open fills in the format fields, the Read overloads let the library
 * convert samples to the requested type, and Close resets everything.
 */
#include "platform/audio/WavFileReader.h"

#include <sndfile.h>

namespace zimbrel {

WavFileReader::~WavFileReader() { Close(); }

bool WavFileReader::Open(const std::filesystem::path& path, std::string* error) {
    Close();
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        // With no handle to ask, a null argument fetches the error of the failed open.
        if (error) *error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        // The handle is not in file_ yet, so Close would miss it.
        sf_close(f);
        if (error) *error = "no channels or no rate";
        return false;
    }
    file_ = f;
    rate_ = info.samplerate;
    channels_ = info.channels;
    frames_ = int64_t(info.frames);
    // Container and sample type must both match: a 24-bit WAV or a 16-bit AIFF gives false.
    pcm16Wav_ = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV &&
                (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
    return true;
}

void WavFileReader::Close() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
    file_ = nullptr;
    rate_ = channels_ = 0;
    frames_ = 0;
    pcm16Wav_ = false;
}

int64_t WavFileReader::Read(int16_t* out, int64_t frames) {
    if (!file_ || frames < 0) return -1;
    auto* f = static_cast<SNDFILE*>(file_);
    sf_count_t n = sf_readf_short(f, out, frames);
    // Zero frames can mean the end or a failure, and sf_error tells them apart.
    if (n == 0 && sf_error(f) != SF_ERR_NO_ERROR) return -1;
    return int64_t(n);
}

int64_t WavFileReader::Read(float* out, int64_t frames) {
    if (!file_ || frames < 0) return -1;
    auto* f = static_cast<SNDFILE*>(file_);
    sf_count_t n = sf_readf_float(f, out, frames);
    if (n == 0 && sf_error(f) != SF_ERR_NO_ERROR) return -1;
    return int64_t(n);
}

}  // namespace zimbrel
