/*
 * Drives one LAME encoder from Open through any number of Encode calls to Finish, collecting each
 * call's bytes in out_ and appending them to a temporary file. Write turns LAME's return codes
 * into a lasting failure flag, so after one bad block further encoding is refused and Finish
 * fails. Failures in Open and Finish run through Abort, which releases the encoder, the file and
 * the temporary name, leaving the object ready for another Open.
 */
#include "platform/audio/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>

#include "platform/core/FileUtil.h"

namespace zimbrel {
namespace {

constexpr size_t kBlock = 4096;  // frames handed to LAME at once
// LAME's bound on one call's output: 1.25 x samples + 7200 bytes.
constexpr size_t kOutBytes = kBlock * 5 / 4 + 7200;

lame_global_flags* Gf(void* p) { return static_cast<lame_global_flags*>(p); }

// These are the MPEG-1 Layer III rates with their halves (MPEG-2) and quarters (MPEG-2.5).
bool IsMp3Rate(int rate) {
    for (int r : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000})
        if (r == rate) return true;
    return false;
}

}  // namespace

Mp3Encoder::~Mp3Encoder() { Abort(); }

bool Mp3Encoder::Open(const std::filesystem::path& path, int rate, int channels, std::string* error) {
    // An encoding still in progress is dropped first, so one object can be reused without leaking
    // its handles.
    Abort();
    auto fail = [&](const char* why) {
        if (error) *error = why;
        Abort();
        return false;
    };
    if (channels != 1 && channels != 2) return fail("only mono or stereo can be encoded");
    if (!IsMp3Rate(rate)) return fail("not an MP3 sample rate");
    lame_global_flags* gf = lame_init();
    if (!gf) return fail("the encoder cannot start");
    gf_ = gf;
    lame_set_num_channels(gf, channels);
    lame_set_in_samplerate(gf, rate);
    // Set explicitly because LAME may otherwise choose a lower output rate to suit the quality
    // setting.
    lame_set_out_samplerate(gf, rate);
    lame_set_mode(gf, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(gf, vbr_default);
    lame_set_VBR_quality(gf, 2.0f);
    lame_set_bWriteVbrTag(gf, 1);
    // No ID3 tag: the first frame is the one the LAME tag is written into.
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) return fail("the encoder refuses these parameters");
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // Being beside the target keeps the rename in Finish within one folder, where it replaces the
    // old file in one step.
    temp_ = CreateTempBeside(path);
    if (temp_.empty()) return fail("cannot create the file");
    file_ = std::fopen(temp_.c_str(), "wb");
    if (!file_) return fail("cannot open the file");
    target_ = path;
    channels_ = channels;
    failed_ = false;
    out_.resize(kOutBytes);
    return true;
}

bool Mp3Encoder::Write(int bytes) {
    // A negative count is a LAME error. Zero is normal: LAME has buffered the samples and has no
    // complete frame to give yet.
    if (bytes < 0) failed_ = true;
    else if (bytes > 0 && std::fwrite(out_.data(), 1, size_t(bytes), file_) != size_t(bytes)) failed_ = true;
    return !failed_;
}

bool Mp3Encoder::Encode(const int16_t* pcm, size_t frames) {
    if (!gf_ || failed_) return false;
    for (size_t at = 0; at < frames; at += kBlock) {
        const size_t n = std::min(kBlock, frames - at);
        // at counts frames, not samples: the second stereo block starts at 4096 * 2 = 8192.
        const int16_t* p = pcm + at * size_t(channels_);
        // LAME's interface takes non-const buffers it does not write.
        auto* s = const_cast<short*>(reinterpret_cast<const short*>(p));
        // The interleaved call expects two channels, so mono uses the planar call, whose right
        // buffer is not read for one channel.
        int w = channels_ == 2 ? lame_encode_buffer_interleaved(Gf(gf_), s, int(n), out_.data(), int(out_.size()))
                               : lame_encode_buffer(Gf(gf_), s, nullptr, int(n), out_.data(), int(out_.size()));
        if (!Write(w)) return false;
    }
    return true;
}

bool Mp3Encoder::Encode(const float* pcm, size_t frames) {
    if (!gf_ || failed_) return false;
    // LAME's float call takes one buffer per channel, so the frames are split here; mono is copied
    // to both sides.
    left_.resize(kBlock);
    right_.resize(kBlock);
    for (size_t at = 0; at < frames; at += kBlock) {
        const size_t n = std::min(kBlock, frames - at);
        const float* p = pcm + at * size_t(channels_);
        for (size_t i = 0; i < n; ++i) {
            // A sample of 1.3 is encoded as 1.0.
            left_[i] = std::clamp(p[i * size_t(channels_)], -1.0f, 1.0f);
            right_[i] = channels_ == 2 ? std::clamp(p[i * 2 + 1], -1.0f, 1.0f) : left_[i];
        }
        int w = lame_encode_buffer_ieee_float(Gf(gf_), left_.data(), right_.data(), int(n), out_.data(),
                                              int(out_.size()));
        if (!Write(w)) return false;
    }
    return true;
}

bool Mp3Encoder::Finish(std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        Abort();
        return false;
    };
    if (!gf_) return fail("no file is being encoded");
    if (failed_) return fail("an earlier block failed");
    // Must come before the tag, which describes the complete stream, including the frames still
    // held in LAME.
    if (!Write(lame_encode_flush(Gf(gf_), out_.data(), int(out_.size())))) return fail("cannot write the last frames");
    // The tag frame replaces the empty first frame LAME reserved for it.
    std::vector<unsigned char> tag(2880);
    // LAME returns the size it needs when the buffer is too small, and 0 when there is no tag to
    // write.
    const size_t n = lame_get_lametag_frame(Gf(gf_), tag.data(), tag.size());
    if (n > tag.size()) return fail("the LAME tag does not fit");
    if (n > 0 && (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(tag.data(), 1, n, file_) != n))
        return fail("cannot write the LAME tag");
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    // Cleared even if closing failed, since the handle is gone after fclose and Abort would
    // otherwise close it again.
    file_ = nullptr;
    if (!flushed || !closed) return fail("cannot complete the file");
    std::error_code ec;
    std::filesystem::rename(temp_, target_, ec);
    if (ec) return fail("cannot put the file in place");
    // Forgotten only after the rename succeeded; until then Abort still has the name to remove.
    temp_.clear();
    lame_close(Gf(gf_));
    gf_ = nullptr;
    return true;
}

void Mp3Encoder::Abort() {
    // The file is closed before its name is removed. Each member is reset afterwards, so a second
    // call does nothing.
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
        temp_.clear();
    }
    if (gf_) lame_close(Gf(gf_));
    gf_ = nullptr;
    failed_ = false;
}

}  // namespace zimbrel
