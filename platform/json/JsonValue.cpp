/*
 * Holds the decoded JSON tree: a value that is one of seven kinds, and a map kept as a vector of
 * entries sorted by key. Lookups, inserts and erases use the same binary search, so they work only
 * while the vector is sorted. A bulk load may append in arrival order, but must then call seal()
 * before any of them.
 */
#include "platform/json/JsonValue.h"

#include <algorithm>

namespace zimbrel::json {

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Null: return "null";
        case Kind::Bool: return "flag";
        case Kind::Int: return "integer";
        case Kind::Float: return "float";
        case Kind::String: return "text";
        case Kind::Object: return "map";
        case Kind::Array: return "list";
    }
    return "?";
}

// A null pointer leaves v_ empty, so the value is Null and not an object without a map; WriteValue
// dereferences asObject() without a test.
Value::Value(ObjectPtr o) {
    if (o) v_ = std::move(o);
}
Value::Value(ArrayPtr a) {
    if (a) v_ = std::move(a);
}

const Object* Value::object() const {
    auto* p = std::get_if<ObjectPtr>(&v_);
    return p ? p->get() : nullptr;
}
const Array* Value::array() const {
    auto* p = std::get_if<ArrayPtr>(&v_);
    return p ? p->get() : nullptr;
}

namespace {
struct KeyLess {
    bool operator()(const Object::Entry& e, std::string_view k) const { return e.first < k; }
};
}  // namespace

const Value* Object::find(std::string_view key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key, KeyLess{});
    if (it == entries_.end() || it->first != key) return nullptr;
    return &it->second;
}

Value* Object::find(std::string_view key) {
    return const_cast<Value*>(static_cast<const Object*>(this)->find(key));
}

void Object::set(std::string key, Value v) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), std::string_view(key), KeyLess{});
    if (it != entries_.end() && it->first == key)
        it->second = std::move(v);
    else
        entries_.emplace(it, std::move(key), std::move(v));
}

bool Object::erase(std::string_view key) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key, KeyLess{});
    if (it == entries_.end() || it->first != key) return false;
    entries_.erase(it);
    return true;
}

void Object::seal() {
    if (entries_.size() < 2) return;
    // Stable, so that among duplicates the last one written comes last.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.first < b.first; });
    // Compacts in place, skipping an entry while the next one has the same key. Sorted a=1, a=2,
    // b=3 skips i=0, moves a=2 to slot 0 and b=3 to slot 1, then cuts the size to 2.
    size_t out = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (i + 1 < entries_.size() && entries_[i + 1].first == entries_[i].first) continue;
        if (out != i) entries_[out] = std::move(entries_[i]);
        ++out;
    }
    entries_.resize(out);
}

}  // namespace zimbrel::json
