#pragma once
// The simulated instrument: answers scans and connects at once and decodes
// every piece written to it into frames, kept for tests (vmTestSimFrames).
#include <mutex>
#include <string>
#include <vector>

#include "core/ble/LightProtocol.h"
#include "engine/ble/Transport.h"

namespace vm::ble {

class SimInstrument : public Transport {
public:
    static constexpr const char* kId = "sim-fretboard-1";
    static constexpr const char* kName = "Zimbrel Fretboard (simulated)";
    static constexpr const char* kMac = "5A:1D:00:00:00:01";

    int32_t Start(TransportEvents& events) override;
    void StartScan() override;
    void StopScan() override {}
    void Connect(const std::string& id) override;
    void Disconnect() override;
    bool IsConnected() const override { return connected_; }
    size_t Mtu() const override { return kDefaultMtu; }
    bool Write(const std::vector<uint8_t>& piece) override;
    void DropLink() override;

    // Frames every simulated instrument of the process received (text form).
    static std::vector<std::string> Received();
    static void ClearReceived();

private:
    TransportEvents* events_ = nullptr;
    bool connected_ = false;
    FrameDecoder decoder_;
};

}  // namespace vm::ble
