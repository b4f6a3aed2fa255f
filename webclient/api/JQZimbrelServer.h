#pragma once
// The web service client. Its process-wide settings live here from the
// start because the boot updater, the root and the plug-in holder set them;
// the requests themselves belong to the web client.
#include <functional>
#include <map>
#include <string>

#include "platform/json/JsonValue.h"

namespace zimbrel {

class JQZimbrelServer {
public:
    JQZimbrelServer() = default;

    // Base address of the web service; empty until the boot updater sets it.
    static inline std::string serverUrl;
    // Base address for audio playback (scripts read it).
    static inline std::string audioPlayUrl;
    // Content server for course packages and lesson videos (by interface language).
    static inline std::string courseUrl;
    // Cover server and cloud-storage upload endpoint (settings).
    static inline std::string coverUrl;
    static inline std::string uploadUrl;
    // Request headers sent with every request; "lang" from the first use.
    static inline std::map<std::string, std::string> header{{"lang", "en"}};
    // A signed-in account exists.
    static inline bool islogin = false;
    // One-shot: the next successful sign-in runs it once and clears it; a
    // failed sign-in leaves it set.
    static inline std::function<void()> loginCallBack;

    // The account and WeChat requests. The request layer is not built yet:
    // each call logs that and ends as a failed request does (no sign-in
    // happens, loginCallBack stays set, a callback gets no reply).
    void LoginToken(const std::string& token);
    void Login(const json::ObjectPtr& data, const std::string& platform, int sex);
    void WeixinTokenWeb(const std::string& url, std::function<void(json::ObjectPtr)> callback);
    void WeixinGetTokenWeb(const std::string& url, std::function<void(json::ObjectPtr)> callback);
    // Progress sync of the user record.
    void UserSysnData();

    // The lesson video (downloaded first when it is not stored) and the usage
    // reports the play modes send. Until the request layer exists each call
    // logs that and calls nothing back: no video plays, no report leaves.
    void PlayVideo(const std::string& videoname, bool directPlay, float loading, std::function<void()> onFinish,
                   std::function<void()> onclose);
    void AnalyzSongInfo(const std::string& musicid, const std::string& time);
    void AnalyzLevelPass(const std::string& levelid);
    void AnalyzLevelFreqInfo(const std::string& levelid, const std::string& data);
};

}  // namespace zimbrel
