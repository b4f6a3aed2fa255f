#pragma once
// Small helpers the play screens and their windows share: the root's module
// manager, interface sounds, and nodes of a screen's template found by name
// (a missing node is logged, never a crash).
#include <string>

#include "shell/modules/UIBase.h"

namespace zimbrel {

class ModuleManager;

namespace play {

// The root's module manager; null (logged with `op`) when there is none.
ModuleManager* Modules(const char* op);
// An interface sound through the root's sound manager.
void PlaySound(const std::string& name);

// The first object named `name` below the screen's object (depth first);
// null, logged as "[error] <screen>: no node <name>", when there is none.
GameObject* FindNode(UIBase& screen, const std::string& name);
// Shows or hides that node; false when it is missing.
bool ShowNode(UIBase& screen, const std::string& name, bool show);
void LogMissingComponent(UIBase& screen, const std::string& name);
// The component T on that node; null (logged) when the node or the
// component is missing.
template <class T>
T* NodeAs(UIBase& screen, const std::string& name) {
    GameObject* go = FindNode(screen, name);
    if (!go) return nullptr;
    T* c = go->GetComponent<T>();
    if (!c) LogMissingComponent(screen, name);
    return c;
}

}  // namespace play
}  // namespace zimbrel
