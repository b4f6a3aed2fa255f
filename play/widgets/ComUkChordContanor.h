#pragma once
// The chord-ball lane above the scrolling chart: a ball announces the next
// chord and glides in; the ball of the previous chord squashes and flies
// off, back into the lane's pool.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "shell/ui/RefDic.h"

namespace zimbrel {

class ComUkChordContanor : public Cloneable<ComUkChordContanor> {
public:
    // Template of one ball.
    Weak<RefDicObj> airballChord;
    // The chord announced now, in lower case.
    std::string currentChordName;
    Weak<RefDicObj> activeChord;
    // Idle balls, first in first out.
    std::deque<Weak<RefDicObj>> unsedAirball;
    // Half period of a ball's bob, in seconds.
    float bmptime = 0.15f;

    // Announces the chord `name` (as the chart writes it) due in `time` seconds.
    void ChangeChord(const std::string& name, float time, bool fromLib);
    // Pools the active ball and forgets the current chord.
    void Clear();
    // Has no effect: the bob keeps its half period.
    void SetBmpTime(float time) {}

    void OnCloned(const GameObject& src, GameObject& dst) override;

private:
    // The tweens a ball runs besides its endless bob.
    struct Motion {
        Weak<RefDicObj> ball;
        std::weak_ptr<Tween> move;
        std::weak_ptr<Tween> flight;
    };
    Motion& MotionOf(RefDicObj* ball);
    // Kills a ball's move and flight (never its bob) before it is pooled or reused.
    void StopMotion(RefDicObj* ball);
    void Pool(RefDicObj* ball);
    std::vector<Motion> motions_;
};

}  // namespace zimbrel
