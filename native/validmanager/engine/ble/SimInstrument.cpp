#include "engine/ble/SimInstrument.h"

#include "validmanager/validmanager.h"

namespace vm::ble {

namespace {
// What the simulated instrument received. Both live until the process ends:
// the link's thread may still write while the process exits, after static
// objects would have been destroyed.
std::mutex& ReceivedMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::vector<std::string>& ReceivedStore() {
    static auto* frames = new std::vector<std::string>;
    return *frames;
}
}  // namespace

int32_t SimInstrument::Start(TransportEvents& events) {
    events_ = &events;
    return VM_BLE_STATE_POWERED_ON;
}

void SimInstrument::StartScan() {
    if (events_) events_->Found(kId, kName, kMac, -42);
}

void SimInstrument::Connect(const std::string& id) {
    connected_ = id == kId;
    decoder_ = FrameDecoder();
    if (events_) events_->Connected(connected_);
}

void SimInstrument::Disconnect() {
    if (!connected_) return;
    connected_ = false;
    if (events_) events_->Connected(false);
}

void SimInstrument::DropLink() { Disconnect(); }

bool SimInstrument::Write(const std::vector<uint8_t>& piece) {
    if (!connected_) return false;
    auto frames = decoder_.Feed(piece.data(), piece.size());
    std::lock_guard l(ReceivedMutex());
    for (auto& f : frames) ReceivedStore().push_back(Describe(f));
    return true;
}

std::vector<std::string> SimInstrument::Received() {
    std::lock_guard l(ReceivedMutex());
    return ReceivedStore();
}

void SimInstrument::ClearReceived() {
    std::lock_guard l(ReceivedMutex());
    ReceivedStore().clear();
}

}  // namespace vm::ble
