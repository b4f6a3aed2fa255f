/*
 * Opens the window of a run that is not headless and joins it to the UI model. Start goes through
 * the options, the display check and the window in turn, then hands the renderer a callback that
 * turns an atlas name and a sprite name into a texture frame. With the sign-in hold option, a hook
 * at the end of the frame also polls the module manager and prints one layout report for the
 * sign-in screen, then one for the prompt box. Those reports read the renderer's window, so the
 * destructor removes the hook before it drops the renderer.
 */
#include "app/DesktopFrontEnd.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "app/App.h"
#include "platform/core/Log.h"
#include "platform/render/UIRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIDrawOrder.h"
#include "platform/ui/Widgets.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleTypes.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {

namespace {

// Sprites from the atlases the resource manager loads (EResType::Atlas);
// each atlas is loaded once, on first use, and kept for the run.
class AtlasSprites {
public:
    // The result points into the map's own node, so it stays valid while other sprites are added,
    // until a later lookup of the same sprite finds its texture gone and erases the entry.
    const SpriteFrame* Find(const std::string& atlas, const std::string& sprite) {
        auto key = std::make_pair(atlas, sprite);
        if (auto it = frames_.find(key); it != frames_.end()) {
            if (it->second.texture && !it->second.texture->destroyed()) return &it->second;
            frames_.erase(it);
            // The atlas goes together with the frame; if it stayed, the lookup below would copy
            // the same dead texture again instead of loading a new one.
            atlases_.erase(atlas);
        }
        UIAtlas* a = Atlas(atlas);
        const UIAtlas::Sprite* s = a ? a->GetSprite(sprite) : nullptr;
        if (!s) return nullptr;
        SpriteFrame f;
        f.texture = a->texture;
        f.x = s->x, f.y = s->y, f.width = s->width, f.height = s->height;
        f.border = {float(s->borderLeft), float(s->borderBottom), float(s->borderRight), float(s->borderTop)};
        return &frames_.emplace(key, f).first->second;
    }

private:
    UIAtlas* Atlas(const std::string& name) {
        if (name.empty()) return nullptr;
        if (auto it = atlases_.find(name); it != atlases_.end()) return it->second.get();
        auto* root = Zimbrel::GETINSTANCE;
        // Before the root has its managers there is nothing to load with yet.
        if (!root || !root->resourcemanager) return nullptr;
        auto atlas = root->resourcemanager->LoadSync(name, EResType::Atlas).Get<UIAtlas>();
        if (!atlas) Log::Error("[error] atlas " + name + " cannot be loaded: its sprites are not drawn");
        // A failed load is stored as a null entry, so the error is logged once and later lookups
        // get null without another try.
        return atlases_.emplace(name, atlas).first->second.get();
    }
    std::map<std::string, UIAtlasPtr> atlases_;
    std::map<std::pair<std::string, std::string>, SpriteFrame> frames_;
};

const char* Kind(const UIWidget* w) {
    if (dynamic_cast<const UISprite*>(w)) return "sprite";
    if (dynamic_cast<const UITexture*>(w)) return "texture";
    if (dynamic_cast<const UILabel*>(w)) return "label";
    return "widget";
}

}  // namespace

// A variable that is set but empty counts as no display.
bool DisplayPresent() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

std::unique_ptr<DesktopFrontEnd> DesktopFrontEnd::Start(const AppOptions& opt, std::string& why) {
    if (opt.headless) {
        why = "headless";
        return nullptr;
    }
    if (!DisplayPresent()) {
        why = "no display";
        return nullptr;
    }
    WindowOptions wo;
    wo.width = opt.windowWidth;
    wo.height = opt.windowHeight;
    auto window = SdlWindow::Open(wo);
    if (!window) {
        why = "the window could not start (see the log)";
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    std::unique_ptr<DesktopFrontEnd> fe(new DesktopFrontEnd());
    // The callback holds a share of this cache, so the cache lives as long as the callback does.
    auto sprites = std::make_shared<AtlasSprites>();
    fe->renderer_ = std::make_unique<UIRenderer>(
        std::move(window), [sprites](const std::string& a, const std::string& s) { return sprites->Find(a, s); });
    fe->renderer_->Attach();
    if (opt.holdSignIn) {
        // The raw pointer is enough here because the destructor takes the hook out of the engine
        // before the object is gone.
        DesktopFrontEnd* self = fe.get();
        // After the frame is drawn, so what is reported is on the screen.
        fe->watchHook_ = Engine::Get().AddHook(Phase::EndOfFrame, [self] { self->WatchSignIn(); }, 2000);
    }
    return fe;
}

DesktopFrontEnd::~DesktopFrontEnd() {
    // Zero means that no hook was added. The app drops the front end before it resets the engine,
    // so the engine asked here is still the one that holds the hook.
    if (watchHook_) Engine::Get().RemoveHook(watchHook_);
    renderer_.reset();
}

// Test option: once the sign-in screen's opening transition has ended,
// prints where the window is and every drawn widget of the screen (world
// rectangle in reference units, colour with final alpha; labels add their
// printed width), so a screenshot can be checked against the model; the
// same for the prompt window's message box the first time it shows.
void DesktopFrontEnd::WatchSignIn() {
    auto* root = Zimbrel::GETINSTANCE;
    if (!root || !root->modulemanager || !root->uinodemanager) return;
    if (!reported_) {
        UIBase* login = root->modulemanager->Instance(int32_t(EModuleLayerUk::login));
        if (!login || root->modulemanager->currentUIModule.get() != login) return;
        GameObject* screen = login->gameObject();
        UIPanel* panel = login->GetPanel();
        // The screen counts as shown when it is active, no UI mask is up and its panel has faded
        // in; a screen without a panel skips the fade test. The returns here also hold back the
        // prompt check below until the sign-in report is out.
        if (!screen->activeInHierarchy() || root->uinodemanager->UIMaskState() ||
            (panel && panel->finalAlpha() < 0.999f))
            return;
        reported_ = true;
        Report("sign-in screen shown", screen);
    }
    if (!promptReported_) {
        GameObject* box = Engine::Get().Find("Propmpt");
        UIPanel* panel = nullptr;
        // Climbs from the box itself through its parents to the nearest panel, whose alpha tells
        // whether the fade has ended.
        for (GameObject* g = box; g && !panel; g = g->parent()) panel = g->GetComponent<UIPanel>();
        if (!box || !box->activeInHierarchy() || (panel && panel->finalAlpha() < 0.999f)) return;
        promptReported_ = true;
        Report("prompt shown", box);
    }
}

void DesktopFrontEnd::Report(const char* what, GameObject* under) {
    int x = 0, y = 0, w = 0, h = 0;
    renderer_->window().Placement(x, y, w, h);
    std::printf("zimbrel: %s; window %d %d %d %d\n", what, x, y, w, h);
    for (const auto& e : UIDrawOrder::CollectScene()) {
        bool inside = false;
        // Climbs from the widget towards the root; the object itself counts as inside, so a widget
        // sitting directly on it is reported too.
        for (GameObject* g = e.widget->gameObject(); g && !inside; g = g->parent()) inside = g == under;
        if (!inside) continue;
        UIRect r = e.widget->worldRect();
        Color c = e.widget->color;
        float printed = 0;
        // Without rotation this matrix entry is the horizontal scale: a text 100 wide under scale
        // 0.5 prints as 50.00. Widgets that are not labels print 0.
        if (auto* l = dynamic_cast<UILabel*>(e.widget)) printed = l->printedSize().x * e.world.m[0][0];
        std::printf("zimbrel: layout %s %s %.2f %.2f %.2f %.2f %.3f %.3f %.3f %.3f %.2f\n", Kind(e.widget),
                    e.widget->gameObject()->name.c_str(), r.min.x, r.min.y, r.max.x, r.max.y, c.r, c.g, c.b,
                    e.widget->finalAlpha(), printed);
    }
    std::printf("zimbrel: end of layout\n");
    // Standard output to a pipe is buffered in blocks, so without the flush a reader could wait
    // for the report until much later in the run.
    std::fflush(stdout);
}

}  // namespace zimbrel
