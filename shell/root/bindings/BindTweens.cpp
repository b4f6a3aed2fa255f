/*
 * Registers tweens, sequences and the Tweens factory functions with Lua, along with their enums. A
 * factory call starts a tween and returns a weak handle to it; the setters return a handle to the
 * same tween, so a script can chain its configuration. Functions whose argument kinds vary, or
 * that must accept a tween that is already gone, read the Lua stack by hand and are attached
 * through RawMethod once their class is registered. LiveTween is the shared entry for the second
 * group and turns a gone tween into null.
 */
#include "platform/script/LuaBind.h"
#include "platform/tween/Tweens.h"
#include "shell/root/bindings/BindSupport.h"

namespace zimbrel {

namespace {
using bind::Value;
using V3 = std::shared_ptr<Vec3>;
using Action = std::function<void()>;
// Tweens belong to the tween manager (or to their sequence): scripts hold
// them weakly, so a finished or killed tween reads as gone.
using WTween = std::weak_ptr<Tween>;
using WSequence = std::weak_ptr<Sequence>;

// shared_from_this needs a tween that a shared_ptr already owns. The temporary shared_ptr ends
// with the return, so the handle does not prolong the tween's life.
WTween Self(Tween* t) { return t->shared_from_this(); }
// The cast restores the Sequence type that shared_from_this loses, so that Append, Join and the
// others can be chained. It needs no runtime check, as s already is a Sequence.
WSequence Self(Sequence* s) { return std::static_pointer_cast<Sequence>(s->shared_from_this()); }

// A method or static whose arguments are read by hand (overloads chosen by
// the kinds of the arguments).
void RawMethod(lua_State* L, const lua::TypeInfo& type, const char* name, int (*body)(lua_State*), bool isStatic) {
    // A dot marks a static and a colon a method, the same form as the names the bodies below pass
    // to lua::Arg, such as "Tweens.Scale" and "Tween:Kill".
    std::string label = type.name + (isStatic ? "." : ":") + name;
    // The callable has to be on the stack before SetStatic or SetMethod runs, because they attach
    // the value found there to the type under this name.
    lua::detail::PushCallable(L, label, body);
    if (isStatic) lua::detail::SetStatic(L, type, name);
    else lua::detail::SetMethod(L, type, name);
}

// Tells whether argument i is an object that can be cast to type, without raising an error, so an
// overload can be chosen before lua::Arg reads the argument. A value without a handle, or a handle
// without a type, counts as no match.
bool IsObject(lua_State* L, int i, const lua::TypeInfo& type) {
    lua::Handle* h = lua::ToHandle(L, i);
    return h && h->type && h->type->CastTo(h->raw, &type);
}

// tween:SetUpdate(independent) or tween:SetUpdate(UpdateType, independent?)
int SetUpdate(lua_State* L) {
    Tween* t = lua::Arg<Tween*>(L, 1, "Tween:SetUpdate");
    if (!t) throw lua::ArgError{"Tween:SetUpdate: called without a tween (use ':')"};
    // A boolean picks the short form. tween:SetUpdate(true) calls SetUpdate(true), while
    // tween:SetUpdate(UpdateType.Late) passes Late and false, since lua_toboolean gives 0 for a
    // missing third argument.
    if (lua_isboolean(L, 2)) t->SetUpdate(lua_toboolean(L, 2) != 0);
    else t->SetUpdate(lua::Arg<UpdateType>(L, 2, "Tween:SetUpdate"), lua_toboolean(L, 3) != 0);
    // Returning the tween's own handle keeps the chain going, as the setters bound in BindTweens
    // do.
    lua::Push(L, Self(t));
    return 1;
}

// The tween at index 1, or null when it is already gone (killed, or
// finished and removed): stopping or asking about a finished tween is no error.
Tween* LiveTween(lua_State* L, const char* name) {
    // The handle is looked at before lua::Arg so that two cases stay apart: no handle at all is a
    // wrong call and raises an error, while a handle whose object is gone gives null. Callers must
    // test the result.
    lua::Handle* h = lua::ToHandle(L, 1);
    if (!h) throw lua::ArgError{std::string(name) + ": called without a tween (use ':')"};
    // Arg still checks the type of a living object, so a handle to something other than a tween is
    // not taken for one.
    return h->Get() ? lua::Arg<Tween*>(L, 1, name) : nullptr;
}

// tween:Kill(complete?)
int KillTween(lua_State* L) {
    // A missing or nil second argument reads as false. For a gone tween nothing happens, and the
    // script gets no result in either case.
    if (Tween* t = LiveTween(L, "Tween:Kill")) t->Kill(lua_toboolean(L, 2) != 0);
    return 0;
}

// tween:IsActive(): false once gone.
int IsActive(lua_State* L) {
    Tween* t = LiveTween(L, "Tween:IsActive");
    // The null test comes first, so a gone tween pushes false without being touched.
    lua_pushboolean(L, t && t->IsActive());
    return 1;
}

// Tweens.Scale(go, Vector3 | number, duration)
int Scale(lua_State* L) {
    auto* go = lua::Arg<GameObject*>(L, 1, "Tweens.Scale");
    float d = lua::Arg<float>(L, 3, "Tweens.Scale");
    // lua_type is tested instead of lua_isnumber, which would also accept a text such as "2".
    // Tweens.Scale(go, 2, 0.5) therefore takes the float overload with 2 and 0.5; any other kind
    // is read as a Vec3.
    TweenPtr t = lua_type(L, 2) == LUA_TNUMBER ? Tweens::Scale(go, lua::Arg<float>(L, 2, "Tweens.Scale"), d)
                                               : Tweens::Scale(go, Value(lua::Arg<V3>(L, 2, "Tweens.Scale"), "to"), d);
    // The local TweenPtr is released on return, so from here the tween lives only as long as its
    // owner keeps it.
    lua::Push(L, WTween(t));
    return 1;
}

// Tweens.Fade(widget | panel, to, duration)
int Fade(lua_State* L) {
    float to = lua::Arg<float>(L, 2, "Tweens.Fade");
    float d = lua::Arg<float>(L, 3, "Tweens.Fade");
    // The panel test comes first, and whatever is not a panel is read as a widget. A third kind of
    // target would need its own test before that fallback.
    TweenPtr t = IsObject(L, 1, lua::TypeOf<UIPanel>()) ? Tweens::Fade(lua::Arg<UIPanel*>(L, 1, "Tweens.Fade"), to, d)
                                                        : Tweens::Fade(lua::Arg<UIWidget*>(L, 1, "Tweens.Fade"), to, d);
    lua::Push(L, WTween(t));
    return 1;
}

// Tweens.Kill(go | id, complete?) -> how many were killed
int Kill(lua_State* L) {
    bool complete = lua_toboolean(L, 2) != 0;
    // Only a real Lua string counts as an id. A number is not converted, so Tweens.Kill(5) is read
    // as an object and not as the id "5".
    int n = lua_type(L, 1) == LUA_TSTRING ? Tweens::Kill(lua::Arg<std::string>(L, 1, "Tweens.Kill"), complete)
                                          : Tweens::Kill(lua::Arg<GameObject*>(L, 1, "Tweens.Kill"), complete);
    lua_pushinteger(L, n);
    return 1;
}
}  // namespace

// The tables in BindTweens write the enum values out by hand. These checks stop the build when an
// enumerator is inserted or moved ahead of a checked one and shifts its number; one appended at
// the end has to be added to the table by hand.
static_assert(int(Ease::OutQuad) == 5 && int(Ease::InOutBounce) == 15 && int(Ease::InOutFlash) == 19);
static_assert(int(LoopType::Yoyo) == 1 && int(UpdateType::Late) == 1);

void BindTweens(lua_State* L) {
    lua::LuaEnum(L, "Ease",
                 {{"Linear", 0},     {"InSine", 1},     {"OutSine", 2},    {"InOutSine", 3},   {"InQuad", 4},
                  {"OutQuad", 5},    {"InOutQuad", 6},  {"InCubic", 7},    {"OutCubic", 8},    {"InOutCubic", 9},
                  {"InCirc", 10},    {"OutCirc", 11},   {"InOutCirc", 12}, {"InBounce", 13},   {"OutBounce", 14},
                  {"InOutBounce", 15}, {"Flash", 16},   {"InFlash", 17},   {"OutFlash", 18},   {"InOutFlash", 19}});
    lua::LuaEnum(L, "LoopType", {{"Restart", 0}, {"Yoyo", 1}});
    lua::LuaEnum(L, "UpdateType", {{"Normal", 0}, {"Late", 1}});

    // Wraps one of the On... members, which share a signature: it registers the script's function
    // and returns the tween's handle for chaining. The member pointer is captured by value because
    // the wrapper outlives this call.
    auto cb = [](Tween& (Tween::*on)(Tween::Callback)) {
        return Fn([on](Tween* t, Action f) { return Self(&(t->*on)(std::move(f))); });
    };
    // The setters are wrapped because they return a Tween reference, which Self turns into a weak
    // handle. Optional arguments get their defaults here: amplitude 1, LoopType Restart, relative
    // true, Goto without playing, and Duration with loops counted. So tween:SetLoops(3) calls
    // SetLoops(3, LoopType::Restart), and tween:Goto(1.5) calls Goto(1.5, false).
    lua::LuaClass<Tween>(L, "Tween")
        .ReadOnly<std::string>("id", Fn([](Tween* t) { return t->id(); }))
        .ReadOnly<GameObject*>("target", Fn([](Tween* t) { return t->target(); }))
        .Method("SetEase", Fn([](Tween* t, Ease e, std::optional<float> amplitude) {
                    return Self(&t->SetEase(e, amplitude.value_or(1)));
                }))
        .Method("SetLoops", Fn([](Tween* t, int loops, std::optional<LoopType> type) {
                    return Self(&t->SetLoops(loops, type.value_or(LoopType::Restart)));
                }))
        .Method("SetDelay", Fn([](Tween* t, float s) { return Self(&t->SetDelay(s)); }))
        .Method("SetTarget", Fn([](Tween* t, GameObject* go) { return Self(&t->SetTarget(go)); }))
        .Method("SetId", Fn([](Tween* t, std::string id) { return Self(&t->SetId(std::move(id))); }))
        .Method("SetAutoKill", Fn([](Tween* t, bool k) { return Self(&t->SetAutoKill(k)); }))
        .Method("SetRelative", Fn([](Tween* t, std::optional<bool> r) { return Self(&t->SetRelative(r.value_or(true))); }))
        .Method("OnStart", cb(&Tween::OnStart))
        .Method("OnUpdate", cb(&Tween::OnUpdate))
        .Method("OnStepComplete", cb(&Tween::OnStepComplete))
        .Method("OnComplete", cb(&Tween::OnComplete))
        .Method("OnKill", cb(&Tween::OnKill))
        .Method("Pause", &Tween::Pause)
        .Method("Play", &Tween::Play)
        .Method("Restart", &Tween::Restart)
        .Method("Complete", &Tween::Complete)
        .Method("Goto", Fn([](Tween* t, float s, std::optional<bool> play) { t->Goto(s, play.value_or(false)); }))
        .Method("IsPlaying", &Tween::IsPlaying)
        .Method("IsComplete", &Tween::IsComplete)
        .Method("Duration", Fn([](Tween* t, std::optional<bool> loops) { return t->Duration(loops.value_or(true)); }))
        .Method("Elapsed", &Tween::Elapsed)
        .Method("CompletedLoops", &Tween::CompletedLoops);
    // SetUpdate has two argument forms, while Kill and IsActive must accept a tween that is gone,
    // so these three read their arguments themselves.
    RawMethod(L, lua::TypeOf<Tween>(), "SetUpdate", SetUpdate, false);
    RawMethod(L, lua::TypeOf<Tween>(), "Kill", KillTween, false);
    RawMethod(L, lua::TypeOf<Tween>(), "IsActive", IsActive, false);

    // These methods return a Sequence reference, which picks the Sequence overload of Self. The
    // tweens handed in arrive as TweenPtr, so each is held by a shared pointer for the length of
    // the call.
    lua::LuaClass<Sequence>(L, "Sequence")
        .Base<Tween>()
        .Method("Append", Fn([](Sequence* s, TweenPtr t) { return Self(&s->Append(t)); }))
        .Method("Join", Fn([](Sequence* s, TweenPtr t) { return Self(&s->Join(t)); }))
        .Method("Insert", Fn([](Sequence* s, float at, TweenPtr t) { return Self(&s->Insert(at, t)); }))
        .Method("AppendInterval", Fn([](Sequence* s, float sec) { return Self(&s->AppendInterval(sec)); }))
        .Method("PrependInterval", Fn([](Sequence* s, float sec) { return Self(&s->PrependInterval(sec)); }))
        .Method("AppendCallback", Fn([](Sequence* s, Action f) { return Self(&s->AppendCallback(std::move(f))); }))
        .Method("InsertCallback",
                Fn([](Sequence* s, float at, Action f) { return Self(&s->InsertCallback(at, std::move(f))); }));

    // Shortcuts: each makes a playing tween bound to its object (nil for a nil object).
    using Go = GameObject*;
    // Adapts the factories with a Vec3 target. The script's vector arrives as a shared pointer and
    // is passed on by value; "to" names the argument for bind::Value.
    auto vec = [](TweenPtr (*f)(GameObject*, Vec3, float)) {
        return Fn([f](Go go, V3 to, float d) { return WTween(f(go, Value(to, "to"), d)); });
    };
    // The counterpart of vec for factories with a single float target, which passes its arguments
    // on unchanged.
    auto num = [](TweenPtr (*f)(GameObject*, float, float)) {
        return Fn([f](Go go, float to, float d) { return WTween(f(go, to, d)); });
    };
    // Adapts the two shake factories, where d comes before the strength. Omitted arguments become
    // vibrato 10, randomness 90 and fadeOut true, so Tweens.ShakePosition(go, 0.5, v) ends as
    // f(go, 0.5, v, 10, 90, true).
    auto shake = [](TweenPtr (*f)(GameObject*, float, Vec3, int, float, bool)) {
        return Fn([f](Go go, float d, V3 strength, std::optional<int> vibrato, std::optional<float> randomness,
                      std::optional<bool> fadeOut) {
            return WTween(f(go, d, Value(strength, "strength"), vibrato.value_or(10), randomness.value_or(90),
                            fadeOut.value_or(true)));
        });
    };
    // The results are converted to weak handles here, including the one from NewSequence.
    // DelayedCall defaults ignoreTimeScale to false, and KillAll defaults complete to false.
    // Scale, Fade and Kill are left out of this chain because the kinds of their arguments select
    // the overload.
    lua::LuaClass<Tweens>(L, "Tweens")
        .Static("Move", vec(&Tweens::Move))
        .Static("MoveX", num(&Tweens::MoveX))
        .Static("MoveY", num(&Tweens::MoveY))
        .Static("LocalMove", vec(&Tweens::LocalMove))
        .Static("LocalMoveX", num(&Tweens::LocalMoveX))
        .Static("LocalMoveY", num(&Tweens::LocalMoveY))
        .Static("ScaleX", num(&Tweens::ScaleX))
        .Static("LocalRotate", vec(&Tweens::LocalRotate))
        .Static("ColorTo", Fn([](UIWidget* w, std::shared_ptr<Color> c, float d) {
                    return WTween(Tweens::ColorTo(w, Value(c, "to"), d));
                }))
        .Static("Fill", Fn([](UIBasicSprite* s, float to, float d) { return WTween(Tweens::Fill(s, to, d)); }))
        .Static("To", Fn([](std::function<float()> get, std::function<void(float)> set, float to, float d) {
                    return WTween(Tweens::To(std::move(get), std::move(set), to, d));
                }))
        .Static("ShakePosition", shake(&Tweens::ShakePosition))
        .Static("ShakeScale", shake(&Tweens::ShakeScale))
        .Static("NewSequence", Fn([] { return WSequence(Tweens::NewSequence()); }))
        .Static("DelayedCall", Fn([](float delay, Action f, std::optional<bool> ignoreTimeScale) {
                    return WTween(Tweens::DelayedCall(delay, std::move(f), ignoreTimeScale.value_or(false)));
                }))
        .Static("KillAll", Fn([](std::optional<bool> complete) { return Tweens::KillAll(complete.value_or(false)); }));
    // The last argument makes these statics, called with a dot: their index 1 is the first real
    // argument and not a self object.
    RawMethod(L, lua::TypeOf<Tweens>(), "Scale", Scale, true);
    RawMethod(L, lua::TypeOf<Tweens>(), "Fade", Fade, true);
    RawMethod(L, lua::TypeOf<Tweens>(), "Kill", Kill, true);
}

}  // namespace zimbrel
