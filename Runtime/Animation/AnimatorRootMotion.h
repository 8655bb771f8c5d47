#pragma once

#include "Runtime/Director/Core/PlayableHandles.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class GameObject;
class PlayableGraph;
class Transform;
struct AnimationOutputSource;

// An animator's root motion of the frame: which sources' travel counts, the travel and turn in
// world space with the velocity they make, and the built-in move of the root by them.
class AnimatorRootMotion
{
public:
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    // The turn's rotation vector per second, in world space.
    const Vector3f& GetAngularVelocity() const { return m_AngularVelocity; }
    // Nothing travels this frame.
    void Clear();
    // The sources' travel `local` and turn in the root's space (their weights applied), carried
    // into world space by the root's rotation (and the travel by its lossy scale).
    void SetTravel(const Transform& root, const Vector3f& local, const Quaternionf& turn, float deltaTime);
    // A travel and turn corrected elsewhere (a target match); the velocities follow them.
    void SetDelta(const Vector3f& position, const Quaternionf& rotation, float deltaTime);
    // Keeps the sources whose travel counts this frame: those of `ownGraph` always; another
    // graph moves its clips once per frame of that graph while this pass may run more often
    // (every fixed step, a catch-up when seen again), so its travel counts once per frame.
    // Sources of weight 0 are dropped, except for a single source of weight 1.
    void KeepFreshSources(const PlayableGraph* ownGraph, std::vector<AnimationOutputSource>& sources);
    // "OnAnimatorMoveBuiltin" first (a rigid body takes the motion over); else the root turns
    // when there is a turn and travels when there is a velocity.
    void ApplyBuiltinRootMotion(GameObject& gameObject) const;

private:
    // The frame of its graph at which another graph's source last gave its root travel.
    struct Take
    {
        HPlayable source;
        uint64_t frame = 0;
    };

    Vector3f m_DeltaPosition = Vector3f(0, 0, 0);
    Quaternionf m_DeltaRotation = Quaternionf(0, 0, 0, 1);
    Vector3f m_Velocity = Vector3f(0, 0, 0);
    Vector3f m_AngularVelocity = Vector3f(0, 0, 0);
    std::vector<Take> m_Takes;
};
