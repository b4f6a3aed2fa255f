#include "device/audio/AudioBindings.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace zimbrel {

namespace {

AudioBindings Defaults() {
    AudioBindings b;
    b.loadClip = [](const std::string&, AudioResType, AudioBindings::ClipCallback cb) {
        if (cb) cb(nullptr);
    };
    b.loadClipSync = [](const std::string&, AudioResType) -> AudioClipPtr { return nullptr; };
    b.loadMixer = [](const std::string& name, AudioBindings::MixerCallback cb) {
        AudioMixerPtr m;
        std::filesystem::path file;
        if (Paths::SafeJoin(Paths::Package() / "Audio", name + ".json", file)) m = AudioMixer::LoadFile(file);
        else Log::Error("[error] audio mixer: refused name " + name);
        if (cb) cb(m);
    };
    b.audioName = [](const std::string& n) { return n; };
    b.soundsOff = [] { return false; };
    b.staticUIParent = []() -> GameObject* {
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

void AudioBindings::Reset() { Get() = Defaults(); }

}  // namespace zimbrel
