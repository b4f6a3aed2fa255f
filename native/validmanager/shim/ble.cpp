// extern "C" entry points of the Bluetooth family: no exception gets out.
#include <cstring>
#include <string>

#include "engine/ble/BleEngine.h"
#include "engine/ble/BleShield.h"
#include "engine/ble/SimInstrument.h"
#include "validmanager/validmanager.h"

using vm::ble::BleEngine;
using vm::ble::Shield;

// The lambdas here capture the parameters by reference, so they are valid only while the entry
// point runs.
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
    // Null becomes an empty string, since a std::string must not be built from a null pointer. The
    // engine is given a string of its own, not the caller's buffer.
    Shield("BLEConnect", [&] { BleEngine::Get().Connect(uuid ? std::string(uuid) : std::string(), cb); });
}

VM_API void BLEDisconnect(void) {
    Shield("BLEDisconnect", [&] { BleEngine::Get().Disconnect(); });
}

VM_API void BLESendLeftData(const char* const* items, int32_t count) {
    // The array and its count go on unchanged, here and in BLESendRightData; neither is checked at
    // this level.
    Shield("BLESendLeftData", [&] { BleEngine::Get().SendLeft(items, count); });
}

VM_API void BLESendRightData(const char* const* items, int32_t count, int32_t beatLength, int32_t capo) {
    Shield("BLESendRightData", [&] { BleEngine::Get().SendRight(items, count, beatLength, capo); });
}

VM_API void BLESendCustomData(int32_t command) {
    Shield("BLESendCustomData", [&] { BleEngine::Get().SendCustom(command); });
}
