// The garage's humanoid worker: fifteen bones under an Animator whose avatar turns its humanoid
// clips' muscles into the bones' rotations, drawn by one lit skinned mesh of a box per bone.
#include "Tools/DataGen/writing/WorkerContent.h"

#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/engine/Worker.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/avatar/Avatar.h"
#include "Runtime/Animation/avatar/AvatarBuilder.h"
#include "Runtime/Animation/clips/ClipSamplingBuilder.h"
#include "Runtime/Animation/controller/ControllerConstant.h"
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <string>
#include <utility>

namespace
{
namespace W = Manifest::Worker;
namespace WA = vuzuriz::animation;
// Counted from the manifest's table, so a bone added there also enlarges the mesh and the bind
// poses. A bone's place in that table is its index in the weights, the bind poses and the
// renderer's bone list.
constexpr int kBoneCount = static_cast<int>(sizeof(W::kBones) / sizeof(W::kBones[0]));

// Copies the table in its own order, because parent is an index into that same order.
std::vector<AvatarBoneDesc> WorkerBones()
{
    std::vector<AvatarBoneDesc> bones;
    for (const W::Bone& bone : W::kBones)
    {
        AvatarBoneDesc desc;
        desc.name = bone.name;
        desc.parent = bone.parent;
        desc.humanBone = bone.humanBone;
        for (int k = 0; k < 3; ++k)
            desc.position[k] = bone.position[k];
        desc.mass = bone.mass;
        bones.push_back(desc);
    }
    return bones;
}

// Where the bone stands below the worker's own object in the rig's default pose.
Vector3f RestPosition(int bone)
{
    // Adds up the local offsets along the parent chain until -1 ends it. Plain sums are enough
    // because the bones are placed without rotations: a bone at y = 0.4 under a root bone at y =
    // 0.9 rests at 1.3.
    Vector3f p(0, 0, 0);
    for (int b = bone; b != -1; b = W::kBones[b].parent)
        p += Vector3f(W::kBones[b].position[0], W::kBones[b].position[1], W::kBones[b].position[2]);
    return p;
}

// The height of the body's centre in the default pose: the clips hold the body there.
float StandingHeight(const Avatar& avatar)
{
    // Needs an avatar whose data has already been set, since the human rig is read from it.
    const vuzuriz::human::HumanRig& rig = *avatar.GetAsset()->m_Human;
    vuzuriz::memory::VuzurizAllocator allocator(kMemTempAlloc);
    // Working space for the conversion, sized by the skeleton. It is destroyed below with the
    // allocator that made it.
    vuzuriz::skeleton::SkeletonPose* global = vuzuriz::skeleton::CreateSkeletonPose(*rig.m_Skeleton, allocator);
    vuzuriz::human::HumanPose pose;
    vuzuriz::human::HumanPoseReset(pose);
    // Turns the rig's default skeleton pose into a human pose with the worker at the identity
    // transform, so the y of the resulting root is the height alone.
    vuzuriz::human::HumanPoseFromSkeletonPose(rig, *rig.m_SkeletonPose, vuzuriz::math::xform(), pose, *global);
    vuzuriz::skeleton::DestroySkeletonPose(global, allocator);
    return pose.m_RootX.t.y;
}

// A humanoid curve through (time, value) keys, straight between them.
FloatCurve HumanCurve(const char* name, const std::vector<std::pair<float, float>>& points)
{
    std::vector<KeyframeTpl<float>> keys;
    for (const auto& [time, value] : points)
        keys.emplace_back(time, value);
    // Gives both ends of each segment the slope between them: from (0, 0) to (0.25, s) that is 4s.
    // A middle key keeps separate slopes for its two sides, so corners stay sharp. Neighbouring
    // keys need different times, as the slope divides by the gap. Writing i + 1 < size also keeps
    // an empty list out of the loop.
    for (size_t i = 0; i + 1 < keys.size(); ++i)
    {
        const float slope = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
        keys[i].outSlope = slope;
        keys[i + 1].inSlope = slope;
    }
    FloatCurve curve;
    curve.attribute = EngineString(name);
    curve.classID.classID = 95;
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

// Makes one clip from muscle curves. The list is taken by value because a height curve is added to
// it.
AnimationClip& WorkerClip(const char* name, std::vector<FloatCurve> curves, float height)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(name);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(2);
    // A level curve at the standing height, so that the clip states where the body is as well as
    // how its limbs bend. It spans 0 to 1, the same second as the other curves.
    curves.push_back(HumanCurve("RootT.y", {{0.0f, height}, {1.0f, height}}));
    for (FloatCurve& curve : curves)
        clip->GetFloatCurves().push_back(curve);
    clip->MarkRangeStale();
    // Built from the curves the clip holds at this moment, so it has to follow the last push_back.
    clip->SetMuscleConstant(vuzuriz::animation::ClipCurveData(*clip).GetConstant());
    return *clip;
}

// The order of the returned list is a contract: the controller's states name their clips by index,
// 0 to 4.
std::vector<AnimationClip*> WorkerClips(float height)
{
    // In the second clip the upper legs mirror each other: at 0.25 one is at s and the other at
    // -s, and at 0.75 they have swapped. Both knees reach k at both moments. First and last keys
    // are equal, so the cycle joins without a jump.
    const float s = W::kStrideSwing, k = W::kKneeBend;
    // A curve held at zero rather than no curve, so that the clip still drives its muscle and
    // brings it back from another clip's pose.
    const std::vector<std::pair<float, float>> still = {{0.0f, 0.0f}, {1.0f, 0.0f}};
    return {&WorkerClip(W::kClips[0], {HumanCurve(W::kKneeMuscles[0], still), HumanCurve(W::kKneeMuscles[1], still)}, height),
        &WorkerClip(W::kClips[1],
            {HumanCurve(W::kUpperLegMuscles[0], {{0.0f, 0.0f}, {0.25f, s}, {0.5f, 0.0f}, {0.75f, -s}, {1.0f, 0.0f}}),
                HumanCurve(W::kUpperLegMuscles[1], {{0.0f, 0.0f}, {0.25f, -s}, {0.5f, 0.0f}, {0.75f, s}, {1.0f, 0.0f}}),
                HumanCurve(W::kKneeMuscles[0], {{0.0f, 0.0f}, {0.25f, k}, {0.5f, 0.0f}, {0.75f, k}, {1.0f, 0.0f}}),
                HumanCurve(W::kKneeMuscles[1], {{0.0f, 0.0f}, {0.25f, k}, {0.5f, 0.0f}, {0.75f, k}, {1.0f, 0.0f}})},
            height),
        &WorkerClip(W::kClips[2], {HumanCurve(W::kReachMuscle, still)}, height),
        &WorkerClip(W::kClips[3], {HumanCurve(W::kReachMuscle, {{0.0f, W::kReachForward}, {1.0f, W::kReachForward}})}, height),
        &WorkerClip(W::kClips[4], {HumanCurve(W::kWaveMuscle, {{0.0f, 0.0f}, {0.5f, W::kWaveLift}, {1.0f, 0.0f}})}, height)};
}

// A state that plays a single clip without blending: one motion holding one leaf node. The clip
// number indexes the list that WorkerClips returns.
WA::StateDesc WorkerState(const char* name, uint32_t clip, std::vector<WA::TransitionDesc> transitions)
{
    WA::StateDesc state;
    state.name = name;
    state.transitions = std::move(transitions);
    WA::BlendNodeDesc leaf;
    leaf.clip = clip;
    state.motions = {{leaf}};
    return state;
}

// A transition that waits for one condition. A duration of 0 means no fade between the two states.
WA::TransitionDesc WorkerTransition(uint32_t destination, WA::ConditionDesc condition, float duration)
{
    WA::TransitionDesc transition;
    transition.destination = destination;
    transition.conditions = {condition};
    transition.duration = duration;
    return transition;
}

// Describes two state machines under three parameters: the legs follow the pace, and the arms
// follow the reaching flag and the wave trigger. Each gets its own layer, so walking and arm
// movements run side by side.
WA::ControllerDesc WorkerControllerDesc()
{
    WA::ControllerDesc desc;
    desc.parameters = {{W::kPace, WA::kFloatType}, {W::kReaching, WA::kBoolType}, {W::kWave, WA::kTriggerType}};
    WA::StateMachineDesc legs;
    legs.name = W::kLegs;
    // The two tests are strict on either side of 0.5, so a pace of exactly 0.5 leaves the legs in
    // the state they are in.
    legs.states = {WorkerState(W::kLegsStates[0], 0, {WorkerTransition(1, {WA::kConditionGreater, W::kPace, 0.5f}, W::kStrideFade)}),
        WorkerState(W::kLegsStates[1], 1, {WorkerTransition(0, {WA::kConditionLess, W::kPace, 0.5f}, W::kStrideFade)})};
    WA::StateMachineDesc arms;
    arms.name = W::kArms;
    // Has no condition: it leaves when the clip has played once through, at exit time 1. If the
    // reaching flag is set by then, the first arms state passes straight on to the second.
    WA::TransitionDesc back;
    back.destination = 0;
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    arms.states = {WorkerState(W::kArmsStates[0], 2, {WorkerTransition(1, {WA::kConditionIf, W::kReaching}, 0)}),
        WorkerState(W::kArmsStates[1], 3, {WorkerTransition(0, {WA::kConditionIfNot, W::kReaching}, 0)}), WorkerState(W::kArmsStates[2], 4, {back})};
    // Starts from any arms state, so a wave can also break into a reach.
    arms.anyStateTransitions = {WorkerTransition(2, {WA::kConditionIf, W::kWave}, 0)};
    desc.stateMachines = {legs, arms};
    WA::LayerDesc armsLayer {1, 0, 1.0f};
    // Emptied first, so that the loop below leaves the arm muscles as the only ones this layer
    // moves and the legs keep their own layer's pose.
    armsLayer.bodyMask[0] = armsLayer.bodyMask[1] = armsLayer.bodyMask[2] = 0;
    // Muscle bits begin at bit 1, hence the 1 + muscle: muscle 31 is bit 32, which is bit 0 of the
    // second word. The last arm muscle is included.
    for (int muscle = W::kFirstArmMuscle; muscle <= W::kLastArmMuscle; ++muscle)
        armsLayer.bodyMask[(1 + muscle) / 32] |= 1u << ((1 + muscle) % 32);
    desc.layers = {WA::LayerDesc {0, 0, 1.0f}, armsLayer};
    return desc;
}

// One shaded box per bone, skinned wholly to it: it starts at the bone and runs along the
// bone's axis, each face with its own normal.
Mesh& WorkerMesh()
{
    Mesh& mesh = *CreateObjectOfType<Mesh>();
    mesh.SetName(W::kMesh);
    std::vector<Vector3f> positions, normals;
    std::vector<BoneWeights4> weights;
    std::vector<uint32_t> triangles;
    // One for each bone, in table order, as the vertices' bone indices expect.
    std::vector<Matrix4x4f> bindPoses(kBoneCount);
    for (int b = 0; b < kBoneCount; ++b)
    {
        const W::Bone& bone = W::kBones[b];
        const Vector3f rest = RestPosition(b);
        // The box is halfWidth thick across the bone and half the reach to each side along it.
        // Reach may be negative: the size takes its absolute value and the centre its sign. A bone
        // at y = 0.9 with reach -0.4 gets a half length of 0.2 and its centre at 0.7, so the box
        // spans 0.5 to 0.9.
        Vector3f half(bone.halfWidth, bone.halfWidth, bone.halfWidth);
        Vector3f centre = rest;
        half[bone.axis] = std::fabs(bone.reach) * 0.5f;
        centre[bone.axis] += bone.reach * 0.5f;
        // Each row is a face's normal and the two directions across it. The cross product of the
        // second and third equals the first in all six, which makes every face wind the same way
        // seen from outside. Keep that when changing a row.
        const Vector3f axes[6][3] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
            {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
        for (const auto& face : axes)
        {
            // Corners are not shared between faces, since each needs its own normal: 24 vertices
            // and 36 indices a box.
            const uint32_t first = static_cast<uint32_t>(positions.size());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& corner : corners)
            {
                const Vector3f unit = face[0] + face[1] * corner[0] + face[2] * corner[1];
                positions.push_back(centre + Vector3f(unit.x * half.x, unit.y * half.y, unit.z * half.z));
                normals.push_back(face[0]);
                BoneWeights4 weight;
                weight.weight[0] = 1.0f;
                weight.boneIndex[0] = b;
                weights.push_back(weight);
            }
            // Two triangles over the four corners. For the second face of the first box, first is
            // 4 and the indices are 4, 5, 6, 4, 6, 7.
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                triangles.push_back(first + k);
        }
        // Takes a vertex from the mesh's space into the bone's. A translation is enough because
        // the rest pose has no rotations: a vertex at the bone's rest position lands on its
        // origin.
        bindPoses[static_cast<size_t>(b)].SetTranslate(-rest);
    }
    const uint32_t count = static_cast<uint32_t>(positions.size());
    mesh.SetVertices(positions.data(), count);
    // Weights before the normals: the vertices are laid out in the skinning streams.
    mesh.SetBoneWeights(weights.data(), count);
    mesh.SetNormals(normals.data(), count);
    mesh.SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0, true);
    mesh.SetBindposes(bindPoses.data(), static_cast<uint32_t>(bindPoses.size()));
    return mesh;
}
}

// The steps depend on each other: the avatar's data gives the standing height, the height goes
// into the clips, and the controller lists the clips. The objects come last, because their
// components refer to all of these.
AnimatorContent MakeWorkerContent(const WorkerMaterialMaker& makeMaterial)
{
    AnimatorContent content;
    Avatar* avatar = CreateObjectOfType<Avatar>();
    avatar->SetName(W::kAvatar);
    const AvatarBuildResult built = BuildAvatarFromBones(WorkerBones(), true, W::kMuscleLimit);
    avatar->SetData(built.data);
    // Stores the text beside each path's ID, so that an ID can be turned back into its bone path.
    for (const std::string& path : built.paths)
        avatar->AddString(AvatarPathID(path), path.c_str());

    const std::vector<AnimationClip*> clips = WorkerClips(StandingHeight(*avatar));
    AnimatorController* controller = CreateObjectOfType<AnimatorController>();
    controller->SetName(W::kController);
    const WA::ControllerDesc desc = WorkerControllerDesc();
    // Built with the controller's own allocator, so that the constant's memory belongs with the
    // controller that holds it.
    controller->SetController(WA::BuildControllerConstant(desc, controller->GetAllocator()), 0);
    // Enters each state under its short name and under machine.state, as the two give different
    // IDs.
    for (const WA::StateMachineDesc& machine : desc.stateMachines)
        for (const WA::StateDesc& state : machine.states)
        {
            const std::string path = machine.name + "." + state.name;
            controller->AddString(WA::StateNameID(state.name), state.name.c_str());
            controller->AddString(WA::StateNameID(path), path.c_str());
        }
    for (const WA::ParameterDesc& parameter : desc.parameters)
        controller->AddString(WA::StateNameID(parameter.name), parameter.name.c_str());
    // Kept in the order of WorkerClips, because the states refer to these entries by number.
    for (AnimationClip* clip : clips)
        controller->GetAnimationClipsRef().push_back(PPtr<AnimationClip>(clip));

    Mesh& mesh = WorkerMesh();
    Material& material = makeMaterial(W::kMaterial, Manifest::Shaders::kDiffuse, W::kColor);

    GameObject& worker = CreateGameObjectWithComponents(W::kObject, "Transform", nullptr);
    worker.GetTransform().SetLocalPosition(Vector3f(W::kPosition[0], W::kPosition[1], W::kPosition[2]));
    std::vector<Object*> parts;
    std::vector<Transform*> bones;
    // A parent has to stand before its children in the table: its transform is looked up among
    // those already made.
    for (const W::Bone& bone : W::kBones)
    {
        GameObject& part = CreateGameObjectWithComponents(bone.name, "Transform", nullptr);
        Transform& parent = bone.parent < 0 ? worker.GetTransform() : *bones[static_cast<size_t>(bone.parent)];
        part.GetTransform().SetParent(&parent, Transform::kKeepLocalValues);
        part.GetTransform().SetLocalPosition(Vector3f(bone.position[0], bone.position[1], bone.position[2]));
        bones.push_back(&part.GetTransform());
        parts.insert(parts.end(), {&part, &part.GetTransform()});
    }
    Animator* animator = static_cast<Animator*>(AddComponent(worker, TypeOf<Animator>()));
    animator->SetRuntimeAnimatorController(controller);
    animator->SetAvatar(avatar);
    SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(AddComponent(worker, TypeOf<SkinnedMeshRenderer>()));
    renderer->SetMesh(&mesh);
    // Copied only to get pointers to const. The order must stay that of the bind poses, or
    // vertices would follow the wrong bones.
    const std::vector<const Transform*> boneList(bones.begin(), bones.end());
    renderer->SetBones(boneList.data(), static_cast<uint32_t>(boneList.size()));
    renderer->SetQuality(1);
    renderer->SetUpdateWhenOffscreen(true);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material.GetInstanceID(), 0);

    // The objects list starts as a copy of the finished assets and then takes the scene objects,
    // so an asset appears in both lists and a component in objects alone.
    content.assets = {avatar, controller, &mesh, &material};
    content.assets.insert(content.assets.end(), clips.begin(), clips.end());
    content.objects = content.assets;
    content.objects.insert(content.objects.end(), {&worker, &worker.GetTransform(), animator, renderer});
    content.objects.insert(content.objects.end(), parts.begin(), parts.end());
    content.roots = {&worker};
    return content;
}
