#pragma once
// The strum detector's thread: reads its own capture source and keeps the
// latest 64 detections in a queue that pollStriking empties.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/analyser/StrumDetector.h"
#include "engine/analyser/AnalyserService.h"
#include "validmanager/validmanager.h"

namespace vm::analyser {

class StrumService {
public:
    static StrumService& Instance();
    void SetSourceFactory(AnalyserService::SourceFactory f);
    bool Start(int rate, int frame, int mode);
    void Stop();
    int32_t Poll(StrikeInfo* out, int32_t max);

private:
    void Run(uint64_t generation, std::shared_ptr<SampleSource> src, int rate);
    std::mutex mutex_;
    AnalyserService::SourceFactory factory_;
    std::thread thread_;
    bool stop_ = false;
    bool running_ = false;
    uint64_t generation_ = 0;
    std::deque<StrikeInfo> queue_;
};

}  // namespace vm::analyser
