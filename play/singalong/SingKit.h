#pragma once
// Small helpers the sing-along screen's sources share (internal).
#include <functional>
#include <string>
#include <vector>

#include "device/audio/AudioManager.h"
#include "device/plugins/JQZimbrelRecord.h"
#include "device/plugins/PluginManager.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Controls.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel::singkit {

inline AudioManager* Audio() {
    auto* root = Zimbrel::GETINSTANCE;
    return root ? root->audiomanager : nullptr;
}

inline JQZimbrelRecord* Recorder() {
    auto* root = Zimbrel::GETINSTANCE;
    return root && root->pluginmanager ? root->pluginmanager->zimbrelRecord.get() : nullptr;
}

// The nearest object named `name` below `parent` (breadth first, so a
// template beside a row's content is found before copies made deeper in it),
// else null.
inline GameObject* Below(GameObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    // The first level on its own: most nodes asked for are direct children.
    std::vector<GameObject*> level;
    for (const auto& c : parent->children()) {
        if (!c || c->destroyed()) continue;
        if (c->name == name) return c.get();
    }
    for (const auto& c : parent->children())
        if (c && !c->destroyed()) level.push_back(c.get());
    while (!level.empty()) {
        std::vector<GameObject*> next;
        for (GameObject* g : level)
            for (const auto& c : g->children()) {
                if (!c || c->destroyed()) continue;
                if (c->name == name) return c.get();
                next.push_back(c.get());
            }
        level = std::move(next);
    }
    return nullptr;
}

template <class T>
T* BelowAs(GameObject* parent, const std::string& name) {
    GameObject* go = Below(parent, name);
    return go ? go->GetComponent<T>() : nullptr;
}

template <class T>
void Show(T* c, bool show) {
    if (c) c->gameObject()->SetActive(show);
}

inline void SetLocalX(GameObject* go, float x) {
    if (go) go->transform().localPosition.x = x;
}

// Every "Colored" taken out of a sprite name.
inline std::string Uncolored(std::string name) {
    for (size_t p; (p = name.find("Colored")) != std::string::npos;) name.erase(p, 7);
    return name;
}

inline bool Below(const GameObject* go, const GameObject* ancestor) {
    for (const GameObject* g = go ? go->parent() : nullptr; g; g = g->parent())
        if (g == ancestor) return true;
    return false;
}

inline void BindClick(UIButton* b, std::function<void()> fn, const void* owner, const char* name) {
    if (b) EventDelegate::Add(b->onClick, EventDelegate(std::move(fn), owner, name));
}


}  // namespace zimbrel::singkit
