/*
 * Builds object trees from JSON, keeps them parked and clones them on demand. Parse hands the
 * parsed value to FromJson, where BuildNode creates nodes from the root down and looks up each
 * component's "type" in a shared map of readers. A reader adds its component, fills the fields
 * through the tpl functions and queues references to other nodes on the TemplateContext, which
 * resolves them once the tree is complete. The toolkit's own kinds enter the map on first use; any
 * other kind must be registered before a template that uses it is built.
 */
#include "platform/ui/UITemplate.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

using nlohmann::json;

// ---- readers ----

namespace tpl {
// Accepts any JSON number and truncates fractions, so 2.7 reads as 2. A boolean is not a number
// here and leaves v alone.
void Read(const json& j, const char* key, int& v) {
    auto it = j.find(key);
    if (it != j.end() && it->is_number()) v = it->get<int>();
}
void Read(const json& j, const char* key, float& v) {
    auto it = j.find(key);
    if (it != j.end() && it->is_number()) v = it->get<float>();
}
// Only true and false count; 1 or "true" leaves v unchanged.
void Read(const json& j, const char* key, bool& v) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) v = it->get<bool>();
}
void Read(const json& j, const char* key, std::string& v) {
    auto it = j.find(key);
    if (it != j.end() && it->is_string()) v = it->get<std::string>();
}
namespace {
// Reads an array of need to n numbers into out. Every element is checked before the first is
// written, so a bad array changes nothing, and a short one leaves the tail of out at the values
// the caller put there.
bool Floats(const json& j, const char* key, float* out, size_t n, size_t need) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < need || it->size() > n) return false;
    for (size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) return false;
    }
    for (size_t i = 0; i < it->size(); ++i) out[i] = (*it)[i].get<float>();
    return true;
}
}  // namespace
void Read(const json& j, const char* key, Vec2& v) {
    float f[2] = {v.x, v.y};
    if (Floats(j, key, f, 2, 2)) v = {f[0], f[1]};
}
// Two numbers are enough: [5, 7] sets x and y and keeps the current z.
void Read(const json& j, const char* key, Vec3& v) {
    float f[3] = {v.x, v.y, v.z};
    if (Floats(j, key, f, 3, 2)) v = {f[0], f[1], f[2]};
}
void Read(const json& j, const char* key, Color& v) {
    // Alpha starts at 1 rather than v.a, so a color of three numbers comes out opaque whatever the
    // alpha was before. If the array is rejected, v keeps its old alpha.
    float f[4] = {v.r, v.g, v.b, 1};
    if (Floats(j, key, f, 4, 3)) v = {f[0], f[1], f[2], f[3]};
}
}  // namespace tpl

// An empty path is the root itself. Without a root the result is null and nothing is logged; only
// a path that leads nowhere is reported.
GameObject* TemplateContext::ObjectAt(std::string_view path) const {
    if (!root_) return nullptr;
    if (path.empty()) return root_;
    Transform* t = root_->transform().Find(path);
    if (!t) {
        Log::Error("[error] template " + name + ": no node at path " + std::string(path));
        return nullptr;
    }
    return t->gameObject();
}

void TemplateContext::RunDeferred() {
    // The list is moved out first, so a callback that calls Defer appends to the member and not to
    // the vector being iterated. Such additions wait for another RunDeferred.
    auto list = std::move(deferred_);
    deferred_.clear();
    for (auto& f : list) f(*this);
}

// ---- the toolkit's own kinds ----

namespace {
std::map<std::string, UITemplate::Reader>& Readers() {
    static std::map<std::string, UITemplate::Reader> m;
    return m;
}

void ReadWidget(UIWidget& w, const json& f) {
    tpl::Read(f, "width", w.width);
    tpl::Read(f, "height", w.height);
    tpl::Read(f, "depth", w.depth);
    tpl::Read(f, "color", w.color);
    // Read after "color" so that "alpha" wins: color [1, 0, 0] sets alpha to 1, then "alpha": 0.5
    // makes it 0.5. Without the key, the alpha from the color stays.
    float a = w.color.a;
    tpl::Read(f, "alpha", a);
    w.color.a = a;
    tpl::Read(f, "collider", w.collider);
    // ReadEnum casts the position in this list to the enum, so "Center" becomes 4. The names must
    // stay in the order of the enum's values, here and in the other lists; an unknown name keeps
    // the current value.
    tpl::ReadEnum(f, "pivot", w.pivot,
                  {"TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"});
}

void ReadBasicSprite(UIBasicSprite& s, const json& f) {
    ReadWidget(s, f);
    // "type" names the component kind, so the sprite kind has its own key.
    tpl::ReadEnum(f, "spriteType", s.type, {"Simple", "Sliced", "Tiled", "Filled"});
    tpl::ReadEnum(f, "fillDirection", s.fillDirection,
                  {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"});
    tpl::Read(f, "invert", s.invert);
    // The amount is reached through its getter and setter, so the current value serves as the
    // default and is set again when the key is missing.
    float fill = s.fillAmount();
    tpl::Read(f, "fillAmount", fill);
    s.SetFillAmount(fill);
}

void ReadTweener(UITweener& t, const json& f) {
    tpl::ReadEnum(f, "method", t.method, {"Linear", "EaseIn", "EaseOut", "EaseInOut", "BounceIn", "BounceOut"});
    tpl::ReadEnum(f, "style", t.style, {"Once", "Loop", "PingPong"});
    tpl::Read(f, "duration", t.duration);
    tpl::Read(f, "delay", t.delay);
    tpl::Read(f, "ignoreTimeScale", t.ignoreTimeScale);
    tpl::Read(f, "tweenGroup", t.tweenGroup);
}

}  // namespace

// Declared in the header for readers defined elsewhere, hence outside the unnamed namespace, yet
// placed here because it needs ReadBasicSprite above.
void tpl::ReadSprite(UISprite& s, const json& f) {
    ReadBasicSprite(s, f);
    tpl::Read(f, "atlas", s.atlas);
    tpl::Read(f, "spriteName", s.spriteName);
}

namespace {

// Registers a reader for component type T: it adds a T to the object, lets read fill it and
// returns it, so BuildNode can apply the common "enabled" field.
template <class T>
void Simple(const std::string& name, std::function<void(T&, const json&, TemplateContext&)> read) {
    UITemplate::Register(name, [read](GameObject& go, const json& f, TemplateContext& ctx) -> Component* {
        // Components added to an object under the inactive holder do not wake
        // yet; their copies do.
        T* c = go.AddComponent<T>();
        read(*c, f, ctx);
        return c;
    });
}

// A tweener component: the shared tweener fields, "from" and "to", and any
// fields of its own.
template <class T>
void FromTo(const std::string& name, std::function<void(T&, const json&)> extra = {}) {
    Simple<T>(name, [extra](T& t, const json& f, TemplateContext&) {
        ReadTweener(t, f);
        tpl::Read(f, "from", t.from);
        tpl::Read(f, "to", t.to);
        // Runs after the shared fields, so it can override them. The default is an empty function,
        // which must not be called.
        if (extra) extra(t, f);
    });
}

void RegisterToolkit() {
    static bool done = false;
    if (done) return;
    // Set before the registrations below: each goes through UITemplate::Register, which calls this
    // function again, and without the flag that would recurse forever.
    done = true;
    Simple<UIWidget>("UIWidget", [](UIWidget& w, const json& f, TemplateContext&) { ReadWidget(w, f); });
    Simple<UIPanel>("UIPanel", [](UIPanel& p, const json& f, TemplateContext&) {
        tpl::Read(f, "alpha", p.alpha);
        tpl::Read(f, "depth", p.depth);
        tpl::ReadEnum(f, "clipping", p.clipping, {"None", "SoftClip", "ConstrainButDontClip"});
        // Unlike the vector readers, one bad entry does not reject the array: [null, 0, 200, 100]
        // keeps the current clipX and takes the other three. An array of another length is
        // ignored.
        float r[4] = {p.clipX, p.clipY, p.clipW, p.clipH};
        if (auto it = f.find("clipRegion"); it != f.end() && it->is_array() && it->size() == 4) {
            for (size_t i = 0; i < 4; ++i)
                if ((*it)[i].is_number()) r[i] = (*it)[i].get<float>();
            p.SetClipRegion(r[0], r[1], r[2], r[3]);
        }
        Vec2 off = p.clipOffset();
        tpl::Read(f, "clipOffset", off);
        p.SetClipOffset(off);
    });
    Simple<UILabel>("UILabel", [](UILabel& l, const json& f, TemplateContext&) {
        ReadWidget(l, f);
        tpl::Read(f, "fontSize", l.fontSize);
        tpl::ReadEnum(f, "overflowMethod", l.overflowMethod,
                      {"ShrinkContent", "ClampContent", "ResizeFreely", "ResizeHeight"});
        tpl::Read(f, "supportEncoding", l.supportEncoding);
        tpl::Read(f, "spacingY", l.spacingY);
        tpl::Read(f, "maxLineCount", l.maxLineCount);
        // SetText runs last, with the size and overflow fields already in place. A missing "text"
        // sets an empty string.
        std::string text;
        tpl::Read(f, "text", text);
        l.SetText(text);
    });
    Simple<UISprite>("UISprite", [](UISprite& s, const json& f, TemplateContext&) { tpl::ReadSprite(s, f); });
    Simple<UITexture>("UITexture", [](UITexture& t, const json& f, TemplateContext&) {
        ReadBasicSprite(t, f);
        tpl::Read(f, "uitexturePath", t.uitexturePath);
    });
    Simple<UIButton>("UIButton", [](UIButton& b, const json& f, TemplateContext& ctx) {
        tpl::Read(f, "defaultColor", b.defaultColor);
        tpl::Read(f, "hover", b.hover);
        tpl::Read(f, "pressed", b.pressed);
        tpl::Read(f, "disabledColor", b.disabledColor);
        // Falls back to the color of the widget on the same object. Components are built in array
        // order, so the widget must be listed before the button to be found; otherwise the button
        // keeps its own default.
        if (!f.contains("defaultColor"))
            if (auto* w = b.gameObject()->GetComponent<UIWidget>()) b.defaultColor = w->color;
        bool en = true;
        tpl::Read(f, "isEnabled", en);
        if (!en) b.SetIsEnabled(false);
        // The path is resolved later, so it may name a node that has not been built yet. The
        // queued callback holds a reference to b.tweenTarget, so the component must stay at its
        // address until RunDeferred.
        tpl::ReadRef<GameObject>(f, "tweenTarget", b.tweenTarget, ctx);
    });
    Simple<UIToggle>("UIToggle", [](UIToggle& t, const json& f, TemplateContext& ctx) {
        tpl::Read(f, "group", t.group);
        tpl::Read(f, "optionCanBeNone", t.optionCanBeNone);
        tpl::Read(f, "startsActive", t.startsActive);
        tpl::ReadRef<GameObject>(f, "activeSprite", t.activeSprite, ctx);
    });
    Simple<UISlider>("UISlider", [](UISlider& s, const json& f, TemplateContext& ctx) {
        float v = s.value();
        tpl::Read(f, "value", v);
        s.SetValue(v);
        tpl::Read(f, "fullSize", s.fullSize);
        tpl::Read(f, "numberOfSteps", s.numberOfSteps);
        tpl::ReadRef<UIWidget>(f, "foregroundWidget", s.foregroundWidget, ctx);
        tpl::ReadRef<GameObject>(f, "thumb", s.thumb, ctx);
    });
    Simple<UIInput>("UIInput", [](UIInput& in, const json& f, TemplateContext&) {
        tpl::Read(f, "isPassword", in.isPassword);
        tpl::Read(f, "characterLimit", in.characterLimit);
        tpl::Read(f, "defaultText", in.defaultText);
    });
    Simple<UIEventListener>("UIEventListener",
                            [](UIEventListener& l, const json& f, TemplateContext&) { tpl::Read(f, "parameter", l.parameter); });
    Simple<UIGrid>("UIGrid", [](UIGrid& g, const json& f, TemplateContext&) {
        tpl::ReadEnum(f, "arrangement", g.arrangement, {"Horizontal", "Vertical"});
        tpl::ReadEnum(f, "sorting", g.sorting, {"None", "Alphabetic"});
        tpl::Read(f, "cellWidth", g.cellWidth);
        tpl::Read(f, "cellHeight", g.cellHeight);
        tpl::Read(f, "maxPerLine", g.maxPerLine);
        tpl::Read(f, "hideInactive", g.hideInactive);
    });
    Simple<UIScrollBar>("UIScrollBar", [](UIScrollBar& b, const json& f, TemplateContext&) {
        tpl::Read(f, "value", b.value);
        tpl::Read(f, "barSize", b.barSize);
    });
    Simple<UIScrollView>("UIScrollView", [](UIScrollView& s, const json& f, TemplateContext& ctx) {
        tpl::ReadEnum(f, "movement", s.movement, {"Horizontal", "Vertical", "Unrestricted", "Custom"});
        tpl::Read(f, "customMovement", s.customMovement);
        tpl::Read(f, "restrictWithinPanel", s.restrictWithinPanel);
        tpl::Read(f, "disableDragIfFits", s.disableDragIfFits);
        tpl::Read(f, "contentPivot", s.contentPivot);
        // These need a UIScrollBar on the node named. If the node exists without one, the handle
        // is reset to null and nothing is logged.
        tpl::ReadRef<UIScrollBar>(f, "horizontalScrollBar", s.horizontalScrollBar, ctx);
        tpl::ReadRef<UIScrollBar>(f, "verticalScrollBar", s.verticalScrollBar, ctx);
    });
    Simple<UIDragScrollView>("UIDragScrollView", [](UIDragScrollView& d, const json& f, TemplateContext& ctx) {
        tpl::ReadRef<UIScrollView>(f, "scrollView", d.scrollView, ctx);
    });
    FromTo<TweenPosition>("TweenPosition", [](TweenPosition& t, const json& f) {
        tpl::Read(f, "worldSpace", t.worldSpace);
    });
    FromTo<TweenScale>("TweenScale");
    FromTo<TweenRotation>("TweenRotation");
    FromTo<TweenAlpha>("TweenAlpha");
    FromTo<TweenColor>("TweenColor");
    FromTo<TweenFill>("TweenFill");
}

constexpr int kMaxDepth = 64;
constexpr size_t kMaxNodes = 100000;

// Builds one node and its subtree under parent. Returning false abandons the whole template, while
// a faulty component is only logged and skipped. nodes counts across the entire tree, and made,
// passed for the root alone, receives the new object.
bool BuildNode(const json& j, GameObject* parent, TemplateContext& ctx, int depth, size_t& nodes,
               std::shared_ptr<GameObject>* made) {
    if (!j.is_object()) {
        Log::Error("[error] template " + ctx.name + ": a node is not an object");
        return false;
    }
    // The root has depth 0, so 65 levels pass and a node at depth 65 fails; the 100001st node
    // fails too. The depth limit also bounds this function's recursion.
    if (depth > kMaxDepth || ++nodes > kMaxNodes) {
        Log::Error("[error] template " + ctx.name + ": tree too deep or too large");
        return false;
    }
    std::string name = "GameObject";
    tpl::Read(j, "name", name);
    auto go = GameObject::Create(name, parent);
    if (made) *made = go;
    // Set before the components are read, so readers already see a root in the context. Paths
    // below it may still be incomplete at this point.
    if (depth == 0) ctx.SetRoot(go.get());
    tpl::Read(j, "tag", go->tag);
    tpl::Read(j, "layer", go->layer);
    tpl::Read(j, "position", go->transform().localPosition);
    tpl::Read(j, "rotation", go->transform().localEulerAngles);
    tpl::Read(j, "scale", go->transform().localScale);
    bool active = true;
    tpl::Read(j, "active", active);
    go->SetActive(active);
    if (auto it = j.find("components"); it != j.end() && it->is_array()) {
        for (auto& c : *it) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                Log::Error("[error] template " + ctx.name + ": component without type on " + name);
                continue;
            }
            std::string type = c["type"];
            auto r = Readers().find(type);
            if (r == Readers().end()) {
                Log::Error("[error] template " + ctx.name + ": unknown component type " + type);
                continue;
            }
            Component* comp = r->second(*go, c, ctx);
            if (comp) {
                bool enabled = true;
                // "enabled" is handled here for all kinds, after the reader has finished, so
                // readers need not know the key.
                tpl::Read(c, "enabled", enabled);
                if (!enabled) comp->SetEnabled(false);
            }
        }
    }
    if (auto it = j.find("children"); it != j.end() && it->is_array())
        for (auto& ch : *it)
            if (!BuildNode(ch, go.get(), ctx, depth + 1, nodes, nullptr)) return false;
    return true;
}
}  // namespace

// The toolkit goes in first, so registering one of its type names replaces the built-in reader
// instead of being overwritten by it later.
void UITemplate::Register(const std::string& type, Reader reader) {
    RegisterToolkit();
    Readers()[type] = std::move(reader);
}

bool UITemplate::IsRegistered(const std::string& type) {
    RegisterToolkit();
    return Readers().count(type) != 0;
}

std::shared_ptr<UITemplate> UITemplate::Parse(std::string_view text, std::string name) {
    // With exceptions off, bad text yields a discarded value instead of a throw. Valid JSON that
    // is not an object passes here and is refused by BuildNode.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        Log::Error("[error] template " + name + ": not valid JSON");
        return nullptr;
    }
    return FromJson(j, std::move(name));
}

std::shared_ptr<UITemplate> UITemplate::FromJson(const json& j, std::string name) {
    RegisterToolkit();
    std::shared_ptr<UITemplate> t(new UITemplate());
    t->name_ = std::move(name);
    t->holder_ = GameObject::Create("UITemplate:" + t->name_);
    // Must come before BuildNode: nodes are created under this holder, and only an inactive one
    // keeps their components from waking while the template is being read.
    t->holder_->SetActive(false);
    t->holder_->hideAndDontSave = true;
    t->holder_->dontDestroyOnLoad = true;
    TemplateContext ctx(nullptr);
    ctx.name = t->name_;
    std::shared_ptr<GameObject> root;
    size_t nodes = 0;
    bool ok = BuildNode(j, t->holder_.get(), ctx, 0, nodes, &root);
    if (!ok || !root) {
        // Removes the half-built tree along with its holder. The queued references are dropped
        // without running.
        GameObject::Destroy(t->holder_.get());
        return nullptr;
    }
    // References between nodes resolve against the finished tree.
    ctx.RunDeferred();
    t->root_ = root.get();
    return t;
}

// Destroys the holder, and the parked tree with it, unless that has already happened.
UITemplate::~UITemplate() {
    if (holder_ && !holder_->destroyed()) GameObject::Destroy(holder_.get());
}

std::shared_ptr<GameObject> UITemplate::Instantiate(GameObject* parent) const {
    // root_ does not own the object, so a template whose tree has been destroyed gives null here
    // instead of a copy.
    if (!root_ || root_->destroyed()) return nullptr;
    return root_->Clone(parent);
}

}  // namespace zimbrel
