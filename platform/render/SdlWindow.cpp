/*
 * Puts the UI on screen through SDL and feeds SDL's events back to the UI. Open builds the window,
 * its renderer and a texture cache into Impl, which the other methods share. Input runs from
 * window coordinates to drawable pixels to reference units before it reaches UIPointer. Output
 * runs the other way: Present takes batches already in drawable pixels and paints them in order,
 * as plain copies where a quad allows it and as geometry otherwise. Both directions use the
 * letterbox of the current output size, so a resize takes effect without any stored state.
 */
#include "platform/render/SdlWindow.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Input.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UIPointer.h"

namespace zimbrel {

// Present hands DrawVertex arrays to SDL through a reinterpret_cast, so stride and member offsets
// must agree; a change to either struct has to stop the build here.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex is laid out as SDL_Vertex");
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color), "DrawVertex is laid out as SDL_Vertex");
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord), "DrawVertex is laid out as SDL_Vertex");

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TextureCache<SDL_Texture*>> textures;
    // Set by a left press and cleared by its release; motion is forwarded to UIPointer only in
    // between.
    bool mouseDown = false;

    // The order matters. The cached textures belong to the renderer, so they go while it still
    // exists, then the renderer, then its window. The null checks cover an Open that failed
    // halfway, and the final call balances the SDL_InitSubSystem that succeeded before Impl was
    // made.
    ~Impl() {
        textures.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void OutputSize(int& w, int& h) const {
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) SDL_GetWindowSize(window, &w, &h);
    }
    // Window event coordinates -> drawable pixels (they differ on high-density screens).
    Vec2 ToDrawable(int x, int y) const {
        // With a 1280-wide window over a 2560-wide drawable, event x 640 becomes 640 * 2560 / 1280
        // = 1280. The max keeps a window of zero size from dividing by zero.
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        OutputSize(ow, oh);
        return {float(x) * float(ow) / float(std::max(1, ww)), float(y) * float(oh) / float(std::max(1, wh))};
    }
};

// The caller owns the result. Each failure after Impl exists just returns null: the local
// unique_ptr then runs ~Impl, which undoes whatever was made so far.
std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& opt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("[error] the window cannot start: ") + SDL_GetError());
        return nullptr;
    }
    // A plain new, because the constructor is private and std::make_unique could not call it.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->impl_ = std::make_unique<Impl>();
    auto& m = *w->impl_;
    m.window = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, opt.width,
                                opt.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m.window) {
        Log::Error(std::string("[error] the window cannot be made: ") + SDL_GetError());
        return nullptr;
    }
    // SDL_RENDER_DRIVER in the environment chooses the driver ("software" in tests).
    m.renderer = SDL_CreateRenderer(m.window, -1, 0);
    if (!m.renderer) {
        Log::Error(std::string("[error] the window has no renderer: ") + SDL_GetError());
        return nullptr;
    }
    // Geometry without a texture blends by this renderer setting; textures carry a blend mode of
    // their own, set in ops.create.
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    SDL_Renderer* r = m.renderer;
    TextureCache<SDL_Texture*>::Ops ops;
    // The raw renderer pointer held here stays valid for the cache's whole life, since ~Impl drops
    // the cache first.
    ops.create = [r](const Texture2D& t) {
        SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
        if (!tex) {
            Log::Error(std::string("[error] texture cannot be made for the window: ") + SDL_GetError());
            // For a null handle the cache stores no entry, so the next Get for this texture tries
            // again.
            return tex;
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        return tex;
    };
    ops.upload = [](SDL_Texture* tex, const Texture2D& t) {
        // SDL reads height rows of width * 4 bytes, so a shorter pixel buffer would be read past
        // its end. A skipped upload is not repeated until applyCount() changes.
        if (t.pixels().size() >= size_t(t.width()) * size_t(t.height()) * 4)
            SDL_UpdateTexture(tex, nullptr, t.pixels().data(), t.width() * 4);
    };
    ops.destroy = [](SDL_Texture* tex) { SDL_DestroyTexture(tex); };
    m.textures = std::make_unique<TextureCache<SDL_Texture*>>(ops);
    return w;
}

SdlWindow::~SdlWindow() = default;

Letterbox SdlWindow::letterbox() const {
    int w = 0, h = 0;
    impl_->OutputSize(w, h);
    return Letterbox::Fit(w, h);
}

std::string SdlWindow::rendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0) return "";
    return info.name ? info.name : "";
}

// The units differ: x and y are screen coordinates of the window, w and h are drawable pixels.
void SdlWindow::Placement(int& x, int& y, int& w, int& h) const {
    SDL_GetWindowPosition(impl_->window, &x, &y);
    impl_->OutputSize(w, h);
}

void SdlWindow::PollEvents() {
    auto& m = *impl_;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: Engine::Get().Quit(); break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) Engine::Get().Quit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT) {
                    m.mouseDown = true;
                    UIPointer::Press(letterbox().ToReference(m.ToDrawable(ev.button.x, ev.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion with no left press behind it is dropped, so UIPointer sees drags and no
                // hovering.
                if (m.mouseDown) UIPointer::Move(letterbox().ToReference(m.ToDrawable(ev.motion.x, ev.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                // A release without a press seen by this window is ignored, which keeps Press and
                // Release paired.
                if (ev.button.button == SDL_BUTTON_LEFT && m.mouseDown) {
                    m.mouseDown = false;
                    UIPointer::Release(letterbox().ToReference(m.ToDrawable(ev.button.x, ev.button.y)));
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are dropped: holding Backspace removes one character, not a stream
                // of them.
                if (ev.key.repeat) break;
                // Escape (and a back key) is the back key; the root also reads A.
                if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK)
                    Input::PressKey(KeyCode::Escape);
                else if (ev.key.keysym.sym == SDLK_BACKSPACE)
                    UIInput::Backspace();
                else if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER)
                    UIInput::Submit();
                else if (ev.key.keysym.sym == SDLK_a && !UIInput::Selected())
                    Input::PressKey(KeyCode::A);
                break;
            case SDL_TEXTINPUT:
                // Text comes as its own event, in UTF-8, beside the key event. That is why the A
                // key above is held back while UIInput has a selection.
                UIInput::Type(ev.text.text);
                break;
            default: break;
        }
    }
}

namespace {
// An upright textured rectangle of one colour, as LocalMesh::AddQuad emits
// it (bottom-left, bottom-right, top-right, top-left; window y down), whose
// texture runs the same way: SDL copies those faster than triangles.
bool UprightQuad(const DrawVertex* v, const int* idx, int base) {
    // Two triangles sharing the diagonal 0-2; with base 8 the indices must read 8, 9, 10, 8, 10,
    // 11. The caller has already checked that six indices and four vertices are there.
    static const int pattern[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k)
        if (idx[k] != base + pattern[k]) return false;
    const DrawVertex &a = v[0], &b = v[1], &c = v[2], &d = v[3];
    // Exact comparison is intended: a quad that is even slightly rotated or skewed fails here and
    // is drawn as geometry.
    if (a.y != b.y || b.x != c.x || c.y != d.y || d.x != a.x) return false;
    if (a.v != b.v || b.u != c.u || c.v != d.v || d.u != a.u) return false;
    // Mirrored or empty quads fail too, as a plain SDL_RenderCopy takes rectangles of positive
    // size.
    if (!(a.x < b.x && c.y < b.y && a.u < b.u && c.v < b.v)) return false;
    // A copy has a single tint for the whole rectangle, so a colour gradient needs the geometry
    // path.
    for (const DrawVertex* p : {&b, &c, &d})
        if (p->r != a.r || p->g != a.g || p->b != a.b || p->a != a.a) return false;
    return true;
}
}  // namespace

void SdlWindow::Present(const std::vector<DrawBatch>& batches) {
    auto& m = *impl_;
    SDL_RenderSetClipRect(m.renderer, nullptr);
    SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
    SDL_RenderClear(m.renderer);
    for (const auto& b : batches) {
        if (b.indices.empty() || b.clip.empty()) continue;
        SDL_Texture* tex = m.textures->Get(b.texture);
        // A null texture in the batch means plain coloured geometry. A texture whose copy could
        // not be made is different: drawing it untextured would show a solid block, so the batch
        // is skipped.
        if (b.texture && !tex) continue;
        int x0 = int(std::lround(b.clip.x0)), y0 = int(std::lround(b.clip.y0));
        int x1 = int(std::lround(b.clip.x1)), y1 = int(std::lround(b.clip.y1));
        // A thin clip can round away: 10.1 to 10.4 becomes 10 to 10.
        if (x1 <= x0 || y1 <= y0) continue;
        SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderSetClipRect(m.renderer, &clip);
        // Runs of triangles go as geometry; upright quads as copies.
        const auto* verts = reinterpret_cast<const SDL_Vertex*>(b.vertices.data());
        int texW = 1, texH = 1;
        if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
        // Indices from runStart up to i have been examined but not yet drawn.
        size_t n = b.indices.size(), runStart = 0, i = 0;
        // Draws the waiting triangles up to end; moving runStart on is left to the caller.
        auto flushRun = [&](size_t end) {
            if (end <= runStart) return;
            // Geometry carries its colours in the vertices.
            if (tex) {
                // The copies below leave their tint on the texture, so it is set back to white
                // before geometry uses it.
                SDL_SetTextureColorMod(tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(tex, 255);
            }
            SDL_RenderGeometry(m.renderer, tex, verts, int(b.vertices.size()), b.indices.data() + runStart,
                                   int(end - runStart));
        };
        while (i < n) {
            int base = b.indices[i];
            // The bounds are checked before UprightQuad reads six indices and four vertices.
            if (tex && i + 6 <= n && base >= 0 && size_t(base) + 4 <= b.vertices.size() &&
                UprightQuad(b.vertices.data() + base, b.indices.data() + i, base)) {
                // Triangles that precede the quad must be painted first, or overlapping parts of
                // the batch would change places.
                flushRun(i);
                const DrawVertex* q = b.vertices.data() + base;
                // Edges snap to whole pixels, each edge on its own, so cells
                // that share an edge (sliced sprites) leave no seam.
                int dx0 = int(std::lround(q[3].x)), dy0 = int(std::lround(q[3].y));
                // Corner 3 is the top left and corner 1 the bottom right. Cells spanning 10 to
                // 20.4 and 20.4 to 30.8 become 10 to 20 and 20 to 31: widths 10 and 11, meeting at
                // 20.
                SDL_Rect dst{dx0, dy0, int(std::lround(q[1].x)) - dx0, int(std::lround(q[1].y)) - dy0};
                SDL_Rect src{int(std::lround(q[3].u * float(texW))), int(std::lround(q[3].v * float(texH))), 0, 0};
                // Texture coordinates become whole texels: u from 0.25 to 0.5 on a 64-wide texture
                // gives x 16 and width 16.
                src.w = int(std::lround(q[1].u * float(texW))) - src.x;
                src.h = int(std::lround(q[1].v * float(texH))) - src.y;
                if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) {
                    SDL_SetTextureColorMod(tex, q->r, q->g, q->b);
                    SDL_SetTextureAlphaMod(tex, q->a);
                    SDL_RenderCopy(m.renderer, tex, &src, &dst);
                }
                // The quad is consumed even when it rounded to nothing and was not copied.
                i += 6;
                runStart = i;
                continue;
            }
            // Steps one triangle, not six indices, so a quad that follows a lone triangle is still
            // found.
            i += 3;
        }
        flushRun(n);
    }
    SDL_RenderPresent(m.renderer);
    // Comes after the batches are drawn, so no handle fetched above is released while the loop
    // still uses it.
    m.textures->EndFrame();
}

}  // namespace zimbrel
