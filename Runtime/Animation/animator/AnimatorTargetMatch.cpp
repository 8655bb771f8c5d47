/*
 * Closes the gap between a body part and a stored target by adjusting root motion deltas over
 * several frames. Start records target and window; each frame TakeFrame then yields the factor
 * that scales CorrectRootMotion and that EndFrame tests to retire the match. TakeFrame advances
 * m_LastTime, so it belongs once per frame.
 */
#include "Runtime/Animation/animator/AnimatorTargetMatch.h"

#include "Runtime/Animation/animator/Animator.h"

#include <algorithm>

void AnimatorTargetMatch::Start(int32_t stateHash, const Vector3f& position, const Quaternionf& rotation, const Vector3f& positionWeight,
    float rotationWeight, float start, float end, int32_t bodyPart)
{
    matchStateHash = stateHash;
    // A negative start would make IsActive report no match.
    matchStartTime = start < 0 ? 0.0f : start;
    m_EndTime = end;
    m_LastTime = matchStartTime;
    matchPosition = position;
    matchRotation = Normalize(rotation);
    matchPositionWeight = positionWeight;
    matchRotationWeight = std::clamp(rotationWeight, 0.0f, 1.0f);
    m_BodyPart = bodyPart;
    matchInterrupted = false;
}

bool AnimatorTargetMatch::IsInMatchedState(bool playing, const AnimatorStateInfo& info) const
{
    return playing && (info.shortNameHash == matchStateHash || info.pathHash == matchStateHash || info.fullPathHash == matchStateHash);
}

bool AnimatorTargetMatch::TakeFrame(float normalizedTime, float& factor)
{
    if (!matchInterrupted && normalizedTime < matchStartTime)
        return false;
    // All of what is left once the window is over or the match was interrupted.
    const float from = std::max(m_LastTime, matchStartTime);
    factor = 1.0f;
    // With window 0.25 to 0.75 and steps of 0.125, the factors from time 0.375 on are 1/4, 1/3,
    // 1/2 and 1, which gives equal moves.
    if (!matchInterrupted && m_EndTime > from)
        factor = std::clamp((normalizedTime - from) / (m_EndTime - from), 0.0f, 1.0f);
    m_LastTime = normalizedTime;
    return true;
}

void AnimatorTargetMatch::CorrectRootMotion(const Vector3f& partPosition, const Quaternionf& partRotation, float factor, Vector3f& deltaPosition,
    Quaternionf& deltaRotation) const
{
    // Measured after this frame's own motion, so that motion is not corrected twice.
    const Vector3f gap = matchPosition - (partPosition + deltaPosition);
    deltaPosition += Vector3f(gap.x * matchPositionWeight.x, gap.y * matchPositionWeight.y, gap.z * matchPositionWeight.z) * factor;
    if (matchRotationWeight <= 0)
        return;
    Quaternionf needed = Normalize(matchRotation * Inverse(partRotation));
    // Negating a quaternion keeps its rotation; w >= 0 makes the blend from identity take the
    // shorter arc.
    if (needed.w < 0)
        needed = needed * -1.0f;
    const float f = factor * matchRotationWeight;
    const Quaternionf identity(0, 0, 0, 1);
    deltaRotation = Normalize(Quaternionf(identity.x + (needed.x - identity.x) * f, identity.y + (needed.y - identity.y) * f,
        identity.z + (needed.z - identity.z) * f, identity.w + (needed.w - identity.w) * f));
}

void AnimatorTargetMatch::EndFrame(float factor)
{
    matchInterrupted = false;
    if (factor >= 1.0f)
    {
        matchStartTime = -1.0f;
        matchStateHash = -1;
    }
}
