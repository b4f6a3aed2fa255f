#pragma once
// Interactive widgets: buttons, toggles, sliders and the generic event
// listener. Pointer input (UIPointer) calls their OnPress/OnClick/OnDrag.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

// One callback in a handler list. Two delegates are the same handler when
// they share an owner and a non-empty name, or are copies of one delegate.
class EventDelegate {
public:
    EventDelegate() = default;
    EventDelegate(std::function<void()> fn, const void* owner = nullptr, std::string name = {})
        : fn_(std::make_shared<std::function<void()>>(std::move(fn))), owner_(owner), name_(std::move(name)) {}
    // Removed from its list after its first run.
    bool oneShot = false;
    bool isValid() const { return fn_ && *fn_; }
    bool named() const { return !name_.empty(); }
    void Execute() const {
        if (isValid()) (*fn_)();
    }
    friend bool operator==(const EventDelegate& a, const EventDelegate& b) {
        if (!a.name_.empty() || !b.name_.empty()) return a.owner_ == b.owner_ && a.name_ == b.name_;
        return a.fn_ == b.fn_;
    }

    using List = std::vector<EventDelegate>;
    // Replaces the whole list with this one handler.
    static void Set(List& list, EventDelegate d);
    // Appends unless the same handler is already there. Unnamed handlers
    // made anew are never the same, so adding one to a list that already
    // holds an unnamed one logs a warning: code run on every show would
    // gain one more handler each time (give it an owner and a name).
    static void Add(List& list, EventDelegate d);
    static bool Remove(List& list, const EventDelegate& d);
    static bool Has(const List& list, const EventDelegate& d);
    static bool IsValid(const List& list);
    // Runs every handler in order on a copy of the list; one-shot ones are dropped.
    static void Execute(List& list);

private:
    std::shared_ptr<std::function<void()>> fn_;
    const void* owner_ = nullptr;
    std::string name_;
};

class UIButton : public Cloneable<UIButton> {
public:
    enum class State { Normal, Hover, Pressed, Disabled };
    EventDelegate::List onClick;
    Color defaultColor = Color::white();
    Color hover = {0.88f, 0.78f, 0.59f, 1};
    Color pressed = {0.72f, 0.64f, 0.48f, 1};
    Color disabledColor = {0.5f, 0.5f, 0.5f, 1};
    // Object whose widget takes the state colour (this object when unset).
    Weak<GameObject> tweenTarget;
    // The button being clicked while its handlers run.
    static inline UIButton* current = nullptr;

    bool isEnabled() const { return isEnabled_; }
    // Disabled buttons ignore clicks and show disabledColor.
    void SetIsEnabled(bool e);
    State state() const { return state_; }
    void SetState(State s);
    void UpdateColor();

    void Awake() override;
    void OnCloned(const GameObject& src, GameObject& dst) override;
    void OnPress(bool down);
    void OnClick();

private:
    UIWidget* targetWidget() const;
    bool isEnabled_ = true;
    State state_ = State::Normal;
};

class UIToggle : public Cloneable<UIToggle> {
public:
    // Toggles sharing a non-zero group are exclusive: one on at a time.
    int group = 0;
    bool optionCanBeNone = false;
    bool startsActive = false;
    EventDelegate::List onChange;
    // Object shown while the toggle is on (the check mark), if any.
    Weak<GameObject> activeSprite;
    static inline UIToggle* current = nullptr;

    bool value() const { return value_; }
    // Changes the value and, when it changed, notifies onChange; turning a
    // grouped toggle on turns the others of its group off.
    void Set(bool state, bool notify = true);
    void SetValue(bool v) { Set(v, true); }
    // The toggle that is on in a group (null when none).
    static UIToggle* GetActiveToggle(int group);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnCloned(const GameObject& src, GameObject& dst) override;
    void OnClick();

private:
    void Register();
    void Unregister();
    bool value_ = false;
    bool registered_ = false;
    int registeredGroup_ = 0;
};

class UISlider : public Cloneable<UISlider> {
public:
    EventDelegate::List onChange;
    std::function<void()> onDragFinished;
    // Widget that shows the value: its fill amount for filled sprites, else its
    // width follows fullSize x value.
    Weak<UIWidget> foregroundWidget;
    int fullSize = 0;
    // Optional knob moved along the slider's widget.
    Weak<GameObject> thumb;
    // 0 or 1: continuous; otherwise the value snaps to that many steps.
    int numberOfSteps = 0;
    static inline UISlider* current = nullptr;

    float value() const { return value_; }
    // Clamps to 0..1 and notifies onChange when the value changed.
    void SetValue(float v);
    bool isPressed() const { return pressed_; }

    void OnPress(bool down, Vec2 worldPoint);
    void OnDrag(Vec2 worldPoint);
    // The value under a world point along the slider's own widget.
    float ValueAt(Vec2 worldPoint) const;
    void ForceUpdate();
    void OnCloned(const GameObject& src, GameObject& dst) override;

private:
    float value_ = 1;
    bool pressed_ = false;
};

class UIEventListener : public Cloneable<UIEventListener> {
public:
    using VoidDelegate = std::function<void(GameObject*)>;
    using BoolDelegate = std::function<void(GameObject*, bool)>;
    using VectorDelegate = std::function<void(GameObject*, Vec2)>;
    VoidDelegate onClick;
    BoolDelegate onPress;
    VoidDelegate onRelease;
    VoidDelegate onDragStart;
    VectorDelegate onDrag;
    VoidDelegate onDragEnd;
    // Free value for the handlers.
    std::string parameter;

    // The listener on go, added when missing (and go's widget made hit-testable).
    static UIEventListener* Get(GameObject* go);
};


// A one-line text field: a click selects it, typed text (the window's text
// events, or a test) goes into the selected field. Its label (the first
// label on the object or below it) shows the value, a password as dots, or
// the placeholder while the value is empty.
class UIInput : public Cloneable<UIInput> {
public:
    bool isPassword = false;
    // Characters (UTF-8 code points) kept at most; 0 for no limit.
    int characterLimit = 64;
    // Shown, greyed, while the value is empty.
    std::string defaultText;
    EventDelegate::List onChange;
    // Runs when Return is typed into the field.
    EventDelegate::List onSubmit;

    const std::string& value() const { return value_; }
    // Sets the value (cut to the limit) and notifies onChange when it changed.
    void SetValue(std::string v);
    // What the label shows now.
    std::string Shown() const;
    bool isSelected() const { return Selected() == this; }
    void OnClick();

    // The selected field (null when none, or when its object is gone or hidden).
    static UIInput* Selected();
    static void Select(UIInput* input);
    // Typing into the selected field; false when none is selected.
    static bool Type(const std::string& utf8);
    static bool Backspace();
    static bool Submit();

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Refresh();
    std::string value_;
};

}  // namespace zimbrel
