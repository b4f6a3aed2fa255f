/*
 * Plays curve offsets on top of a stored base pose. OnEnable starts a pass when m_EnableReset is
 * set; otherwise nothing moves until DoInit is called. Update hands the frame time to Step, which
 * writes the pose.
 */
#include "shell/ui/CurveLineAni.h"

#include "platform/scene/Engine.h"

namespace zimbrel {

void CurveLineAni::OnEnable() {
    if (m_EnableReset) DoInit();
}

void CurveLineAni::DoInit() {
    m_Time = 0;
    // Taken once: after a pass the object stands in an animated pose, and reading that as the base
    // would shift it at each restart.
    if (!m_Trans) {
        m_Trans.Reset(gameObject());
        const Transform& t = gameObject()->transform();
        m_OriginalPos = t.localPosition;
        m_OriginalRot = t.localEulerAngles;
        m_OriginalScale = t.localScale;
    }
    gameObject()->transform().localScale = m_OriginalScale;
    running_ = true;
}

void CurveLineAni::Update() { Step(Time::deltaTime()); }

void CurveLineAni::Step(float dt) {
    if (!running_) return;
    m_Time += dt;
    if (m_Time > m_DelayTime + m_DurationTime) {
        if (!m_EnableReset) {
            running_ = false;
            return;
        }
        // Returns to the end of the delay, so loops do not wait again: with delay 1 and duration
        // 3, passing 4 goes back to 1.
        m_Time = m_DelayTime;
    }
    GameObject* go = m_Trans.get();
    // A pass of no length stands at its end.
    float t = m_DurationTime > 0 ? (m_Time - m_DelayTime) / m_DurationTime : 1.0f;
    // Negative t means the delay is still running, and the pose is left alone.
    if (t < 0 || !go) return;
    Transform& tr = go->transform();
    tr.localPosition = m_OriginalPos + Vec3{m_LinePosX.GetValue(t) * m_ValuePosX, m_LinePosY.GetValue(t) * m_ValuePosY,
                                            m_LinePosZ.GetValue(t) * m_ValuePosZ};
    tr.localEulerAngles = m_OriginalRot + Vec3{m_LineRotX.GetValue(t) * m_ValueRotX,
                                               m_LineRotY.GetValue(t) * m_ValueRotY,
                                               m_LineRotZ.GetValue(t) * m_ValueRotZ};
    tr.localScale = m_OriginalScale + Vec3{m_LineScaleX.GetValue(t) * m_ValueScaleX,
                                           m_LineScaleY.GetValue(t) * m_ValueScaleY,
                                           m_LineScaleZ.GetValue(t) * m_ValueScaleZ};
}

}  // namespace zimbrel
