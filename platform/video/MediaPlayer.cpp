/*
 * Drives a video player from a component and turns its separate events into one event list with
 * codes. Opening is deferred: a request is only recorded, and the next update hands the source to
 * the player. Each update then steps the player and, if sound is routed, its audio bridge. A
 * second component passes the current texture on to a UI widget.
 */
#include "platform/video/MediaPlayer.h"

#include "platform/scene/Engine.h"
#include "platform/video/VideoPlayer.h"

namespace zimbrel {

MediaPlayer::MediaPlayer() : player_(VideoPlayer::MakePlayer()) {
    player_->prepareCompleted.Add([this](IVideoPlayer&) { events.Invoke(*this, MediaPlayerEvent::ReadyToPlay, 0); });
    player_->started.Add([this](IVideoPlayer&) { events.Invoke(*this, MediaPlayerEvent::Started, 0); });
    // The player fires this on each turn of a loop too, so the end is reported only with looping
    // off.
    player_->loopPointReached.Add([this](IVideoPlayer& p) {
        if (!p.isLooping()) events.Invoke(*this, MediaPlayerEvent::FinishedPlaying, 0);
    });
    player_->errorReceived.Add(
        [this](IVideoPlayer&, const std::string&) { events.Invoke(*this, MediaPlayerEvent::Error, 1); });
}

MediaPlayer::~MediaPlayer() { bridge_.reset(); }

// The old bridge must go first: its destructor clears the player's sink and would otherwise wipe
// the one the new bridge sets.
void MediaPlayer::SetAudioOutput(AudioSource* source) {
    bridge_.reset();
    if (source) bridge_ = std::make_unique<VideoAudioBridge>(*player_, source);
}

void MediaPlayer::OpenMedia(const std::string& url, bool autoPlay) {
    source_ = url;
    autoPlay_ = autoPlay;
    openPending_ = true;
}

void MediaPlayer::CloseMedia() {
    openPending_ = false;
    // Read before the URL is cleared, so Closing fires only if a source had reached the player;
    // cancelling a pending open stays silent.
    bool open = !player_->url().empty();
    player_->Stop();
    player_->SetUrl("");
    source_.clear();
    if (open) events.Invoke(*this, MediaPlayerEvent::Closing, 0);
}

void MediaPlayer::Play() {
    if (!player_->url().empty()) player_->Play();
}
void MediaPlayer::Pause() { player_->Pause(); }
void MediaPlayer::Rewind() {
    if (player_->url().empty()) return;
    player_->SetTime(0);
    player_->Play();
}
void MediaPlayer::SeekMs(double ms) { player_->SetTime(ms < 0 ? 0 : ms / 1000.0); }
void MediaPlayer::SetLooping(bool loop) { player_->SetLooping(loop); }
bool MediaPlayer::IsPlaying() const { return player_->isPlaying(); }
double MediaPlayer::CurrentTimeMs() const { return player_->time() * 1000.0; }
double MediaPlayer::DurationMs() const { return player_->length() * 1000.0; }
TexturePtr MediaPlayer::texture() const { return player_->targetTexture(); }

void MediaPlayer::Update() {
    if (openPending_) {
        openPending_ = false;
        player_->SetUrl(source_);
        if (autoPlay_) player_->Play();
        else player_->Prepare();
    }
    double dt = Engine::Get().unscaledDeltaTime();
    player_->Update(dt);
    // Sync needs the same dt, because it subtracts it from the player's time to find the clock
    // before this step.
    if (bridge_) bridge_->Sync(dt);
}

void MediaPlayer::OnDestroy() {
    player_->Stop();
    bridge_.reset();
}

void MediaUITextureBinder::LateUpdate() {
    UITexture* t = target_.get();
    MediaPlayer* mp = mediaPlayer.get();
    if (!t || !mp) return;
    if (TexturePtr tex = mp->texture(); tex && t->mainTexture != tex) t->mainTexture = std::move(tex);
}

}  // namespace zimbrel
