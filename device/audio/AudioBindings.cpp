/*
 * Supplies the default functions behind AudioBindings and the one shared set the app uses. Get()
 * builds the set on first use, and callers may replace single members in it; Reset() puts the
 * defaults back. The defaults read clips and mixers from the package folder, run the callbacks
 * before returning and hand over null when nothing usable was found.
 */
#include "device/audio/AudioBindings.h"

#include <map>

#include "platform/audio/AudioDecoder.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {

namespace {

AudioBindings Defaults() {
    AudioBindings b;
    // Interface sounds straight from the package's "Sounds/<name>.wav"
    // (an extension in the name is dropped), decoded once.
    b.loadClip = [](const std::string& name, AudioResType type, AudioBindings::ClipCallback cb) {
        // One cache for the whole program: it belongs to the lambda's code, not to a set of
        // bindings, so it survives Reset().
        static std::map<std::string, AudioClipPtr> cache;
        AudioClipPtr clip;
        // "click.mp3" gives "click"; without a dot rfind returns npos and the whole name stays;
        // ".wav" leaves an empty stem, which yields null.
        std::string stem = name.substr(0, name.rfind('.'));
        if (type == AudioResType::Audio && !stem.empty()) {
            auto it = cache.find(stem);
            if (it != cache.end()) {
                clip = it->second;
            } else {
                std::filesystem::path file;
                if (Paths::SafeJoin(Paths::Package() / "Sounds", stem + ".wav", file)) {
                    if (auto bytes = ReadFile(file, size_t(16) << 20)) {
                        std::string err;
                        clip = AudioDecoder::DecodeWav(stem, reinterpret_cast<const uint8_t*>(bytes->data()),
                                                       bytes->size(), &err);
                        if (!clip) Log::Error("[error] sound " + stem + ": " + err);
                    }
                }
                // Failures are not cached, so a missing or broken file is tried again on the next
                // call.
                if (clip) cache[stem] = clip;
            }
        }
        if (cb) cb(clip);
    };
    b.loadClipSync = [](const std::string&, AudioResType) -> AudioClipPtr { return nullptr; };
    b.loadMixer = [](const std::string& name, AudioBindings::MixerCallback cb) {
        AudioMixerPtr m;
        std::filesystem::path file;
        if (Paths::SafeJoin(Paths::Package() / "Audio", name + ".json", file)) m = AudioMixer::LoadFile(file);
        else Log::Error("[error] audio mixer: refused name " + name);
        if (cb) cb(m);
    };
    b.audioName = [](const std::string& n) { return ConfigData::Instance().GetAudioName(n); };
    b.soundsOff = [] { return UserDataUk::audiomute; };
    b.staticUIParent = []() -> GameObject* {
        // The root's persistent UI parent ("Camera") once the UI node
        // manager exists; a kept "AudioRoot" object without one.
        if (auto* root = Zimbrel::GETINSTANCE; root && root->uinodemanager)
            if (Transform* t = root->uinodemanager->StaticUIParent()) return t->gameObject();
        // Looked up first so that later calls reuse the object instead of creating another.
        if (auto* go = Engine::Get().Find("AudioRoot")) return go;
        auto go = GameObject::Create("AudioRoot");
        go->dontDestroyOnLoad = true;
        return go.get();
    };
    return b;
}

}  // namespace

AudioBindings& AudioBindings::Get() {
    static AudioBindings b = Defaults();
    return b;
}

// Assigns into the same object, so references taken from Get() earlier stay valid.
void AudioBindings::Reset() { Get() = Defaults(); }

}  // namespace zimbrel
