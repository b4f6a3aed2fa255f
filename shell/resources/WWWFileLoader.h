#pragma once
// The persistent file loader: each file load is a stepwise task on the
// main-thread scheduler. The file is read and decoded on a worker of the
// scheduler's pool; the handle gets its result on the main thread a later
// frame, and the completion is called there.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/tasks/Task.h"
#include "shell/resources/ResHandle.h"

namespace zimbrel {

class BaseLoader;

class WWWFileLoader {
public:
    explicit WWWFileLoader(BaseLoader* owner);
    ~WWWFileLoader();
    WWWFileLoader(const WWWFileLoader&) = delete;
    WWWFileLoader& operator=(const WWWFileLoader&) = delete;

    BaseLoader* currentLoader;
    int runningWWW = 0;

    // Largest persistent file read (bytes).
    static constexpr size_t kMaxFileBytes = size_t(512) << 20;
    // Files read from disk so far, process-wide (tests and diagnostics).
    static inline std::atomic<int> filesRead{0};

    // Queues the stepwise load on the scheduler; it starts at its next update.
    void AddLoading(const ResHandlePtr& handle, ResCallBack callback);
    // The stepwise load itself. Does nothing once this loader is gone.
    Task WWWLoadFile(ResHandlePtr handle, ResCallBack callback);
    // Reads a whole text file, opened read-only; a UTF-8 or UTF-16 byte-order
    // mark is honoured. Empty text (and a logged line) when it cannot be read.
    static std::string ReadTextFile(const std::filesystem::path& fullPath);
    // Decodes file bytes as text (BOM handling as above).
    static std::string BytesToText(const std::string& bytes);
    void OnUpdate() {}

private:
    static Task LoadTask(std::weak_ptr<WWWFileLoader*> alive, ResHandlePtr handle, ResCallBack callback);
    std::shared_ptr<WWWFileLoader*> self_;
};

}  // namespace zimbrel
