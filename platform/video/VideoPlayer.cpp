/*
 * Owns one player, made by the installed factory or else the FFmpeg one, and steps it together
 * with its optional sound bridge once per update.
 */
#include "platform/video/VideoPlayer.h"

#include "platform/scene/Engine.h"
#include "platform/video/FFmpegVideoPlayer.h"

namespace zimbrel {

namespace {
VideoPlayer::Factory& TheFactory() {
    static VideoPlayer::Factory f;
    return f;
}
}  // namespace

void VideoPlayer::SetFactory(Factory f) { TheFactory() = std::move(f); }

std::unique_ptr<IVideoPlayer> VideoPlayer::MakePlayer() {
    if (auto& f = TheFactory()) {
        // A factory may return null, which falls through to the default player.
        if (auto p = f()) return p;
    }
    return std::make_unique<FFmpegVideoPlayer>();
}

VideoPlayer::VideoPlayer() : player_(MakePlayer()) {}

VideoPlayer::VideoPlayer(std::unique_ptr<IVideoPlayer> player)
    : player_(player ? std::move(player) : MakePlayer()) {}

// The bridge's destructor clears the sink on the player, so it has to run while the player is
// alive.
VideoPlayer::~VideoPlayer() { bridge_.reset(); }

void VideoPlayer::SetAudioOutput(AudioSource* source) {
    bridge_.reset();
    if (source) bridge_ = std::make_unique<VideoAudioBridge>(*player_, source);
}

void VideoPlayer::Start() {
    // A player that is already playing is left alone.
    if (playOnAwake && !player_->url().empty() && !player_->isPlaying()) player_->Play();
}

void VideoPlayer::Update() {
    auto& e = Engine::Get();
    double dt = ignoreTimeScale ? e.unscaledDeltaTime() : e.deltaTime();
    player_->Update(dt);
    if (bridge_) bridge_->Sync(dt);
}

void VideoPlayer::OnDestroy() {
    player_->Stop();
    bridge_.reset();
}

}  // namespace zimbrel
