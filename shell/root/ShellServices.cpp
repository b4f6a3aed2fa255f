#include "shell/root/ShellServices.h"

#include "device/audio/AudioBindings.h"
#include "device/audio/AudioResources.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/ui/UITemplate.h"
#include "play/chart/ModuleGameUkFall.h"
#include "play/practice/ModuleGamePracticeUk.h"
#include "play/singalong/ModuleGameUkSing.h"
#include "play/songinfo/ModuleSongInfoUk.h"
#include "play/widgets/PlayWidgets.h"
#include "play/windows/ModuleGameEndUk.h"
#include "play/windows/ModuleGamePauseUk.h"
#include "play/strum/ModuleGameStrike.h"
#include "screens/chordlibrary/ModuleChordLibraryUk.h"
#include "screens/course/ModuleNewcomerLevelUk.h"
#include "screens/course/ModuleNewcomerUk.h"
#include "screens/loading/ModuleLoadingUk.h"
#include "screens/recording/ModuleRecording.h"
#include "screens/settings/ModuleSettingUk.h"
#include "shell/modules/UIBase.h"
#include "shell/modules/UIData.h"
#include "shell/modules/UITextureSource.h"
#include "shell/prompt/WindowPrompt.h"
#include "shell/resources/ResourceLoader.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/LuaManager.h"
#include "shell/ui/UINodeManager.h"
#include "shell/ui/WidgetTemplates.h"
#include "webclient/api/JQZimbrelServer.h"
#include "webclient/social/ModuleShareUk.h"

namespace zimbrel {

void InstallShellServices(ResourceManager& rm) {
    RegisterScreenTemplates();
    RegisterPromptTemplates();
    RegisterWidgetTemplates();
    // Lesson videos stored ahead of playing come through the web client.
    UINodeManager::Download = &JQZimbrelServer::Download;
    RegisterPlayWidgetTemplates();
    static bool screensRegistered = false;
    if (!screensRegistered) {
        ModuleLoadingUk::RegisterTemplate();
        ModuleGameEndUk::RegisterTemplate();
        ModuleGamePauseUk::RegisterTemplate();
        ModuleSongInfoUk::RegisterTemplate();
        ModuleGameUkFall::RegisterTemplate();
        ModuleGamePracticeUk::RegisterTemplate();
        ModuleGameStrike::RegisterTemplate();
        ModuleGameUkSing::RegisterTemplate();
        ModuleSettingUk::RegisterTemplate();
        ModuleChordLibraryUk::RegisterTemplate();
        ModuleNewcomerUk::RegisterTemplate();
        ModuleNewcomerLevelUk::RegisterTemplate();
        ModuleShareUk::RegisterTemplate();
        ModuleRecording::RegisterTemplate();
        screensRegistered = true;
    }
    ResourceLoader::RegisterPackageLoader(EResType::UIPrefab, [](const std::string& name) -> ResObject {
        auto file = ResourceLoader::FindPackageFile("UI/" + name, {".json"});
        if (!file) return {};
        auto bytes = ReadFile(*file, size_t(16) << 20);
        if (!bytes) return {};
        auto tpl = UITemplate::Parse(*bytes, name);
        if (!tpl) return {};
        return ResObject(tpl);
    });
    ResourceManager* manager = &rm;
    UIData::templateLoader = [manager](const std::string& name) -> GameObject* {
        auto tpl = manager->LoadSync(name, EResType::UIPrefab).Get<UITemplate>();
        return tpl ? tpl->root() : nullptr;
    };
    UITextureSource::Set({
        [manager](const std::string& path, std::function<void(TexturePtr)> done) {
            manager->LoadRes(path, EResType::Texture2D, [done](const ResHandlePtr& h) {
                if (done) done(h ? h->Ref.Get<Texture2D>() : nullptr);
            });
        },
        [manager](const std::string& path) { manager->Unload(path, EResType::Texture2D); },
    });
    BindAudioToResources(rm);
    ModuleSongInfoUk::ScriptState = [] { return LuaManager::GetMainState(); };
}

}  // namespace zimbrel
