#pragma once
// The Bluetooth engine: one thread that owns the back end, runs the commands
// the entry points queue, in order, and delivers the callbacks.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ble/LightProtocol.h"
#include "engine/ble/Transport.h"
#include "validmanager/validmanager.h"

namespace vm::ble {

// Logs one line of the Bluetooth family to standard error.
void BleLog(std::string_view line);

class BleEngine : TransportEvents {
public:
    static BleEngine& Get();
    ~BleEngine() override;

    void Init(StateCallback cb);
    void Scan(ScanCallback cb);
    void StopScan();
    void Connect(std::string id, ConnectCallback cb);
    void Disconnect();
    void SendLeft(const char* const* items, int32_t count);
    void SendRight(const char* const* items, int32_t count, int32_t beatLength, int32_t capo);
    void SendCustom(int32_t command);
    // Waits until every command queued before it has run (not on the Bluetooth thread).
    void Flush();
    void DropLink();

private:
    BleEngine() = default;
    void Post(std::function<void()> command);
    void Run();
    void EnsureStarted();
    void SendFrame(Frame& frame);

    void State(int32_t state) override;
    void Found(const std::string& id, const std::string& name, const std::string& mac,
               int32_t rssi) override;
    void Connected(bool connected) override;

    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool stop_ = false;
    std::thread thread_;
    int wakeFd_ = -1;

    // Bluetooth thread only.
    std::unique_ptr<Transport> transport_;
    int32_t state_ = VM_BLE_STATE_UNKNOWN;
    uint8_t sequence_ = 0;

    std::atomic<StateCallback> stateCb_{nullptr};
    std::atomic<ScanCallback> scanCb_{nullptr};
    std::atomic<ConnectCallback> connectCb_{nullptr};
};

}  // namespace vm::ble
