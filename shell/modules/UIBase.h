#pragma once
// Screen bases. Every screen is a component on the root of a screen template:
// UIBaseModule for full screens, UIBaseWindow for windows over them and
// UIBaseModuleLua for the scripts' screens, whose behaviour comes from three
// hooks the scripts set.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "shell/modules/IModuleBase.h"
#include "shell/ui/RefDic.h"
#include "shell/ui/UINode.h"

namespace zimbrel {

class UIBase : public Component, public IModuleBase {
public:
    UIBase() = default;
    // Copies (template instances) look their registry and panel up afresh
    // and hold no textures of the original.
    UIBase(const UIBase& o) : Component(o) {}

    // --- the contract ---
    Transform* mTransform() override { return gameObject() ? &gameObject()->transform() : nullptr; }
    void LoadModule(UIDataPtr moduledata) override = 0;
    bool UnloadModule(bool destroy) override = 0;
    void DidfinishTransition() override {}
    virtual int32_t moduleID() const = 0;

    // --- lifecycle ---
    void Awake() override;
    // The activation step: loads the path textures.
    void OnEnable() override;
    virtual void OnAwake() {}
    // Activates or deactivates the screen's object when its state differs.
    virtual void SetModuleActive(bool active);
    // Destroys the object (destroy) or hides it; then releases the textures.
    virtual void Unload(bool destroy);
    virtual void LoadAssets();
    virtual void UnLoadAssets();
    void OnDestroy() override;

    // --- node lookups in the screen's registry ---
    UILabel* GetUILabel(const std::string& name);
    UITexture* GetUITex(const std::string& name);
    UISprite* GetUISprite(const std::string& name);
    UIBasicSprite* GetUIBasicSprite(const std::string& name);
    UIButton* GetUIButton(const std::string& name);
    UINode* GetUINode(const std::string& name);
    RefDicObj* GetUIRefdic(const std::string& name);
    template <class T>
    T* GetUINode(const std::string& nodename) {
        RefDicObj* r = refNodes();
        return r ? r->GetUINode<T>(nodename) : nullptr;
    }

    // --- handlers ---
    // Adds fn to a handler list as this screen's handler `name`: once,
    // however often the screen is shown and loaded (owner and name make the
    // handler the same one).
    void AddHandler(EventDelegate::List& list, const std::string& name, std::function<void()> fn);
    // The same for the click list of the registry's button `button`; false
    // when the template has no such button.
    bool AddClick(const std::string& button, const std::string& name, std::function<void()> fn);

    UIPanel* GetPanel() { return panel(); }
    int32_t GetModuleID() const { return moduleID(); }

    // Textures this screen holds a reference of (tests and diagnostics).
    int heldTextureCount() const;

protected:
    RefDicObj* refNodes();
    UIPanel* panel();

private:
    // One path load made by this screen for one texture node.
    struct Acquired {
        Weak<UITexture> node;
        std::string path;
        bool arrived = false;  // the texture came and is on the node
        bool wanted = true;    // false once given up before it came
        bool done = false;     // the reference was given back (or never held)
    };
    void ReleaseAll();
    Weak<RefDicObj> _refNodes;
    Weak<UIPanel> panel_;
    std::vector<std::shared_ptr<Acquired>> acquired_;
};

class UIBaseModule : public UIBase {
public:
    // The screen's state for going back; none by default.
    virtual UIDataPtr GetCurrentState() { return nullptr; }
};

class UIBaseWindow : public UIBase {};

class UIBaseModuleLua : public Cloneable<UIBaseModuleLua, UIBase> {
public:
    int32_t ModuleID = 0;
    std::function<void(UIDataPtr)> OnLoadModule;
    std::function<bool(bool)> OnUnloadModule;
    std::function<void()> OnDisfinishTrans;

    void LoadModule(UIDataPtr moduledata) override;
    bool UnloadModule(bool destroy) override;
    void DidfinishTransition() override;
    int32_t moduleID() const override { return ModuleID; }
};

// Registers the template reader of UIBaseModuleLua ("ModuleID").
void RegisterScreenTemplates();

}  // namespace zimbrel
