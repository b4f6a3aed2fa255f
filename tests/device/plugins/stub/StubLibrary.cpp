// A library named like the device library that offers only BLEInit.
#include "validmanager/validmanager.h"

VM_API void BLEInit(StateCallback cb) {
    if (cb) cb(VM_BLE_STATE_UNSUPPORTED);
}
