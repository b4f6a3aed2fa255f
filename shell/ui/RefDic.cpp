/*
 * Builds, looks up and re-points the lists of named components that a UI template's root carries.
 * UITypeRegistry turns a kind's name into a search on one object; InitTypeData runs that search
 * over a tree to make one RefDic, and BuildFromChildren repeats it for the registered kinds.
 * Lookups go through maps built lazily from the lists, so code that changes a list has to reset
 * its map. After cloning, OnCloned moves the entries from the source tree to the copy. The
 * template readers at the end fill the same lists from JSON, in deferred steps.
 */
#include "shell/ui/RefDic.h"

#include <nlohmann/json.hpp>

#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Remap.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/UITemplate.h"
#include "platform/ui/Widgets.h"
#include "shell/ui/UINode.h"

namespace zimbrel {

// ---- UITypeRegistry ----

std::unordered_map<std::type_index, std::string>& UITypeRegistry::Names() {
    // A function-local static is created on first use, so kinds can be registered during static
    // initialisation elsewhere.
    static std::unordered_map<std::type_index, std::string> m;
    return m;
}

std::map<std::string, UITypeRegistry::Finder>& UITypeRegistry::Finders() {
    static std::map<std::string, Finder> m;
    return m;
}

void UITypeRegistry::EnsureDefaults() {
    static bool done = false;
    if (done) return;
    done = true;
    Register<UIWidget>("UIWidget");
    Register<UIPanel>("UIPanel");
    Register<UILabel>("UILabel");
    Register<UIBasicSprite>("UIBasicSprite");
    Register<UISprite>("UISprite");
    Register<UITexture>("UITexture");
    Register<UIButton>("UIButton");
    Register<UIToggle>("UIToggle");
    Register<UISlider>("UISlider");
    Register<UIEventListener>("UIEventListener");
    Register<UIInput>("UIInput");
    Register<UIGrid>("UIGrid");
    Register<UIScrollView>("UIScrollView");
    Register<UITweener>("UITweener");
    Register<TweenPosition>("TweenPosition");
    Register<TweenScale>("TweenScale");
    Register<TweenRotation>("TweenRotation");
    Register<TweenAlpha>("TweenAlpha");
    Register<TweenColor>("TweenColor");
    Register<TweenFill>("TweenFill");
    Register<UINode>("UINode");
    Register<UILanguageNode>("UILanguageNode");
    Register<RefDicObj>("RefDicObj");
}

std::vector<Component*> UITypeRegistry::Find(const std::string& name, GameObject& g) {
    EnsureDefaults();
    auto it = Finders().find(name);
    return it == Finders().end() ? std::vector<Component*>{} : it->second(g);
}

bool UITypeRegistry::Known(const std::string& name) {
    EnsureDefaults();
    return Finders().count(name) != 0;
}

std::vector<std::string> UITypeRegistry::KnownNames() {
    EnsureDefaults();
    std::vector<std::string> out;
    // The map is sorted, so names come out in alphabetical order and BuildFromChildren fills Refs
    // in that order too.
    for (auto& [k, v] : Finders()) out.push_back(k);
    return out;
}

// ---- RefDic ----

void RefDic::BuildMap(const std::string& requestedType) {
    if (mapBuilt_) return;
    mapBuilt_ = true;
    map_.clear();
    // The map stores positions in values, so a key without a matching value is left out and
    // GetValue cannot index past the end.
    size_t n = std::min(keys.size(), values.size());
    for (size_t i = 0; i < n; ++i) {
        // The first entry of a repeated key wins; later ones stay in the lists but cannot be found
        // by name.
        if (map_.count(keys[i])) {
            Log::Warning("[warning]  same key :" + keys[i] + "  type: " + requestedType);
            continue;
        }
        map_.emplace(keys[i], i);
    }
}

std::string RefDic::UIType() const { return UITypeRegistry::Known(type) ? type : std::string(); }

namespace {
GameObject* OwnerOf(GameObject& g) {
    // The search starts at the parent, so an object's own RefDicObj does not count as its owner.
    for (GameObject* p = g.parent(); p; p = p->parent())
        if (p->GetComponent<RefDicObj>()) return p;
    return nullptr;
}

void Walk(GameObject& g, const std::function<void(GameObject&)>& f) {
    // A destroyed object takes its whole subtree out of the walk.
    if (g.destroyed()) return;
    f(g);
    for (auto& c : g.children()) Walk(*c, f);
}
}  // namespace

// Each object belongs to the nearest registry above it. Take root A with child B, which has its
// own RefDicObj, and a label C under B. C's owner is B, so A skips it, and A also skips a label on
// B itself. A does keep B's RefDicObj, so C is reached by asking A for registry B and then B for
// C.
RefDic RefDic::InitTypeData(const std::string& typeName, GameObject& root) {
    RefDic d;
    d.type = typeName;
    bool isRegistry = typeName == UITypeRegistry::NameOf<RefDicObj>();
    Walk(root, [&](GameObject& g) {
        for (Component* c : UITypeRegistry::Find(typeName, g)) {
            GameObject* owner = OwnerOf(g);
            bool onRoot = &g == &root;
            if (!owner && !onRoot) {
                Log::Error("[error]父物体至少需要一个RefdicObj :" + g.name);
                continue;
            }
            bool keep;
            // When root lies inside an outer registry, its own RefDicObj has that outer owner and
            // is not listed here.
            if (isRegistry) keep = !owner || owner == &root;
            else keep = onRoot || (!g.GetComponent<RefDicObj>() && owner == &root);
            if (!keep) continue;
            // Entries are keyed by object name, so a second component of the same kind on one
            // object is also a duplicate and is dropped. The walk visits parents first, so the
            // higher node wins over its descendants.
            if (std::find(d.keys.begin(), d.keys.end(), g.name) != d.keys.end()) {
                Log::Error("[Error] Init Refdic Add Same Key Item : " + g.name + " of  type:" + typeName);
                continue;
            }
            d.keys.push_back(g.name);
            d.values.emplace_back(c);
        }
    });
    return d;
}

// ---- RefDicObj ----

RefDic* RefDicObj::Find(const std::string& typeKey) {
    if (!typeMapBuilt_) {
        typeMapBuilt_ = true;
        typeMap_.clear();
        // emplace keeps the first list of a repeated type. The map holds positions, not pointers,
        // and the pointer returned below is valid until Refs grows or is cleared.
        for (size_t i = 0; i < Refs.size(); ++i) typeMap_.emplace(Refs[i].type, i);
    }
    auto it = typeMap_.find(typeKey);
    return it == typeMap_.end() ? nullptr : &Refs[it->second];
}

void RefDicObj::BuildFromChildren() {
    Refs.clear();
    // The old positions refer to the list just emptied, so the type map goes with it.
    Clear();
    for (const std::string& name : UITypeRegistry::KnownNames()) {
        RefDic d = RefDic::InitTypeData(name, *gameObject());
        // Kinds without nodes get no list, so GetUINode logs an error for them, while a missing
        // name in an existing list just gives null.
        if (!d.keys.empty()) Refs.push_back(std::move(d));
    }
}

UILabel* RefDicObj::GetUILabel(const std::string& name) { return GetUINode<UILabel>(name); }
UITexture* RefDicObj::GetUITex(const std::string& name) { return GetUINode<UITexture>(name); }
UISprite* RefDicObj::GetUISprite(const std::string& name) { return GetUINode<UISprite>(name); }
UIBasicSprite* RefDicObj::GetUIBasicSprite(const std::string& name) { return GetUINode<UIBasicSprite>(name); }
UIButton* RefDicObj::GetUIButton(const std::string& name) { return GetUINode<UIButton>(name); }
UINode* RefDicObj::GetUINode(const std::string& name) { return GetUINode<UINode>(name); }
RefDicObj* RefDicObj::GetUIRefdic(const std::string& name) { return GetUINode<RefDicObj>(name); }

namespace {
// Where the objects of the source tree stand in the copy, remembered for
// the objects met so far: most nodes stand in several kinds' lists (a
// sprite is a widget too), and each is looked up once.
class CopyPlaces {
public:
    CopyPlaces(const GameObject& src, GameObject& dst) : src_(src), dst_(dst) {}
    // False when g lies outside the copied tree; else its copy (null when
    // the copy lacks it).
    bool Find(const GameObject* g, GameObject*& out) {
        // A linear scan over at most 32 remembered objects; those met after the table is full are
        // resolved again each time.
        for (size_t i = 0; i < n_; ++i)
            if (seen_[i].from == g) {
                out = seen_[i].to;
                return seen_[i].inside;
            }
        remap::ChildPath path;
        const bool inside = remap::PathOf(&src_, g, path);
        out = inside ? remap::Follow(dst_, path) : nullptr;
        // A null copy is remembered along with inside, because null inside the tree means the node
        // is missing, while outside the tree the caller keeps the original.
        if (n_ < kSeen) seen_[n_++] = {g, out, inside};
        return inside;
    }

private:
    static constexpr size_t kSeen = 32;
    struct Seen {
        const GameObject* from;
        GameObject* to;
        bool inside;
    };
    const GameObject& src_;
    GameObject& dst_;
    Seen seen_[kSeen];
    size_t n_ = 0;
};

// Same node in the copy: same child path, same place among components of
// the same dynamic type.
Component* MapComponent(Component* c, CopyPlaces& places) {
    if (!c || !c->gameObject()) return nullptr;
    GameObject* g = nullptr;
    if (!places.Find(c->gameObject(), g)) return c;  // outside the copied tree: kept
    if (!g) return nullptr;
    // Counts the live components of the same exact type before c: for the third sprite on an
    // object, k is 2.
    int k = 0;
    for (auto& o : c->gameObject()->components()) {
        if (o.get() == c) break;
        if (!o->destroyed() && typeid(*o) == typeid(*c)) ++k;
    }
    // k drops only on a type match, since && stops earlier, so k = 2 passes two matches and
    // returns the third.
    for (auto& o : g->components())
        if (!o->destroyed() && typeid(*o) == typeid(*c) && k-- == 0) return o.get();
    return nullptr;
}
}  // namespace

void RefDicObj::OnCloned(const GameObject& src, GameObject& dst) {
    // Shared by all lists, so an object listed under several kinds has its path resolved once
    // while the table has room.
    CopyPlaces places(src, dst);
    for (auto& d : Refs) {
        // Only the components are replaced; the keys are untouched, so copies go on sharing one
        // name list.
        for (auto& v : d.values) v.Reset(MapComponent(v.get(), places));
        d.ResetMap();
    }
    Clear();
}

void UILanguageNode::OnCloned(const GameObject& src, GameObject& dst) {
    CopyPlaces places(src, dst);
    // The cast holds because MapComponent returns null, the label itself or a component of the
    // same dynamic type.
    mLabel.Reset(static_cast<UILabel*>(MapComponent(mLabel.get(), places)));
}

void UILanguageNode::Refresh() {
    // Without a label of its own choosing, the label on the same object.
    UILabel* l = mLabel ? mLabel.get() : gameObject()->GetComponent<UILabel>();
    if (l && !nodeID.empty()) l->SetText(Localization::Get(nodeID));
}

void UILanguageNode::OnEnable() {
    // Catches up with a language change made while disabled, when no listener was registered.
    Refresh();
    if (!listener_) {
        // The callback holds a weak reference, so a call after the node is gone does nothing.
        Weak<UILanguageNode> self(this);
        listener_ = Localization::AddChangeListener([self] {
            if (UILanguageNode* n = self.get()) n->Refresh();
        });
    }
}

void UILanguageNode::OnDisable() {
    if (listener_) Localization::RemoveChangeListener(listener_);
    // Zero lets the next OnEnable register again.
    listener_ = 0;
}

// ---- template readers ----

void RegisterRegistryTemplates() {
    static bool done = false;
    if (done) return;
    done = true;
    using nlohmann::json;
    UITemplate::Register("UINode", [](GameObject& go, const json&, TemplateContext&) -> Component* {
        return go.AddComponent<UINode>();
    });
    UITemplate::Register("UILanguageNode", [](GameObject& go, const json& f, TemplateContext& ctx) -> Component* {
        auto* n = go.AddComponent<UILanguageNode>();
        tpl::Read(f, "nodeID", n->nodeID);
        tpl::ReadRef<UILabel>(f, "mLabel", n->mLabel, ctx);
        return n;
    });
    UITemplate::Register("RefDicObj", [](GameObject& go, const json& f, TemplateContext& ctx) -> Component* {
        auto* r = go.AddComponent<RefDicObj>();
        bool autoBuild = false;
        tpl::Read(f, "auto", autoBuild);
        if (autoBuild) {
            // Deferred because the objects below may not be built yet; with "auto" set, any "Refs"
            // in the template is ignored.
            ctx.Defer([r](TemplateContext&) { r->BuildFromChildren(); });
            return r;
        }
        auto it = f.find("Refs");
        if (it == f.end() || !it->is_array()) return r;
        for (auto& jd : *it) {
            if (!jd.is_object()) continue;
            RefDic d;
            tpl::Read(jd, "type", d.type);
            r->Refs.push_back(d);
            // The deferred step keeps a position, because later push_back calls can move the
            // elements of Refs. The list is added before its keys are checked, so a kind without
            // valid arrays still exists, empty.
            size_t index = r->Refs.size() - 1;
            auto ks = jd.find("keys");
            auto vs = jd.find("values");
            if (ks == jd.end() || vs == jd.end() || !ks->is_array() || !vs->is_array()) continue;
            std::vector<std::string> keys, paths;
            // A non-string entry becomes an empty string instead of being skipped, which keeps
            // keys and paths paired by position.
            for (auto& k : *ks) keys.push_back(k.is_string() ? k.get<std::string>() : std::string());
            for (auto& v : *vs) paths.push_back(v.is_string() ? v.get<std::string>() : std::string());
            ctx.Defer([r, index, keys, paths](TemplateContext& c) {
                RefDic& rd = r->Refs[index];
                // Unpaired entries at the end are dropped: three keys with two paths give two
                // entries.
                size_t n = std::min(keys.size(), paths.size());
                for (size_t i = 0; i < n; ++i) {
                    GameObject* g = c.ObjectAt(paths[i]);
                    auto comps = g ? UITypeRegistry::Find(rd.type, *g) : std::vector<Component*>{};
                    // A path that leads to no such component still registers its key, with a null
                    // value, so lookups of it return null.
                    rd.keys.push_back(keys[i]);
                    rd.values.emplace_back(comps.empty() ? nullptr : comps.front());
                }
            });
        }
        return r;
    });
}

}  // namespace zimbrel
