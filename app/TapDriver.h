#pragma once
// Taps named buttons (or toggles, or text fields: "name=text" types the text
// into one) in turn, as a finger would: at the centre, once
// it is shown, enabled and the topmost widget there (not masked). The app's
// --taps option and the whole-app tests drive the screens through it.
#include <string>
#include <vector>

namespace zimbrel {

class GameObject;

// The first shown object of that name under any scene root, or null.
GameObject* FindShown(const std::string& name);

class TapDriver {
public:
    explicit TapDriver(std::vector<std::string> names) : names_(std::move(names)) {}
    // Taps the next name if its button can be tapped now; call once a frame.
    void Step();
    bool done() const { return next_ >= names_.size(); }

private:
    std::vector<std::string> names_;
    size_t next_ = 0;
};

}  // namespace zimbrel
