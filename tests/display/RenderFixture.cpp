// render-fixture: draws one template in the desktop window with the built
// atlases, for the screenshot test's clip, alpha and video checks. After the
// first frame it prints the window's place and the template's widgets like
// the app's --hold-sign-in report, then runs until the given seconds pass.
// With VIDEO.mp4 it writes a test video there and plays it, looping, onto
// the template's texture node "Video".
//   render-fixture ATLASDIR TEMPLATE.json SECONDS [VIDEO.mp4]
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/core/FileUtil.h"
#include "platform/image/ImageDecoder.h"
#include "platform/render/UIRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIDrawOrder.h"
#include "platform/ui/UITemplate.h"
#include "platform/ui/Widgets.h"
#include "platform/video/FFmpegVideoPlayer.h"
#include "tests/platform/video/Mp4Writer.h"

using namespace zimbrel;

// Builds one scene from a parsed template, a renderer fed by a caching sprite lookup and, with the
// optional argument, a video player, then hands control to the engine loop until the time is up.
// Atlases load only when a sprite is first asked for. Two hooks do the work per frame: one
// advances the video before update, the other prints its report once at the end of a frame. The
// hooks and the lookup capture locals by reference, so these must stay alive through Run. Wrong
// usage exits with 2, a failed setup step with 1.
int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: render-fixture ATLASDIR TEMPLATE.json SECONDS [VIDEO.mp4]\n");
        return 2;
    }
    std::string atlasDir = argv[1];
    auto text = ReadFile(argv[2]);
    auto tpl = text ? UITemplate::Parse(*text, "fixture") : nullptr;
    if (!tpl) return 1;
    std::map<std::string, UIAtlasPtr> atlases;
    std::map<std::string, SpriteFrame> frames;
    auto resolve = [&](const std::string& atlas, const std::string& sprite) -> const SpriteFrame* {
        std::string key = atlas + "/" + sprite;
        // Callers receive a pointer into frames; std::map never moves its nodes, so earlier
        // pointers stay valid as more sprites are added.
        if (auto it = frames.find(key); it != frames.end()) return &it->second;
        // The subscript creates an empty entry first. When loading fails it stays null, so the
        // next lookup for this atlas reads the files again.
        auto& a = atlases[atlas];
        if (!a) {
            auto table = ReadFile(atlasDir + "/" + atlas + ".json");
            auto png = ReadFile(atlasDir + "/" + atlas + ".png");
            if (!table || !png) return nullptr;
            a = UIAtlas::Parse(*table, DecodeImage(reinterpret_cast<const uint8_t*>(png->data()), png->size()));
            if (!a) return nullptr;
        }
        const UIAtlas::Sprite* s = a->GetSprite(sprite);
        if (!s) return nullptr;
        SpriteFrame f{a->texture, s->x, s->y, s->width, s->height,
                      {float(s->borderLeft), float(s->borderBottom), float(s->borderRight), float(s->borderTop)}};
        return &frames.emplace(key, f).first->second;
    };
    auto window = SdlWindow::Open({"render fixture", 1280, 720});
    if (!window) return 1;
    UIRenderer renderer(std::move(window), resolve);
    renderer.Attach();
    auto root = tpl->Instantiate(nullptr);
    root->SetActive(true);
    FFmpegVideoPlayer video;
    if (argc == 5) {
        test::Mp4Spec desc;
        // 20 frames at 10 a second make a two second clip, which then loops.
        desc.frames = 20;
        desc.fps = 10;
        std::string err;
        if (!test::WriteTestMp4(argv[4], desc, &err)) {
            std::fprintf(stderr, "render-fixture: %s\n", err.c_str());
            return 1;
        }
        Transform* node = root->transform().Find("Video");
        UITexture* tex = node ? node->gameObject()->GetComponent<UITexture>() : nullptr;
        if (!tex) return 1;
        // The texture takes the size of the written video, and it is set on both the widget and
        // the player so that decoded frames reach the screen.
        tex->mainTexture = std::make_shared<Texture2D>(desc.width, desc.height);
        video.SetTargetTexture(tex->mainTexture);
        video.SetUrl(argv[4]);
        video.SetLooping(true);
        video.Prepare();
        video.Play();
        Engine::Get().AddHook(Phase::PreUpdate, [&] { video.Update(Engine::Get().unscaledDeltaTime()); });
    }
    bool reported = false;
    Engine::Get().AddHook(Phase::EndOfFrame, [&] {
        if (reported) return;
        reported = true;
        int x = 0, y = 0, w = 0, h = 0;
        renderer.window().Placement(x, y, w, h);
        std::printf("zimbrel: fixture shown; window %d %d %d %d\n", x, y, w, h);
        for (const auto& e : UIDrawOrder::CollectScene()) {
            UIRect r = e.widget->worldRect();
            Color c = e.widget->color;
            // The first three colour values are the widget's own; the fourth is its final alpha,
            // not the alpha in its colour.
            std::printf("zimbrel: layout sprite %s %.2f %.2f %.2f %.2f %.3f %.3f %.3f %.3f 0\n",
                        e.widget->gameObject()->name.c_str(), r.min.x, r.min.y, r.max.x, r.max.y, c.r, c.g, c.b,
                        e.widget->finalAlpha());
        }
        std::printf("zimbrel: end of layout\n");
        // The loop keeps running after the report, so a reader on a pipe would otherwise wait for
        // the buffer to fill or the process to end.
        std::fflush(stdout);
    }, 2000);
    Engine::Get().SetTargetFrameRate(30);
    Engine::Get().Run(std::atof(argv[3]), true);
    return 0;
}
