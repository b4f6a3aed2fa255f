#pragma once
// The app's configuration (screen size, load concurrency, screen template
// names, course lists, the chord list) and the localised video and sound
// names. Process-wide single instances.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "shell/content/ChartData.h"
#include "shell/content/CourseData.h"

namespace zimbrel {

class Config {
public:
    int32_t screenWidth = 1920;
    int32_t screentHeight = 1080;
    int32_t maxLoadFileNum = 6;
    std::map<std::string, std::string> moduleIdToResNameMap;
    RecordList<ukCourseData> gameCourseConfigCN;
    RecordList<ukCourseData> gameCourseConfigEN;
    RecordList<ukCourseData> gameCourseConfigJP;
    RecordList<ukCourseData> gameCourseConfigFingerCN;
    RecordList<ukCourseData> gameCourseConfigFingerEN;

    // The configuration in force (created with the defaults on first use).
    static std::shared_ptr<Config>& Instance();
    static inline std::vector<Ref<chorddata>> allSimpleChord;
    static inline std::vector<Ref<chorddata>> allAdvancedChord;

    // Replaces Instance with a new configuration filled from a JSON object:
    // present keys replace the defaults, absent ones keep them.
    static void Init(std::string_view text);

    // The course list in force, by edition and interface language.
    const RecordList<ukCourseData>& gameCourseConfig() const;
    const RecordList<ukCourseData>& gameCourseConfigFinger() const;

    void LoadGameCourse(std::string_view text);
    void LoadGameCourseEN(std::string_view text);
    void LoadGameCourseJP(std::string_view text);
    void LoadGameCourseFinger(std::string_view text);
    void LoadGameCourseENFinger(std::string_view text);

    // Fills the chord list once from the JSON resource "chord".
    static void LoadChordData();
    // Appends the chords of a chart, first use of each name only.
    static void AddChordsFrom(const model& chart);

    // The template name of a module id; none (logged) when it has no entry.
    Text GetModuleName(int32_t moduleId) const;
};

class ConfigData {
public:
    std::map<std::string, std::string> videoNamesMap;
    std::set<std::string> audioNameMap;

    // Built once, on first use, from the language and edition of that moment.
    static ConfigData& Instance();
    // Drops the instance so the next use builds it again (tests).
    static void ResetForTests();

    std::string GetVideoName(std::string_view name) const;
    std::string GetAudioName(std::string_view name) const;
    void AddVideoName(std::string_view name, std::string_view realname) {}

private:
    ConfigData();
};

class LocalizeConfig {
public:
    std::map<int32_t, std::string> dicText;
    std::string GetText(int32_t textId) const {
        auto it = dicText.find(textId);
        return it == dicText.end() ? std::string() : it->second;
    }
};

}  // namespace zimbrel
