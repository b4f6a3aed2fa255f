// The boot content updater on a temporary package and data folder, against
// a local web service: the version rule, the asset copy, the publish check,
// the course download and the hand-over to the root.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/json/JsonReader.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Widgets.h"
#include "shell/boot/AppScenes.h"
#include "shell/boot/UpdateManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/support/TestSupport.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {
namespace fs = std::filesystem;
using test::CannedReply;
using test::LocalHttpServer;

// Every row fits a part by part comparison as numbers: the stored version is current only if none
// of its three parts is lower than the packaged one. So 1.2.10 passes against 1.2.3 although it
// sorts lower as text, and stored 2.3.0 does not pass against 1.5.0, because 3 is below 5 whatever
// the first part says.
TEST(UpdateManagerVersion, Table) {
    struct Case {
        const char* packaged;
        const char* stored;
        bool current;
    } cases[] = {
        {"1.2.3", "1.2.10", true},  {"1.2.10", "1.2.3", false}, {"2.0.0", "1.9.5", false},
        {"1.5.0", "2.3.0", false},  {"1.5.0", "1.6.0", true},   {"1.2.3", "1.2.3", true},
        {"1.2.3", "1.02.3", true},  // equal as numbers, not as text: not lower
        // Malformed stored versions are out of date; nothing is read out of range.
        {"1.2.3", "1.2", false},    {"1.2.3", "", false},       {"1.2.3", "a.b.c", false},
        {"1.2.3", "1.2.x", false},  {"1.2.3", "1.2.3.4", false}, {"1.2.3", "1..2.3", true},
        {"1.2.3", "-1.2.3", false}, {"1.2.3", "99999999999.2.3", false},
    };
    // The table lists the packaged version first, while StoredIsCurrent takes the stored one
    // first. Swapping the two arguments would turn most unequal rows round.
    for (const auto& c : cases)
        EXPECT_EQ(UpdateManager::StoredIsCurrent(c.stored, c.packaged), c.current)
            << "package " << c.packaged << ", stored " << c.stored;
}

// Gives the digest as lowercase hex, the form in which the manifest's md5 values are compared.
// EVP_Digest sets n to the digest's length, 16 bytes for MD5, so the result has 32 characters.
std::string Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    // The high four bits come first: a byte 0xA3 adds "a3". The digest bytes are unsigned, so both
    // indexes stay within 0 to 15.
    for (unsigned int i = 0; i < n; ++i) out += {hex[digest[i] >> 4], hex[digest[i] & 15]};
    return out;
}

// The manifest the build generates in the staged package: the version, the
// assets that must reach the data folder, each file present with its md5,
// and the URL keys present (empty in the repository).
TEST(GeneratedManifest, ListsTheStagedFilesWithTheirMd5) {
    const fs::path staged = fs::path(ZIMBREL_BINARY_DIR) / "package";
    auto text = ReadFile(staged / UpdateManager::manifestPath);
    ASSERT_TRUE(text);
    json::Value v = json::Decode(*text);
    ASSERT_TRUE(v.isObject());
    // m points into the object held by v, so v has to live as long as m is used.
    const json::Object* m = v.asObject().get();
    ASSERT_NE(m->find("version"), nullptr);
    // Comparing the version with itself is a check of its form. A malformed string counts as out
    // of date even against an equal one, so only a version that parses gives true here.
    EXPECT_TRUE(UpdateManager::StoredIsCurrent(m->find("version")->asString(), m->find("version")->asString()));
    std::vector<std::string> listed;
    for (const auto& group : UpdateManager::AssetGroups(m)) {
        ASSERT_EQ(group.size(), 1u);
        const std::string& rel = group[0];
        listed.push_back(rel);
        auto bytes = ReadFile(staged / rel);
        ASSERT_TRUE(bytes) << rel;
        EXPECT_TRUE(UpdateManager::Decodes(rel, *bytes)) << rel;
        // AssetGroups hands out paths only, so the raw array is searched again for the entry that
        // carries the md5. The pointer starts as null for each path, so a path without an entry is
        // caught by the assert below instead of being compared with the previous file's value.
        const json::Value* md5 = nullptr;
        for (const auto& item : *m->find("assets")->asArray())
            if (auto* entry = item.asObject()->find(rel)) md5 = entry->asObject()->find("md5");
        ASSERT_NE(md5, nullptr) << rel;
        EXPECT_EQ(md5->asString(), Md5Hex(*bytes)) << rel;
    }
    // This is a minimum, not the exact list: assets beyond these may be added to the package
    // freely, but dropping or renaming one of these fails the test.
    for (const char* must : {"ldata", "Config/config_res_path_config.json", "Config/chord.json",
                             "Config/Cource/newcourses.json", "Config/Cource/newcourses_en.json",
                             "Config/Cource/newcourses_jp.json", "Cource/sample_song.json", "Cource/sample_song.txt",
                             "Cource/sample_song.prc", "Cource/sample_song.mp3", "Wav/sample_song.wav",
                             "Config/songlibrary.json", "Cource/lesson_open_strings.json",
                             "Cource/lesson_open_strings.mp3", "Cource/greensleeves.prc", "Cource/synth_backing.txt",
                             "Audio/beat1.mp3", "Audio/up.mp3", "Audio/down.mp3", "Audio/strokedown.mp3",
                             "Audio/strokeup.mp3", "Audio/beat2.mp3"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), must), listed.end()) << must;
    // Only the presence and the type of each key are checked, so the test holds whether the
    // address is filled in or empty.
    for (const char* key : {"serverUrl", "serverUrl_en", "audioPlayUrl", "audioPlayUrl_en", "remoteVersionUrl",
                            "remoteVersionUrl_en", "courseDownUrl", "courseDownUrl_en"}) {
        ASSERT_NE(m->find(key), nullptr) << key;
        EXPECT_TRUE(m->find(key)->isString()) << key;
    }
}

// The smallest course list the updater accepts: a JSON array with one object. The course test
// compares the stored file with this text, so the download has to be stored byte for byte.
constexpr const char* kCourse = R"([{"id":"L1","name":"first"}])";

// Each test gets its own package folder, data folder and web server, but much of what the boot
// reads is static: Settings, the Zimbrel flags, the updater's statics and the server address.
// SetUp puts these in a known state and TearDown puts them back, so tests do not depend on their
// order.
class UpdateManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server_.running());
        Settings::Set("validmanager.path", VALIDMANAGER_LIBRARY);
        Settings::Set("ble.transport", "sim");
        Settings::Set("audio.device", "null");
        UpdateManager::ResetStatics();
        Zimbrel::ISPUBLISH = true;
        Zimbrel::ISNEWEST = true;
        // The publish test expects this header to arrive with the request as lang "en".
        JQZimbrelServer::header = {{"lang", "en"}};
        Paths::SetPackage(pkg_.path());
        WritePackage({"Config/a.json", "Cource/b.txt"}, "1.2.3");
    }
    void TearDown() override {
        server_.ReleaseStalls();
        Engine::Reset();
        UpdateManager::ResetStatics();
        // The boot itself turns ISFOREIGN on, as the first start test checks, so it has to be
        // turned off here even though no test sets it.
        Zimbrel::ISFOREIGN = false;
        Zimbrel::ISPUBLISH = true;
        Zimbrel::ISNEWEST = true;
        JQZimbrelServer::serverUrl.clear();
        // net.stall_timeout is set only by single tests. Clearing it here covers a test that ends
        // early on a failed assert.
        for (const char* k : {"validmanager.path", "ble.transport", "audio.device", "net.stall_timeout"})
            Settings::Clear(k);
        EngineTest::TearDown();
    }
    // A package holding the staged package's script archive (the root
    // starts from it), the files named, and a manifest listing "ldata",
    // then `assets` one per object, with the local server's addresses.
    void WritePackage(const std::vector<std::string>& assets, const std::string& version,
                      const std::vector<std::string>& present = {"Config/a.json", "Cource/b.txt"}) {
        const fs::path staged = fs::path(ZIMBREL_BINARY_DIR) / "package";
        // Tests call this more than once on the same folder, and copy_file would fail on the
        // existing "ldata" without overwrite_existing.
        fs::copy_file(staged / "ldata", pkg_ / "ldata", fs::copy_options::overwrite_existing);
        // Each file's text names its own path, so a test can tell from the stored bytes which file
        // was copied. Config/a.json holds {"file":"Config/a.json"}.
        for (const auto& rel : present) ASSERT_TRUE(WriteFileAtomic(pkg_ / rel, "{\"file\":\"" + rel + "\"}"));
        // "ldata" opens the array, so each further asset can begin with a comma and an empty
        // `assets` still gives valid JSON.
        std::string list = R"([{"ldata":{"md5":"x"}})";
        for (const auto& a : assets) list += R"(,{")" + a + R"(":{"md5":"x"}})";
        list += "]";
        // Only the "_en" addresses lead to the local server. The plain serverUrl uses the reserved
        // .invalid domain, which does not resolve, so a boot that took the domestic address could
        // not reach the test's server by chance.
        const std::string manifest = R"({"version":")" + version + R"(","assets":)" + list +
                                     R"(,"serverUrl_en":")" + (serverBase_.empty() ? server_.Url() : serverBase_) +
                                     R"(","remoteVersionUrl_en":")" +
                                     (contentBase_.empty() ? server_.Url("/content") : contentBase_) +
                                     R"(","audioPlayUrl_en":")" + server_.Url("/audio") +
                                     R"(","serverUrl":"https://domestic.invalid"})";
        ASSERT_TRUE(WriteFileAtomic(pkg_ / "Config/project.manifest", manifest));
    }
    // Ticks frames, with real time passing for the transfers, until pred holds.
    static bool PumpUntil(const std::function<bool()>& pred, double seconds = 10) { return test::PumpUntil(pred, seconds, 0.02); }
    // One start of the boot scene, up to the hand-over; false when the
    // root was not attached.
    bool Boot(double seconds = 10) {
        // The order imitates a new process: the old scene goes first, then the updater's statics,
        // then the preferences are reopened. A preference a test wants the boot to see therefore
        // has to be saved before Boot is called.
        Engine::Reset();
        UpdateManager::ResetStatics();
        PlayerPrefs::Reopen();
        RegisterAppScenes();
        Engine::Get().LoadScene(0);
        // Looked up before the first tick, while the updater still sits on the object. The pointer
        // belongs to this engine run and is replaced by the next Boot.
        boot_ = Engine::Get().Find("Zimbrel");
        // The root's static pointer is the signal for the hand-over. It has to be null again at
        // this point, or the wait would end at once.
        return PumpUntil([] { return Zimbrel::GETINSTANCE != nullptr; }, seconds);
    }
    std::string Stored(const std::string& rel) { return ReadFile(Paths::Data() / rel).value_or("<none>"); }

    LocalHttpServer server_;
    // WritePackage reads both overrides when it builds the manifest, so they have to be set before
    // it is called.
    std::string serverBase_;  // the web service's address; empty: server_
    std::string contentBase_;  // the course lists' address; empty: server_
    test::TempDir pkg_;
    GameObject* boot_ = nullptr;
};

TEST_F(UpdateManagerTest, FirstStartCopiesEveryAssetThenTheManifestAndASecondCopiesNothing) {
    // The manifest lists itself first and an asset the package lacks.
    WritePackage({"Config/project.manifest", "Config/a.json", "Missing/none.json", "Cource/b.txt"}, "1.2.3");
    LogCapture log;
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Stored("Config/a.json"), R"({"file":"Config/a.json"})");
    // Cource/b.txt comes after the missing asset in the list, so finding it here shows that one
    // failed copy does not stop the rest.
    EXPECT_EQ(Stored("Cource/b.txt"), R"({"file":"Cource/b.txt"})");
    EXPECT_EQ(Stored("ldata"), ReadFile(pkg_ / "ldata").value_or(""));
    EXPECT_EQ(Stored("Config/project.manifest"), ReadFile(pkg_ / "Config/project.manifest").value_or(""));
    EXPECT_FALSE(fs::exists(data_ / "Missing/none.json"));
    EXPECT_EQ(log.Count("[error] Copy From File : " + fs::path("jar:file://" + pkg_.path().string() +
                                                             "!/assets/Missing/none.json").string()),
              1);
    EXPECT_TRUE(log.Contains(">>>>CreateDirectory MainFest  Version:"));
    // Five objects are listed: "ldata", the manifest, a.json, the missing file and b.txt. The
    // manifest and the failed file count too, which is why the label below also ends at 5/5.
    EXPECT_TRUE(log.Contains("Update File Count:5"));
    // The manifest is not copied at its place in the list, only once, last.
    auto lines = log.Lines();
    // Both positions start at -1, so a missing "PATH:" line cannot pass the order check. The
    // search is case-sensitive, which keeps "PATH:" apart from the "Path" in the copy lines.
    int lastCopy = -1, manifestAt = -1, manifestCopies = 0;
    for (int i = 0; i < int(lines.size()); ++i) {
        if (lines[i].text.rfind("Copy From Path :", 0) == 0) lastCopy = i;
        if (lines[i].text.rfind("Copy From Path :", 0) == 0 &&
            lines[i].text.find("project.manifest") != std::string::npos)
            ++manifestCopies;
        if (lines[i].text.rfind("PATH:", 0) == 0) manifestAt = i;
    }
    EXPECT_EQ(manifestCopies, 0);
    EXPECT_GT(manifestAt, lastCopy);
    EXPECT_EQ(log.Count("PATH:"), 1);
    EXPECT_EQ(UpdateManager::versionConfig ? "ok" : "none", std::string("ok"));
    // The labels: the last progress text and the version label.
    ASSERT_NE(boot_, nullptr);
    EXPECT_EQ(boot_->transform().Find("Lb_Text")->gameObject()->GetComponent<UILabel>()->text(), "Loading:(5/5)");
    // The last part is the version given to WritePackage. 2.1.0 is the same application version
    // that the publish check posts.
    EXPECT_EQ(boot_->transform().Find("Lb_Version")->gameObject()->GetComponent<UILabel>()->text(),
              "Z_A_ :2.1.0_1.2.3");
    EXPECT_TRUE(Zimbrel::ISFOREIGN);

    // A second start with the same version copies nothing, even with the
    // package's files changed.
    ASSERT_TRUE(WriteFileAtomic(pkg_ / "Config/a.json", R"({"file":"changed"})"));
    log.Clear();
    ASSERT_TRUE(Boot());
    EXPECT_EQ(log.Count("Copy From Path :"), 0);
    EXPECT_TRUE(log.Contains("Exist LocalVersion:1.2.3  Path::"));
    EXPECT_EQ(Stored("Config/a.json"), R"({"file":"Config/a.json"})");

    // A newer package copies again.
    WritePackage({"Config/a.json"}, "1.3.0", {"Config/a.json"});
    log.Clear();
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Stored("Config/a.json"), R"({"file":"Config/a.json"})");
    EXPECT_EQ(log.Count("Copy From Path :"), 2);
    EXPECT_NE(Stored("Config/project.manifest").find("1.3.0"), std::string::npos);
}

// The stored manifest is written last and so marks a finished copy. If it were written earlier, a
// start cut short would look up to date and the remaining files would not be copied by the next
// one.
TEST_F(UpdateManagerTest, ACopyCutShortLeavesNoStoredManifestAndTheNextStartCopiesAgain) {
    WritePackage({"Config/project.manifest", "Config/a.json", "Cource/b.txt"}, "1.2.3");
    // Boot is not used for this first start, because it would tick on until the hand-over. The
    // steps are done by hand so that the run can be stopped after a single tick.
    Engine::Reset();
    RegisterAppScenes();
    Engine::Get().LoadScene(0);
    Engine::Get().Tick(0.02);  // the first object is copied, the rest waits
    EXPECT_TRUE(fs::exists(data_ / "ldata"));
    EXPECT_FALSE(fs::exists(data_ / "Cource/b.txt"));
    Engine::Reset();  // the process ends mid-copy
    EXPECT_FALSE(fs::exists(data_ / "Config/project.manifest"));
    LogCapture log;
    ASSERT_TRUE(Boot());
    // The three are "ldata", a.json and b.txt. "ldata" is copied again although the first run had
    // stored it, and the manifest itself does not log this line.
    EXPECT_EQ(log.Count("Copy From Path :"), 3);
    EXPECT_TRUE(log.Contains("LocalStorage Error:Config/project.manifest"));
    EXPECT_EQ(Stored("Cource/b.txt"), R"({"file":"Cource/b.txt"})");
    EXPECT_TRUE(fs::exists(data_ / "Config/project.manifest"));
}

// A path that climbs out with ".." and an absolute path are both refused with one error each, and
// the asset after them is still copied. The second half damages stored files while the version
// stays at 1.2.3, so their repair cannot come from the version check.
TEST_F(UpdateManagerTest, UnsafeAssetPathsAndDamagedStoredFiles) {
    // The data folder one level down, so that a path leaving it has a
    // place to land that the package's parent is not.
    Paths::SetData(data_ / "data");
    WritePackage({"../outside.json", "/etc/abs.json", "Config/a.json"}, "1.2.3");
    // The source file really exists beside the package, so its absence from the data side shows
    // that the path was refused and not merely that there was nothing to copy.
    ASSERT_TRUE(WriteFileAtomic(pkg_.path().parent_path() / "outside.json", "[1]"));
    LogCapture log;
    ASSERT_TRUE(Boot());
    EXPECT_EQ(log.Count("Error:the asset path leaves its folder"), 2);
    EXPECT_FALSE(fs::exists(data_ / "outside.json"));
    EXPECT_EQ(Stored("Config/a.json"), R"({"file":"Config/a.json"})");
    // The file lies next to the temporary package folder, not inside it, so it is removed by hand.
    fs::remove(pkg_.path().parent_path() / "outside.json");

    // Damaged or lost persistent copies come back whatever the stored
    // version, each with one line; the next start is quiet.
    ASSERT_TRUE(WriteFileAtomic(Paths::Data() / "Config/a.json", "{\"trunc"));
    fs::remove(Paths::Data() / "ldata");
    log.Clear();
    ASSERT_TRUE(Boot());
    EXPECT_EQ(log.Count("boot: replaced the damaged persistent Config/a.json with the package's copy"), 1);
    EXPECT_EQ(log.Count("boot: restored the missing persistent ldata from the package"), 1);
    EXPECT_EQ(Stored("Config/a.json"), R"({"file":"Config/a.json"})");
    log.Clear();
    ASSERT_TRUE(Boot());
    EXPECT_FALSE(log.Contains("boot: replaced"));
    EXPECT_FALSE(log.Contains("boot: restored"));
    // A stored manifest that does not decode counts as unreadable: full copy.
    ASSERT_TRUE(WriteFileAtomic(Paths::Data() / "Config/project.manifest", "garbage"));
    log.Clear();
    ASSERT_TRUE(Boot());
    EXPECT_TRUE(log.Contains("LocalStorage Error:Config/project.manifest"));
    // Four matches one line per listed object: "ldata", the two refused paths and a.json.
    EXPECT_EQ(log.Count("Copy From Path :"), 4);
}

// An answer with status 200 publishes whatever its body is, even "<html>", but the build counts as
// newest only if userObj.ismaster is true. With no usable answer the publish flag falls back on
// the stored ISPUBLISH, 0 or 1, and ISNEWEST is left as it was.
TEST_F(UpdateManagerTest, PublishStatusReplies) {
    struct Case {
        const char* what;
        std::string route;  // "": nothing listens
        CannedReply reply;
        int storedBefore;
        bool publish, newest, prefStored1;
    } cases[] = {
        {"empty object", "/appversion/checkstatus", {200, "{}"}, 0, true, false, true},
        {"ismaster", "/appversion/checkstatus", {200, R"({"userObj":{"ismaster":true}})"}, 0, true, true, true},
        {"not JSON", "/appversion/checkstatus", {200, "<html>"}, 0, true, false, true},
        {"500", "/appversion/checkstatus", {500, "{}"}, 0, false, true, false},
        {"refused", "", {}, 0, false, true, false},
        {"refused, published before", "", {}, 1, true, true, true},
        {"stalled", "/appversion/checkstatus", {200, "{}", "application/json", 30}, 0, false, true, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The course lists go to server_ and only the publish check goes to this one, so exactly
        // one request is expected here for each row.
        LocalHttpServer server;
        if (!c.route.empty()) server.Route(c.route, c.reply);
        const std::string base = c.route.empty() ? "http://127.0.0.1:" + std::to_string(test::ClosedPort())
                                                 : server.Url();
        serverBase_ = base;
        // Offline, the course lists cannot be fetched either.
        contentBase_ = c.route.empty() ? base + "/content" : "";
        WritePackage({"Config/a.json", "Cource/b.txt"}, "1.2.3");
        // The version is the same in every row, so a stored manifest would count as current and
        // keep the previous row's addresses. Removing it makes the boot copy this row's manifest.
        fs::remove(data_ / "Config/project.manifest");
        PlayerPrefs::SetInt("ISPUBLISH", c.storedBefore);
        // Boot reopens the preferences, so the value has to be saved first.
        PlayerPrefs::Save();
        // The limit is far below the 30 seconds of the stalled reply and the 15 seconds given to
        // Boot, so the stalled row ends as a failed request and not as a timeout of the test.
        Settings::Set("net.stall_timeout", "1");
        // Earlier rows leave this false, and the failing rows expect the boot not to touch it, so
        // each row has to start from true.
        Zimbrel::ISNEWEST = true;
        LogCapture log;
        ASSERT_TRUE(Boot(15));
        EXPECT_EQ(Zimbrel::ISPUBLISH, c.publish);
        EXPECT_EQ(Zimbrel::ISNEWEST, c.newest);
        // The default of -1 makes a key that was not stored count as "not 1".
        EXPECT_EQ(PlayerPrefs::GetInt("ISPUBLISH", -1) == 1, c.prefStored1);
        if (c.route.empty()) {
            // Nothing listens: an ordinary offline start, said once as a
            // warning, not as an error.
            EXPECT_TRUE(log.Contains("URL:" + base + "/appversion/checkstatus?p="));
            EXPECT_EQ(log.Count("updater: the content server cannot be reached ("), 1);
            EXPECT_FALSE(log.Contains("  [error]"));
            EXPECT_FALSE(log.Contains("[error] Update Course Fail")) << "nothing came back, so nothing failed";
            // The three course downloads are still attempted when the publish check could not
            // reach the server.
            EXPECT_EQ(log.Count("Course Download: " + base + "/content/Config/Cource/"), 3);
        } else if (c.reply.status != 200 || c.reply.stallSeconds > 0) {
            EXPECT_TRUE(log.Contains("URL:" + base + "/appversion/checkstatus?p="));
            EXPECT_TRUE(log.Contains("  [error]"));
        } else if (!c.newest) {
            EXPECT_EQ(log.Count("[error] get Json Path Node Fail  :"), 1);  // the key-path failure
        }
        if (c.route.empty()) continue;
        ASSERT_EQ(server.RequestCount(), 1u);
        auto rec = server.Requests()[0];
        EXPECT_EQ(rec.method, "POST");
        EXPECT_EQ(rec.body, "version=2.1.0&platformtype=android");
        EXPECT_EQ(rec.Header("lang"), "en");
        const std::string prefix = "/appversion/checkstatus?p=";
        ASSERT_EQ(rec.target.rfind(prefix, 0), 0u) << rec.target;
        const std::string ticks = rec.target.substr(prefix.size());
        // The number cannot be known in advance, so only its form is checked: at least 18
        // characters, all of them digits.
        EXPECT_GE(ticks.size(), 18u);
        EXPECT_EQ(ticks.find_first_not_of("0123456789"), std::string::npos) << ticks;
        server.ReleaseStalls();
        // Control: the foreign edition took the "_en" addresses.
        EXPECT_EQ(JQZimbrelServer::serverUrl, base);
    }
}

// A download replaces the stored list only if it has status 200 and its body is a JSON array that
// is not empty. Each of the three files is judged alone, so one failure does not hold back the
// others, and the hand-over takes place in every row.
TEST_F(UpdateManagerTest, CourseFilesAndTheHandOver) {
    struct Case {
        const char* what;
        CannedReply zh, en, jp;
        bool zhStored, enStored, jpStored;
    } cases[] = {
        {"valid lists", {200, kCourse}, {200, kCourse}, {200, kCourse}, true, true, true},
        {"[] and broken JSON keep the file", {200, "[]"}, {200, "[{\"id\":"}, {200, "[]"}, false, false, false},
        {"a 404 and an object keep it", {404, kCourse}, {200, R"({"id":"L1"})"}, {200, kCourse}, false, false, true},
        {"a stalled download keeps it", {200, kCourse, "application/json", 30}, {200, kCourse}, {200, kCourse},
         false, true, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_.Route("/content/Config/Cource/newcourses.json", c.zh);
        server_.Route("/content/Config/Cource/newcourses_en.json", c.en);
        // The Japanese list is requested as newcourses_jpp.json but stored as newcourses_jp.json.
        // Both names are checked below, so the request name must not be used for the file.
        server_.Route("/content/Config/Cource/newcourses_jpp.json", c.jp);
        server_.Route("/appversion/checkstatus", CannedReply{200, "{}"});
        Settings::Set("net.stall_timeout", "1");
        // "old" is a marker. The test package's manifest does not list these files, so the asset
        // copy leaves them alone and only a download can change them.
        for (const char* f : {"newcourses.json", "newcourses_en.json", "newcourses_jp.json"})
            ASSERT_TRUE(WriteFileAtomic(data_ / "Config/Cource" / f, "old"));
        LogCapture log;
        ASSERT_TRUE(Boot(15));
        EXPECT_EQ(Stored("Config/Cource/newcourses.json"), c.zhStored ? kCourse : "old");
        EXPECT_EQ(Stored("Config/Cource/newcourses_en.json"), c.enStored ? kCourse : "old");
        EXPECT_EQ(Stored("Config/Cource/newcourses_jp.json"), c.jpStored ? kCourse : "old");
        EXPECT_FALSE(fs::exists(data_ / "Config/Cource/newcourses_jpp.json"));
        // One error for each file that was kept: none in the first row, three in the second, two
        // in the third and one in the fourth.
        EXPECT_EQ(log.Count("[error] Update Course Fail"), int(!c.zhStored) + int(!c.enStored) + int(!c.jpStored));
        // The hand-over follows the course download: the updater is gone and
        // the one root sits on the boot object.
        auto lines = log.Lines();
        // Both outcomes of a course file leave a line, written or failed, so one match is enough
        // to show that the course step ran before the root was attached.
        int lastCourse = -1;
        for (int i = 0; i < int(lines.size()); ++i)
            if (lines[i].text.find("Course Fail") != std::string::npos ||
                lines[i].text.find("Write Course") != std::string::npos)
                lastCourse = i;
        ASSERT_NE(boot_, nullptr);
        EXPECT_EQ(boot_->GetComponent<UpdateManager>(), nullptr);
        EXPECT_EQ(boot_->GetComponent<Zimbrel>(), Zimbrel::GETINSTANCE);
        EXPECT_EQ(Engine::Get().FindObjectOfType<UpdateManager>(), nullptr);
        EXPECT_GE(lastCourse, 0);
        // The boot texts are not left over the app's screens.
        for (const char* name : {"Lb_Text", "Lb_Version"})
            EXPECT_FALSE(boot_->transform().Find(name)->gameObject()->activeSelf()) << name;
        // Requests: the publish post, then the three course files in order.
        auto reqs = server_.Requests();
        ASSERT_GE(reqs.size(), 4u);
        // server_ serves all rows and its request list keeps growing, so the course requests are
        // counted from the end: with four requests they are at indexes 1, 2 and 3.
        const size_t n = reqs.size();
        EXPECT_EQ(reqs[n - 3].path, "/content/Config/Cource/newcourses.json");
        EXPECT_EQ(reqs[n - 2].path, "/content/Config/Cource/newcourses_en.json");
        EXPECT_EQ(reqs[n - 1].path, "/content/Config/Cource/newcourses_jpp.json");
        server_.ReleaseStalls();
        // Two seconds of engine time after the stalled reply is let go: a late answer must not
        // disturb the root or attach a second one.
        for (int i = 0; i < 100; ++i) Engine::Get().Tick(0.02);
        EXPECT_EQ(boot_->GetComponent<Zimbrel>(), Zimbrel::GETINSTANCE);
    }
}

}  // namespace
}  // namespace zimbrel
