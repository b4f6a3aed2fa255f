#pragma once
// The JSON writer. Texts keep the characters 32..126 as they are except the
// quote and the backslash; \b \f \n \r \t are written short; every other
// character (counted in 16-bit units) as \u and four lower-case hex digits.
// Floats are written in general form with at most 7 significant digits.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json/JsonValue.h"

namespace zimbrel::json {

std::string Write(const Value& v);

// Appenders used by Write and by the record writer.
void WriteValue(std::string& out, const Value& v);
void WriteString(std::string& out, std::string_view utf8);
void WriteFloat(std::string& out, float f);
void WriteInt(std::string& out, int64_t i);
void WriteUInt(std::string& out, uint64_t i);

}  // namespace zimbrel::json
