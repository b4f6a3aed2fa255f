/*
 * Turns configuration JSON into the shared Config object and serves course lists, chords, template
 * names and language-specific media names from it. Init builds a whole new Config and swaps it in
 * at the end, so values put into the earlier instance do not carry over. Which course list applies
 * is decided on each call from the edition flag and the current language. ConfigData is a separate
 * singleton, built on first use, that maps video and sound names to their language variants.
 */
#include "shell/config/Config.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonRecord.h"
#include "shell/config/Language.h"
#include "shell/content/ContentJson.h"
#include "shell/core/JsonData.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {

namespace {

// The configuration JSON as read by field name; the map is filled apart
// because its values are plain texts.
struct ConfigFields {
    int32_t screenWidth = 1920;
    int32_t screentHeight = 1080;
    int32_t maxLoadFileNum = 6;
    RecordList<ukCourseData> gameCourseConfigCN;
    RecordList<ukCourseData> gameCourseConfigEN;
    RecordList<ukCourseData> gameCourseConfigJP;
    RecordList<ukCourseData> gameCourseConfigFingerCN;
    RecordList<ukCourseData> gameCourseConfigFingerEN;
    // Fields are matched by member name, so the spelling screentHeight is also the JSON key;
    // renaming a member changes what is read.
    ZIMBREL_JSON_FIELDS(ConfigFields, screenWidth, screentHeight, maxLoadFileNum, gameCourseConfigCN,
                        gameCourseConfigEN, gameCourseConfigJP, gameCourseConfigFingerCN,
                        gameCourseConfigFingerEN)
};

}  // namespace

// Returns the pointer by reference because Init assigns through it. Code that copied the pointer
// before an Init keeps the older object alive and goes on reading that one.
std::shared_ptr<Config>& Config::Instance() {
    static std::shared_ptr<Config> instance = std::make_shared<Config>();
    return instance;
}

void Config::Init(std::string_view text) {
    auto cfg = std::make_shared<Config>();
    std::string err;
    json::Value v = json::Decode(text, &err);
    // Points into v, which therefore has to stay alive until the name map has been read below.
    const json::Object* obj = v.object();
    if (!obj) {
        Log::Error("[error] Config Init: the configuration is not a JSON object " + err);
        // Unreadable text still replaces the instance, with a default Config, so nothing from an
        // earlier Init stays in force.
        Instance() = cfg;
        return;
    }
    ConfigFields f = json::FromValue<ConfigFields>(v);
    cfg->screenWidth = f.screenWidth;
    cfg->screentHeight = f.screentHeight;
    cfg->maxLoadFileNum = f.maxLoadFileNum;
    cfg->gameCourseConfigCN = std::move(f.gameCourseConfigCN);
    cfg->gameCourseConfigEN = std::move(f.gameCourseConfigEN);
    cfg->gameCourseConfigJP = std::move(f.gameCourseConfigJP);
    cfg->gameCourseConfigFingerCN = std::move(f.gameCourseConfigFingerCN);
    cfg->gameCourseConfigFingerEN = std::move(f.gameCourseConfigFingerEN);
    if (const json::Value* m = obj->find("moduleIdToResNameMap")) {
        if (const json::Object* names = m->object()) {
            for (auto& [k, val] : *names) {
                // A value that is not text loses only its own entry; the remaining modules are
                // still read.
                if (auto* s = val.string()) cfg->moduleIdToResNameMap[k] = *s;
                else Log::Error("[error] Config Init: template name of module " + k + " is not a text");
            }
        } else if (!m->isNull()) {
            Log::Error("[error] Config Init: moduleIdToResNameMap is not a map");
        }
    }
    Instance() = cfg;
}

const RecordList<ukCourseData>& Config::gameCourseConfig() const {
    // In the foreign edition every language except Japanese gets the English list; otherwise the
    // language plays no part.
    if (Zimbrel::ISFOREIGN) return Language::Current() == "Japanese" ? gameCourseConfigJP : gameCourseConfigEN;
    return gameCourseConfigCN;
}

// There is no Japanese finger list, so the foreign edition uses the English one for Japanese too.
const RecordList<ukCourseData>& Config::gameCourseConfigFinger() const {
    return Zimbrel::ISFOREIGN ? gameCourseConfigFingerEN : gameCourseConfigFingerCN;
}

void Config::LoadGameCourse(std::string_view text) { gameCourseConfigCN = ParseCourseList(text); }
void Config::LoadGameCourseEN(std::string_view text) { gameCourseConfigEN = ParseCourseList(text); }
void Config::LoadGameCourseJP(std::string_view text) { gameCourseConfigJP = ParseCourseList(text); }
void Config::LoadGameCourseFinger(std::string_view text) { gameCourseConfigFingerCN = ParseCourseList(text); }
void Config::LoadGameCourseENFinger(std::string_view text) { gameCourseConfigFingerEN = ParseCourseList(text); }

// Collects one chord per distinct chordType, in order of first appearance: beats with C, G, C add
// two entries. Missing measures, beats and chords are skipped, so the list gains no null entry
// that the comparison would trip over.
void Config::AddChordsFrom(const model& chart) {
    if (!chart.measures) return;
    for (auto& m : *chart.measures) {
        if (!m || !m->beats) continue;
        for (auto& b : *m->beats) {
            if (!b || !b->chord) continue;
            const Text& name = b->chord->chordType;
            bool known = std::any_of(allSimpleChord.begin(), allSimpleChord.end(),
                                     [&](const Ref<chorddata>& c) { return c->chordType == name; });
            if (!known) allSimpleChord.push_back(b->chord);
        }
    }
}

void Config::LoadChordData() {
    // A filled list is never loaded again; after a failed load it is still empty, so the next call
    // tries once more.
    if (!allSimpleChord.empty()) return;
    ResourceManager* rm = Zimbrel::GETINSTANCE ? Zimbrel::GETINSTANCE->resourcemanager : nullptr;
    if (!rm) {
        Log::Error("[error] LoadChordData: no resource manager");
        return;
    }
    rm->LoadRes("chord", EResType::Json, [](const ResHandlePtr& h) {
        if (!h || h->HandleState == EResHandleState::Fail) {
            Log::Error("[error] LoadChordData: the chord list could not be loaded");
            return;
        }
        if (!allSimpleChord.empty()) return;  // filled while the load ran
        if (auto chart = ParseChart(h->ResConfigData)) AddChordsFrom(*chart);
    });
}

// Keys are decimal texts, so module 12 is looked up as "12". The map is copied into a JSON object
// on each call to go through the common lookup.
Text Config::GetModuleName(int32_t moduleId) const {
    json::Object map;
    for (auto& [k, v] : moduleIdToResNameMap) map.set(k, json::Value(v));
    return JsonData::GetJsonData<Text>(map, std::to_string(moduleId));
}

// ---- ConfigData ----

namespace {
// Held by pointer so that ResetForTests can drop the object; the next Instance() then builds it
// anew, and references taken earlier are no longer valid.
std::unique_ptr<ConfigData>& ConfigDataSlot() {
    static std::unique_ptr<ConfigData> slot;
    return slot;
}
const char* const kVideoNames[] = {"advanced", "bluetoothHelp", "finishedgame", "gamehelp",  "level2",
                                   "level3",   "level4",        "level5",       "level6_1",  "level6_2",
                                   "musiclibhelp", "strikeshelp", "tunning",    "welcome"};
// GetAudioName appends its suffix to the full name, so "scanChord_zh" becomes "scanChord_zh_en" in
// English.
const char* const kLocalisedSounds[] = {
    "ClickToWatchVideo", "combo10",     "combo15",     "combo20",        "ConnectSuccessfully_zh",
    "down",              "guide_follow", "guide_practice", "guide_preview", "level1_1",
    "level1_2",          "level1_3",    "level1_4",    "level1_5",       "level1_6",
    "level1_7",          "level1_8",    "level1question", "level2_1",    "level2_2",
    "level6_0",          "level6_1",    "level6_2",    "level6_3",       "level6_4",
    "level6_5",          "miss10",      "scanChord_zh", "start",         "strike_again",
    "strike_practice",   "strike_read", "up"};
}  // namespace

// Language and edition are read once here, so both must be set before the first Instance() call.
// The language comparison is case-sensitive, and whatever is neither "chinese" nor "English" gets
// the "_jp" names.
ConfigData::ConfigData() {
    std::string lang = Language::Current();
    for (const char* v : kVideoNames) {
        std::string key = v;
        if (lang == "chinese") videoNamesMap[key] = key;
        else if (lang == "English") videoNamesMap[key] = key + "_en";
        else videoNamesMap[key] = key + "_jp";
    }
    // Outside the foreign edition the set stays empty, which makes GetAudioName return every name
    // unchanged.
    if (Zimbrel::ISFOREIGN)
        for (const char* s : kLocalisedSounds) audioNameMap.insert(s);
}

ConfigData& ConfigData::Instance() {
    auto& slot = ConfigDataSlot();
    if (!slot) slot.reset(new ConfigData());
    return *slot;
}

void ConfigData::ResetForTests() { ConfigDataSlot().reset(); }

std::string ConfigData::GetVideoName(std::string_view name) const {
    std::string n(name);
    // The size test comes first because subtracting 4 from a shorter length would wrap around.
    bool mp4 = n.size() >= 4 && n.compare(n.size() - 4, 4, ".mp4") == 0;
    if (mp4) {
        for (size_t p; (p = n.find(".mp4")) != std::string::npos;) n.erase(p, 4);
    }
    // The table holds names without extension: in English "welcome.mp4" is looked up as "welcome",
    // gives "welcome_en" and goes back as "welcome_en.mp4".
    auto it = videoNamesMap.find(n);
    if (it == videoNamesMap.end()) return n;
    return mp4 ? it->second + ".mp4" : it->second;
}

// Unlike the video table, the suffix is chosen on each call: "up" gives "up_en" or "up_jp", and
// the plain name in any other language.
std::string ConfigData::GetAudioName(std::string_view name) const {
    std::string n(name);
    if (!audioNameMap.count(n)) return n;
    std::string lang = Language::Current();
    if (lang == "English") return n + "_en";
    if (lang == "Japanese") return n + "_jp";
    return n;
}

}  // namespace zimbrel
