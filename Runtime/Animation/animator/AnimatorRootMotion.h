#pragma once

#include "Runtime/Director/Core/PlayableHandles.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class Animator;
class AvatarSet;
class GameObject;
class PlayableGraph;
class Transform;
struct AnimationOutputSource;

namespace vuzuriz::animation
{
struct AvatarConstant;
}

// What the passes read of an animator's bindings, taken whenever they are built; all zero while
// there are none, so an unbound animator reads no root motion of any kind.
struct AnimatorEvaluationContext
{
    // The animator's own records, released only after the context is cleared. The bindings
    // themselves are not kept: an output may drop them between builds.
    const vuzuriz::animation::AvatarConstant* avatarConstant = nullptr;
    AvatarSet* avatarSet = nullptr;
    // The bound values that pose the avatar root itself (-1 for none once bound).
    int32_t rootPositionIndex = 0;
    int32_t rootRotationIndex = 0;
    int32_t rootScaleIndex = 0;
    bool hasRootBinding = false;
    int32_t gravityWeightIndex = 0;
    // The avatar is humanoid with a skeleton: its body carries the root.
    bool humanoidRootMotion = false;
    // Not humanoid, and the root's motion is tracked (root motion applied, the avatar's
    // root-motion node, or clips that move the root).
    bool genericRootMotion = false;
    // Some clip of the bound set has curves that move the root.
    bool rootMotionCurves = false;
    bool linearVelocityBlending = false;
    // No bound output with a weight above 0 has a source that leaves the root alone.
    bool sourcesOverrideRoot = false;
    Animator* animator = nullptr;
};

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
    // "OnAnimatorMoveBuiltin" first, with the share of gravity the motion leaves (a rigid body
    // takes the motion over); else the root turns when there is a turn and travels when there
    // is a velocity.
    void ApplyBuiltinRootMotion(GameObject& gameObject, float gravityWeight) const;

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
