/*
 * Registers the toolkit's tweener components with a Lua state. The common base comes first, with
 * its timing fields and playback methods, and each concrete tweener then names it as its base. Two
 * templates supply the from, to and value members: one for tweeners over a value type such as Vec3
 * or Color, one for tweeners over a float.
 */
#include "platform/script/LuaBind.h"
#include "platform/ui/Tweeners.h"
#include "shell/root/bindings/BindSupport.h"

namespace zimbrel {

namespace {
// from, to and value of a tweener over a value type (copies).
template <class T, class V>
void VectorTweener(lua_State* L, const char* name) {
    // c has a type that depends on T, so calls to its member templates need the template keyword
    // to parse.
    lua::LuaClass<T> c(L, name);
    c.template Base<UITweener>();
    bind::ValueProperty(c, "from", &T::from);
    bind::ValueProperty(c, "to", &T::to);
    // Reading value gives the script a copy, so changing a component of it does not move the
    // tweener; the script has to assign the whole value back, which goes through SetValue.
    c.template Property<std::shared_ptr<V>>(
        "value", Fn([](T* t) { return bind::Copy(t->value()); }),
        Fn([](T* t, std::shared_ptr<V> v) { t->SetValue(bind::Value(v, "value")); }));
}
template <class T>
void FloatTweener(lua_State* L, const char* name) {
    lua::LuaClass<T>(L, name)
        .template Base<UITweener>()
        .Property("from", &T::from)
        .Property("to", &T::to)
        .template Property<float>("value", Fn([](T* t) { return t->value(); }), Fn([](T* t, float v) { t->SetValue(v); }));
}
}  // namespace

// The tweener components templates carry.
void BindTweeners(lua_State* L) {
    lua::LuaClass<UITweener> tw(L, "UITweener");
    // tweenFactor and current cannot be assigned from scripts. Play without an argument plays
    // forward, since the empty optional becomes true.
    tw.Base<Component>()
        .Property("method", &UITweener::method)
        .Property("style", &UITweener::style)
        .Property("duration", &UITweener::duration)
        .Property("delay", &UITweener::delay)
        .Property("ignoreTimeScale", &UITweener::ignoreTimeScale)
        .Property("tweenGroup", &UITweener::tweenGroup)
        .ReadOnly<float>("tweenFactor", Fn([](UITweener* t) { return t->tweenFactor(); }))
        .StaticProperty<UITweener*>("current", Fn([] { return UITweener::current; }), nullptr)
        .Method("ResetToBeginning", &UITweener::ResetToBeginning)
        .Method("PlayForward", &UITweener::PlayForward)
        .Method("PlayReverse", &UITweener::PlayReverse)
        .Method("Play", Fn([](UITweener* t, std::optional<bool> forward) { t->Play(forward.value_or(true)); }))
        .Method("Toggle", &UITweener::Toggle)
        .Method("Sample", &UITweener::Sample);
    bind::HandlerList(tw, "OnFinished", &UITweener::onFinished);
    // Scripts use these numbers for the method and style fields, so both tables have to agree with
    // the C++ enumerators.
    bind::NestedEnum(L, lua::TypeOf<UITweener>(), "Method",
                     {{"Linear", 0}, {"EaseIn", 1}, {"EaseOut", 2}, {"EaseInOut", 3}, {"BounceIn", 4}, {"BounceOut", 5}});
    bind::NestedEnum(L, lua::TypeOf<UITweener>(), "Style", {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}});

    VectorTweener<TweenPosition, Vec3>(L, "TweenPosition");
    // The template registers only what the vector tweeners have in common. Opening the class again
    // under the same name adds the members that are bound for TweenPosition alone.
    lua::LuaClass<TweenPosition>(L, "TweenPosition")
        .Property("worldSpace", &TweenPosition::worldSpace)
        .Method("SetStartToCurrentValue", &TweenPosition::SetStartToCurrentValue)
        .Method("SetEndToCurrentValue", &TweenPosition::SetEndToCurrentValue);
    VectorTweener<TweenScale, Vec3>(L, "TweenScale");
    VectorTweener<TweenRotation, Vec3>(L, "TweenRotation");
    VectorTweener<TweenColor, Color>(L, "TweenColor");
    FloatTweener<TweenAlpha>(L, "TweenAlpha");
    FloatTweener<TweenFill>(L, "TweenFill");
}

}  // namespace zimbrel
