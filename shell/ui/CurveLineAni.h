#pragma once
// Animates its object's local position, rotation and scale by nine curves
// over one pass of `m_DurationTime` seconds after `m_DelayTime`, looping when
// `m_EnableReset` is set.
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "shell/ui/AnimationLine.h"

namespace zimbrel {

class CurveLineAni : public Cloneable<CurveLineAni> {
public:
    float m_DelayTime = 0;
    float m_DurationTime = 3;
    bool m_EnableReset = true;
    AnimationLine m_LinePosX, m_LinePosY, m_LinePosZ;
    AnimationLine m_LineRotX, m_LineRotY, m_LineRotZ;
    AnimationLine m_LineScaleX, m_LineScaleY, m_LineScaleZ;
    float m_ValuePosX = 5, m_ValuePosY = 5, m_ValuePosZ = 5;
    float m_ValueRotX = 180, m_ValueRotY = 180, m_ValueRotZ = 180;
    float m_ValueScaleX = 5, m_ValueScaleY = 5, m_ValueScaleZ = 5;
    Vec3 m_OriginalPos, m_OriginalRot, m_OriginalScale = Vec3::one();
    float m_Time = 0;
    Weak<GameObject> m_Trans;

    // Starts a pass; the first call also takes the object's base pose.
    void DoInit();
    void DoFinal() {}
    void OnEnable() override;
    void Update() override;
    // Advances by dt seconds of game time.
    void Step(float dt);

private:
    bool running_ = false;
};

}  // namespace zimbrel
