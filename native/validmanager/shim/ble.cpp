// extern "C" entry points of the Bluetooth family: no exception gets out.
#include <cstring>
#include <string>

#include "engine/ble/BleEngine.h"
#include "engine/ble/SimInstrument.h"
#include "validmanager/validmanager.h"

using vm::ble::BleEngine;
using vm::ble::BleLog;

namespace {
template <class Fn>
void Shield(const char* name, Fn&& fn) noexcept {
    try {
        fn();
    } catch (const std::exception& e) {
        try {
            BleLog(std::string("[error] validmanager: ") + name + ": " + e.what());
        } catch (...) {
        }
    } catch (...) {
    }
}
}  // namespace

VM_API void BLEInit(StateCallback cb) {
    Shield("BLEInit", [&] { BleEngine::Get().Init(cb); });
}

VM_API void BLEScanBLEInfo(ScanCallback cb) {
    Shield("BLEScanBLEInfo", [&] { BleEngine::Get().Scan(cb); });
}

VM_API void BLEStopScanBLE(void) {
    Shield("BLEStopScanBLE", [&] { BleEngine::Get().StopScan(); });
}

VM_API void BLEConnect(const char* uuid, ConnectCallback cb) {
    Shield("BLEConnect", [&] { BleEngine::Get().Connect(uuid ? std::string(uuid) : std::string(), cb); });
}

VM_API void BLEDisconnect(void) {
    Shield("BLEDisconnect", [&] { BleEngine::Get().Disconnect(); });
}

VM_API void BLESendLeftData(const char* const* items, int32_t count) {
    Shield("BLESendLeftData", [&] { BleEngine::Get().SendLeft(items, count); });
}

VM_API void BLESendRightData(const char* const* items, int32_t count, int32_t beatLength, int32_t capo) {
    Shield("BLESendRightData", [&] { BleEngine::Get().SendRight(items, count, beatLength, capo); });
}

VM_API void BLESendCustomData(int32_t command) {
    Shield("BLESendCustomData", [&] { BleEngine::Get().SendCustom(command); });
}

VM_API void vmTestBLEFlush(void) {
    Shield("vmTestBLEFlush", [&] { BleEngine::Get().Flush(); });
}

VM_API int32_t vmTestSimFrames(char* buffer, int32_t size) {
    int32_t length = 0;
    Shield("vmTestSimFrames", [&] {
        std::string text;
        for (auto& f : vm::ble::SimInstrument::Received()) text += f + "\n";
        length = int32_t(text.size());
        if (buffer && size > 0) {
            size_t n = std::min(text.size(), size_t(size - 1));
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
        }
    });
    return length;
}

VM_API void vmTestSimClear(void) {
    Shield("vmTestSimClear", [&] { vm::ble::SimInstrument::ClearReceived(); });
}

VM_API void vmTestSimDropLink(void) {
    Shield("vmTestSimDropLink", [&] { BleEngine::Get().DropLink(); });
}
