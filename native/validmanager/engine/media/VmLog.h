#pragma once
// The library's own log: lines go to standard error with a "validmanager:"
// prefix, or, when the host names its log in VALIDMANAGER_LOG, to that file
// (errors to standard error too).
#include <string>

namespace vm {
void LogInfo(const std::string& text);
void LogError(const std::string& text);
}  // namespace vm
