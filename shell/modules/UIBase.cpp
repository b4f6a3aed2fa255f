/*
 * Runs the common life of a screen: activation loads a texture for each registered node that has a
 * path but no texture, and unloading or destruction gives the references back. Every load has a
 * shared entry, held by the screen's list and by the load callback, whose flags decide who returns
 * the reference: ReleaseAll once the texture has arrived, otherwise the callback. Node lookups and
 * click handlers go through the registry component on the screen's root. Script screens add their
 * hooks around the same steps.
 */
#include "shell/modules/UIBase.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/ui/UITemplate.h"
#include "shell/modules/UITextureSource.h"

namespace zimbrel {

// One shared instance, built on first use. Load callbacks ask for it again when they run, so they
// use the Unload function set at that moment.
UITextureSource& UITextureSource::Current() {
    static UITextureSource s;
    return s;
}

// ---- UIBase ----

RefDicObj* UIBase::refNodes() {
    // Only a successful lookup is kept; while the component is absent, each call searches again.
    if (!_refNodes && gameObject()) _refNodes.Reset(gameObject()->GetComponent<RefDicObj>());
    return _refNodes.get();
}

UIPanel* UIBase::panel() {
    if (!panel_ && gameObject()) panel_.Reset(gameObject()->GetComponent<UIPanel>());
    return panel_.get();
}

void UIBase::AddHandler(EventDelegate::List& list, const std::string& name, std::function<void()> fn) {
    if (name.empty()) {
        Log::Error("[error] a screen handler needs a name");
        return;
    }
    EventDelegate::Add(list, EventDelegate(std::move(fn), this, name));
}

bool UIBase::AddClick(const std::string& button, const std::string& name, std::function<void()> fn) {
    UIButton* b = GetUIButton(button);
    // A missing button leaves the handler unadded and is reported to the caller only through the
    // result.
    if (!b) return false;
    AddHandler(b->onClick, name, std::move(fn));
    return true;
}

void UIBase::Awake() {
    refNodes();
    panel();
    OnAwake();
}

void UIBase::OnEnable() { LoadAssets(); }

void UIBase::SetModuleActive(bool active) {
    if (gameObject() && gameObject()->activeSelf() != active) gameObject()->SetActive(active);
}

void UIBase::Unload(bool destroy) {
    // The textures are released in both cases, so a hidden screen keeps none; its next activation
    // loads them again through OnEnable.
    if (destroy) GameObject::Destroy(gameObject());
    else SetModuleActive(false);
    UnLoadAssets();
}

void UIBase::LoadAssets() {
    if (!gameObject()) return;
    for (RefDicObj* r : gameObject()->GetComponentsInChildren<RefDicObj>(true)) {
        auto nodes = r->GetAllTypeNodes<UITexture>();
        if (!nodes) continue;
        for (UITexture* t : *nodes) {
            // Nodes that already show a texture are left alone, so calling this again fills only
            // the gaps.
            if (!t || t->mainTexture) continue;
            if (t->uitexturePath.empty()) {
                Log::Warning("tex path is null : " + t->gameObject()->name);
                continue;
            }
            // A load already under way for this node is not made twice.
            bool pending = std::any_of(acquired_.begin(), acquired_.end(), [&](const std::shared_ptr<Acquired>& a) {
                return a->node.get() == t && a->wanted && !a->done;
            });
            if (pending) continue;
            auto& src = UITextureSource::Current();
            if (!src.Load) {
                Log::Error("[error] no texture loader for " + t->uitexturePath);
                continue;
            }
            auto entry = std::make_shared<Acquired>();
            entry->node.Reset(t);
            entry->path = t->uitexturePath;
            acquired_.push_back(entry);
            // The callback captures the entry and not the screen, so it can still run after the
            // screen is gone and settle the reference from the flags alone.
            src.Load(entry->path, [entry](TexturePtr tex) {
                if (entry->done) return;
                if (!tex) {
                    // A failed load holds no reference.
                    entry->done = true;
                    return;
                }
                UITexture* node = entry->node.get();
                // All three must hold: the screen still wants the texture, the node still exists,
                // and nothing else has filled it. If a screen is hidden during loading, wanted is
                // false here and the path is unloaded below.
                if (entry->wanted && node && !node->mainTexture) {
                    node->mainTexture = std::move(tex);
                    entry->arrived = true;
                    return;
                }
                // Not wanted any more, or the node got a texture meanwhile:
                // give the reference back at once.
                entry->done = true;
                if (auto& s = UITextureSource::Current(); s.Unload) s.Unload(entry->path);
            });
        }
    }
    // Drops entries already settled, such as a load that failed within the Load call. Arrived and
    // still loading entries must stay, since ReleaseAll finds the references to give back through
    // them.
    acquired_.erase(std::remove_if(acquired_.begin(), acquired_.end(),
                                   [](const std::shared_ptr<Acquired>& a) { return a->done; }),
                    acquired_.end());
}

// Clears every texture on the registered nodes, including those that did not come from a path
// load. Only the path loads have entries, so only they are unloaded at the source by ReleaseAll.
void UIBase::UnLoadAssets() {
    if (!gameObject()) return;
    for (RefDicObj* r : gameObject()->GetComponentsInChildren<RefDicObj>(true)) {
        auto nodes = r->GetAllTypeNodes<UITexture>();
        if (!nodes) continue;
        for (UITexture* t : *nodes)
            if (t && t->mainTexture) t->mainTexture.reset();
    }
    ReleaseAll();
}

void UIBase::ReleaseAll() {
    // Taking the list over first leaves the member empty, so a second call, for instance from
    // OnDestroy after UnLoadAssets, cannot give a reference back twice.
    auto list = std::move(acquired_);
    acquired_.clear();
    auto& src = UITextureSource::Current();
    for (auto& a : list) {
        if (a->done) continue;
        if (!a->arrived) {
            // Still loading: its arrival gives the reference back.
            a->wanted = false;
            continue;
        }
        a->done = true;
        // The node lets go of the texture before its path is unloaded, so it does not go on
        // showing one whose reference was returned.
        if (UITexture* n = a->node.get()) n->mainTexture.reset();
        if (src.Unload) src.Unload(a->path);
    }
}

// Works from the entries alone and needs no walk over the screen's child objects.
void UIBase::OnDestroy() { ReleaseAll(); }

int UIBase::heldTextureCount() const {
    // With one texture arrived, one still loading and one failed, the count is 1.
    return int(std::count_if(acquired_.begin(), acquired_.end(),
                             [](const std::shared_ptr<Acquired>& a) { return a->arrived && !a->done; }));
}

UILabel* UIBase::GetUILabel(const std::string& name) { return GetUINode<UILabel>(name); }
UITexture* UIBase::GetUITex(const std::string& name) { return GetUINode<UITexture>(name); }
UISprite* UIBase::GetUISprite(const std::string& name) { return GetUINode<UISprite>(name); }
UIBasicSprite* UIBase::GetUIBasicSprite(const std::string& name) { return GetUINode<UIBasicSprite>(name); }
UIButton* UIBase::GetUIButton(const std::string& name) { return GetUINode<UIButton>(name); }
UINode* UIBase::GetUINode(const std::string& name) { return GetUINode<UINode>(name); }
RefDicObj* UIBase::GetUIRefdic(const std::string& name) { return GetUINode<RefDicObj>(name); }

// ---- UIBaseModuleLua ----

void UIBaseModuleLua::LoadModule(UIDataPtr moduledata) {
    // Activation comes before the hook, so the script fills a screen whose object has already been
    // switched on.
    SetModuleActive(true);
    if (OnLoadModule) OnLoadModule(std::move(moduledata));
    else Log::Error("[error]UIBaseModuleLua OnLoadModule Not Set :" + (gameObject() ? gameObject()->name : std::string()));
}

bool UIBaseModuleLua::UnloadModule(bool destroy) {
    // The hook runs after the object was hidden or marked for destruction and its textures
    // released. Without a hook the result is false.
    Unload(destroy);
    return OnUnloadModule ? OnUnloadModule(destroy) : false;
}

void UIBaseModuleLua::DidfinishTransition() {
    if (OnDisfinishTrans) OnDisfinishTrans();
}

void RegisterScreenTemplates() {
    // Later calls return at once, so the templates are registered a single time.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterRegistryTemplates();
    UITemplate::Register("UIBaseModuleLua", [](GameObject& go, const nlohmann::json& f, TemplateContext&) -> Component* {
        auto* m = go.AddComponent<UIBaseModuleLua>();
        // For screens created through UIDataLua this value is replaced by the record's templateId.
        tpl::Read(f, "ModuleID", m->ModuleID);
        return m;
    });
}

}  // namespace zimbrel
