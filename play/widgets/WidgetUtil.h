#pragma once
// Small steps the play widgets share.
#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace zimbrel::widgets {

// ASCII lower case (chord names are ASCII; other bytes are kept).
inline std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Shows or hides the node a component sits on; nothing for none.
inline void Show(const Component* c, bool on) {
    if (c && c->gameObject()) c->gameObject()->SetActive(on);
}

inline void Enable(Component* c, bool on) {
    if (c) c->SetEnabled(on);
}

}  // namespace zimbrel::widgets
