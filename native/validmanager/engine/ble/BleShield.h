#pragma once
// Runs one entry point of the Bluetooth family so that no exception leaves
// the library: what is thrown is logged under the entry point's name.
#include <exception>
#include <string>

#include "engine/ble/BleEngine.h"

namespace vm::ble {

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

}  // namespace vm::ble
