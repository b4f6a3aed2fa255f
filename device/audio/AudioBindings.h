#pragma once
// What the sound manager needs from the rest of the app, as replaceable
// functions: clip and mixer delivery (the resource manager), the localised
// sound name (ConfigData by default), the sound switch (UserDataUk.audiomute
// by default) and the static UI root (the root's UI node manager's by
// default). The root wires the resource manager at start-up; the other
// defaults let the manager run on its own (tests, tools): the mixer comes
// from the package's "Audio/<name>.json", clips are not found.
#include <functional>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace zimbrel {

class GameObject;

// Resource types the sound manager asks for (values of EResType).
enum class AudioResType : int { Audio = 3, BGM = 9, WavBGM = 12, Audiomixer = 14 };

struct AudioBindings {
    using ClipCallback = std::function<void(AudioClipPtr)>;
    using MixerCallback = std::function<void(AudioMixerPtr)>;

    // Asynchronous delivery of a clip by name and type; the callback gets null
    // when what arrived is not an audio clip. It may run before the call returns.
    std::function<void(const std::string& name, AudioResType type, ClipCallback)> loadClip;
    // Synchronous load (backing tracks); null when not available.
    std::function<AudioClipPtr(const std::string& name, AudioResType type)> loadClipSync;
    // Delivery of a mixer asset by name; null when it is not a mixer.
    std::function<void(const std::string& name, MixerCallback)> loadMixer;
    // The localised interface-sound name ("combo10" -> "combo10_en").
    std::function<std::string(const std::string& name)> audioName;
    // The game-sound switch: true while interface sounds are off.
    std::function<bool()> soundsOff;
    // The object under which the manager places its sources.
    std::function<GameObject*()> staticUIParent;

    static AudioBindings& Get();
    // Back to the defaults.
    static void Reset();
};

}  // namespace zimbrel
