/* validmanager: the native device library's public C interface.
 *
 * Families: analyser and strum detector, effects, tempo converter and stream
 * buffer, MP3 decoding, recorder and mixer with preview and MP3 playback,
 * headset test, and the Bluetooth transport to the fretboard.
 *
 * Conventions: texts are UTF-8 NUL-terminated copies owned by the caller for
 * the length of the call; booleans are int32 (0 false); callbacks arrive on
 * the library's own threads, records by value, and a pointer inside a record
 * is valid only until the callback returns. No entry point throws or blocks
 * on a device that is not there.
 */
#ifndef VALIDMANAGER_H
#define VALIDMANAGER_H

#include <stdint.h>

#ifdef __cplusplus
#define VM_EXTERN_C extern "C"
#else
#define VM_EXTERN_C
#endif
#define VM_API VM_EXTERN_C __attribute__((visibility("default")))

#include "validmanager/vm_analyser.h"
#include "validmanager/vm_ble.h"
#include "validmanager/vm_media.h"

#endif
