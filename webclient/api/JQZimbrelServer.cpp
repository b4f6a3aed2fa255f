#include "webclient/api/JQZimbrelServer.h"

#include "platform/core/Log.h"
#include "shell/core/ZTimer.h"

namespace zimbrel {
namespace {
const char* kNoClient = "the web service request layer is not available in this build";
}  // namespace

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

void JQZimbrelServer::PlayVideo(const std::string& videoname, bool, float, std::function<void()>,
                                std::function<void()>) {
    Log::Error("[error] PlayVideo " + videoname + ": " + kNoClient + "; the video is not shown");
}

void JQZimbrelServer::AnalyzSongInfo(const std::string& musicid, const std::string&) {
    Log::Error("[error] AnalyzSongInfo " + musicid + ": " + kNoClient + "; the report is not sent");
}

void JQZimbrelServer::AnalyzLevelPass(const std::string& levelid) {
    Log::Error("[error] AnalyzLevelPass " + levelid + ": " + kNoClient + "; the report is not sent");
}

void JQZimbrelServer::AnalyzLevelFreqInfo(const std::string& levelid, const std::string&) {
    Log::Error("[error] AnalyzLevelFreqInfo " + levelid + ": " + kNoClient + "; the report is not sent");
}

}  // namespace zimbrel
