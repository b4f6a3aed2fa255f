#include "platform/script/LuaBind.h"
#include "platform/script/LuaJson.h"
#include "shell/core/ZTimer.h"
#include "webclient/api/JQZimbrelServer.h"
#include "webclient/bindings/WebClientBindings.h"

namespace zimbrel {

// The web client: its process-wide settings, the instance state and every
// public operation. The request builder (Send, its Request and Reply) and
// the private steps stay out of the scripts' reach.
void BindJQZimbrelServer(lua_State* L) {
    using W = JQZimbrelServer;
    lua::LuaClass<W>(L, "JQZimbrelServer")
        .Borrowed()
        .StaticProperty("serverUrl", &W::serverUrl)
        .StaticProperty("audioPlayUrl", &W::audioPlayUrl)
        .StaticProperty("courseUrl", &W::courseUrl)
        .StaticProperty("coverUrl", &W::coverUrl)
        .StaticProperty("uploadUrl", &W::uploadUrl)
        .StaticProperty("header", &W::header)
        .StaticProperty("islogin", &W::islogin)
        .StaticProperty("loginCallBack", &W::loginCallBack)
        .StaticProperty("DownloadVideoList", &W::DownloadVideoList)
        .Static("LoadSettings", &W::LoadSettings)
        .Static("NetAvalible", &W::NetAvalible)
        .Static("PlayedSeconds", Fn([](double startedAt, double now) { return W::PlayedSeconds(startedAt, now); }))
        .Property("userToken", &W::userToken)
        .Property("imgCallBack", &W::imgCallBack)
        .Property("loadingVideos", &W::loadingVideos)
        .Method("GetUniqueUrl", &W::GetUniqueUrl)
        .Method("UploadDeviceData", &W::UploadDeviceData)
        .Method("AnalyzSongInfo", &W::AnalyzSongInfo)
        .Method("AnalyzShareInfo", &W::AnalyzShareInfo)
        .Method("AnalyzLevelPass", &W::AnalyzLevelPass)
        .Method("AnalyzLevelFreqInfo", &W::AnalyzLevelFreqInfo)
        .Method("ReportSongTime", &W::ReportSongTime)
        .Static("WeiboAvatar", &W::WeiboAvatar)
        .Static("LevelScoresText", &W::LevelScoresText)
        // A profile is a table of the platform's keys (nil is refused with a log line).
        .Method("Login", Fn([](W* w, json::ObjectPtr data, std::string platform, int32_t sex) {
                    w->Login(data, platform, sex);
                }))
        .Method("LoginAccount", &W::LoginAccount)
        .Method("RegisterAccount", &W::RegisterAccount)
        .Method("LoginToken", &W::LoginToken)
        .Method("ChangePassword", &W::ChangePassword)
        .Method("ForeignChangePassword", &W::ForeignChangePassword)
        .Method("LogOut", &W::LogOut)
        .Method("UserSysnData", &W::UserSysnData)
        .Method("ChangeUserName", &W::ChangeUserName)
        // Decoded items reach the callbacks as tables.
        .Method("SearchLibrary", &W::SearchLibrary)
        .Method("velmorSearchLibrary", &W::velmorSearchLibrary)
        .Method("SearchScene", &W::SearchScene)
        .Method("SearchSceneMusic", &W::SearchSceneMusic)
        .Method("SearchRecording", &W::SearchRecording)
        .Method("SearchRanking", &W::SearchRanking)
        .Method("GiveGood", &W::GiveGood)
        .Static("ShareFileUrl", &W::ShareFileUrl)
        .Method("retroactionList", &W::retroactionList)
        .Method("sendRetroaction", &W::sendRetroaction)
        .Method("categoryList", &W::categoryList)
        .Method("questionQuery", &W::questionQuery)
        .Method("questionCreateUserAnswer", &W::questionCreateUserAnswer)
        .Method("informQuery", &W::informQuery)
        .Method("informQueryreaded", &W::informQueryreaded)
        .Method("informUpdateStatus", &W::informUpdateStatus)
        .Method("informSystemInform", &W::informSystemInform)
        .Method("DownloadCourse", &W::DownloadCourse)
        .Method("DownloadLibrary", &W::DownloadLibrary)
        .Method("MusicZipPathFunc", &W::MusicZipPathFunc)
        .Method("WeixinGetTokenWeb", &W::WeixinGetTokenWeb)
        .Method("WeixinTokenWeb", &W::WeixinTokenWeb)
        .Method("WeixinRefreshTokenWeb", &W::WeixinRefreshTokenWeb)
        .Method("WeixinUserInfoWeb", &W::WeixinUserInfoWeb)
        .Method("DownloadError", &W::DownloadError)
        // The file's bytes are a string.
        .Method("UploadFile", Fn([](W* w, std::string title, std::string courseID, std::string filedata,
                                    std::function<void(std::string)> finishAction) {
                    w->UploadFile(title, courseID, std::move(filedata), std::move(finishAction));
                }))
        .Method("PlayVideo", &W::PlayVideo)
        .Method("DownloadCover", &W::DownloadCover)
        // Scripts cannot hold a task: the download is queued on the scheduler.
        .Static("Download", Fn([](std::string url, std::string savePath, std::function<void()> onDone,
                                  std::function<void(float)> onProcess, std::function<void(std::string)> onError) {
                    std::function<void(const std::string&)> err;
                    if (onError) err = [onError](const std::string& e) { onError(e); };
                    ZTimer::AddACoroutine(W::Download(std::move(url), std::move(savePath), std::move(onDone),
                                                      std::move(onProcess), std::move(err)));
                }));
}

}  // namespace zimbrel
