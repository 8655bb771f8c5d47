/*
 * Checks avatars from their stored bytes up to the bones an animator writes. The AvatarTest cases
 * build avatar data from the rig table and either read it back, damage it, or pose a rig through a
 * graph whose output hands over the avatar itself. The AvatarAnimatorTest cases run a real
 * animator, an update pass and mostly an evaluate pass after it. Joint checks share one sum:
 * muscle m turns a joint m * kLimit radians, and the quaternion holds the sine and cosine of half
 * that. The IK tests also share static state with a message handler, so each case resets it before
 * its passes.
 */
#include "Runtime/Animation/avatar/Avatar.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/playables/AnimationMixer.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/playables/AnimationPlayable.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/animator/AnimatorSkinning.h"
#include "Runtime/Animation/animator/AvatarBinding.h"
#include "Runtime/Animation/avatar/AvatarBuilder.h"
#include "Runtime/Animation/avatar/AvatarTesting.h"
#include "Runtime/Animation/controller/ControllerConstant.h"
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Director/Core/PlayableConnections.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace
{
// Reports an avatar to the binding, as an animator's own output does.
class AvatarTestOutput : public AnimationPlayableOutput
{
public:
    // The avatar constant may be null, which stands for an output without an avatar.
    AvatarTestOutput(PlayableGraph& graph, const vuzuriz::animation::AvatarConstant* avatar)
        : AnimationPlayableOutput(graph, "Anim")
        , m_Avatar(avatar) {}
    // Built over the target when first asked, as an animator builds its own as it binds.
    AvatarSet* GetAvatarSet() const override
    {
        // Without an avatar or a target this returns null and tries again on the next call. Once
        // made, the set stays until Cleanup, so the target has to be set before the first
        // evaluation; a target changed afterwards would not rebuild it.
        if (m_Set == nullptr && m_Avatar != nullptr && GetTarget() != nullptr)
            m_Set.reset(AvatarSet::Create(m_Avatar, GetTarget()->GetTransform()));
        return m_Set.get();
    }
    void Cleanup() override
    {
        // The base cleans up while the set still exists; the set is freed after it.
        AnimationPlayableOutput::Cleanup();
        m_Set.reset();
    }

private:
    // Borrowed: the avatar it came from must outlive this output.
    const vuzuriz::animation::AvatarConstant* m_Avatar;
    // Mutable because the const getter fills it on first use.
    mutable std::unique_ptr<AvatarSet> m_Set;
};
}

// Runs the same bytes through both readers, the plain binary one and the one guided by a type
// tree, and expects equal results from the two.
TEST_F(AvatarTest, AHumanoidAvatarReadsBackAndMapsItsHumanBonesToItsNodes)
{
    AvatarBuildResult built = BuildAvatarFromBones(RigBones(), true, kLimit);
    Avatar& source = MakeAvatar(built.data);
    // Stores the path under its ID, so that the copy can turn the ID back into text at the end of
    // the loop.
    source.AddString(AvatarPathID(built.paths[kLowerLegNode]), built.paths[kLowerLegNode].c_str());
    ASSERT_TRUE(source.IsHuman());
    const dynamic_array<uint8_t> bytes = Write(source);

    // The tree is generated from the same avatar that wrote the bytes, so it describes their
    // layout for the checked reader.
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    source.TransferGenerateTypeTree(build);
    for (int kind = 0; kind < 2; ++kind)
    {
        Avatar* copy = CreateObjectOfType<Avatar>();
        if (kind == 0)
        {
            BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
            copy->TransferRead(read);
            // The read must use up the bytes exactly; stopping elsewhere would mean that writing
            // and reading disagree about a field.
            EXPECT_EQ(bytes.size(), read.GetPosition());
        }
        else
        {
            CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
            copy->TransferSafeRead(read);
        }
        ASSERT_TRUE(copy->IsHuman()) << kind;
        const vuzuriz::animation::AvatarConstant& constant = *copy->GetAsset();
        // One root node, the fifteen human bones and the prop.
        ASSERT_EQ(17u, constant.m_AvatarSkeleton->nodeCount);
        EXPECT_EQ(AvatarPathID("Hips/LeftUpperLeg/LeftLowerLeg"), constant.m_AvatarSkeleton->nodeIds[kLowerLegNode]);
        EXPECT_EQ(kLowerLegNode, constant.m_Human->m_HumanBoneIndex[H::kLeftLowerLeg]);
        // The rig has no chest, and a human bone that is missing but not required is held as -1.
        EXPECT_EQ(-1, constant.m_Human->m_HumanBoneIndex[H::kChest]);
        EXPECT_EQ(0.3f, constant.m_Human->m_HumanBoneMass[H::kHips]);
        // The path goes from node to axes index to axes, as nodes do not hold their limits
        // themselves. The knee's stretch turns about z, so that is the component carrying kLimit.
        EXPECT_EQ(kLimit, constant.m_AvatarSkeleton->axes[static_cast<size_t>(constant.m_AvatarSkeleton->nodes[kLowerLegNode].axesIndex)].limitMax.z);
        // The human skeleton holds the avatar's own nodes, so the maps are the identity.
        for (uint32_t node = 0; node < constant.m_HumanSkeletonIndexCount; ++node)
            EXPECT_EQ(static_cast<int32_t>(node), constant.m_HumanSkeletonIndexArray[node]);
        // The y of the LeftLowerLeg row: the default pose is local to the parent, not to the root.
        EXPECT_EQ(-0.45f, constant.m_DefaultPose->values[kLowerLegNode].t.y);
        EXPECT_EQ("Hips/LeftUpperLeg/LeftLowerLeg", std::string(copy->StringFromID(AvatarPathID(built.paths[kLowerLegNode])).c_str()));
    }
    // A generic avatar has its skeleton and no human part.
    Avatar& generic = MakeAvatar(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    // Valid but not human: the two questions are separate, and a skeleton alone answers the first.
    ASSERT_TRUE(generic.IsValid());
    EXPECT_FALSE(generic.IsHuman());
}

// Each row breaks one thing in otherwise good data and names the text expected between the
// brackets of the error, so a row shows which check caught it and not merely that something did.
TEST_F(AvatarTest, DamagedAvatarsAreRefusedWithTheirFault)
{
    struct Damage
    {
        const char* fault;
        std::function<void(AvatarConstantData&)> apply;
    };
    // The rows show the rules the data must keep. A parent comes before its child, so node 3 may
    // not have parent 7, and a node past the root needs a parent, so -1 at node 5 is refused. ID
    // and pose lists are as long as the node list, here 17. Indices stay in range, and pose values
    // are numbers. The human part needs its required bones, hips that are not the root node 0,
    // axes for its joints and a scale above 0.
    const Damage damages[] = {
        {"the skeleton has 17 nodes but 16 node IDs", [](AvatarConstantData& d) { d.m_AvatarSkeleton.m_ID.pop_back(); }},
        {"the skeleton node 3 has parent 7", [](AvatarConstantData& d) { d.m_AvatarSkeleton.m_Node[3].m_ParentId = 7; }},
        {"the skeleton node 5 has parent -1", [](AvatarConstantData& d) { d.m_AvatarSkeleton.m_Node[5].m_ParentId = -1; }},
        {"the skeleton node 2 names axes 40 of 14", [](AvatarConstantData& d) { d.m_AvatarSkeleton.m_Node[2].m_AxesId = 40; }},
        {"the default pose has 16 transforms for 17 nodes", [](AvatarConstantData& d) { d.m_DefaultPose.m_X.pop_back(); }},
        {"the skeleton pose holds a value that is not a number", [](AvatarConstantData& d) { d.m_AvatarSkeletonPose.m_X[4].t.y = std::nanf(""); }},
        {"the root motion bone 99 is not a node of 17", [](AvatarConstantData& d) { d.m_RootMotionBoneIndex = 99; }},
        {"the human bone list entry 3 names node 20 of 17", [](AvatarConstantData& d) { d.m_Human.m_HumanBoneIndex[3] = 20; }},
        {"the human bone list has 24 entries, not 25", [](AvatarConstantData& d) { d.m_Human.m_HumanBoneIndex.pop_back(); }},
        {"the human description has no LeftHand", [](AvatarConstantData& d) { d.m_Human.m_HumanBoneIndex[H::kLeftHand] = -1; }},
        {"the human description has no hips below its root", [](AvatarConstantData& d) { d.m_Human.m_HumanBoneIndex[H::kHips] = 0; }},
        {"human bone 3 has no joint axes", [](AvatarConstantData& d) { d.m_Human.m_Skeleton.m_Node[kLowerLegNode].m_AxesId = -1; }},
        {"finger bone 0 of the left hand has no joint axes",
            [](AvatarConstantData& d) {
                // The flag says that the avatar has a left hand. Node 16 is the prop: it exists,
                // so the index is in range, but it has no axes, and that is the fault reported.
                d.m_Human.m_HasLeftHand = true;
                d.m_Human.m_LeftHand[0] = 16;
            }},
        {"human node 4 (ID 12345) is not in the skeleton", [](AvatarConstantData& d) { d.m_Human.m_Skeleton.m_ID[4] = 12345; }},
        {"the human scale 0 is not above 0", [](AvatarConstantData& d) { d.m_Human.m_Scale = 0; }},
    };
    for (const Damage& damage : damages)
    {
        // Built anew in each turn, so one row's damage does not reach the next.
        AvatarConstantData data = BuildAvatarFromBones(RigBones(), true, kLimit).data;
        damage.apply(data);
        // Opened before the avatar is made, because the first of the two errors is logged while
        // its data is set.
        ScopedLogCapture logs;
        // Refused when given and again when read back from its stored form.
        Avatar& source = MakeAvatar(data);
        EXPECT_EQ(nullptr, source.GetAsset()) << damage.fault;
        const dynamic_array<uint8_t> bytes = Write(source);
        Avatar* copy = CreateObjectOfType<Avatar>();
        copy->SetName("Rig");
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        copy->TransferRead(read);
        EXPECT_EQ(nullptr, copy->GetAsset()) << damage.fault;
        // One error from setting the data and one from reading it back; a third would mean that a
        // single fault was reported twice.
        ASSERT_EQ(2u, logs.Errors().size()) << damage.fault;
        for (const std::string& error : logs.Errors())
            EXPECT_EQ(std::string("The avatar 'Rig' is damaged (") + damage.fault + "); it is not used.", error);
    }
}

TEST_F(AvatarTest, AStoredAvatarCutShortIsRefusedWhereverItEnds)
{
    Avatar& source = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    const dynamic_array<uint8_t> bytes = Write(source);
    // The lengths end the data with nothing there, within its first bytes, a little further on, in
    // the middle and near the end. The last one lacks a single byte, which shows that even the
    // final field is checked for completeness.
    for (const size_t length : {size_t(0), size_t(3), size_t(40), bytes.size() / 3, bytes.size() / 2, bytes.size() - 40, bytes.size() - 1})
    {
        ScopedLogCapture logs;
        Avatar* copy = CreateObjectOfType<Avatar>();
        // The read replaces this name: at lengths 0 and 3 the message quotes an empty one, not
        // "Rig".
        copy->SetName("Rig");
        // The buffer itself is still whole; the reader is only told a shorter length and has to
        // stop there instead of running on into bytes that do exist.
        BinaryReadTransfer read(bytes.data(), length, 0);
        copy->TransferRead(read);
        EXPECT_EQ(nullptr, copy->GetAsset()) << length;
        // Running out of data gives one error, not a further one for each field that could not be
        // read.
        ASSERT_EQ(1u, logs.Errors().size()) << length;
        // Cut inside the name, the name is whatever was read of it.
        const std::string name = length < 12 ? "" : "Rig";
        EXPECT_EQ("The avatar '" + name + "' is damaged (its stored data ends early); it is not used.", logs.Errors()[0]) << length;
    }
}

TEST_F(AvatarTest, AHumanoidClipPosesTheRigsBonesThroughTheAvatarAndGenericCurvesKeepToOtherTransforms)
{
    Avatar& avatar = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    ASSERT_TRUE(avatar.IsHuman());
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    // Rises with time, so at time t the knee is bent t * 0.8 rad: at 0.25 that is 0.2 rad, and the
    // quaternion's z is sin(0.1), about 0.0998.
    clip->GetFloatCurves().push_back(Muscle("Left Lower Leg Stretch", 0.0f, 1.0f));
    clip->GetFloatCurves().push_back(Muscle("RootT.y", 0.9f, 0.9f));
    // A generic curve on a human bone is the human pose's to write; on the prop it is written.
    clip->GetPositionCurves().push_back(Line("Hips/LeftUpperLeg/LeftLowerLeg", Vector3f(0, 5, 0), Vector3f(0, 5, 0)));
    // The prop's z is 1 + 2t. It shows that generic curves still work beside the human pose. The 5
    // in the leg's curve above is far from the bone's own -0.45, so a curve that got through would
    // be plain to see.
    clip->GetPositionCurves().push_back(Line("Hips/Spine/Prop", Vector3f(0, 0, 1), Vector3f(0, 0, 3)));
    clip->MarkRangeStale();

    struct Case
    {
        double time;
        bool withAvatar;
        float angle;
        float propZ;
    };
    // The rows with an avatar walk the clip from start to end. The last one repeats time 0.5
    // without an avatar, where the angle falls to 0 and the same position curve now reaches the
    // leg.
    const Case cases[] = {
        {0.0, true, 0.0f, 1.0f},
        {0.25, true, 0.25f * kLimit, 1.5f},
        {0.5, true, 0.5f * kLimit, 2.0f},
        {1.0, true, kLimit, 3.0f},
        // Without an avatar the muscle curve has nowhere to go and the leg takes the generic curve.
        {0.5, false, 0.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        // A new rig for each case, since the bones keep whatever was last written to them.
        GameObject& rig = MakeRig();
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* node = graph.CreatePlayable<AnimationClipPlayable>(clip);
        node->SetOutputCount(1);
        // Nothing advances this graph, so the clip is sampled at exactly the time set here.
        node->SetTime(c.time);
        auto* output = graph.CreateOutput<AvatarTestOutput>(c.withAvatar ? avatar.GetAsset() : nullptr);
        output->SetSourcePlayable(node);
        // Has to come before evaluation, as the output builds its avatar set over the target when
        // first asked.
        output->SetTarget(&rig);
        output->EvaluateAndWrite();
        const std::string what = std::to_string(c.time) + (c.withAvatar ? " avatar" : " none");
        Transform& leg = *rig.GetTransform().FindRelativeForPath("Hips/LeftUpperLeg/LeftLowerLeg", std::strlen("Hips/LeftUpperLeg/LeftLowerLeg"));
        const Quaternionf q = leg.GetLocalRotation();
        EXPECT_NEAR(std::sin(c.angle * 0.5f), q.z, 1e-4f) << what;
        // Together with z this fixes the angle and its sign: a knee bent the other way would have
        // a negative z.
        EXPECT_NEAR(std::cos(c.angle * 0.5f), q.w, 1e-4f) << what;
        EXPECT_NEAR(0.0f, q.x, 1e-4f) << what;
        EXPECT_NEAR(c.withAvatar ? -0.45f : 5.0f, leg.GetLocalPosition().y, 1e-4f) << what;
        Transform& prop = *rig.GetTransform().FindRelativeForPath("Hips/Spine/Prop", std::strlen("Hips/Spine/Prop"));
        EXPECT_NEAR(c.propZ, prop.GetLocalPosition().z, 1e-4f) << what;
        // Ends the output before the next case makes its own over another rig.
        graph.Destroy();
    }
}

// The list of the rig's transforms: the root first with the empty path, then depth first in
// child order, each with the CRC-32 of its path and the node of that path; a transform the
// skeleton lacks has node -1.
TEST_F(AvatarTest, TransformPathsListTheRigDepthFirstWithTheirPathHashesAndNodes)
{
    Avatar& generic = MakeAvatar(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    GameObject& rig = MakeRig();
    Transform& spine = *rig.GetTransform().FindRelativeForPath("Hips/Spine", std::strlen("Hips/Spine"));
    // Added after the rig is complete, so it is the last of the spine's children, behind the prop,
    // and it has no node in the skeleton.
    MakeObject("Extra", &spine);
    std::vector<TransformPathEntry> paths;
    CollectTransformPaths(rig.GetTransform(), paths, generic.GetAsset()->m_AvatarSkeleton);
    // The sixteen rows of the table, the rig object itself and Extra: 18 entries.
    ASSERT_EQ(RigBones().size() + 2, paths.size());
    struct Case
    {
        size_t at;
        const char* path;
        int32_t node;
    };
    // Spine's children in order: Head, the left arm (three), the right arm (three), Prop, Extra.
    const Case cases[] = {{0, "", 0}, {1, "Hips", 1}, {2, "Hips/Spine", 2}, {3, "Hips/Spine/Head", 3}, {10, "Hips/Spine/Prop", 16},
        {11, "Hips/Spine/Extra", -1}, {12, "Hips/LeftUpperLeg", 10}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(AnimationBindingHash(c.path), paths[c.at].pathHash) << c.path;
        EXPECT_EQ(c.node, paths[c.at].node) << c.path;
        EXPECT_EQ(rig.GetTransform().FindRelativeForPath(c.path, std::strlen(c.path)), paths[c.at].transform) << c.path;
    }
    // Without a skeleton every node is -1.
    paths.clear();
    // The paths are collected as before; what is missing is a skeleton to look them up in.
    CollectTransformPaths(rig.GetTransform(), paths);
    for (const TransformPathEntry& entry : paths)
        EXPECT_EQ(-1, entry.node);
}

// The rig below a "Hero" the output targets: a generic avatar's skeleton finds the rig as the
// root its clips' paths start from, as a humanoid's does; without an avatar paths start at Hero.
TEST_F(AvatarTest, AGenericAvatarsClipPathsStartAtTheAvatarRootItsSkeletonFinds)
{
    Avatar& generic = MakeAvatar(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    ASSERT_FALSE(generic.IsHuman());
    struct Case
    {
        const char* path;
        bool withAvatar;
        float propZ;
    };
    // The prop stands at z 0.2 until a curve reaches it.
    const Case cases[] = {
        {"Hips/Spine/Prop", true, 2.0f},
        {"Hips/Spine/Prop", false, 0.2f},
        {"Rig/Hips/Spine/Prop", false, 2.0f},
        {"Rig/Hips/Spine/Prop", true, 0.2f},
    };
    for (const Case& c : cases)
    {
        // x and y stay at the prop's default values, which leaves z as the sole thing the clip can
        // change.
        AnimationClip* clip = LoopedLineClip(c.path, Vector3f(0, 0.1f, 1), Vector3f(0, 0.1f, 3));
        GameObject& hero = MakeObject("Hero");
        GameObject& rig = MakeRig();
        rig.GetTransform().SetParent(&hero.GetTransform());
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* node = graph.CreatePlayable<AnimationClipPlayable>(clip);
        node->SetOutputCount(1);
        node->SetTime(0.5);
        auto* output = graph.CreateOutput<AvatarTestOutput>(c.withAvatar ? generic.GetAsset() : nullptr);
        output->SetSourcePlayable(node);
        // The target is the parent, not the rig. This is what makes the search for the avatar's
        // root matter: were the rig the target, the paths would start there with or without an
        // avatar.
        output->SetTarget(&hero);
        output->EvaluateAndWrite();
        Transform& prop = *rig.GetTransform().FindRelativeForPath("Hips/Spine/Prop", std::strlen("Hips/Spine/Prop"));
        EXPECT_NEAR(c.propZ, prop.GetLocalPosition().z, 1e-4f) << c.path << (c.withAvatar ? " avatar" : " none");
        graph.Destroy();
    }
}

TEST_F(AvatarTest, TheBodyHeightOfTheClipMovesTheHipsOneForOne)
{
    Avatar& avatar = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    // Held constant so that the two samples differ in the body's place alone and not in the legs.
    clip->GetFloatCurves().push_back(Muscle("Left Lower Leg Stretch", 0.5f, 0.5f));
    // At 0.25 the height is 0.85 and at 0.75 it is 0.95, so the hips should rise by 0.1. Over the
    // same time the x curve below goes from 0.1 to 0.3, and none of that may show in the hips.
    clip->GetFloatCurves().push_back(Muscle("RootT.y", 0.8f, 1.0f));
    clip->GetFloatCurves().push_back(Muscle("RootT.x", 0.0f, 0.4f));
    clip->MarkRangeStale();
    Vector3f hips[2];
    for (int i = 0; i < 2; ++i)
    {
        // Each sample gets its own rig and graph and is evaluated once, so no motion builds up
        // between the two.
        GameObject& rig = MakeRig();
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* node = graph.CreatePlayable<AnimationClipPlayable>(clip);
        node->SetOutputCount(1);
        node->SetTime(i == 0 ? 0.25 : 0.75);
        auto* output = graph.CreateOutput<AvatarTestOutput>(avatar.GetAsset());
        output->SetSourcePlayable(node);
        output->SetTarget(&rig);
        output->EvaluateAndWrite();
        // Child 0 is the hips, the first object MakeRig puts below the rig.
        hips[i] = rig.GetTransform().GetChild(0).GetLocalPosition();
        graph.Destroy();
    }
    // Half a second of the curves: the body 0.1 higher, the pose otherwise the same; its move
    // along the ground is root motion, not the pose's.
    EXPECT_NEAR(0.0f, hips[1].x - hips[0].x, 1e-4f);
    EXPECT_NEAR(0.1f, hips[1].y - hips[0].y, 1e-4f);
    EXPECT_NEAR(0.0f, hips[1].z - hips[0].z, 1e-4f);
}

TEST_F(AvatarTest, TheAvatarRootIsTheTransformWhoseChildrenMatchMostNodePaths)
{
    const AvatarBuildResult built = BuildAvatarFromBones(RigBones(), true, kLimit);
    Avatar& avatar = MakeAvatar(built.data);
    GameObject& top = MakeObject("Top");
    GameObject& decoy = MakeObject("Decoy", &top.GetTransform());
    // The decoy matches one node path, "Hips". It is also the first child of Top, so a search that
    // stopped at the first match would choose it; the rig, added after it, matches the whole
    // skeleton.
    MakeObject("Hips", &decoy.GetTransform());
    GameObject& rig = MakeRig();
    rig.GetTransform().SetParent(&top.GetTransform(), Transform::kKeepLocalValues);
    EXPECT_EQ(&rig.GetTransform(), &FindAvatarRoot(top.GetTransform(), avatar.GetAsset()->m_AvatarSkeleton));
    // Nothing to match: the top stays the root.
    EXPECT_EQ(&decoy.GetTransform(), &FindAvatarRoot(decoy.GetTransform(), nullptr));
}

TEST_F(AvatarTest, MixersAndLayersBlendTheHumanPosesOfTheirInputs)
{
    Avatar& avatar = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    // At half time the first clip holds the knee muscle at 0.2, the second has it at 0.5
    // (starting from 0).
    AnimationClip* hold = CreateObjectOfType<AnimationClip>();
    hold->GetFloatCurves().push_back(Muscle("Left Lower Leg Stretch", 0.2f, 0.2f));
    hold->MarkRangeStale();
    AnimationClip* ramp = CreateObjectOfType<AnimationClip>();
    // Reaches 0.5 at half time but starts at 0. The start matters for the additive case, which
    // measures the change from there.
    ramp->GetFloatCurves().push_back(Muscle("Left Lower Leg Stretch", 0.0f, 1.0f));
    ramp->MarkRangeStale();
    struct Case
    {
        bool layers;
        float first, second;
        bool additive;
        float muscle;
        // The second layer's body mask leaves the knee muscle out.
        bool maskKnee = false;
    };
    // Worked values, with the inputs at 0.2 and 0.5. The mixer gives 0.5 * 0.2 + 0.5 * 0.5 = 0.35,
    // and at quarter weights 0.175, as the sum is not divided by the total weight. An override
    // layer moves from the one below towards its own value: 0.2 + 0.5 * (0.5 - 0.2) = 0.35. An
    // additive layer gives 0.2 + 0.5 * (0.5 - 0) = 0.45. With the knee masked out, the full weight
    // of layer 1 changes nothing and 0.2 stays.
    const Case cases[] = {
        {false, 0.5f, 0.5f, false, 0.35f},
        // Short weights are not made up to 1.
        {false, 0.25f, 0.25f, false, 0.175f},
        {false, 0.0f, 1.0f, false, 0.5f},
        {true, 1.0f, 0.5f, false, 0.35f},
        {true, 1.0f, 1.0f, false, 0.5f},
        {true, 1.0f, 0.0f, false, 0.2f},
        // An additive layer adds its change since its start.
        {true, 1.0f, 0.5f, true, 0.45f},
        {true, 1.0f, 1.0f, false, 0.2f, true},
    };
    for (const Case& c : cases)
    {
        GameObject& rig = MakeRig();
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        AnimationPlayable* mixer = nullptr;
        if (c.layers)
        {
            auto* layers = graph.CreatePlayable<AnimationLayerMixerPlayable>(2);
            layers->SetLayerAdditive(1, c.additive);
            // Bit 1 + n is muscle n; the knee's is muscle 24.
            const uint32_t body[3] = {c.maskKnee ? ~(1u << 25) : ~0u, ~0u, ~0u};
            // The knee's bit is 25, within the first 32-bit word, so the other two words stay
            // full. The mask goes to layer 1 alone; layer 0 must still supply the knee.
            layers->SetLayerMask(1, body, nullptr);
            mixer = layers;
        }
        else
            mixer = graph.CreatePlayable<AnimationMixerPlayable>(2);
        auto* first = graph.CreatePlayable<AnimationClipPlayable>(hold);
        auto* second = graph.CreatePlayable<AnimationClipPlayable>(ramp);
        for (AnimationClipPlayable* node : {first, second})
        {
            // The connections below take output 0 of each clip.
            node->SetOutputCount(1);
            node->SetTime(0.5);
        }
        // The input number decides the role: in a layer mixer, input 0 is the base and input 1
        // lies over it, so swapping the two would change the override and additive results.
        ASSERT_EQ(1, ConnectPlayables(first, mixer, 0, 0));
        ASSERT_EQ(1, ConnectPlayables(second, mixer, 0, 1));
        mixer->SetInputWeight(0, c.first);
        mixer->SetInputWeight(1, c.second);
        auto* output = graph.CreateOutput<AvatarTestOutput>(avatar.GetAsset());
        output->SetSourcePlayable(mixer);
        output->SetTarget(&rig);
        output->EvaluateAndWrite();
        const std::string what = std::string(c.layers ? "layers " : "mixer ") + std::to_string(c.first) + "/" + std::to_string(c.second) + (c.additive ? " additive" : "");
        const char* path = "Hips/LeftUpperLeg/LeftLowerLeg";
        const Quaternionf q = rig.GetTransform().FindRelativeForPath(path, std::strlen(path))->GetLocalRotation();
        // The blended muscle is turned into an angle after blending: 0.35 gives 0.28 rad, so z is
        // sin(0.14).
        EXPECT_NEAR(std::sin(c.muscle * kLimit * 0.5f), q.z, 1e-4f) << what;
        graph.Destroy();
    }
}

namespace
{
// The layers whose IK callback has run, in order. It is static because the message handler is a
// free function registered without user data; it outlives a test, so clear it before each use.
std::vector<int>& IKLayers()
{
    static std::vector<int> layers;
    return layers;
}

// What an "OnAnimatorIK" handler asks of the solve: the left foot goal, `offset` from where the
// foot was written, in the rig root's space (the rig stands at the origin).
struct FootReach
{
    // Null means disarmed: the handler then notes the layer and sets no goal.
    Animator* animator = nullptr;
    Transform* foot = nullptr;
    Vector3f offset;
    // Overwritten at each callback, so after the passes it holds the last layer's goal.
    Vector3f goal;
    // Where the foot stood at each callback.
    std::vector<Vector3f> seen;
};

// The one request the handler reads. Its pointers belong to a test's own objects, so the test has
// to set animator back to null before they go stale.
FootReach& ArmedReach()
{
    static FootReach reach;
    return reach;
}

// Notes the layer number carried by the message, then, if a reach is armed, asks for the foot
// goal. The layer is noted first so that tests which only count callbacks need not arm anything.
void RecordAnimatorIK(Object*, int, MessageData& data)
{
    IKLayers().push_back(static_cast<int>(data.data));
    FootReach& reach = ArmedReach();
    if (reach.animator == nullptr)
        return;
    // The goal is written into the pose the IK solve reads, reached through the animator's output
    // and its binding. It must be there during the callback, because this is where the handler
    // changes the outcome of the pass.
    vuzuriz::human::HumanPose* pose = reach.animator->GetOutput()->GetBinding()->GetAvatarPose()->GetIKPose();
    ASSERT_NE(nullptr, pose);
    reach.seen.push_back(reach.foot->GetPosition());
    // Measured from where the foot stands now, not from a fixed place. With two layers the offsets
    // therefore add up: the second callback starts from the foot the first solve moved.
    reach.goal = reach.foot->GetPosition() + reach.offset;
    vuzuriz::human::HumanGoal& goal = pose->m_GoalArray[vuzuriz::human::kLeftFootGoal];
    goal.m_X.t = {reach.goal.x, reach.goal.y, reach.goal.z, 0};
    // Full weight for the position. The goal's rotation weight is left as it was.
    goal.m_WeightT = 1.0f;
}

// Adds to the avatar fixture what a running animator needs: its component and controller classes,
// and a handler for the IK message.
class AvatarAnimatorTest : public AvatarTest
{
protected:
    void RegisterTestClasses() override
    {
        AvatarTest::RegisterTestClasses();
        // Base classes go in before the classes that derive from them: Behaviour before Animator,
        // RuntimeAnimatorController before AnimatorController.
        Behaviour::RegisterClass();
        RuntimeAnimatorController::RegisterClass();
        AnimatorController::RegisterClass();
        Animator::RegisterClass();
    }
    void RegisterMessageCallbacks() override
    {
        AvatarTest::RegisterMessageCallbacks();
        // The handler belongs to RecordingComponent, so a test sees IK callbacks only on rigs to
        // which it adds that component.
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kAnimatorIK, &RecordAnimatorIK, nullptr);
    }
    // A clip holding the left knee bent, so the leg can fold.
    static AnimationClip* BentKneeClip()
    {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        // Muscle 0.5 bends the knee 0.4 rad. As the value is constant, the pose is the same
        // whatever time the animator has reached.
        clip->GetFloatCurves().push_back(Muscle("Left Lower Leg Stretch", 0.5f, 0.5f));
        clip->MarkRangeStale();
        return clip;
    }
};

}

// A humanoid avatar's body carries the root motion; a generic avatar's root moves only where
// it is tracked (here: applied), and no avatar leaves the avatar part empty.
TEST_F(AvatarAnimatorTest, TheEvaluationContextTellsAHumanoidsRootMotionFromAGenericOne)
{
    Avatar& human = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    Avatar& generic = MakeAvatar(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    AnimationClip* clip = BentKneeClip();
    struct Case
    {
        Avatar* avatar;
        bool apply;
        bool humanoid;
        bool generic;
    };
    // A humanoid has humanoid root motion whether or not it is applied, so the first two rows
    // expect the same. The other two apply it, with a generic avatar and with none, and both count
    // as generic. The two flags are not both true in any row.
    const Case cases[] = {{&human, false, true, false}, {&human, true, true, false}, {&generic, true, false, true}, {nullptr, true, false, true}};
    for (const Case& c : cases)
    {
        GameObject& rig = MakeRig();
        Animator& animator = AddComponentOf<Animator>(rig);
        animator.SetRuntimeAnimatorController(OneStateController(clip, "Pose"));
        animator.SetAvatar(c.avatar);
        animator.SetApplyRootMotion(c.apply);
        // The first update pass also binds the animator, so the controller, the avatar and the
        // root motion setting are in place before it.
        animator.UpdatePass(0.1f);
        animator.EvaluatePass(0);
        ASSERT_TRUE(animator.IsBound());
        const AnimatorEvaluationContext& context = animator.GetEvaluationContext();
        const char* name = c.avatar == nullptr ? "none" : c.avatar == &human ? "human"
                                                                             : "generic";
        EXPECT_EQ(c.humanoid, context.humanoidRootMotion) << name << c.apply;
        EXPECT_EQ(c.generic, context.genericRootMotion) << name << c.apply;
        // The context points at the avatar's own constant and not at a copy, hence the comparison
        // of addresses.
        EXPECT_EQ(c.avatar != nullptr ? c.avatar->GetAsset() : nullptr, context.avatarConstant) << name;
        EXPECT_EQ(&animator, context.animator);
    }
}

TEST_F(AvatarAnimatorTest, EachLayerWithAnIKPassGivesAHumanoidsScriptsTheirIKCallbackInLayerOrder)
{
    namespace A = vuzuriz::animation;
    Avatar& human = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    Avatar& generic = MakeAvatar(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    AnimationClip* clip = BentKneeClip();
    struct Case
    {
        Avatar* avatar;
        bool secondIK;
        std::vector<int> layers;
    };
    // Callbacks need both a humanoid avatar and a layer with an IK pass. The generic avatar and
    // the missing one get none even with the pass on for the second layer.
    const Case cases[] = {{&human, true, {0, 1}}, {&human, false, {0}}, {&generic, true, {}}, {nullptr, true, {}}};
    for (const Case& c : cases)
    {
        A::ControllerDesc desc;
        for (const char* name : {"Base", "Upper"})
        {
            A::StateMachineDesc machine;
            machine.name = name;
            A::StateDesc state;
            state.name = "Pose";
            A::BlendNodeDesc leaf;
            leaf.clip = 0;
            state.motions = {{leaf}};
            machine.states = {state};
            // One state machine for each layer, with the same clip in both; the first number of a
            // LayerDesc below picks the machine.
            desc.stateMachines.push_back(machine);
        }
        desc.layers = {A::LayerDesc {0, 0, 1.0f}, A::LayerDesc {1, 0, 1.0f}};
        AnimatorController* controller = CreateObjectOfType<AnimatorController>();
        controller->SetController(A::BuildControllerConstant(desc, controller->GetAllocator()), 4096);
        // Only the second layer's flag is set here. The first keeps what the builder gave it,
        // which is on, and that is why layer 0 shows up in both humanoid rows.
        controller->GetAsset()->m_LayerArray[1]->m_IKPass = c.secondIK;
        controller->GetAnimationClipsRef().push_back(PPtr<AnimationClip>(clip));
        GameObject& rig = MakeRig();
        // Without this component the message would have no handler on the rig and the list would
        // stay empty.
        AddComponentOf<RecordingComponent>(rig);
        Animator& animator = AddComponentOf<Animator>(rig);
        animator.SetRuntimeAnimatorController(controller);
        animator.SetAvatar(c.avatar);
        // The list is static and would still hold the layers of the case before.
        IKLayers().clear();
        animator.UpdatePass(0.1f);
        animator.EvaluatePass(0);
        EXPECT_EQ(c.layers, IKLayers()) << (c.avatar == nullptr ? "none" : c.avatar == &human ? "human"
                                                                                              : "generic")
                                        << " " << c.secondIK;
        // The pose came through the avatar before the callbacks.
        if (c.avatar == &human)
        {
            const char* path = "Hips/LeftUpperLeg/LeftLowerLeg";
            // Half of the 0.4 rad that muscle 0.5 gives, so sin(0.2). The second layer plays the
            // same clip at full weight and leaves the value unchanged.
            EXPECT_NEAR(std::sin(0.25f * kLimit), rig.GetTransform().FindRelativeForPath(path, std::strlen(path))->GetLocalRotation().z, 1e-4f);
        }
    }
}

TEST_F(AvatarAnimatorTest, AFootGoalSetInTheIKCallbackIsReachedAndWrittenOnlyOnALayerWithAnIKPass)
{
    namespace A = vuzuriz::animation;
    Avatar& human = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    AnimationClip* clip = BentKneeClip();
    // Mostly upwards, which brings the foot nearer to the hip. The solve can get there by folding
    // the leg further; a goal further away than the two 0.45 long segments reach could not be met.
    const Vector3f offset(0.05f, 0.2f, 0.15f);
    struct Case
    {
        std::vector<bool> ikPass;
        std::vector<int> layers;
    };
    // The first case finds where the clip alone puts the foot.
    const Case cases[] = {{{false}, {}}, {{true}, {0}}, {{true, true}, {0, 1}}, {{false, true}, {1}}, {{true, false}, {0}}};
    Vector3f animated;
    for (const Case& c : cases)
    {
        A::ControllerDesc desc;
        for (size_t layer = 0; layer < c.ikPass.size(); ++layer)
        {
            A::StateMachineDesc machine;
            machine.name = layer == 0 ? "Base" : "Upper";
            A::StateDesc state;
            state.name = "Pose";
            A::BlendNodeDesc leaf;
            leaf.clip = 0;
            state.motions = {{leaf}};
            machine.states = {state};
            desc.stateMachines.push_back(machine);
            desc.layers.push_back(A::LayerDesc {uint32_t(layer), 0, 1.0f});
        }
        AnimatorController* controller = CreateObjectOfType<AnimatorController>();
        controller->SetController(A::BuildControllerConstant(desc, controller->GetAllocator()), 4096);
        // Written for every layer, since the builder's own setting for the first one is on and the
        // cases need it off as well.
        for (size_t layer = 0; layer < c.ikPass.size(); ++layer)
            controller->GetAsset()->m_LayerArray[layer]->m_IKPass = c.ikPass[layer];
        controller->GetAnimationClipsRef().push_back(PPtr<AnimationClip>(clip));
        GameObject& rig = MakeRig();
        AddComponentOf<RecordingComponent>(rig);
        Animator& animator = AddComponentOf<Animator>(rig);
        animator.SetRuntimeAnimatorController(controller);
        animator.SetAvatar(&human);
        const char* path = "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot";
        Transform& foot = *rig.GetTransform().FindRelativeForPath(path, std::strlen(path));
        // Armed anew for each case with this rig's foot and an empty list of seen positions, and
        // before the passes, as the callbacks run inside them.
        ArmedReach() = FootReach {&animator, &foot, offset, {}, {}};
        IKLayers().clear();
        animator.UpdatePass(0.1f);
        animator.EvaluatePass(0);
        // Disarms the handler but keeps the goal and the seen positions for the checks. The frame
        // run at the end of the case still gets its callbacks and must not have a goal set by
        // them.
        ArmedReach().animator = nullptr;
        const std::string what = "case " + std::to_string(&c - cases);
        EXPECT_EQ(c.layers, IKLayers()) << what;
        if (c.layers.empty())
        {
            animated = foot.GetPosition();
            // The first row ends here: it had no callback and so no goal to compare with.
            continue;
        }
        // Each callback sees the pose the last pass wrote: the clip's first, then the goal the
        // layer before set, solved.
        const std::vector<Vector3f>& seen = ArmedReach().seen;
        ASSERT_EQ(c.layers.size(), seen.size()) << what;
        // With two IK layers, callback 0 sees the foot where the clip put it and callback 1 sees
        // it one offset further on. This holds only if the first solve is written to the
        // transforms before the second callback is sent.
        for (size_t k = 0; k < seen.size(); ++k)
            EXPECT_NEAR(0, Magnitude(seen[k] - (animated + offset * float(k))), 1e-3f) << what << " callback " << k;
        // After both layers the foot stands two offsets from the clip's place, at the last goal
        // set.
        const Vector3f reached = foot.GetPosition();
        EXPECT_NEAR(0, Magnitude(reached - ArmedReach().goal), 1e-3f) << what << ": " << reached.x << " " << reached.y << " " << reached.z;
        // The weight lasts one pass: the next frame, without a goal, writes the clip's pose.
        animator.UpdatePass(0.1f);
        // The pose goes back to the clip's within one frame; a weight that stayed would hold the
        // foot at the old goal.
        animator.EvaluatePass(0);
        EXPECT_NEAR(0, Magnitude(foot.GetPosition() - animated), 1e-4f) << what;
    }
}

// The ground travel is in the human skeleton's units: the avatar's human scale carries it into
// the root's, as the retarget carries the pose.
TEST_F(AvatarAnimatorTest, AHumanoidClipsGroundTravelIsRootMotionAtEveryFrameRateAndHumanScaleAndItsBodyStaysOverTheRoot)
{
    // The body goes 1 forward along x each one-second loop.
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    // Looping is needed because the run lasts longer than the clip.
    clip->SetWrapMode(2);
    clip->GetFloatCurves().push_back(Muscle("Left Lower Leg Stretch", 0.5f, 0.5f));
    clip->GetFloatCurves().push_back(Muscle("RootT.y", 0.9f, 0.9f));
    // The travel along x, 1 unit a second before scaling. The other two curves stay constant, so
    // the hips have no reason to move within the pose.
    clip->GetFloatCurves().push_back(Muscle("RootT.x", 0.0f, 1.0f));
    clip->MarkRangeStale();
    struct Case
    {
        int rate;
        float scale;
    };
    // Three frame rates at scale 1 show that the travel does not depend on the step, and the last
    // two cases change the scale at rates already seen.
    for (const Case c : {Case {10, 1.0f}, Case {30, 1.0f}, Case {60, 1.0f}, Case {30, 2.0f}, Case {10, 0.5f}})
    {
        const int rate = c.rate;
        AvatarConstantData data = BuildAvatarFromBones(RigBones(), true, kLimit).data;
        // Changed in the plain data before the avatar is made from it, because the avatar's
        // constant is built from this data.
        data.m_Human.m_Scale = c.scale;
        Avatar& human = MakeAvatar(data);
        AnimatorController* controller = OneStateController(clip, "Walk");
        GameObject& rig = MakeRig();
        Animator& animator = AddComponentOf<Animator>(rig);
        animator.SetRuntimeAnimatorController(controller);
        animator.SetAvatar(&human);
        animator.SetApplyRootMotion(true);
        // A second and a half of frames: the first enters the state at its start, each one
        // after moves the root by its step, across the loop's seam.
        const int frames = rate * 3 / 2;
        // Taken from the first posed frame and not from the rig's default place, since the pose
        // may set the hips elsewhere than the bone table does.
        float hipsAtStart = 0;
        for (int frame = 0; frame < frames; ++frame)
        {
            animator.UpdatePass(1.0f / static_cast<float>(rate));
            animator.EvaluatePass(0);
            if (frame == 0)
                hipsAtStart = rig.GetTransform().GetChild(0).GetLocalPosition().x;
        }
        const std::string what = std::to_string(rate) + " Hz, human scale " + std::to_string(c.scale);
        // One step fewer than there are frames, as the first frame only enters the state. At 30 Hz
        // and scale 2 that is 45 frames, 44 steps and 2 * 44 / 30, about 2.933. A step lost or
        // doubled where the clip loops would miss this by far more than the tolerance.
        EXPECT_NEAR(c.scale * static_cast<float>(frames - 1) / static_cast<float>(rate), rig.GetTransform().GetPosition().x, 1e-3f) << what;
        // The last frame's own move, a single step: 2 / 30 in the same example. It shows that the
        // steps are even and that the total is not made up by one large jump.
        EXPECT_NEAR(c.scale / static_cast<float>(rate), animator.GetDeltaPosition().x, 1e-4f) << what;
        EXPECT_NEAR(0.0f, rig.GetTransform().GetPosition().z, 1e-4f) << what;
        // The pose keeps the body over the moving root: the hips do not drift.
        EXPECT_NEAR(hipsAtStart, rig.GetTransform().GetChild(0).GetLocalPosition().x, 1e-4f) << what;
    }
}

// A humanoid clip's body root turns a quarter round about y over its second while tilted 40
// degrees about x: the root motion turns the animator by the turn about y alone, 45 degrees
// at half time, and the tilt stays in the pose.
TEST_F(AvatarAnimatorTest, AHumanoidClipsBodyTurnAboutTheVerticalIsRootMotion)
{
    Avatar& human = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    // Half angles in radians, as quaternions need them: tilt is 20 degrees and quarter is 45.
    const float tilt = 0.5f * 40.0f * 0.0174532924f, quarter = 0.5f * 90.0f * 0.0174532924f;
    // From Rx(40) to Ry(90) Rx(40), each component straight: the nlerp of the two.
    const Quaternionf from(std::sin(tilt), 0, 0, std::cos(tilt));
    // The product Ry(90) * Rx(40) written out in x, y, z, w order, about (0.242, 0.664, -0.242,
    // 0.664). The minus sign in z belongs to this order of the factors; the other order would tilt
    // about an axis already turned.
    const Quaternionf to(std::cos(quarter) * std::sin(tilt), std::sin(quarter) * std::cos(tilt), -std::sin(quarter) * std::sin(tilt), std::cos(quarter) * std::cos(tilt));
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->GetFloatCurves().push_back(Muscle("Left Lower Leg Stretch", 0.5f, 0.5f));
    clip->GetFloatCurves().push_back(Muscle("RootT.y", 0.9f, 0.9f));
    // Four separate straight curves do not keep the quaternion at unit length. At half time its
    // length is about 0.924, so it has to be normalized before use. The middle of such a blend is
    // exactly half the turn, which is why the check is made there.
    clip->GetFloatCurves().push_back(Muscle("RootQ.x", from.x, to.x));
    clip->GetFloatCurves().push_back(Muscle("RootQ.y", from.y, to.y));
    clip->GetFloatCurves().push_back(Muscle("RootQ.z", from.z, to.z));
    clip->GetFloatCurves().push_back(Muscle("RootQ.w", from.w, to.w));
    clip->MarkRangeStale();
    AnimatorController* controller = OneStateController(clip, "Turn");
    GameObject& rig = MakeRig();
    Animator& animator = AddComponentOf<Animator>(rig);
    animator.SetRuntimeAnimatorController(controller);
    animator.SetAvatar(&human);
    animator.SetApplyRootMotion(true);
    // The first frame enters the state at its start; five more of a tenth of a second follow.
    for (int frame = 0; frame < 6; ++frame)
    {
        animator.UpdatePass(0.1f);
        animator.EvaluatePass(0);
    }
    const Quaternionf turned = rig.GetTransform().GetRotation();
    // Half of 45 degrees, so y is about 0.383 and w about 0.924.
    const float eighth = 0.5f * 45.0f * 0.0174532924f;
    EXPECT_NEAR(0.0f, turned.x, 1e-4f);
    // A quaternion and its negative are the same rotation, so the size is compared here and the
    // direction is left to the product of y and w below. x and z near 0 show that none of the 40
    // degree tilt went into the root.
    EXPECT_NEAR(std::sin(eighth), std::fabs(turned.y), 1e-4f);
    EXPECT_NEAR(0.0f, turned.z, 1e-4f);
    EXPECT_NEAR(std::cos(eighth), std::fabs(turned.w), 1e-4f);
    EXPECT_GT(turned.y * turned.w, 0.0f) << "turned the clip's way";
}

// An animator with a humanoid avatar and no controller poses its bones through the avatar from
// another graph's humanoid clip.
TEST_F(AvatarAnimatorTest, AnotherGraphsHumanoidClipPosesAnAnimatorWithoutAController)
{
    Avatar& human = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    AnimationClip* clip = BentKneeClip();
    GameObject& rig = MakeRig();
    Animator& animator = AddComponentOf<Animator>(rig);
    animator.SetAvatar(&human);
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* node = graph->CreatePlayable<AnimationClipPlayable>(clip);
    node->SetOutputCount(1);
    // A plain output that brings no avatar of its own. The humanoid pose can therefore come only
    // from the animator on the target object.
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Pose");
    output->SetTarget(&rig);
    output->SetSourcePlayable(node);
    // The animator's own passes do the work; this test does not evaluate the other graph's output
    // directly.
    animator.UpdatePass(0.1f);
    animator.EvaluatePass(0);
    EXPECT_TRUE(animator.IsHuman());
    const char* path = "Hips/LeftUpperLeg/LeftLowerLeg";
    EXPECT_NEAR(std::sin(0.25f * kLimit), rig.GetTransform().FindRelativeForPath(path, std::strlen(path))->GetLocalRotation().z, 1e-4f);
    // The test made this graph, so the test ends it; it is not the animator's own.
    graph->Destroy();
}

// What binding builds for the avatar: every avatar its records, a default constant (which goes
// with the set) for an animator without one, and skeleton slots only for the nodes a humanoid
// drives; nothing without an avatar and without transforms.
TEST_F(AvatarAnimatorTest, BindingBuildsTheAvatarSetItsAvatarAsksForAndClearingReleasesIt)
{
    Avatar& human = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    Avatar& generic = MakeAvatar(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    AnimationClip* clip = LoopedLineClip("Hips/Spine/Prop", Vector3f(0, 0.1f, 1), Vector3f(0, 0.1f, 3));
    struct Case
    {
        Avatar* avatar;
        bool hierarchy;
        bool built;
        bool ownsConstant;
        bool posesSkeleton;
        size_t slots;
        // Slots holding a transform: the humanoid's bones and the hips' ancestor, not the prop.
        size_t filledSlots;
    };
    // The sixteen rows of the table and the root: 17 nodes.
    const size_t nodes = RigBones().size() + 1;
    // What to read from the rows: without an avatar, a set exists only over a transform hierarchy,
    // and then it owns an empty constant. A generic avatar has a slot for each node over a
    // hierarchy, with none filled, and without one it has no slots but poses the skeleton instead.
    // A humanoid fills 16 of its 17 slots, leaving out the prop.
    const Case cases[] = {
        {nullptr, true, true, true, false, 0, 0},
        {nullptr, false, false, false, false, 0, 0},
        {&generic, true, true, false, false, nodes, 0},
        {&generic, false, true, false, true, 0, 0},
        {&human, true, true, false, true, nodes, nodes - 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.avatar == &human ? "human" : c.avatar == &generic ? "generic"
                                                                                                : "none")
                                        << " hierarchy " << c.hierarchy);
        GameObject& rig = MakeRig();
        Animator& animator = AddComponentOf<Animator>(rig);
        animator.SetRuntimeAnimatorController(OneStateController(clip, "Move"));
        animator.SetAvatar(c.avatar);
        // Set before the first pass, because that pass binds and the set's shape depends on it.
        animator.SetHasTransformHierarchy(c.hierarchy);
        // No evaluate pass follows: the update pass alone binds, and the checks below want the set
        // as binding left it.
        animator.UpdatePass(0.1f);
        const AvatarSet* set = animator.GetAvatarSet();
        ASSERT_EQ(c.built, set != nullptr);
        EXPECT_EQ(c.built, animator.IsBound());
        if (set == nullptr)
        {
            // The rig is removed at the end of each case, so its animator is gone before the next
            // one is made.
            DestroyGameObjectHierarchy(rig);
            continue;
        }
        EXPECT_TRUE(set->IsValid());
        EXPECT_EQ(c.ownsConstant, set->OwnsAvatarConstant());
        if (c.avatar == nullptr)
        {
            // The constant made for an animator without an avatar is not null itself; it has no
            // skeleton and no root motion bone.
            EXPECT_EQ(nullptr, set->GetAvatarConstant().m_AvatarSkeleton);
            EXPECT_EQ(-1, set->GetAvatarConstant().m_RootMotionBoneIndex);
        }
        else
            EXPECT_EQ(c.avatar->GetAsset(), &set->GetAvatarConstant());
        EXPECT_EQ(c.posesSkeleton, set->PosesSkeleton());
        ASSERT_EQ(c.slots, set->GetSkeletonSlotCount());
        size_t filled = 0;
        for (size_t node = 0; node < set->GetSkeletonSlotCount(); ++node)
            filled += set->GetSkeletonSlot(node) != nullptr ? 1 : 0;
        EXPECT_EQ(c.filledSlots, filled);
        // The new set's workspace owes its first update.
        EXPECT_TRUE(set->GetWorkspace().m_PendingUpdate);
        EXPECT_FALSE(set->GetWorkspace().m_PoseReady);
        // Rebinding the controller's clips keeps the set; clearing the bindings lets it go.
        animator.RebindController();
        // The same pointer: rebinding the clips must not replace the set, or what its workspace
        // holds would be lost.
        EXPECT_EQ(set, animator.GetAvatarSet());
        animator.ClearBindings();
        EXPECT_EQ(nullptr, animator.GetAvatarSet());
        DestroyGameObjectHierarchy(rig);
    }
}

// The set records where the animator stands in the world, and each bound bone's local pose as
// binding found it.
TEST_F(AvatarAnimatorTest, TheAvatarSetHoldsTheAnimatorsWorldTransformAndTheBonesPosesAtBindTime)
{
    Avatar& human = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    AnimationClip* clip = LoopedLineClip("Hips/Spine/Prop", Vector3f(0, 0.1f, 1), Vector3f(0, 0.1f, 3));
    GameObject& hero = MakeObject("Hero");
    // With a position, a scale and below them a turned child, the world transform differs from the
    // rig's local one in each part, so the two cannot be confused.
    hero.GetTransform().SetPosition(Vector3f(1, 2, 3));
    hero.GetTransform().SetLocalScale(Vector3f(2, 2, 2));
    GameObject& rig = MakeRig();
    rig.GetTransform().SetParent(&hero.GetTransform());
    // Scaled by the parent: world x is 1 + 2 * 0.5 = 2.
    rig.GetTransform().SetLocalPosition(Vector3f(0.5f, 0, 0));
    // Parenting kept the rig's world scale; its own scale 1 takes the hero's.
    rig.GetTransform().SetLocalScale(Vector3f(1, 1, 1));
    // A turn of 0.5 rad about y.
    rig.GetTransform().SetLocalRotation(Quaternionf(0, std::sin(0.25f), 0, std::cos(0.25f)));
    const char* shinPath = "Hips/LeftUpperLeg/LeftLowerLeg";
    Transform& shin = *rig.GetTransform().FindRelativeForPath(shinPath, std::strlen(shinPath));
    // Moved away from the avatar's default of (0, -0.45, 0) and turned 0.3 rad about x, so a pose
    // taken from the avatar's defaults instead of the transforms would fail the checks below.
    shin.SetLocalPosition(Vector3f(0.05f, -0.4f, 0.01f));
    shin.SetLocalRotation(Quaternionf(std::sin(0.15f), 0, 0, std::cos(0.15f)));
    Animator& animator = AddComponentOf<Animator>(rig);
    animator.SetRuntimeAnimatorController(OneStateController(clip, "Move"));
    animator.SetAvatar(&human);
    // Binds without running a pass, so no animation has touched the bones when the set reads them.
    animator.Rebind();
    const AvatarSet* set = animator.GetAvatarSet();
    ASSERT_NE(nullptr, set);

    const vuzuriz::math::xform& world = set->GetWorkspace().m_WorldX;
    const Vector3f position = rig.GetTransform().GetPosition();
    const Quaternionf rotation = rig.GetTransform().GetRotation();
    EXPECT_NEAR(2.0f, position.x, 1e-5f);
    EXPECT_NEAR(position.x, world.t.x, 1e-5f);
    EXPECT_NEAR(position.y, world.t.y, 1e-5f);
    EXPECT_NEAR(position.z, world.t.z, 1e-5f);
    EXPECT_NEAR(rotation.y, world.q.y, 1e-5f);
    EXPECT_NEAR(rotation.w, world.q.w, 1e-5f);
    // The workspace keeps the world scale 2, which comes from the parent, and not the rig's local
    // scale 1.
    EXPECT_NEAR(2.0f, world.s.x, 1e-5f);
    EXPECT_NEAR(2.0f, world.s.z, 1e-5f);

    const vuzuriz::skeleton::SkeletonPose* pose = set->GetBoundSkeletonPose();
    ASSERT_NE(nullptr, pose);
    // Slots and poses share the skeleton's node index, so one constant finds both the transform
    // and its pose.
    const vuzuriz::math::xform& shinX = pose->values[kLowerLegNode];
    EXPECT_EQ(&shin, set->GetSkeletonSlot(kLowerLegNode));
    EXPECT_NEAR(0.05f, shinX.t.x, 1e-6f);
    EXPECT_NEAR(-0.4f, shinX.t.y, 1e-6f);
    EXPECT_NEAR(0.01f, shinX.t.z, 1e-6f);
    EXPECT_NEAR(shin.GetLocalRotation().x, shinX.q.x, 1e-6f);
    EXPECT_NEAR(shin.GetLocalRotation().w, shinX.q.w, 1e-6f);
}

// Over a transform hierarchy only a humanoid's bones take skeleton nodes: a generic avatar's
// set holds no slot and no pose read from the transforms.
TEST_F(AvatarAnimatorTest, OnlyAHumanoidsSetReadsTheBonesPoseOverATransformHierarchy)
{
    Avatar& human = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    Avatar& generic = MakeAvatar(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    AnimationClip* clip = LoopedLineClip("Hips/Spine/Prop", Vector3f(0, 0.1f, 1), Vector3f(0, 0.1f, 3));
    for (Avatar* avatar : {&generic, &human})
    {
        SCOPED_TRACE(avatar == &human ? "human" : "generic");
        GameObject& rig = MakeRig();
        Animator& animator = AddComponentOf<Animator>(rig);
        animator.SetRuntimeAnimatorController(OneStateController(clip, "Move"));
        animator.SetAvatar(avatar);
        animator.Rebind();
        const AvatarSet* set = animator.GetAvatarSet();
        ASSERT_NE(nullptr, set);
        // A null pose is the expected answer for the generic avatar, so code that uses it has to
        // check for null.
        EXPECT_EQ(avatar == &human, set->GetBoundSkeletonPose() != nullptr);
        bool slotted = false;
        // The generic set does have slots over a hierarchy, but they are empty; this looks for one
        // that holds a transform and not at the count.
        for (size_t node = 0; node < set->GetSkeletonSlotCount(); ++node)
            slotted = slotted || set->GetSkeletonSlot(node) != nullptr;
        EXPECT_EQ(avatar == &human, slotted);
        DestroyGameObjectHierarchy(rig);
    }
}

// Recording flattens the avatar workspace into one block (a humanoid's three poses inside it)
// and each frame copies it with the root where it stood; played back, the frame's copy becomes
// the workspace and puts the root back. A frame recorded over another avatar's workspace, of
// another size, is not put in: neither the workspace nor the root changes.
TEST_F(AvatarAnimatorTest, RecordedFramesCopyTheFlatWorkspaceAndPlayingOneBackInstallsIt)
{
    Avatar& human = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    Avatar& generic = MakeAvatar(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    AnimationClip* clip = LoopedLineClip("Hips/Spine/Prop", Vector3f(0, 0.1f, 1), Vector3f(0, 0.1f, 3));
    for (Avatar* avatar : {static_cast<Avatar*>(nullptr), &generic, &human})
    {
        SCOPED_TRACE(avatar == &human ? "human" : avatar == &generic ? "generic"
                                                                     : "none");
        GameObject& rig = MakeRig();
        Animator& animator = AddComponentOf<Animator>(rig);
        animator.SetRuntimeAnimatorController(OneStateController(clip, "Move"));
        animator.SetAvatar(avatar);
        animator.SetApplyRootMotion(true);
        animator.Rebind();
        ASSERT_NE(nullptr, animator.GetAvatarSet());
        // The size stays 0 until recording first flattens the workspace.
        EXPECT_EQ(0, animator.GetAvatarSet()->GetWorkspaceBlobSize()) << "the record made at binding";
        // A count of 0 does not mean that no frames are kept: the three recorded below are all
        // there afterwards.
        animator.GetRecording().GetRecorder().SetFrameCount(0);
        // Mode 2 records; mode 1, used further down, plays back.
        animator.GetRecording().SetMode(2);
        Transform& root = rig.GetTransform();
        for (int frame = 0; frame < 3; ++frame)
        {
            // Moved by hand to x = 0, 1 and 2, so each recorded frame can be told from the others
            // by its root.
            root.SetPosition(Vector3f(float(frame), 0, 0));
            animator.UpdatePass(0.1f);
            animator.EvaluatePass(0.1f);
        }
        const AvatarSet* set = animator.GetAvatarSet();
        const int32_t size = set->GetWorkspaceBlobSize();
        // The block has to hold at least the workspace structure, which stands at its very
        // beginning; the poses come after it.
        ASSERT_LT(int32_t(sizeof(vuzuriz::animation::AvatarWorkspace)) - 1, size);
        const auto* begin = static_cast<const uint8_t*>(set->GetWorkspaceBlob());
        const vuzuriz::animation::AvatarWorkspace& workspace = set->GetWorkspace();
        EXPECT_EQ(static_cast<const void*>(begin), static_cast<const void*>(&workspace));
        // The pointers must lead into the block itself. One pointing outside it would not be
        // covered when a frame is copied as plain bytes. The end of the values is checked as well
        // as the start of the pose, and without a humanoid the three pointers are null.
        for (const vuzuriz::skeleton::SkeletonPose* pose : {workspace.m_SkeletonPose, workspace.m_SkeletonPoseGlobal, workspace.m_SkeletonPoseWork})
        {
            EXPECT_EQ(avatar == &human, pose != nullptr);
            if (pose == nullptr)
                continue;
            const auto* values = reinterpret_cast<const uint8_t*>(pose->values.Get());
            EXPECT_TRUE(reinterpret_cast<const uint8_t*>(pose) > begin && values + pose->count * sizeof(vuzuriz::math::xform) <= begin + size);
        }
        const std::vector<AvatarPlayback::Frame>& frames = animator.GetRecording().GetRecorder().GetFrames();
        ASSERT_EQ(3u, frames.size());
        // Every frame notes the size it was copied with, which is what playback can compare with
        // the current workspace.
        for (const AvatarPlayback::Frame& frame : frames)
            EXPECT_EQ(size_t(size), frame.workspaceSize);

        // The second frame, at 0.1 s, stood at x = 1.
        root.SetPosition(Vector3f(5, 0, 0));
        animator.GetRecording().SetMode(1);
        // The time picks the second of the three frames. The root was put at x = 5 just before, a
        // place no frame recorded, so finding it at 1 shows that playback moved it.
        animator.GetRecording().SetTime(0.1f);
        animator.UpdatePass(0.1f);
        EXPECT_NEAR(1.0f, animator.GetAvatarSet()->GetWorkspace().m_WorldX.t.x, 1e-5f);
        EXPECT_NEAR(1.0f, root.GetPosition().x, 1e-5f);

        // Recorded frames of another layout.
        if (avatar == &human)
        {
            // The recorded frames stay while the avatar changes. The generic workspace has no
            // poses inside it, so its block has another size than the humanoid's frames.
            animator.SetAvatar(&generic);
            animator.Rebind();
            animator.GetRecording().SetMode(1);
            animator.GetRecording().SetTime(0.1f);
            root.SetPosition(Vector3f(5, 0, 0));
            animator.UpdatePass(0.1f);
            ASSERT_NE(nullptr, animator.GetAvatarSet());
            EXPECT_NE(size, animator.GetAvatarSet()->GetWorkspaceBlobSize());
            EXPECT_NEAR(5.0f, root.GetPosition().x, 1e-5f) << "no root from a frame that was not put in";
        }
        DestroyGameObjectHierarchy(rig);
    }
}

// Each update pass hands the avatar input the frame's delta time and the animator's blending
// setting as it is then.
TEST_F(AvatarAnimatorTest, EachUpdatePassFillsTheAvatarInputWithTheFramesDeltaAndBlending)
{
    AnimationClip* clip = LoopedLineClip("Hips/Spine/Prop", Vector3f(0, 0.1f, 1), Vector3f(0, 0.1f, 3));
    GameObject& rig = MakeRig();
    Animator& animator = AddComponentOf<Animator>(rig);
    animator.SetRuntimeAnimatorController(OneStateController(clip, "Move"));
    animator.SetLinearVelocityBlending(true);
    animator.UpdatePass(0.25f);
    ASSERT_NE(nullptr, animator.GetAvatarSet());
    // Kept as a reference over the second pass: the set is not rebuilt in between, and its input
    // is changed in place.
    const vuzuriz::animation::AvatarEvaluationInput& input = animator.GetAvatarSet()->GetInput();
    EXPECT_EQ(0.25f, input.m_DeltaTime);
    EXPECT_TRUE(input.m_LinearVelocityBlending);
    animator.SetLinearVelocityBlending(false);
    // Both values differ from the first pass, so an input filled once at binding would be noticed.
    animator.UpdatePass(0.125f);
    EXPECT_EQ(0.125f, input.m_DeltaTime);
    EXPECT_FALSE(input.m_LinearVelocityBlending);
}

// A match of the left hand carries the root so that the hand, where the humanoid's pose holds
// its goal beside the root, reaches the target; a match of the root carries the root itself
// there. A body part outside the avatar's targets is refused.
TEST_F(AvatarAnimatorTest, TargetMatchingCarriesTheChosenBodyPartOntoTheTarget)
{
    Avatar& human = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetWrapMode(2);
    // The place of the hand's goal, held for the whole clip, so the way from the root to the hand
    // stays the same while the match moves the root.
    const float hand[3] = {0.3f, 1.2f, 0.4f};
    for (int k = 0; k < 3; ++k)
        clip->GetFloatCurves().push_back(Muscle((std::string("LeftHandT.") + "xyz"[k]).c_str(), hand[k], hand[k]));
    // With w at 1 and no curves for x, y and z, the goal's rotation is the identity.
    clip->GetFloatCurves().push_back(Muscle("LeftHandQ.w", 1.0f, 1.0f));
    clip->MarkRangeStale();
    const Vector3f target(5, 4, 3);
    for (const int part : {int(Animator::kMatchRoot), int(Animator::kMatchLeftHand)})
    {
        AnimatorController* controller = OneStateController(clip, "Stand");
        GameObject& rig = MakeRig();
        Animator& animator = AddComponentOf<Animator>(rig);
        animator.SetRuntimeAnimatorController(controller);
        animator.SetAvatar(&human);
        animator.SetApplyRootMotion(true);
        auto step = [&animator] {
            animator.UpdatePass(0.125f);
            animator.EvaluatePass(0);
        };
        // The hand can be asked for only after one step, as that step binds the animator and fills
        // the pose.
        step();
        auto leftHand = [&animator] {
            Vector3f position(0, 0, 0);
            Quaternionf rotation;
            const AnimationOutputBinding* binding = animator.GetOutput()->GetBinding();
            const AvatarSet* pose = binding != nullptr ? binding->GetAvatarPose() : nullptr;
            // An expectation and not an assertion, because an assertion returns without a value
            // and this lambda has one to return.
            EXPECT_TRUE(pose != nullptr && pose->GetBodyPartTransform(Animator::kMatchLeftHand, position, rotation));
            return position;
        };
        // The way from the root to the hand before any match. For the hand it gives the root's
        // expected end: target - ahead.
        const Vector3f ahead = leftHand() - rig.GetTransform().GetPosition();
        ASSERT_GT(Magnitude(ahead), 0.1f) << "the pose holds the hand away from the root";
        {
            ScopedLogCapture logs;
            // Part 6 is refused with a single message, and no match is left running that could
            // disturb the valid one below.
            animator.MatchTarget(target, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1), 0.0f, 0.0f, 0.5f, 6);
            EXPECT_FALSE(animator.IsMatchingTarget()) << "body part 6";
            EXPECT_EQ(1u, logs.Messages().size());
        }
        animator.MatchTarget(target, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1), 0.0f, 0.0f, 0.5f, part);
        ASSERT_TRUE(animator.IsMatchingTarget());
        // The match's window ends at 0.5 of a one-second clip, about four steps of 0.125 s. The
        // limit of eight keeps a match that never ends from looping forever.
        for (int frame = 0; frame < 8 && animator.IsMatchingTarget(); ++frame)
            step();
        EXPECT_FALSE(animator.IsMatchingTarget()) << part;
        // One more step after the match has ended: the root must stay where it was carried and not
        // fall back.
        step();
        const Vector3f matched = part == Animator::kMatchRoot ? rig.GetTransform().GetPosition() : leftHand();
        EXPECT_NEAR(target.x, matched.x, 1e-3f) << part;
        EXPECT_NEAR(target.y, matched.y, 1e-3f) << part;
        EXPECT_NEAR(target.z, matched.z, 1e-3f) << part;
        // Checks the root in both cases. In the hand's case it must stop short of the target by
        // the hand's distance, which shows that the whole root was moved and not the arm alone.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(part == Animator::kMatchRoot ? target[k] : target[k] - ahead[k], rig.GetTransform().GetPosition()[k], 1e-3f) << part << " root [" << k << "]";
    }
}

TEST_F(AvatarTest, AnArmsTwistIsSpreadBetweenTheUpperAndLowerArmByTheRigsFactor)
{
    // The upper arm's twist is about its bone axis (x); with the factor 0.5 each keeps half.
    Avatar& avatar = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    // The full twist is 0.6 * 0.8 = 0.48 rad, to be shared by the two bones.
    clip->GetFloatCurves().push_back(Muscle("Left Arm Twist In-Out", 0.6f, 0.6f));
    clip->MarkRangeStale();
    GameObject& rig = MakeRig();
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    auto* node = graph.CreatePlayable<AnimationClipPlayable>(clip);
    node->SetOutputCount(1);
    auto* output = graph.CreateOutput<AvatarTestOutput>(avatar.GetAsset());
    output->SetSourcePlayable(node);
    output->SetTarget(&rig);
    output->EvaluateAndWrite();
    // The half each bone keeps, 0.24 rad, so each quaternion's x should be sin(0.12), about 0.12.
    const float half = 0.5f * 0.6f * kLimit;
    for (const char* path : {"Hips/Spine/LeftUpperArm", "Hips/Spine/LeftUpperArm/LeftLowerArm"})
    {
        const Quaternionf q = rig.GetTransform().FindRelativeForPath(path, std::strlen(path))->GetLocalRotation();
        // Sizes only, as the direction of the twist is not what is checked here; y and z near 0
        // show that the bones turned about the arm's own axis.
        EXPECT_NEAR(std::sin(half * 0.5f), std::fabs(q.x), 1e-4f) << path;
        EXPECT_NEAR(std::cos(half * 0.5f), std::fabs(q.w), 1e-4f) << path;
        EXPECT_NEAR(0.0f, q.y, 1e-4f) << path;
        EXPECT_NEAR(0.0f, q.z, 1e-4f) << path;
    }
    // The hand keeps its place: the twist only moved along the arm.
    const char* hand = "Hips/Spine/LeftUpperArm/LeftLowerArm/LeftHand";
    const Quaternionf world = rig.GetTransform().FindRelativeForPath(hand, std::strlen(hand))->GetRotation();
    // In world space the two halves add up again, as both turn about the same axis: 0.48 rad, so
    // sin(0.24). Spreading the twist must not change how far the hand is turned.
    EXPECT_NEAR(std::sin(2 * half * 0.5f), std::fabs(world.x), 1e-4f);
    graph.Destroy();
}
