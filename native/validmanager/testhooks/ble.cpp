// The Bluetooth family's test hooks, built into the test variant of the
// library only.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/ble/BleEngine.h"
#include "engine/ble/BleShield.h"
#include "engine/ble/SimInstrument.h"
#include "validmanager/vm_test.h"

using vm::ble::BleEngine;
using vm::ble::Shield;

VM_API void vmTestBLEFlush(void) {
    Shield("vmTestBLEFlush", [&] { BleEngine::Get().Flush(); });
}

VM_API int32_t vmTestSimFrames(char* buffer, int32_t size) {
    // Kept outside the lambda so that it can be returned afterwards; it stays 0 if collecting the
    // text throws.
    int32_t length = 0;
    Shield("vmTestSimFrames", [&] {
        std::string text;
        // The line ends count toward the length: frames of 2 and 1 characters give 5.
        for (auto& f : vm::ble::SimInstrument::Received()) text += f + "\n";
        length = int32_t(text.size());
        if (buffer && size > 0) {
            // One byte is kept for the terminator. With size 4 and 10 bytes of text, 3 are copied
            // and 10 is returned, so a caller can retry with 11.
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
