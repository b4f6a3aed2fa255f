/*
 * Maps records to and from JSON at compile time, driven by one table of names and member pointers
 * per record. The ZJ_ macros build that table as a tuple, which FillRecord and WriteRecord both
 * walk, so reading and writing cover the same fields. FillInto and WriteField choose a branch by
 * the field's type and recurse through lists and nested records. While filling, a chain of Where
 * links on the call stack records the position, and it is turned into text only when a mismatch is
 * logged.
 */
#pragma once
// Records filled from and written to JSON by public field name.
//
// A record declares its field table once, inside the struct:
//
//     struct measureData {
//         int32_t index = 0;
//         std::optional<std::vector<std::shared_ptr<beat>>> beats = std::vector<...>{};
//         ZIMBREL_JSON_FIELDS(measureData, index, beats)
//     };
//
// Filling (FromValue / FromJson): the record starts from its constructor;
// each field whose name is a key of the map receives that key's value; absent
// keys keep the constructor value; keys without a field are ignored.
// Kind rules: a value of the field's kind is stored; an integer also fills a
// float field; any other kind gives the field's empty value (0, false, none)
// and a logged error naming the field; null gives the empty value quietly.
// A list value makes a new list (the constructor's list is not reused).
//
// Field types understood: bool, int32_t, float, std::string (empty when
// null), std::optional<std::string> (text that can be none), Value, ObjectPtr,
// records (by value or std::shared_ptr, none when null), std::vector<E> and
// std::optional<std::vector<E>> of any of these.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonValue.h"
#include "platform/json/JsonWriter.h"

namespace zimbrel::json {

// One table entry: the JSON key and the member it belongs to. For an inherited member C is the
// base class, and r.*ptr still works on the derived record.
template <class C, class M>
struct Field {
    const char* name;
    M C::*ptr;
};

template <class C, class M>
constexpr Field<C, M> MakeField(const char* name, M C::*ptr) {
    return {name, ptr};
}

// The key is the member's name spelled exactly as in the code, so renaming a field also changes
// the JSON it reads and writes.
#define ZIMBREL_JSON_FIELD(T, f) ::zimbrel::json::MakeField(#f, &T::f)
// Forces one more scan, for preprocessors that hand __VA_ARGS__ on as a single argument.
#define ZJ_EXPAND(x) x
// Yields its 41st argument. ZJ_COUNT puts the names ahead of the numbers 40 down to 1, so each
// name pushes the numbers one place along: with three names the 41st argument is 3.
#define ZJ_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, n, ...) n
#define ZJ_COUNT(...) ZJ_EXPAND(ZJ_COUNT_(__VA_ARGS__, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1))
#define ZJ_CAT_(a, b) a##b
// The extra level lets ZJ_COUNT expand to a number before ## joins it; joined directly, the result
// would be ZJ_FZJ_COUNT.
#define ZJ_CAT(a, b) ZJ_CAT_(a, b)
// Ends the chain. Each ZJ_Fn below emits its first name and passes the rest to the macro one
// lower.
#define ZJ_F1(T, a) ZIMBREL_JSON_FIELD(T, a)
#define ZJ_F2(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F1(T, __VA_ARGS__))
#define ZJ_F3(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F2(T, __VA_ARGS__))
#define ZJ_F4(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F3(T, __VA_ARGS__))
#define ZJ_F5(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F4(T, __VA_ARGS__))
#define ZJ_F6(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F5(T, __VA_ARGS__))
#define ZJ_F7(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F6(T, __VA_ARGS__))
#define ZJ_F8(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F7(T, __VA_ARGS__))
#define ZJ_F9(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F8(T, __VA_ARGS__))
#define ZJ_F10(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F9(T, __VA_ARGS__))
#define ZJ_F11(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F10(T, __VA_ARGS__))
#define ZJ_F12(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F11(T, __VA_ARGS__))
#define ZJ_F13(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F12(T, __VA_ARGS__))
#define ZJ_F14(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F13(T, __VA_ARGS__))
#define ZJ_F15(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F14(T, __VA_ARGS__))
#define ZJ_F16(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F15(T, __VA_ARGS__))
#define ZJ_F17(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F16(T, __VA_ARGS__))
#define ZJ_F18(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F17(T, __VA_ARGS__))
#define ZJ_F19(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F18(T, __VA_ARGS__))
#define ZJ_F20(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F19(T, __VA_ARGS__))
#define ZJ_F21(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F20(T, __VA_ARGS__))
#define ZJ_F22(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F21(T, __VA_ARGS__))
#define ZJ_F23(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F22(T, __VA_ARGS__))
#define ZJ_F24(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F23(T, __VA_ARGS__))
#define ZJ_F25(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F24(T, __VA_ARGS__))
#define ZJ_F26(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F25(T, __VA_ARGS__))
#define ZJ_F27(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F26(T, __VA_ARGS__))
#define ZJ_F28(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F27(T, __VA_ARGS__))
#define ZJ_F29(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F28(T, __VA_ARGS__))
#define ZJ_F30(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F29(T, __VA_ARGS__))
#define ZJ_F31(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F30(T, __VA_ARGS__))
#define ZJ_F32(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F31(T, __VA_ARGS__))
#define ZJ_F33(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F32(T, __VA_ARGS__))
#define ZJ_F34(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F33(T, __VA_ARGS__))
#define ZJ_F35(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F34(T, __VA_ARGS__))
#define ZJ_F36(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F35(T, __VA_ARGS__))
#define ZJ_F37(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F36(T, __VA_ARGS__))
#define ZJ_F38(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F37(T, __VA_ARGS__))
#define ZJ_F39(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F38(T, __VA_ARGS__))
// 40 fields is the limit. With more, ZJ_COUNT yields a field name instead of a number and the
// record does not compile. Raising it takes more placeholders in ZJ_COUNT_, a longer number list
// and further ZJ_Fn macros together.
#define ZJ_F40(T, a, ...) ZIMBREL_JSON_FIELD(T, a), ZJ_EXPAND(ZJ_F39(T, __VA_ARGS__))
// Declares the record's field table: the type, then its public field names.
#define ZIMBREL_JSON_FIELDS(T, ...)                                                 \
    static constexpr auto JsonFields() {                                            \
        return std::make_tuple(ZJ_EXPAND(ZJ_CAT(ZJ_F, ZJ_COUNT(__VA_ARGS__))(T, __VA_ARGS__))); \
    }

// A struct derived from a record meets this through the inherited JsonFields. Unless it declares
// its own table, its added fields are neither filled nor written.
template <class T>
concept Record = requires { T::JsonFields(); };

// Where a value sits in the document, for error lines (built only on error).
struct Where {
    // Not owned: it points at a Where in a calling function's frame, so a link must not be kept
    // after the fill returns. Null at the top level.
    const Where* parent = nullptr;
    // Set for a step into a map; when null, the step is into a list and index counts.
    const char* key = nullptr;
    long index = -1;
    std::string Path() const;
};

namespace detail {

// Traits that let FillInto and WriteField recognise lists, optional lists and shared pointers,
// with Elem naming the type inside.
template <class T> struct IsVector : std::false_type {};
template <class E> struct IsVector<std::vector<E>> : std::true_type { using Elem = E; };
template <class T> struct IsOptVector : std::false_type {};
template <class E> struct IsOptVector<std::optional<std::vector<E>>> : std::true_type { using Elem = E; };
template <class T> struct IsShared : std::false_type {};
template <class R> struct IsShared<std::shared_ptr<R>> : std::true_type { using Elem = R; };

void Mismatch(const Where* w, const Value& v, const char* expected);

}  // namespace detail

// Declared ahead because FillInto, FillRecord and FillList call one another.
template <class T>
void FillInto(const Value& v, T& out, const Where* w);

template <Record R>
void FillRecord(const Object& o, R& r, const Where* w) {
    // Expands to one lookup per table entry, in declaration order. The record drives the loop, not
    // the map, which is why unknown keys pass unnoticed and an absent key leaves its member alone.
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    if (const Value* kv = o.find(f.name)) {
                        Where here{w, f.name, -1};
                        FillInto(*kv, r.*(f.ptr), &here);
                    }
                }(),
                ...);
        },
        R::JsonFields());
}

template <class E>
void FillList(const Array& a, std::vector<E>& out, const Where* w) {
    // Clearing first makes resize create fresh elements, so nothing from the earlier list shows
    // through.
    out.clear();
    out.resize(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        Where here{w, nullptr, long(i)};
        FillInto(a[i], out[i], &here);
    }
}

// The branches test exact types, so an int64_t or double field is not taken for a near relative
// but stops the build at the last branch. Except for Value, which takes whatever comes, a kind
// that does not fit overwrites the field with its empty value rather than keeping the
// constructor's.
template <class T>
void FillInto(const Value& v, T& out, const Where* w) {
    if constexpr (std::is_same_v<T, bool>) {
        if (v.isBool()) out = v.asBool();
        else { if (!v.isNull()) detail::Mismatch(w, v, "flag"); out = false; }
    } else if constexpr (std::is_same_v<T, int32_t>) {
        // A float is not accepted even when whole: 3.0 logs a mismatch and gives 0, whereas 3e0
        // was already decoded as the integer 3.
        if (v.isInt()) out = v.asInt();
        else { if (!v.isNull()) detail::Mismatch(w, v, "integer"); out = 0; }
    } else if constexpr (std::is_same_v<T, float>) {
        // Integers above 16777216 may round here, as a float holds 24 significant bits: 16777217
        // becomes 16777216.
        if (v.isFloat()) out = v.asFloat();
        else if (v.isInt()) out = float(v.asInt());
        else { if (!v.isNull()) detail::Mismatch(w, v, "float"); out = 0; }
    } else if constexpr (std::is_same_v<T, std::string>) {
        // A number the reader kept as text, such as 3000000000, lands here without an error.
        if (v.isString()) out = v.asString();
        else { if (!v.isNull()) detail::Mismatch(w, v, "text"); out.clear(); }
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        if (v.isString()) out = v.asString();
        else { if (!v.isNull()) detail::Mismatch(w, v, "text"); out.reset(); }
    } else if constexpr (std::is_same_v<T, Value>) {
        out = v;
    } else if constexpr (std::is_same_v<T, ObjectPtr>) {
        if (v.isObject()) out = v.asObject();
        else { if (!v.isNull()) detail::Mismatch(w, v, "map"); out.reset(); }
    } else if constexpr (detail::IsOptVector<T>::value) {
        if (const Array* a = v.array()) {
            // An empty JSON list gives a present but empty list; only null or a wrong kind gives
            // none.
            out.emplace();
            FillList(*a, *out, w);
        } else {
            if (!v.isNull()) detail::Mismatch(w, v, "list");
            out.reset();
        }
    } else if constexpr (detail::IsVector<T>::value) {
        if (const Array* a = v.array()) FillList(*a, out, w);
        else { if (!v.isNull()) detail::Mismatch(w, v, "list"); out.clear(); }
    } else if constexpr (detail::IsShared<T>::value) {
        using R = typename detail::IsShared<T>::Elem;
        static_assert(Record<R>, "shared fields must point at records");
        if (const Object* o = v.object()) {
            // A new record is filled and then swapped in, so a record that out pointed to before,
            // perhaps shared with others, is not changed.
            auto r = std::make_shared<R>();
            // w is passed on as it is: the record sits at the same place in the document as the
            // pointer to it.
            FillRecord(*o, *r, w);
            out = std::move(r);
        } else {
            if (!v.isNull()) detail::Mismatch(w, v, "map");
            out.reset();
        }
    } else if constexpr (Record<T>) {
        // Absent keys thus fall back to T's own defaults, not to values the enclosing record's
        // constructor gave this member.
        out = T{};
        if (const Object* o = v.object()) FillRecord(*o, out, w);
        else if (!v.isNull()) detail::Mismatch(w, v, "map");
    } else {
        // The condition depends on T, so it fails only when an unsupported type is actually used.
        static_assert(sizeof(T) == 0, "field type not supported by the JSON record filler");
    }
}

// The value filled into a fresh T.
template <class T>
T FromValue(const Value& v) {
    // Braces zero a plain number or flag, so the result is defined even where nothing is stored.
    T out{};
    FillInto(v, out, nullptr);
    return out;
}

// Decodes text and fills it into out. Text that is not JSON is logged
// ("[error] JSON decode failed (what): reason") and leaves out untouched.
template <class T>
bool FromJson(std::string_view text, T& out, std::string_view what = "json") {
    std::string err;
    Value v = Decode(text, &err);
    // A document that is just null counts as a failure too; Decode gives no reason for it, so the
    // log says "null".
    if (v.isNull()) {
        Log::Error("[error] JSON decode failed (" + std::string(what) + "): " +
                   (err.empty() ? std::string("null") : err));
        return false;
    }
    // From here the result is true even if kinds did not fit. Filling a record from [1] logs a
    // mismatch, resets out to a default T and still returns true.
    FillInto(v, out, nullptr);
    return true;
}

// --- writing ---

template <class T>
void WriteField(std::string& out, const T& v);

// Writes every field of the table, with none as null. Reading that back gives the empty value, not
// the constructor's default, which applies only to absent keys.
template <Record R>
void WriteRecord(std::string& out, const R& r) {
    out.push_back('{');
    bool first = true;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    // first lives outside the per-field lambda, so the comma is left out only
                    // before the first field.
                    if (!first) out.push_back(',');
                    first = false;
                    WriteString(out, f.name);
                    out.push_back(':');
                    WriteField(out, r.*(f.ptr));
                }(),
                ...);
        },
        R::JsonFields());
    out.push_back('}');
}

template <class T>
void WriteField(std::string& out, const T& v) {
    // Has to come before the integer branches, because bool is an integral type as well and would
    // be written as a number.
    if constexpr (std::is_same_v<T, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        // A double is narrowed to float first and loses the extra digits.
        WriteFloat(out, float(v));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        // Wider than the filler: other integer sizes can be written, but FillInto supports only
        // int32_t, and the reader returns a value beyond 32 bits as text.
        WriteInt(out, int64_t(v));
    } else if constexpr (std::is_integral_v<T>) {
        WriteUInt(out, uint64_t(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
        WriteString(out, v);
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        if (v) WriteString(out, *v);
        else out += "null";
    } else if constexpr (std::is_same_v<T, Value>) {
        WriteValue(out, v);
    } else if constexpr (std::is_same_v<T, ObjectPtr>) {
        WriteValue(out, Value(v));
    } else if constexpr (detail::IsOptVector<T>::value) {
        // Passes the contained list back in, to be handled by the branch below.
        if (v) WriteField(out, *v);
        else out += "null";
    } else if constexpr (detail::IsVector<T>::value) {
        out.push_back('[');
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out.push_back(',');
            WriteField(out, v[i]);
        }
        out.push_back(']');
    } else if constexpr (detail::IsShared<T>::value) {
        // Writes the record itself, not a reference. One shared by two fields appears twice and
        // reads back as two separate records.
        if (v) WriteField(out, *v);
        else out += "null";
    } else if constexpr (Record<T>) {
        WriteRecord(out, v);
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by the JSON record writer");
    }
}

// The JSON text of a record, list or value.
template <class T>
std::string ToJson(const T& v) {
    // One buffer is passed down through all the writers, which only append to it.
    std::string out;
    WriteField(out, v);
    return out;
}

}  // namespace zimbrel::json
