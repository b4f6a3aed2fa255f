#include <tuple>

#include "platform/json/JsonRecord.h"
#include "platform/script/LuaBind.h"
#include "shell/content/ChartData.h"
#include "shell/content/CourseData.h"
#include "shell/content/DrumData.h"
#include "shell/content/LibraryData.h"
#include "shell/content/LyricData.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {
namespace {

// A content record: a constructor and every field of its JSON field table,
// readable and writable by the same public name.
template <class R>
void Record(lua_State* L, const char* name) {
    lua::LuaClass<R> c(L, name);
    c.template Constructor<>();
    std::apply([&](auto... field) { (c.Property(field.name, field.ptr), ...); }, R::JsonFields());
}

}  // namespace

// The chart, lyric, course and song-library records (one header family, one file).
void BindContentRecords(lua_State* L) {
    Record<notedata>(L, "notedata");
    Record<chorddata>(L, "chorddata");
    Record<strokedata>(L, "strokedata");
    Record<beat>(L, "beat");
    Record<measureData>(L, "measureData");
    Record<model>(L, "model");
    Record<lycWordData>(L, "lycWordData");
    Record<lycSentenceData>(L, "lycSentenceData");
    Record<videoData>(L, "videoData");
    Record<courcedata>(L, "courcedata");
    Record<ukCourseData>(L, "ukCourseData");
    Record<videoEvent>(L, "videoEvent");
    Record<videoCourseData>(L, "videoCourseData");
    Record<libSongData>(L, "libSongData");
    Record<ukLibraryData>(L, "ukLibraryData");
    Record<beatinfo>(L, "beatinfo");
    Record<gtpbeat>(L, "gtpbeat");
    Record<beatsrc>(L, "beatsrc");
    Record<ukDrumpBeat>(L, "ukDrumpBeat");
}

}  // namespace zimbrel
