#pragma once
// The UI roots (the persistent parent under the root object and the
// per-scene parent found by tag), the full-screen touch mask, the loader
// of the localisation table, and lesson videos played onto UI textures.
// Scripts call OnUpdate every frame.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/scene/GameObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Texture2D.h"

namespace zimbrel {
class IVideoPlayer;
class VideoPlayer;
class MediaPlayer;
class MediaUITextureBinder;
class UITexture;
enum class MediaPlayerEvent;
}  // namespace zimbrel

namespace zimbrel {

class UINodeManager {
public:
    static constexpr const char* UIRootTag = "CameraRoot";
    // The touch mask's panel depth: above every panel the templates use.
    static constexpr int MaskDepth = 100000;

    // Makes the root object's persistent UI children as the app has them:
    // "Camera" and, under it, the touch mask "MaskPanel": a panel on top of
    // every other with a collider covering the configuration's screen size,
    // inactive (mask off). Existing children are completed, not doubled.
    // The boot scene and the tests' worlds both build their roots here.
    static GameObject* CreateUIRoots(GameObject* root);

    // root: the root object; its child "Camera" is the persistent UI parent
    // and that child's "MaskPanel" the touch mask.
    explicit UINodeManager(GameObject* root);

    // The root object's child "Camera" (null when missing); scripts may set it.
    Transform* StaticUIParent() const;
    void SetStaticUIParent(Transform* t);
    // The transform of the object tagged "CameraRoot"; found again after the
    // cached one was destroyed (a scene change). Null when there is none.
    Transform* UIParent();
    bool UIMaskState() const;

    // Per-frame step: ends an expired timed touch block.
    void OnUpdate();
    // true: mask off; false: mask on; either way a timed block is cancelled.
    void SetTouchState(bool state);
    // Mask on until `time` seconds of game time from now (the later end wins).
    void DisableTouch(float time);
    // The localised text of a key.
    static std::string Get(const std::string& key);

    // End of the current timed block in game seconds; -1 when there is none.
    float disableTime() const { return timed_ ? disableTime_ : -1.0f; }

    // ---- videos ----
    // Two kinds of player: texture players, one per video name, each
    // rendering into a 1024 x 1024 texture of its own; and one media player
    // at a time, showing its frames straight on a caller's UI texture.
    using VideoHandler = std::function<void(IVideoPlayer&)>;
    using MediaHandler = std::function<void(MediaPlayer&)>;

    // Plays a video with a texture player and returns its texture (none when
    // the name is refused). Replaying a live name reuses its player and
    // texture from time 0 and replaces only the finish and close actions.
    TexturePtr PlayVideoOnTexture(const std::string& videoName, bool loop, bool download,
                                  std::function<void()> OnFinish, VideoHandler OnStart, VideoHandler OnProcess,
                                  std::function<void()> OnClose);
    // Plays a video with the media player bound to uitexture.
    void PlayVideoOnUITexture(const std::string& videoName, UITexture* uitexture, bool loop, bool download,
                              std::function<void()> OnFinish, std::function<void()> OnStart,
                              MediaHandler OnProcess, std::function<void()> OnClose);
    void PauseVideo(const std::string& name);
    void ResumeVideo(const std::string& name);
    void RestartVideo(const std::string& name);
    // Seeks to share (0..1) of the length.
    void ChangeProcess(const std::string& name, float share);
    // Ends the media-player video when one is active (its close action runs
    // at once); otherwise stops and releases the texture video of that name
    // (its close action, when ExcueteCallback, 0.2 s later).
    void StopVideoOnTexture(const std::string& videoName, bool ExcueteCallback);
    // End event of a texture player: its finish action runs at the next
    // scheduler step unless the video was stopped meanwhile.
    void OnFinishPlay(IVideoPlayer& player);
    void OnAvMediaCallBack(MediaPlayer& player, MediaPlayerEvent event, int code);

    // The one key of a video name: the edition's name, without ".mp4".
    // Empty (logged) when the name could leave the video folder.
    static std::string VideoKey(std::string_view videoName);
    // The content server's address of a key (percent-encoded, ".mp4" once).
    static std::string VideoUrl(const std::string& key);
    // Where a downloaded video of that key lives; false when refused.
    static bool VideoLocalPath(const std::string& key, std::filesystem::path& out);

    // The web client's plain download (url, savePath, OnCallBack, OnProcess,
    // OnError) as a stepwise task. Until the web client installs it, the
    // stand-in task logs and reports failure through OnError. Arguments are
    // taken by value: the task outlives the call.
    using DownloadTask = std::function<Task(std::string url, std::string savePath, std::function<void()> OnCallBack,
                                            std::function<void(float)> OnProcess,
                                            std::function<void(const std::string&)> OnError)>;
    static DownloadTask Download;
    static Task DownloadUnavailable(std::string url, std::string savePath, std::function<void()> OnCallBack,
                                    std::function<void(float)> OnProcess,
                                    std::function<void(const std::string&)> OnError);
    // The content server's course base of lesson videos. The web client owns
    // it; the composition root installs the reach (empty until then).
    static std::function<std::string()> CourseUrl;
    // The path table's full name of a lesson video (type Movie) under the
    // persistent folder: the root's resource manager's answer, or
    // "Video/<key>.mp4" without one. Tests may replace it.
    static std::function<std::string(const std::string& key)> MovieFullName;

    // The live texture player of a name, the media player (tests, diagnostics).
    IVideoPlayer* FindVideoPlayer(const std::string& name) const;
    MediaPlayer* mediaPlayer() const;
    bool isMediaVideoActive() const { return isMesiaPlayer; }

private:
    // Local file when present, else the remote address.
    static std::string VideoSource(const std::string& key, bool& local);
    VideoPlayer* LivePlayer(const std::string& key) const;
    void VideoProgressStep();
    static void FitMask(GameObject* mask);
    void ShowMask(bool on);

    // Drops every entry of a texture player that died without a stop (its
    // object destroyed elsewhere).
    void ForgetDeadPlayers();

    // Texture players and their actions, all keyed by the video's key: an
    // address of a dead player is never a key that a new one could reuse.
    std::map<std::string, Weak<VideoPlayer>> allPlayers;
    std::map<std::string, std::function<void()>> allPlayersCallBack;
    std::map<std::string, std::function<void()>> allPlayersCloseCallBack;
    std::map<std::string, VideoHandler> onPlayerProcess;
    bool isMesiaPlayer = false;
    Weak<MediaPlayer> avMediaPlayer;
    Weak<MediaUITextureBinder> avVideoTex;
    std::function<void()> avOnStart;
    MediaHandler avOnProcess;
    std::function<void()> avOnFinish;
    std::function<void()> avOnClose;

private:
    Weak<GameObject> staticUIParent_;
    Weak<GameObject> uiParent_;
    Weak<GameObject> MaskPanel;
    float disableTime_ = -1;
    bool timed_ = false;
};

}  // namespace zimbrel
