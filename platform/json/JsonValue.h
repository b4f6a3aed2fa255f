#pragma once
// Decoded JSON: one string-keyed map per object, one list per array, texts,
// flags, 32-bit integers and 32-bit floats (see JsonReader.h for the number
// rule), and null for an absent value.
//
// Maps and lists are held by shared pointer, so copying a Value shares the
// map or list it holds (decoded maps are passed around like references).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zimbrel::json {

class Value;
class Object;
using Array = std::vector<Value>;
using ObjectPtr = std::shared_ptr<Object>;
using ArrayPtr = std::shared_ptr<Array>;

enum class Kind { Null = 0, Bool, Int, Float, String, Object, Array };

// Name of a kind for error texts ("integer", "float", "text", ...).
const char* KindName(Kind k);

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int32_t i) : v_(i) {}
    Value(float f) : v_(f) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(ObjectPtr o);
    Value(ArrayPtr a);

    Kind kind() const { return Kind(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isFloat() const { return kind() == Kind::Float; }
    bool isString() const { return kind() == Kind::String; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }

    // Accessors that do not check: call only after testing the kind.
    bool asBool() const { return std::get<bool>(v_); }
    int32_t asInt() const { return std::get<int32_t>(v_); }
    float asFloat() const { return std::get<float>(v_); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    const ObjectPtr& asObject() const { return std::get<ObjectPtr>(v_); }
    const ArrayPtr& asArray() const { return std::get<ArrayPtr>(v_); }

    // Null-safe pointers: none when the value is of another kind.
    const Object* object() const;
    const Array* array() const;
    const std::string* string() const { return std::get_if<std::string>(&v_); }

private:
    std::variant<std::monostate, bool, int32_t, float, std::string, ObjectPtr, ArrayPtr> v_;
};

// A map from text keys to values. Keys are unique; the map has no
// meaningful order (it iterates sorted by key).
class Object {
public:
    using Entry = std::pair<std::string, Value>;

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The value under key, or none when the key is absent.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // Inserts or replaces.
    void set(std::string key, Value v);
    bool erase(std::string_view key);

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // For the reader: appends without keeping the order, then Seal() sorts
    // and keeps the last of duplicate keys.
    void appendUnsorted(std::string key, Value v) { entries_.emplace_back(std::move(key), std::move(v)); }
    void seal();

private:
    std::vector<Entry> entries_;
};

inline ObjectPtr MakeObject() { return std::make_shared<Object>(); }
inline ArrayPtr MakeArray() { return std::make_shared<Array>(); }

}  // namespace zimbrel::json
