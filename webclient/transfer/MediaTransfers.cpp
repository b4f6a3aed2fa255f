// Lesson videos, covers and the plain file download. Every cache file is
// written whole to a temporary name and renamed: with no freshness test, a
// half-written file would count as stored for ever.
#include <algorithm>
#include <filesystem>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/image/ImageDecoder.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Localization.h"
#include "shell/core/PathUtil.h"
#include "shell/core/ZTimer.h"
#include "shell/prompt/PromptManager.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {

namespace fs = std::filesystem;

namespace {

// Serves lesson videos and cover images from files on disk, fetches over HTTP the ones that are
// missing, and saves a plain download to a path the caller names. On a miss a coroutine started
// through ZTimer waits for the request frame by frame, writes the bytes with Store and then opens
// the player or runs the waiting callbacks. Repeats are caught by three shared members:
// loadingVideos by video key, imgCallBack by cover name and DownloadVideoList by address. An entry
// has to leave its member when the transfer ends, or later requests for the same thing would start
// no transfer.
constexpr int kCoverSide = 512;

// Looked up anew on each call and null while there is no root, so callers test the result before
// use.
PromptManager* Prompts() {
    Zimbrel* root = Zimbrel::GETINSTANCE;
    return root ? root->promptmanager : nullptr;
}

void CloseLoading() {
    if (PromptManager* p = Prompts()) p->CloseLoading();
}

// Without a prompt window nothing plays and neither callback runs; the log line is the only trace.
void ShowVideo(const std::string& key, std::function<void()> onFinish, std::function<void()> onclose) {
    if (PromptManager* p = Prompts()) p->PlayVideo(key, std::move(onFinish), std::move(onclose));
    else Log::Error("[error] PlayVideo " + key + ": no prompt window");
}

// The error code of the folder creation is not looked at: the result rests on the write alone,
// which is what callers need to know.
bool Store(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!WriteFileAtomic(path, bytes)) {
        Log::Error("[error] cannot store " + path.string());
        return false;
    }
    return true;
}

// A cover texture: the decoded image, or a blank 512 x 512 one (logged)
// when the bytes do not decode.
TexturePtr CoverTexture(const std::string& bytes, const std::string& name) {
    std::string why;
    TexturePtr t = DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &why);
    if (t) return t;
    Log::Error("[error] cover " + name + " does not decode: " + why);
    // Returning a blank texture instead of null lets a cover callback read null as "name refused
    // or transfer failed", not as "bad image".
    return std::make_shared<Texture2D>(kCoverSide, kCoverSide);
}

// With a start position of 0, rfind can match only at index 0, so this tests the prefix without
// searching the rest of the string.
bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

}  // namespace

// ---- lesson videos ----------------------------------------------------------

void JQZimbrelServer::PlayVideo(const std::string& videoname, bool directPlay, float loading,
                                std::function<void()> onFinish, std::function<void()> onclose) {
    PromptManager* prompts = Prompts();
    std::function<void(float)> process;
    if (!directPlay && prompts) {
        prompts->ShowLoading();
        prompts->ShowProcessing();
        process = prompts->OnProcess();
    }
    // The edition's name of the video, the one key players and caches share.
    std::string key = UINodeManager::VideoKey(videoname);
    // Without a key there is nothing to fetch or cache. onFinish still runs, so a caller waiting
    // for the end of the video goes on; onclose does not.
    if (key.empty()) {
        CloseLoading();
        DownloadError(Localization::Get("key276"));
        if (onFinish) onFinish();
        return;
    }
    ZTimer::GetAddACorotine(
        DownLoadVideo(key, directPlay, std::move(process), loading, std::move(onFinish), std::move(onclose)));
}

// The parameters are taken by value because the coroutine goes on after PlayVideo has returned;
// references to the caller's strings and functions would dangle after the first NextFrame.
Task JQZimbrelServer::DownLoadVideo(std::string key, bool directPlay, std::function<void(float)> process,
                                    float loading, std::function<void()> onFinish, std::function<void()> onclose) {
    float elapsed = 0;
    // No content address: the transfer fails at once as a transfer error.
    const std::string url = courseUrl.empty() ? std::string() : UINodeManager::VideoUrl(key);
    fs::path cache;
    // When this is false, the cache is neither looked up nor written, and the video is transferred
    // again on each request.
    const bool cacheable = UINodeManager::VideoLocalPath(key, cache);
    std::error_code ec;
    // The error code overload does not throw: a path that cannot be examined counts as not stored
    // and leads to a transfer.
    if (cacheable && fs::is_regular_file(cache, ec)) {
        CloseLoading();
        Log::Error(key + " is Downlaoded ,play Direct");
        ShowVideo(key, onFinish, onclose);
        co_return;
    }
    // Direct play opens the player before the transfer starts; the transfer below then runs
    // alongside it.
    if (directPlay) ShowVideo(key, onFinish, onclose);
    // One transfer per key at a time: a repeat ends here without a second request. With directPlay
    // its player has already been opened above.
    if (std::find(loadingVideos.begin(), loadingVideos.end(), key) != loadingVideos.end()) {
        CloseLoading();
        co_return;
    }
    loadingVideos.push_back(key);
    // Each exit below this point has to call forget, otherwise the key would stay listed and the
    // video could not be fetched again while this object lives.
    auto forget = [this, key] { loadingVideos.erase(std::remove(loadingVideos.begin(), loadingVideos.end(), key),
                                                    loadingVideos.end()); };
    Log::Info("Start DownloadVideo:" + Url::WithoutQuery(url));
    auto req = HttpClient::Get(url);
    float lastProgress = 0, stall = 0;
    while (true) {
        if (req->isDone()) {
            CloseLoading();
            // The key is released before the player opens or onFinish runs, so code called from
            // there can ask for the same video again without being taken for a repeat.
            forget();
            if (req->error().empty()) {
                Log::Info("DownLoad Video : >>write to path: " + cache.string() +
                          "  >>> bytesLength:" + std::to_string(req->text().size()));
                if (cacheable) Store(cache, req->text());
                ShowVideo(key, onFinish, onclose);
            } else {
                Log::Error("[error] DownVIDEO www.error:" + req->error());
                DownloadError(Localization::Get("key276"));
                if (onFinish) onFinish();
            }
            co_return;
        }
        const float progress = req->progress();
        if (process) process(progress);
        const float dt = Time::deltaTime();
        // The time since progress last changed; any change sets it back to 0. As lastProgress
        // starts at 0, a transfer that stays at 0 counts as stalled from the first frame.
        stall = progress == lastProgress ? stall + dt : 0;
        lastProgress = progress;
        elapsed += dt;
        // Two limits, in the unit of Time::deltaTime. With loading = 10, a transfer stuck at 0.4
        // is given up once more than 10 have passed without a change, and one that still moves
        // once more than 20 have passed in all.
        if (elapsed > loading * 2 || stall > loading) {
            // Abandoned: nothing waits for it and its bytes are never stored.
            req->Cancel();
            forget();
            CloseLoading();
            if (PromptManager* p = Prompts())
                p->ShowPrompt(EAlterType::oneButton, Localization::Get("key98"), Localization::Get("key99"), nullptr,
                              nullptr);
            if (onFinish) onFinish();
            co_return;
        }
        co_await NextFrame();
    }
}

// ---- covers -----------------------------------------------------------------

std::string JQZimbrelServer::CoverUrl(const std::string& coverimg) {
    // A whole address is used as it stands; any other name is encoded and put under coverUrl.
    // Without a coverUrl the result is empty, and the request made with it ends as a transfer
    // error.
    if (StartsWith(coverimg, "http://") || StartsWith(coverimg, "https://")) return coverimg;
    return coverUrl.empty() ? std::string() : coverUrl + "/" + Url::Encode(coverimg, true);
}

// On refusal out is left untouched, so it may be read only after true.
bool JQZimbrelServer::CoverPath(const std::string& coverimg, std::string& out) {
    // A whole address becomes a nested name built from its text: scheme
    // dropped, every part checked, so it stays under the cover folder.
    std::string name = coverimg;
    for (const char* scheme : {"https://", "http://"})
        if (StartsWith(name, scheme)) name = name.substr(std::string(scheme).size());
    const size_t q = name.find_first_of("?#");
    if (q != std::string::npos) name.resize(q);
    if (name.empty() || !Paths::IsSafeRelative(name) || name.find('\\') != std::string::npos) {
        Log::Error("[error] refused cover name: " + coverimg);
        return false;
    }
    Zimbrel* root = Zimbrel::GETINSTANCE;
    const std::string full = root && root->resourcemanager
                                 ? root->resourcemanager->GetResFullPath(ResHandle(name, int32_t(EResType::CoverImg)))
                                 : "Cover/" + name;
    fs::path p;
    // The second check covers the complete path, since GetResFullPath may have changed the name
    // that was checked above.
    if (full.empty() || !Paths::SafeJoin(Paths::Data(), full, p)) {
        Log::Error("[error] refused cover path for: " + coverimg);
        return false;
    }
    out = p.string();
    return true;
}

// The callback may run before this returns (refused name or stored file) or in a later frame, so
// callers must be ready for both.
void JQZimbrelServer::DownloadCover(const std::string& coverimg, std::function<void(TexturePtr)> callBack) {
    if (!callBack) return;
    std::string path;
    if (!CoverPath(coverimg, path)) {
        callBack(nullptr);
        return;
    }
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        // The size argument is 64 << 20, that is 67,108,864 bytes. A file that cannot be read
        // continues as empty bytes into CoverTexture.
        auto bytes = ReadFile(path, size_t(64) << 20);
        callBack(CoverTexture(bytes.value_or(std::string()), coverimg));
        return;
    }
    auto it = imgCallBack.find(coverimg);
    if (it == imgCallBack.end()) {
        // Registered before the coroutine starts, because DownloadImg finds its callback in this
        // map by cover name.
        imgCallBack[coverimg] = std::move(callBack);
        ZTimer::GetAddACorotine(DownloadImg(coverimg, path));
        return;
    }
    // Merged: the waiting ones first, in the order they came.
    auto first = std::move(it->second);
    // The old function moves into the new one, so the chain grows by nesting: after requests A, B
    // and C the entry holds ((A, B), C) and one transfer serves all three with the same texture.
    it->second = [first = std::move(first), next = std::move(callBack)](TexturePtr t) {
        if (first) first(t);
        next(t);
    };
}

Task JQZimbrelServer::DownloadImg(std::string coverimg, std::string path) {
    const std::string url = CoverUrl(coverimg);
    auto req = HttpClient::Get(url);
    co_await WaitForRequest(req);
    TexturePtr texture;
    if (req->error().empty()) {
        Store(path, req->text());
        // Decoded from the bytes in memory, so the cover appears even if it could not be stored.
        texture = CoverTexture(req->text(), coverimg);
    } else {
        Log::Error("[error] DownLoadImage: " + req->error() + "   url: " + Url::WithoutQuery(url));
    }
    auto it = imgCallBack.find(coverimg);
    if (it == imgCallBack.end()) co_return;
    // The function is moved out and its entry erased before the call. A callback that requests the
    // same cover again then makes a fresh entry instead of altering the function being run.
    auto waiting = std::move(it->second);
    imgCallBack.erase(it);
    if (waiting) waiting(texture);
}

// ---- plain download ---------------------------------------------------------

Task JQZimbrelServer::Download(std::string url, std::string savePath, std::function<void()> OnCallBack,
                               std::function<void(float)> OnProcess,
                               std::function<void(const std::string&)> OnError) {
    auto& list = DownloadVideoList;
    // A repeat of an address still in transfer ends at once, and none of its callbacks is called.
    if (std::find(list.begin(), list.end(), url) != list.end()) co_return;
    list.push_back(url);
    auto req = HttpClient::Get(url);
    while (!req->isDone()) {
        if (OnProcess) OnProcess(req->progress());
        co_await NextFrame();
    }
    // Taken off the list before the callbacks, so that they may start the same address again.
    list.erase(std::remove(list.begin(), list.end(), url), list.end());
    if (req->error().empty()) {
        // Success is reported only once the file is on disk; a failed write goes to OnError like a
        // failed transfer.
        if (Store(savePath, req->text())) {
            if (OnCallBack) OnCallBack();
        } else if (OnError) {
            OnError("cannot store the file");
        }
    } else if (OnError) {
        OnError(req->error());
    }
}

}  // namespace zimbrel
