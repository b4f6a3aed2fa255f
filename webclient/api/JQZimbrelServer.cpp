/*
 * Carries the app's traffic with its server: sign-in, progress sync, catalogue, recordings,
 * feedback and usage reports, plus the WeChat fetches. An operation fills a Request with a path,
 * form fields and a reply step; Send turns it into a coroutine run by ZTimer, and the reply step
 * runs later, once the transfer has ended. Direct kinds receive a parsed Reply, while HttpInfo
 * requests receive raw text that Inform parses itself. The operations share islogin, userToken,
 * the server address and the headers: FillSignIn sets the first two after a successful sign-in and
 * LogOut clears them. The token is copied into the form when a request is built, so a sign-out
 * does not change a request already on its way.
 */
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
#include "shell/prompt/PromptManager.h"
#include "shell/root/Zimbrel.h"
#include "platform/json/JsonWriter.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/ProtectedStore.h"
#include "platform/ui/Localization.h"
#include "webclient/api/EShareLoginType.h"

namespace zimbrel {
namespace {
// Sent as "appversion" with the device report.
const char* kAppVersion = "2.1.0";
// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochSeconds = 62135596800LL;

// An address with a base: empty when the base is, so the request fails at
// once as a transfer error instead of going to a relative address.
std::string Address(const std::string& base, const std::string& path) { return base.empty() ? "" : base + path; }

// A one-button message box without an action, over the root's prompt window.
void ShowPrompt(const std::string& title, const std::string& text) {
    // Both the root and its prompt window may be missing, so each is tested; the user then sees
    // nothing and the log gets the title.
    Zimbrel* root = Zimbrel::GETINSTANCE;
    if (root && root->promptmanager) {
        root->promptmanager->ShowPrompt(EAlterType::oneButton, title, text, nullptr, nullptr);
        return;
    }
    // The text may quote the server's reply: only the title is logged.
    Log::Warning("prompt \"" + title + "\" not shown: no prompt window");
}

// The reply's "message"; empty when the body is not a JSON object.
std::string Message(const JQZimbrelServer::Reply& r) {
    if (!r.envelope) return {};
    return JsonData::GetJsonData<JsonData::Text>(*r.envelope, "message").value_or("");
}

// The text of a profile value: a text as it is, a number as its decimal
// text, a flag as "true" or "false", nothing or null as empty text, a map or
// list as its JSON.
std::string ProfileText(const json::Value* v) {
    if (!v || v->isNull()) return {};
    switch (v->kind()) {
        case json::Kind::String: return v->asString();
        case json::Kind::Int: return std::to_string(v->asInt());
        case json::Kind::Bool: return v->asBool() ? "true" : "false";
        case json::Kind::Float: {
            std::string out;
            json::WriteFloat(out, v->asFloat());
            return out;
        }
        default: return json::Write(*v);
    }
}

// The three profile keys a social sign-in reads, by platform name.
struct ProfileKeys {
    const char* user;
    const char* avatar;
    const char* name;
    // True when the avatar key holds an id from which WeiboAvatar must build the address, rather
    // than an address ready to send.
    bool weiboAvatar;
};
// The last line is the fallback for any platform not named above it, "Weixin" included, so a new
// platform gets those three keys unless it has a case of its own.
ProfileKeys KeysFor(const std::string& platform) {
    if (platform == "SinaWeibo") return {"id", "uid", "name", true};
    if (platform == "Twitter" || platform == "Facebook") return {"uid", "iconurl", "name", false};
    return {"unionid", "headimgurl", "nickname", false};
}

// Writes a secret to the protected store; a failure names the key only.
void StoreSecret(const char* key, const std::string& value) {
    if (!ProtectedStore::Set(key, value)) Log::Error(std::string("[error] the protected store did not keep \"") + key + "\"");
}

// "levelScores" of a sign-in reply as star rows: a list whose elements are
// null (skipped later) or lists of integers. False for any other text.
bool DecodeLevelScores(const std::string& text, std::vector<std::optional<std::vector<int32_t>>>& rows) {
    // Rows are appended while reading, so a false result can leave some of them in rows and the
    // caller must then ignore it. "[[3,2],null,[1]]" gives three rows, the middle one without a
    // value.
    json::Value v = json::Decode(text);
    const json::Array* list = v.array();
    if (!list) return false;
    for (const json::Value& e : *list) {
        if (e.isNull()) {
            // The null row keeps its place; dropping it would shift the stars of the levels after
            // it.
            rows.emplace_back();
            continue;
        }
        const json::Array* row = e.array();
        if (!row) return false;
        std::vector<int32_t> stars;
        for (const json::Value& n : *row) {
            if (!n.isInt()) return false;
            stars.push_back(n.asInt());
        }
        rows.emplace_back(std::move(stars));
    }
    return true;
}

// "userObj" of a reply as a map (none when absent, null or of another kind;
// the accessor logs the miss).
json::ObjectPtr UserObj(const JQZimbrelServer::Reply& r) {
    return r.envelope ? JsonData::GetJsonData<json::ObjectPtr>(*r.envelope, "userObj") : nullptr;
}

// "items" of a paged list as maps: empty when it is missing or not a list,
// and when any item is not a map (the items are handed on whole or not at all).
JQZimbrelServer::Items ReadItems(const json::ObjectPtr& userObj) {
    JQZimbrelServer::Items out;
    if (!userObj) return out;
    auto list = JsonData::GetJsonData<json::ArrayPtr>(*userObj, "items");
    if (!list) return out;
    for (const json::Value& e : *list) {
        if (!e.isObject()) {
            jsondata_detail::LogTypeMismatch(
                "items", std::string("type mismatch: a ") + json::KindName(e.kind()) + " item read as map");
            return {};
        }
        out.push_back(e.asObject());
    }
    return out;
}

// A count of a paged list; 0 when missing or not an integer.
int32_t ReadCount(const json::ObjectPtr& userObj, const char* key) {
    return userObj ? JsonData::GetJsonData<int32_t>(*userObj, key) : 0;
}

// A required callback: without one the operation sends nothing.
template <class F>
bool Required(const F& callback, const char* operation) {
    if (callback) return true;
    Log::Error(std::string("[error] ") + operation + ": no callback given; nothing sent");
    return false;
}

// The reply step of the paged catalogue queries.
std::function<void(const JQZimbrelServer::Reply&)> PagedReply(std::string errorLead,
                                                              JQZimbrelServer::PagedAction callback) {
    // A transfer error or a refusal is logged and the callback is not run, so the caller hears of
    // success alone. On success it runs even when "userObj" is missing, with zero counts and no
    // items. It is called without a test because the operations check it with Required first.
    return [errorLead = std::move(errorLead), callback = std::move(callback)](const JQZimbrelServer::Reply& r) {
        if (!r.error.empty()) return Log::Error(errorLead + r.error);
        Log::Info(r.text);
        if (!r.success) return;
        auto userObj = UserObj(r);
        callback(ReadCount(userObj, "totalPages"), ReadCount(userObj, "totalCount"), ReadCount(userObj, "curPageNum"),
                 ReadItems(userObj));
    };
}

// The reply step of the recordings and the ranking: totalPages and the items.
std::function<void(const JQZimbrelServer::Reply&)> CountedReply(std::string errorLead, bool errorLevel,
                                                                JQZimbrelServer::CountedItemsAction callback) {
    // errorLevel selects the log level of the reply's text and nothing else; a transfer error is
    // logged as an error either way. As in PagedReply, the callback runs on success alone.
    return [errorLead = std::move(errorLead), errorLevel, callback = std::move(callback)](const JQZimbrelServer::Reply& r) {
        if (!r.error.empty()) return Log::Error(errorLead + r.error);
        if (errorLevel) Log::Error(r.text);
        else Log::Info(r.text);
        if (!r.success) return;
        auto userObj = UserObj(r);
        callback(ReadCount(userObj, "totalPages"), ReadItems(userObj));
    };
}

// "userObj" is absent or null (not merely of another kind).
bool NoUserObj(const JQZimbrelServer::Reply& r) {
    // Also true when the body was not a JSON object. Callers use it to tell a reply with nothing
    // in it from one whose "userObj" has the wrong kind, which UserObj would turn into null just
    // the same.
    const json::Value* v = r.envelope ? r.envelope->find("userObj") : nullptr;
    return !v || v->isNull();
}
}  // namespace

void JQZimbrelServer::LoadSettings() {
    // The suffix is added only to a base that is set. Otherwise a missing setting would become
    // "/gameres/course", which no longer looks empty to code that tests for it.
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

// Counts 100-nanosecond ticks of local time since the year 1. For 1970-01-01 00:00 UTC in a zone
// one hour ahead the result is (0 + 3600 + 62135596800) * 10000000 = 621356004000000000.
int64_t JQZimbrelServer::LocalTicks(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    auto since = t.time_since_epoch();
    auto secs = duration_cast<seconds>(since);
    if (since < secs) secs -= seconds(1);  // floor for times before 1970
    std::time_t tt = std::time_t(secs.count());
    std::tm local{};
    localtime_r(&tt, &local);
    // The floor above keeps this remainder from going negative: half a second before 1970 is
    // second -1 plus 5000000 ticks, not second 0 minus a part.
    int64_t ticks100ns = duration_cast<nanoseconds>(since - secs).count() / 100;
    return (int64_t(tt) + int64_t(local.tm_gmtoff) + kEpochSeconds) * 10000000LL + ticks100ns;
}

// The changing number makes each address new, so a cache does not answer for the server. It begins
// the query itself, so url must not already have one.
std::string JQZimbrelServer::GetUniqueUrl(const std::string& url) {
    return url + "?p=" + std::to_string(LocalTicks(std::chrono::system_clock::now()));
}

// Returns a copy, so a header changed later does not reach a direct request that has already been
// built.
HttpFields JQZimbrelServer::Headers() const {
    HttpFields h;
    for (auto& [k, v] : header) h.emplace_back(k, v);
    return h;
}

// Sorts a reply into three cases: a transfer error keeps the error and text with no envelope; a
// body that is not a JSON object has neither error nor envelope; an object has an envelope and its
// "success" flag. A successful reply therefore has an envelope, and SearchScene and FillSignIn
// read it without a test.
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

// Both direct kinds get the "?p=" stamp and one reply step that sees errors too. The HttpInfo kind
// goes to the plain address and has separate receivers for text and error. The request is moved
// from, so the caller must not use it afterwards.
TaskId JQZimbrelServer::Send(Request r) {
    std::string base = Address(serverUrl, r.path);
    // An empty address must stay empty: stamping it would give "?p=...", which is no longer empty
    // and would not fail as Address intends.
    if (r.kind == RequestKind::Direct || r.kind == RequestKind::DirectGet)
        return ZTimer::GetAddACorotine(DirectRequest(base.empty() ? base : GetUniqueUrl(base),
                                                     r.kind == RequestKind::DirectGet, std::move(r.fields), Headers(),
                                                     std::move(r.reply)));
    // The receivers of the second kind are the caller's; no header copy is
    // needed beyond the one taken here, at build time.
    return ZTimer::GetAddACorotine(GetHttpInfo(base, std::move(r.fields), std::move(r.onText), std::move(r.onError)));
}

// Parameters are taken by value because the coroutine runs on after Send has returned; references
// to its locals would dangle. The form is used for a POST alone, so fields put into a DirectGet
// request are not sent.
Task JQZimbrelServer::DirectRequest(std::string url, bool get, HttpFields form, HttpFields headers,
                                    std::function<void(const Reply&)> reply) {
    auto req = get ? HttpClient::Get(url, std::move(headers)) : HttpClient::PostForm(url, form, std::move(headers));
    // Resumes once the request has ended, whether it failed or not; error and text are read only
    // after this.
    co_await WaitForRequest(req);
    // Each operation's branch says what a failure logs or prompts.
    if (reply) reply(ReadReply(req->error(), req->text()));
}

// Exactly one receiver is called, and a missing one is skipped. Errors are logged here, so a
// request without an error receiver still leaves a trace.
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

// This receiver and OnError below just log; Report attaches them when asked to.
void JQZimbrelServer::OnCallBack(const std::string& text) { Log::Info("Callback:" + text); }

void JQZimbrelServer::OnError(const std::string& error) { Log::Error("CallBack Error:" + error); }

// Sends a usage report that nobody waits for. The token goes first and the operation's fields
// follow. Without receivers a success passes silently, while a failure is still logged by
// GetHttpInfo.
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
    // The engine's own platform name wins; the "platform" setting is asked only when that is
    // empty, with "Android" as its default.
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

// Each time is cut to whole seconds before the subtraction, so the result can differ from the cut
// difference: from 10.9 to 12.1 gives 2, though only 1.2 seconds passed.
std::string JQZimbrelServer::PlayedSeconds(double startedAt, double now) {
    return std::to_string(int64_t(now) - int64_t(startedAt));
}

// lastRecordTime must come from the same clock, seconds since the program started; a wall-clock
// time there would make the difference meaningless.
void JQZimbrelServer::ReportSongTime() {
    AnalyzSongInfo(UserDataUk::currentCourceId,
                   PlayedSeconds(UserDataUk::lastRecordTime, Engine::Get().realtimeSinceStartup()));
}

// ---- account sign-in and sign-in state -------------------------------------

std::string JQZimbrelServer::WeiboAvatar(const std::string& value) {
    // The value is outside input: it stays one path segment of the address.
    std::string path = "/{0}/180/0/1";
    // The three characters of "{0}" are replaced by the encoded value: "123" gives the image host
    // followed by "/123/180/0/1". Encoding turns a slash in the value into %2F, so it cannot add
    // segments.
    return Settings::String("weibo.image_host") + path.replace(path.find("{0}"), 3, Url::Encode(value));
}

// Turns a social profile into the sign-in form and passes it to the overload below. It does
// nothing while a sign-in is in force, so LogOut must come before a change of account on this
// route; LoginAccount and LoginToken have no such test.
void JQZimbrelServer::Login(const json::ObjectPtr& data, const std::string& platform, int sex) {
    if (islogin) return;
    if (!data) {
        Log::Error("[error] Login " + platform + ": no profile; nothing sent");
        return;
    }
    ProfileKeys keys = KeysFor(platform);
    HttpFields form;
    form.emplace_back("plattype", platform);
    // The platform name in front keeps equal ids apart: 42 becomes "Twitter42" on one and
    // "Facebook42" on the other.
    form.emplace_back("username", platform + ProfileText(data->find(keys.user)));
    // "headimg" is left out when the profile lacks the key, whereas "nickname" below is sent in
    // any case, empty if need be.
    if (const json::Value* avatar = data->find(keys.avatar)) {
        std::string text = ProfileText(avatar);
        form.emplace_back("headimg", keys.weiboAvatar ? WeiboAvatar(text) : text);
    }
    form.emplace_back("nickname", ProfileText(data->find(keys.name)));
    form.emplace_back("sex", std::to_string(sex));
    Login("/login/thirdpartylogin", std::move(form), data, platform, sex);
}

TaskId JQZimbrelServer::Login(const std::string& path, HttpFields form, json::ObjectPtr data, std::string platform,
                              int sex) {
    Request q;
    q.path = path;
    q.kind = RequestKind::Direct;
    q.fields = std::move(form);
    // The profile as it was when the request was built.
    std::string profile = json::Write(json::Value(std::move(data)));
    // A transfer error is just logged here, while a refusal opens a prompt with the server's
    // message. The profile text travels with the reply step because FillSignIn may store it once
    // the server has accepted it.
    q.reply = [this, profile = std::move(profile), platform = std::move(platform), sex](const Reply& r) {
        if (!r.error.empty()) {
            Log::Error("[error] Login " + platform + ": " + r.error);
            return;
        }
        if (!r.success) {
            ShowPrompt(Localization::Get("key97"), Message(r));
            return;
        }
        FillSignIn(r, SignIn::Social, "", profile, platform, sex);
    };
    return Send(std::move(q));
}

// This call, RegisterAccount and LoginToken share AccountLogin and differ in path and in the
// arguments they leave empty.
void JQZimbrelServer::LoginAccount(const std::string& account, const std::string& password) {
    AccountLogin("/login/login", account, password, "", false, "");
}

void JQZimbrelServer::RegisterAccount(const std::string& account, const std::string& password,
                                      const std::string& validCode) {
    AccountLogin("/login/register", account, password, "", false, validCode);
}

void JQZimbrelServer::LoginToken(const std::string& token) { AccountLogin("/login/loginbytoken", "", "", token, true, ""); }

// Chooses one of three forms: byToken sends the token, a path containing "register" sends the
// registration fields, and anything else sends name and password. The choice reads the path's
// text, so renaming the registration path would silently change the form.
TaskId JQZimbrelServer::AccountLogin(const std::string& path, const std::string& account, const std::string& password,
                                     const std::string& token, bool byToken, const std::string& code) {
    Request q;
    q.path = path;
    q.kind = RequestKind::Direct;
    auto lang = header.find("lang");
    q.fields.emplace_back("lang", lang == header.end() ? "" : lang->second);
    if (byToken) {
        q.fields.emplace_back("token", token);
    } else if (path.find("register") != std::string::npos) {
        // The third argument of RegisterAccount changes its role here: with ISFOREIGN set it goes
        // out as the nickname beside an email, otherwise as the code beside a mobile number.
        q.fields.emplace_back(Zimbrel::ISFOREIGN ? "email" : "mobile", account);
        q.fields.emplace_back(Zimbrel::ISFOREIGN ? "nickname" : "code", code);
        q.fields.emplace_back("password", password);
    } else {
        q.fields.emplace_back("username", account);
        q.fields.emplace_back("password", password);
    }
    q.reply = [this, account, kind = byToken ? SignIn::Token : SignIn::Account](const Reply& r) {
        // Unlike a social sign-in, a transfer error is shown to the user as well. The prompt
        // carries the error's text if there is one, else the server's message.
        if (!r.error.empty() || !r.success) {
            ShowPrompt(Localization::Get("key104"),
                       Localization::Get("key105") + ":" + (r.error.empty() ? Message(r) : r.error));
            return;
        }
        // Profile, platform and sex stay blank because FillSignIn reads them for social sign-ins
        // alone.
        FillSignIn(r, kind, account, "", "", 0);
    };
    return Send(std::move(q));
}

void JQZimbrelServer::ChangePassword(const std::string& account, const std::string& password,
                                     const std::string& validCode) {
    AccoutResetPassWord(account, password, validCode);
}

// A successful reset also signs the user in: its reply is read like that of a sign-in, so it has
// to carry the same "userObj" with token and user fields.
TaskId JQZimbrelServer::AccoutResetPassWord(const std::string& account, const std::string& password,
                                            const std::string& code) {
    Request q;
    q.path = "/login/resetpwd";
    q.kind = RequestKind::Direct;
    q.fields = {{"mobile", account}, {"password", password}, {"code", code}};
    q.reply = [this, account](const Reply& r) {
        std::string title = Localization::Get("key103");
        // A transfer error is joined with a comma, a refusal with a colon.
        if (!r.error.empty()) return ShowPrompt(title, title + "," + r.error);
        if (!r.success) return ShowPrompt(title, title + ":" + Message(r));
        FillSignIn(r, SignIn::Reset, account, "", "", 0);
    };
    return Send(std::move(q));
}

void JQZimbrelServer::ForeignChangePassword(const std::string& account) { ForeignAccoutResetPassWord(account); }

// Asks by email and, unlike AccoutResetPassWord, signs nobody in; on success the server's message
// is shown under an empty title.
TaskId JQZimbrelServer::ForeignAccoutResetPassWord(const std::string& account) {
    Request q;
    q.path = "/login/findpwd";
    q.kind = RequestKind::Direct;
    q.fields = {{"email", account}};
    q.reply = [](const Reply& r) {
        std::string title = Localization::Get("key103");
        if (!r.error.empty()) return ShowPrompt(title, title + "," + r.error);
        if (!r.success) return ShowPrompt(title, title + ":" + Message(r));
        ShowPrompt("", Message(r));
    };
    return Send(std::move(q));
}

// Must be called with a successful reply. The order matters: the token is set before the steps
// that store or send it, the preferences are saved before foreign code runs, and the callback
// finds all user fields filled. The device report comes last and carries the new token.
void JQZimbrelServer::FillSignIn(const Reply& r, SignIn kind, const std::string& account, const std::string& profile,
                                 const std::string& platform, int sex) {
    const json::Object* env = r.envelope.get();
    // Follows a path of keys into the reply and gives empty text where there is none, so a missing
    // field overwrites the old value with an empty one.
    auto text = [env](const JsonData::Keys& keys) { return JsonData::GetJsonData<JsonData::Text>(env, keys).value_or(""); };
    bool account_ = kind != SignIn::Social;
    // 1. The state and the token.
    islogin = true;
    userToken = text({"userObj", "token"});
    // 2. to 4. The user fields.
    UserDataUk::username = text({"userObj", "userInfo", "nickname"});
    // Social sign-ins and password resets leave isVelmor at its earlier value.
    if (kind == SignIn::Account || kind == SignIn::Token)
        UserDataUk::isVelmor = JsonData::GetJsonData<int32_t>(env, {"userObj", "userInfo", "sourceplattype"}) == 6;
    UserDataUk::userID = text({"userObj", "userid"});
    // 5. The platform and the stored sign-in keys.
    if (!account_) {
        // The sex comes from the caller, who had it from the platform; the reply is not asked for
        // it.
        UserDataUk::usersex = sex;
        UserDataUk::userIcon = text({"userObj", "userInfo", "headimg"});
        // Only these two platforms have their profile stored, each under its own key.
        if (platform == "Facebook") StoreSecret("FACEBOOK", profile);
        else if (platform == "SinaWeibo") StoreSecret("SINAWEIBO", profile);
        // eGuest serves as the mark for "no platform matched", which the test after the chain
        // relies on.
        EShareLoginType stored = EShareLoginType::eGuest;
        // userplatform and "LOGINPLATFORM" number the platforms differently and must not be mixed:
        // SinaWeibo is 1 in the first and 2 in the second, Weixin is 22 and 1.
        if (platform == "SinaWeibo") {
            UserDataUk::userplatform = 1;
            stored = EShareLoginType::eWeibo;
        } else if (platform == "Weixin") {
            UserDataUk::userplatform = 22;
            stored = EShareLoginType::eWeixin;
        } else if (platform == "Twitter") {
            stored = EShareLoginType::eTwitter;
        } else if (platform == "Facebook") {
            stored = EShareLoginType::eFacebook;
        }
        // Any other name (an empty one too) keeps the earlier platform.
        if (stored != EShareLoginType::eGuest) PlayerPrefs::SetInt("LOGINPLATFORM", int32_t(stored));
    } else {
        UserDataUk::userplatform = 19;
        PlayerPrefs::SetInt("LOGINPLATFORM", int32_t(EShareLoginType::ePhone));
        // The token by itself is enough for a sign-in through LoginToken, so it goes to the
        // protected store and not to the plain preferences.
        StoreSecret("LOGINTOKEN", userToken);
    }
    // 6. The guide bits done on any device.
    UserDataUk& record = UserDataUk::GetUserData();
    // Bits are joined, not replaced, so a step done on either side stays done: local 5 (101) with
    // the server's 3 (011) gives 7 (111).
    record.guideFlag |= JsonData::GetJsonData<int32_t>(env, {"userObj", "userInfo", "gameinfo", "guideflag"});
    // 7. The server's stars, when it has any rows.
    std::string scores = text({"userObj", "userInfo", "gameinfo", "levelScores"});
    // The field is a text that itself holds JSON, hence the second decoding. An absent field, a
    // malformed text and an empty list all leave the local stars untouched.
    if (!scores.empty()) {
        std::vector<std::optional<std::vector<int32_t>>> rows;
        if (!DecodeLevelScores(scores, rows))
            Log::Error("[error] sign-in: \"levelScores\" is not a list of integer lists; the local stars are kept");
        else if (!rows.empty())
            record.SetHardLevelScore(rows);
    }
    // 8. The account name.
    if (account_) {
        // Runs for account, token and reset sign-ins; a social one changes neither this value nor
        // "PHONENUM".
        g_sdkLoginType = EShareLoginType::ePhone;
        PlayerPrefs::SetString("PHONENUM", account);
    }
    // The sign-in keys outlast a crash right after the sign-in.
    PlayerPrefs::Save();
    // 9. The one-shot callback: cleared before it runs, so that one it sets
    // for the next sign-in stays.
    if (loginCallBack) {
        auto callback = std::move(loginCallBack);
        loginCallBack = nullptr;
        callback();
    }
    // 10.
    UploadDeviceData();
}

// Resets the sign-in in memory without telling the server. islogin has to become false, or the
// next social Login would return at once.
void JQZimbrelServer::LogOut() {
    islogin = false;
    userToken.clear();
    UserDataUk::username = "";
    UserDataUk::userID = "";
    UserDataUk::userIcon = "";
    UserDataUk::Clear();
}

// ---- progress sync and profile ---------------------------------------------

std::string JQZimbrelServer::LevelScoresText(const std::vector<std::vector<int32_t>>& rows) {
    // Writes rows in the form DecodeLevelScores reads: {{3,2},{},{1}} becomes "[[3,2],[],[1]]" and
    // no rows become "[]". An empty row still gets its brackets, so later levels keep their index.
    std::string out = "[";
    for (size_t i = 0; i < rows.size(); ++i) {
        out += i ? ",[" : "[";
        for (size_t j = 0; j < rows[i].size(); ++j) {
            if (j) out += ',';
            json::WriteInt(out, rows[i][j]);
        }
        out += ']';
    }
    return out + "]";
}

void JQZimbrelServer::UserSysnData() { SyncUserData(); }

// The record is turned into text at once, so progress made while the request runs waits for the
// next sync. The outcome is logged and nothing is retried.
TaskId JQZimbrelServer::SyncUserData() {
    const UserDataUk& record = UserDataUk::GetUserData();
    Request q;
    q.path = "/user/syscdata";
    q.kind = RequestKind::Direct;
    q.fields = {{"token", userToken},
                {"level", std::to_string(record.saveLevel())},
                {"difficult", "0"},
                {"levelScores", LevelScoresText(record.levelScoresHard)},
                {"guideflag", std::to_string(record.guideFlag)}};
    q.reply = [](const Reply& r) {
        if (!r.error.empty()) Log::Error("[error] progress sync: " + r.error);
        else if (r.success) Log::Info("SAVE SUCCESS!!!!!!!!!!");
        else Log::Error("[error]SAVE FAILED!");
    };
    return Send(std::move(q));
}

void JQZimbrelServer::ChangeUserName(const std::string& username, std::function<void(bool, std::string)> callback) {
    SetNickName(username, std::move(callback));
}

// The callback runs for every outcome, with the success flag and the name that was asked for, so a
// dialog waiting on it can close after a failure too.
TaskId JQZimbrelServer::SetNickName(const std::string& username, std::function<void(bool, std::string)> callback) {
    Request q;
    q.path = "/user/modifyNickName";
    q.kind = RequestKind::Direct;
    q.fields = {{"nickname", username}, {"token", userToken}};
    q.reply = [username, callback = std::move(callback)](const Reply& r) {
        if (!r.error.empty()) Log::Error("[error] ChangeUserName: " + r.error);
        bool ok = r.error.empty() && r.success;
        if (callback) callback(ok, username);
        // After the callback, which still sees the old name.
        if (ok) UserDataUk::username = username;
    };
    return Send(std::move(q));
}

// ---- catalogue, rankings, recordings and likes -----------------------------

std::string JQZimbrelServer::TokenOrBlank() const { return userToken.empty() ? " " : userToken; }

// Differs from velmorSearchLibrary in the last argument alone, which decides whether the "origin"
// field is sent.
void JQZimbrelServer::SearchLibrary(int32_t pageIndex, int32_t counterPerPage, PagedAction finishAction, int32_t type,
                                    int32_t diff, const std::string& searchname) {
    LibrarySearch(pageIndex, counterPerPage, std::move(finishAction), type, diff, searchname, false);
}

void JQZimbrelServer::velmorSearchLibrary(int32_t pageIndex, int32_t counterPerPage, PagedAction finishAction,
                                          int32_t type, int32_t diff, const std::string& searchname) {
    LibrarySearch(pageIndex, counterPerPage, std::move(finishAction), type, diff, searchname, true);
}

void JQZimbrelServer::LibrarySearch(int32_t pageIndex, int32_t counterPerPage, PagedAction finishAction, int32_t type,
                                    int32_t diff, const std::string& searchname, bool origin) {
    // Tested before finishAction is moved into the reply step; after the move the test would no
    // longer tell anything. The flag also picks the name that the log shows.
    if (!Required(finishAction, origin ? "velmorSearchLibrary" : "SearchLibrary")) return;
    Request q;
    q.path = "/music/pagesearch";
    q.kind = RequestKind::Direct;
    // Without a sign-in the token is a single space, so the field is present and not empty for
    // guests.
    q.fields = {{"token", TokenOrBlank()},
                {"page", std::to_string(pageIndex)},
                {"pagesize", std::to_string(counterPerPage)},
                {"phaseid", std::to_string(type)}};
    // Filters are sent only when set. A diff of 2 with no name adds "difficulty" alone; a diff of
    // 0 or less means any difficulty and adds nothing.
    if (origin) q.fields.emplace_back("origin", "1");
    if (diff > 0) q.fields.emplace_back("difficulty", std::to_string(diff));
    if (!searchname.empty()) q.fields.emplace_back("name", searchname);
    q.reply = PagedReply("[error]SearchLibraryWeb : ", std::move(finishAction));
    Send(std::move(q));
}

// A GET without form fields, so neither token nor page goes with it. The reply has its own reader
// because ReadItems expects a map with "items" inside.
void JQZimbrelServer::SearchScene(ItemsAction finishAction) {
    if (!Required(finishAction, "SearchScene")) return;
    Request q;
    q.path = "/music/search/scenes";
    q.kind = RequestKind::DirectGet;
    q.reply = [callback = std::move(finishAction)](const Reply& r) {
        if (!r.error.empty()) return Log::Error("[error]SearchSceneWeb : " + r.error);
        Log::Info(r.text);
        if (!r.success) return;
        // "userObj" is the list itself here.
        Items scenes;
        // Three cases: a list is read item by item, a missing key is logged, and a value of
        // another kind gives no scenes without a log line. The callback runs in each of them.
        if (auto list = r.envelope->find("userObj"); list && list->isArray()) {
            for (const json::Value& e : *list->asArray()) {
                if (!e.isObject()) {
                    jsondata_detail::LogTypeMismatch(
                        "userObj", std::string("type mismatch: a ") + json::KindName(e.kind()) + " scene read as map");
                    // One wrong item empties the whole result, as in ReadItems, so the caller does
                    // not get a list with holes.
                    scenes.clear();
                    break;
                }
                scenes.push_back(e.asObject());
            }
        } else if (!list) {
            jsondata_detail::LogMissingKey("userObj");
        }
        callback(std::move(scenes));
    };
    Send(std::move(q));
}

// Works like LibrarySearch but narrows by a scene's type id, which is text here, and has no name
// filter.
void JQZimbrelServer::SearchSceneMusic(int32_t page, int32_t pageCount, PagedAction finishAction,
                                       const std::string& typeid_, int32_t diffcult) {
    if (!Required(finishAction, "SearchSceneMusic")) return;
    Request q;
    q.path = "/music/pagesearch/scene";
    q.kind = RequestKind::Direct;
    q.fields = {{"token", TokenOrBlank()},
                {"page", std::to_string(page)},
                {"pagesize", std::to_string(pageCount)},
                {"typeid", typeid_}};
    if (diffcult > 0) q.fields.emplace_back("difficulty", std::to_string(diffcult));
    q.reply = PagedReply("[error]SearchSceneMusicWeb : ", std::move(finishAction));
    Send(std::move(q));
}

// The true passed to CountedReply logs the reply's text at error level; the ranking passes false.
void JQZimbrelServer::SearchRecording(int32_t pageIndex, int32_t countPerPage, CountedItemsAction finishAction) {
    if (!Required(finishAction, "SearchRecording")) return;
    Request q;
    q.path = "/user/listsharefile";
    q.kind = RequestKind::Direct;
    q.fields = {{"token", TokenOrBlank()}, {"page", std::to_string(pageIndex)}, {"pagesize", std::to_string(countPerPage)}};
    q.reply = CountedReply("[error]SearchRecordingWeb : ", true, std::move(finishAction));
    Send(std::move(q));
}

// The third parameter has no name and no effect. The id counts only with songType set; otherwise
// no "courseid" is sent, whatever id holds.
void JQZimbrelServer::SearchRanking(bool songType, const std::string& id, int32_t, CountedItemsAction callBack) {
    if (!Required(callBack, "SearchRanking")) return;
    Request q;
    q.path = "/share/toplist";
    q.kind = RequestKind::Direct;
    Log::Info("SearchRankingWeb : " + Address(serverUrl, q.path));
    q.fields = {{"token", TokenOrBlank()}};
    if (songType) {
        std::string course = id.empty() ? " " : id;
        q.fields.emplace_back("courseid", course);
        Log::Info("courseid : " + course);
    }
    q.reply = CountedReply("[error]SearchRankingWeb : ", false, std::move(callBack));
    Send(std::move(q));
}

// One call serves both giving and withdrawing a like, told apart by the "like" field. The caller
// gets no result, since the reply is just logged. An id of "a/b" would go out as
// "/share/like/a%2Fb".
void JQZimbrelServer::GiveGood(const std::string& songid, bool giveOrnotgive) {
    Request q;
    // One path segment, whatever the id holds.
    q.path = "/share/like/" + Url::Encode(songid);
    q.kind = RequestKind::Direct;
    q.fields = {{"token", TokenOrBlank()}, {"like", giveOrnotgive ? "true" : "false"}};
    q.reply = [](const Reply& r) {
        if (!r.error.empty()) Log::Error("[error]GiveGoodWeb : " + r.error);
        else Log::Info(r.text);
    };
    Send(std::move(q));
}

std::string JQZimbrelServer::ShareFileUrl(const std::string& id) {
    return serverUrl + (Zimbrel::ISFOREIGN ? "/share/view/en/" : "/share/view/") + id;
}

// ---- feedback, questionnaire and messages ----------------------------------

void JQZimbrelServer::Inform(const std::string& path, HttpFields form, std::function<void(const Reply&)> onReply) {
    // Sets only the text receiver, so after a transfer error GetHttpInfo logs it and onReply does
    // not run at all. The reply steps below therefore see r.error empty and test success alone.
    Request q;
    q.path = path;
    q.kind = RequestKind::HttpInfo;
    q.fields = std::move(form);
    q.onText = [onReply = std::move(onReply)](const std::string& text) { onReply(ReadReply("", text)); };
    Send(std::move(q));
}

namespace {
// Looks the header up at each call, so a changed language applies to the next request; without the
// header the field is sent empty.
std::string Lang() {
    auto it = JQZimbrelServer::header.find("lang");
    return it == JQZimbrelServer::header.end() ? "" : it->second;
}
}  // namespace

// Asks for the first page of six labels and no further pages. After a refusal the callback does
// not run.
void JQZimbrelServer::retroactionList(ItemsAction callback) {
    Inform("/retroaction/labellist", {{"lang", Lang()}, {"page", "1"}, {"pagesize", "6"}},
           [callback = std::move(callback)](const Reply& r) {
               if (!r.success) return;  // silently
               if (callback) callback(ReadItems(UserObj(r)));
           });
}

// The callback receives the server's message, and only on success.
void JQZimbrelServer::sendRetroaction(const std::string& content, const std::string& idstring, TextAction callback) {
    Inform("/retroaction/createRetroaction",
           {{"lang", Lang()}, {"text", content}, {"labelId", idstring}, {"token", userToken}},
           [callback = std::move(callback)](const Reply& r) {
               if (!r.success) return Log::Error("fail");
               Log::Error("success");
               if (callback) callback(Message(r));
           });
}

void JQZimbrelServer::categoryList(MapAction callback) {
    Inform("/category/list", {{"lang", Lang()}}, [callback = std::move(callback)](const Reply& r) {
        if (!r.success) return Log::Error("fail");
        Log::Error("success");
        // An absent or null "userObj" is passed on as a null map without asking UserObj, which
        // would log a missing key. A value of another kind also ends as null but is logged, so the
        // callback must be ready for null.
        if (callback) callback(NoUserObj(r) ? nullptr : UserObj(r));
    });
}

void JQZimbrelServer::questionQuery(ItemsAction callBack) {
    Inform("/question/query", {{"lang", Lang()}, {"page", "1"}, {"pagesize", "20"}},
           [callBack = std::move(callBack)](const Reply& r) {
               if (!r.success) return Log::Error("fail");
               Log::Error("success");
               if (callBack) callBack(ReadItems(UserObj(r)));
           });
}

// The answers go out as one text under "questions", exactly as the caller built them.
void JQZimbrelServer::questionCreateUserAnswer(const std::string& anwerStr, TextAction callBack) {
    Inform("/question/createUserAnswer",
           {{"lang", Lang()}, {"questions", anwerStr}, {"token", userToken}, {"platform", "tavindor"}},
           [callBack = std::move(callBack)](const Reply& r) {
               if (!r.success) return Log::Error("fail");
               Log::Error("success");
               if (callBack) callBack(Message(r));
           });
}

void JQZimbrelServer::informQuery(ItemsAction callback, TextAction errorCallback) {
    Inform("/inform/query", {{"page", "1"}, {"pagesize", "10"}, {"token", userToken}},
           [callback = std::move(callback), errorCallback = std::move(errorCallback)](const Reply& r) {
               if (!r.success) return Log::Error("fail");
               // A successful reply without "userObj" means an empty mailbox and is reported as
               // "NoMail" through errorCallback. A refusal or a transfer error calls neither
               // callback, and a present but unreadable list gives the normal callback no items.
               if (NoUserObj(r)) {
                   if (errorCallback) errorCallback("NoMail");
                   return;
               }
               if (callback) callback(ReadItems(UserObj(r)));
           });
}

void JQZimbrelServer::informQueryreaded(ItemsAction callback) {
    Inform("/inform/queryreaded", {{"page", "1"}, {"pagesize", "10"}, {"token", userToken}},
           [callback = std::move(callback)](const Reply& r) {
               if (!r.success) return Log::Error("fail");
               // Unlike informQuery, nothing is reported when there are no messages, so a caller
               // cannot take the callback as a sign that the request has ended.
               if (NoUserObj(r)) return;
               if (callback) callback(ReadItems(UserObj(r)));
           });
}

void JQZimbrelServer::informUpdateStatus(const std::string& mailId, TextAction callBack) {
    Inform("/inform/updateStatus", {{"id", mailId}, {"status", "1"}, {"token", userToken}},
           [callBack = std::move(callBack)](const Reply& r) {
               // The raw reply is logged before the test, so that its full text is there for a
               // refusal as well.
               Log::Error("messege:" + r.text);
               if (!r.success) return Log::Error("fail:" + Message(r));
               if (callBack) callBack(Message(r));
           });
}

void JQZimbrelServer::informSystemInform(TextAction callBack) {
    // No token: the notice is the same for every user.
    Inform("/inform/systemInform", {{"page", "1"}, {"pagesize", "10"}}, [callBack = std::move(callBack)](const Reply& r) {
        if (!r.success) return Log::Error("fail");
        if (NoUserObj(r)) return;
        // Ten notices are asked for but the first one alone is used. Without any notice the
        // callback does not run.
        Items items = ReadItems(UserObj(r));
        if (items.empty()) return;
        auto message = items.front()->find("message");
        // A message that is missing or not a text becomes empty text, and the callback still
        // receives it.
        std::string text = message && message->isString() ? message->asString() : "";
        if (callBack) callBack(text);
    });
}

// ---- WeChat requests -----------------------------------------------------------

Task JQZimbrelServer::WeixinRequest(const char* task, std::string url, WeixinAction callback) {
    // The address goes out as given, without the app's headers or the "?p=" stamp that the server
    // requests get.
    auto req = HttpClient::Get(std::move(url));
    co_await WaitForRequest(req);
    // The address carries the code, the secret or a token: only the error's text.
    if (!req->error().empty()) Log::Error(std::string("[error] ") + task + ": " + req->error());
    // Stays null after a transfer error or a reply that is not a JSON object. The callback runs in
    // all cases, so null is how the caller learns of a failure. An error reported inside a JSON
    // object arrives as a normal map, and the caller has to look for it.
    json::ObjectPtr reply;
    if (req->error().empty()) {
        json::Value v = json::Decode(req->text());
        if (v.isObject()) reply = v.asObject();
        else Log::Error(std::string("[error] ") + task + ": the reply is not a JSON object");
    }
    // The request is released before the callback, which may start the next one; the parsed reply
    // no longer needs it.
    req.reset();
    if (callback) callback(reply);
}

// This and the next three differ only in the name that a failure shows in the log.
Task JQZimbrelServer::WeixinGetToken(std::string url, WeixinAction callback) {
    return WeixinRequest("WeixinGetToken", std::move(url), std::move(callback));
}
Task JQZimbrelServer::WeixinLogin(std::string url, WeixinAction callback) {
    return WeixinRequest("WeixinLogin", std::move(url), std::move(callback));
}
Task JQZimbrelServer::WeixinRefrshToken(std::string url, WeixinAction callback) {
    return WeixinRequest("WeixinRefrshToken", std::move(url), std::move(callback));
}
Task JQZimbrelServer::WeixinUserInfo(std::string url, WeixinAction callback) {
    return WeixinRequest("WeixinUserInfo", std::move(url), std::move(callback));
}

// Starts the coroutine and returns at once. The address is copied into the coroutine's own
// parameter, so the caller's string may go away while the request runs.
void JQZimbrelServer::WeixinGetTokenWeb(const std::string& url, WeixinAction callback) {
    ZTimer::GetAddACorotine(WeixinGetToken(url, std::move(callback)));
}
// Runs WeixinLogin, so its failures appear in the log under that name.
void JQZimbrelServer::WeixinTokenWeb(const std::string& url, WeixinAction callback) {
    ZTimer::GetAddACorotine(WeixinLogin(url, std::move(callback)));
}
void JQZimbrelServer::WeixinRefreshTokenWeb(const std::string& url, WeixinAction callback) {
    ZTimer::GetAddACorotine(WeixinRefrshToken(url, std::move(callback)));
}
void JQZimbrelServer::WeixinUserInfoWeb(const std::string& url, WeixinAction callback) {
    ZTimer::GetAddACorotine(WeixinUserInfo(url, std::move(callback)));
}

}  // namespace zimbrel
