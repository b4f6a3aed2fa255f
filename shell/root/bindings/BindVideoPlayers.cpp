#include "platform/script/LuaBind.h"
#include "platform/video/IVideoPlayer.h"
#include "platform/video/MediaPlayer.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

// What the video handlers of the node manager hand to scripts: the texture
// player (borrowed: it is handed to a handler for the call, and lives inside
// its VideoPlayer component) and the media player (a component, held weakly).
void BindVideoPlayers(lua_State* L) {
    lua::LuaClass<IVideoPlayer>(L, "VideoPlayer")
        .Borrowed()
        .Method("Play", &IVideoPlayer::Play)
        .Method("Pause", &IVideoPlayer::Pause)
        .Method("Prepare", &IVideoPlayer::Prepare)
        .Method("isPlaying", &IVideoPlayer::isPlaying)
        .Property<double>("time", Fn([](IVideoPlayer* p) { return p->time(); }),
                          Fn([](IVideoPlayer* p, double t) { p->SetTime(t); }))
        .Property<int64_t>("frame", Fn([](IVideoPlayer* p) { return p->frame(); }),
                           Fn([](IVideoPlayer* p, int64_t f) { p->SetFrame(f); }))
        .ReadOnly<uint64_t>("frameCount", Fn([](IVideoPlayer* p) { return p->frameCount(); }))
        .ReadOnly<float>("frameRate", Fn([](IVideoPlayer* p) { return p->frameRate(); }));
    lua::LuaClass<MediaPlayer>(L, "MediaPlayer")
        .Method("Play", &MediaPlayer::Play)
        .Method("Pause", &MediaPlayer::Pause)
        .Method("Rewind", &MediaPlayer::Rewind)
        .Method("SeekMs", &MediaPlayer::SeekMs)
        .Method("IsPlaying", &MediaPlayer::IsPlaying)
        .Method("CurrentTimeMs", &MediaPlayer::CurrentTimeMs)
        .Method("DurationMs", &MediaPlayer::DurationMs);
}

}  // namespace zimbrel
