#pragma once
// Recorder and mixer events: codes for the event callback and progress
// values for the playback callback, delivered from one dispatcher thread.
// Codes keep their order and reach the callback at least 50 ms apart, so a
// receiver that keeps one code per frame sees each of them. Progress keeps
// only the latest value.
#include <cstdint>

namespace vm::media {

using EventCallback = void (*)(int32_t);

enum MixerEvent : int32_t {
    kEventConverted = 0,        // an MP3 was decoded to mixsrc.pcm
    kEventPreviewEnded = 1,
    kEventMp3Written = 2,
    kEventUnmuteSource = 3,
    kEventMuteSource = 4,
    kEventMp3PlayEnded = 5,
    kEventTempoWritten = 7,     // the tempo-converted file is complete
    kEventJobFailed = 8,        // a mix, tempo or decoding job made no file
};

class Events {
public:
    static Events& Instance();
    void SetEventCallback(EventCallback cb);
    void SetProgressCallback(EventCallback cb);
    void Raise(int32_t code);
    void Progress(int32_t value);
    // Waits until every raised code was delivered (or dropped for want of a callback).
    void Drain();

private:
    Events();
    ~Events();
    struct Impl;
    Impl* impl_;
};

}  // namespace vm::media
