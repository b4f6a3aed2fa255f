#include "platform/ui/FontMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace zimbrel {

std::u32string FontMetrics::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + size_t(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : char32_t(0xFFFD));
        i += ok ? size_t(len) : 1;
    }
    return out;
}

float FixedAdvanceMeasurer::LineWidth(std::string_view utf8, int fontSize) {
    return float(FontMetrics::DecodeUtf8(utf8).size()) * advance_ * float(fontSize);
}

struct FreeTypeMeasurer::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    int size = -1;
    std::unordered_map<uint64_t, float> advances;
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
    bool SetSize(int px) {
        if (px == size) return true;
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(px)) != 0) return false;
        size = px;
        return true;
    }
};

std::unique_ptr<FreeTypeMeasurer> FreeTypeMeasurer::Open(const std::string& path) {
    std::unique_ptr<FreeTypeMeasurer> m(new FreeTypeMeasurer());
    m->impl_ = std::make_unique<Impl>();
    if (FT_Init_FreeType(&m->impl_->lib) != 0 || FT_New_Face(m->impl_->lib, path.c_str(), 0, &m->impl_->face) != 0) {
        Log::Error("[error] font cannot be opened: " + path);
        return nullptr;
    }
    return m;
}

FreeTypeMeasurer::~FreeTypeMeasurer() = default;

float FreeTypeMeasurer::LineWidth(std::string_view utf8, int fontSize) {
    if (fontSize <= 0) return 0;
    float w = 0;
    for (char32_t cp : FontMetrics::DecodeUtf8(utf8)) {
        uint64_t key = (uint64_t(uint32_t(fontSize)) << 32) | cp;
        auto it = impl_->advances.find(key);
        if (it == impl_->advances.end()) {
            float adv = 0;
            if (impl_->SetSize(fontSize) && FT_Load_Char(impl_->face, cp, FT_LOAD_DEFAULT) == 0)
                adv = float(impl_->face->glyph->advance.x) / 64.0f;
            it = impl_->advances.emplace(key, adv).first;
        }
        w += it->second;
    }
    return w;
}

float FreeTypeMeasurer::LineHeight(int fontSize) {
    if (fontSize <= 0 || !impl_->SetSize(fontSize)) return float(fontSize);
    return float(impl_->face->size->metrics.height) / 64.0f;
}

namespace {
std::shared_ptr<FontMeasurer>& Slot() {
    static std::shared_ptr<FontMeasurer> m;
    return m;
}
}  // namespace

FontMeasurer& FontMetrics::Current() {
    auto& m = Slot();
    if (!m) {
        auto ft = FreeTypeMeasurer::Open((Paths::Package() / "Fonts" / "DejaVuSans.ttf").string());
        if (ft) m = std::move(ft);
        else m = std::make_shared<FixedAdvanceMeasurer>(0.5f);
    }
    return *m;
}

void FontMetrics::SetCurrent(std::shared_ptr<FontMeasurer> m) { Slot() = std::move(m); }

}  // namespace zimbrel
