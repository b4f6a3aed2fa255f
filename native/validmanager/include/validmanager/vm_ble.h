/* validmanager: the ble family (included by validmanager.h). */
#ifndef VALIDMANAGER_VM_BLE_H
#define VALIDMANAGER_VM_BLE_H

#endif
