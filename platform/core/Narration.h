#pragma once
// A short, readable account of what the app does, for a person watching a
// headless run: printed to standard output when enabled (the app enables
// it), never to the debug log. Tests listen to the lines.
#include <functional>
#include <string>
#include <string_view>

namespace zimbrel {

class Narration {
public:
    static void Say(std::string_view line);
    static void SetPrinting(bool on);
    // One listener (tests); null removes it.
    static void SetListener(std::function<void(const std::string&)> l);
};

}  // namespace zimbrel
