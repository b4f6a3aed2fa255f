// The stream buffer (a decoded MP3 handed out block by block through the
// tempo stream) and the whole-file tempo conversion job.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "core/media/Mp3.h"
#include "core/media/Tempo.h"
#include "engine/media/Events.h"
#include "engine/media/Media.h"
#include "engine/media/VmLog.h"

namespace vm::media {
namespace {

struct StreamBuffer {
    PcmBuffer pcm;
    int64_t pos = 0;  // next source frame
    std::unique_ptr<TempoStream> tempo;
};

// Guards g_buf and everything inside it, so a seek or stop cannot change the position or free the
// samples in the middle of a fill.
std::mutex g_bufMutex;
// Null until a BufferInit succeeds, and again after BufferStop or a failed BufferInit; fills then
// return -1 and seeks do nothing.
std::unique_ptr<StreamBuffer> g_buf;

}  // namespace

void TempoConvert(const std::string& in, const std::string& out, float speed, float capo) {
    std::string src = ResolveUserPath(in), dst = ResolveUserPath(out);
    if (src.empty() || dst.empty()) {
        LogError("[error] tempo: refused path " + (src.empty() ? in : out));
        Events::Instance().Raise(kEventJobFailed);
        return;
    }
    // The paths are captured by value because the job may run after the caller's strings are gone.
    PostJob([src, dst, speed, capo] {
        PcmBuffer pcm;
        std::string err;
        if (!DecodeAudioFile(src, pcm, &err)) {
            LogError("[error] tempo: cannot decode " + src + ": " + err);
            Events::Instance().Raise(kEventJobFailed);
            return;
        }
        PcmBuffer res = ChangeTempo(pcm, speed, capo);
        // The size test requires a name before the suffix, and only these two spellings match:
        // "a.mp3" is encoded as MP3, while "a.Mp3" is written as WAV.
        bool mp3 = dst.size() > 4 && (dst.compare(dst.size() - 4, 4, ".mp3") == 0 || dst.compare(dst.size() - 4, 4, ".MP3") == 0);
        bool ok = mp3 ? EncodeMp3(dst, res, &err) : WriteWav16(dst, res);
        if (!ok) {
            LogError("[error] tempo: cannot write " + dst);
            Events::Instance().Raise(kEventJobFailed);
            return;
        }
        Events::Instance().Raise(kEventTempoWritten);
    });
}

// Decodes and conforms outside the lock, so fills from the previous buffer can go on until the
// finished one is swapped in. A failed decode drops the previous buffer too.
bool BufferInit(const std::string& mp3, int rate, int channels) {
    std::string path = ResolveUserPath(mp3);
    auto b = std::make_unique<StreamBuffer>();
    std::string err;
    if (path.empty() || !DecodeAudioFile(path, b->pcm, &err)) {
        LogError("[error] buffer: cannot decode " + mp3 + (err.empty() ? "" : ": " + err));
        std::lock_guard l(g_bufMutex);
        g_buf.reset();
        return false;
    }
    rate = std::clamp(rate, 8000, 192000);
    channels = std::clamp(channels, 1, 2);
    b->pcm = Conform(b->pcm, rate, channels);
    b->tempo = std::make_unique<TempoStream>(rate, channels);
    std::lock_guard l(g_bufMutex);
    g_buf = std::move(b);
    return true;
}

// Lengths count floats, not frames: 1000 floats of stereo ask for 500 frames. The length is zeroed
// before the other checks, so a -1 return reports nothing written.
int32_t BufferFill(float* data, int32_t* length, float speed, float capo) {
    if (!length) return -1;
    int32_t want = *length;
    *length = 0;
    std::lock_guard l(g_bufMutex);
    if (!g_buf || !data || want <= 0) return -1;
    StreamBuffer& b = *g_buf;
    const int ch = b.pcm.channels;
    const size_t wantFrames = size_t(want) / size_t(ch);
    b.tempo->Set(speed, capo);
    const int64_t total = b.pcm.Frames();
    size_t got = 0;
    while (got < wantFrames) {
        got += b.tempo->Take(data + got * size_t(ch), wantFrames - got);
        if (got >= wantFrames) break;
        if (b.pos >= total) {
            // With the source used up, the stream is flushed for its remaining frames; a take that
            // yields none ends the loop with a short block.
            b.tempo->Flush();
            size_t n = b.tempo->Take(data + got * size_t(ch), wantFrames - got);
            got += n;
            if (n == 0) break;
            continue;
        }
        // A source of 10000 frames is fed as 4096, 4096 and 1808.
        size_t feed = size_t(std::min<int64_t>(4096, total - b.pos));
        b.tempo->Put(&b.pcm.samples[size_t(b.pos) * size_t(ch)], feed);
        b.pos += int64_t(feed);
    }
    *length = int32_t(got * size_t(ch));
    // The block that drains the stream can return 0 with a nonzero length, so its samples still
    // count.
    bool more = b.pos < total || b.tempo->Ready() > 0;
    return more ? 1 : 0;
}

void BufferSeekFrame(int64_t frame) {
    std::lock_guard l(g_bufMutex);
    if (!g_buf) return;
    g_buf->pos = std::clamp<int64_t>(frame, 0, g_buf->pcm.Frames());
    // The stream was fed from the old position, so it is cleared together with the move.
    g_buf->tempo->Clear();
}

void BufferSeekTime(float seconds) {
    int rate;
    {
        std::lock_guard l(g_bufMutex);
        if (!g_buf) return;
        rate = g_buf->pcm.rate;
    }
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    BufferSeekFrame(int64_t(double(seconds) * rate));
}

void BufferStop() {
    std::lock_guard l(g_bufMutex);
    g_buf.reset();
}

}  // namespace vm::media
