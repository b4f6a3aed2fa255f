#pragma once
// A media player component that shows its video on a UI texture through a
// binder: it opens its source by itself once the component is live (at its
// first update), reports its life as events, and counts time in
// milliseconds. The frames come from the same players as VideoPlayer (the
// FFmpeg player unless VideoPlayer's factory says otherwise).
#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"
#include "platform/video/IVideoPlayer.h"
#include "platform/video/VideoAudioBridge.h"

namespace zimbrel {

enum class MediaPlayerEvent {
    ReadyToPlay = 0,      // the source is open and its length known
    Started = 1,          // playback began
    FinishedPlaying = 2,  // the end was reached (not while looping)
    Closing = 3,          // the source was closed
    Error = 4,            // the source could not be opened or decoded (code 1)
};

class MediaPlayer : public Component {
public:
    MediaPlayer();
    ~MediaPlayer() override;

    // Handlers get the player, the event and an error code (0 but for Error).
    VideoEvent<MediaPlayer&, MediaPlayerEvent, int> events;

    // Sets the source (absolute path or URL); it is opened, and started when
    // autoPlay is set, at the component's next update.
    void OpenMedia(const std::string& url, bool autoPlay = true);
    void CloseMedia();
    const std::string& source() const { return source_; }

    void Play();
    void Pause();
    // Back to the start and play.
    void Rewind();
    void SeekMs(double ms);
    void SetLooping(bool loop);
    bool IsPlaying() const;
    double CurrentTimeMs() const;
    double DurationMs() const;
    TexturePtr texture() const;

    IVideoPlayer& player() { return *player_; }
    // Plays the sound through this source in step with the pictures; null
    // sends it nowhere.
    void SetAudioOutput(AudioSource* source);

    void Update() override;
    void OnDestroy() override;

private:
    std::unique_ptr<IVideoPlayer> player_;
    std::unique_ptr<VideoAudioBridge> bridge_;
    std::string source_;
    bool openPending_ = false, autoPlay_ = false;
};

// Shows a media player's frames on a UI texture.
class MediaUITextureBinder : public Component {
public:
    Weak<MediaPlayer> mediaPlayer;
    void Bind(UITexture* target) { target_.Reset(target); }
    UITexture* target() const { return target_.get(); }
    void LateUpdate() override;

private:
    Weak<UITexture> target_;
};

}  // namespace zimbrel
