/*
 * Ties type names used in UI templates to functions that add the matching component to a game
 * object and fill it from JSON. Plain values are read straight away. References to other nodes are
 * given as paths and resolved by steps deferred on the TemplateContext, so a list of handles is
 * still unfilled when its reader returns. RegisterWidgetTemplates must run before a template
 * naming these types is read.
 */
#include "shell/ui/WidgetTemplates.h"

#include <nlohmann/json.hpp>

#include "platform/ui/UITemplate.h"
#include "shell/ui/ComCoverFlow.h"
#include "shell/ui/ComUkChord.h"
#include "shell/ui/ComUkTypeWriter.h"
#include "shell/ui/CurveLineAni.h"
#include "shell/ui/PicNum.h"
#include "shell/ui/RefDic.h"
#include "shell/ui/RenderQueue.h"
#include "shell/ui/UIEndlessList.h"
#include "shell/ui/WidgetHolders.h"

namespace zimbrel {

namespace {
using J = nlohmann::json;

// A list of node paths into weak handles of T, set once the tree exists.
template <class T>
void ReadRefList(const J& f, const char* key, std::vector<Weak<T>>& out, TemplateContext& ctx) {
    // A missing key or a value that is no array leaves the list as it is.
    auto it = f.find(key);
    if (it == f.end() || !it->is_array()) return;
    std::vector<std::string> paths;
    // An entry that is not a string becomes an empty path, so later entries keep their index:
    // ["a", 5, "b"] still gives three handles, the middle one looked up with an empty path.
    for (auto& p : *it) paths.push_back(p.is_string() ? p.get<std::string>() : std::string());
    // The paths are copied, but out is a reference into the component, which must therefore still
    // exist when the deferred step runs. Handles are appended to what the list already holds.
    ctx.Defer([&out, paths](TemplateContext& c) {
        for (auto& p : paths) {
            // A GameObject is a node itself, not a component on one, so it needs the other lookup;
            // if constexpr keeps the unfitting call from being compiled.
            if constexpr (std::is_same_v<T, GameObject>) out.emplace_back(c.ObjectAt(p));
            else out.emplace_back(c.ComponentAt<T>(p));
        }
    });
}

// {"points": [[t, v], ...], "preWrapMode": 8, "postWrapMode": 8}
void ReadLine(const J& f, const char* key, AnimationLine& line) {
    // Without an object under this key the line keeps the points and wrap modes the component was
    // created with.
    auto it = f.find(key);
    if (it == f.end() || !it->is_object()) return;
    auto pts = it->find("points");
    // Existing points are replaced just when "points" is an array; an empty array leaves the line
    // without points. Malformed pairs are dropped: [[0, 0], [1], [1, 2]] gives two points.
    if (pts != it->end() && pts->is_array()) {
        line.m_LinePoints.clear();
        for (auto& p : *pts)
            if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
                line.m_LinePoints.emplace_back(p[0].get<float>(), p[1].get<float>());
    }
    // Read from the nested object, and also when it has no points, so a template can change the
    // wrap modes alone.
    tpl::Read(*it, "preWrapMode", line.m_PreWrapMode);
    tpl::Read(*it, "postWrapMode", line.m_PostWrapMode);
}

// The part shared by both drawing-order components. Q needs the members ModifyValue and sprite;
// returning q as a Component lets a reader end with this call.
template <class Q>
Component* ReadQueue(Q* q, const J& f, TemplateContext& ctx) {
    tpl::Read(f, "ModifyValue", q->ModifyValue);
    tpl::ReadRef<UIBasicSprite>(f, "sprite", q->sprite, ctx);
    return q;
}
}  // namespace

void RegisterWidgetTemplates() {
    // Makes repeated calls harmless: those after the first return before registering a name twice.
    static bool done = false;
    if (done) return;
    done = true;
    // Six of the types also get an entry in the node registry; the remaining ones are known to
    // templates alone.
    UITypeRegistry::Register<ComCoverFlow>("ComCoverFlow");
    UITypeRegistry::Register<UIEndlessList>("UIEndlessList");
    UITypeRegistry::Register<ComUkChord>("ComUkChord");
    UITypeRegistry::Register<ComUkTypeWriter>("ComUkTypeWriter");
    UITypeRegistry::Register<PicNum>("PicNum");
    UITypeRegistry::Register<ComUkRecording>("ComUkRecording");

    // In each registration the string is the name templates use, and the reader returns the
    // component it added. The readers capture nothing; what they need comes in as arguments.
    UITemplate::Register("ComCoverFlow", [](GameObject& go, const J& f, TemplateContext&) -> Component* {
        auto* c = go.AddComponent<ComCoverFlow>();
        tpl::Read(f, "itemSpacing", c->itemSpacing);
        tpl::Read(f, "springStrength", c->springStrength);
        tpl::Read(f, "recycle", c->recycle);
        return c;
    });
    UITemplate::Register("UIEndlessList", [](GameObject& go, const J& f, TemplateContext&) -> Component* {
        // The template's tree is parked inactive, so the creation step runs
        // on the copies, with these fields read.
        auto* l = go.AddComponent<UIEndlessList>();
        tpl::Read(f, "Column", l->Column);
        tpl::Read(f, "ItemHeight", l->ItemHeight);
        tpl::Read(f, "ItemSize", l->ItemSize);
        tpl::Read(f, "SpringStrength", l->SpringStrength);
        return l;
    });
    UITemplate::Register("ComUkChord", [](GameObject& go, const J& f, TemplateContext& ctx) -> Component* {
        auto* c = go.AddComponent<ComUkChord>();
        // The handles follow the order of the paths in the array, as in the other lists read this
        // way.
        ReadRefList(f, "stringPos", c->stringPos, ctx);
        tpl::ReadRef<GameObject>(f, "bg", c->bg, ctx);
        tpl::ReadRef<GameObject>(f, "indic", c->indic, ctx);
        tpl::ReadRef<UILabel>(f, "text", c->text, ctx);
        return c;
    });
    UITemplate::Register("ComUkTypeWriter", [](GameObject& go, const J& f, TemplateContext&) -> Component* {
        auto* c = go.AddComponent<ComUkTypeWriter>();
        tpl::Read(f, "ColorCode", c->ColorCode);
        tpl::Read(f, "speed", c->speed);
        return c;
    });
    UITemplate::Register("PicNum", [](GameObject& go, const J& f, TemplateContext& ctx) -> Component* {
        auto* c = go.AddComponent<PicNum>();
        ReadRefList(f, "textures", c->textures, ctx);
        // Entries that are not strings are skipped here, while ReadRefList keeps a slot for them.
        // So ["0", 1, "2"] gives two names, and "2" moves to index 1.
        auto it = f.find("textureNums");
        if (it != f.end() && it->is_array())
            for (auto& n : *it)
                if (n.is_string()) c->textureNumNames.push_back(n.get<std::string>());
        return c;
    });
    UITemplate::Register("ParticleRenderQueue", [](GameObject& go, const J& f, TemplateContext& ctx) -> Component* {
        auto* q = go.AddComponent<ParticleRenderQueue>();
        tpl::ReadRef<ParticleSystemRenderer>(f, "particle", q->particle, ctx);
        return ReadQueue(q, f, ctx);
    });
    UITemplate::Register("ModelRenderQueue", [](GameObject& go, const J& f, TemplateContext& ctx) -> Component* {
        auto* q = go.AddComponent<ModelRenderQueue>();
        // Takes a list of renderers, where the particle variant above takes a single one.
        ReadRefList(f, "render", q->render, ctx);
        return ReadQueue(q, f, ctx);
    });
    UITemplate::Register("CurveLineAni", [](GameObject& go, const J& f, TemplateContext&) -> Component* {
        auto* a = go.AddComponent<CurveLineAni>();
        tpl::Read(f, "m_DelayTime", a->m_DelayTime);
        tpl::Read(f, "m_DurationTime", a->m_DurationTime);
        tpl::Read(f, "m_EnableReset", a->m_EnableReset);
        // Each of the nine channels has a line and a plain value under a matching name: m_LinePosX
        // goes with m_ValuePosX. Keys are the member names, prefix included, so renaming a member
        // here does not change the template format, but renaming a key does.
        ReadLine(f, "m_LinePosX", a->m_LinePosX);
        ReadLine(f, "m_LinePosY", a->m_LinePosY);
        ReadLine(f, "m_LinePosZ", a->m_LinePosZ);
        ReadLine(f, "m_LineRotX", a->m_LineRotX);
        ReadLine(f, "m_LineRotY", a->m_LineRotY);
        ReadLine(f, "m_LineRotZ", a->m_LineRotZ);
        ReadLine(f, "m_LineScaleX", a->m_LineScaleX);
        ReadLine(f, "m_LineScaleY", a->m_LineScaleY);
        ReadLine(f, "m_LineScaleZ", a->m_LineScaleZ);
        tpl::Read(f, "m_ValuePosX", a->m_ValuePosX);
        tpl::Read(f, "m_ValuePosY", a->m_ValuePosY);
        tpl::Read(f, "m_ValuePosZ", a->m_ValuePosZ);
        tpl::Read(f, "m_ValueRotX", a->m_ValueRotX);
        tpl::Read(f, "m_ValueRotY", a->m_ValueRotY);
        tpl::Read(f, "m_ValueRotZ", a->m_ValueRotZ);
        tpl::Read(f, "m_ValueScaleX", a->m_ValueScaleX);
        tpl::Read(f, "m_ValueScaleY", a->m_ValueScaleY);
        tpl::Read(f, "m_ValueScaleZ", a->m_ValueScaleZ);
        return a;
    });
    // Has no fields. Its Awake scales the tweeners found on the same object, so they must be
    // attached by then.
    UITemplate::Register("UITweenRandom", [](GameObject& go, const J&, TemplateContext&) -> Component* {
        return go.AddComponent<UITweenRandom>();
    });
    UITemplate::Register("ComUkRecording", [](GameObject& go, const J& f, TemplateContext& ctx) -> Component* {
        auto* r = go.AddComponent<ComUkRecording>();
        // The handle points into the template's own tree; OnCloned remaps it when the component is
        // copied.
        tpl::ReadRef<RefDicObj>(f, "refdic", r->refdic, ctx);
        return r;
    });
    UITemplate::Register("UICircleSprite", [](GameObject& go, const J& f, TemplateContext&) -> Component* {
        auto* s = go.AddComponent<UICircleSprite>();
        // The sprite reader fills everything, as UICircleSprite adds no fields to UISprite.
        tpl::ReadSprite(*s, f);
        return s;
    });
    // Nothing to read: Start takes the camera from the same object, so the node needs a Camera
    // component too, which the next registration makes available.
    UITemplate::Register("BlurTexture", [](GameObject& go, const J&, TemplateContext&) -> Component* {
        return go.AddComponent<BlurTexture>();
    });
    UITemplate::Register("Camera", [](GameObject& go, const J&, TemplateContext&) -> Component* {
        return go.AddComponent<Camera>();
    });
    UITemplate::Register("ParticleSystemRenderer", [](GameObject& go, const J&, TemplateContext&) -> Component* {
        auto* r = go.AddComponent<ParticleSystemRenderer>();
        // A new material for each renderer read, so there is one to work on and a change to it
        // does not reach other renderers read from templates. MeshRenderer below does the same.
        r->sharedMaterial = std::make_shared<Material>();
        return r;
    });
    UITemplate::Register("MeshRenderer", [](GameObject& go, const J&, TemplateContext&) -> Component* {
        auto* r = go.AddComponent<MeshRenderer>();
        r->sharedMaterial = std::make_shared<Material>();
        return r;
    });
}

}  // namespace zimbrel
