#pragma once
// A Bluetooth back end, driven only from the library's Bluetooth thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vm::ble {

// What a back end reports, on the Bluetooth thread.
class TransportEvents {
public:
    virtual ~TransportEvents() = default;
    virtual void State(int32_t state) = 0;
    virtual void Found(const std::string& id, const std::string& name, const std::string& mac,
                       int32_t rssi) = 0;
    // true once the light characteristic is ready; false on failure or loss.
    virtual void Connected(bool connected) = 0;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Opens the back end; returns the adapter state (VM_BLE_STATE_*).
    virtual int32_t Start(TransportEvents& events) = 0;
    virtual void StartScan() = 0;
    virtual void StopScan() = 0;
    virtual void Connect(const std::string& id) = 0;
    virtual void Disconnect() = 0;
    virtual bool IsConnected() const = 0;
    // The ATT MTU of the link.
    virtual size_t Mtu() const = 0;
    // One write without response; false when it could not be queued.
    virtual bool Write(const std::vector<uint8_t>& piece) = 0;

    // Event-loop hooks: a descriptor to poll (or -1), its events, the longest
    // wait in milliseconds (-1: none) and the work to do after waking.
    virtual int PollFd() const { return -1; }
    virtual short PollEvents() const { return 0; }
    virtual int TimeoutMs() const { return -1; }
    virtual void Process() {}
    // Test hook: the simulated link drops.
    virtual void DropLink() {}
};

}  // namespace vm::ble
