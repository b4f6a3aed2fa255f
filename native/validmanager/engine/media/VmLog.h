#pragma once
// The library's own log: lines go to standard error with a "validmanager:" prefix.
#include <string>

namespace vm {
void LogInfo(const std::string& text);
void LogError(const std::string& text);
}  // namespace vm
