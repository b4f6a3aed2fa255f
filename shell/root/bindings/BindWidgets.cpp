/*
 * Registers the drawable classes of the toolkit with Lua: widgets, panels, labels, sprites and
 * textures, together with the enums their fields use. UIWidget is the base of labels and basic
 * sprites, and UIBasicSprite is in turn the base of UISprite and UITexture, so shared members are
 * bound once, at the highest class that has them. Plain fields are bound directly, while values
 * with a setter function go through it.
 */
#include "platform/script/LuaBind.h"
#include "platform/ui/Texture2D.h"
#include "platform/ui/Widgets.h"
#include "shell/root/bindings/BindSupport.h"

namespace zimbrel {

// The drawable state of the toolkit: widgets, panels, labels and sprites.
static_assert(int(UIPivot::BottomRight) == 8 && int(UIClipping::ConstrainButDontClip) == 2);
// The enum tables in BindWidgets are written by hand. Checking the last entry of each makes the
// build fail when an enumerator inserted before it shifts the numbers.
static_assert(int(UILabelOverflow::ResizeHeight) == 3 && int(UISpriteType::Filled) == 3);
static_assert(int(UIFillDirection::Radial360) == 4);

void BindWidgets(lua_State* L) {
    using bind::Copy;
    using bind::Value;
    // The pivots are numbered row by row, three to a row: Center is 1 * 3 + 1 = 4 and BottomRight
    // is 2 * 3 + 2 = 8.
    lua::LuaEnum(L, "UIPivot",
                 {{"TopLeft", 0}, {"Top", 1}, {"TopRight", 2}, {"Left", 3}, {"Center", 4}, {"Right", 5},
                  {"BottomLeft", 6}, {"Bottom", 7}, {"BottomRight", 8}});
    lua::LuaEnum(L, "UIClipping", {{"None", 0}, {"SoftClip", 1}, {"ConstrainButDontClip", 2}});
    lua::LuaEnum(L, "UILabelOverflow", {{"ShrinkContent", 0}, {"ClampContent", 1}, {"ResizeFreely", 2}, {"ResizeHeight", 3}});
    lua::LuaEnum(L, "UISpriteType", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
    lua::LuaEnum(L, "UIFillDirection",
                 {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});

    // The class object is kept in a variable because ValueProperty needs it again after the chain.
    lua::LuaClass<UIWidget> widget(L, "UIWidget");
    // Width and height are set through SetDimensions with the other side kept: on a widget of 100
    // by 40, w.width = 60 calls SetDimensions(60, 40). A script that changes both can call
    // SetDimensions once instead. alpha likewise goes through SetAlpha, while finalAlpha and panel
    // can only be read.
    widget.Base<Component>()
        .Property<int>("width", Fn([](UIWidget* w) { return w->width; }),
                       Fn([](UIWidget* w, int v) { w->SetDimensions(v, w->height); }))
        .Property<int>("height", Fn([](UIWidget* w) { return w->height; }),
                       Fn([](UIWidget* w, int v) { w->SetDimensions(w->width, v); }))
        .Property("depth", &UIWidget::depth)
        .Property("pivot", &UIWidget::pivot)
        .Property("collider", &UIWidget::collider)
        .Property<float>("alpha", Fn([](UIWidget* w) { return w->alpha(); }), Fn([](UIWidget* w, float a) { w->SetAlpha(a); }))
        .ReadOnly<float>("finalAlpha", Fn([](UIWidget* w) { return w->finalAlpha(); }))
        .ReadOnly<UIPanel*>("panel", Fn([](UIWidget* w) { return w->panel(); }))
        .Method("SetDimensions", &UIWidget::SetDimensions);
    // color is a value type and so is bound through ValueProperty, like from and to of the vector
    // tweeners.
    bind::ValueProperty(widget, "color", &UIWidget::color);

    // Unlike on a widget, alpha is a plain field here. clipOffset is read as a copy, so
    // p.clipOffset.x = 5 would change only that copy; a script has to assign a whole Vec2, which
    // then goes through SetClipOffset.
    lua::LuaClass<UIPanel>(L, "UIPanel")
        .Base<Component>()
        .Property("alpha", &UIPanel::alpha)
        .Property("depth", &UIPanel::depth)
        .Property("clipping", &UIPanel::clipping)
        .Property<std::shared_ptr<Vec2>>("clipOffset", Fn([](UIPanel* p) { return Copy(p->clipOffset()); }),
                                         Fn([](UIPanel* p, std::shared_ptr<Vec2> o) { p->SetClipOffset(Value(o, "clipOffset")); }))
        .Method("SetClipRegion", &UIPanel::SetClipRegion)
        .ReadOnly<float>("finalAlpha", Fn([](UIPanel* p) { return p->finalAlpha(); }))
        .ReadOnly<UIPanel*>("parentPanel", Fn([](UIPanel* p) { return p->parentPanel(); }));

    // Assigning text calls SetText, while the font size, overflow and spacing are written straight
    // to their fields. printedSize is a copy without a setter, so scripts can measure the text but
    // not force its size.
    lua::LuaClass<UILabel>(L, "UILabel")
        .Base<UIWidget>()
        .Property<std::string>("text", Fn([](UILabel* l) { return l->text(); }),
                               Fn([](UILabel* l, std::string t) { l->SetText(std::move(t)); }))
        .Property("fontSize", &UILabel::fontSize)
        .Property("overflowMethod", &UILabel::overflowMethod)
        .Property("supportEncoding", &UILabel::supportEncoding)
        .Property("spacingY", &UILabel::spacingY)
        .ReadOnly<std::shared_ptr<Vec2>>("printedSize", Fn([](UILabel* l) { return Copy(l->printedSize()); }))
        .Method("StripEncoding", &UILabel::StripEncoding)
        .Method("MakePixelPerfect", &UILabel::MakePixelPerfect);

    // fillAmount is the one member here with a setter function; type, fillDirection and invert are
    // plain fields.
    lua::LuaClass<UIBasicSprite>(L, "UIBasicSprite")
        .Base<UIWidget>()
        .Property("type", &UIBasicSprite::type)
        .Property("fillDirection", &UIBasicSprite::fillDirection)
        .Property("invert", &UIBasicSprite::invert)
        .Property<float>("fillAmount", Fn([](UIBasicSprite* s) { return s->fillAmount(); }),
                         Fn([](UIBasicSprite* s, float f) { s->SetFillAmount(f); }));
    lua::LuaClass<UISprite>(L, "UISprite")
        .Base<UIBasicSprite>()
        .Property("atlas", &UISprite::atlas)
        .Property("spriteName", &UISprite::spriteName);
    // Textures are shared: a script may hand one (Tool.blacktexture4x4(), a
    // video's texture) to a UI texture.
    lua::LuaClass<Texture2D>(L, "Texture2D")
        .ReadOnly<int>("width", Fn([](Texture2D* t) { return t->width(); }))
        .ReadOnly<int>("height", Fn([](Texture2D* t) { return t->height(); }))
        .Property("name", &Texture2D::name);
    // Assigning mainTexture replaces the reference this UI texture holds and leaves uitexturePath
    // as it was. hasTexture lets a script test for a texture without fetching it.
    lua::LuaClass<UITexture>(L, "UITexture")
        .Base<UIBasicSprite>()
        .Property("uitexturePath", &UITexture::uitexturePath)
        .Property<TexturePtr>("mainTexture", Fn([](UITexture* t) { return t->mainTexture; }),
                              Fn([](UITexture* t, TexturePtr tex) { t->mainTexture = std::move(tex); }))
        .ReadOnly<bool>("hasTexture", Fn([](UITexture* t) { return t->mainTexture != nullptr; }));
}

}  // namespace zimbrel
