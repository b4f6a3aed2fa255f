#pragma once
// The web service client: the app's one door to the maker's web service.
// One instance lives for the process (PluginManager::zimbrelServer); the
// process-wide settings are class-level fields.
//
// Every operation is a declaration over one request builder (Send): a path,
// a request kind, the form fields in their order and a reply branch. The
// builder starts a stepwise task on the scheduler: the form is built and the
// transfer started within the call; the reply step runs in a later frame,
// once the transfer has finished. No request is retried, and the app adds
// no time-out of its own: the transport ends a transfer that moves no byte
// for "net.stall_timeout" seconds as a transfer error (platform/net).
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/json/JsonValue.h"
#include "platform/net/Url.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Texture2D.h"

namespace zimbrel {

class JQZimbrelServer {
public:
    JQZimbrelServer() = default;

    // ---- process-wide settings (addresses carry no trailing "/") ----------
    // Base address of the web service; empty until the boot updater sets it.
    static inline std::string serverUrl;
    // Base address for audio playback (scripts read it).
    static inline std::string audioPlayUrl;
    // Content server for course packages and lesson videos (by interface language).
    static inline std::string courseUrl;
    // Cover server and cloud-storage upload endpoint (settings).
    static inline std::string coverUrl;
    static inline std::string uploadUrl;
    // Request headers sent with every web-service request, read when a
    // request is built.
    static inline std::map<std::string, std::string> header{{"lang", "en"}};
    // A signed-in account exists.
    static inline bool islogin = false;
    // One-shot: the next successful sign-in runs it once and clears it; a
    // failed sign-in leaves it set.
    static inline std::function<void()> loginCallBack;
    // File downloads in flight.
    static inline std::vector<std::string> DownloadVideoList;

    // The at-load values that come from settings (none has a value in the
    // repository): "course.bucket" + "/gameres/course", "cover.server" +
    // "/tavindor", "upload.url", "audio.server". An unset one leaves its
    // address empty, and a request to it fails at once as a transfer error.
    // The app calls it after Settings::Load(); the root and the boot updater
    // then overwrite what they own.
    static void LoadSettings();

    // ---- instance state --------------------------------------------------
    // The sign-in token; empty until the first sign-in and after log out.
    std::string userToken;
    // Waiting receivers of cover downloads, by cover name.
    std::map<std::string, std::function<void(TexturePtr)>> imgCallBack;
    // Lesson videos being fetched.
    std::vector<std::string> loadingVideos;

    // True when the platform reports the internet as reachable.
    static bool NetAvalible();
    // url + "?p=" + the local date and time in ticks (100 ns units since the
    // start of the year 1).
    std::string GetUniqueUrl(const std::string& url);
    // The tick count of a moment in local time.
    static int64_t LocalTicks(std::chrono::system_clock::time_point t);

    // ---- the request builder ---------------------------------------------
    enum class RequestKind {
        // Form POST to serverUrl + path + the "?p=" cache-buster, with the
        // headers; the reply branch gets the decoded envelope.
        Direct,
        // GET of serverUrl + path + the cache-buster, with the headers and
        // no form; the reply branch gets the decoded envelope.
        DirectGet,
        // Form POST to serverUrl + path with the headers, no cache-buster;
        // the body text goes to onText, a transfer error to onError.
        HttpInfo,
    };
    struct Reply {
        std::string error;         // the transfer's error text; empty when it succeeded
        std::string text;          // the body
        json::ObjectPtr envelope;  // the body as a JSON object; null when it is not one
        // "success" is true; never for a transfer error or a body that is
        // not a JSON object (absent or null "success" count as false).
        bool success = false;
    };
    struct Request {
        std::string path;
        RequestKind kind = RequestKind::HttpInfo;
        HttpFields fields;                               // in the order they are sent
        std::function<void(const Reply&)> reply;          // Direct
        std::function<void(const std::string&)> onText;   // HttpInfo
        std::function<void(const std::string&)> onError;  // HttpInfo
    };
    // Decodes a body as the reply envelope.
    static Reply ReadReply(std::string error, std::string text);

    // Starts one request on the scheduler and returns its task id. The reply
    // step runs in a later frame, never within the call (a refused address
    // too). For the operations (and tests); not bound for the scripts.
    TaskId Send(Request r);

    // ---- usage reports and device info -----------------------------------
    // After every sign-in: token, platform, model, app version, OS version.
    void UploadDeviceData();
    void AnalyzSongInfo(const std::string& musicid, const std::string& time);
    void AnalyzShareInfo(const std::string& sharefileid, const std::string& plattype);
    void AnalyzLevelPass(const std::string& levelid);
    void AnalyzLevelFreqInfo(const std::string& levelid, const std::string& data);
    // The song-time rule of the play screens: whole seconds since start-up
    // now minus whole seconds since start-up at the start, as decimal text
    // (12.9 s to 15.2 s gives "3").
    static std::string PlayedSeconds(double startedAt, double now);
    // Reports the time spent on the current song (UserDataUk's current id
    // and the recorded start) against the seconds since start-up now.
    void ReportSongTime();

    // ---- account sign-in and sign-in state -------------------------------
    // Each starts a direct request and returns at once; results come back
    // only through the sign-in state, the stored keys, prompts and
    // loginCallBack. A successful reply runs the sign-in fill.
    //
    // Social sign-in with a platform's profile ("SinaWeibo", "Weixin",
    // "Twitter", "Facebook"); does nothing at all while islogin is true.
    void Login(const json::ObjectPtr& data, const std::string& platform, int sex);
    // Account sign-in by name and password.
    void LoginAccount(const std::string& account, const std::string& password);
    // Registers and signs in: validCode is the verification code in the
    // domestic edition, the nickname in the foreign one.
    void RegisterAccount(const std::string& account, const std::string& password, const std::string& validCode);
    // Silent account sign-in with a stored token.
    void LoginToken(const std::string& token);
    // A new password with a verification code; signs in.
    void ChangePassword(const std::string& account, const std::string& password, const std::string& validCode);
    // Asks the server to start password recovery by e-mail.
    void ForeignChangePassword(const std::string& account);
    // Ends the sign-in state locally (no request). The stored sign-in keys,
    // usersex, userplatform, isVelmor and loginCallBack stay as they are.
    void LogOut();
    // The Weibo avatar address of an avatar value: the image host (setting
    // "weibo.image_host") + "/{0}/180/0/1" with {0} the value.
    static std::string WeiboAvatar(const std::string& value);

    // ---- WeChat requests ---------------------------------------------------
    // One family of GET runners over TLS to the WeChat API: no headers,
    // nothing added to the address. Each starts a stepwise task that logs a
    // transfer error's text (never the address), decodes the reply and
    // calls the handler exactly once: with the reply's map, or with none when
    // the transfer failed or the reply is not a JSON object. A handler of
    // none is allowed (nothing is called).
    using WeixinAction = std::function<void(json::ObjectPtr)>;
    void WeixinGetTokenWeb(const std::string& url, WeixinAction callback);       // token from code
    void WeixinTokenWeb(const std::string& url, WeixinAction callback);          // token check
    void WeixinRefreshTokenWeb(const std::string& url, WeixinAction callback);   // token refresh
    void WeixinUserInfoWeb(const std::string& url, WeixinAction callback);       // user info

    // ---- progress sync and profile ---------------------------------------
    // Sends the progress record as it is now (SyncUserData); fire and forget.
    void UserSysnData();
    // Changes the display name on the server (SetNickName). The callback
    // runs exactly once, with (success, the new name); on success the local
    // name is set after it.
    void ChangeUserName(const std::string& username, std::function<void(bool, std::string)> callback);
    // The star table as the compact JSON the sync sends ("[]" for none).
    static std::string LevelScoresText(const std::vector<std::vector<int32_t>>& rows);

    // ---- catalogue, rankings, recordings and likes -----------------------
    // Decoded items reach the callbacks unread (maps; tables for the scripts).
    using Items = std::vector<json::ObjectPtr>;
    using PagedAction = std::function<void(int32_t totalPages, int32_t totalCount, int32_t curPageNum, Items items)>;
    using ItemsAction = std::function<void(Items items)>;
    using CountedItemsAction = std::function<void(int32_t totalPages, Items items)>;
    using TextAction = std::function<void(std::string text)>;
    using MapAction = std::function<void(json::ObjectPtr map)>;
    // The callback is required: without one nothing is sent (logged).
    // "difficulty" only for diff > 0, "name" only for a non-empty name.
    void SearchLibrary(int32_t pageIndex, int32_t counterPerPage, PagedAction finishAction, int32_t type, int32_t diff,
                       const std::string& searchname);
    // The same with "origin" = 1 after "phaseid".
    void velmorSearchLibrary(int32_t pageIndex, int32_t counterPerPage, PagedAction finishAction, int32_t type,
                             int32_t diff, const std::string& searchname);
    // The scene list: a GET, no form.
    void SearchScene(ItemsAction finishAction);
    void SearchSceneMusic(int32_t page, int32_t pageCount, PagedAction finishAction, const std::string& typeid_,
                          int32_t diffcult);
    void SearchRecording(int32_t pageIndex, int32_t countPerPage, CountedItemsAction finishAction);
    // "courseid" only for a course ranking; no page fields (countPerPage is not sent).
    void SearchRanking(bool songType, const std::string& id, int32_t countPerPage, CountedItemsAction callBack);
    // Like (true) or take the like back; the reply is only logged. The id
    // is one path segment of the address.
    void GiveGood(const std::string& songid, bool giveOrnotgive);
    // The share page of a shared recording, by edition; the bare prefix for
    // an empty id.
    static std::string ShareFileUrl(const std::string& id);

    // ---- feedback, questionnaire and messages ----------------------------
    // GetHttpInfo requests without an error receiver: a transfer error gives
    // only the "Url Error:" line. A callback passed as none is not called.
    void retroactionList(ItemsAction callback);
    void sendRetroaction(const std::string& content, const std::string& idstring, TextAction callback);
    void categoryList(MapAction callback);
    void questionQuery(ItemsAction callBack);
    void questionCreateUserAnswer(const std::string& anwerStr, TextAction callBack);
    void informQuery(ItemsAction callback, TextAction errorCallback);
    void informQueryreaded(ItemsAction callback);
    void informUpdateStatus(const std::string& mailId, TextAction callBack);
    void informSystemInform(TextAction callBack);

    // ---- content transfers (webclient/transfer) ---------------------------
    // Course and library song packages: fetched whole, unpacked into the
    // persistent folder so every entry lands where the resource manager
    // loads it by name and type. The first step runs within the call;
    // progress goes to processAction once per frame while the transfer runs;
    // finishAction runs once every entry was written. A failed transfer, or
    // a package that cannot be unpacked, closes the loading overlay and
    // shows DownloadError; neither action runs and nothing is written.
    void DownloadCourse(const std::string& courseName, std::function<void()> finishAction,
                        std::function<void(float)> processAction, bool showLoad);
    void DownloadLibrary(const std::string& id, std::function<void()> finishAction,
                         std::function<void(float)> processAction, bool showLoad);
    // Where a package entry (its file name) is stored: ".mp3", ".json" and
    // ".prc" by the path table, anything else in the persistent folder's root.
    // Empty (the entry is skipped, logged) for the app's own files there.
    std::string MusicZipPathFunc(const std::string& filename);
    // The failure prompt of the transfers; its OK leads to the main menu.
    void DownloadError(const std::string& errorMsg);

    // Publishes a recording: asks the web service for an upload token, posts
    // the MP3 with the token, the title and the course id to uploadUrl, and
    // hands finishAction the share page address of the new recording (the
    // bare prefix when the reply names no id). The first step runs within the
    // call. No overlay of its own: a failure shows DownloadError ("key278"
    // for the token step, "key277" for the upload) and finishAction does not
    // run. finishAction is required: without it nothing is sent (logged).
    // The upload token is a credential: only the form's "token" part carries
    // it, and no log line does.
    void UploadFile(const std::string& title, const std::string& courseID, std::string filedata,
                    std::function<void(std::string)> finishAction);

    // The lesson video, downloaded first when it is not stored; `loading` is
    // the time-out in seconds of frame time (total twice that, no progress
    // for that long). onFinish also runs when the download fails.
    void PlayVideo(const std::string& videoname, bool directPlay, float loading, std::function<void()> onFinish,
                   std::function<void()> onclose);
    // The cover's texture (none after a failed transfer): from the cache at
    // once, else after one transfer however many requests wait for it.
    void DownloadCover(const std::string& coverimg, std::function<void(TexturePtr)> callBack);
    // A plain download of url to savePath, as a task the caller queues. A
    // second call for a url in flight ends at once and calls nothing.
    static Task Download(std::string url, std::string savePath, std::function<void()> OnCallBack,
                         std::function<void(float)> OnProcess, std::function<void(const std::string&)> OnError);
    // The cache file of a cover name under the persistent folder; false
    // (logged) when the name could leave the cover folder.
    static bool CoverPath(const std::string& coverimg, std::string& out);
    // The address of a cover name: coverUrl + "/" + name, or the name itself
    // when it is a whole address.
    static std::string CoverUrl(const std::string& coverimg);

private:
    Task DownCourse(std::string courseName, std::function<void()> finishAction,
                    std::function<void(float)> processAction);
    Task DownLoadLibrary(std::string id, std::function<void()> finishAction, std::function<void(float)> processAction);
    // A package transfer: progress, then unpack and finish, or `failed` with
    // the transfer's error (empty when the package did not unpack).
    Task DownPackage(std::string url, std::function<void()> finishAction, std::function<void(float)> processAction,
                     std::function<void(const std::string& error)> failed);
    bool UnpackPackage(const std::string& bytes);
    Task WeixinGetToken(std::string url, WeixinAction callback);
    Task WeixinLogin(std::string url, WeixinAction callback);
    Task WeixinRefrshToken(std::string url, WeixinAction callback);
    Task WeixinUserInfo(std::string url, WeixinAction callback);
    static Task WeixinRequest(const char* task, std::string url, WeixinAction callback);
    Task UploadFileAndShare(std::string title, std::string courseID, std::string filedata,
                            std::function<void(std::string)> finishAction);
    Task DownLoadVideo(std::string key, bool directPlay, std::function<void(float)> process, float loading,
                       std::function<void()> onFinish, std::function<void()> onclose);
    Task DownloadImg(std::string coverimg, std::string path);
    HttpFields Headers() const;
    Task DirectRequest(std::string url, bool get, HttpFields form, HttpFields headers,
                       std::function<void(const Reply&)> reply);
    // The second request kind: the body text to OnCallBack, or the
    // "Url Error:" line and the error text to OnError.
    Task GetHttpInfo(std::string url, HttpFields form, std::function<void(const std::string&)> OnCallBack,
                     std::function<void(const std::string&)> OnError);
    // The usage reports' log receivers.
    void OnCallBack(const std::string& text);
    void OnError(const std::string& error);
    // A report over GetHttpInfo: "token" first, then the fields.
    void Report(const std::string& path, HttpFields fields, bool withReceivers);

    // What a sign-in reply fills besides the common fields.
    enum class SignIn { Social, Account, Token, Reset };
    // The task bodies of the sign-in operations.
    TaskId AccountLogin(const std::string& path, const std::string& account, const std::string& password,
                        const std::string& token, bool byToken, const std::string& code);
    TaskId AccoutResetPassWord(const std::string& account, const std::string& password, const std::string& code);
    TaskId ForeignAccoutResetPassWord(const std::string& account);
    TaskId Login(const std::string& path, HttpFields form, json::ObjectPtr data, std::string platform, int sex);
    // The sign-in fill, in its ten steps; profile is the social profile as JSON.
    void FillSignIn(const Reply& reply, SignIn kind, const std::string& account, const std::string& profile,
                    const std::string& platform, int sex);
    TaskId SyncUserData();
    // The catalogue's token rule: a single blank instead of an empty token.
    std::string TokenOrBlank() const;
    // The library searches, marked (origin 1) or not.
    void LibrarySearch(int32_t pageIndex, int32_t counterPerPage, PagedAction finishAction, int32_t type, int32_t diff,
                       const std::string& searchname, bool origin);
    // A feedback or message request: path, form, and the receiver of the body text.
    void Inform(const std::string& path, HttpFields form, std::function<void(const Reply&)> onReply);
    TaskId SetNickName(const std::string& username, std::function<void(bool, std::string)> callback);
};

}  // namespace zimbrel
