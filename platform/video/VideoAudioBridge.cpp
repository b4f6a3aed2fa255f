#include "platform/video/VideoAudioBridge.h"

#include <algorithm>
#include <cmath>

namespace zimbrel {

namespace {
// Realign when the source and the video clock drift this far apart
// (a stalled decoder, a seek without new sound).
constexpr double kMaxDrift = 0.15;
}  // namespace

VideoAudioBridge::VideoAudioBridge(IVideoPlayer& player, AudioSource* output) : player_(player), out_(output) {
    player_.audioLead = kLead;
    player_.SetAudioSink([this](const VideoAudioChunk& c) { OnChunk(c); });
}

VideoAudioBridge::~VideoAudioBridge() {
    player_.SetAudioSink(nullptr);
    if (auto* s = out_.get()) s->Stop();
}

void VideoAudioBridge::OnChunk(const VideoAudioChunk& c) {
    if (c.frames <= 0 || !c.data || c.channels < 1 || c.sampleRate < 1) return;
    if (c.discontinuity) {
        pending_.clear();
        remap_ = true;
    }
    if (c.channels != channels_ || c.sampleRate != rate_) {
        channels_ = c.channels;
        rate_ = c.sampleRate;
        ringFrames_ = rate_;  // one second
        ring_ = std::make_shared<AudioClip>("video sound", channels_, rate_,
                                            std::vector<float>(size_t(ringFrames_) * size_t(channels_), 0.0f));
        started_ = false;
        remap_ = true;
    }
    Pending p;
    p.pcm.assign(c.data, c.data + c.frames * c.channels);
    p.frames = c.frames;
    p.time = c.time;
    pending_.push_back(std::move(p));
}

void VideoAudioBridge::Restart(double t0) {
    auto* src = out_.get();
    if (!src || !ring_) return;
    std::fill_n(ring_->mutableSamples(), size_t(ringFrames_) * size_t(channels_), 0.0f);
    if (src->clip() != ring_) src->SetClip(ring_);
    src->loop = true;
    src->SetTimeSamples(0);
    src->Play();
    t0_ = std::max(0.0, t0);
    head_ = lastPos_ = 0;
    started_ = true;
    remap_ = false;
}

void VideoAudioBridge::AdvanceHead() {
    auto* src = out_.get();
    int64_t pos = src->timeSamples() % std::max<int64_t>(1, ringFrames_);
    int64_t delta = (pos - lastPos_ + ringFrames_) % ringFrames_;
    // What was played is cleared, so a stall replays silence, not old sound.
    float* d = ring_->mutableSamples();
    for (int64_t i = 0; i < delta; ++i) {
        int64_t f = (lastPos_ + i) % ringFrames_;
        std::fill_n(d + f * channels_, channels_, 0.0f);
    }
    head_ += delta;
    lastPos_ = pos;
}

void VideoAudioBridge::WritePending() {
    float* d = ring_->mutableSamples();
    while (!pending_.empty()) {
        Pending& p = pending_.front();
        int64_t start = std::llround((p.time - t0_) * rate_);
        if (start >= head_ + ringFrames_) break;  // not yet: the ring is full up to there
        int64_t i = 0;
        for (; i < p.frames; ++i) {
            int64_t a = start + i;
            if (a < head_) continue;  // too late for this frame
            if (a >= head_ + ringFrames_) break;
            std::copy_n(p.pcm.data() + i * channels_, channels_, d + (a % ringFrames_) * channels_);
            ++written_;
        }
        if (i < p.frames) {  // the rest waits for room in the ring
            p.pcm.erase(p.pcm.begin(), p.pcm.begin() + long(i * channels_));
            p.frames -= i;
            p.time += double(i) / rate_;
            break;
        }
        pending_.pop_front();
    }
}

void VideoAudioBridge::Sync(double dt) {
    auto* src = out_.get();
    if (!src || !ring_) return;
    if (!player_.isPlaying()) {
        if (src->isPlaying()) src->Pause();
        return;
    }
    // The clock at the start of this frame's advance, which is where the
    // source starts reading when it renders after the update.
    double clockBefore = std::max(0.0, player_.time() - dt);
    if (started_ && !remap_) {
        AdvanceHead();
        double expected = t0_ + double(head_) / rate_;
        if (std::fabs(expected - clockBefore) > kMaxDrift) remap_ = true;
    }
    if (!started_ || remap_) {
        Restart(clockBefore);
    } else if (!src->isPlaying()) {
        src->UnPause();
    }
    WritePending();
}

}  // namespace zimbrel
