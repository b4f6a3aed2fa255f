#pragma once
// A karaoke-style highlighter over the labels below it: two seconds after it
// starts it colours the characters of one label after another, `speed` per
// second, cycling over the labels for as long as it lives.
#include <map>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

class ComUkTypeWriter : public Cloneable<ComUkTypeWriter> {
public:
    // {0}: the highlighted part, {1}: the rest.
    std::string ColorCode = "[FFAEFA]{0}[-]{1}";
    int speed = 6;
    std::vector<Weak<UILabel>> allLabel;
    // Per label: its starting length in characters (16-bit units, as the
    // texts count them) and its text.
    std::map<int, int> labelCountMap;
    std::map<int, std::string> labelContentMap;
    // Unused text builder.
    std::string stringBd;
    int labelIndex = 0;
    int textIndex = 0;
    // Scaled game time at which the next character is highlighted.
    float nextChar = 0;
    bool init = false;

    void Start() override;
    void Update() override;

    // Length of a text in 16-bit units.
    static int CharCount(const std::string& utf8);
    // The first `units` 16-bit units of a text, never cutting a character.
    static std::string Prefix(const std::string& utf8, int units);

private:
    void Begin();
    float startAt_ = 0;
};

}  // namespace zimbrel
