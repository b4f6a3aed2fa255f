#pragma once
// Typed reads from decoded JSON maps, by one key or by a path of keys.
// Missing keys log "[error] try get Not Exist Key in Hashtable ::   key:<key>"
// and give the default; null values give the default quietly. A value of
// another kind gives the default with a logged type-mismatch line (the
// single-key reads never throw). The path and list reads turn every failure
// into their own log line and the default (or the list filled so far).
//
// Kinds: bool, int32_t, float, Text (std::optional<std::string>, none when
// missing), json::ObjectPtr (map), json::ArrayPtr (list), json::Value (any).
// Numbers must be exactly of the asked kind: 2 is an integer, not a float.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonValue.h"

namespace zimbrel {

class JsonData {
public:
    using Text = std::optional<std::string>;
    using Keys = std::vector<std::string>;

    // Single-key read.
    template <class T>
    static T GetJsonData(const json::Object& map, std::string_view key);
    // Key-path read; an absent map is a path failure.
    template <class T>
    static T GetJsonData(const json::Object* map, const Keys& keys);
    template <class T>
    static T GetJsonData(const json::ObjectPtr& map, const Keys& keys) {
        return GetJsonData<T>(map.get(), keys);
    }
    // List read: the elements of the list under the last key; empty (no log)
    // when that value is not a list.
    template <class T>
    static std::vector<T> GetJsonList(const json::Object* map, const Keys& keys);
    template <class T>
    static std::vector<T> GetJsonList(const json::ObjectPtr& map, const Keys& keys) {
        return GetJsonList<T>(map.get(), keys);
    }

    static Text GetStringJsonData(const json::Object* map, const Keys& keys);
    static int32_t GetIntJsonData(const json::Object* map, const Keys& keys);
    static bool GetBoolJsonData(const json::Object* map, const Keys& keys);
    static float GetFloatJsonData(const json::Object* map, const Keys& keys);
    static std::vector<Text> GetArrayJsonData(const json::Object* map, const Keys& keys);

    // Calls back once per entry with the key and the value as text (none when
    // the value is not text). An exception from the callback reaches the caller.
    static void ForeachStringJsonData(
        const json::Object& map, const std::function<void(const std::string&, const Text&)>& callback);

    // Extracts a value of kind T; false with a reason when the kind differs.
    template <class T>
    static bool Extract(const json::Value& v, T& out, std::string& error);
};

// --- single-kind extraction (explicit specialisations in JsonData.cpp) ---
template <> bool JsonData::Extract<bool>(const json::Value&, bool&, std::string&);
template <> bool JsonData::Extract<int32_t>(const json::Value&, int32_t&, std::string&);
template <> bool JsonData::Extract<float>(const json::Value&, float&, std::string&);
template <> bool JsonData::Extract<JsonData::Text>(const json::Value&, Text&, std::string&);
template <> bool JsonData::Extract<json::ObjectPtr>(const json::Value&, json::ObjectPtr&, std::string&);
template <> bool JsonData::Extract<json::ArrayPtr>(const json::Value&, json::ArrayPtr&, std::string&);
template <> bool JsonData::Extract<json::Value>(const json::Value&, json::Value&, std::string&);

namespace jsondata_detail {
void LogMissingKey(std::string_view key);
void LogTypeMismatch(std::string_view key, const std::string& error);
void LogPathFail(const std::string& error);
void LogListFail(const std::string& error);
// Walks every key but the last; false with a reason on failure.
bool Walk(const json::Object* map, const std::vector<std::string>& keys, const json::Object*& out,
          std::string& error);
}  // namespace jsondata_detail

template <class T>
T JsonData::GetJsonData(const json::Object& map, std::string_view key) {
    const json::Value* v = map.find(key);
    if (!v) {
        jsondata_detail::LogMissingKey(key);
        return T{};
    }
    if (v->isNull()) return T{};
    T out{};
    std::string error;
    if (Extract<T>(*v, out, error)) return out;
    jsondata_detail::LogTypeMismatch(key, error);
    return T{};
}

template <class T>
T JsonData::GetJsonData(const json::Object* map, const Keys& keys) {
    std::string error;
    const json::Object* cur = nullptr;
    if (!jsondata_detail::Walk(map, keys, cur, error)) {
        jsondata_detail::LogPathFail(error);
        return T{};
    }
    const std::string& last = keys.back();
    const json::Value* v = cur->find(last);
    if (!v) {
        jsondata_detail::LogMissingKey(last);
        return T{};
    }
    if (v->isNull()) return T{};
    T out{};
    if (Extract<T>(*v, out, error)) return out;
    jsondata_detail::LogPathFail(error);
    return T{};
}

template <class T>
std::vector<T> JsonData::GetJsonList(const json::Object* map, const Keys& keys) {
    std::vector<T> result;
    std::string error;
    const json::Object* cur = nullptr;
    if (!jsondata_detail::Walk(map, keys, cur, error)) {
        jsondata_detail::LogListFail(error);
        return result;
    }
    const json::Value* v = cur->find(keys.back());
    if (!v || !v->isArray()) return result;
    for (const json::Value& e : *v->asArray()) {
        if (e.isNull()) {
            result.emplace_back();
            continue;
        }
        T out{};
        if (!Extract<T>(e, out, error)) {
            jsondata_detail::LogListFail(error);
            return result;
        }
        result.push_back(std::move(out));
    }
    return result;
}

}  // namespace zimbrel
