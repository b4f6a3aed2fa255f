/*
 * Turns a value tree into compact JSON text by appending to one string that the caller owns, with
 * no white space between tokens. WriteValue picks the form by kind and calls itself for the
 * members of maps and lists, so its depth follows the nesting of the tree. Texts pass through a
 * UTF-8 decoder so that the output is pure ASCII, and numbers through std::to_chars, which ignores
 * the locale.
 */
#include "platform/json/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace zimbrel::json {
namespace {

void WriteUnit(std::string& out, uint32_t unit) {
    static const char* hex = "0123456789abcdef";
    out += "\\u";
    out.push_back(hex[(unit >> 12) & 0xF]);
    out.push_back(hex[(unit >> 8) & 0xF]);
    out.push_back(hex[(unit >> 4) & 0xF]);
    out.push_back(hex[unit & 0xF]);
}

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i.
// Malformed bytes give U+FFFD and advance by one.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    auto b0 = uint8_t(s[i]);
    int len = 0;
    uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text counts as malformed; testing this before the loop
    // keeps the loop from reading past s.
    if (i + size_t(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        auto b = uint8_t(s[i + size_t(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point for each length, indexed by len; a lower one is an overlong form. C0 80
    // decodes to 0, below 0x80, so C0 gives U+FFFD and the next call gives another for the stray
    // 80. Surrogates are refused too, since UTF-8 may not encode them.
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += size_t(len);
    return cp;
}

}  // namespace

void WriteString(std::string& out, std::string_view s) {
    out.push_back('"');
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c >= 32 && c <= 126) {
            if (c == '"')
                out += "\\\"";
            else if (c == '\\')
                out += "\\\\";
            else
                out.push_back(c);
            ++i;
            continue;
        }
        switch (c) {
            case '\b': out += "\\b"; ++i; continue;
            case '\f': out += "\\f"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            default: break;
        }
        uint32_t cp = NextCodePoint(s, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            WriteUnit(out, 0xD800 + (cp >> 10));
            WriteUnit(out, 0xDC00 + (cp & 0x3FF));
        } else {
            WriteUnit(out, cp);
        }
    }
    out.push_back('"');
}

void WriteFloat(std::string& out, float f) {
    if (!std::isfinite(f)) {  // no JSON form: written as null
        out += "null";
        return;
    }
    if (f == 0) {  // both zeros: "-0" would read back as the integer 0
        out += "0";
        return;
    }
    char buf[32];
    // General form drops trailing zeros and, at seven digits, switches to an exponent from 1e7 on:
    // 0.1f gives 0.1, and 10000000 gives 1E+07 once the letter is raised.
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 7);
    for (char* p = buf; p != r.ptr; ++p)
        if (*p == 'e') *p = 'E';
    out.append(buf, r.ptr);
}

void WriteInt(std::string& out, int64_t i) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    out.append(buf, r.ptr);
}

void WriteUInt(std::string& out, uint64_t i) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    out.append(buf, r.ptr);
}

void WriteValue(std::string& out, const Value& v) {
    switch (v.kind()) {
        case Kind::Null: out += "null"; return;
        case Kind::Bool: out += v.asBool() ? "true" : "false"; return;
        case Kind::Int: WriteInt(out, v.asInt()); return;
        case Kind::Float: WriteFloat(out, v.asFloat()); return;
        case Kind::String: WriteString(out, v.asString()); return;
        case Kind::Object: {
            out.push_back('{');
            bool first = true;
            // Members come out in the order the map holds them, which is by key once it is sealed,
            // so equal maps give equal text.
            for (auto& [k, e] : *v.asObject()) {
                if (!first) out.push_back(',');
                first = false;
                WriteString(out, k);
                out.push_back(':');
                WriteValue(out, e);
            }
            out.push_back('}');
            return;
        }
        case Kind::Array: {
            out.push_back('[');
            bool first = true;
            for (auto& e : *v.asArray()) {
                if (!first) out.push_back(',');
                first = false;
                WriteValue(out, e);
            }
            out.push_back(']');
            return;
        }
    }
}

std::string Write(const Value& v) {
    std::string out;
    WriteValue(out, v);
    return out;
}

}  // namespace zimbrel::json
