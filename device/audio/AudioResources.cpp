/*
 * Fills in AudioBindings' delivery functions with calls to a resource manager, unwrapping its
 * results to clips or mixers. The functions capture a plain pointer to the manager and stay
 * installed until replaced.
 */
#include "device/audio/AudioResources.h"

#include "device/audio/AudioBindings.h"
#include "platform/audio/AudioMixer.h"
#include "shell/resources/ResourceLoader.h"
#include "shell/resources/ResourceManager.h"

namespace zimbrel {

void RegisterAudioPackageLoaders() {
    // A file that can't be found or loaded gives an empty ResObject rather than an error.
    ResourceLoader::RegisterPackageLoader(EResType::Audiomixer, [](const std::string& name) -> ResObject {
        auto path = ResourceLoader::FindPackageFile(name, {".json"});
        if (!path) return {};
        auto mixer = AudioMixer::LoadFile(*path);
        if (!mixer) return {};
        return ResObject(mixer);
    });
}

void BindAudioToResources(ResourceManager& rm) {
    RegisterAudioPackageLoaders();
    ResourceManager* m = &rm;
    auto& b = AudioBindings::Get();
    b.loadClip = [m](const std::string& name, AudioResType type, AudioBindings::ClipCallback cb) {
        m->LoadRes(name, int32_t(type), [cb](const ResHandlePtr& h) {
            // A null handle still reaches the callback, as a null clip, so the requester learns
            // that the load ended.
            if (cb) cb(h ? h->Ref.Get<AudioClip>() : nullptr);
        });
    };
    b.loadClipSync = [m](const std::string& name, AudioResType type) {
        return m->LoadSync(name, int32_t(type)).Get<AudioClip>();
    };
    b.loadMixer = [m](const std::string& name, AudioBindings::MixerCallback cb) {
        m->LoadRes(name, EResType::Audiomixer, [cb](const ResHandlePtr& h) {
            if (cb) cb(h ? h->Ref.Get<AudioMixer>() : nullptr);
        });
    };
}

}  // namespace zimbrel
