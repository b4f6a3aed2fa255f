#pragma once
// The real video player: FFmpeg's libraries demux and decode on a worker
// thread of its own; the main thread takes finished RGBA frames (swapping
// the pixel buffer into the target texture) and converted sound in Update().
//
// Sources: local files and http(s) URLs only (other FFmpeg protocols are
// refused). Sound is resampled to interleaved float at audioSampleRate with
// audioChannels channels.
#include <memory>
#include <string>
#include <thread>

#include "platform/video/IVideoPlayer.h"

namespace zimbrel {

class FFmpegVideoPlayer : public IVideoPlayer {
public:
    FFmpegVideoPlayer();
    ~FFmpegVideoPlayer() override;
    FFmpegVideoPlayer(const FFmpegVideoPlayer&) = delete;
    FFmpegVideoPlayer& operator=(const FFmpegVideoPlayer&) = delete;

    // True when the text names a source this player accepts: a local path,
    // a "file:" URL or an http:// or https:// URL.
    static bool IsAcceptedSource(const std::string& url);

    // Sound format handed to the sink (set before Prepare).
    int audioSampleRate = 44100;
    int audioChannels = 2;
    // Network time-out for http(s) sources, seconds.
    double networkTimeout = 15;

    void SetUrl(const std::string& url) override;
    const std::string& url() const override { return url_; }
    void Prepare() override;
    bool isPrepared() const override { return prepared_; }
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool isPlaying() const override { return playing_; }
    bool isPaused() const override { return !playing_ && prepared_; }
    bool isLooping() const override { return looping_; }
    void SetLooping(bool loop) override { looping_ = loop; }
    double time() const override { return clock_; }
    void SetTime(double seconds) override;
    int64_t frame() const override { return frame_; }
    void SetFrame(int64_t frame) override;
    uint64_t frameCount() const override { return frameCount_; }
    float frameRate() const override { return frameRate_; }
    double length() const override { return length_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void SetTargetTexture(TexturePtr texture) override;
    TexturePtr targetTexture() const override { return texture_; }
    void SetAudioSink(AudioSink sink) override { sink_ = std::move(sink); }
    int64_t framesPresented() const override { return presented_; }
    void Update(double dt) override;

    struct Shared;  // state shared with the decoder thread

private:
    void StartWorker();
    void StopWorker();
    void RequestSeek(double t, bool silent);
    void Present(struct VideoFrameBuf& f);
    void TakeEvents();
    void DeliverAudio(double upTo);
    bool AudioDrained();

    std::string url_;
    std::shared_ptr<Shared> s_;
    std::thread worker_;
    bool preparing_ = false, prepared_ = false, playing_ = false, looping_ = false;
    bool startPending_ = false, rePrepared_ = false;
    bool seekPending_ = false, seekSilent_ = false;
    bool ended_ = false, hasVideo_ = true;
    std::string errorPending_;
    double clock_ = 0, pendingTime_ = -1;
    int64_t frame_ = -1, presented_ = 0;
    int gen_ = 0;
    uint64_t frameCount_ = 0;
    float frameRate_ = 0;
    double length_ = 0, lastFrameEnd_ = 0;
    int width_ = 0, height_ = 0;
    bool ownTexture_ = false;
    TexturePtr texture_;
    AudioSink sink_;
};

}  // namespace zimbrel
