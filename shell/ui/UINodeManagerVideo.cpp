// Lesson videos on UI textures: the video members of UINodeManager.
#include <cctype>
#include <exception>

#include "platform/core/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Paths.h"
#include "platform/net/Url.h"
#include "platform/video/MediaPlayer.h"
#include "platform/video/VideoPlayer.h"
#include "shell/config/Config.h"
#include "shell/core/Console.h"
#include "shell/core/ZTimer.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {

namespace {
// Side of the square texture given to each new texture player; the clip's own proportions are not
// consulted.
constexpr int kVideoTextureSide = 1024;

// The length is tested first, because size() - 4 would wrap around for a shorter name. The match
// is case-sensitive: "a.mp4" ends so, "a.MP4" does not.
bool EndsWithMp4(std::string_view s) { return s.size() >= 4 && s.substr(s.size() - 4) == ".mp4"; }

GameObject* VideoParent(UINodeManager& m) {
    Transform* t = m.StaticUIParent();
    return t ? t->gameObject() : nullptr;
}

// A player object under the persistent parent; at the scene root, kept
// across scenes like that parent, when there is none.
std::shared_ptr<GameObject> MakePlayerObject(UINodeManager& m, const std::string& name) {
    GameObject* parent = VideoParent(m);
    auto obj = GameObject::Create(name, parent);
    if (!parent) obj->dontDestroyOnLoad = true;
    return obj;
}
}  // namespace

UINodeManager::DownloadTask UINodeManager::Download = &UINodeManager::DownloadUnavailable;
// With this default, VideoUrl gives an address without a host, such as "/intro.mp4".
std::function<std::string()> UINodeManager::CourseUrl = [] { return std::string(); };
// Asks the resource manager once the root has one; before that the key "intro" gives
// "Video/intro.mp4". VideoLocalPath joins the result to the data folder.
std::function<std::string(const std::string&)> UINodeManager::MovieFullName = [](const std::string& key) {
    auto* root = Zimbrel::GETINSTANCE;
    if (root && root->resourcemanager)
        return root->resourcemanager->GetResFullPath(ResHandle(key, int32_t(EResType::Movie)));
    return "Video/" + key + ".mp4";
};

// The strings are taken by value, so the coroutine frame owns them however long it lives. The
// finish and progress handlers are ignored; OnError may be empty, as it is when PlayVideoOnTexture
// starts the download.
Task UINodeManager::DownloadUnavailable(std::string url, std::string, std::function<void()>,
                                        std::function<void(float)>,
                                        std::function<void(const std::string&)> OnError) {
    Log::Error("[error] no download service for " + url);
    if (OnError) OnError("download service not available");
    co_return;
}

// Turns a caller's name into the key shared by the player maps, the local path and the URL. Each
// trailing ".mp4" goes, so a configured "intro.mp4.mp4" becomes "intro". An empty result means the
// name was refused, and callers must test for it.
std::string UINodeManager::VideoKey(std::string_view videoName) {
    std::string n = ConfigData::Instance().GetVideoName(videoName);
    while (EndsWithMp4(n)) n.resize(n.size() - 4);
    // Tested after the stripping, since a name of just ".mp4" is empty by now.
    if (n.empty() || !Paths::IsSafeRelative(n)) {
        Log::Error("[error] refused video name: " + std::string(videoName));
        return {};
    }
    return n;
}

std::string UINodeManager::VideoUrl(const std::string& key) {
    return (CourseUrl ? CourseUrl() : std::string()) + "/" + Url::Encode(key, true) + ".mp4";
}

// Gives the place where the video belongs, whether or not a file is there. Use out only after a
// true result.
bool UINodeManager::VideoLocalPath(const std::string& key, std::filesystem::path& out) {
    std::string full = MovieFullName ? MovieFullName(key) : std::string();
    if (full.empty() || !Paths::SafeJoin(Paths::Data(), full, out)) {
        Log::Error("[error] refused video path for: " + key);
        return false;
    }
    return true;
}

std::string UINodeManager::VideoSource(const std::string& key, bool& local) {
    std::filesystem::path p;
    std::error_code ec;
    // The error_code overload makes a file system error count as "not local" instead of throwing.
    // A refused path or a folder of that name also leads to the URL.
    local = VideoLocalPath(key, p) && std::filesystem::is_regular_file(p, ec);
    return local ? p.string() : VideoUrl(key);
}

// Expects a key from VideoKey, not a raw name. Null stands both for an unknown key and for a
// player that has been destroyed since.
VideoPlayer* UINodeManager::LivePlayer(const std::string& key) const {
    auto it = allPlayers.find(key);
    return it == allPlayers.end() ? nullptr : it->second.get();
}

IVideoPlayer* UINodeManager::FindVideoPlayer(const std::string& name) const {
    std::string key = VideoKey(name);
    VideoPlayer* vp = key.empty() ? nullptr : LivePlayer(key);
    return vp ? &vp->player() : nullptr;
}

// Null before the first PlayVideoOnUITexture and again after StopVideoOnTexture has closed that
// player.
MediaPlayer* UINodeManager::mediaPlayer() const { return avMediaPlayer.get(); }

// Returns the texture at once, possibly before it has a picture, or null for a refused name. A
// live player of that name is rewound and takes over the new finish and close callbacks; loop,
// download, OnStart and OnProcess count just when a new player is built.
TexturePtr UINodeManager::PlayVideoOnTexture(const std::string& videoName, bool loop, bool download,
                                             std::function<void()> OnFinish, VideoHandler OnStart,
                                             VideoHandler OnProcess, std::function<void()> OnClose) {
    std::string name = VideoKey(videoName);
    if (name.empty()) return nullptr;
    // Also drops the callbacks of dead players. Without this, a process handler left under the
    // same name would be called for the new player when OnProcess is empty.
    ForgetDeadPlayers();
    if (VideoPlayer* live = LivePlayer(name); live && (*live)->targetTexture()) {
        allPlayersCallBack[name] = std::move(OnFinish);
        allPlayersCloseCallBack[name] = std::move(OnClose);
        (*live)->SetTime(0);
        (*live)->Play();
        return (*live)->targetTexture();
    }
    allPlayers.erase(name);

    auto texture = std::make_shared<Texture2D>(kVideoTextureSide, kVideoTextureSide);
    texture->name = name;
    auto obj = MakePlayerObject(*this, name);
    auto* vp = obj->AddComponent<VideoPlayer>();
    vp->SetAudioOutput(obj->AddComponent<AudioSource>());
    IVideoPlayer& p = vp->player();
    // The event carries just the player, so OnFinishPlay has to search for its key. The captured
    // manager must outlive the player.
    p.loopPointReached.Add([this](IVideoPlayer& pl) { OnFinishPlay(pl); });
    // The callbacks and the map entry are in place before playback starts, so an early finish
    // event already finds them.
    allPlayersCallBack[name] = std::move(OnFinish);
    allPlayersCloseCallBack[name] = std::move(OnClose);
    allPlayers[name] = Weak<VideoPlayer>(vp);
    p.SetTargetTexture(texture);
    p.SetLooping(loop);
    if (OnProcess) onPlayerProcess[name] = std::move(OnProcess);

    bool local = false;
    std::string source = VideoSource(name, local);
    p.SetUrl(source);
    // The video plays from the URL while a copy is fetched later; once the file is stored,
    // VideoSource picks it for the next new player.
    if (!local && download) {
        std::filesystem::path savePath;
        if (VideoLocalPath(name, savePath)) {
            std::string url = source, save = savePath.string();
            // Runs after this function has returned, hence the captured copies. The Download hook
            // is read when the timer fires, so one installed in the meantime is used.
            ZTimer::Instance()->RunOnMainThread(
                [url, save, name] {
                    if (!Download) return;
                    ZTimer::AddACoroutine(Download(
                        url, save, [name] { Console::Log("DownloadVideo:" + name, Console::green); }, nullptr,
                        nullptr));
                },
                10.0f);
        }
    }
    // With OnStart the player is just prepared, and starting it is left to the handler. As the
    // handler hangs on both events, it can run more than once, for instance after a later seek.
    if (OnStart) {
        p.prepareCompleted.Add(OnStart);
        p.seekCompleted.Add(OnStart);
        p.Prepare();
    } else {
        p.Play();
    }
    return texture;
}

// Finds the key by comparing player addresses, then posts the finish callback through the timer
// instead of calling it inside the player's event.
void UINodeManager::OnFinishPlay(IVideoPlayer& player) {
    for (auto& [key, weak] : allPlayers) {
        VideoPlayer* vp = weak.get();
        if (!vp || &vp->player() != &player) continue;
        auto it = allPlayersCallBack.find(key);
        if (it == allPlayersCallBack.end() || !it->second) return;
        Weak<VideoPlayer> handle(vp);
        // Copies, because the map entry that key refers to may be erased before the timer fires.
        std::string name = key;
        ZTimer::Instance()->RunOnMainThread(
            [this, handle, name] {
                // Not when the player died or was stopped (and perhaps
                // replaced by a new one of that name) meanwhile.
                if (!handle || LivePlayer(name) != handle.get()) return;
                // Looked up afresh: if the video was replayed meanwhile, the newer callback is the
                // one to run.
                auto again = allPlayersCallBack.find(name);
                if (again == allPlayersCallBack.end() || !again->second) return;
                // A copy, since the callback may stop or replay this video and so erase or
                // overwrite the stored function while it runs.
                auto action = again->second;
                action();
            },
            0);
        return;
    }
}

// Uses one shared media player for whatever video is shown this way, so a new call replaces the
// previous video and its callbacks. The callbacks are stored before OpenMedia, ready for events
// raised while opening.
void UINodeManager::PlayVideoOnUITexture(const std::string& videoName, UITexture* uitexture, bool loop, bool,
                                         std::function<void()> OnFinish, std::function<void()> OnStart,
                                         MediaHandler OnProcess, std::function<void()> OnClose) {
    std::string name = VideoKey(videoName);
    if (name.empty()) return;
    avOnFinish = std::move(OnFinish);
    avOnStart = std::move(OnStart);
    avOnProcess = std::move(OnProcess);
    avOnClose = std::move(OnClose);
    // Stays set until StopVideoOnTexture; meanwhile pause, resume, restart and seek also act on
    // the shared player.
    isMesiaPlayer = true;
    // Built on first use, and again if either component has died with its object.
    if (!avVideoTex || !avMediaPlayer) {
        auto obj = MakePlayerObject(*this, "AVMediaPlayer");
        auto* mp = obj->AddComponent<MediaPlayer>();
        mp->SetAudioOutput(obj->AddComponent<AudioSource>());
        auto* binder = obj->AddComponent<MediaUITextureBinder>();
        binder->mediaPlayer.Reset(mp);
        mp->events.Add([this](MediaPlayer& m, MediaPlayerEvent e, int code) { OnAvMediaCallBack(m, e, code); });
        avMediaPlayer.Reset(mp);
        avVideoTex.Reset(binder);
    }
    avVideoTex->Bind(uitexture);
    bool local = false;
    std::string source = VideoSource(name, local);
    avMediaPlayer->SetLooping(loop);
    avMediaPlayer->OpenMedia(source, true);
}

void UINodeManager::OnAvMediaCallBack(MediaPlayer& player, MediaPlayerEvent event, int) {
    if (event == MediaPlayerEvent::FinishedPlaying) {
        if (avOnFinish) {
            // Copied because the callback may call StopVideoOnTexture, which clears the member
            // during the call. The same holds for the start callback below.
            auto a = avOnFinish;
            a();
        }
    } else if (event == MediaPlayerEvent::Started) {
        if (avOnStart) {
            auto a = avOnStart;
            a();
            player.Play();
        }
    }
}

void UINodeManager::ForgetDeadPlayers() {
    for (auto it = allPlayers.begin(); it != allPlayers.end();) {
        if (it->second) {
            ++it;
            continue;
        }
        // The side maps are cleaned first, while it->first is still valid; erasing the entry
        // invalidates the iterator.
        allPlayersCallBack.erase(it->first);
        allPlayersCloseCallBack.erase(it->first);
        onPlayerProcess.erase(it->first);
        it = allPlayers.erase(it);
    }
}

void UINodeManager::VideoProgressStep() {
    ForgetDeadPlayers();
    // Copies: a handler may stop or start videos.
    auto players = allPlayers;
    for (auto& [name, weak] : players) {
        VideoPlayer* vp = weak.get();
        if (!vp || !(*vp)->isPlaying()) continue;
        // Looked up in the live map, not a copy, so a video stopped by an earlier handler in this
        // step is skipped.
        auto it = onPlayerProcess.find(name);
        if (it == onPlayerProcess.end() || !it->second) continue;
        auto h = it->second;
        h(vp->player());
    }
    // Fetched after the loop, because a handler there may have closed the shared player.
    MediaPlayer* mp = avMediaPlayer.get();
    if (mp && isMesiaPlayer && mp->IsPlaying() && avOnProcess) {
        auto h = avOnProcess;
        h(*mp);
    }
}

void UINodeManager::PauseVideo(const std::string& name) {
    std::string key = VideoKey(name);
    if (VideoPlayer* vp = key.empty() ? nullptr : LivePlayer(key)) (*vp)->Pause();
    // The shared player is paused whatever name was given, even a refused one.
    if (isMesiaPlayer && avMediaPlayer) avMediaPlayer->Pause();
}

void UINodeManager::ResumeVideo(const std::string& name) {
    std::string key = VideoKey(name);
    if (VideoPlayer* vp = key.empty() ? nullptr : LivePlayer(key)) (*vp)->Play();
    if (isMesiaPlayer && avMediaPlayer) avMediaPlayer->Play();
}

void UINodeManager::RestartVideo(const std::string& name) {
    std::string key = VideoKey(name);
    if (VideoPlayer* vp = key.empty() ? nullptr : LivePlayer(key)) {
        (*vp)->SetFrame(0);
        (*vp)->Play();
    }
    if (isMesiaPlayer && avMediaPlayer) avMediaPlayer->Rewind();
}

// Seeks to a fraction of the video, clamped to 0..1, and leaves a texture player paused.
void UINodeManager::ChangeProcess(const std::string& name, float share) {
    if (!(share >= 0)) share = 0;  // NaN too
    if (share > 1) share = 1;
    std::string key = VideoKey(name);
    if (VideoPlayer* vp = key.empty() ? nullptr : LivePlayer(key)) {
        IVideoPlayer& p = vp->player();
        p.Pause();
        float fps = p.frameRate();
        // Length in seconds times share: 900 frames at 30 fps and a share of 0.5 give 15. A rate
        // of 0 seeks to the start instead of dividing by zero.
        p.SetTime(fps > 0 ? double(p.frameCount()) / fps * share : 0.0);
        p.Prepare();
    }
    if (isMesiaPlayer && avMediaPlayer) avMediaPlayer->SeekMs(avMediaPlayer->DurationMs() * share);
}

// Takes one of two paths per call. While the shared player is in use it is closed, and both
// arguments are ignored; otherwise the texture player of that name is stopped.
void UINodeManager::StopVideoOnTexture(const std::string& videoName, bool ExcueteCallback) {
    if (isMesiaPlayer) {
        // Cleared before the close callback runs, so a stop called from within it does not enter
        // this branch again.
        isMesiaPlayer = false;
        MediaPlayer* mp = avMediaPlayer.get();
        if (mp) mp->CloseMedia();
        auto close = std::exchange(avOnClose, nullptr);
        avOnStart = nullptr;
        avOnProcess = nullptr;
        avOnFinish = nullptr;
        if (close) close();
        if (mp) GameObject::Destroy(mp->gameObject());
        avMediaPlayer.Reset();
        avVideoTex.Reset();
        return;
    }
    std::string name = VideoKey(videoName);
    if (name.empty()) return;
    auto found = allPlayers.find(name);
    if (found == allPlayers.end()) return;
    VideoPlayer* vp = found->second.get();
    if (vp) {
        auto close = allPlayersCloseCallBack.find(name);
        if (ExcueteCallback && close != allPlayersCloseCallBack.end() && close->second) {
            auto action = close->second;
            // The 0.2 delay is longer than the 0.1 below, so the close callback is due after the
            // texture and object are destroyed.
            ZTimer::Instance()->RunOnMainThread(
                [action, name] {
                    Log::Info("StopVideo  CALLBACK  CALL:Action  VideoName:" + name);
                    action();
                },
                0.2f);
        }
        (*vp)->Pause();
        if (TexturePtr tex = (*vp)->targetTexture()) {
            // The object is held weakly, as it may be gone before the timer fires; the captured
            // texture pointer keeps the texture alive until then.
            Weak<GameObject> obj(vp->gameObject());
            ZTimer::Instance()->RunOnMainThread(
                [tex, obj] {
                    try {
                        tex->Destroy();
                        if (GameObject* g = obj.get()) GameObject::Destroy(g);
                    } catch (const std::exception& e) {
                        Log::Error(std::string("StopVideo Exception:") + e.what());
                    }
                },
                0.1f);
        }
    }
    // Forgotten at once, not in the delayed step: a new video of this name then gets its own
    // player, and the pending destruction touches just the captured old one.
    allPlayersCallBack.erase(name);
    allPlayersCloseCallBack.erase(name);
    allPlayers.erase(found);
    onPlayerProcess.erase(name);
}

}  // namespace zimbrel
