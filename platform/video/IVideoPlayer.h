#pragma once
// The video player contract shared by the FFmpeg player and the virtual
// player used by behaviour tests.
//
// Every member is called on the main thread. A player never calls back from
// another thread: decoding may run elsewhere, but finished frames, audio and
// events are handed over in Update(), which the owner calls once per frame
// (the VideoPlayer component does it from its Update).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Texture2D.h"

namespace zimbrel {

class IVideoPlayer;

// A list of handlers; Add returns an id for Remove. Handlers added or removed
// while the event runs take effect from the next invocation.
template <class... A>
class VideoEvent {
public:
    using Handler = std::function<void(A...)>;
    int Add(Handler h) {
        if (!h) return 0;
        int id = next_++;
        handlers_.emplace_back(id, std::move(h));
        return id;
    }
    void Remove(int id) {
        std::erase_if(handlers_, [id](auto& e) { return e.first == id; });
    }
    void Clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }
    size_t size() const { return handlers_.size(); }
    void Invoke(A... args) const {
        auto copy = handlers_;
        for (auto& e : copy) e.second(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 1;
};

// Decoded sound handed to the audio sink: interleaved float PCM in [-1, 1],
// `frames` sample frames of `channels` values at `sampleRate`, starting at
// `time` seconds of the video.
struct VideoAudioChunk {
    const float* data = nullptr;
    int64_t frames = 0;
    int channels = 2;
    int sampleRate = 44100;
    double time = 0;
    // First sound after opening, a seek or a loop: it does not follow on
    // from the previous chunk.
    bool discontinuity = false;
};

class IVideoPlayer {
public:
    using PlayerHandler = std::function<void(IVideoPlayer&)>;
    using AudioSink = std::function<void(const VideoAudioChunk&)>;

    virtual ~IVideoPlayer() = default;

    // --- source ---
    // A local file path (or "file:" URL) or an http(s) URL. Changing the
    // source stops the current one.
    virtual void SetUrl(const std::string& url) = 0;
    virtual const std::string& url() const = 0;

    // --- transport ---
    // Opens the source off the main thread; prepareCompleted fires when the
    // stream is known (again, at the next update, when already prepared).
    virtual void Prepare() = 0;
    virtual bool isPrepared() const = 0;
    // Prepares when needed and starts the clock; started fires once the clock runs.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Stops, rewinds and releases the source (Prepare or Play opens it again).
    virtual void Stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isPaused() const = 0;
    virtual bool isLooping() const = 0;
    virtual void SetLooping(bool loop) = 0;

    // --- position ---
    // Playback time in seconds. Setting it seeks; seekCompleted fires when
    // the frame at the new time is in the texture.
    virtual double time() const = 0;
    virtual void SetTime(double seconds) = 0;
    // Index of the frame shown (-1 before the first); setting it seeks to
    // frame / frameRate.
    virtual int64_t frame() const = 0;
    virtual void SetFrame(int64_t frame) = 0;
    virtual uint64_t frameCount() const = 0;
    virtual float frameRate() const = 0;
    // Length in seconds (0 while unknown).
    virtual double length() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;

    // --- output ---
    // Frames are stretched to the target texture's size. Without a target
    // the player makes a texture of the video's own size when prepared.
    virtual void SetTargetTexture(TexturePtr texture) = 0;
    virtual TexturePtr targetTexture() const = 0;
    // Receives the sound in play order while the clock runs, up to
    // audioLead seconds ahead of it (so an output can queue it before it is
    // due). None: the sound is dropped.
    virtual void SetAudioSink(AudioSink sink) = 0;
    double audioLead = 0;
    // Number of frames written into the texture so far.
    virtual int64_t framesPresented() const = 0;

    // Main thread, once per frame: hands over finished frames and sound,
    // advances the clock by dt seconds while playing, fires the events.
    virtual void Update(double dt) = 0;

    // --- events (main thread) ---
    VideoEvent<IVideoPlayer&> prepareCompleted;
    VideoEvent<IVideoPlayer&> seekCompleted;
    VideoEvent<IVideoPlayer&> started;
    // The end of the video was reached (also on each turn of a loop).
    VideoEvent<IVideoPlayer&> loopPointReached;
    VideoEvent<IVideoPlayer&, const std::string&> errorReceived;
};

}  // namespace zimbrel
