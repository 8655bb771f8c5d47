#pragma once

// The avatar asset: the skeleton an animator's hierarchy is posed through, its default pose,
// and for a humanoid the human description that muscle poses are retargeted with. The stored
// form keeps plain arrays; when read they are checked and compiled into the runtime avatar
// constant, which a damaged avatar never gets.

#include "Runtime/Animation/animator/AvatarRecords.h"
#include "Runtime/BaseClasses/DependentList.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>

struct MessageIdentifier;
extern MessageIdentifier kOnDidModifyAvatar;

struct AvatarSkeletonNode
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    static const char* GetTypeString() { return "Node"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

struct AvatarJointAxes
{
    vuzuriz::math::float4 m_PreQ {0, 0, 0, 1};
    vuzuriz::math::float4 m_PostQ {0, 0, 0, 1};
    vuzuriz::math::float4 m_Sgn {1, 1, 1, 1};
    vuzuriz::math::float4 m_LimitMin {-1, -1, -1, 0};
    vuzuriz::math::float4 m_LimitMax {1, 1, 1, 0};
    float m_Length = 0;
    uint32_t m_Type = 0;

    static const char* GetTypeString() { return "Axes"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Nodes with their parents (parents first), their IDs (the CRC-32 of the transform path below
// the avatar root) and the joint axes the humanoid bones use.
struct AvatarSkeletonData
{
    dynamic_array<AvatarSkeletonNode> m_Node = dynamic_array<AvatarSkeletonNode>(kMemAnimation);
    dynamic_array<uint32_t> m_ID = dynamic_array<uint32_t>(kMemAnimation);
    dynamic_array<AvatarJointAxes> m_AxesArray = dynamic_array<AvatarJointAxes>(kMemAnimation);

    static const char* GetTypeString() { return "Skeleton"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct AvatarPoseData
{
    dynamic_array<vuzuriz::math::xform> m_X = dynamic_array<vuzuriz::math::xform>(kMemAnimation);

    static const char* GetTypeString() { return "SkeletonPose"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The human description: a skeleton of its own whose node IDs are avatar skeleton IDs, the
// skeleton node of each of the 25 human bones (-1: none), the bones' masses, the twist and
// stretch factors and the fingers' nodes (15 per hand).
struct AvatarHumanData
{
    AvatarHumanData();

    vuzuriz::math::xform m_RootX;
    AvatarSkeletonData m_Skeleton;
    AvatarPoseData m_SkeletonPose;
    dynamic_array<int32_t> m_HumanBoneIndex = dynamic_array<int32_t>(kMemAnimation);
    dynamic_array<float> m_HumanBoneMass = dynamic_array<float>(kMemAnimation);
    dynamic_array<int32_t> m_LeftHand = dynamic_array<int32_t>(kMemAnimation);
    dynamic_array<int32_t> m_RightHand = dynamic_array<int32_t>(kMemAnimation);
    float m_Scale = 1;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;

    static const char* GetTypeString() { return "Human"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The stored avatar constant. A generic avatar leaves the human skeleton empty.
struct AvatarConstantData
{
    AvatarSkeletonData m_AvatarSkeleton;
    AvatarPoseData m_AvatarSkeletonPose;
    AvatarPoseData m_DefaultPose;
    AvatarHumanData m_Human;
    int32_t m_RootMotionBoneIndex = -1;
    vuzuriz::math::xform m_RootMotionBoneX;

    static const char* GetTypeString() { return "AvatarConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The runtime records of stored avatar data, all from one allocator.
struct AvatarCompiled
{
    vuzuriz::skeleton::Skeleton* avatarSkeleton = nullptr;
    vuzuriz::skeleton::SkeletonPose* avatarSkeletonPose = nullptr;
    vuzuriz::skeleton::SkeletonPose* defaultPose = nullptr;
    vuzuriz::skeleton::Skeleton* humanSkeleton = nullptr;
    vuzuriz::skeleton::SkeletonPose* humanSkeletonPose = nullptr;
    vuzuriz::human::HumanRig* human = nullptr;
    vuzuriz::animation::AvatarConstant* constant = nullptr;
};
// The stored form of the data alone, as it sits inside an avatar asset; the read answers false
// when the bytes end before the data does.
bool ReadAvatarData(const void* bytes, size_t size, AvatarConstantData& data);
dynamic_array<uint8_t> WriteAvatarData(const AvatarConstantData& data);
// Only for data that passed CheckAvatarData.
AvatarCompiled CompileAvatarData(const AvatarConstantData& data, vuzuriz::memory::Allocator& allocator);
void ReleaseCompiledAvatar(AvatarCompiled& compiled, vuzuriz::memory::Allocator& allocator);

class Avatar : public NamedObject
{
    DECLARE_OBJECT_CLASS(Avatar, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    Avatar(MemLabelId label, ObjectCreationMode mode);
    ~Avatar() override;

    void PreDestroyCleanup() override;

    // The compiled constant; null for an avatar without data or with damaged data.
    const vuzuriz::animation::AvatarConstant* GetAsset() const { return m_Constant; }
    bool IsValid() const { return m_Constant != nullptr; }
    bool IsHuman() const { return m_Constant != nullptr && m_Constant->IsHuman(); }
    const AvatarConstantData& GetData() const { return m_Data; }
    // Takes new data (the data tool and tests), compiles it and tells the avatar's users.
    void SetData(const AvatarConstantData& data);
    // The transform path of a skeleton node ID, empty when the table has none.
    EngineString StringFromID(uint32_t id) const;
    void AddString(uint32_t id, const char* path) { m_TOS[id] = EngineString(path); }

    DependentList& GetUsers() { return m_Users; }

private:
    void Compile();
    void ReleaseConstant();
    void Refuse(const char* reason);

    AvatarConstantData m_Data;
    std::map<uint32_t, EngineString> m_TOS;
    DependentList m_Users;
    vuzuriz::memory::VuzurizAllocator m_Allocator;
    AvatarCompiled m_Compiled;
    vuzuriz::animation::AvatarConstant* m_Constant = nullptr;
};

// Whether a stored avatar holds together; when not, `reason` says why.
bool CheckAvatarData(const AvatarConstantData& data, char* reason, size_t size);
