#pragma once
// Keys pressed during a frame. Real key events (a window, the terminal) and
// tests both inject presses; they count as "down" for the next frame only.
#include <set>

namespace zimbrel {

enum class KeyCode { Escape = 27, A = 'a', Space = ' ', Return = 13 };

class Input {
public:
    static bool GetKeyDown(KeyCode k);
    // Queues a press for the next frame.
    static void PressKey(KeyCode k);
    // Called by the engine at the start of each frame (EarlyUpdate hook).
    static void BeginFrame();
    static void Reset();
};

}  // namespace zimbrel
