// The window's events, through SDL's dummy video driver: mouse presses
// reach the widget under them in reference units, Escape is the back key, A
// the root's language key, and closing the window quits.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/render/SdlWindow.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Input.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UIPointer.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class WindowInputTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        window = SdlWindow::Open({"input", 1280, 800});  // bars above and below
        if (!window) GTEST_SKIP() << "SDL's dummy video driver is not available";
        UIPointer::Reset();
        Input::Reset();
    }
    void TearDown() override {
        window.reset();
        unsetenv("SDL_VIDEODRIVER");
        EngineTest::TearDown();
    }
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    }
    std::unique_ptr<SdlWindow> window;
};

TEST_F(WindowInputTest, AClickIsMappedThroughTheLetterboxToTheWidgetUnderIt) {
    Letterbox box = window->letterbox();
    ASSERT_EQ(box.windowWidth, 1280);
    EXPECT_GT(box.top, 0);
    auto g = GameObject::Create("button");
    g->transform().localPosition = {-600, 300, 0};
    auto* s = g->AddComponent<UISprite>();
    s->width = 100;
    s->height = 60;
    s->collider = true;
    int clicks = 0;
    UIEventListener::Get(g.get())->onClick = [&](GameObject*) { ++clicks; };
    Vec2 at = box.ToWindow({-600, 300});
    Mouse(SDL_MOUSEBUTTONDOWN, int(at.x), int(at.y));
    Mouse(SDL_MOUSEMOTION, int(at.x) + 2, int(at.y));
    Mouse(SDL_MOUSEBUTTONUP, int(at.x) + 2, int(at.y));
    window->PollEvents();
    EXPECT_EQ(clicks, 1);
    // Had the bars been left out of the mapping, that point would have been
    // box.top / box.scale units higher: a press there reaches nothing.
    Vec2 off = box.ToWindow({-600, 300 + box.top / box.scale});
    Mouse(SDL_MOUSEBUTTONDOWN, int(off.x), int(off.y));
    Mouse(SDL_MOUSEBUTTONUP, int(off.x), int(off.y));
    window->PollEvents();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowInputTest, EscapeIsTheBackKeyAndClosingQuits) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    window->PollEvents();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    key.key.keysym.sym = SDLK_a;  // the root's language key
    SDL_PushEvent(&key);
    window->PollEvents();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Engine::Get().quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->PollEvents();
    EXPECT_TRUE(Engine::Get().quitRequested());
}

}  // namespace
}  // namespace zimbrel
