#pragma once
// A running total shown with digit pictures, one UI texture per place, most
// significant first. The instance that started last shows the total.
#include <map>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Texture2D.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

class PicNum : public Cloneable<PicNum> {
public:
    // Digit pictures named "0" to "9".
    std::vector<TexturePtr> textureNums;
    // Texture resources a template names for textureNums ("Num/0" ...),
    // loaded when the component starts; each takes the last part of its
    // resource name as its own name.
    std::vector<std::string> textureNumNames;
    std::vector<Weak<UITexture>> textures;
    std::map<int, TexturePtr> nameToPic;
    static inline Weak<PicNum> instance;
    static inline int sco = 0;

    void Start() override;
    void OnCloned(const GameObject& src, GameObject& dst) override;
    // Adds to the total and shows it.
    static void SetScore(int score);

private:
    void SetScoreDis();
};

}  // namespace zimbrel
