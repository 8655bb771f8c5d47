/*
 * Keeps the root's movement for a step as a world space delta with the velocities derived from it,
 * and puts it on the transform. SetTravel turns local travel into that delta and stores it through
 * SetDelta; ApplyBuiltinRootMotion later offers it to the object's message handlers and moves the
 * root itself if none took it. KeepFreshSources works apart from the delta, dropping sources of
 * other graphs that have not advanced since the last call.
 */
#include "Runtime/Animation/animator/AnimatorRootMotion.h"

#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/playables/AnimationPlayable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

void AnimatorRootMotion::Clear()
{
    m_DeltaPosition = Vector3f(0, 0, 0);
    m_DeltaRotation = Quaternionf(0, 0, 0, 1);
    m_Velocity = Vector3f(0, 0, 0);
    m_AngularVelocity = Vector3f(0, 0, 0);
}

void AnimatorRootMotion::SetTravel(const Transform& root, const Vector3f& local, const Quaternionf& turn, float deltaTime)
{
    const Vector3f scale = root.GetWorldScaleLossy();
    // The root turns by `turn` in its own space: in world space that is R turn R^-1.
    const Quaternionf rotation = root.GetRotation();
    // The conjugate stands for the inverse, which holds for a rotation of unit length.
    Quaternionf world = rotation * turn * Conjugate(rotation);
    const float length = SqrMagnitude(world);
    world = length > 1e-30f ? world / std::sqrt(length) : Quaternionf(0, 0, 0, 1);
    // Rounding in the product could leave tiny x, y or z parts for a turn that is none; an exact
    // identity lets ApplyBuiltinRootMotion skip the rotation.
    if (turn.x == 0 && turn.y == 0 && turn.z == 0)
        world = Quaternionf(0, 0, 0, 1);
    // Scale is applied along the local axes before the direction is rotated: 2 units along z at a
    // z scale of 3 become 6 units along the root's forward.
    SetDelta(root.TransformDirection(Vector3f(local.x * scale.x, local.y * scale.y, local.z * scale.z)), world, deltaTime);
}

void AnimatorRootMotion::SetDelta(const Vector3f& position, const Quaternionf& rotation, float deltaTime)
{
    m_DeltaPosition = position;
    m_DeltaRotation = rotation;
    // A delta of 0.5 over 0.25 seconds gives 2 per second. A zero step keeps the delta but gives
    // zero velocities.
    m_Velocity = deltaTime != 0 ? m_DeltaPosition / deltaTime : Vector3f(0, 0, 0);
    m_AngularVelocity = deltaTime != 0 ? TurnToRotationVector(m_DeltaRotation) / deltaTime : Vector3f(0, 0, 0);
}

void AnimatorRootMotion::KeepFreshSources(const PlayableGraph* ownGraph, std::vector<AnimationOutputSource>& sources)
{
    std::vector<Take> takes;
    auto isFresh = [&](AnimationPlayable& source) {
        const PlayableGraph* graph = source.GetGraph();
        if (graph == nullptr || graph == ownGraph)
            return true;
        const Take take {source.GetHandle(), graph->GetFrameID()};
        // Noted even when the source is then refused; otherwise it would be unknown at the next
        // call and pass with the same frame. Taken at frame 7, it is refused until its graph's
        // frame differs from 7.
        takes.push_back(take);
        for (const Take& last : m_Takes)
            if (last.source == take.source)
                return last.frame != take.frame;
        return true;
    };
    // Filtered in place, each source looked at once in order.
    if (sources.size() == 1 && sources[0].weight == 1.0f)
    {
        if (!isFresh(*sources[0].playable))
            sources.clear();
    }
    else
        // The first sets, the next add; what the weights leave short stands still.
        sources.erase(std::remove_if(sources.begin(), sources.end(),
                          [&](const AnimationOutputSource& source) { return source.weight == 0 || !isFresh(*source.playable); }),
            sources.end());
    // Replaced only after the pass, so each source is compared with the previous call's frames and
    // not with this one's.
    m_Takes = std::move(takes);
}

void AnimatorRootMotion::ApplyBuiltinRootMotion(GameObject& gameObject, float gravityWeight) const
{
    Transform& transform = gameObject.GetTransform();
    RootMotionData data;
    data.deltaPosition = m_DeltaPosition;
    data.gravityWeight = gravityWeight;
    // The root's new rotation, normalized (a quaternion of no length is the identity).
    data.rotation = m_DeltaRotation * transform.GetRotation();
    const float length = SqrMagnitude(data.rotation);
    data.rotation = length > 1e-30f ? data.rotation / std::sqrt(length) : Quaternionf(0, 0, 0, 1);
    MessageData message;
    message.type = &PlainTypes::RootMotionData;
    // Points at a local, so a handler may use it only while SendMessage runs.
    message.data = reinterpret_cast<intptr_t>(&data);
    gameObject.SendMessage(kAnimatorMoveBuiltin, message);
    if (data.handled != 0)
        return;
    if (m_DeltaRotation.x != 0 || m_DeltaRotation.y != 0 || m_DeltaRotation.z != 0)
        transform.SetRotation(data.rotation);
    // Tests the velocity, not the delta: a delta set with a zero time step does not move the root.
    if (m_Velocity.x == 0 && m_Velocity.y == 0 && m_Velocity.z == 0)
        return;
    transform.SetPosition(transform.GetPosition() + m_DeltaPosition);
}
