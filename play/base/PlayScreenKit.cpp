/*
 * Looks up the root's managers and a screen's nodes by name for the play screens. A failed lookup
 * is logged and answered with null or false, so callers must test what they get.
 */
#include "play/base/PlayScreenKit.h"

#include "device/audio/AudioManager.h"
#include "platform/core/Log.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel::play {
namespace {

GameObject* Search(GameObject& parent, const std::string& name) {
    for (const auto& c : parent.children()) {
        // A destroyed child is skipped together with everything below it.
        if (!c || c->destroyed()) continue;
        if (c->name == name) return c.get();
        // A child's whole subtree comes before its next sibling, so of two nodes with one name the
        // deeper one under an earlier child wins.
        if (GameObject* found = Search(*c, name)) return found;
    }
    return nullptr;
}

std::string ScreenName(UIBase& screen) { return screen.gameObject() ? screen.gameObject()->name : "screen"; }

}  // namespace

ModuleManager* Modules(const char* op) {
    auto* root = Zimbrel::GETINSTANCE;
    if (root && root->modulemanager) return root->modulemanager;
    Log::Error(std::string("[error] ") + op + ": no module manager");
    return nullptr;
}

void PlaySound(const std::string& name) {
    auto* root = Zimbrel::GETINSTANCE;
    if (root && root->audiomanager) root->audiomanager->PlaySound(name);
    else Log::Warning("sound " + name + ": no sound manager");
}

GameObject* FindNode(UIBase& screen, const std::string& name) {
    // The screen's own object is not compared, just what lies below it.
    GameObject* found = screen.gameObject() ? Search(*screen.gameObject(), name) : nullptr;
    if (!found) Log::Error("[error] " + ScreenName(screen) + ": no node " + name);
    return found;
}

bool ShowNode(UIBase& screen, const std::string& name, bool show) {
    GameObject* go = FindNode(screen, name);
    if (go) go->SetActive(show);
    return go != nullptr;
}

void LogMissingComponent(UIBase& screen, const std::string& name) {
    Log::Error("[error] " + ScreenName(screen) + ": node " + name + " lacks the component asked for");
}

}  // namespace zimbrel::play
