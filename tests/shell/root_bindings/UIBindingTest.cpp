/*
 * Checks what Lua scripts can do with the UI: change widgets and transforms, handle clicks, run
 * tweens and read keys. SetUp builds a fresh screen from a JSON template and gives its node
 * registry to Lua as refs, through which the scripts reach nodes by name. A test runs a script,
 * acts on the native side with taps, clicks, destruction or engine time, and then compares script
 * globals with the native objects. Number, Text and Flag read those globals back, each with its
 * own result for a missing one.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Input.h"
#include "platform/script/LuaBind.h"
#include "platform/script/LuaState.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UIPointer.h"
#include "platform/ui/UITemplate.h"
#include "platform/ui/Widgets.h"
#include "platform/script/ScriptBinders.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "shell/ui/RefDic.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// A small screen: a title, a filled bar, a button and a plain box, listed in
// the root's node registry.
constexpr const char* kScreen = R"({
  "name": "Screen",
  "components": [ {"type": "RefDicObj", "auto": true} ],
  "children": [
    {"name": "Title", "position": [0, 300, 0],
     "components": [ {"type": "UILabel", "text": "Hi", "fontSize": 30} ]},
    {"name": "Bar", "position": [0, 200, 0],
     "components": [ {"type": "UISprite", "width": 300, "height": 20} ]},
    {"name": "Ok", "position": [-300, 0, 0],
     "components": [ {"type": "UISprite", "width": 200, "height": 80, "collider": true},
                     {"type": "UIButton"} ]},
    {"name": "Box", "position": [300, 0, 0],
     "components": [ {"type": "UIWidget", "width": 100, "height": 100} ]}
  ]
})";

class UIBindingTest : public test::EngineTest {
protected:
    // The JSON names RefDicObj as a component type, so the registry templates are registered
    // before the template is parsed and instantiated. A failed assertion here ends SetUp, and
    // GoogleTest then skips the test body.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterRegistryTemplates();
        tpl = UITemplate::Parse(kScreen, "Screen");
        ASSERT_NE(tpl, nullptr);
        screen = tpl->Instantiate(nullptr);
        ASSERT_NE(screen, nullptr);
        RegisterScriptBindings();
        ScriptBinders::BindAll(lua.L());
        lua::Stack<RefDicObj*>::Push(lua.L(), screen->GetComponent<RefDicObj>());
        lua_setglobal(lua.L(), "refs");
    }
    // UIPointer works through static calls, so its state would outlive the fixture; it is reset
    // while the screen's widgets still exist.
    void TearDown() override {
        UIPointer::Reset();
        screen.reset();
        tpl.reset();
        EngineTest::TearDown();
    }
    // The result of Find is used without a check, so the name has to be that of a node still on
    // the screen.
    GameObject* Node(const char* name) { return screen->transform().Find(name)->gameObject(); }
    void Run(const char* code) { ASSERT_TRUE(lua.DoString(code, "test")) << code; }
    // A missing global reads as 0, and so does a boolean, because lua_tonumber does not convert
    // those; booleans go through Flag.
    double Number(const char* name) {
        lua_getglobal(lua.L(), name);
        double v = lua_tonumber(lua.L(), -1);
        lua_pop(lua.L(), 1);
        return v;
    }
    // The string is copied before the pop, since Lua guarantees the pointer only while the value
    // is on the stack. A missing global gives the text nil.
    std::string Text(const char* name) {
        lua_getglobal(lua.L(), name);
        const char* s = lua_tostring(lua.L(), -1);
        std::string v = s ? s : "nil";
        lua_pop(lua.L(), 1);
        return v;
    }
    // Lua counts everything but nil and false as true, so even a global holding 0 gives true here.
    // A missing global gives false.
    bool Flag(const char* name) {
        lua_getglobal(lua.L(), name);
        bool v = lua_toboolean(lua.L(), -1);
        lua_pop(lua.L(), 1);
        return v;
    }

    std::shared_ptr<UITemplate> tpl;
    std::shared_ptr<GameObject> screen;
    LuaState lua;
};

TEST_F(UIBindingTest, ScriptsSetTextFillAndTransformsOfATemplateCopy) {
    // The width is read before and after the text changes, so printedSize has to follow the new
    // text without a tick in between. The root has four children, so GetChild(99) is out of range
    // and gives nil, as an unknown name does.
    Run(R"lua(
        local title = refs:GetUILabel("Title")
        shortWidth = title.printedSize.x
        title.text = "Hello there, friends"
        width = title.printedSize.x
        titleClass = tostring(title):match("^(%w+)")
        local bar = refs:GetUIBasicSprite("Bar")
        barClass = tostring(bar):match("^(%w+)")
        bar.type = UISpriteType.Filled
        bar.fillAmount = 0.25
        fill = bar.fillAmount
        filled = bar.type == UISpriteType.Filled

        local root = refs.gameObject.transform
        childCount = root.childCount
        local box = root:Find("Box")
        box.localPosition = Vector3.new(10, 20, 0)
        box.localScale = Vector3.new(2, 2, 1)
        parentName = box.parent.gameObject.name
        missing = root:Find("Nope") == nil and root:GetChild(99) == nil
        boxWidget = box.gameObject:GetComponent("UIWidget")
        boxWidget.width = 120
    )lua");
    auto* title = Node("Title")->GetComponent<UILabel>();
    EXPECT_EQ(title->text(), "Hello there, friends");
    // Lua holds the width as a double; it is narrowed back to float to compare with the native
    // value.
    EXPECT_FLOAT_EQ(float(Number("width")), title->printedSize().x);
    EXPECT_GT(Number("width"), Number("shortWidth"));
    EXPECT_EQ(Text("titleClass"), "UILabel");
    EXPECT_EQ(Text("barClass"), "UISprite");  // pushed as its own class
    EXPECT_FLOAT_EQ(Node("Bar")->GetComponent<UISprite>()->fillAmount(), 0.25f);
    EXPECT_DOUBLE_EQ(Number("fill"), 0.25);
    EXPECT_TRUE(Flag("filled"));
    EXPECT_EQ(Number("childCount"), 4);
    EXPECT_EQ(Text("parentName"), "Screen");
    EXPECT_TRUE(Flag("missing"));
    Transform& box = Node("Box")->transform();
    EXPECT_EQ(box.localPosition, (Vec3{10, 20, 0}));
    EXPECT_EQ(box.localScale, (Vec3{2, 2, 1}));
    EXPECT_EQ(Node("Box")->GetComponent<UIWidget>()->width, 120);
}

TEST_F(UIBindingTest, LuaClickHandlersRunOnPointerTaps) {
    // count is registered twice but must run once, so one tap gives 1 + 10 = 11; a kept duplicate
    // would give 12. UIButton.current is read inside the handler, while the click is being
    // delivered. Box has no button, so its tap reaches Lua through a UIEventListener.
    Run(R"lua(
        clicks, listened = 0, "none"
        local ok = refs:GetUIButton("Ok")
        local function count() clicks = clicks + 1; current = UIButton.current.gameObject.name end
        ok:SetOnClick(count)
        ok:AddOnClick(count)   -- the same function is one handler
        ok:AddOnClick(function() clicks = clicks + 10 end)
        UIEventListener.Get(refs.gameObject.transform:Find("Box").gameObject).onClick =
            function(go) listened = go.name end
    )lua");
    UIPointer::Tap(Node("Ok")->GetComponent<UIWidget>()->worldRect().center());
    EXPECT_EQ(Number("clicks"), 11);
    EXPECT_EQ(Text("current"), "Ok");
    UIPointer::Tap(Node("Box")->GetComponent<UIWidget>()->worldRect().center());
    EXPECT_EQ(Text("listened"), "Box");

    Run(R"lua(
        local ok = refs:GetUIButton("Ok")
        ok:ClearOnClick()
        hasAfterClear = ok:HasOnClick()
    )lua");
    EXPECT_FALSE(Flag("hasAfterClear"));
    // OnClick is called directly, without the pointer, so an unchanged 11 means the handlers are
    // gone and not that a tap missed.
    Node("Ok")->GetComponent<UIButton>()->OnClick();
    EXPECT_EQ(Number("clicks"), 11);
}

TEST_F(UIBindingTest, AFailingHandlerIsLoggedAndTheNextStillRuns) {
    // The failing handler is registered first, so the second one counts only if the error is held
    // inside the first call.
    Run(R"lua(
        after = 0
        local ok = refs:GetUIButton("Ok")
        ok:SetOnClick(function() error("broken handler") end)
        ok:AddOnClick(function() after = after + 1 end)
    )lua");
    // Capture starts right before the click, so the lines searched below come from the handlers
    // and not from the setup script.
    LogCapture log;
    Node("Ok")->GetComponent<UIButton>()->OnClick();
    EXPECT_EQ(Number("after"), 1);
    bool logged = false;
    for (auto& l : log.Lines()) logged |= l.level == LogLevel::Error && l.text.find("broken handler") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(UIBindingTest, SequenceRunsToCompletionOnTheEngineClock) {
    // The steps follow one another: the move ends at 0.2 seconds, the interval at 0.3, where the
    // callback runs, and the fade at 0.4, after which OnComplete runs. That gives the order
    // callback, complete. The sequence counts as playing as soon as it is built, without a
    // separate start call, and seq is global so that a later script can look at it.
    Run(R"lua(
        done, order = 0, ""
        local box = refs.gameObject.transform:Find("Box")
        local title = refs:GetUILabel("Title")
        seq = Tweens.NewSequence()
        seq:Append(Tweens.LocalMove(box.gameObject, Vector3.new(100, 0, 0), 0.2))
           :AppendInterval(0.1)
           :AppendCallback(function() order = order .. "callback;" end)
           :Append(Tweens.Fade(title, 0, 0.1))
           :SetUpdate(true)
           :OnComplete(function() done = done + 1; order = order .. "complete"; endX = box.localPosition.x end)
        running = not IsNull(seq) and seq:IsPlaying()
    )lua");
    EXPECT_TRUE(Flag("running"));
    // One second is well past the 0.4 seconds the sequence takes, and done must still be 1, so
    // completion is reported once.
    Engine::Get().Pump(1.0);
    EXPECT_EQ(Number("done"), 1);
    EXPECT_EQ(Text("order"), "callback;complete");
    EXPECT_FLOAT_EQ(float(Number("endX")), 100);
    EXPECT_FLOAT_EQ(Node("Box")->transform().localPosition.x, 100);
    EXPECT_NEAR(Node("Title")->GetComponent<UILabel>()->alpha(), 0, 1e-4);
    // The finished sequence belongs to nobody any more: the script sees it
    // gone, and stopping it again is harmless.
    Run("seqGone = IsNull(seq) and not seq:IsActive(); seq:Kill()");
    EXPECT_TRUE(Flag("seqGone"));
}

TEST_F(UIBindingTest, DestroyedWidgetReadsAsGone) {
    // Both handles belong to the Title node: title is its label and box, despite the name, its
    // transform. Destroying the node has to invalidate both.
    Run(R"lua(
        title = refs:GetUILabel("Title")
        box = refs.gameObject.transform:Find("Title")
        before = IsNull(title)
    )lua");
    GameObject::Destroy(Node("Title"));
    // A tick passes before the handles are checked, so the test does not need the destruction to
    // be complete when Destroy returns.
    Engine::Get().Tick(0.02);
    LogCapture log;
    // The script still holds its handles, but IsNull now reports them as gone. Reading a property
    // raises an ordinary Lua error that pcall can catch, while a fresh lookup by name gives nil.
    Run(R"lua(
        after = IsNull(title) and IsNull(box)
        local ok, err = pcall(function() return title.text end)
        readFailed = not ok
        message = tostring(err)
        lookup = refs:GetUILabel("Title") == nil
    )lua");
    EXPECT_FALSE(Flag("before"));
    EXPECT_TRUE(Flag("after"));
    EXPECT_TRUE(Flag("readFailed"));
    EXPECT_NE(Text("message").find("destroyed"), std::string::npos) << Text("message");
    EXPECT_TRUE(Flag("lookup"));
}

// Misuse from a script is a Lua error naming the problem, never a C++ failure.
TEST_F(UIBindingTest, BadArgumentsAreScriptErrors) {
    // An empty message marks a case whose result is left open: the call may fail or not, as long
    // as the wrapping script itself runs through.
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"refs.gameObject.transform.localPosition = nil", "a value is required"},
        {"refs.gameObject.transform.localPosition = 3", "bad argument"},
        {"Tweens.Scale(refs.gameObject, 'big', 1)", "bad argument"},
        {"refs:GetUIButton('Ok'):SetOnClick(42)", "bad argument"},
        {"Tweens.NewSequence():Append(nil)", ""},
        {"refs:GetUILabel('Title').printedSize = Vector2.new(1, 1)", "not a writable property"},
    };
    for (const Case& c : cases) {
        // The pcall keeps the error inside the script, so Run succeeds and the outcome is left in
        // the globals failed and message.
        std::string code = std::string("local ok, err = pcall(function() ") + c.code +
                           " end) failed = not ok message = tostring(err)";
        LogCapture log;
        Run(code.c_str());
        if (*c.message) {
            EXPECT_TRUE(Flag("failed")) << c.code;
            EXPECT_NE(Text("message").find(c.message), std::string::npos) << c.code << ": " << Text("message");
        }
    }
    // SetOnClick(42) has to be refused without leaving anything in the button's handler list.
    EXPECT_EQ(Node("Ok")->GetComponent<UIButton>()->onClick.size(), 0u);
}

TEST_F(UIBindingTest, KeysPressedThisFrameAreSeen) {
    // The tick after PressKey makes the press belong to the current frame, the one GetKeyDown asks
    // about. Space was not pressed and shows that the answer depends on the key.
    Input::PressKey(KeyCode::Escape);
    Engine::Get().Tick(0.02);
    Run("esc = Input.GetKeyDown(KeyCode.Escape) space = Input.GetKeyDown(KeyCode.Space)");
    EXPECT_TRUE(Flag("esc"));
    EXPECT_FALSE(Flag("space"));
}

}  // namespace
}  // namespace zimbrel
