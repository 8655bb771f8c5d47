/*
 * Turns an avatar's stored description into the runtime structures that animation uses. Data
 * arrives through SetData or a reading Transfer, and both lead to Compile, which frees the old
 * result, runs CheckAvatarData and only then calls CompileAvatarData. The check matters because
 * the build step indexes the arrays without testing them. The compiled pieces point at one another
 * and come from the avatar's own allocator, so they are released together. If the data is empty or
 * refused, m_Constant stays null, and users must be ready for that.
 */
#include "Runtime/Animation/avatar/Avatar.h"

#include "Runtime/Animation/avatar/AnimationHumanoidNames.h"
#include "Runtime/Animation/clips/ClipMuscleConstantTransfer.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Animation/AnimationNameTable.h"
#include "Runtime/Serialize/MapTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>
#include <cstdio>

IMPLEMENT_OBJECT_CLASS(Avatar)
IMPLEMENT_OBJECT_SERIALIZE(Avatar)

MessageIdentifier kOnDidModifyAvatar("OnDidModifyAvatar", MessageIdentifier::kNoOptions);

namespace
{
using vuzuriz::human::HandDescription;
using vuzuriz::human::kBoneCount;
// Each hand is one flat list with a slot for every phalange of every finger; -1 marks a slot
// without a node.
constexpr uint32_t kHandNodeCount = HandDescription::kFingerCount * HandDescription::kPhalangeCount;
// Bones a human description cannot do without. Hips are not listed because they have a stricter
// test of their own; chest, upper chest, neck, shoulders, toes, eyes and jaw may be absent.
constexpr int kRequiredHumanBones[] = {vuzuriz::human::kLeftUpperLeg, vuzuriz::human::kRightUpperLeg, vuzuriz::human::kLeftLowerLeg,
    vuzuriz::human::kRightLowerLeg, vuzuriz::human::kLeftFoot, vuzuriz::human::kRightFoot, vuzuriz::human::kSpine, vuzuriz::human::kHead,
    vuzuriz::human::kLeftUpperArm, vuzuriz::human::kRightUpperArm, vuzuriz::human::kLeftLowerArm, vuzuriz::human::kRightLowerArm, vuzuriz::human::kLeftHand,
    vuzuriz::human::kRightHand};

bool Finite(const vuzuriz::math::float4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

bool FiniteX(const vuzuriz::math::xform& x)
{
    return Finite(x.t) && Finite(x.q) && Finite(x.s);
}

// Tests one skeleton's inner consistency and writes the first problem found into reason. An empty
// skeleton passes if its ID list is empty too.
bool CheckSkeleton(const AvatarSkeletonData& skeleton, const char* what, char* reason, size_t size)
{
    const size_t count = skeleton.m_Node.size();
    if (skeleton.m_ID.size() != count)
    {
        std::snprintf(reason, size, "%s has %zu nodes but %zu node IDs", what, count, skeleton.m_ID.size());
        return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const AvatarSkeletonNode& node = skeleton.m_Node[i];
        // A parent must come before its child, so a single forward pass meets parents first and no
        // cycle can form. Only node 0 may be a root: node 3 may name parent 0, 1 or 2, but neither
        // -1 nor 3.
        if (node.m_ParentId < -1 || node.m_ParentId >= static_cast<int32_t>(i) || (i > 0 && node.m_ParentId == -1) || (i == 0 && node.m_ParentId != -1))
        {
            std::snprintf(reason, size, "%s node %zu has parent %d", what, i, node.m_ParentId);
            return false;
        }
        // Here -1 means the node has no axes. Two nodes may name the same entry.
        if (node.m_AxesId < -1 || node.m_AxesId >= static_cast<int32_t>(skeleton.m_AxesArray.size()))
        {
            std::snprintf(reason, size, "%s node %zu names axes %d of %zu", what, i, node.m_AxesId, skeleton.m_AxesArray.size());
            return false;
        }
    }
    return true;
}

// A pose matches its skeleton purely by position, so the counts must be equal. Infinities are
// refused as well as NaN.
bool CheckPose(const AvatarPoseData& pose, size_t count, const char* what, char* reason, size_t size)
{
    if (pose.m_X.size() != count)
    {
        std::snprintf(reason, size, "%s has %zu transforms for %zu nodes", what, pose.m_X.size(), count);
        return false;
    }
    for (const vuzuriz::math::xform& x : pose.m_X)
        if (!FiniteX(x))
        {
            std::snprintf(reason, size, "%s holds a value that is not a number", what);
            return false;
        }
    return true;
}

bool FindID(const AvatarSkeletonData& skeleton, uint32_t id)
{
    for (uint32_t candidate : skeleton.m_ID)
        if (candidate == id)
            return true;
    return false;
}

// The list must have the exact length that CompileAvatarData later reads, and each entry must be a
// node or -1 for none. With 20 nodes, -1 to 19 pass.
bool CheckNodeIndices(const dynamic_array<int32_t>& indices, size_t expected, size_t nodeCount, const char* what, char* reason, size_t size)
{
    if (indices.size() != expected)
    {
        std::snprintf(reason, size, "%s has %zu entries, not %zu", what, indices.size(), expected);
        return false;
    }
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < -1 || indices[i] >= static_cast<int32_t>(nodeCount))
        {
            std::snprintf(reason, size, "%s entry %zu names node %d of %zu", what, i, indices[i], nodeCount);
            return false;
        }
    return true;
}

// Copies a stored skeleton into one made by the allocator; the caller owns it and must release it
// with the same allocator. The ID list must be as long as the node list, which CheckSkeleton has
// tested, because both are read with one index.
vuzuriz::skeleton::Skeleton* BuildSkeleton(const AvatarSkeletonData& data, vuzuriz::memory::Allocator& allocator)
{
    const uint32_t count = static_cast<uint32_t>(data.m_Node.size());
    const uint32_t axesCount = static_cast<uint32_t>(data.m_AxesArray.size());
    vuzuriz::skeleton::Skeleton* skeleton = vuzuriz::skeleton::CreateSkeleton(count, axesCount, allocator);
    for (uint32_t i = 0; i < count; ++i)
    {
        skeleton->nodes[i] = {data.m_Node[i].m_ParentId, data.m_Node[i].m_AxesId};
        skeleton->nodeIds[i] = data.m_ID[i];
    }
    for (uint32_t i = 0; i < axesCount; ++i)
    {
        const AvatarJointAxes& from = data.m_AxesArray[i];
        vuzuriz::skeleton::JointAxes& to = skeleton->axes[i];
        to.preRotation = from.m_PreQ;
        to.postRotation = from.m_PostQ;
        to.signs = from.m_Sgn;
        to.limitMin = from.m_LimitMin;
        to.limitMax = from.m_LimitMax;
        to.length = from.m_Length;
        to.kind = from.m_Type;
    }
    return skeleton;
}

vuzuriz::skeleton::SkeletonPose* BuildPose(const vuzuriz::skeleton::Skeleton& skeleton, const AvatarPoseData& data, vuzuriz::memory::Allocator& allocator)
{
    vuzuriz::skeleton::SkeletonPose* pose = vuzuriz::skeleton::CreateSkeletonPose(skeleton, allocator);
    // Stops at the shorter of the two, so neither array is overrun. For checked data the lengths
    // are equal and every value is set.
    for (uint32_t i = 0; i < pose->count && i < data.m_X.size(); ++i)
        pose->values[i] = data.m_X[i];
    return pose;
}
}

// One template serves both reading and writing, here and in the Transfer methods below. A field
// added, removed or moved changes both directions at once, and data stored earlier no longer lines
// up in a binary read.
template<class TransferFunction>
void AvatarJointAxes::Transfer(TransferFunction& transfer)
{
    vuzuriz::animation::TransferStoredFloat4(m_PreQ, "m_PreQ", transfer);
    vuzuriz::animation::TransferStoredFloat4(m_PostQ, "m_PostQ", transfer);
    vuzuriz::animation::TransferStoredFloat3(m_Sgn, "m_Sgn", transfer);
    vuzuriz::animation::TransferStoredFloat3(m_LimitMin, "m_LimitMin", transfer);
    vuzuriz::animation::TransferStoredFloat3(m_LimitMax, "m_LimitMax", transfer);
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_Type, "m_Type");
}

template<class TransferFunction>
void AvatarSkeletonData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Node, "m_Node");
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_AxesArray, "m_AxesArray");
}

template<class TransferFunction>
void AvatarPoseData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
}

// Gives the lists their full length with every bone marked absent. The mark is -1 and not 0,
// because 0 is a valid node, the root.
AvatarHumanData::AvatarHumanData()
{
    m_HumanBoneIndex.resize_initialized(kBoneCount, -1);
    m_HumanBoneMass.resize_initialized(kBoneCount, 0.0f);
    m_LeftHand.resize_initialized(kHandNodeCount, -1);
    m_RightHand.resize_initialized(kHandNodeCount, -1);
}

template<class TransferFunction>
void AvatarHumanData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_RootX, "m_RootX");
    transfer.Transfer(m_Skeleton, "m_Skeleton");
    transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
    transfer.Transfer(m_HumanBoneIndex, "m_HumanBoneIndex");
    transfer.Transfer(m_HumanBoneMass, "m_HumanBoneMass");
    transfer.Transfer(m_LeftHand, "m_LeftHand");
    transfer.Transfer(m_RightHand, "m_RightHand");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(m_LegTwist, "m_LegTwist");
    transfer.Transfer(m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(m_LegStretch, "m_LegStretch");
    transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(m_HasRightHand, "m_HasRightHand");
    transfer.Transfer(m_HasTDoF, "m_HasTDoF");
    // The flags before this are single bytes, so padding follows to bring the next field back to
    // an aligned position.
    transfer.Align();
}

template<class TransferFunction>
void AvatarConstantData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AvatarSkeleton, "m_AvatarSkeleton");
    transfer.Transfer(m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
    transfer.Transfer(m_DefaultPose, "m_DefaultPose");
    transfer.Transfer(m_Human, "m_Human");
    transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
}

// Decides whether the data may be compiled. Tests run from the outside in, and later ones index
// arrays whose lengths and ranges earlier ones have proved, so their order must be kept. On
// failure reason holds the first problem found; on success it is left untouched, so read it only
// after false.
bool CheckAvatarData(const AvatarConstantData& data, char* reason, size_t size)
{
    const size_t nodeCount = data.m_AvatarSkeleton.m_Node.size();
    if (!CheckSkeleton(data.m_AvatarSkeleton, "the skeleton", reason, size) || !CheckPose(data.m_AvatarSkeletonPose, nodeCount, "the skeleton pose", reason, size) ||
        !CheckPose(data.m_DefaultPose, nodeCount, "the default pose", reason, size))
        return false;
    // An index of -1 is accepted and means no root motion bone, but the transform must be finite
    // even then.
    if (data.m_RootMotionBoneIndex < -1 || data.m_RootMotionBoneIndex >= static_cast<int32_t>(nodeCount) || !FiniteX(data.m_RootMotionBoneX))
    {
        std::snprintf(reason, size, "the root motion bone %d is not a node of %zu", data.m_RootMotionBoneIndex, nodeCount);
        return false;
    }
    const AvatarHumanData& human = data.m_Human;
    const size_t humanCount = human.m_Skeleton.m_Node.size();
    // An avatar without human nodes is valid; the rest concerns humans only.
    if (humanCount == 0)
        return true;
    if (!CheckSkeleton(human.m_Skeleton, "the human skeleton", reason, size) || !CheckPose(human.m_SkeletonPose, humanCount, "the human pose", reason, size) ||
        !CheckNodeIndices(human.m_HumanBoneIndex, kBoneCount, humanCount, "the human bone list", reason, size) ||
        !CheckNodeIndices(human.m_LeftHand, kHandNodeCount, humanCount, "the left hand", reason, size) ||
        !CheckNodeIndices(human.m_RightHand, kHandNodeCount, humanCount, "the right hand", reason, size))
        return false;
    if (human.m_HumanBoneMass.size() != static_cast<size_t>(kBoneCount))
    {
        std::snprintf(reason, size, "the human bone masses have %zu entries, not %d", human.m_HumanBoneMass.size(), kBoneCount);
        return false;
    }
    // Refuses both -1, no hips at all, and 0, hips that are the root node itself. The hips need a
    // node above them.
    if (human.m_HumanBoneIndex[vuzuriz::human::kHips] <= 0)
    {
        std::snprintf(reason, size, "the human description has no hips below its root");
        return false;
    }
    // The body's placement and orientation are measured on these bones.
    for (int bone : kRequiredHumanBones)
        if (human.m_HumanBoneIndex[static_cast<size_t>(bone)] == -1)
        {
            // The bone number indexes the name table directly, so the numbering of the human bones
            // and the order of that table must agree.
            std::snprintf(reason, size, "the human description has no %s", GetHumanBoneName(bone));
            return false;
        }
    // Written as a negated comparison so that NaN fails too: NaN > 0 is false. Infinity passes the
    // comparison and is caught by the second test.
    if (!(human.m_Scale > 0) || !std::isfinite(human.m_Scale) || !FiniteX(human.m_RootX))
    {
        std::snprintf(reason, size, "the human scale %g is not above 0", static_cast<double>(human.m_Scale));
        return false;
    }
    // Muscles turn a bone through its node's joint axes.
    for (int bone = 0; bone < kBoneCount; ++bone)
    {
        // Using node as an index is sound because CheckNodeIndices has already limited it to -1 or
        // an existing node. Hips are exempt from the axes test.
        const int32_t node = human.m_HumanBoneIndex[static_cast<size_t>(bone)];
        if (bone != vuzuriz::human::kHips && node != -1 && human.m_Skeleton.m_Node[static_cast<size_t>(node)].m_AxesId == -1)
        {
            std::snprintf(reason, size, "human bone %d has no joint axes", bone);
            return false;
        }
    }
    const struct
    {
        bool present;
        const dynamic_array<int32_t>& nodes;
        const char* name;
    } hands[2] = {{human.m_HasLeftHand, human.m_LeftHand, "left"}, {human.m_HasRightHand, human.m_RightHand, "right"}};
    for (const auto& hand : hands)
        for (size_t i = 0; hand.present && i < hand.nodes.size(); ++i)
            if (hand.nodes[i] != -1 && human.m_Skeleton.m_Node[static_cast<size_t>(hand.nodes[i])].m_AxesId == -1)
            {
                std::snprintf(reason, size, "finger bone %zu of the %s hand has no joint axes", i, hand.name);
                return false;
            }
    // Every human node must also exist in the full skeleton. They are compared by ID, so the two
    // skeletons may order their nodes differently. This also refuses a human description that
    // comes with an empty skeleton.
    for (size_t i = 0; i < humanCount; ++i)
        if (!FindID(data.m_AvatarSkeleton, human.m_Skeleton.m_ID[i]))
        {
            std::snprintf(reason, size, "human node %zu (ID %u) is not in the skeleton", i, human.m_Skeleton.m_ID[i]);
            return false;
        }
    return true;
}

// Builds from the bottom up, since a pose needs its skeleton, the rig needs both, and the constant
// takes them all. The data must have passed CheckAvatarData, as the bone and hand lists are read
// at fixed lengths. The result owns its pieces until ReleaseCompiledAvatar gets it with the same
// allocator.
AvatarCompiled CompileAvatarData(const AvatarConstantData& data, vuzuriz::memory::Allocator& allocator)
{
    AvatarCompiled c;
    c.avatarSkeleton = BuildSkeleton(data.m_AvatarSkeleton, allocator);
    c.avatarSkeletonPose = BuildPose(*c.avatarSkeleton, data.m_AvatarSkeletonPose, allocator);
    c.defaultPose = BuildPose(*c.avatarSkeleton, data.m_DefaultPose, allocator);
    const AvatarHumanData& human = data.m_Human;
    // Without human nodes the human pointers are not set here, and the constant is created with no
    // rig.
    if (!human.m_Skeleton.m_Node.empty())
    {
        c.humanSkeleton = BuildSkeleton(human.m_Skeleton, allocator);
        c.humanSkeletonPose = BuildPose(*c.humanSkeleton, human.m_SkeletonPose, allocator);
        // Constructed in place in allocator memory, so it must be ended by an explicit destructor
        // call and Deallocate, never by delete.
        c.human = new (allocator.Allocate(sizeof(vuzuriz::human::HumanRig), 16)) vuzuriz::human::HumanRig();
        vuzuriz::human::HumanRig& rig = *c.human;
        rig.m_RootX = human.m_RootX;
        // The rig takes pointers, not copies, so the human skeleton and pose must outlive it.
        rig.m_Skeleton = c.humanSkeleton;
        rig.m_SkeletonPose = c.humanSkeletonPose;
        for (int bone = 0; bone < kBoneCount; ++bone)
        {
            rig.m_HumanBoneIndex[bone] = human.m_HumanBoneIndex[static_cast<size_t>(bone)];
            rig.m_HumanBoneMass[bone] = human.m_HumanBoneMass[static_cast<size_t>(bone)];
        }
        for (uint32_t i = 0; i < kHandNodeCount; ++i)
        {
            rig.m_LeftHand.m_HandBoneIndex[i] = human.m_LeftHand[i];
            rig.m_RightHand.m_HandBoneIndex[i] = human.m_RightHand[i];
        }
        rig.m_Scale = human.m_Scale;
        rig.m_ArmTwist = human.m_ArmTwist;
        rig.m_ForeArmTwist = human.m_ForeArmTwist;
        rig.m_UpperLegTwist = human.m_UpperLegTwist;
        rig.m_LegTwist = human.m_LegTwist;
        rig.m_ArmStretch = human.m_ArmStretch;
        rig.m_LegStretch = human.m_LegStretch;
        rig.m_HasLeftHand = human.m_HasLeftHand;
        rig.m_HasRightHand = human.m_HasRightHand;
        rig.m_HasTDoF = human.m_HasTDoF;
    }
    c.constant = vuzuriz::animation::CreateAvatarConstant(c.avatarSkeleton, c.avatarSkeletonPose, c.defaultPose, c.human, nullptr,
        data.m_RootMotionBoneIndex, data.m_RootMotionBoneX, allocator);
    return c;
}

// Frees in the reverse of the build order, so nothing is destroyed while a piece that points at it
// still exists.
void ReleaseCompiledAvatar(AvatarCompiled& c, vuzuriz::memory::Allocator& allocator)
{
    vuzuriz::animation::DestroyAvatarConstant(c.constant, allocator);
    if (c.human != nullptr)
    {
        c.human->~HumanRig();
        allocator.Deallocate(c.human);
    }
    vuzuriz::skeleton::DestroySkeletonPose(c.humanSkeletonPose, allocator);
    vuzuriz::skeleton::DestroySkeleton(c.humanSkeleton, allocator);
    vuzuriz::skeleton::DestroySkeletonPose(c.defaultPose, allocator);
    vuzuriz::skeleton::DestroySkeletonPose(c.avatarSkeletonPose, allocator);
    vuzuriz::skeleton::DestroySkeleton(c.avatarSkeleton, allocator);
    // Clearing the pointers makes a second release harmless. That happens in normal use:
    // PreDestroyCleanup releases, and the destructor does so again.
    c = AvatarCompiled {};
}

// Returns false if the bytes ran out. The data may then be partly filled and should be dropped.
// True says only that the length sufficed; the values still need CheckAvatarData.
bool ReadAvatarData(const void* bytes, size_t size, AvatarConstantData& data)
{
    BinaryReadTransfer read(bytes, size, 0);
    read.Transfer(data, "m_Avatar");
    return !read.HasOverrun();
}

dynamic_array<uint8_t> WriteAvatarData(const AvatarConstantData& data)
{
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    // The cast is needed because the Transfer methods also serve reading and so take their object
    // as non-const; writing leaves the data as it was.
    write.Transfer(const_cast<AvatarConstantData&>(data), "m_Avatar");
    return bytes;
}

void Avatar::RegisterClass()
{
    RegisterObjectClass<Avatar>(90, "Avatar");
}

// Nothing is compiled at construction; that waits for SetData or a read.
Avatar::Avatar(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Users(this)
    , m_Allocator(kMemAnimation)
{
}

Avatar::~Avatar()
{
    ReleaseConstant();
}

// The constant goes first, so a user that reacts to the message already finds m_Constant null. The
// list is cleared only after the message, or nobody would receive it.
void Avatar::PreDestroyCleanup()
{
    ReleaseConstant();
    m_Users.SendMessage(kOnDidModifyAvatar);
    m_Users.Clear();
    Super::PreDestroyCleanup();
}

// Keeps a copy, so the caller's data may go away. The message is sent even if the new data is
// empty or refused, because the old constant has been freed in either case and users must let go
// of it.
void Avatar::SetData(const AvatarConstantData& data)
{
    m_Data = data;
    Compile();
    m_Users.SendMessage(kOnDidModifyAvatar);
}

// An unknown ID gives an empty string, not an error.
EngineString Avatar::StringFromID(uint32_t id) const
{
    const auto found = m_TOS.find(id);
    return found == m_TOS.end() ? EngineString() : found->second;
}

void Avatar::ReleaseConstant()
{
    ReleaseCompiledAvatar(m_Compiled, m_Allocator);
    m_Constant = nullptr;
}

// Only logs the error against this object; the caller must already have left m_Constant null. A
// long name or reason is cut to fit the buffer.
void Avatar::Refuse(const char* reason)
{
    char message[512];
    std::snprintf(message, sizeof(message), "The avatar '%s' is damaged (%s); it is not used.", GetName(), reason);
    LogString(message, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
}

// Releasing comes first, so each early return leaves the avatar without a constant instead of with
// one that no longer matches m_Data.
void Avatar::Compile()
{
    ReleaseConstant();
    // An avatar without nodes is an empty asset, not a damaged one.
    if (m_Data.m_AvatarSkeleton.m_Node.empty() && m_Data.m_Human.m_Skeleton.m_Node.empty())
        return;
    char reason[256];
    // After a refusal m_Data keeps the stored values, so they can still be written back unchanged;
    // only the runtime form is withheld.
    if (!CheckAvatarData(m_Data, reason, sizeof(reason)))
    {
        Refuse(reason);
        return;
    }
    m_Compiled = CompileAvatarData(m_Data, m_Allocator);
    m_Constant = m_Compiled.constant;
}

template<class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    // The avatar's own fields are numbers, indices and names, with no object references to remap,
    // so the base class part is enough. The else keeps the rest from being instantiated for this
    // kind of transfer.
    if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
        return;
    else
    {
        constexpr bool reading = TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead;
        transfer.Transfer(m_Data, "m_Avatar");
        animation_names::TransferNameTable(transfer, m_TOS);
        // Writing must not touch the compiled form, so only the two reading kinds go on to rebuild
        // it.
        if constexpr (reading)
        {
            // Only the plain binary read is asked about an overrun; for a checked read this stays
            // false and Compile judges the values.
            bool cut = false;
            if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead)
                cut = transfer.HasOverrun();
            if (cut)
            {
                // Whatever was read before the end is not trusted.
                ReleaseConstant();
                // Resetting to defaults means that a later write stores an empty avatar and not a
                // half-read one.
                m_Data = AvatarConstantData();
                Refuse("its stored data ends early");
            }
            else
                Compile();
        }
    }
}
