#pragma once

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

struct AnimatorStateInfo;

// An animator's target match: a body part carried onto a position and rotation (each axis and
// the rotation by its weight) while layer 0's current state plays from normalized time `start`
// to `end`. Each frame corrects the root motion by the share of what is left of the window
// that the frame covers; an interruption completes the match in that frame.
class AnimatorTargetMatch
{
public:
    bool IsActive() const { return matchStartTime >= 0; }
    int32_t GetBodyPart() const { return m_BodyPart; }
    void Start(int32_t stateHash, const Vector3f& position, const Quaternionf& rotation, const Vector3f& positionWeight, float rotationWeight, float start,
        float end, int32_t bodyPart);
    // Whether layer 0 still plays the state the match was started in.
    bool IsInMatchedState(bool playing, const AnimatorStateInfo& info) const;
    void Interrupt() { matchInterrupted = true; }
    // The share of the correction this frame applies at layer 0's normalized time; false when
    // the window has not begun.
    bool TakeFrame(float normalizedTime, float& factor);
    // Moves the frame's root motion toward the target, from where the body part stands.
    void CorrectRootMotion(const Vector3f& partPosition, const Quaternionf& partRotation, float factor, Vector3f& deltaPosition,
        Quaternionf& deltaRotation) const;
    // After the frame's correction: a full share ends the match.
    void EndFrame(float factor);

private:
    // No match while the start time is negative.
    float matchStartTime = -1.0f;
    float m_EndTime = -1.0f;
    // Layer 0's state time when matching last ran.
    float m_LastTime = 0;
    int32_t matchStateHash = -1;
    int32_t m_BodyPart = 0;
    Vector3f matchPosition = Vector3f(0, 0, 0);
    Quaternionf matchRotation = Quaternionf(0, 0, 0, 1);
    Vector3f matchPositionWeight = Vector3f(1, 1, 1);
    float matchRotationWeight = 0;
    bool matchInterrupted = false;
};
