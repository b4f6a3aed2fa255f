#include "webclient/api/JQZimbrelServer.h"

#include <ctime>

#include "platform/core/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/json/JsonReader.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/scene/Engine.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/JsonData.h"
#include "shell/core/ZTimer.h"

namespace zimbrel {
namespace {
const char* kNoClient = "the account requests are not available in this build";
const char* kAppVersion = "2.1.0";
// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochSeconds = 62135596800LL;

// An address with a base: empty when the base is, so the request fails at
// once as a transfer error instead of going to a relative address.
std::string Address(const std::string& base, const std::string& path) { return base.empty() ? "" : base + path; }
}  // namespace

void JQZimbrelServer::LoadSettings() {
    auto based = [](const char* key, const char* suffix) {
        std::string v = Settings::String(key);
        return v.empty() ? v : v + suffix;
    };
    courseUrl = based("course.bucket", "/gameres/course");
    coverUrl = based("cover.server", "/tavindor");
    uploadUrl = Settings::String("upload.url");
    audioPlayUrl = Settings::String("audio.server");
}

bool JQZimbrelServer::NetAvalible() { return Reachability::IsReachable(); }

int64_t JQZimbrelServer::LocalTicks(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    auto since = t.time_since_epoch();
    auto secs = duration_cast<seconds>(since);
    if (since < secs) secs -= seconds(1);  // floor for times before 1970
    std::time_t tt = std::time_t(secs.count());
    std::tm local{};
    localtime_r(&tt, &local);
    int64_t ticks100ns = duration_cast<nanoseconds>(since - secs).count() / 100;
    return (int64_t(tt) + int64_t(local.tm_gmtoff) + kEpochSeconds) * 10000000LL + ticks100ns;
}

std::string JQZimbrelServer::GetUniqueUrl(const std::string& url) {
    return url + "?p=" + std::to_string(LocalTicks(std::chrono::system_clock::now()));
}

HttpFields JQZimbrelServer::Headers() const {
    HttpFields h;
    for (auto& [k, v] : header) h.emplace_back(k, v);
    return h;
}

JQZimbrelServer::Reply JQZimbrelServer::ReadReply(std::string error, std::string text) {
    Reply r;
    r.error = std::move(error);
    r.text = std::move(text);
    if (!r.error.empty()) return r;
    json::Value v = json::Decode(r.text);
    // Not a JSON object (an error page, an empty body): never a success.
    if (!v.isObject()) return r;
    r.envelope = v.asObject();
    r.success = JsonData::GetJsonData<bool>(*r.envelope, "success");
    return r;
}

TaskId JQZimbrelServer::Send(Request r) {
    std::string base = Address(serverUrl, r.path);
    if (r.kind == RequestKind::Direct)
        return ZTimer::GetAddACorotine(
            DirectRequest(base.empty() ? base : GetUniqueUrl(base), std::move(r.fields), Headers(), std::move(r.reply)));
    // The receivers of the second kind are the caller's; no header copy is
    // needed beyond the one taken here, at build time.
    return ZTimer::GetAddACorotine(GetHttpInfo(base, std::move(r.fields), std::move(r.onText), std::move(r.onError)));
}

Task JQZimbrelServer::DirectRequest(std::string url, HttpFields form, HttpFields headers,
                                    std::function<void(const Reply&)> reply) {
    auto req = HttpClient::PostForm(url, form, std::move(headers));
    co_await WaitForRequest(req);
    // Each operation's branch says what a failure logs or prompts.
    if (reply) reply(ReadReply(req->error(), req->text()));
}

Task JQZimbrelServer::GetHttpInfo(std::string url, HttpFields form, std::function<void(const std::string&)> OnCallBack,
                                  std::function<void(const std::string&)> OnError) {
    auto req = HttpClient::PostForm(url, form, Headers());
    co_await WaitForRequest(req);
    if (req->error().empty()) {
        if (OnCallBack) OnCallBack(req->text());
    } else {
        // The address carries no token (tokens travel in the form body); a
        // query, should one ever be there, is not logged.
        Log::Error("Url Error:" + Url::WithoutQuery(url) + " -> ERROR:" + req->error());
        if (OnError) OnError(req->error());
    }
}

void JQZimbrelServer::OnCallBack(const std::string& text) { Log::Info("Callback:" + text); }

void JQZimbrelServer::OnError(const std::string& error) { Log::Error("CallBack Error:" + error); }

void JQZimbrelServer::Report(const std::string& path, HttpFields fields, bool withReceivers) {
    Request r;
    r.path = path;
    r.kind = RequestKind::HttpInfo;
    r.fields.emplace_back("token", userToken);
    for (auto& f : fields) r.fields.push_back(std::move(f));
    if (withReceivers) {
        // The instance lives as long as the process (the plug-in holder owns it).
        r.onText = [this](const std::string& t) { OnCallBack(t); };
        r.onError = [this](const std::string& e) { OnError(e); };
    }
    Send(std::move(r));
}

void JQZimbrelServer::UploadDeviceData() {
    std::string platform = Engine::Get().platform;
    if (platform.empty()) platform = Settings::String("platform", "Android");
    Report("/user/clientinfo",
           {{"platform", platform},
            {"model", DeviceInfo::Model()},
            {"appversion", kAppVersion},
            {"osversion", DeviceInfo::OperatingSystem()}},
           false);
}

void JQZimbrelServer::AnalyzSongInfo(const std::string& musicid, const std::string& time) {
    Report("/gather/music", {{"musicid", musicid}, {"time", time}}, true);
}

void JQZimbrelServer::AnalyzShareInfo(const std::string& sharefileid, const std::string& plattype) {
    Report("/gather/share", {{"sharefileid", sharefileid}, {"plattype", plattype}}, true);
}

void JQZimbrelServer::AnalyzLevelPass(const std::string& levelid) {
    Report("/gather/finishlevel", {{"levelid", levelid}}, true);
}

void JQZimbrelServer::AnalyzLevelFreqInfo(const std::string& levelid, const std::string& data) {
    Report("/gather/gameerror", {{"levelid", levelid}, {"errmsg", data}}, true);
}

std::string JQZimbrelServer::PlayedSeconds(double startedAt, double now) {
    return std::to_string(int64_t(now) - int64_t(startedAt));
}

void JQZimbrelServer::ReportSongTime() {
    AnalyzSongInfo(UserDataUk::currentCourceId,
                   PlayedSeconds(UserDataUk::lastRecordTime, Engine::Get().realtimeSinceStartup()));
}

void JQZimbrelServer::LoginToken(const std::string&) {
    Log::Error(std::string("[error] LoginToken: ") + kNoClient + "; not signed in");
}

void JQZimbrelServer::Login(const json::ObjectPtr&, const std::string& platform, int) {
    if (islogin) return;
    Log::Error("[error] Login (" + platform + "): " + kNoClient + "; not signed in");
}

void JQZimbrelServer::WeixinTokenWeb(const std::string&, std::function<void(json::ObjectPtr)> callback) {
    Log::Error(std::string("[error] WeixinTokenWeb: ") + kNoClient);
    // A failed request answers with no reply, on a later frame like a real one.
    if (callback) ZTimer::Instance()->RunOnMainThread([callback] { callback(nullptr); }, 0);
}

void JQZimbrelServer::WeixinGetTokenWeb(const std::string& url, std::function<void(json::ObjectPtr)> callback) {
    WeixinTokenWeb(url, std::move(callback));
}

void JQZimbrelServer::UserSysnData() { Log::Error(std::string("[error] progress sync: ") + kNoClient); }

}  // namespace zimbrel
