#pragma once
// The video player component: owns a player (the FFmpeg player unless a
// factory was set, e.g. the virtual player in tests) and steps it once per
// frame on the main thread, so its frames, sound and events arrive there.
#include <functional>
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/video/VideoAudioBridge.h"
#include "platform/video/IVideoPlayer.h"

namespace zimbrel {

class VideoPlayer : public Component {
public:
    using Factory = std::function<std::unique_ptr<IVideoPlayer>()>;
    // Makes the players of components created afterwards; none restores the
    // FFmpeg player.
    static void SetFactory(Factory f);
    static std::unique_ptr<IVideoPlayer> MakePlayer();

    VideoPlayer();
    explicit VideoPlayer(std::unique_ptr<IVideoPlayer> player);
    ~VideoPlayer() override;

    IVideoPlayer& player() { return *player_; }
    const IVideoPlayer& player() const { return *player_; }
    IVideoPlayer* operator->() { return player_.get(); }

    // Plays the video's sound through this source (usually one on the same
    // object) in step with the pictures; null sends the sound nowhere.
    void SetAudioOutput(AudioSource* source);
    AudioSource* audioOutput() const { return bridge_ ? bridge_->output() : nullptr; }

    // Plays as soon as the component starts when a source is set.
    bool playOnAwake = false;
    // The clock follows unscaled time (a paused game keeps its lesson video running)
    // unless this is false.
    bool ignoreTimeScale = true;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::unique_ptr<IVideoPlayer> player_;
    std::unique_ptr<VideoAudioBridge> bridge_;
};

}  // namespace zimbrel
