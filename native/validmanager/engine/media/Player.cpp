// Take preview (the take against mixsrc.pcm), MP3 playback with progress,
// and the take's mix to MP3.
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "core/media/Mp3.h"
#include "core/media/TakeMix.h"
#include "engine/media/Events.h"
#include "engine/media/Media.h"
#include "engine/media/Output.h"
#include "engine/media/VmLog.h"

namespace vm::media {
namespace {

// Read by the preview at each block, so a change is heard while it plays. MixToMp3 uses its own
// volume arguments instead.
std::atomic<float> g_srcVol{1.0f};
// Milliseconds added to the caller's offset by both PreviewStart and MixToMp3, so a preview and
// its mix line up alike.
std::atomic<int32_t> g_predefinedOffset{0};

// Progress values go out at most every 100 ms of played sound.
constexpr int64_t kProgressStep = kOutputRate / 10;

// Position, mix and buffer belong to the render thread once the voice is added; other threads
// control it only through the atomic flags.
class PreviewVoice : public Voice {
public:
    PreviewVoice(PcmBuffer take, PcmBuffer src, int64_t offset, int64_t start)
        : take_(std::move(take)), src_(std::move(src)), pos_(std::max<int64_t>(0, start)) {
        // mix_ points into this object's own buffers, so they must live as long as it does and
        // stay in place. A null source means the take plays alone.
        mix_.take = &take_;
        mix_.source = src_.samples.empty() ? nullptr : &src_;
        mix_.offset = offset;
        total_ = mix_.Frames();
    }
    bool Render(float* out, size_t frames) override {
        if (stopped_.load()) return false;
        // Returning true keeps a paused voice in the output, silent and with its position
        // unchanged. The stop flag is tested first so that a paused voice can still be stopped.
        if (paused_.load()) return true;
        mix_.srcVol = g_srcVol.load();
        int64_t left = total_ - pos_;
        // Reached when the requested skip lies at or past the end; the preview then ends at its
        // first block.
        if (left <= 0) return false;
        size_t n = size_t(std::min<int64_t>(left, int64_t(frames)));
        buf_.resize(n * 2);
        mix_.Render(pos_, buf_.data(), n);
        for (size_t i = 0; i < n * 2; ++i) out[i] += buf_[i];
        pos_ += int64_t(n);
        // Sends progress when the block crosses a multiple of kProgressStep, which is 4410 frames:
        // going from 4096 to 5120 changes the quotient from 0 to 1. With 441000 frames in all, the
        // value sent is 512000 / 441000 = 1 percent.
        if (pos_ / kProgressStep != (pos_ - int64_t(n)) / kProgressStep)
            Events::Instance().Progress(int32_t(pos_ * 100 / std::max<int64_t>(1, total_)));
        return pos_ < total_;
    }
    // g_preview keeps pointing at the voice after its end, so InPreview relies on ended_. The
    // event marks a natural end only; a stopped preview raises none.
    void Finished() override {
        ended_.store(true);
        if (!stopped_.load()) Events::Instance().Raise(kEventPreviewEnded);
    }
    std::atomic<bool> ended_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> stopped_{false};

private:
    PcmBuffer take_, src_;
    TakeMix mix_;
    int64_t pos_ = 0, total_ = 0;
    std::vector<float> buf_;
};

class Mp3Voice : public Voice {
public:
    Mp3Voice(PcmBuffer pcm, int32_t percent) : pcm_(std::move(pcm)) { SetPercent(percent); }
    // May be called while the voice renders, which is why pos_ is atomic. With 441000 frames, 25
    // percent is frame 110250; 100 percent makes the next block finish the voice.
    void SetPercent(int32_t percent) {
        percent = std::clamp(percent, 0, 100);
        pos_.store(pcm_.Frames() * percent / 100);
    }
    bool Render(float* out, size_t frames) override {
        if (stopped_.load()) return false;
        int64_t pos = pos_.load();
        int64_t total = pcm_.Frames();
        int64_t n = std::min<int64_t>(int64_t(frames), total - pos);
        for (int64_t i = 0; i < n; ++i) {
            out[2 * i] += pcm_.samples[size_t(pos + i) * 2];
            out[2 * i + 1] += pcm_.samples[size_t(pos + i) * 2 + 1];
        }
        if (n < 0) n = 0;
        int64_t next = pos + n;
        // A seek made meanwhile wins over this advance.
        pos_.compare_exchange_strong(pos, next);
        // The second condition reports the end even when the last block crosses no progress step.
        if (next / kProgressStep != pos / kProgressStep || next >= total)
            Events::Instance().Progress(int32_t(next * 100 / std::max<int64_t>(1, total)));
        return next < total;
    }
    void Finished() override {
        if (!stopped_.load()) Events::Instance().Raise(kEventMp3PlayEnded);
    }
    std::atomic<bool> stopped_{false};

private:
    PcmBuffer pcm_;
    std::atomic<int64_t> pos_{0};
};

std::mutex g_playMutex;
std::shared_ptr<PreviewVoice> g_preview;
std::shared_ptr<Mp3Voice> g_mp3;
// Guarded by g_playMutex and raised by both Mp3Stop and Mp3Play, so a decoding job can tell it is
// outdated. From 0, one play goes to 1 in Mp3Stop and takes 2; the next play takes 4, and the
// first job finds 2 no longer current.
uint64_t g_mp3Generation = 0;

// The take is raw mono at the output rate with no header to check, so whoever writes it must keep
// that format. Unlike the source, it is required.
bool LoadTake(PcmBuffer& take) {
    std::string path = WritablePath() + "mix.pcm";
    if (!ReadRawS16(path, 1, kOutputRate, take)) {
        LogError("[error] mixer: no take at " + path);
        return false;
    }
    return true;
}

// A missing source is no error: the samples are left empty, and callers then mix the take alone.
void LoadSource(PcmBuffer& src) {
    if (!ReadRawS16(WritablePath() + "mixsrc.pcm", 2, kOutputRate, src)) src.samples.clear();
}

}  // namespace

void SetSourceVolume(float v) {
    if (!(v == v)) v = 1.0f;
    g_srcVol.store(std::clamp(v, 0.0f, 4.0f));
}

void SetPredefinedOffset(int32_t ms) { g_predefinedOffset.store(ms); }

// Any earlier preview is stopped before loading, so it stays stopped even when there is no take
// and this returns false. Files are read on the calling thread.
bool PreviewStart(int32_t offsetMs, int32_t skipMs) {
    PreviewStop();
    PcmBuffer take, src;
    if (!LoadTake(take)) return false;
    LoadSource(src);
    // Widened before adding, so two large offsets cannot overflow 32 bits. An offset of 200 ms
    // with a predefined -50 gives 150 ms.
    int64_t offset = MsToFrames(int64_t(offsetMs) + g_predefinedOffset.load(), kOutputRate);
    int64_t start = MsToFrames(std::max<int32_t>(0, skipMs), kOutputRate);
    auto v = std::make_shared<PreviewVoice>(std::move(take), std::move(src), offset, start);
    {
        std::lock_guard l(g_playMutex);
        // Published before it is added, so a PreviewStop arriving in between still finds the voice
        // and sets stopped_; its first Render then returns false.
        g_preview = v;
    }
    Output::Instance().Add(v);
    return true;
}

void PreviewStop() {
    std::shared_ptr<PreviewVoice> v;
    {
        std::lock_guard l(g_playMutex);
        v.swap(g_preview);
    }
    // The flag is set before Remove because the render thread may already have taken the voice out
    // as finished; Finished then sees the flag and raises no event. g_playMutex is released first,
    // so it is not held while waiting for the output's lock.
    if (v) {
        v->stopped_.store(true);
        Output::Instance().Remove(v);
    }
}

void PreviewPause() {
    std::lock_guard l(g_playMutex);
    if (g_preview) g_preview->paused_.store(true);
}

void PreviewResume() {
    std::lock_guard l(g_playMutex);
    if (g_preview) g_preview->paused_.store(false);
}

bool InPreview() {
    std::shared_ptr<PreviewVoice> v;
    {
        std::lock_guard l(g_playMutex);
        v = g_preview;
    }
    return v && !v->stopped_.load() && !v->ended_.load();
}

// The output path and the offset are settled at the call, so later setting changes do not affect a
// queued mix. The take and source files are read only when the job runs. Each return, early or
// not, is matched by one event: kEventMp3Written or kEventJobFailed.
void MixToMp3(const std::string& out, float srcVol, float dstVol, int32_t offsetMs) {
    std::string path = ResolveUserPath(out);
    if (path.empty()) {
        LogError("[error] mixer: refused output " + out);
        Events::Instance().Raise(kEventJobFailed);
        return;
    }
    int32_t offset = offsetMs + g_predefinedOffset.load();
    PostJob([path, srcVol, dstVol, offset] {
        PcmBuffer take, src;
        if (!LoadTake(take)) {
            Events::Instance().Raise(kEventJobFailed);
            return;
        }
        LoadSource(src);
        TakeMix mix;
        mix.take = &take;
        mix.source = src.samples.empty() ? nullptr : &src;
        // NaN falls back to full volume, since std::clamp would pass it on into the mix.
        mix.srcVol = (srcVol == srcVol) ? std::clamp(srcVol, 0.0f, 4.0f) : 1.0f;
        mix.dstVol = (dstVol == dstVol) ? std::clamp(dstVol, 0.0f, 4.0f) : 1.0f;
        mix.offset = MsToFrames(offset, kOutputRate);
        std::string err;
        if (!EncodeMp3(path, mix.All(kOutputRate), &err)) {
            LogError("[error] mixer: cannot write " + path + ": " + err);
            Events::Instance().Raise(kEventJobFailed);
            return;
        }
        LogInfo("mixer: wrote " + path);
        Events::Instance().Raise(kEventMp3Written);
    });
}

// Decodes on the calling thread and reports only through its result, raising no event. The raw
// file carries no header, so the sound is converted here to the stereo 44100 Hz that LoadSource
// assumes.
bool DecodeToMixSource(const std::string& mp3) {
    std::string path = ResolveUserPath(mp3);
    PcmBuffer pcm;
    std::string err;
    if (path.empty() || !DecodeAudioFile(path, pcm, &err)) {
        LogError("[error] mixer: cannot decode " + mp3 + (err.empty() ? "" : ": " + err));
        return false;
    }
    if (!WriteRawS16(WritablePath() + "mixsrc.pcm", Conform(pcm, kOutputRate, 2))) {
        LogError("[error] mixer: cannot write " + WritablePath() + "mixsrc.pcm");
        return false;
    }
    return true;
}

// True means only that the name was accepted and the job queued. A decoding failure comes later as
// kEventJobFailed.
bool Mp3Play(const std::string& file, int32_t percent) {
    Mp3Stop();
    std::string path = ResolveUserPath(file);
    if (path.empty()) {
        LogError("[error] mixer: refused file " + file);
        return false;
    }
    uint64_t gen;
    {
        std::lock_guard l(g_playMutex);
        gen = ++g_mp3Generation;
    }
    PostJob([path, percent, gen] {
        PcmBuffer pcm;
        std::string err;
        if (!DecodeAudioFile(path, pcm, &err)) {
            LogError("[error] mixer: cannot play " + path + ": " + err);
            Events::Instance().Raise(kEventJobFailed);
            return;
        }
        auto v = std::make_shared<Mp3Voice>(Conform(pcm, kOutputRate, 2), percent);
        {
            std::lock_guard l(g_playMutex);
            // Checked under the same lock that publishes g_mp3, so a stop comes either before, and
            // this job gives up without an event, or after, and finds the voice to stop.
            if (gen != g_mp3Generation) return;  // stopped or replaced meanwhile
            g_mp3 = v;
        }
        Output::Instance().Add(v);
    });
    return true;
}

void Mp3Stop() {
    std::shared_ptr<Mp3Voice> v;
    {
        std::lock_guard l(g_playMutex);
        // Raised even when nothing is playing, as that cancels a play still waiting or decoding in
        // the job queue.
        ++g_mp3Generation;
        v.swap(g_mp3);
    }
    if (v) {
        v->stopped_.store(true);
        Output::Instance().Remove(v);
    }
}

// Acts only on a voice already published; while the file is still being decoded there is nothing
// to move and the call has no effect.
void Mp3SetPercent(int32_t percent) {
    std::lock_guard l(g_playMutex);
    if (g_mp3) g_mp3->SetPercent(percent);
}

// Stops both players and puts the shared preview volume and offset back to their initial values.
void ResetPlayers() {
    PreviewStop();
    Mp3Stop();
    g_srcVol.store(1.0f);
    g_predefinedOffset.store(0);
}

}  // namespace vm::media
