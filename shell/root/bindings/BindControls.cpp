/*
 * Registers the button, toggle, slider, text field and event listener classes for scripts, each on
 * top of Component. Plain fields are bound by member pointer, and state with a setter function
 * goes through that function. Shared helpers then add what a member pointer alone does not cover:
 * weak references, handler lists and nested enums. The listener's drag callback is converted in
 * both directions, because scripts and C++ pass its vector in different forms.
 */
#include "platform/script/LuaBind.h"
#include "platform/ui/Controls.h"
#include "shell/root/bindings/BindSupport.h"

namespace zimbrel {

namespace {
// A weak object reference of a control as a property (nil once gone).
template <class T, class O>
void WeakProperty(lua::LuaClass<T>& c, const char* name, Weak<O> T::*m) {
    // The member pointer m is captured by value because the lambdas are called long after this
    // function has returned. Assigning from a script only resets the weak reference, so the
    // control does not keep the object alive.
    c.template Property<O*>(name, Fn([m](T* s) { return (s->*m).get(); }), Fn([m](T* s, O* o) { (s->*m).Reset(o); }));
}
}  // namespace

// Buttons, toggles, sliders and the generic listener. Handler lists take Lua
// functions: SetOnClick(fn) replaces the list, AddOnClick(fn) appends.
void BindControls(lua_State* L) {
    using bind::Copy;
    using bind::Value;

    // Held in a local, unlike the one-expression registrations, because the helper calls below
    // take the class object as an argument.
    lua::LuaClass<UIButton> button(L, "UIButton");
    // isEnabled and state write through SetIsEnabled and SetState, not into a field. For current
    // the setter is nullptr, so scripts are given only the getter.
    button.Base<Component>()
        .Property<bool>("isEnabled", Fn([](UIButton* b) { return b->isEnabled(); }),
                        Fn([](UIButton* b, bool e) { b->SetIsEnabled(e); }))
        .Property<UIButton::State>("state", Fn([](UIButton* b) { return b->state(); }),
                                   Fn([](UIButton* b, UIButton::State s) { b->SetState(s); }))
        .StaticProperty<UIButton*>("current", Fn([] { return UIButton::current; }), nullptr)
        .Method("UpdateColor", &UIButton::UpdateColor)
        .Method("OnPress", &UIButton::OnPress)
        .Method("OnClick", &UIButton::OnClick);
    bind::ValueProperty(button, "defaultColor", &UIButton::defaultColor);
    bind::ValueProperty(button, "hover", &UIButton::hover);
    bind::ValueProperty(button, "pressed", &UIButton::pressed);
    bind::ValueProperty(button, "disabledColor", &UIButton::disabledColor);
    // The target is another object that may be destroyed before the button, hence the weak form: a
    // script reads nil afterwards instead of a dangling pointer.
    WeakProperty(button, "tweenTarget", &UIButton::tweenTarget);
    // The string is the suffix of the list functions, giving SetOnClick and AddOnClick, so they
    // stand beside the OnClick method bound above.
    bind::HandlerList(button, "OnClick", &UIButton::onClick);
    // The numbers are written by hand and have to match the enumerators of UIButton::State: a
    // script that assigns Pressed passes 2, which reaches SetState as that enumerator.
    bind::NestedEnum(L, lua::TypeOf<UIButton>(), "State", {{"Normal", 0}, {"Hover", 1}, {"Pressed", 2}, {"Disabled", 3}});

    lua::LuaClass<UIToggle> toggle(L, "UIToggle");
    // Set may be called with one argument: Set(true) acts as Set(true, true), and only an explicit
    // false as the second argument turns notify off.
    toggle.Base<Component>()
        .Property("group", &UIToggle::group)
        .Property("optionCanBeNone", &UIToggle::optionCanBeNone)
        .Property("startsActive", &UIToggle::startsActive)
        .Property<bool>("value", Fn([](UIToggle* t) { return t->value(); }), Fn([](UIToggle* t, bool v) { t->SetValue(v); }))
        .StaticProperty<UIToggle*>("current", Fn([] { return UIToggle::current; }), nullptr)
        .Method("Set", Fn([](UIToggle* t, bool state, std::optional<bool> notify) { t->Set(state, notify.value_or(true)); }))
        .Method("OnClick", &UIToggle::OnClick)
        .Static("GetActiveToggle", &UIToggle::GetActiveToggle);
    WeakProperty(toggle, "activeSprite", &UIToggle::activeSprite);
    bind::HandlerList(toggle, "OnChange", &UIToggle::onChange);

    lua::LuaClass<UISlider> slider(L, "UISlider");
    // value goes through SetValue, while numberOfSteps and fullSize are stored directly without a
    // call into the slider.
    slider.Base<Component>()
        .Property<float>("value", Fn([](UISlider* s) { return s->value(); }), Fn([](UISlider* s, float v) { s->SetValue(v); }))
        .Property("numberOfSteps", &UISlider::numberOfSteps)
        .Property("fullSize", &UISlider::fullSize)
        .Property("onDragFinished", &UISlider::onDragFinished)
        .ReadOnly<bool>("isPressed", Fn([](UISlider* s) { return s->isPressed(); }))
        .StaticProperty<UISlider*>("current", Fn([] { return UISlider::current; }), nullptr)
        .Method("ForceUpdate", &UISlider::ForceUpdate);
    WeakProperty(slider, "foregroundWidget", &UISlider::foregroundWidget);
    WeakProperty(slider, "thumb", &UISlider::thumb);
    bind::HandlerList(slider, "OnChange", &UISlider::onChange);

    // Text fields: input.value reads and sets the text; SetOnChange and
    // SetOnSubmit take Lua functions.
    lua::LuaClass<UIInput> input(L, "UIInput");
    // Selected, Type and Backspace are static, so a script calls them on the class and not on one
    // text field.
    input.Base<Component>()
        .Property<std::string>("value", Fn([](UIInput* i) { return i->value(); }),
                               Fn([](UIInput* i, std::string v) { i->SetValue(std::move(v)); }))
        .Property("isPassword", &UIInput::isPassword)
        .Property("characterLimit", &UIInput::characterLimit)
        .Property("defaultText", &UIInput::defaultText)
        .ReadOnly<bool>("isSelected", Fn([](UIInput* i) { return i->isSelected(); }))
        .Method("OnClick", &UIInput::OnClick)
        .Static("Selected", &UIInput::Selected)
        .Static("Type", &UIInput::Type)
        .Static("Backspace", &UIInput::Backspace);
    bind::HandlerList(input, "OnChange", &UIInput::onChange);
    bind::HandlerList(input, "OnSubmit", &UIInput::onSubmit);

    // UIEventListener.Get(go).onClick = function(go) ... end
    using VecFn = std::function<void(GameObject*, std::shared_ptr<Vec2>)>;
    // VecFn is the script side's form of the drag handler, with the vector behind a shared_ptr;
    // the C++ field takes a plain Vec2. The getter and the setter each wrap the function to bridge
    // the two.
    lua::LuaClass<UIEventListener>(L, "UIEventListener")
        .Base<Component>()
        .Static("Get", &UIEventListener::Get)
        .Property("onClick", &UIEventListener::onClick)
        .Property("onPress", &UIEventListener::onPress)
        .Property("onRelease", &UIEventListener::onRelease)
        .Property("onDragStart", &UIEventListener::onDragStart)
        .Property("onDragEnd", &UIEventListener::onDragEnd)
        .Property<VecFn>("onDrag",
                         Fn([](UIEventListener* l) -> VecFn {
                             // An unset handler has to be returned as an empty function. Wrapped,
                             // it would look set and throw std::bad_function_call when called.
                             if (!l->onDrag) return nullptr;
                             // The wrapper captures a copy of the handler, so it stays callable
                             // after onDrag is replaced.
                             return [f = l->onDrag](GameObject* g, std::shared_ptr<Vec2> d) { f(g, Value(d, "delta")); };
                         }),
                         Fn([](UIEventListener* l, VecFn f) {
                             // Clearing stores an empty function instead of a wrapper around one,
                             // so the test in the getter still sees that no handler is set.
                             // Otherwise each drag hands the script handler its own copy of the
                             // vector.
                             if (!f) l->onDrag = nullptr;
                             else l->onDrag = [f](GameObject* g, Vec2 d) { f(g, Copy(d)); };
                         }))
        .Property("parameter", &UIEventListener::parameter);
}

}  // namespace zimbrel
