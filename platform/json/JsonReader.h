#pragma once
// The JSON reader. Numbers follow one rule: a number whose text holds a "."
// is a 32-bit float; otherwise it is read as a 32-bit signed integer
// (exponents allowed, so 1e3 is 1000). When that read fails (a whole number
// beyond the 32-bit range, a float beyond the float range, an exponent form
// that is not whole) the value is the number's text.
//
// Text that is not JSON (or is empty) decodes to null. Nesting is bounded
// (kMaxDepth) so that hostile input cannot exhaust the stack later.
#include <string>
#include <string_view>

#include "platform/json/JsonValue.h"

namespace zimbrel::json {

constexpr int kMaxDepth = 256;

// Decodes text; null when it is not JSON. `error`, when given, receives the
// reason (empty on success). Never throws, never logs.
Value Decode(std::string_view text, std::string* error = nullptr);

// The number rule on one number's text (exposed for tests and tools).
Value DecodeNumber(std::string_view run);

}  // namespace zimbrel::json
