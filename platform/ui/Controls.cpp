/*
 * Implements the interactive widgets (button, toggle, slider, event listener, text input) and the
 * handler lists they fire. Input events change a control's state, the control updates its visuals,
 * and then its handlers run. Button, toggle and slider publish themselves in a static `current`
 * during their callbacks and put the previous value back afterwards, so a handler that triggers
 * another control still finds its own sender when it continues. Toggles share a registry of
 * groups, and text inputs share one selected field that typing, backspace and submit act on.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/core/Log.h"
#include "platform/ui/Remap.h"

namespace zimbrel {

// ---- EventDelegate ----

void EventDelegate::Set(List& list, EventDelegate d) {
    list.clear();
    list.push_back(std::move(d));
}

// An equal handler already in the list makes this a no-op, so adding it again does not stack
// calls. The warning does not block the add: a second unnamed handler still goes in.
void EventDelegate::Add(List& list, EventDelegate d) {
    if (Has(list, d)) return;
    if (!d.named() && std::any_of(list.begin(), list.end(), [](const EventDelegate& e) { return !e.named(); }))
        Log::Warning("[warning] an unnamed handler was added to a list that already has one; "
                     "give handlers added on every show an owner and a name");
    list.push_back(std::move(d));
}

// Erases the first equal entry only and reports whether there was one.
bool EventDelegate::Remove(List& list, const EventDelegate& d) {
    auto it = std::find(list.begin(), list.end(), d);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool EventDelegate::Has(const List& list, const EventDelegate& d) {
    return std::find(list.begin(), list.end(), d) != list.end();
}

bool EventDelegate::IsValid(const List& list) {
    return std::any_of(list.begin(), list.end(), [](const EventDelegate& d) { return d.isValid(); });
}

void EventDelegate::Execute(List& list) {
    // Handlers may add to or remove from the live list, so the loop walks a copy. One added during
    // the run waits for the next Execute; one removed during the run is still called this time.
    List copy = list;
    for (auto& d : copy) {
        // Removal comes before the call, so that a one-shot handler which fires the same list
        // again does not meet itself there.
        if (d.oneShot) Remove(list, d);
        d.Execute();
    }
}

// ---- UIButton ----

UIWidget* UIButton::targetWidget() const {
    // An unset or destroyed tweenTarget falls back to the button's own object. A live target
    // without a widget gives null instead, and colouring is then skipped.
    GameObject* g = tweenTarget.get();
    if (!g) g = gameObject();
    return g ? g->GetComponent<UIWidget>() : nullptr;
}

void UIButton::Awake() {
    // The widget's own colour is the normal one, unless the template made
    // the button disabled (then the widget already shows disabledColor).
    if (state_ == State::Disabled) return;
    // Taken once; a colour written to the widget later is replaced at the next state change.
    if (auto* t = targetWidget()) defaultColor = t->color;
}

void UIButton::OnCloned(const GameObject& src, GameObject& dst) { remap::Handle(tweenTarget, src, dst); }

void UIButton::SetIsEnabled(bool e) {
    // Returns early only if flag and state agree. An enabled button still in the Disabled state
    // passes through, so SetIsEnabled(true) can bring it back to Normal.
    if (isEnabled_ == e && (state_ == State::Disabled) == !e) return;
    isEnabled_ = e;
    // The collider belongs to the button's own widget, which may differ from the one that takes
    // the colours.
    if (auto* w = gameObject() ? gameObject()->GetComponent<UIWidget>() : nullptr) w->collider = e;
    SetState(e ? State::Normal : State::Disabled);
}

void UIButton::SetState(State s) {
    state_ = s;
    UpdateColor();
}

void UIButton::UpdateColor() {
    UIWidget* w = targetWidget();
    if (!w) return;
    Color c = state_ == State::Disabled  ? disabledColor
              : state_ == State::Pressed ? pressed
              : state_ == State::Hover   ? hover
                                         : defaultColor;
    w->color = c;
}

void UIButton::OnPress(bool down) {
    // Without this check a press would replace the disabled colour.
    if (!isEnabled_) return;
    SetState(down ? State::Pressed : State::Normal);
}

void UIButton::OnClick() {
    if (!isEnabled_ || !isActiveAndEnabled()) return;
    UIButton* prev = current;
    current = this;
    EventDelegate::Execute(onClick);
    current = prev;
}

// ---- UIToggle ----

namespace {
// Registered toggles per group, in registration order.
std::map<int, std::vector<Weak<UIToggle>>>& Groups() {
    // A function-local static is built on first use, so it does not depend on initialisation order
    // between source files.
    static std::map<int, std::vector<Weak<UIToggle>>> g;
    return g;
}
}  // namespace

// Changing group from 1 to 2 leaves list 1 and joins the end of list 2. Group 0 means ungrouped
// and is never stored.
void UIToggle::Register() {
    if (registered_ && registeredGroup_ == group) return;
    Unregister();
    if (group == 0) return;
    Groups()[group].push_back(Weak<UIToggle>(this));
    registered_ = true;
    registeredGroup_ = group;
}

void UIToggle::Unregister() {
    if (!registered_) return;
    // Uses the group joined at registration, since `group` may have been reassigned since. Handles
    // of destroyed toggles are swept out in the same pass.
    auto& v = Groups()[registeredGroup_];
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Weak<UIToggle>& w) { return !w || w.get() == this; }),
            v.end());
    registered_ = false;
}

void UIToggle::Awake() {
    // Written directly rather than through Set, so onChange does not run at startup.
    value_ = startsActive;
    if (auto* a = activeSprite.get()) a->SetActive(value_);
}

void UIToggle::OnCloned(const GameObject& src, GameObject& dst) {
    // A flag copied as true would make Register return early and leave the clone out of its group.
    registered_ = false;
    remap::Handle(activeSprite, src, dst);
}

// A disabled toggle leaves its group, so switching on another member does not touch it. Enabling
// it again puts it at the end of the order.
void UIToggle::OnEnable() { Register(); }
void UIToggle::OnDisable() { Unregister(); }
void UIToggle::OnDestroy() { Unregister(); }

// If several are on, the earliest registered wins. Group 0 gives null because it has no list.
UIToggle* UIToggle::GetActiveToggle(int g) {
    auto it = Groups().find(g);
    if (it == Groups().end()) return nullptr;
    for (auto& w : it->second)
        if (auto* t = w.get(); t && t->value_) return t;
    return nullptr;
}

// Switches the other members off before this one goes on. With A on in group 3, B.Set(true) clears
// A, runs A's onChange, then sets B and runs B's onChange; during A's handler B still reads as
// off. With notify false neither handler runs.
void UIToggle::Set(bool state, bool notify) {
    // A group set by code after the toggle was enabled takes effect here.
    if (isActiveAndEnabled()) Register();
    if (!state && !optionCanBeNone && group != 0 && value_ && GetActiveToggle(group) == this) {
        // The last one on in a group without "none" stays on.
        return;
    }
    if (value_ == state) return;
    if (state && group != 0) {
        auto it = Groups().find(group);
        if (it != Groups().end()) {
            // Copied because a handler may enable or disable toggles, which edits the group's list
            // during the loop.
            auto members = it->second;
            for (auto& w : members)
                if (auto* t = w.get(); t && t != this && t->value_) {
                    t->value_ = false;
                    if (auto* a = t->activeSprite.get()) a->SetActive(false);
                    if (notify) {
                        UIToggle* prev = current;
                        current = t;
                        EventDelegate::Execute(t->onChange);
                        current = prev;
                    }
                }
        }
    }
    value_ = state;
    if (auto* a = activeSprite.get()) a->SetActive(value_);
    if (notify) {
        UIToggle* prev = current;
        current = this;
        EventDelegate::Execute(onChange);
        current = prev;
    }
}

void UIToggle::OnClick() {
    if (!isActiveAndEnabled()) return;
    if (group != 0 && value_ && !optionCanBeNone) return;
    Set(!value_);
}

// ---- UISlider ----

void UISlider::SetValue(float v) {
    // NaN and both infinities become 0, so positive infinity does not end up at 1.
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    // N steps make N - 1 intervals: with 5 steps, 0.6 * 4 = 2.4 rounds to 2, giving 0.5. The
    // comparison below uses the snapped value, so dragging within one step fires nothing.
    if (numberOfSteps > 1) v = std::round(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    if (v == value_) return;
    value_ = v;
    ForceUpdate();
    UISlider* prev = current;
    current = this;
    EventDelegate::Execute(onChange);
    current = prev;
}

// Filled sprites show the value as fill; other widgets are resized, so fullSize 200 at 0.35 gives
// width 70, and fullSize 0 leaves the width alone. Call it after changing these settings, since
// SetValue skips it when the value is unchanged.
void UISlider::ForceUpdate() {
    if (auto* fg = foregroundWidget.get()) {
        auto* bs = dynamic_cast<UIBasicSprite*>(fg);
        if (bs && bs->type == UISpriteType::Filled) bs->SetFillAmount(value_);
        else if (fullSize > 0) fg->width = int(std::lround(float(fullSize) * value_));
    }
    if (auto* th = thumb.get()) {
        if (auto* w = gameObject()->GetComponent<UIWidget>()) {
            UIRect r = w->localRect();
            // The rect is in the slider's local space, so the thumb should be a direct child. With
            // a rect from -50 to 50, 0.25 puts it at -25.
            th->transform().localPosition.x = r.min.x + (r.max.x - r.min.x) * value_;
        }
    }
}

void UISlider::OnCloned(const GameObject& src, GameObject& dst) {
    // A clone made during a drag must wait for its own press.
    pressed_ = false;
    remap::Handle(foregroundWidget, src, dst);
    remap::Handle(thumb, src, dst);
}

// The inverse of the thumb placement: local x 25 in a rect from -50 to 50 gives 0.75. Points
// outside give values below 0 or above 1, which SetValue clamps. A width of 0 returns the current
// value and avoids dividing by zero.
float UISlider::ValueAt(Vec2 worldPoint) const {
    auto* w = gameObject()->GetComponent<UIWidget>();
    if (!w || w->width <= 0) return value_;
    Vec3 l = gameObject()->transform().InverseTransformPoint({worldPoint.x, worldPoint.y, 0});
    UIRect r = w->localRect();
    return (l.x - r.min.x) / (r.max.x - r.min.x);
}

void UISlider::OnPress(bool down, Vec2 worldPoint) {
    if (!isActiveAndEnabled()) return;
    pressed_ = down;
    if (down) {
        SetValue(ValueAt(worldPoint));
    } else if (onDragFinished) {
        UISlider* prev = current;
        current = this;
        onDragFinished();
        current = prev;
    }
}

void UISlider::OnDrag(Vec2 worldPoint) {
    if (!pressed_ || !isActiveAndEnabled()) return;
    SetValue(ValueAt(worldPoint));
}

// ---- UIEventListener ----

UIEventListener* UIEventListener::Get(GameObject* go) {
    if (!go) return nullptr;
    auto* l = go->GetComponent<UIEventListener>();
    if (!l) l = go->AddComponent<UIEventListener>();
    // Happens on every call, so it also turns back on a collider that SetIsEnabled(false) switched
    // off.
    if (auto* w = go->GetComponent<UIWidget>()) w->collider = true;
    return l;
}

}  // namespace zimbrel

namespace zimbrel {
namespace {
Weak<UIInput>& SelectedInput() {
    static Weak<UIInput> w;
    return w;
}
// Code points of UTF-8 text (continuation bytes are not counted).
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    // Continuation bytes have the form 10xxxxxx, so a two-byte character such as C3 A9 counts
    // once.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
// The first `limit` code points of s.
std::string CutToCodePoints(const std::string& s, size_t limit) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // The cut falls just before a lead byte, so no character is split: limit 2 on the
            // bytes 61 C3 A9 62 keeps the first three.
            if (n == limit) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}
}  // namespace

void UIInput::SetValue(std::string v) {
    // A limit of 0 or less means unlimited. Cutting precedes the comparison, so typing into a full
    // field changes nothing and fires no onChange.
    if (characterLimit > 0 && CodePoints(v) > size_t(characterLimit)) v = CutToCodePoints(v, size_t(characterLimit));
    if (v == value_) return;
    value_ = std::move(v);
    Refresh();
    EventDelegate::Execute(onChange);
}

// A selected password field holding two characters shows "**|"; a selected empty one shows just
// "|", without the default text.
std::string UIInput::Shown() const {
    std::string shown;
    if (value_.empty()) shown = isSelected() ? std::string() : defaultText;
    else if (isPassword) for (size_t i = CodePoints(value_); i > 0; --i) shown += '*';
    else shown = value_;
    if (isSelected()) shown += '|';
    return shown;
}

void UIInput::Refresh() {
    if (!gameObject()) return;
    UILabel* l = gameObject()->GetComponent<UILabel>();
    if (!l) l = gameObject()->GetComponentInChildren<UILabel>(true);
    if (l) l->SetText(Shown());
}

void UIInput::Start() { Refresh(); }

void UIInput::OnClick() { Select(this); }

UIInput* UIInput::Selected() {
    UIInput* in = SelectedInput().get();
    // Hides an inactive field from callers without clearing the stored handle.
    if (in && (!in->isActiveAndEnabled() || !in->gameObject()->activeInHierarchy())) return nullptr;
    return in;
}

void UIInput::Select(UIInput* input) {
    UIInput* before = SelectedInput().get();
    if (before == input) return;
    // The handle moves before the refreshes because Shown depends on the selection: the old field
    // loses its caret and the new one gains it. Null just deselects.
    SelectedInput().Reset(input);
    if (before) before->Refresh();
    if (input) input->Refresh();
}

bool UIInput::Type(const std::string& utf8) {
    UIInput* in = Selected();
    if (!in) return false;
    std::string clean;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;  // no control characters
    in->SetValue(in->value_ + clean);
    return true;
}

bool UIInput::Backspace() {
    UIInput* in = Selected();
    if (!in) return false;
    std::string v = in->value_;
    // Pops continuation bytes until a lead byte has gone too, so one whole code point is removed.
    // An empty field still returns true.
    while (!v.empty()) {
        unsigned char c = static_cast<unsigned char>(v.back());
        v.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
    in->SetValue(std::move(v));
    return true;
}

bool UIInput::Submit() {
    UIInput* in = Selected();
    if (!in) return false;
    EventDelegate::Execute(in->onSubmit);
    return true;
}

void UIInput::OnDisable() {
    // Going through Select redraws the label without its caret, whereas OnDestroy only clears the
    // handle and leaves the label alone.
    if (SelectedInput().get() == this) Select(nullptr);
}

void UIInput::OnDestroy() {
    if (SelectedInput().get() == this) SelectedInput().Reset(nullptr);
}

}  // namespace zimbrel
