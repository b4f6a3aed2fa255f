/*
 * Turns JSON text into content records in two steps: DecodeAs checks that the text parses and has
 * the expected top-level kind, then a template converts the value to the record type. The public
 * functions only choose the record type, the kind and the label used in log lines.
 */
#include "shell/content/ContentJson.h"

#include "platform/core/Log.h"

namespace zimbrel {
namespace {

// Decodes and checks the top-level kind; logs and gives null otherwise.
json::Value DecodeAs(std::string_view text, json::Kind want, const char* what) {
    std::string err;
    json::Value v = json::Decode(text, &err);
    if (v.isNull()) {
        Log::Error(std::string("[error] ") + what + " is not JSON: " + err);
        return {};
    }
    // Checked before any conversion: an object given to ParseLyrics is logged with both kind names
    // and comes back as null, which the caller turns into none.
    if (v.kind() != want) {
        Log::Error(std::string("[error] ") + what + " JSON is a " + json::KindName(v.kind()) + ", expected a " +
                   json::KindName(want));
        return {};
    }
    return v;
}

template <class T>
Ref<T> ParseRecord(std::string_view text, const char* what) {
    json::Value v = DecodeAs(text, json::Kind::Object, what);
    if (v.isNull()) return nullptr;
    return json::FromValue<Ref<T>>(v);
}

template <class T>
RecordList<T> ParseRecordList(std::string_view text, const char* what) {
    json::Value v = DecodeAs(text, json::Kind::Array, what);
    // None marks unusable text, so callers can tell it from a list that was read but has no
    // entries.
    if (v.isNull()) return std::nullopt;
    return json::FromValue<RecordList<T>>(v);
}

}  // namespace

Ref<model> ParseChart(std::string_view text) { return ParseRecord<model>(text, "chart"); }
RecordList<lycSentenceData> ParseLyrics(std::string_view text) {
    return ParseRecordList<lycSentenceData>(text, "lyric");
}
RecordList<ukCourseData> ParseCourseList(std::string_view text) {
    return ParseRecordList<ukCourseData>(text, "course list");
}
Ref<videoCourseData> ParseVideoCourse(std::string_view text) {
    return ParseRecord<videoCourseData>(text, "course video");
}
Ref<ukLibraryData> ParseLibrary(std::string_view text) { return ParseRecord<ukLibraryData>(text, "song library"); }

}  // namespace zimbrel
