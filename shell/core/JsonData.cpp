/*
 * Supplies the non-template half of the JSON reads: one exact-kind extraction per supported type,
 * the log lines, and the walk along a key path. A path read first calls Walk to reach the map that
 * holds the last key, then looks that key up and hands the value to the matching Extract. Failures
 * travel as a false result plus a text in error, and the calling templates choose which log line
 * to write.
 */
#include "shell/core/JsonData.h"

#include "platform/core/Log.h"

namespace zimbrel {
namespace {

// The result is false in every case, so an Extract can set the reason and fail in one statement,
// leaving out untouched.
bool KindError(const json::Value& v, const char* wanted, std::string& error) {
    error = std::string("type mismatch: a ") + json::KindName(v.kind()) + " value read as " + wanted;
    return false;
}

}  // namespace

template <>
bool JsonData::Extract<bool>(const json::Value& v, bool& out, std::string& error) {
    if (!v.isBool()) return KindError(v, "flag", error);
    out = v.asBool();
    return true;
}
template <>
bool JsonData::Extract<int32_t>(const json::Value& v, int32_t& out, std::string& error) {
    if (!v.isInt()) return KindError(v, "integer", error);
    out = v.asInt();
    return true;
}
template <>
bool JsonData::Extract<float>(const json::Value& v, float& out, std::string& error) {
    if (!v.isFloat()) return KindError(v, "float", error);
    out = v.asFloat();
    return true;
}
template <>
bool JsonData::Extract<JsonData::Text>(const json::Value& v, Text& out, std::string& error) {
    if (!v.isString()) return KindError(v, "text", error);
    out = v.asString();
    return true;
}
template <>
bool JsonData::Extract<json::ObjectPtr>(const json::Value& v, json::ObjectPtr& out, std::string& error) {
    if (!v.isObject()) return KindError(v, "map", error);
    out = v.asObject();
    return true;
}
template <>
bool JsonData::Extract<json::ArrayPtr>(const json::Value& v, json::ArrayPtr& out, std::string& error) {
    if (!v.isArray()) return KindError(v, "list", error);
    out = v.asArray();
    return true;
}
// Accepts every kind, null included, so it cannot fail and leaves the error text alone.
template <>
bool JsonData::Extract<json::Value>(const json::Value& v, json::Value& out, std::string&) {
    out = v;
    return true;
}

namespace jsondata_detail {

void LogMissingKey(std::string_view key) {
    Log::Error("[error] try get Not Exist Key in Hashtable ::   key:" + std::string(key));
}
void LogTypeMismatch(std::string_view key, const std::string& error) {
    Log::Error("[error] try get Json Key Type Mismatch ::   key:" + std::string(key) + "  " + error);
}
void LogPathFail(const std::string& error) { Log::Error("[error] get Json Path Node Fail  :" + error); }
void LogListFail(const std::string& error) { Log::Error("[error] get JsonArray Path Node Fail  :" + error); }

// Stops one key short: for the path a, b, c it yields the map under b, in which the caller looks
// up c. Success also promises that keys is not empty, which the callers' keys.back() relies on.
// out points into the caller's JSON, owns nothing, and is written only on success.
bool Walk(const json::Object* map, const std::vector<std::string>& keys, const json::Object*& out,
          std::string& error) {
    if (keys.empty()) {
        error = "empty key path";
        return false;
    }
    const json::Object* cur = map;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        if (!cur) {
            error = "no map to read key \"" + keys[i] + "\" from";
            return false;
        }
        const json::Value* v = cur->find(keys[i]);
        // A missing or null step is reported against the next key: with a absent in the path a, b,
        // c, the next pass fails with a message naming b. For the path a, b the loop is over by
        // then and the check after it names b.
        if (!v || v->isNull()) {
            cur = nullptr;
        } else if (!v->isObject()) {
            error = std::string("type mismatch: key \"") + keys[i] + "\" holds a " +
                    json::KindName(v->kind()) + " value, not a map";
            return false;
        } else {
            cur = v->object();
        }
    }
    if (!cur) {
        error = "no map to read key \"" + keys.back() + "\" from";
        return false;
    }
    out = cur;
    return true;
}

}  // namespace jsondata_detail

JsonData::Text JsonData::GetStringJsonData(const json::Object* map, const Keys& keys) {
    return GetJsonData<Text>(map, keys);
}
int32_t JsonData::GetIntJsonData(const json::Object* map, const Keys& keys) {
    return GetJsonData<int32_t>(map, keys);
}
bool JsonData::GetBoolJsonData(const json::Object* map, const Keys& keys) {
    return GetJsonData<bool>(map, keys);
}
float JsonData::GetFloatJsonData(const json::Object* map, const Keys& keys) {
    return GetJsonData<float>(map, keys);
}
std::vector<JsonData::Text> JsonData::GetArrayJsonData(const json::Object* map, const Keys& keys) {
    return GetJsonList<Text>(map, keys);
}

void JsonData::ForeachStringJsonData(const json::Object& map,
                                     const std::function<void(const std::string&, const Text&)>& callback) {
    if (!callback) return;
    for (const auto& [key, value] : map) {
        // A fresh t per entry keeps one entry's text from carrying over to a later non-text one.
        Text t;
        if (value.isString()) t = value.asString();
        callback(key, t);
    }
}

}  // namespace zimbrel
