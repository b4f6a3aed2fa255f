#pragma once
// A player with the same contract as the FFmpeg player that decodes
// nothing: media are described in a table by URL, and the clock is the one
// Update() is given, so behaviour tests run frame by frame on the engine's
// virtual clock. Pixel (0, 0) of the target texture carries the frame index
// shown (red = index % 256, green = index / 256 % 256, alpha 1).
#include <map>
#include <string>
#include <vector>

#include "platform/video/IVideoPlayer.h"

namespace zimbrel {

class VirtualVideoPlayer : public IVideoPlayer {
public:
    struct Media {
        uint64_t frameCount = 50;
        float frameRate = 25;
        int width = 64, height = 36;
        // Updates that pass before the one that completes Prepare (or a seek).
        int prepareUpdates = 0;
        int seekUpdates = 0;
        // Sound handed to the sink while playing (constant samples).
        bool hasAudio = false;
        float audioValue = 0.25f;
    };
    // Media known by URL; a URL missing from the table fails to open.
    static void AddMedia(const std::string& url, Media m);
    static void ClearMedia();
    static const Media* FindMedia(const std::string& url);

    int audioSampleRate = 44100;
    int audioChannels = 2;
    // Every call on the transport, in order ("Prepare", "Play", "Pause",
    // "Stop", "SetTime 1.5", "SetFrame 3"), for tests of callers.
    std::vector<std::string> calls;

    void SetUrl(const std::string& url) override;
    const std::string& url() const override { return url_; }
    void Prepare() override;
    bool isPrepared() const override { return prepared_; }
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool isPlaying() const override { return playing_; }
    bool isPaused() const override { return prepared_ && !playing_; }
    bool isLooping() const override { return looping_; }
    void SetLooping(bool loop) override { looping_ = loop; }
    double time() const override { return clock_; }
    void SetTime(double seconds) override;
    int64_t frame() const override { return frame_; }
    void SetFrame(int64_t frame) override;
    uint64_t frameCount() const override { return prepared_ ? media_.frameCount : 0; }
    float frameRate() const override { return prepared_ ? media_.frameRate : 0; }
    double length() const override;
    int width() const override { return prepared_ ? media_.width : 0; }
    int height() const override { return prepared_ ? media_.height : 0; }
    void SetTargetTexture(TexturePtr texture) override { texture_ = std::move(texture); }
    TexturePtr targetTexture() const override { return texture_; }
    void SetAudioSink(AudioSink sink) override { sink_ = std::move(sink); }
    int64_t framesPresented() const override { return presented_; }
    void Update(double dt) override;

private:
    void Seek(double t, bool silent);
    void Show();
    void DeliverAudio(double from);

    std::string url_;
    Media media_;
    bool preparing_ = false, prepared_ = false, playing_ = false, looping_ = false;
    bool startPending_ = false, rePrepared_ = false, ended_ = false;
    int prepareLeft_ = 0, seekLeft_ = -1;
    bool seekSilent_ = false;
    double clock_ = 0, pendingTime_ = -1;
    int64_t frame_ = -1, presented_ = 0;
    TexturePtr texture_;
    AudioSink sink_;
    std::string error_;
    double audioUntil_ = -1;  // sound handed out up to this time (-1: from the clock)
    bool audioFresh_ = true;
};

}  // namespace zimbrel
