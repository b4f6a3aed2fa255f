#pragma once
// Shortcuts that make, start and register tweens on objects and widgets.
// Each is bound to its object (kill by target, safe mode).
#include <functional>

#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

class Tweens {
public:
    // World position, local position and their single axes.
    static TweenPtr Move(GameObject* go, Vec3 to, float duration);
    static TweenPtr MoveX(GameObject* go, float to, float duration);
    static TweenPtr MoveY(GameObject* go, float to, float duration);
    static TweenPtr LocalMove(GameObject* go, Vec3 to, float duration);
    static TweenPtr LocalMoveX(GameObject* go, float to, float duration);
    static TweenPtr LocalMoveY(GameObject* go, float to, float duration);
    static TweenPtr Scale(GameObject* go, Vec3 to, float duration);
    static TweenPtr Scale(GameObject* go, float to, float duration);
    static TweenPtr ScaleX(GameObject* go, float to, float duration);
    // Local Euler angles in degrees.
    static TweenPtr LocalRotate(GameObject* go, Vec3 to, float duration);
    // Alpha of a widget (or of a panel).
    static TweenPtr Fade(UIWidget* w, float to, float duration);
    static TweenPtr Fade(UIPanel* p, float to, float duration);
    static TweenPtr ColorTo(UIWidget* w, Color to, float duration);
    static TweenPtr Fill(UIBasicSprite* s, float to, float duration);
    // Any float through a getter and a setter (no target unless set).
    static TweenPtr To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    static TweenPtr To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration);
    // Shakes; the seed defaults to the manager's random source.
    static TweenPtr ShakePosition(GameObject* go, float duration, Vec3 strength, int vibrato = 10,
                                  float randomness = 90, bool fadeOut = true);
    static TweenPtr ShakeScale(GameObject* go, float duration, Vec3 strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static SequencePtr NewSequence();
    // A tween that only waits (for sequences and delayed calls).
    static TweenPtr DelayedCall(float delay, std::function<void()> f, bool ignoreTimeScale = false);

    static int Kill(GameObject* target, bool complete = false) { return TweenManager::Get().Kill(target, complete); }
    static int Kill(const std::string& id, bool complete = false) { return TweenManager::Get().Kill(id, complete); }
    static int KillAll(bool complete = false) { return TweenManager::Get().KillAll(complete); }
};

}  // namespace zimbrel
