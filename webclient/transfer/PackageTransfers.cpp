// Course and library song packages, and the transfers' failure prompt.
#include <filesystem>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "platform/ui/Localization.h"
#include "shell/core/PathUtil.h"
#include "shell/core/ZTimer.h"
#include "shell/core/ZipHelper.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/prompt/PromptManager.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {

namespace fs = std::filesystem;

namespace {

// Fetches zip packages of courses and library songs, unpacks them into the persistent folder and
// reports failures in a prompt. DownloadCourse and DownloadLibrary show the loading window if
// asked and start a task; DownCourse and DownLoadLibrary supply its address and failure handler,
// and DownPackage does the shared work of polling, unpacking and choosing the outcome. During
// unpacking, MusicZipPathFunc picks the target of an entry by its extension. A transfer ends in
// either finishAction or the failure handler, not both.
PromptManager* Prompts() {
    Zimbrel* root = Zimbrel::GETINSTANCE;
    return root ? root->promptmanager : nullptr;
}

}  // namespace

// Turns the name of a package entry into the full path to write. An empty result means that the
// entry is to be skipped.
std::string JQZimbrelServer::MusicZipPathFunc(const std::string& filename) {
    const std::string persistent = PathUtil::GetPersistentPath();
    std::string path = persistent + "/" + filename;
    const size_t dot = filename.rfind('.');
    // The extension keeps its dot and is compared with exact case: "ab12.mp3" gives ".mp3" and is
    // routed as BGM, while "ab12.MP3" is not routed.
    const std::string extension = dot == std::string::npos ? std::string() : filename.substr(dot);
    EResType type = EResType::UIPrefab;
    // An entry with another extension, or none, keeps the path built above: its own name directly
    // under the persistent folder. The starting value of type is then not used.
    bool routed = true;
    if (extension == ".mp3") type = EResType::BGM;
    else if (extension == ".json") type = EResType::Cource;
    else if (extension == ".prc") type = EResType::Lyric;
    else routed = false;
    Zimbrel* root = Zimbrel::GETINSTANCE;
    // routed implies that a dot was found, so substr(0, dot) is the name without its extension:
    // "ab12" for "ab12.mp3". The resource manager supplies the rest of the path.
    if (routed && root && root->resourcemanager)
        path = persistent + "/" +
               root->resourcemanager->GetResFullPath(ResHandle(filename.substr(0, dot), int32_t(type)));
    else if (routed)
        Log::Error("[error] MusicZipPathFunc: no resource manager; " + filename + " goes to the persistent root");
    Log::Info("extension: " + extension + "    path:" + path);
    // A package never replaces the app's own files: the entry is skipped.
    if (Paths::IsAppOwnDataFile(path)) {
        Log::Error("[error] package entry skipped: " + filename + " would replace one of the app's own files");
        return {};
    }
    return path;
}

void JQZimbrelServer::DownloadError(const std::string& errorMsg) {
    PromptManager* prompts = Prompts();
    if (!prompts) {
        Log::Error("[error] DownloadError without a prompt window: " + errorMsg);
        return;
    }
    // This returns as soon as the prompt is up; the jump to the main screen happens only when the
    // user answers.
    prompts->ShowPrompt(
        EAlterType::oneButton, Localization::Get("key102"), errorMsg,
        [] {
            // The root and its managers are looked up again here, as the answer can come much
            // later than the failure; pointers kept from that time might no longer be valid.
            Zimbrel* root = Zimbrel::GETINSTANCE;
            if (root && root->modulemanager) {
                ModuleManager* mm = root->modulemanager;
                mm->JumpModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eFadeInOut);
                // Mended: the prompt window opens as a window at start-up and
                // stays the current one until another opens. A failure met on
                // a screen with no window of its own (my recordings) would
                // close the prompt window itself, and no prompt could show
                // again.
                UIBase* w = mm->currentUIWindow.get();
                if (w && w->moduleID() != int32_t(EModuleLayerUk::none))
                    mm->CloseWindow(false, EModuleTransitionType::eDirectOpen);
            }
            if (PromptManager* p = Prompts()) p->CloseLoading();
        },
        nullptr);
}

// The package is unpacked from memory in one go, within the frame in which the transfer ended, so
// a large one holds that frame up.
bool JQZimbrelServer::UnpackPackage(const std::string& bytes) {
    std::istringstream stream(bytes);
    return ZipHelper::UnzipFile(
        stream, true, [this](const std::string& file) { return MusicZipPathFunc(file); },
        PathUtil::GetPersistentPath());
}

void JQZimbrelServer::DownloadCourse(const std::string& courseName, std::function<void()> finishAction,
                                     std::function<void(float)> processAction, bool showLoad) {
    if (showLoad)
        if (PromptManager* p = Prompts()) p->ShowLoading();
    // The return comes before the package is there; code that needs the unpacked files belongs in
    // finishAction.
    ZTimer::GetAddACorotine(DownCourse(courseName, std::move(finishAction), std::move(processAction)));
}

void JQZimbrelServer::DownloadLibrary(const std::string& id, std::function<void()> finishAction,
                                      std::function<void(float)> processAction, bool showLoad) {
    if (showLoad)
        if (PromptManager* p = Prompts()) p->ShowLoading();
    ZTimer::GetAddACorotine(DownLoadLibrary(id, std::move(finishAction), std::move(processAction)));
}

// Both kinds of package share this coroutine. Its parameters are values because they must live in
// the coroutine's frame until the transfer ends.
Task JQZimbrelServer::DownPackage(std::string url, std::function<void()> finishAction,
                                  std::function<void(float)> processAction,
                                  std::function<void(const std::string& error)> failed) {
    auto req = HttpClient::Get(url);
    while (!req->isDone()) {
        if (processAction) processAction(req->progress());
        co_await NextFrame();
    }
    // The order matters: the bytes are unpacked only after a transfer without error, so an error
    // reply is not handed to the unzipper.
    if (req->error().empty() && UnpackPackage(req->text())) {
        // The loading window is not closed on this path; only a failure closes it here.
        if (finishAction) finishAction();
        co_return;
    }
    // A package that cannot be unpacked ends as a failed transfer does
    // (an empty error text tells the two apart in the log).
    if (PromptManager* p = Prompts()) p->CloseLoading();
    // Called without a test, unlike the two optional actions: an empty function would throw, so
    // each caller has to pass a handler.
    failed(req->error());
}

// Not a coroutine itself: it builds the address and the handler at once and returns DownPackage's
// task.
Task JQZimbrelServer::DownCourse(std::string courseName, std::function<void()> finishAction,
                                 std::function<void(float)> processAction) {
    // Course "ab" gives courseUrl + "/ab.zip". Without a courseUrl the address stays empty, so no
    // request goes to a bare "/ab.zip" and the failure handler reports it.
    const std::string url = courseUrl.empty() ? std::string() : courseUrl + "/" + Url::Encode(courseName, true) + ".zip";
    Log::Info("DownCourse :" + url);
    return DownPackage(url, std::move(finishAction), std::move(processAction),
                       [this, url, courseName](const std::string& error) {
                           if (error.empty()) {
                               Log::Error("[error] DownCourse: the package of " + courseName +
                                          " cannot be unpacked; nothing was written");
                           } else {
                               Log::Error("[error] DownCourse www.url:" + Url::WithoutQuery(url));
                               Log::Error("[error] DownCourse www.error:" + error);
                           }
                           DownloadError(Localization::Get("key274"));
                       });
}

Task JQZimbrelServer::DownLoadLibrary(std::string id, std::function<void()> finishAction,
                                      std::function<void(float)> processAction) {
    // Library songs come from the web service, not the course address, with the id as the last
    // path segment and no ".zip" added.
    const std::string url = serverUrl.empty() ? std::string() : serverUrl + "/music/downmusic/" + Url::Encode(id, true);
    return DownPackage(url, std::move(finishAction), std::move(processAction), [this, id](const std::string& error) {
        if (error.empty())
            Log::Error("[error] DownLoadLibrary: the package of song " + id + " cannot be unpacked; nothing was written");
        else
            Log::Error("[error] DownLoadLibrary www.error:" + error);
        // The prompt shows the same text for a failed transfer and a failed unpacking; only the
        // log separates them.
        DownloadError(Localization::Get("key275"));
    });
}

}  // namespace zimbrel
