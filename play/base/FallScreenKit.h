#pragma once
// Pieces the chord-chart and chord-practice screens share: the moon's faces,
// the red line's shake and the bounce of a passed beat's marks, the energy
// spark's flight to the bar, the verdict fly, the beat-timed tweens of the
// background, the microphone prompt, the pause window's record and the
// template readers of the moon. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/scene/Math.h"
#include "platform/ui/Widgets.h"
#include "play/base/ModuleGameFallBaseUk.h"
#include "shell/modules/ModuleRecords.h"

namespace zimbrel::play {

// The moon's animator states and sheet offsets, by face.
inline constexpr std::array<const char*, 5> kMoonFaces = {"start", "gaming", "happy", "win", "fail"};
inline constexpr std::array<Vec2, 4> kMoonFaceOffsets = {Vec2{0, 0.5f}, Vec2{0.5f, 0.5f}, Vec2{0, 0},
                                                        Vec2{0.5f, 0}};
// The moon's colours while playing and at the end.
inline constexpr Color kMoonNormalColor{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f};
inline constexpr Color kMoonDarkColor{71 / 255.0f, 65 / 255.0f, 65 / 255.0f, 1.0f};

// Cross-fades the moon's animator to `face` and moves its sheet to the face.
void ShowMoonFace(Animator* anim, const MaterialPtr& material, EMoonFaceState face);
// The material of the moon node "Moon_Anim6", or null.
MaterialPtr MoonMaterial(UIBase& screen);

// Shakes the red line's scale (a shake in progress starts again).
void ShakeRedLine(GameObject* redLine);
// Dims each live mark of the passed beat `index` in `marks` and bounces it
// down and back, calling `perMark` first for each.
void BounceMarks(std::map<int32_t, std::vector<Weak<UIWidget>>>& marks, int32_t index,
                 const std::function<void()>& perMark);
// The beat pulse of the drum cylinder: a short scale bounce.
void PulseCylinder(GameObject* cylinder);
// The local heights of the four string lines "thread1" to "thread4" into
// `stringPosY` (a missing line keeps its entry).
void ReadStringLines(UIBase& screen, std::vector<float>& stringPosY);
// Flies the spark `fly` from `from` to `to` (through a point picked with
// `random`). Where it lands, a copy of `hitTpl` under `hitParent` marks the
// spot for 1.5 s, the spark goes 0.5 s on, and `landed` is called.
void FlyEnergy(GameObject& fly, const Vec3& from, const Vec3& to, std::mt19937& random, GameObject* hitTpl,
               GameObject* hitParent, std::function<void()> landed);
// The verdict fly of `type` (0 miss, 1 good, else perfect): a copy of the
// screen's node for it, gone after 1 s.
void ShowValidResultFly(UIBase& screen, int32_t type);
// Times the background's tweens ("headA", "headB", "BgC", "BgLight") to the
// beat unit of `unit` seconds.
void TimeBackgroundTweens(UIBase& screen, float unit);

// The prompt for a microphone that is not ready: its button goes to the main
// screen; logged for `screen` when there is no prompt window.
void PromptMicrophone(const char* screen);

// The pause window's record for `screen`: pause, resume and restart call the
// screen while it lives.
template <class Screen>
std::shared_ptr<ModuleDataUkGamePause> PauseRecord(Screen* screen) {
    auto record = std::make_shared<ModuleDataUkGamePause>();
    Weak<Screen> self(screen);
    record->onGamePause = [self] {
        if (self) self->OnPauseGame();
    };
    record->onGameResume = [self] {
        if (self) self->OnGameResume();
    };
    record->onGameRestart = [self] {
        if (self) self->OnGameRestart();
    };
    return record;
}

// Registers the template readers of the moon, "Animator" (one still clip per
// face) and "MaterialHolder" (its material), unless registered already.
void RegisterMoonReaders();

}  // namespace zimbrel::play
