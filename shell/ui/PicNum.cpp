/*
 * Keeps one static total and draws it with digit textures. Start makes the component the current
 * instance and indexes its textures by the number in their names; SetScore then adds to the total
 * and has that instance redraw.
 */
#include "shell/ui/PicNum.h"

#include <cctype>
#include <charconv>
#include <string>

#include "platform/ui/Remap.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {

void PicNum::OnCloned(const GameObject& src, GameObject& dst) {
    for (auto& t : textures) remap::Handle(t, src, dst);
}

void PicNum::Start() {
    instance.Reset(this);
    Zimbrel* root = Zimbrel::GETINSTANCE;
    if (textureNums.empty() && root && root->resourcemanager)
        for (const std::string& res : textureNumNames) {
            TexturePtr tex = root->resourcemanager->LoadSync(res, EResType::Texture2D).Get<Texture2D>();
            if (!tex) continue;
            // "Num/7" becomes "7"; without a slash, npos + 1 wraps to 0 and the whole name is
            // kept.
            if (tex->name.empty()) tex->name = res.substr(res.find_last_of('/') + 1);
            textureNums.push_back(tex);
        }
    nameToPic.clear();
    for (auto& tex : textureNums) {
        if (!tex) continue;
        int digit = 0;
        const std::string& n = tex->name;
        auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), digit);
        // The whole name has to parse: "7" is indexed, "7b" is not.
        if (ec == std::errc() && end == n.data() + n.size()) nameToPic[digit] = tex;
    }
}

void PicNum::SetScore(int score) {
    PicNum* p = instance.get();
    // Without a live instance the points are not added to the total.
    if (!p) return;
    sco += score;
    p->SetScoreDis();
}

void PicNum::SetScoreDis() {
    std::string digits = std::to_string(sco);
    // Only the places there are get a picture; a sign has none.
    for (size_t i = 0; i < digits.size() && i < textures.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(digits[i]))) continue;
        auto it = nameToPic.find(digits[i] - '0');
        UITexture* t = textures[i].get();
        if (t && it != nameToPic.end()) t->mainTexture = it->second;
    }
}

}  // namespace zimbrel
