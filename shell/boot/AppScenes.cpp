#include "shell/boot/AppScenes.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"
#include "shell/boot/UpdateManager.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {
namespace {

void AddUIRoot() {
    auto ui = GameObject::Create("UIRoot");
    ui->tag = UINodeManager::UIRootTag;
}

}  // namespace

void RegisterAppScenes() {
    auto& e = Engine::Get();
    e.RegisterScene(0, "Start", [] {
        auto boot = GameObject::Create("Zimbrel");
        // The version label is the first label under the boot object.
        GameObject::Create("Lb_Version", boot.get())->AddComponent<UILabel>();
        GameObject::Create("Lb_Text", boot.get())->AddComponent<UILabel>();
        // The UI camera and its touch mask, as the app and the tests make them.
        UINodeManager::CreateUIRoots(boot.get());
        AddUIRoot();
        boot->AddComponent<UpdateManager>();
    });
    e.RegisterScene(1, "Loading", [] { AddUIRoot(); });
    e.RegisterScene(2, "Main", [] { AddUIRoot(); });
    e.RegisterScene(3, "Game", [] { AddUIRoot(); });
}

}  // namespace zimbrel
