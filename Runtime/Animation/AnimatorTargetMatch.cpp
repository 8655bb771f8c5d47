/*
 * Moves a root motion step so that a chosen body part lands on a target pose within a window of
 * normalized state time. Start stores the target and the window; each frame TakeFrame yields the
 * share of the remaining gap to close, CorrectRootMotion applies it to the deltas, and EndFrame
 * ends the match once that share reaches 1.
 */
#include "Runtime/Animation/AnimatorTargetMatch.h"

#include "Runtime/Animation/Animator.h"

#include <algorithm>

void AnimatorTargetMatch::Start(int32_t stateHash, const Vector3f& position, const Quaternionf& rotation, const Vector3f& positionWeight,
    float rotationWeight, float start, float end, int32_t bodyPart)
{
    m_StateHash = stateHash;
    m_StartTime = start < 0 ? 0.0f : start;
    m_EndTime = end;
    m_LastTime = m_StartTime;
    m_Position = position;
    m_Rotation = Normalize(rotation);
    m_PositionWeight = positionWeight;
    m_RotationWeight = std::clamp(rotationWeight, 0.0f, 1.0f);
    m_BodyPart = bodyPart;
    m_Interrupted = false;
}

bool AnimatorTargetMatch::IsInMatchedState(bool playing, const AnimatorStateInfo& info) const
{
    return playing && (info.shortNameHash == m_StateHash || info.pathHash == m_StateHash || info.fullPathHash == m_StateHash);
}

bool AnimatorTargetMatch::TakeFrame(float normalizedTime, float& factor)
{
    if (!m_Interrupted && normalizedTime < m_StartTime)
        return false;
    // All of what is left once the window is over or the match was interrupted.
    const float from = std::max(m_LastTime, m_StartTime);
    factor = 1.0f;
    // The share is of what is left, not of the whole window: with an end of 0.6, a last time of
    // 0.3 and a current time of 0.4 it is 0.1 / 0.3, about a third.
    if (!m_Interrupted && m_EndTime > from)
        factor = std::clamp((normalizedTime - from) / (m_EndTime - from), 0.0f, 1.0f);
    m_LastTime = normalizedTime;
    return true;
}

void AnimatorTargetMatch::CorrectRootMotion(const Vector3f& partPosition, const Quaternionf& partRotation, float factor, Vector3f& deltaPosition,
    Quaternionf& deltaRotation) const
{
    const Vector3f gap = m_Position - (partPosition + deltaPosition);
    deltaPosition += Vector3f(gap.x * m_PositionWeight.x, gap.y * m_PositionWeight.y, gap.z * m_PositionWeight.z) * factor;
    if (m_RotationWeight <= 0)
        return;
    Quaternionf needed = Normalize(m_Rotation * Inverse(partRotation));
    // A quaternion and its negation are the same rotation; a non-negative w makes the blend from
    // identity take the shorter way.
    if (needed.w < 0)
        needed = needed * -1.0f;
    const float f = factor * m_RotationWeight;
    const Quaternionf identity(0, 0, 0, 1);
    deltaRotation = Normalize(Quaternionf(identity.x + (needed.x - identity.x) * f, identity.y + (needed.y - identity.y) * f,
        identity.z + (needed.z - identity.z) * f, identity.w + (needed.w - identity.w) * f));
}

void AnimatorTargetMatch::EndFrame(float factor)
{
    m_Interrupted = false;
    if (factor >= 1.0f)
    {
        m_StartTime = -1.0f;
        m_StateHash = -1;
    }
}
