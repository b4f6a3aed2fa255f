#pragma once
// Reading content records from JSON text. Text that is not JSON, or JSON of
// the wrong shape, is logged and gives none (or an empty list); fields of the
// wrong kind get their empty value (see platform/json/JsonRecord.h).
#include <string_view>

#include "shell/content/ChartData.h"
#include "shell/content/CourseData.h"
#include "shell/content/DrumData.h"
#include "shell/content/LibraryData.h"
#include "shell/content/LyricData.h"

namespace zimbrel {

// A chart; none when the text is not a JSON object.
Ref<model> ParseChart(std::string_view text);
// A lyric file: the list of lines; none when the text is not a JSON list.
RecordList<lycSentenceData> ParseLyrics(std::string_view text);
// A course configuration file: one entry per level; none when not a list.
RecordList<ukCourseData> ParseCourseList(std::string_view text);
// A lesson video with events; none when not an object.
Ref<videoCourseData> ParseVideoCourse(std::string_view text);
// The song library; none when not an object.
Ref<ukLibraryData> ParseLibrary(std::string_view text);

}  // namespace zimbrel
