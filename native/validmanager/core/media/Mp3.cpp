/*
 * Turns MP3 files into interleaved float PCM with libmpg123, and float PCM into VBR MP3 with LAME.
 * DecodeAudioFile picks the route: an .mp3 name goes straight to DecodeMp3, other names try
 * ReadSoundFile first and the MP3 decoder second. DecodeMp3 settles the output format before it
 * reads, then appends blocks to the caller's buffer under a length cap. EncodeMp3 writes to a
 * temporary file, which CommitTemp moves over the target only if encoding and writing succeeded.
 */
#include "core/media/Mp3.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

namespace vm::media {
namespace {

void SetError(std::string* e, const std::string& text) {
    if (e) *e = text;
}

// Only s is lowered, so suffix must be lower case: "SONG.MP3" matches ".mp3", but a suffix of
// ".MP3" would match nothing. Folding covers ASCII letters and ignores the locale.
bool EndsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char a = s[s.size() - n + i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (a != suffix[i]) return false;
    }
    return true;
}

// As the app's decoder: at most 30 minutes of audio; MP3 has no rate above 48 kHz.
constexpr long kMp3MaxSeconds = 30 * 60;
// Together with the two-channel limit this bounds a decode to 1800 * 48000 * 2 = 172,800,000
// floats, about 691 MB.
constexpr long kMp3MaxRate = 48000;

}  // namespace

bool DecodeMp3(const std::string& path, PcmBuffer& out, std::string* error) {
    static std::once_flag init;
    std::call_once(init, [] {
#if MPG123_API_VERSION < 46
        // Library versions below API 46 need this before the first handle is made; call_once holds
        // back concurrent first callers until it is done.
        mpg123_init();
#endif
    });
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) {
        SetError(error, "decoder unavailable");
        return false;
    }
    mpg123_param(h, MPG123_FLAGS, MPG123_GAPLESS | MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
    if (mpg123_open(h, path.c_str()) != MPG123_OK) {
        SetError(error, "cannot open");
        mpg123_delete(h);
        return false;
    }
    long rate = 0;
    int channels = 0, enc = 0;
    if (mpg123_getformat(h, &rate, &channels, &enc) != MPG123_OK || rate <= 0 || channels <= 0) {
        SetError(error, "not an MP3 stream");
        mpg123_close(h);
        mpg123_delete(h);
        return false;
    }
    if (rate > kMp3MaxRate || channels > 2) {
        SetError(error, "unsupported MP3 format");
        mpg123_close(h);
        mpg123_delete(h);
        return false;
    }
    // Clearing the accepted formats and then allowing one pins the output to 32-bit floats, which
    // the loop below relies on when it casts the byte buffer.
    mpg123_format_none(h);
    mpg123_format(h, rate, channels, MPG123_ENC_FLOAT_32);
    out.rate = int(rate);
    out.channels = channels;
    out.samples.clear();
    // The header's frame count is the file's word, not a fact: the
    // reservation and the decoded length are both held to the cap.
    const size_t maxValues = size_t(kMp3MaxSeconds) * size_t(rate) * size_t(channels);
    // Counted in samples per channel, hence the multiplication; when the length is unknown it is
    // not positive, and the vector simply grows as blocks arrive.
    off_t length = mpg123_length(h);
    if (length > 0) out.samples.reserve(std::min(size_t(length) * size_t(channels), maxValues));
    std::vector<unsigned char> buf(65536);
    bool ok = true;
    for (;;) {
        size_t done = 0;
        int r = mpg123_read(h, buf.data(), buf.size(), &done);
        const float* f = reinterpret_cast<const float*>(buf.data());
        // done is in bytes. Testing before the insert keeps the buffer within the cap, and an
        // overlong file fails as a whole instead of being cut short.
        if (out.samples.size() + done / sizeof(float) > maxValues) {
            SetError(error, "MP3 longer than the limit");
            out.samples = {};
            ok = false;
            break;
        }
        // Appended before r is examined, because the call that reports the end or an error can
        // still deliver samples.
        out.samples.insert(out.samples.end(), f, f + done / sizeof(float));
        if (r == MPG123_DONE) break;
        // A notice about the output format, not a failure; decoding goes on.
        if (r == MPG123_NEW_FORMAT) continue;
        if (r != MPG123_OK) {
            ok = out.samples.size() > 0;  // a damaged tail keeps what decoded
            if (!ok) SetError(error, mpg123_strerror(h));
            break;
        }
    }
    mpg123_close(h);
    mpg123_delete(h);
    if (ok && out.samples.empty()) {
        SetError(error, "no audio");
        return false;
    }
    return ok;
}

bool DecodeAudioFile(const std::string& path, PcmBuffer& out, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        SetError(error, "no such file");
        return false;
    }
    if (EndsWithNoCase(path, ".mp3")) return DecodeMp3(path, out, error);
    // A name without .mp3 may still hold MP3 data, so the decoder gets a last try after libsndfile
    // declines.
    if (ReadSoundFile(path, out)) return true;
    if (DecodeMp3(path, out, error)) return true;
    SetError(error, "unknown format");
    return false;
}

bool EncodeMp3(const std::string& path, const PcmBuffer& in, std::string* error) {
    if (in.channels < 1 || in.channels > 2 || in.rate < 8000) {
        SetError(error, "unsupported format");
        return false;
    }
    lame_global_flags* gf = lame_init();
    if (!gf) {
        SetError(error, "encoder unavailable");
        return false;
    }
    lame_set_in_samplerate(gf, in.rate);
    lame_set_num_channels(gf, in.channels);
    lame_set_mode(gf, in.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(gf, vbr_default);
    lame_set_VBR_quality(gf, 2.0f);
    lame_set_bWriteVbrTag(gf, 1);
    // Without an automatic ID3 tag in front, the file starts with LAME's placeholder frame, so the
    // later rewrite at offset 0 lands exactly on it.
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        SetError(error, "encoder parameters refused");
        lame_close(gf);
        return false;
    }
    std::string tmp;
    FILE* f = CreateTempBeside(path, tmp);
    if (!f) {
        SetError(error, "cannot create output");
        lame_close(gf);
        return false;
    }
    bool ok = true;
    const int chunk = 8192;
    // LAME's documented worst case for one call: 1.25 * 8192 + 7200 = 17440 bytes.
    std::vector<unsigned char> mp3(size_t(1.25 * chunk + 7200));
    std::vector<float> left(chunk), right(chunk);
    int64_t frames = in.Frames();
    for (int64_t pos = 0; ok && pos < frames; pos += chunk) {
        int n = int(std::min<int64_t>(chunk, frames - pos));
        for (int i = 0; i < n; ++i) {
            const float* s = &in.samples[size_t(pos + i) * in.channels];
            // LAME's float interface takes the 16-bit range.
            left[i] = std::clamp(s[0], -1.0f, 1.0f) * 32767.0f;
            right[i] = in.channels == 2 ? std::clamp(s[1], -1.0f, 1.0f) * 32767.0f : left[i];
        }
        int w = lame_encode_buffer_float(gf, left.data(), in.channels == 2 ? right.data() : left.data(), n,
                                         mp3.data(), int(mp3.size()));
        // w is a byte count: 0 means LAME is still buffering, a negative value is an error. A
        // short write also ends the loop.
        if (w < 0 || (w > 0 && std::fwrite(mp3.data(), 1, size_t(w), f) != size_t(w))) ok = false;
    }
    if (ok) {
        int w = lame_encode_flush(gf, mp3.data(), int(mp3.size()));
        if (w < 0 || (w > 0 && std::fwrite(mp3.data(), 1, size_t(w), f) != size_t(w))) ok = false;
    }
    if (ok) {
        // The tag frame replaces the placeholder LAME wrote first.
        std::vector<unsigned char> tag(8192);
        // Has to follow the flush, when the totals are final, and precede lame_close, which frees
        // the state it reads.
        size_t t = lame_get_lametag_frame(gf, tag.data(), tag.size());
        if (t > 0 && t <= tag.size()) {
            ok = std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(tag.data(), 1, t, f) == t;
        }
    }
    lame_close(gf);
    // ok stands last in both lines so that the flush and close run even after a failure. Closing
    // before CommitTemp brings out late write errors while the old target is still in place.
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!CommitTemp(tmp, path, ok)) {
        SetError(error, "write failed");
        return false;
    }
    return true;
}

}  // namespace vm::media
