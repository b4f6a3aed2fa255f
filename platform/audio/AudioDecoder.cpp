/*
 * Turns encoded audio held in memory into float clips, through mpg123 for MP3 and libsndfile for
 * the other formats. Decode chooses the path from the first four bytes. Both paths check channels,
 * rate and duration against the limits, and gather the samples in a vector that the clip takes
 * over. A failure returns null with a reason in the optional error text, which a success clears.
 * Nothing is kept between calls except the one-time start of mpg123.
 */
#include "platform/audio/AudioDecoder.h"

#include <mpg123.h>
#include <sndfile.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace zimbrel {
namespace {

// Lets each failure leave in one statement; error may be null when the caller does not want the
// reason.
AudioClipPtr Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
}

// call_once makes simultaneous first callers wait for the one initialisation. A failed start is
// remembered and not tried again.
bool InitMpg123() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = mpg123_init() == MPG123_OK; });
    return ok;
}

bool WithinLimits(int channels, long rate, const AudioDecodeLimits& l) {
    return channels >= 1 && channels <= l.maxChannels && rate >= l.minRate && rate <= l.maxRate;
}

// libsndfile reading from memory.
struct MemFile {
    // Borrowed, not copied: the bytes and this struct must outlive the open sound file.
    const uint8_t* data;
    sf_count_t size;
    sf_count_t pos = 0;
};
sf_count_t MemLength(void* u) { return static_cast<MemFile*>(u)->size; }
sf_count_t MemSeek(sf_count_t offset, int whence, void* u) {
    auto* m = static_cast<MemFile*>(u);
    sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
    sf_count_t p = base + offset;
    // Keeps pos between 0 and size, the end included, which MemRead relies on when it subtracts. A
    // refused seek leaves the position alone.
    if (p < 0 || p > m->size) return -1;
    m->pos = p;
    return p;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* u) {
    auto* m = static_cast<MemFile*>(u);
    // Reads are cut at the end: with size 10 and pos 8, a request for 4 returns 2.
    sf_count_t n = count < m->size - m->pos ? count : m->size - m->pos;
    if (n <= 0) return 0;
    std::memcpy(ptr, m->data + m->pos, size_t(n));
    m->pos += n;
    return n;
}
// Fills the write slot of the callback table; the file is opened for reading only.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* u) { return static_cast<MemFile*>(u)->pos; }

}  // namespace

AudioClipPtr AudioDecoder::DecodeMp3(const std::string& name, const uint8_t* bytes, size_t size, std::string* error,
                                     AudioDecodeLimits limits) {
    if (!bytes || size == 0) return Fail(error, "no audio bytes");
    if (!InitMpg123()) return Fail(error, "mpg123 could not start");
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return Fail(error, std::string("mpg123: ") + mpg123_plain_strerror(err));
    struct Closer {
        mpg123_handle* h;
        // Frees the decoder on each of the returns below, early failures included.
        ~Closer() {
            mpg123_close(h);
            mpg123_delete(h);
        }
    } closer{mh};
    mpg123_param(mh, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT, 0);
    // Clears the accepted formats so that only those added next remain: mono or stereo 32-bit
    // float at the listed rates. Called after them, it would wipe them out.
    mpg123_format_none(mh);
    static const long rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (long r : rates) mpg123_format(mh, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(mh) != MPG123_OK) return Fail(error, std::string("mpg123: ") + mpg123_strerror(mh));

    std::vector<float> pcm;
    long rate = 0;
    int channels = 0, enc = 0;
    size_t maxValues = 0;
    std::vector<unsigned char> buf(1 << 16);
    size_t fed = 0;
    bool done = false;
    while (!done) {
        size_t got = 0;
        int r = mpg123_read(mh, buf.data(), buf.size(), &got);
        // The format is announced ahead of the samples. A nonzero channel count marks that it has
        // been seen; a second announcement fails, since a clip has one rate and one channel count.
        if (r == MPG123_NEW_FORMAT) {
            if (channels) return Fail(error, "MP3 changes format mid-stream");
            mpg123_getformat(mh, &rate, &channels, &enc);
            if (enc != MPG123_ENC_FLOAT_32 || !WithinLimits(channels, rate, limits))
                return Fail(error, "MP3 format not supported");
            // The limit in single values, not frames: 10 seconds of stereo at 44100 is 882000. It
            // is 0 until the format is known.
            maxValues = size_t(limits.maxSeconds * double(rate)) * size_t(channels);
            continue;
        }
        // Samples are taken before the status is looked at, because a call that asks for more
        // input or reports the end may still deliver some.
        if (got) {
            size_t n = got / sizeof(float);
            // Tested before growing, so the buffer does not pass the limit.
            if (pcm.size() + n > maxValues) return Fail(error, "MP3 longer than the limit");
            size_t at = pcm.size();
            pcm.resize(at + n);
            std::memcpy(pcm.data() + at, buf.data(), n * sizeof(float));
        }
        if (r == MPG123_NEED_MORE) {
            // Asking for more after the whole input was fed is the normal end of the stream, not
            // an error.
            if (fed >= size) {
                done = true;
                break;
            }
            // Input goes in by pieces of up to 65536 bytes: 150000 bytes are fed as 65536, 65536
            // and 18928.
            size_t chunk = size - fed < (1 << 16) ? size - fed : (1 << 16);
            if (mpg123_feed(mh, bytes + fed, chunk) != MPG123_OK)
                return Fail(error, std::string("mpg123: ") + mpg123_strerror(mh));
            fed += chunk;
            continue;
        }
        if (r == MPG123_DONE) break;
        if (r != MPG123_OK) return Fail(error, std::string("MP3 decode failed: ") + mpg123_strerror(mh));
    }
    if (!channels || pcm.empty()) return Fail(error, "no MP3 frames found");
    // Drops an incomplete last frame: 7 stereo values become 6.
    pcm.resize(pcm.size() - pcm.size() % size_t(channels));
    if (error) error->clear();
    return std::make_shared<AudioClip>(name, channels, int(rate), std::move(pcm));
}

AudioClipPtr AudioDecoder::DecodeWav(const std::string& name, const uint8_t* bytes, size_t size, std::string* error,
                                     AudioDecodeLimits limits) {
    if (!bytes || size == 0) return Fail(error, "no audio bytes");
    MemFile mem{bytes, sf_count_t(size)};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &mem);
    // There is no handle to ask after a failed open, so the library's general error text is read
    // with null.
    if (!sf) return Fail(error, std::string("not a readable WAV: ") + sf_strerror(nullptr));
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{sf};
    if (!WithinLimits(info.channels, info.samplerate, limits)) return Fail(error, "WAV format not supported");
    // An early refusal based on the header; the test inside the loop covers data that runs longer
    // than the header says.
    if (info.frames < 0 || double(info.frames) > limits.maxSeconds * info.samplerate)
        return Fail(error, "WAV longer than the limit");
    std::vector<float> pcm;
    // Read in blocks: the header's frame count is not trusted for the allocation.
    std::vector<float> block(size_t(4096) * size_t(info.channels));
    for (;;) {
        // n counts frames, so n times the channel count values are appended.
        sf_count_t n = sf_readf_float(sf, block.data(), 4096);
        if (n <= 0) break;
        pcm.insert(pcm.end(), block.begin(), block.begin() + n * info.channels);
        if (double(pcm.size()) / info.channels > limits.maxSeconds * info.samplerate)
            return Fail(error, "WAV longer than the limit");
    }
    // The loop ends alike at the end of the data and on a read error; this tells the two apart.
    if (sf_error(sf) != SF_ERR_NO_ERROR) return Fail(error, std::string("WAV decode failed: ") + sf_strerror(sf));
    if (error) error->clear();
    return std::make_shared<AudioClip>(name, info.channels, info.samplerate, std::move(pcm));
}

AudioClipPtr AudioDecoder::Decode(const std::string& name, const uint8_t* bytes, size_t size, std::string* error,
                                  AudioDecodeLimits limits) {
    // The size is tested before four bytes are compared. Input with none of these marks is tried
    // as MP3, and DecodeMp3 reports it if no frames turn up.
    if (bytes && size >= 4 &&
        (!std::memcmp(bytes, "RIFF", 4) || !std::memcmp(bytes, "RIFX", 4) || !std::memcmp(bytes, "FORM", 4) ||
         !std::memcmp(bytes, "OggS", 4) || !std::memcmp(bytes, "fLaC", 4)))
        return DecodeWav(name, bytes, size, error, limits);
    return DecodeMp3(name, bytes, size, error, limits);
}

}  // namespace zimbrel
