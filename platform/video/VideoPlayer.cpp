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
        if (auto p = f()) return p;
    }
    return std::make_unique<FFmpegVideoPlayer>();
}

VideoPlayer::VideoPlayer() : player_(MakePlayer()) {}

VideoPlayer::VideoPlayer(std::unique_ptr<IVideoPlayer> player)
    : player_(player ? std::move(player) : MakePlayer()) {}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Start() {
    if (playOnAwake && !player_->url().empty() && !player_->isPlaying()) player_->Play();
}

void VideoPlayer::Update() {
    auto& e = Engine::Get();
    player_->Update(ignoreTimeScale ? e.unscaledDeltaTime() : e.deltaTime());
}

void VideoPlayer::OnDestroy() { player_->Stop(); }

}  // namespace zimbrel
