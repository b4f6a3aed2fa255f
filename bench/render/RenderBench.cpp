// One frame of 2,000 widgets (1,500 sprites and 500 labels under 10 soft-
// clipped panels) at 1280 x 720 with SDL's software renderer: our front end
// (stacking order, geometry, clips, glyphs, submit, present) against a bare
// SDL loop drawing the same 2,000 quads with the same 10 clip changes, timed
// in the same iteration. The counters print both and the ratio (ours / bare).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/render/DrawList.h"
#include "platform/render/SdlWindow.h"
#include "platform/scene/Engine.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/UIDrawOrder.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {
namespace {

// kPerPanel must stay a multiple of kLabelsPerPanel: 200 / 50 makes every fourth widget a label.
constexpr int kPanels = 10, kPerPanel = 200, kLabelsPerPanel = 50;
using Clock = std::chrono::steady_clock;

void UseSoftwareRenderer() {
    // Must run before either renderer is created, since SDL reads this variable at that point. The
    // 1 overwrites a value already set, so both sides draw in software.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // Without a display the offscreen driver serves the same renderer.
    const char* d = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none, and the 0 keeps a video driver the caller has already
    // chosen.
    if (!d || !*d) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

// Builds the widgets in the engine and, alongside, the window-pixel quads and clips that let the
// bare loop draw the same layout without the engine.
struct Scene {
    TexturePtr atlas = std::make_shared<Texture2D>(256, 256);
    SpriteFrame frame;
    // Each widget's quad in window pixels, for the bare loop.
    struct Quad {
        int panel;
        SDL_FRect dst;
    };
    // Quads are stored panel by panel, and Quad::panel indexes clips; this grouping is what keeps
    // the bare loop at ten clip changes.
    std::vector<Quad> quads;
    std::vector<SDL_Rect> clips;

    Scene() {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) atlas->SetPixel(x, y, {x / 255.0f, y / 255.0f, 0.5f, 1});
        frame.texture = atlas;
        frame.x = 16, frame.y = 16, frame.width = 64, frame.height = 64;
        Letterbox box = Letterbox::Fit(1280, 720);
        for (int p = 0; p < kPanels; ++p) {
            auto panelObj = GameObject::Create("panel" + std::to_string(p));
            // Two rows of five panels: p = 7 is centred at (0, -270). Centres 380 apart leave a 20
            // unit gap between clips 360 wide.
            float cx = -760.0f + float(p % 5) * 380, cy = p < 5 ? 270.0f : -270.0f;
            panelObj->transform().localPosition = {cx, cy, 0};
            auto* panel = panelObj->AddComponent<UIPanel>();
            panel->depth = p;
            panel->clipping = UIClipping::SoftClip;
            panel->SetClipRegion(0, 0, 360, 500);
            // The scene's y axis points up and the window's down, so the top left corner is cy +
            // 250 and the height b.y - a.y comes out positive.
            Vec2 a = box.ToWindow({cx - 180, cy + 250}), b = box.ToWindow({cx + 180, cy - 250});
            clips.push_back({int(a.x), int(a.y), int(b.x - a.x), int(b.y - a.y)});
            for (int i = 0; i < kPerPanel; ++i) {
                auto g = GameObject::Create("w" + std::to_string(i), panelObj.get());
                // x runs from -200 to 160 and y from -280 to 252, while the clip spans ±180 by
                // ±250; widget 0 at (-200, -280) is centred outside it.
                float x = float(i % 10) * 40 - 200, y = float(i / 10) * 28 - 280;  // some fall outside the clip
                g->transform().localPosition = {x, y, 0};
                UIWidget* w;
                if (i % (kPerPanel / kLabelsPerPanel) == 0) {
                    auto* l = g->AddComponent<UILabel>();
                    l->fontSize = 20;
                    l->SetText("Item " + std::to_string(i));
                    w = l;
                } else {
                    auto* s = g->AddComponent<UISprite>();
                    s->atlas = "Bench";
                    s->spriteName = "tile";
                    s->width = 36;
                    s->height = 24;
                    w = s;
                }
                // Read only after the size or text is set, as the rectangle depends on them. A
                // label becomes one textured quad in the bare loop, not one per glyph.
                UIRect r = w->localRect();
                Vec2 q0 = box.ToWindow({cx + x + r.min.x, cy + y + r.max.y});
                Vec2 q1 = box.ToWindow({cx + x + r.max.x, cy + y + r.min.y});
                quads.push_back({p, {q0.x, q0.y, q1.x - q0.x, q1.y - q0.y}});
            }
        }
    }
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_FrameOf2000Widgets(benchmark::State& state) {
    UseSoftwareRenderer();
    Engine::Reset();
    Scene scene;
    auto window = SdlWindow::Open({"bench ours", 1280, 720});
    if (!window) {
        state.SkipWithError("no SDL window (video driver)");
        return;
    }
    SDL_Window* bareWin = SDL_CreateWindow("bench bare", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
    SDL_Renderer* bare = bareWin ? SDL_CreateRenderer(bareWin, -1, 0) : nullptr;
    if (!bare) {
        state.SkipWithError("no bare SDL renderer");
        return;
    }
    SDL_Texture* bareTex = SDL_CreateTexture(bare, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 256, 256);
    SDL_UpdateTexture(bareTex, nullptr, scene.atlas->pixels().data(), 256 * 4);
    SDL_SetTextureBlendMode(bareTex, SDL_BLENDMODE_BLEND);
    // The same texels as scene.frame; change the two together or the sides no longer sample the
    // same area.
    SDL_Rect src{16, 16, 64, 64};

    // Both names are ignored and every sprite gets the one frame, so "Bench" and "tile" need not
    // exist as assets. The pointer leads into scene, which must outlive the builder's use.
    DrawListBuilder builder([&](const std::string&, const std::string&) { return &scene.frame; },
                            &FontMetrics::Current());
    // A first frame rasterises the glyphs and uploads the textures.
    window->Present(builder.Build(UIDrawOrder::CollectScene(), window->letterbox()));
    double ours = 0, bareSum = 0, collect = 0, build = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto stack = UIDrawOrder::CollectScene();
        auto tc = Clock::now();
        auto batches = builder.Build(stack, window->letterbox());
        auto tb = Clock::now();
        window->Present(batches);
        // ours spans all three stages, so the time of Present alone is ours_ms less collect_ms and
        // build_ms.
        auto t1 = Clock::now();
        collect += Seconds(t0, tc);
        build += Seconds(tc, tb);
        // The clip rectangle persists in the renderer between frames, so the last panel's is
        // dropped first.
        SDL_RenderSetClipRect(bare, nullptr);
        SDL_SetRenderDrawColor(bare, 0, 0, 0, 255);
        SDL_RenderClear(bare);
        // No panel has index -1, so the first quad always sets its clip.
        int current = -1;
        for (const auto& q : scene.quads) {
            if (q.panel != current) {
                current = q.panel;
                SDL_RenderSetClipRect(bare, &scene.clips[size_t(current)]);
            }
            SDL_RenderCopyF(bare, bareTex, &src, &q.dst);
        }
        SDL_RenderPresent(bare);
        auto t2 = Clock::now();
        ours += Seconds(t0, t1);
        bareSum += Seconds(t1, t2);
        // Only our frame counts as the benchmark's time; the bare loop shows up just in the
        // counters.
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["bare_ms"] = bareSum * 1000 / double(state.iterations());
    state.counters["ratio"] = ours / bareSum;
    state.counters["collect_ms"] = collect * 1000 / double(state.iterations());
    state.counters["build_ms"] = build * 1000 / double(state.iterations());
    // The texture goes before its renderer, because destroying a renderer also frees its textures.
    SDL_DestroyTexture(bareTex);
    SDL_DestroyRenderer(bare);
    SDL_DestroyWindow(bareWin);
    window.reset();
    Engine::Reset();
}
BENCHMARK(BM_FrameOf2000Widgets)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zimbrel

BENCHMARK_MAIN();
