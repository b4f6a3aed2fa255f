/* Test hooks of the device library. Only its test variant
 * (libvalidmanager-test.so, loaded by tests through the setting
 * "validmanager.path") exports them; the shipped library does not. */
#ifndef VALIDMANAGER_VM_TEST_H
#define VALIDMANAGER_VM_TEST_H

#include "validmanager/validmanager.h"

/* Test support. vmTestBLEFlush waits until every command posted before it
 * has run on the Bluetooth thread. vmTestSimFrames copies what the simulated
 * instrument received, one decoded frame per line (see PROTOCOL.md), into
 * buffer (NUL-terminated, truncated to size) and returns the full length;
 * vmTestSimClear forgets them; vmTestSimDropLink makes the simulated
 * instrument lose the link. */
VM_API void vmTestBLEFlush(void);
VM_API int32_t vmTestSimFrames(char* buffer, int32_t size);
VM_API void vmTestSimClear(void);
VM_API void vmTestSimDropLink(void);

#endif
