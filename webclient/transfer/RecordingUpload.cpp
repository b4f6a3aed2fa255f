// The recording upload: a token from the web service, then the file to the
// cloud storage's form endpoint, and the share page address of the reply.
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Localization.h"
#include "shell/core/JsonData.h"
#include "shell/core/ZTimer.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {

void JQZimbrelServer::UploadFile(const std::string& title, const std::string& courseID, std::string filedata,
                                 std::function<void(std::string)> finishAction) {
    if (!finishAction) {
        Log::Error("[error] UploadFile: no finishAction given; nothing sent");
        return;
    }
    ZTimer::GetAddACorotine(UploadFileAndShare(title, courseID, std::move(filedata), std::move(finishAction)));
}

Task JQZimbrelServer::UploadFileAndShare(std::string title, std::string courseID, std::string filedata,
                                         std::function<void(std::string)> finishAction) {
    // 1. The token: a plain request, without the "lang" header and without
    // the cache-buster. An unset server address fails at once as a transfer
    // error.
    auto tokenRequest =
        HttpClient::PostForm(serverUrl.empty() ? std::string() : serverUrl + "/user/getuptoken", {{"token", userToken}});
    co_await WaitForRequest(tokenRequest);
    if (!tokenRequest->error().empty()) {
        Log::Error("[error] UploadFileAndShare getuptoken :" + tokenRequest->error());
        DownloadError(Localization::Get("key278"));
        co_return;
    }
    Reply tokenReply = ReadReply("", tokenRequest->text());
    tokenRequest.reset();
    if (!tokenReply.success) {
        DownloadError(Localization::Get("key278"));
        co_return;
    }
    // The token goes into the form and nowhere else (the reply is not logged).
    std::string uploadToken = JsonData::GetJsonData<JsonData::Text>(*tokenReply.envelope, "userObj").value_or("");
    tokenReply = Reply{};

    // 2. The upload, again plain.
    std::vector<HttpPart> parts;
    parts.push_back(HttpPart::Text("token", std::move(uploadToken)));
    parts.push_back(HttpPart::Text("x:title", title));
    parts.push_back(HttpPart::Text("x:courseid", courseID));
    parts.push_back(HttpPart::Bytes("file", std::move(filedata), courseID + ".mp3", "application/octet-stream"));
    auto upload = HttpClient::PostMultipart(uploadUrl, std::move(parts));
    co_await WaitForRequest(upload);
    if (!upload->error().empty()) {
        Log::Error("[error] UploadFileAndShare  Upload:" + upload->error());
        DownloadError(Localization::Get("key277"));
        co_return;
    }
    Log::Error("uploadFInish:" + upload->text());
    Reply reply = ReadReply("", upload->text());
    upload.reset();
    if (!reply.success) {
        DownloadError(Localization::Get("key277"));
        co_return;
    }
    // A reply without an id reads the empty default: the bare prefix.
    std::string id = JsonData::GetJsonData<JsonData::Text>(reply.envelope, JsonData::Keys{"userObj", "id"}).value_or("");
    finishAction(ShareFileUrl(id));
}

}  // namespace zimbrel
