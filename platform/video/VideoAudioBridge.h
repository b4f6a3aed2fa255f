#pragma once
// Plays a video player's sound through an AudioSource: the sound is written
// into a looping ring clip one second long just ahead of the source's read
// position, so the audio engine mixes it in step with the video clock.
// Main thread only: the sink is called from the player's Update and Sync
// right after it.
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "platform/video/IVideoPlayer.h"

namespace zimbrel {

class VideoAudioBridge {
public:
    // Sound handed out this far ahead of the video clock.
    static constexpr double kLead = 0.25;

    VideoAudioBridge(IVideoPlayer& player, AudioSource* output);
    ~VideoAudioBridge();
    VideoAudioBridge(const VideoAudioBridge&) = delete;
    VideoAudioBridge& operator=(const VideoAudioBridge&) = delete;

    // After each player Update(dt): starts, pauses or realigns the source
    // with the player and writes the sound that is due into the ring.
    void Sync(double dt);
    AudioSource* output() const { return out_.get(); }
    // Sample frames written into the ring so far (tests, diagnostics).
    int64_t framesWritten() const { return written_; }

private:
    struct Pending {
        std::vector<float> pcm;
        int64_t frames = 0;
        double time = 0;
    };
    void OnChunk(const VideoAudioChunk& c);
    void Restart(double t0);
    void AdvanceHead();
    void WritePending();

    IVideoPlayer& player_;
    Weak<AudioSource> out_;
    AudioClipPtr ring_;
    int rate_ = 0, channels_ = 0;
    int64_t ringFrames_ = 0;
    std::deque<Pending> pending_;
    bool started_ = false, remap_ = true;
    double t0_ = 0;  // video time of ring frame 0 of the current mapping
    int64_t head_ = 0;  // frames the source has read since the mapping began
    int64_t lastPos_ = 0;
    int64_t written_ = 0;
};

}  // namespace zimbrel
