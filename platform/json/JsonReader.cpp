/*
 * Turns JSON text into a tree of Value objects in two passes. Decode first has
 * QuoteOverflowingNumbers rewrite numbers the parser would reject, then runs nlohmann's event
 * parser with Builder as the receiver. Builder hangs a value on the innermost open container of
 * its stack and passes the raw text of float tokens to DecodeNumber, which picks between
 * ParseFloat32, ParseWhole and plain text. A handler that returns false stops the parse; Decode
 * then drops the partial tree and returns null.
 */
#include "platform/json/JsonReader.h"

#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

namespace zimbrel::json {
namespace {

bool FitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Whole-number form with an optional exponent ("12", "-3", "1e3", "25E-1").
// Exact: no floating point is involved. False when the value is not a whole
// number or lies beyond 32 bits.
bool ParseWhole(std::string_view s, int32_t& out) {
    s = Trim(s);
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    std::string digits;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // Leading zeros are skipped, so a non-empty digits starts with 1 to 9 and an empty one
        // means the value is zero.
        if (!(digits.empty() && s[i] == '0')) digits.push_back(s[i]);
        ++i;
        if (digits.size() > 64) return false;
    }
    if (i == 0 || (i == 1 && (s[0] == '+' || s[0] == '-'))) return false;
    int64_t exp = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
        size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            // Stops growing past six digits, so a very long exponent cannot overflow exp.
            if (exp < 100000) exp = exp * 10 + (s[i] - '0');
            ++i;
        }
        if (i == start) return false;
        if (eneg) exp = -exp;
    }
    if (i != s.size()) return false;
    if (digits.empty()) {  // zero, whatever the exponent
        out = 0;
        return true;
    }
    // A negative exponent may only strip zeros: "1200e-2" drops "00" and gives 12, while "25E-1"
    // would drop the 5 and fails.
    if (exp < 0) {
        size_t drop = size_t(-exp);
        if (drop > digits.size()) return false;
        for (size_t k = digits.size() - drop; k < digits.size(); ++k)
            if (digits[k] != '0') return false;
        digits.resize(digits.size() - drop);
        if (digits.empty()) return false;
    } else if (exp > 0) {
        // Ten digits are the most a 32-bit value can have. Testing before the append keeps
        // "1e99999" from building a huge string.
        if (digits.size() + size_t(exp) > 10) return false;
        digits.append(size_t(exp), '0');
    }
    if (digits.size() > 10) return false;
    int64_t v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    // Negated in 64 bits before the range test, so -2147483648 is accepted although its positive
    // form would not fit.
    if (neg) v = -v;
    if (!FitsInt32(v)) return false;
    out = int32_t(v);
    return true;
}

bool ParseFloat32(std::string_view s, float& out) {
    s = Trim(s);
    // std::from_chars does not accept a leading plus sign.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    float f = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), f, std::chars_format::general);
    if (r.ptr != s.data() + s.size()) return false;
    if (r.ec == std::errc()) {
        if (!std::isfinite(f)) return false;
        out = f;
        return true;
    }
    if (r.ec != std::errc::result_out_of_range) return false;
    // Out of range is either an overflow (fails) or an underflow (reads as 0).
    double d = 0;
    // The double tells the two cases apart: "1.5e39" reads as 1.5e39 and fails, "1.5e-50" reads as
    // a tiny number and narrows to 0.
    auto rd = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    bool negative = s.front() == '-';
    if (rd.ec == std::errc() && std::isfinite(d)) {
        if (std::fabs(d) >= 1) return false;
        out = float(d);
        return true;
    }
    // Beyond double range as well, so only the exponent's sign is left to judge by: "-1.5e-400"
    // becomes -0.
    size_t e = s.find_first_of("eE");
    if (e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-') {
        out = negative ? -0.0f : 0.0f;
        return true;
    }
    return false;
}

// The parser refuses a number beyond double range outright, which would drop
// a whole document for one value. Such numbers are put in quotes first, so
// they are kept as their text like every other number that does not fit.
// Returns none when the text holds no such number (the common case).
std::optional<std::string> QuoteOverflowingNumbers(std::string_view text) {
    std::optional<std::string> out;
    size_t copied = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" inside a string does not end it.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) continue;
        size_t end = i;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '-' ||
                                     text[end] == '+' || text[end] == '.' || text[end] == 'e' || text[end] == 'E'))
            ++end;
        // Copied because strtod needs a terminating zero, which a string_view does not promise.
        std::string run(text.substr(i, end - i));
        char* stop = nullptr;
        double d = std::strtod(run.c_str(), &stop);
        // Only a run that is one complete number and overflows is quoted. In [1e999,2] the text
        // before the run is copied, then "1e999" in quotes, and the tail ,2] follows after the
        // loop.
        if (stop == run.c_str() + run.size() && std::isinf(d)) {
            if (!out) out.emplace();
            out->append(text.substr(copied, i - copied));
            out->append("\"").append(run).append("\"");
            copied = end;
        }
        // The loop's own ++i then lands on the first character after the run.
        i = end - 1;
    }
    if (out) out->append(text.substr(copied));
    return out;
}

// Receives the parser's events. Values are attached to their parent as they arrive, so the tree is
// already linked while its containers are still being filled.
class Builder {
public:
    Value root;
    std::string error;

    bool null() { return add(Value()); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(int64_t v) {
        return add(FitsInt32(v) ? Value(int32_t(v)) : Value(std::to_string(v)));
    }
    // Non-negative integers arrive here and negative ones in number_integer. 3000000000 is above
    // the 32-bit maximum and is kept as the text "3000000000".
    bool number_unsigned(uint64_t v) {
        return add(v <= uint64_t(std::numeric_limits<int32_t>::max()) ? Value(int32_t(v))
                                                                       : Value(std::to_string(v)));
    }
    // The parser's double is ignored, since the rule depends on how the number was written: "1e3"
    // comes in here and leaves as the integer 1000.
    bool number_float(double, const std::string& raw) { return add(DecodeNumber(raw)); }
    bool string(std::string& s) { return add(Value(std::move(s))); }
    bool binary(nlohmann::json::binary_t&) { return fail("binary values are not JSON"); }
    bool start_object(size_t) {
        // 256 containers may be open at once; the 257th ends the parse.
        if (stack_.size() >= size_t(kMaxDepth)) return fail("nesting too deep");
        auto o = MakeObject();
        Frame f;
        f.obj = o.get();
        // Added before its frame is pushed, because add() attaches to the top of the stack, which
        // must still be the parent here.
        if (!add(Value(std::move(o)))) return false;
        stack_.push_back(std::move(f));
        return true;
    }
    bool key(std::string& k) {
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() {
        // Entries went in through appendUnsorted, so the object is sealed once, after its last
        // entry.
        stack_.back().obj->seal();
        stack_.pop_back();
        return true;
    }
    bool start_array(size_t) {
        if (stack_.size() >= size_t(kMaxDepth)) return fail("nesting too deep");
        auto a = MakeArray();
        Frame f;
        f.arr = a.get();
        if (!add(Value(std::move(a)))) return false;
        stack_.push_back(std::move(f));
        return true;
    }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(size_t pos, const std::string&, const nlohmann::detail::exception& ex) {
        error = ex.what();
        (void)pos;
        return false;
    }

private:
    // One open container: exactly one of obj and arr is set. The pointers do not own; the tree
    // under root does. key holds the name read last until its value arrives.
    struct Frame {
        Object* obj = nullptr;
        Array* arr = nullptr;
        std::string key;
    };
    std::vector<Frame> stack_;

    bool fail(const char* why) {
        error = why;
        return false;
    }
    bool add(Value v) {
        if (stack_.empty()) {
            root = std::move(v);
        } else if (auto* a = stack_.back().arr) {
            a->push_back(std::move(v));
        } else {
            stack_.back().obj->appendUnsorted(std::move(stack_.back().key), std::move(v));
        }
        return true;
    }
};

}  // namespace

// Both parsers leave their output alone on failure, and the text is then returned unchanged.
Value DecodeNumber(std::string_view run) {
    if (run.find('.') != std::string_view::npos) {
        float f = 0;
        if (ParseFloat32(run, f)) return Value(f);
    } else {
        int32_t i = 0;
        if (ParseWhole(run, i)) return Value(i);
    }
    return Value(std::string(run));
}

// The document "null" also returns a null Value, but with an empty error; that is how a caller
// tells it from a failure.
Value Decode(std::string_view text, std::string* error) {
    if (error) error->clear();
    if (text.empty()) {
        if (error) *error = "empty text";
        return Value();
    }
    std::optional<std::string> quoted = QuoteOverflowingNumbers(text);
    // text now views quoted, which therefore has to outlive the parse.
    if (quoted) text = *quoted;
    try {
        Builder b;
        // The last two arguments make text after the document an error and refuse comments.
        bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &b,
                                            nlohmann::json::input_format_t::json, true, false);
        if (!ok) {
            if (error) *error = b.error.empty() ? "not JSON" : b.error;
            return Value();
        }
        return std::move(b.root);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    } catch (...) {
        if (error) *error = "unknown error";
    }
    return Value();
}

}  // namespace zimbrel::json
