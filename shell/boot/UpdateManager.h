#pragma once
// The boot content updater: the one component of the boot object "Zimbrel"
// and the first code of the app to run. Before any manager exists it makes
// sure the persistent folder holds every asset the package manifest
// "Config/project.manifest" lists, asks the web service whether this build
// is published, takes the server addresses from the manifest, refreshes the
// three course files from the content server, then removes itself and
// attaches the root component `Zimbrel` to its object.
//
// Every step is a stepwise task, strictly one after the other. Mends over
// the plain rule, each at the line it concerns in the source:
//   - a stored "version" that is not three whole numbers is out of date;
//   - assets, the stored manifest and course files are written atomically;
//   - asset paths stay under both roots (a refused one is skipped);
//   - an asset whose persistent copy does not read or decode is copied
//     again whatever the stored version (a damaged data folder repairs
//     itself at the next start);
//   - the publish-status post and the course downloads end, like every
//     request, when the transfer stalls ("net.stall_timeout"): a time-out
//     is no reply.
#include <functional>
#include <string>
#include <vector>

#include "platform/json/JsonValue.h"
#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"

namespace zimbrel {

class HttpRequest;

class UILabel;

class UpdateManager : public Component {
public:
    static constexpr const char* appVerstion = "2.1.0";
    static constexpr const char* manifestPath = "Config/project.manifest";
    // The download names of the course files, and the names they are stored as.
    struct CourseFile {
        const char* download;
        const char* stored;
    };
    static constexpr CourseFile kCourseFiles[] = {
        {"/Config/Cource/newcourses.json", "/Config/Cource/newcourses.json"},
        {"/Config/Cource/newcourses_en.json", "/Config/Cource/newcourses_en.json"},
        {"/Config/Cource/newcourses_jpp.json", "/Config/Cource/newcourses_jp.json"},
    };

    // The version of the manifest in force.
    std::string versionString;
    // The manifest in force: the stored copy when it is current, else the package's.
    static inline json::ObjectPtr versionConfig;
    // The manifest's key names; the foreign edition switches them to "_en".
    static inline std::string remoteVersionUrl = "remoteVersionUrl";
    static inline std::string serverUrl = "serverUrl";
    static inline std::string courseDownUrl = "courseDownUrl";
    static inline std::string audioPlayUrl = "audioPlayUrl";

    void Start() override;

    // The version rule: true when the stored version keeps the stored
    // content. A stored version that is not three whole numbers is out of
    // date; so is any stored one against a package version of that kind.
    static bool StoredIsCurrent(const std::string& stored, const std::string& packaged);
    // Stores a downloaded course list at filePath when it reads as a
    // non-empty list of courses; otherwise keeps the file. True when written.
    static bool UpdateCource(const std::string& courseText, const std::string& filePath);
    // Whether bytes are a usable copy of the asset rel: not empty; JSON
    // decodes (the path table to at least one row; the manifest to an
    // object); "ldata" opens with the archive password and its "Main.lua"
    // reads. Other files: any bytes.
    static bool Decodes(const std::string& rel, const std::string& bytes);
    // The asset paths of a manifest, in order, grouped by the objects of
    // its "assets" list.
    static std::vector<std::vector<std::string>> AssetGroups(const json::Object* manifest);
    // Puts the key names and the statics back as at load (tests).
    static void ResetStatics();

private:
    Task BootSequence();
    Task CheckManifest();
    Task CopyAssets(std::string progressText);
    Task CheckPublish();
    void Finish();
    static Task DownloadCourses(std::function<void()> completion);
    void RepairDamaged();
    void SetLabel(const std::string& text);
    // A request of the start that reached no server. Starting offline is
    // ordinary: the first such request says so once, as a warning, and the
    // stored content serves; each adds an information line of its own.
    static void NoteNoReply(const std::string& what, const HttpRequest& req);
    static bool NoReply(const HttpRequest& req);
    static inline bool noReplyNoted_ = false;
    // What the console account says about this start.
    std::string copyAccount_;
};

}  // namespace zimbrel
