/*
 * Simulates video playback without decoding: media are described in a table by URL, and frames,
 * sound and delays are computed from those figures. Requests mostly just set state, and Update
 * works through it in a fixed order: a pending error, preparation, a seek, and last the clock.
 * Preparation and seeks take a set number of updates, so callers can be made to wait for them.
 */
#include "platform/video/VirtualVideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace zimbrel {

namespace {
std::map<std::string, VirtualVideoPlayer::Media>& Table() {
    static std::map<std::string, VirtualVideoPlayer::Media> t;
    return t;
}
}  // namespace

void VirtualVideoPlayer::AddMedia(const std::string& url, Media m) { Table()[url] = m; }
void VirtualVideoPlayer::ClearMedia() { Table().clear(); }
const VirtualVideoPlayer::Media* VirtualVideoPlayer::FindMedia(const std::string& url) {
    auto it = Table().find(url);
    return it == Table().end() ? nullptr : &it->second;
}

double VirtualVideoPlayer::length() const {
    return prepared_ && media_.frameRate > 0 ? double(media_.frameCount) / media_.frameRate : 0;
}

void VirtualVideoPlayer::SetUrl(const std::string& url) {
    if (url == url_) return;
    if (prepared_ || preparing_) Stop();
    url_ = url;
}

void VirtualVideoPlayer::Prepare() {
    calls.push_back("Prepare");
    if (prepared_) {
        rePrepared_ = true;
        return;
    }
    if (preparing_) return;
    const Media* m = FindMedia(url_);
    if (!m) {
        // Kept until the next Update, so the error event does not fire inside the caller's Prepare
        // or Play.
        error_ = "cannot open: " + url_;
        return;
    }
    media_ = *m;
    preparing_ = true;
    prepareLeft_ = std::max(0, media_.prepareUpdates);
}

void VirtualVideoPlayer::Play() {
    calls.push_back("Play");
    if (!prepared_ && !preparing_) Prepare();
    // Playing again after the end rewinds first; this silent seek raises no seekCompleted, and
    // started waits until it is done.
    if (ended_) {
        ended_ = false;
        Seek(0, true);
    }
    if (!playing_) startPending_ = true;
    playing_ = true;
}

void VirtualVideoPlayer::Pause() {
    calls.push_back("Pause");
    playing_ = false;
    startPending_ = false;
}

void VirtualVideoPlayer::Stop() {
    calls.push_back("Stop");
    playing_ = prepared_ = preparing_ = false;
    startPending_ = rePrepared_ = ended_ = false;
    seekLeft_ = -1;
    clock_ = 0;
    pendingTime_ = -1;
    frame_ = -1;
    audioUntil_ = -1;
    audioFresh_ = true;
}

void VirtualVideoPlayer::SetTime(double seconds) {
    calls.push_back("SetTime " + std::to_string(seconds));
    Seek(seconds, false);
}

void VirtualVideoPlayer::SetFrame(int64_t f) {
    calls.push_back("SetFrame " + std::to_string(f));
    float fps = media_.frameRate > 0 ? media_.frameRate : 25.0f;
    Seek(double(std::max<int64_t>(0, f)) / fps, false);
}

void VirtualVideoPlayer::Seek(double t, bool silent) {
    if (!std::isfinite(t) || t < 0) t = 0;
    if (!prepared_) {
        pendingTime_ = t;
        clock_ = t;
        return;
    }
    // Clamps to the start of the last frame: 50 frames at 25 per second give 49 / 25 = 1.96
    // seconds.
    double maxT = media_.frameCount > 0 ? double(media_.frameCount - 1) / media_.frameRate : 0;
    clock_ = std::min(t, maxT);
    seekLeft_ = std::max(0, media_.seekUpdates);
    seekSilent_ = silent;
    audioUntil_ = -1;
    audioFresh_ = true;
    ended_ = false;
}

void VirtualVideoPlayer::Show() {
    // The small addend keeps a product such as 2.9999999 from falling back to frame 2.
    int64_t f = int64_t(std::floor(clock_ * media_.frameRate + 1e-6));
    if (media_.frameCount > 0) f = std::min<int64_t>(f, int64_t(media_.frameCount) - 1);
    if (f == frame_) return;
    frame_ = f;
    if (texture_ && !texture_->destroyed()) {
        // The first pixel carries the frame index modulo 65536: frame 300 gives red 44 / 255 and
        // green 1 / 255.
        texture_->SetPixel(0, 0, Color{float(f % 256) / 255.0f, float(f / 256 % 256) / 255.0f, 0, 1});
        texture_->Apply();
        ++presented_;
    }
}

void VirtualVideoPlayer::DeliverAudio(double from0) {
    double until = std::min(clock_ + std::max(0.0, audioLead), length());
    // After a seek or loop the sound restarts at the clock's value before this step; otherwise it
    // goes on where the last chunk ended.
    if (!media_.hasAudio || audioUntil_ < 0) audioUntil_ = from0;
    if (!media_.hasAudio || until <= audioUntil_) return;
    int64_t from = std::llround(audioUntil_ * audioSampleRate), to = std::llround(until * audioSampleRate);
    double start = audioUntil_;
    // Moves on even without a sink, so one attached later does not get past sound.
    audioUntil_ = until;
    if (!sink_ || to <= from) return;
    int ch = std::clamp(audioChannels, 1, 8);
    std::vector<float> pcm(size_t(to - from) * size_t(ch), media_.audioValue);
    sink_(VideoAudioChunk{pcm.data(), to - from, ch, audioSampleRate, start, audioFresh_});
    audioFresh_ = false;
}

void VirtualVideoPlayer::Update(double dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    if (!error_.empty()) {
        std::string e = std::move(error_);
        // Cleared before the handlers run, so an error they cause by preparing again is kept for
        // the next update.
        error_.clear();
        Log::Error("[error] Video error: " + e);
        errorReceived.Invoke(*this, e);
        return;
    }
    if (preparing_) {
        // With prepareUpdates at 2, two calls return here and the third completes.
        if (prepareLeft_-- > 0) return;
        preparing_ = false;
        prepared_ = true;
        if (!texture_) texture_ = std::make_shared<Texture2D>(media_.width, media_.height);
        double t = pendingTime_;
        pendingTime_ = -1;
        if (t > 0) Seek(t, false);
        else Show();
        prepareCompleted.Invoke(*this);
        return;
    }
    if (rePrepared_) {
        rePrepared_ = false;
        if (prepared_) prepareCompleted.Invoke(*this);
    }
    if (!prepared_) return;
    // Comes before the playing check, so a seek also completes while paused.
    if (seekLeft_ >= 0) {
        if (seekLeft_-- > 0) return;
        seekLeft_ = -1;
        frame_ = -1;
        Show();
        if (!seekSilent_) seekCompleted.Invoke(*this);
        return;
    }
    if (!playing_) return;
    if (startPending_) {
        startPending_ = false;
        started.Invoke(*this);
        if (!playing_) return;
    }
    double end = length();
    double before = clock_;
    clock_ = std::min(clock_ + dt, end);
    Show();
    DeliverAudio(before);
    if (clock_ + 1e-9 >= end) {
        loopPointReached.Invoke(*this);
        // A handler that paused, stopped or seeked has decided what comes next, so neither the
        // loop nor the end is applied.
        if (!playing_ || seekLeft_ >= 0) return;
        if (looping_) {
            clock_ = 0;
            // Makes Show write frame 0 again even when the video has a single frame.
            frame_ = -1;
            audioUntil_ = -1;
            audioFresh_ = true;
            Show();
        } else {
            playing_ = false;
            ended_ = true;
        }
    }
}

}  // namespace zimbrel
