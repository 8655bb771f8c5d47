/*
 * Gives avatar tests a common ground: one bone table feeds both the avatar builder and the
 * transform hierarchy, so node indices and paths agree between them. The fixture registers the
 * animation classes and keeps a director manager alive around each test, since graphs are made
 * through it. Its curves are straight lines from time 0 to 1, which lets a test work out the
 * expected value at time t as from + t * (to - from).
 */
#pragma once

// A fifteen-bone humanoid rig for tests: its bones, its hierarchy and clips' curves for it; and a
// controller of one state for a clip.

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/avatar/Avatar.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/avatar/AvatarBuilder.h"
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <vector>

namespace
{
namespace H = vuzuriz::human;

// The joint limit in radians that a muscle value of 1 stands for: a knee muscle at 0.5 turns the
// knee 0.4 rad.
constexpr float kLimit = 0.8f;

// Fifteen bones in a standing pose, no rotations; node i + 1 is bone i.
const std::vector<AvatarBoneDesc>& RigBones()
{
    // A row's second value is the index of its parent's row, -1 for a child of the rig object, and
    // a parent must stand above its children because MakeRig looks it up among the transforms
    // already made. Tests count on this order, so add new rows at the end.
    static const std::vector<AvatarBoneDesc> bones = {
        {"Hips", -1, H::kHips, {0, 1, 0}, 0.3f},
        {"Spine", 0, H::kSpine, {0, 0.2f, 0}, 0.2f},
        {"Head", 1, H::kHead, {0, 0.5f, 0}, 0.1f},
        {"LeftUpperArm", 1, H::kLeftUpperArm, {-0.2f, 0.3f, 0}},
        {"LeftLowerArm", 3, H::kLeftLowerArm, {-0.3f, 0, 0}},
        {"LeftHand", 4, H::kLeftHand, {-0.25f, 0, 0}},
        {"RightUpperArm", 1, H::kRightUpperArm, {0.2f, 0.3f, 0}},
        {"RightLowerArm", 6, H::kRightLowerArm, {0.3f, 0, 0}},
        {"RightHand", 7, H::kRightHand, {0.25f, 0, 0}},
        {"LeftUpperLeg", 0, H::kLeftUpperLeg, {-0.1f, 0, 0}},
        {"LeftLowerLeg", 9, H::kLeftLowerLeg, {0, -0.45f, 0}},
        {"LeftFoot", 10, H::kLeftFoot, {0, -0.45f, 0}},
        {"RightUpperLeg", 0, H::kRightUpperLeg, {0.1f, 0, 0}},
        {"RightLowerLeg", 12, H::kRightLowerLeg, {0, -0.45f, 0}},
        {"RightFoot", 13, H::kRightFoot, {0, -0.45f, 0}},
        // Not a human bone: generic curves keep moving it.
        {"Prop", 1, -1, {0, 0.1f, 0.2f}},
    };
    return bones;
}
// LeftLowerLeg is row 10, hence node 11, as node 0 is the rig's root.
constexpr int kLowerLegNode = 11;

class AvatarTest : public GameObjectTest
{
public:
    static FloatCurve Muscle(const char* name, float from, float to)
    {
        FloatCurve curve;
        curve.attribute = EngineString(name);
        curve.classID.classID = 95;
        KeyframeTpl<float> keys[2] = {KeyframeTpl<float>(0.0f, from), KeyframeTpl<float>(1.0f, to)};
        // The keys are one second apart, so a slope of to - from at both ends makes the cubic a
        // straight line: from 0 to 1, the value at 0.25 is 0.25.
        keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = to - from;
        curve.curve.Assign(keys, keys + 2);
        return curve;
    }

protected:
    void RegisterTestClasses() override
    {
        Motion::RegisterClass();
        AnimationClip::RegisterClass();
        Avatar::RegisterClass();
    }
    void SetUp() override
    {
        GameObjectTest::SetUp();
        CreateDirectorManager();
    }
    void TearDown() override
    {
        // Animators let go of their graphs first.
        GameObjectTest::TearDown();
        DestroyDirectorManager();
    }

    Avatar& MakeAvatar(const AvatarConstantData& data)
    {
        Avatar* avatar = CreateObjectOfType<Avatar>();
        avatar->SetName("Rig");
        // Set after the name, because the data is checked here and a refusal quotes the avatar's
        // name.
        avatar->SetData(data);
        return *avatar;
    }

    // Works for a refused avatar too: its damaged data is still written, so reading the bytes back
    // meets the same fault.
    static dynamic_array<uint8_t> Write(Avatar& avatar)
    {
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        avatar.TransferWrite(write);
        return bytes;
    }

    // The rig's hierarchy below a "Rig" object, every bone at its default place.
    GameObject& MakeRig()
    {
        GameObject& rig = MakeObject("Rig");
        std::vector<Transform*> made;
        for (const AvatarBoneDesc& bone : RigBones())
        {
            // The lookup holds because the parent's row has already been turned into an entry of
            // made.
            Transform* parent = bone.parent < 0 ? &rig.GetTransform() : made[static_cast<size_t>(bone.parent)];
            GameObject& object = MakeObject(bone.name, parent);
            object.GetTransform().SetLocalPosition(Vector3f(bone.position[0], bone.position[1], bone.position[2]));
            made.push_back(&object.GetTransform());
        }
        return rig;
    }

    static Vector3Curve Line(const char* path, const Vector3f& from, const Vector3f& to)
    {
        Vector3Curve curve;
        curve.path = EngineString(path);
        KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, from), KeyframeTpl<Vector3f>(1.0f, to)};
        keys[0].outSlope = keys[0].inSlope = keys[1].inSlope = keys[1].outSlope = to - from;
        curve.curve.Assign(keys, keys + 2);
        return curve;
    }

    // A looping clip of that one line.
    static AnimationClip* LoopedLineClip(const char* path, const Vector3f& from, const Vector3f& to)
    {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->SetWrapMode(2);
        clip->GetPositionCurves().push_back(Line(path, from, to));
        // The curve went in through the returned list, so the range is marked stale once the list
        // is complete.
        clip->MarkRangeStale();
        return clip;
    }
};

// A controller of one layer whose one state plays the clip.
inline AnimatorController* OneStateController(AnimationClip* clip, const char* stateName)
{
    namespace A = vuzuriz::animation;
    A::ControllerDesc desc;
    A::StateMachineDesc machine;
    machine.name = "Base";
    A::StateDesc state;
    state.name = stateName;
    A::BlendNodeDesc leaf;
    // An index into the controller's clip list, which gets its single entry below.
    leaf.clip = 0;
    state.motions = {{leaf}};
    machine.states = {state};
    desc.stateMachines = {machine};
    desc.layers = {A::LayerDesc {0, 0, 1.0f}};
    AnimatorController* controller = CreateObjectOfType<AnimatorController>();
    controller->SetController(A::BuildControllerConstant(desc, controller->GetAllocator()), 4096);
    controller->GetAnimationClipsRef().push_back(PPtr<AnimationClip>(clip));
    return controller;
}
}
