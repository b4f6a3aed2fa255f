#pragma once
// What the device library's simulated instrument received, one decoded frame
// a line ("L 3:3", "R 750 0 3:1", "C 2"), since the last call; the call
// forgets them. Needs the library's test variant (its vmTest* hooks).
#include <sstream>
#include <string>
#include <vector>

#include "device/plugins/NativeLibrary.h"
#include "validmanager/vm_test.h"

namespace zimbrel::test {

inline std::vector<std::string> SimFrames() {
    VM_CALL(0, vmTestBLEFlush);
    int32_t n = VM_CALL(0, vmTestSimFrames, nullptr, 0);
    std::string text(size_t(n > 0 ? n : 0) + 1, '\0');
    VM_CALL(0, vmTestSimFrames, text.data(), n + 1);
    text.resize(size_t(n > 0 ? n : 0));
    VM_CALL(0, vmTestSimClear);
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

}  // namespace zimbrel::test
