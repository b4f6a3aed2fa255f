#include "shell/root/RootHooks.h"

#include <functional>
#include <memory>
#include <string>

#include "device/audio/AudioManager.h"
#include "device/plugins/BlePrompt.h"
#include "device/plugins/PluginManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/ui/Localization.h"
#include "play/music/CourseVideoDevices.h"
#include "shell/config/UserDataUk.h"
#include "shell/prompt/PromptManager.h"
#include "shell/prompt/WindowPrompt.h"
#include "shell/root/SceneJumpManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"
#include "webclient/api/JQZimbrelServer.h"
#include "webclient/social/ModuleShareUk.h"
#include "screens/recording/ModuleRecording.h"
#include "platform/core/Log.h"

namespace zimbrel {

void InstallWebClientHooks() {
    UINodeManager::CourseUrl = [] { return JQZimbrelServer::courseUrl; };
}

void InstallRootHooks(Zimbrel& root) {
    // The UI camera hears the app's sounds.
    if (Transform* camera = root.transform().Find("Camera"))
        if (!camera->gameObject()->GetComponent<AudioListener>()) camera->gameObject()->AddComponent<AudioListener>();
    // The prompt window's button sounds play through the sound manager.
    WindowPrompt::playSound = [](const std::string& name) {
        if (auto* r = Zimbrel::GETINSTANCE; r && r->audiomanager) r->audiomanager->PlaySound(name);
    };
    // So do the share window's.
    ModuleShareUk::playSound = WindowPrompt::playSound;
    // Lesson-video events light the fretboard and listen through the play
    // subsystem's seam to the analyser and the fretboard link.
    WindowPrompt::courseDevices = std::make_shared<CourseVideoDevices>();
    // The fretboard link's disconnection prompt is a prompt box.
    InstallBlePrompt(root.promptmanager);
    // The recording window's upload is the web client's.
    ModuleRecording::uploadFile = [](const std::string& title, const std::string& id, std::string bytes,
                                     ModuleRecording::UploadFinish finish) {
        if (auto* r = Zimbrel::GETINSTANCE; r && r->pluginmanager && r->pluginmanager->zimbrelServer)
            r->pluginmanager->zimbrelServer->UploadFile(title, id, std::move(bytes), std::move(finish));
        else
            Log::Error("[error] recording upload: no web client; nothing sent");
    };
    // The progress record syncs through the web client.
    UserDataUk::UserSysnData = [] {
        if (auto* r = Zimbrel::GETINSTANCE; r && r->pluginmanager && r->pluginmanager->zimbrelServer)
            r->pluginmanager->zimbrelServer->UserSysnData();
    };
    InstallWebClientHooks();
    // Entering the loading scene from the boot scene starts the loading screen.
    if (root.scenemanager) {
        Zimbrel* self = &root;
        root.scenemanager->onEnterLoadingFromStart = [self] { self->OnGameStartLua(); };
    }
}

}  // namespace zimbrel
