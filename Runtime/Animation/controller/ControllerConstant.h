#pragma once

// The compiled, read-only form of an animator controller: layers, state machines, states,
// transitions and their conditions, blend trees, the parameter table and its default values.
// In memory one position-independent blob of offset pointers; in a file a tree of named fields.

#include "Runtime/Animation/ControllerConstantTransfer.h"
#include "Runtime/Animation/ValueArray.h"
#include "Runtime/Math/Vector2f.h"

#include <cstdint>

namespace vuzuriz::animation
{
enum BlendTreeType : uint32_t
{
    kBlend1D = 0,
    kBlendSimpleDirectional2D = 1,
    kBlendFreeformDirectional2D = 2,
    kBlendFreeformCartesian2D = 3,
    kBlendDirect = 4,
};

enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

// Destinations from this value up name a selector (an entry or exit node of a sub-machine).
constexpr uint32_t kSelectorStateEncoding = 30000;
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

struct HumanPoseMaskWords
{
    uint32_t word0 = 0, word1 = 0, word2 = 0;
    ZZ_BLOB_RECORD(HumanPoseMask)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(word0, "word0");
        transfer.Transfer(word1, "word1");
        transfer.Transfer(word2, "word2");
    }
};

struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0;
    ZZ_BLOB_RECORD(SkeletonMaskElement)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PathHash, "m_PathHash");
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

struct SkeletonMask
{
    uint32_t m_Count = 0;
    WideOffsetPtr<SkeletonMaskElement> m_Data;
    ZZ_BLOB_RECORD(SkeletonMask)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferBlobArray(m_Count, m_Data, "m_Data", transfer); }
};

struct LayerConstant
{
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMaskWords m_BodyMask;
    WideOffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = 0;
    float m_DefaultWeight = 0;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
    ZZ_BLOB_RECORD(LayerConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(m_BodyMask, "m_BodyMask");
        TransferOffsetPtr(m_SkeletonMask, "m_SkeletonMask", transfer);
        transfer.Transfer(m_Binding, "m_Binding");
        transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        transfer.Align();
    }
};

struct ConditionConstant
{
    uint32_t m_ConditionMode = kConditionIf;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0;
    float m_ExitTime = 0;
    ZZ_BLOB_RECORD(ConditionConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }
};

struct TransitionConstant
{
    uint32_t m_ConditionConstantCount = 0;
    WideOffsetPtr<WideOffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = 0;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;
    ZZ_BLOB_RECORD(TransitionConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantArray", transfer);
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
        transfer.Transfer(m_HasExitTime, "m_HasExitTime");
        transfer.Transfer(m_HasFixedDuration, "m_HasFixedDuration");
        transfer.Align();
        transfer.Transfer(m_InterruptionSource, "m_InterruptionSource");
        transfer.Transfer(m_OrderedInterruption, "m_OrderedInterruption");
        transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
        transfer.Align();
    }
};

struct SelectorTransitionConstant
{
    uint32_t m_Destination = 0;
    uint32_t m_ConditionConstantCount = 0;
    WideOffsetPtr<WideOffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    ZZ_BLOB_RECORD(SelectorTransitionConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Destination, "m_Destination");
        TransferBlobArray(m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantArray", transfer);
    }
};

struct SelectorStateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    WideOffsetPtr<WideOffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
    ZZ_BLOB_RECORD(SelectorStateConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantArray", transfer);
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_IsEntry, "m_IsEntry");
        transfer.Align();
    }
};

struct Blend1dDataConstant
{
    uint32_t m_ChildCount = 0;
    WideOffsetPtr<float> m_ChildThresholdArray;
    ZZ_BLOB_RECORD(Blend1dDataConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferBlobArray(m_ChildCount, m_ChildThresholdArray, "m_ChildThresholdArray", transfer); }
};

struct MotionNeighborList
{
    uint32_t m_Count = 0;
    WideOffsetPtr<uint32_t> m_NeighborArray;
    ZZ_BLOB_RECORD(MotionNeighborList)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferBlobArray(m_Count, m_NeighborArray, "m_NeighborArray", transfer); }
};

struct Blend2dDataConstant
{
    uint32_t m_ChildPositionCount = 0;
    WideOffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    WideOffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    WideOffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    WideOffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    WideOffsetPtr<MotionNeighborList> m_ChildNeighborListArray;
    ZZ_BLOB_RECORD(Blend2dDataConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_ChildPositionCount, m_ChildPositionArray, "m_ChildPositionArray", transfer);
        TransferBlobArray(m_ChildMagnitudeCount, m_ChildMagnitudeArray, "m_ChildMagnitudeArray", transfer);
        TransferBlobArray(m_ChildPairVectorCount, m_ChildPairVectorArray, "m_ChildPairVectorArray", transfer);
        TransferBlobArray(m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray", transfer);
        TransferBlobArray(m_ChildNeighborListCount, m_ChildNeighborListArray, "m_ChildNeighborListArray", transfer);
    }
};

struct BlendDirectDataConstant
{
    uint32_t m_ChildBlendEventIDCount = 0;
    WideOffsetPtr<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;
    ZZ_BLOB_RECORD(BlendDirectDataConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_ChildBlendEventIDCount, m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray", transfer);
        transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues");
        transfer.Align();
    }
};

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlend1D;
    uint32_t m_BlendEventID = kNoIndex;
    uint32_t m_BlendEventYID = kNoIndex;
    uint32_t m_ChildCount = 0;
    WideOffsetPtr<uint32_t> m_ChildIndices;
    WideOffsetPtr<Blend1dDataConstant> m_Blend1dData;
    WideOffsetPtr<Blend2dDataConstant> m_Blend2dData;
    WideOffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kNoIndex;
    float m_Duration = 0;
    float m_CycleOffset = 0;
    bool m_Mirror = false;
    ZZ_BLOB_RECORD(BlendTreeNodeConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    WideOffsetPtr<WideOffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
    ZZ_BLOB_RECORD(BlendTreeConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferBlobArray(m_NodeCount, m_NodeArray, "m_NodeArray", transfer); }
};

struct LeafInfoConstant
{
    uint32_t m_Count = 0;
    WideOffsetPtr<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;
    ZZ_BLOB_RECORD(LeafInfoConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_Count, m_IDArray, "m_IDArray", transfer);
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }
};

struct StateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    WideOffsetPtr<WideOffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_BlendTreeConstantIndexCount = 0;
    WideOffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    uint32_t m_BlendTreeConstantCount = 0;
    WideOffsetPtr<WideOffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    uint32_t m_TimeParamID = 0;
    float m_Speed = 1;
    float m_CycleOffset = 0;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;
    ZZ_BLOB_RECORD(StateConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The blend tree of a motion set, or null.
    const BlendTreeConstant* GetBlendTree(uint32_t motionSet) const;
};

struct StateMachineConstant
{
    uint32_t m_StateConstantCount = 0;
    WideOffsetPtr<WideOffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    WideOffsetPtr<WideOffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateConstantCount = 0;
    WideOffsetPtr<WideOffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 0;
    ZZ_BLOB_RECORD(StateMachineConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_StateConstantCount, m_StateConstantArray, "m_StateConstantArray", transfer);
        TransferBlobArray(m_AnyStateTransitionConstantCount, m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray", transfer);
        TransferBlobArray(m_SelectorStateConstantCount, m_SelectorStateConstantArray, "m_SelectorStateConstantArray", transfer);
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    WideOffsetPtr<WideOffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    WideOffsetPtr<WideOffsetPtr<StateMachineConstant>> m_StateMachineArray;
    WideOffsetPtr<ValueArrayConstant> m_Values;
    WideOffsetPtr<ValueArray> m_DefaultValues;
    ZZ_BLOB_RECORD(ControllerConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_LayerCount, m_LayerArray, "m_LayerArray", transfer);
        TransferBlobArray(m_StateMachineCount, m_StateMachineArray, "m_StateMachineArray", transfer);
        TransferOffsetPtr(m_Values, "m_Values", transfer);
        TransferOffsetPtr(m_DefaultValues, "m_DefaultValues", transfer);
    }
};

// Checks every index and count of a constant read from outside against what it refers to,
// so that evaluation never reads past an array. Answers false with the reason in `error`.
bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount, char* error, size_t errorSize);

// The field renames that let controllers stored under former field names load.
void RegisterVuzurizFieldRenames();

template<class TransferFunction>
void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BlendType, "m_BlendType");
    transfer.Transfer(m_BlendEventID, "m_BlendEventID");
    transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
    TransferBlobArray(m_ChildCount, m_ChildIndices, "m_ChildIndices", transfer);
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Version 1 kept the thresholds in the node itself.
        if (transfer.FileVersionAtMost(1))
        {
            memory::Allocator* allocator = GetBlobTransferAllocator();
            if (m_Blend1dData.IsNull() && allocator != nullptr)
                m_Blend1dData.Set(NewBlobRecord<Blend1dDataConstant>(*allocator));
            if (!m_Blend1dData.IsNull())
                TransferBlobArray(m_Blend1dData->m_ChildCount, m_Blend1dData->m_ChildThresholdArray, "m_ChildThresholdArray", transfer);
        }
    }
    TransferOffsetPtr(m_Blend1dData, "m_Blend1dData", transfer);
    TransferOffsetPtr(m_Blend2dData, "m_Blend2dData", transfer);
    TransferOffsetPtr(m_BlendDirectData, "m_BlendDirectData", transfer);
    transfer.Transfer(m_ClipID, "m_ClipID");
    transfer.Transfer(m_Duration, "m_Duration");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
}

template<class TransferFunction>
void StateConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    TransferBlobArray(m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantArray", transfer);
    TransferBlobArray(m_BlendTreeConstantIndexCount, m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray", transfer);
    TransferBlobArray(m_BlendTreeConstantCount, m_BlendTreeConstantArray, "m_BlendTreeConstantArray", transfer);
    transfer.Transfer(m_NameID, "m_NameID");
    transfer.Transfer(m_PathID, "m_PathID");
    transfer.Transfer(m_FullPathID, "m_FullPathID");
    transfer.Transfer(m_TagID, "m_TagID");
    transfer.Transfer(m_SpeedParamID, "m_SpeedParamID");
    transfer.Transfer(m_MirrorParamID, "m_MirrorParamID");
    transfer.Transfer(m_CycleOffsetParamID, "m_CycleOffsetParamID");
    transfer.Transfer(m_TimeParamID, "m_TimeParamID");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        if (transfer.FileVersionAtMost(1))
            m_CycleOffset = 0;
    transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
    transfer.Transfer(m_WriteDefaultValues, "m_WriteDefaultValues");
    transfer.Transfer(m_Loop, "m_Loop");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Version 2 and older numbered clips per leaf info; the nodes' clip IDs become indices
        // into the controller's flat clip list.
        if (transfer.FileVersionAtMost(2))
        {
            uint32_t leafCount = 0;
            WideOffsetPtr<LeafInfoConstant> leaves;
            TransferBlobArray(leafCount, leaves, "m_LeafInfoArray", transfer);
            for (uint32_t t = 0; t < m_BlendTreeConstantCount; ++t)
            {
                BlendTreeConstant* tree = m_BlendTreeConstantArray[t].Get();
                for (uint32_t n = 0; tree != nullptr && n < tree->m_NodeCount; ++n)
                {
                    BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
                    if (node == nullptr)
                        continue;
                    const uint32_t stored = node->m_ClipID;
                    for (uint32_t i = 0; i < leafCount; ++i)
                        for (uint32_t l = 0; l < leaves[i].m_Count; ++l)
                            if (leaves[i].m_IDArray[l] == stored)
                                node->m_ClipID = leaves[i].m_IndexOffset + l;
                }
            }
        }
    }
}
}
