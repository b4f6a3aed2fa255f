#include "shell/boot/UpdateManager.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>

#include "platform/core/FileRequest.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Narration.h"
#include "platform/core/Paths.h"
#include "platform/json/JsonReader.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Widgets.h"
#include "platform/zip/Zip.h"
#include "shell/content/ContentJson.h"
#include "shell/core/JsonData.h"
#include "shell/core/PathUtil.h"
#include "shell/core/ZTimer.h"
#include "shell/root/LuaConst.h"
#include "shell/root/LuaManager.h"
#include "shell/root/LuaZipUtil.h"
#include "shell/root/Zimbrel.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace fs = std::filesystem;
namespace {

constexpr const char* kPathTable = "Config/config_res_path_config.json";

// Splits at ".", dropping empty pieces.
std::vector<std::string> SplitVersion(const std::string& v) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= v.size()) {
        size_t end = v.find('.', start);
        if (end == std::string::npos) end = v.size();
        if (end > start) parts.push_back(v.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A piece that is a whole number (digits only, within 32 bits).
bool WholeNumber(const std::string& s, long& out) {
    if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ThreeNumbers(const std::vector<std::string>& parts, long (&n)[3]) {
    if (parts.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!WholeNumber(parts[i], n[i])) return false;
    return true;
}

std::string TextAt(const json::Object* m, const std::string& key) {
    if (!m) return {};
    const json::Value* v = m->find(key);
    return v && v->isString() ? v->asString() : std::string();
}

// The package's bytes of a file, through its package URL.
std::optional<std::string> ReadPackaged(const std::string& rel) {
    return ReadFileRequest(PathUtil::GetUnpackFilePath(rel));
}

json::ObjectPtr DecodeManifest(const std::string& text) {
    std::string error;
    json::Value v = json::Decode(text, &error);
    if (!error.empty() || !v.isObject()) return nullptr;
    return v.asObject();
}

HttpFields HeaderFields() {
    HttpFields h;
    for (const auto& [k, v] : JQZimbrelServer::header) h.emplace_back(k, v);
    return h;
}

}  // namespace

void UpdateManager::ResetStatics() {
    versionConfig = nullptr;
    remoteVersionUrl = "remoteVersionUrl";
    serverUrl = "serverUrl";
    courseDownUrl = "courseDownUrl";
    audioPlayUrl = "audioPlayUrl";
}

bool UpdateManager::StoredIsCurrent(const std::string& stored, const std::string& packaged) {
    const auto s = SplitVersion(stored), p = SplitVersion(packaged);
    long sn[3], pn[3];
    // Mend: a stored version with fewer than three pieces, or pieces that
    // are not whole numbers, is out of date (nothing is read out of range);
    // a package version of that kind cannot be compared, so it is copied.
    if (!ThreeNumbers(s, sn) || !ThreeNumbers(p, pn)) return false;
    if (s[0] != p[0] || s[1] != p[1]) return !(sn[0] < pn[0] || sn[1] < pn[1]);
    return s[2] == p[2] || sn[2] >= pn[2];
}

bool UpdateManager::Decodes(const std::string& rel, const std::string& bytes) {
    if (bytes.empty()) return false;
    if (rel == "ldata") {
        // Truncated or random bytes do not open; a damaged entry fails its
        // check when the entry script is read.
        ZipReader zip;
        if (!zip.OpenMemory(bytes, LuaManager::ArchivePassword())) return false;
        for (const auto& e : zip.entries()) {
            std::string name = e.name;
            std::replace(name.begin(), name.end(), '\\', '/');
            if (name == "Main.lua" || name == std::string(LuaConst::luaBindFolder) + "/Main.lua") {
                std::string main;
                return zip.Read(e.index, main, LuaZipUtil::MaxEntryBytes());
            }
        }
        return false;
    }
    const std::string ext = fs::path(rel).extension().string();
    if (ext != ".json" && ext != ".manifest") return true;
    std::string error;
    json::Value v = json::Decode(bytes, &error);
    if (!error.empty() || v.isNull()) return false;
    // The path table must hold rows: without them every resource fails.
    if (rel == kPathTable) return v.isArray() && v.asArray() && !v.asArray()->empty();
    if (ext == ".manifest") return v.isObject();
    return true;
}

std::vector<std::vector<std::string>> UpdateManager::AssetGroups(const json::Object* manifest) {
    std::vector<std::vector<std::string>> groups;
    const json::Value* assets = manifest ? manifest->find("assets") : nullptr;
    if (!assets || !assets->isArray() || !assets->asArray()) return groups;
    for (const json::Value& item : *assets->asArray()) {
        std::vector<std::string>& g = groups.emplace_back();
        if (!item.isObject() || !item.asObject()) continue;
        for (const auto& [path, md5] : *item.asObject()) g.push_back(path);
    }
    return groups;
}

bool UpdateManager::UpdateCource(const std::string& courseText, const std::string& filePath) {
    std::error_code ec;
    const fs::path file(filePath);
    if (!fs::exists(file.parent_path(), ec)) fs::create_directories(file.parent_path(), ec);
    RecordList<ukCourseData> list;
    if (!courseText.empty()) list = ParseCourseList(courseText);
    if (!list || list->empty()) {
        Log::Error("[error] Update Course Fail");
        return false;
    }
    // Mend: written to a temporary name and renamed, so a crash mid-write
    // leaves the old list, not half of the new one.
    if (!WriteFileAtomic(file, courseText)) return false;
    Log::Info("Update => Write Course  to: " + filePath);
    return true;
}

void UpdateManager::Start() {
    noReplyNoted_ = false;
    Tasks::Start(BootSequence(), gameObject());
}

bool UpdateManager::NoReply(const HttpRequest& req) {
    // No status at all: nothing answered (no address, no network, refused).
    // A rejected certificate or a server that took the request and then
    // fell silent is no ordinary offline start.
    const HttpResult& r = req.result();
    return !r.error.empty() && r.status == 0 && !r.certificateRejected && !r.timedOut;
}

void UpdateManager::NoteNoReply(const std::string& what, const HttpRequest& req) {
    if (!noReplyNoted_)
        Log::Warning("updater: the content server cannot be reached (" + req.error() +
                     "); starting offline with the stored content");
    noReplyNoted_ = true;
    Log::Info(what + " no reply: " + req.error());
}

void UpdateManager::SetLabel(const std::string& text) {
    if (GameObject* lb = Engine::Get().Find("Lb_Text"))
        if (auto* label = lb->GetComponent<UILabel>()) label->SetText(text);
}

Task UpdateManager::BootSequence() {
    // This system is the foreign edition.
    Zimbrel::ISFOREIGN = true;
    if (Zimbrel::ISFOREIGN) {
        remoteVersionUrl = "remoteVersionUrl_en";
        serverUrl = "serverUrl_en";
        courseDownUrl = "courseDownUrl_en";
        audioPlayUrl = "audioPlayUrl_en";
    }
    SetLabel(Zimbrel::ISFOREIGN ? "Check Update" : "检查更新");
    co_await CheckManifest();
    co_await CheckPublish();
    Finish();
}

Task UpdateManager::CheckManifest() {
    auto packagedText = ReadPackaged(manifestPath);
    json::ObjectPtr packaged = packagedText ? DecodeManifest(*packagedText) : nullptr;
    if (!packaged) {
        // Nothing can be copied without the package's list; the boot goes on
        // with what the data folder holds.
        Log::Error(std::string("[error] Load Package Manifest Error: ") + manifestPath);
        Narration::Say("updater: the package has no readable manifest; nothing copied");
        co_return;
    }
    const std::string packageVersion = TextAt(packaged.get(), "version");
    versionConfig = packaged;

    const std::string storedPath = PathUtil::GetPersistentPath() + "/" + manifestPath;
    const std::string dir = fs::path(storedPath).parent_path().string();
    bool copy = false;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        Log::Info(">>>>CreateDirectory MainFest  Version:" + dir);
        copy = true;
    } else if (auto text = ReadFile(storedPath); !text) {
        Log::Error("Load Config Error:" + std::string(fs::exists(storedPath, ec) ? "unreadable" : "not found"));
        Log::Error(std::string("LocalStorage Error:") + manifestPath);
        copy = true;
    } else if (json::ObjectPtr stored = DecodeManifest(*text); !stored) {
        Log::Error("Load Config Error:the stored manifest is not a JSON object");
        Log::Error(std::string("LocalStorage Error:") + manifestPath);
        copy = true;
    } else {
        const std::string localVersion = TextAt(stored.get(), "version");
        Log::Info("Exist LocalVersion:" + localVersion + "  Path::" + dir);
        if (StoredIsCurrent(localVersion, packageVersion)) {
            versionConfig = stored;
            versionString = localVersion;
            copyAccount_ = "the stored content " + localVersion + " is current";
        } else {
            copy = true;
        }
    }
    if (copy) {
        versionConfig = packaged;
        versionString = packageVersion;
        co_await CopyAssets(Zimbrel::ISFOREIGN ? "Loading:" : "解压缩本地文件");
    } else {
        RepairDamaged();
    }
    Narration::Say("updater: " + copyAccount_);
}

Task UpdateManager::CopyAssets(std::string progressText) {
    const std::string storedManifest = PathUtil::GetPersistentPath() + "/" + manifestPath;
    Log::Info("Write Inapp Files To Storarge Path:" + storedManifest);
    const auto groups = AssetGroups(versionConfig.get());
    Log::Info("Update File Count:" + std::to_string(groups.size()));
    int copied = 0, failed = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        SetLabel(progressText + "(" + std::to_string(i + 1) + "/" + std::to_string(groups.size()) + ")");
        for (const std::string& rel : groups[i]) {
            if (rel == manifestPath) continue;  // written once, last
            const std::string url = PathUtil::GetUnpackFilePath(rel);
            Log::Info("Not Found Md5,new file:" + rel);
            Log::Info("Copy From Path :" + url);
            fs::path to;
            // Mend: a manifest's path stays below the data folder (and the
            // package: the file request refuses the same names).
            if (!Paths::SafeJoin(Paths::Data(), rel, to)) {
                Log::Error("[error] Copy From File : " + url + "   \n Error:the asset path leaves its folder");
                ++failed;
                continue;
            }
            auto bytes = ReadFileRequest(url);
            if (!bytes) {
                Log::Error("[error] Copy From File : " + url + "   \n Error:the package has no readable " + rel);
                ++failed;
                continue;
            }
            // Mend: written to a temporary name and renamed.
            if (WriteFileAtomic(to, *bytes))
                ++copied;
            else
                ++failed;
        }
        // One object per frame, as the request of each would take.
        co_await NextFrame();
    }
    const std::string url = PathUtil::GetUnpackFilePath(manifestPath);
    Log::Info("PATH:" + url);
    auto bytes = ReadFileRequest(url);
    bool stored = bytes && WriteFileAtomic(storedManifest, *bytes);
    if (!stored) Log::Error("[error] Copy From File : " + url + "   \n Error:the manifest could not be stored");
    copyAccount_ = std::to_string(copied) + " assets of content " + versionString + " copied into the data folder" +
                   (failed ? " (" + std::to_string(failed) + " skipped)" : "");
}

// Mend kept from the start-up repair work: with a current stored manifest
// nothing is copied, so an asset whose persistent copy was lost or damaged
// would stop every later start. Such an asset is copied again, once, with
// one line naming it.
void UpdateManager::RepairDamaged() {
    int repaired = 0;
    for (const auto& group : AssetGroups(versionConfig.get())) {
        for (const std::string& rel : group) {
            if (rel == manifestPath) continue;
            fs::path to;
            if (!Paths::SafeJoin(Paths::Data(), rel, to)) continue;
            auto current = ReadFile(to);
            if (current && Decodes(rel, *current)) continue;
            auto bytes = ReadPackaged(rel);
            if (!bytes) {
                Log::Error("[error] boot: the package has no " + rel);
                continue;
            }
            if (!Decodes(rel, *bytes)) {
                Log::Error("[error] boot: the package's own " + rel + " does not decode; the persistent copy is kept");
                continue;
            }
            if (!WriteFileAtomic(to, *bytes)) continue;
            ++repaired;
            if (current)
                Log::Warning("boot: replaced the damaged persistent " + rel + " with the package's copy");
            else
                Log::Warning("boot: restored the missing persistent " + rel + " from the package");
        }
    }
    if (repaired) copyAccount_ += "; " + std::to_string(repaired) + " damaged or missing assets copied again";
}

Task UpdateManager::CheckPublish() {
    Zimbrel::ISPUBLISH = PlayerPrefs::GetInt("ISPUBLISH", 1) == 1;
    const std::string url = TextAt(versionConfig.get(), serverUrl) + "/appversion/checkstatus?p=" +
                            std::to_string(JQZimbrelServer::LocalTicks(std::chrono::system_clock::now()));
    // The request layer ends a transfer that moves no byte for
    // "net.stall_timeout" seconds: a server that accepts and never answers
    // ends as no reply instead of holding the boot for ever.
    auto req = HttpClient::PostForm(url, {{"version", appVerstion}, {"platformtype", "android"}}, HeaderFields());
    co_await WaitForRequest(req);
    if (req->error().empty()) {
        Zimbrel::ISPUBLISH = true;
        PlayerPrefs::SetInt("ISPUBLISH", 1);
        std::string error;
        json::Value reply = json::Decode(req->text(), &error);
        const json::Object* map = reply.isObject() ? reply.asObject().get() : nullptr;
        Zimbrel::ISNEWEST = JsonData::GetJsonData<bool>(map, {"userObj", "ismaster"});
        Log::Info("CheckStatus:" + req->text() + " ismaster:" + (Zimbrel::ISNEWEST ? "true" : "false"));
        Narration::Say(std::string("updater: publish status answered: published, newest ") +
                       (Zimbrel::ISNEWEST ? "true" : "false"));
    } else {
        if (NoReply(*req))
            NoteNoReply("URL:" + url, *req);
        else
            Log::Error("URL:" + url + "  [error]" + req->error());
        Narration::Say(std::string("updater: publish status: no reply (") + req->error() + "); stored flag kept: " +
                       (Zimbrel::ISPUBLISH ? "published" : "not published"));
    }
}

void UpdateManager::Finish() {
    // An empty manifest address leaves the one the settings gave (the
    // manifest's addresses are settings of the package build).
    if (auto v = TextAt(versionConfig.get(), serverUrl); !v.empty()) JQZimbrelServer::serverUrl = v;
    if (auto v = TextAt(versionConfig.get(), audioPlayUrl); !v.empty()) JQZimbrelServer::audioPlayUrl = v;

    // The course download runs on the scheduler, not on this component,
    // which is removed by the hand-over at its end.
    Weak<UpdateManager> self(this);
    ZTimer::GetAddACorotine(DownloadCourses([self] {
        UpdateManager* updater = self.get();
        if (!updater) return;
        GameObject* go = updater->gameObject();
        Narration::Say("boot scene: foreign edition; content " + updater->versionString +
                       " in force; the root takes over");
        GameObject::Destroy(updater);
        // The boot screen's progress and version texts make way for the
        // app's screens, which are drawn over the same spot.
        for (UILabel* l : go->GetComponentsInChildren<UILabel>(true))
            if (l->gameObject()->parent() == go) l->gameObject()->SetActive(false);
        go->AddComponent<Zimbrel>()->StartUp();
    }));

    versionString = TextAt(versionConfig.get(), "version");
    UILabel* label = gameObject()->GetComponentInChildren<UILabel>(true);
    if (!label) {
        Log::Error("[error]SetVerstionLabel :no label under the boot object");
        return;
    }
    label->SetText(std::string("Z_A_ :") + appVerstion + "_" + versionString);
}

Task UpdateManager::DownloadCourses(std::function<void()> completion) {
    const std::string base = TextAt(versionConfig.get(), remoteVersionUrl);
    std::vector<std::string> urls;
    for (const auto& f : kCourseFiles) {
        urls.push_back(base + f.download);
        Log::Info("Course Url:" + urls.back());
    }
    std::string account;
    for (size_t i = 0; i < urls.size(); ++i) {
        auto req = HttpClient::Get(urls[i]);
        co_await WaitForRequest(req);
        // A failed download (a stalled one too) gives empty text, which
        // keeps the stored file.
        const std::string text = req->error().empty() ? req->text() : std::string();
        const std::string stored = kCourseFiles[i].stored;
        bool written = false;
        if (NoReply(*req)) {
            // Nothing came back, so nothing failed to update: the stored
            // list stays without an error of its own.
            NoteNoReply("Course Download: " + urls[i], *req);
        } else {
            if (!req->error().empty()) Log::Warning("Course Download: " + urls[i] + " " + req->error());
            written = UpdateCource(text, PathUtil::GetPersistentPath() + stored);
        }
        account += (account.empty() ? "" : ", ") + fs::path(stored).filename().string() +
                   (written ? " stored" : " kept");
    }
    Narration::Say("updater: course files " + account);
    if (completion) completion();
}

}  // namespace zimbrel
