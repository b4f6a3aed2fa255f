/* validmanager: the Bluetooth family (included by validmanager.h).
 *
 * The transport to the fretboard: adapter state, LE scan, connect to the
 * instrument's light characteristic, disconnect and light commands written
 * without response, in order, framed as PROTOCOL.md describes.
 *
 * Every entry point returns at once: the work runs on the library's own
 * Bluetooth thread, which also delivers the callbacks. Back ends:
 *   VALIDMANAGER_BLE=bluez  BlueZ over the D-Bus system bus
 *   VALIDMANAGER_BLE=sim    a simulated instrument inside the library
 *   unset                   BlueZ when a system bus is reachable, else sim
 * VALIDMANAGER_BLE_SERVICE / VALIDMANAGER_BLE_CHAR override the UUIDs of the
 * light service and characteristic; VALIDMANAGER_BLE_NAME the advertised
 * name prefix a scan reports (empty: every LE device).
 */
#ifndef VALIDMANAGER_VM_BLE_H
#define VALIDMANAGER_VM_BLE_H

#include <stddef.h>
#include <stdint.h>

/* Adapter states reported to the StateCallback. */
enum {
    VM_BLE_STATE_UNKNOWN = 0,
    VM_BLE_STATE_RESETTING = 1,
    VM_BLE_STATE_UNSUPPORTED = 2,
    VM_BLE_STATE_UNAUTHORIZED = 3,
    VM_BLE_STATE_POWERED_OFF = 4,
    VM_BLE_STATE_POWERED_ON = 5,
    VM_BLE_STATE_ERROR = 6
};

/* One scanned instrument, passed by value; the texts are valid only until
 * the callback returns (a null pointer when unknown). */
typedef struct BLEInfo {
    const char* uuid;  /* device id to hand to BLEConnect */
    const char* name;  /* advertised name */
    const char* macid; /* MAC address "AA:BB:CC:DD:EE:FF" */
    int32_t rssi;      /* signal strength in dBm, 0 when unknown */
} BLEInfo;

typedef void (*StateCallback)(int32_t state);
typedef void (*ScanCallback)(BLEInfo info);
/* nonzero: connected (light characteristic found); 0: failed or lost */
typedef void (*ConnectCallback)(int32_t connected);

#ifdef __cplusplus
static_assert(sizeof(BLEInfo) == 32, "BLEInfo is 32 bytes");
static_assert(offsetof(BLEInfo, uuid) == 0, "BLEInfo.uuid at 0");
static_assert(offsetof(BLEInfo, name) == 8, "BLEInfo.name at 8");
static_assert(offsetof(BLEInfo, macid) == 16, "BLEInfo.macid at 16");
static_assert(offsetof(BLEInfo, rssi) == 24, "BLEInfo.rssi at 24");
#else
_Static_assert(sizeof(BLEInfo) == 32, "BLEInfo is 32 bytes");
_Static_assert(offsetof(BLEInfo, rssi) == 24, "BLEInfo.rssi at 24");
#endif

/* Starts the transport (once) and reports the adapter state to cb; later
 * state changes are reported to the latest cb. */
VM_API void BLEInit(StateCallback cb);
/* Starts an LE scan; each instrument found is reported once to cb. */
VM_API void BLEScanBLEInfo(ScanCallback cb);
VM_API void BLEStopScanBLE(void);
/* Connects to the device id from a scan report; cb(1) once the light
 * characteristic is found, cb(0) on failure and when the link is lost. */
VM_API void BLEConnect(const char* uuid, ConnectCallback cb);
/* Drops the link; the connect callback then reports 0. */
VM_API void BLEDisconnect(void);
/* Light items "string:fret"; malformed items are skipped with a log line. */
VM_API void BLESendLeftData(const char* const* items, int32_t count);
/* The current beat: items, its length in thousandths of a beat, the capo. */
VM_API void BLESendRightData(const char* const* items, int32_t count, int32_t beatLength,
                             int32_t capo);
VM_API void BLESendCustomData(int32_t command);

/* The test hooks (vmTest*) are in validmanager/vm_test.h: only the test
 * variant of the library has them. */

#endif
