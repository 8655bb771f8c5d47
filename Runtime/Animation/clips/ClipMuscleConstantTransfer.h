/*
 * One template per record visits the fields in their stored order, and the transfer object passed
 * in decides whether the visit writes them, reads them or describes their layout.
 * ClipMuscleConstant::Transfer is the outermost walk: it reaches the poses and transforms through
 * the SerializeTraits specialisations, and the curve data through m_Clip. The order of the calls
 * is part of the plain binary format, so moving a field shifts the bytes of those after it. The
 * file's version is consulted in checked reading only, where older layouts are converted in place
 * once the fields concerned have been read.
 */
#pragma once

// The stored form of a clip's muscle constant and the records inside it. Vectors with an unused
// fourth lane are stored as "float3"; fixed-capacity arrays as "staticvector", always written
// full and read up to their capacity.

#include "Runtime/Animation/clips/ClipMuscleConstant.h"
#include "Runtime/Animation/clips/ClipSampling.h"
#include "Runtime/Animation/ControllerConstantTransfer.h"
#include "Runtime/Animation/ValueArray.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <algorithm>

namespace vuzuriz::animation
{
// The local copy is seeded from value so that writing has something to send and reading has
// somewhere to land. The fourth lane is set to 0 whatever the kind, so even a write changes the
// live value: (1, 2, 3, 9) comes back as (1, 2, 3, 0).
template<class TransferFunction>
void TransferStoredFloat3(math::float4& value, const char* name, TransferFunction& transfer)
{
    StoredFloat3 stored {value.x, value.y, value.z};
    transfer.Transfer(stored, name);
    value = math::float4(stored.x, stored.y, stored.z, 0.0f);
}

// The same round trip through a local copy, but with w kept, as rotations and the look-at weights
// need all four lanes.
template<class TransferFunction>
void TransferStoredFloat4(math::float4& value, const char* name, TransferFunction& transfer)
{
    StoredFloat4 stored {value.x, value.y, value.z, value.w};
    transfer.Transfer(stored, name);
    value = math::float4(stored.x, stored.y, stored.z, stored.w);
}

// A fixed-capacity array. Answers the stored count (capped at the capacity) for the reading
// kinds, -1 when the field is absent or for the other kinds. Stored elements past the capacity
// are read and dropped so that the stream stays in step.
template<class T, class TransferFunction, class Element>
int32_t TransferStaticVector(T* items, uint32_t capacity, const char* name, TransferFunction& transfer, Element element)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        // A single value-initialised sample describes the element type for the whole array; no
        // element of items is visited.
        transfer.BeginTransfer(name, "staticvector", items, 0);
        transfer.BeginArrayTransfer("Array", "Array", 0);
        T sample {};
        element(sample);
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
        return -1;
    }
    else if constexpr (kind == TransferKind::kBinaryWrite)
    {
        // The stored size is the capacity itself, so entries nobody filled are written too and
        // must hold something meaningful.
        int32_t stored = static_cast<int32_t>(capacity);
        transfer.Transfer(stored, "size");
        for (uint32_t i = 0; i < capacity; ++i)
            element(items[i]);
        return -1;
    }
    else if constexpr (kind == TransferKind::kBinaryRead)
    {
        int32_t stored = 0;
        transfer.Transfer(stored, "size");
        // Measured after the size has been read, so it covers only what may hold elements. With 40
        // bytes left a count of 10 is accepted and 11 becomes 0: no element is then read, items
        // stays as it was and the answer is 0, not -1.
        const uint64_t left = StoredBytesLeft(transfer);
        // Every element takes at least 4 stored bytes.
        if (stored < 0 || static_cast<uint64_t>(stored) > left / 4)
            stored = 0;
        // With a capacity of 5 and 7 stored, five elements land in items and two are read into a
        // throwaway. With 3 stored, the last two items keep their earlier contents.
        const uint32_t kept = std::min(static_cast<uint32_t>(stored), capacity);
        for (uint32_t i = 0; i < kept; ++i)
            element(items[i]);
        for (uint32_t i = kept; i < static_cast<uint32_t>(stored); ++i)
        {
            T dropped {};
            element(dropped);
        }
        return static_cast<int32_t>(kept);
    }
    else if constexpr (kind == TransferKind::kCheckedRead)
    {
        // An absent field leaves items untouched and answers -1, which callers can tell from the 0
        // of an empty array.
        if (transfer.BeginTransfer(name, "staticvector", nullptr, true) == 0)
            return -1;
        int32_t stored = 0;
        uint32_t kept = 0;
        if (transfer.BeginArrayTransfer("Array", "Array", stored) != 0)
        {
            // The negative check must come before the cast: -1 cast directly would become
            // 4294967295 and be capped to the full capacity instead of 0.
            kept = std::min(static_cast<uint32_t>(std::max(stored, 0)), capacity);
            for (uint32_t i = 0; i < kept; ++i)
                element(items[i]);
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
        return static_cast<int32_t>(kept);
    }
    else
        return -1;
}

template<class TransferFunction>
int32_t TransferFloatStaticVector(float* items, uint32_t capacity, const char* name, TransferFunction& transfer)
{
    return TransferStaticVector(items, capacity, name, transfer, [&transfer](float& item) { transfer.Transfer(item, "data"); });
}

}

// After any transfer t and s have 0 in their fourth lane, while q keeps its own w.
template<>
struct SerializeTraits<vuzuriz::math::xform>
{
    static const char* GetTypeString() { return "xform"; }
    static constexpr bool kIsPlainBlock = false;
    template<class TransferFunction>
    static void Transfer(vuzuriz::math::xform& data, TransferFunction& transfer)
    {
        vuzuriz::animation::TransferStoredFloat3(data.t, "t", transfer);
        vuzuriz::animation::TransferStoredFloat4(data.q, "q", transfer);
        vuzuriz::animation::TransferStoredFloat3(data.s, "s", transfer);
    }
};

template<>
struct SerializeTraits<vuzuriz::human::HumanGoal>
{
    static const char* GetTypeString() { return "HumanGoal"; }
    static constexpr bool kIsPlainBlock = false;
    template<class TransferFunction>
    static void Transfer(vuzuriz::human::HumanGoal& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_X, "m_X");
        transfer.Transfer(data.m_WeightT, "m_WeightT");
        transfer.Transfer(data.m_WeightR, "m_WeightR");
        vuzuriz::animation::TransferStoredFloat3(data.m_HintT, "m_HintT", transfer);
        transfer.Transfer(data.m_HintWeightT, "m_HintWeightT");
    }
};

// The count answered for m_DoFArray is ignored, so a shorter stored array leaves the remaining
// entries at whatever the pose held before.
template<>
struct SerializeTraits<vuzuriz::human::HandPose>
{
    static const char* GetTypeString() { return "HandPose"; }
    static constexpr bool kIsPlainBlock = false;
    template<class TransferFunction>
    static void Transfer(vuzuriz::human::HandPose& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_GrabX, "m_GrabX");
        vuzuriz::animation::TransferFloatStaticVector(data.m_DoFArray, vuzuriz::human::kHandMuscleCount, "m_DoFArray", transfer);
        transfer.Transfer(data.m_Override, "m_Override");
        transfer.Transfer(data.m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(data.m_InOut, "m_InOut");
        transfer.Transfer(data.m_Grab, "m_Grab");
    }
};

template<>
struct SerializeTraits<vuzuriz::human::HumanPose>
{
    static const char* GetTypeString() { return "HumanPose"; }
    static constexpr bool kIsPlainBlock = false;
    template<class TransferFunction>
    static void Transfer(vuzuriz::human::HumanPose& data, TransferFunction& transfer)
    {
        using namespace vuzuriz;
        // Version 2 marks the present arrangement of m_TDoFArray; files at version 1 go through
        // the conversion at the end.
        transfer.SetVersion(2);
        transfer.Transfer(data.m_RootX, "m_RootX");
        animation::TransferStoredFloat3(data.m_LookAtPosition, "m_LookAtPosition", transfer);
        animation::TransferStoredFloat4(data.m_LookAtWeight, "m_LookAtWeight", transfer);
        animation::TransferStaticVector(data.m_GoalArray, human::kGoalCount, "m_GoalArray", transfer,
            [&transfer](human::HumanGoal& goal) { transfer.Transfer(goal, "data"); });
        transfer.Transfer(data.m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(data.m_RightHandPose, "m_RightHandPose");
        animation::TransferFloatStaticVector(data.m_DoFArray, human::kMuscleCount, "m_DoFArray", transfer);
        // This count is kept, unlike those of the other arrays, because the conversion below must
        // know where the stored translations end and whether the field was there at all.
        const int32_t translations = animation::TransferStaticVector(data.m_TDoFArray, human::kTranslationCount, "m_TDoFArray", transfer,
            [&transfer](math::float4& item) { animation::TransferStoredFloat3(item, "data", transfer); });
        if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        {
            // Version 1 had fewer translation degrees of freedom, in other places.
            if (transfer.FileVersionAtMost(1) && translations >= 0 && translations <= 20)
            {
                // Entries that were not stored are cleared up to and including index 20, so the
                // array needs at least 21. With 8 stored, 8 to 20 become zero before the moves
                // begin.
                for (int i = translations; i <= 20; ++i)
                    data.m_TDoFArray[i] = math::float4(0, 0, 0, 0);
                data.m_TDoFArray[17] = data.m_TDoFArray[7];
                data.m_TDoFArray[13] = data.m_TDoFArray[6];
                // Entry 9 must take the old entry 5 before the next line overwrites it with entry
                // 4; swapped, both would end up holding entry 4.
                data.m_TDoFArray[9] = data.m_TDoFArray[5];
                data.m_TDoFArray[5] = data.m_TDoFArray[4];
            }
        }
    }
};

namespace vuzuriz::animation
{
// dataSize counts 32-bit words, not bytes or keys; SeekStream uses it to stop before a key frame
// that would run past the end.
template<class TransferFunction>
void StreamedClip::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(dataSize, data, "data", transfer);
    transfer.Transfer(curveCount, "curveCount");
}

// Samples lie frame by frame, so curve c of frame f is at f * m_CurveCount + c. The frame count is
// stored apart from the array's size and the two can disagree after loading;
// RepairLoadedClipConstant lowers the frame count then.
template<class TransferFunction>
void DenseClip::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_FrameCount, "m_FrameCount");
    transfer.Transfer(m_CurveCount, "m_CurveCount");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_BeginTime, "m_BeginTime");
    TransferBlobArray(m_SampleArraySize, m_SampleArray, "m_SampleArray", transfer);
}

// dataSize is both the array's length and the number of constant curves, one float each.
template<class TransferFunction>
void ConstantClip::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(dataSize, data, "data", transfer);
}

// The three parts follow the order of the sampled values. With 10 streamed, 4 dense and 2 constant
// curves, values 0 to 9 are streamed, 10 to 13 dense, and 14 and 15 constant.
template<class TransferFunction>
void Clip::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StreamedClip, "m_StreamedClip");
    transfer.Transfer(m_DenseClip, "m_DenseClip");
    transfer.Transfer(m_ConstantClip, "m_ConstantClip");
    TransferOffsetPtr(m_Binding, "m_Binding", transfer);
}

// Counts and curve positions are taken as stored, without being compared with each other.
// RepairLoadedClipConstant does that on the finished record, before the positions are used as
// array indices.
template<class TransferFunction>
void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    constexpr bool checked = TransferFunction::kKind == TransferKind::kCheckedRead;
    transfer.SetVersion(3);
    transfer.Transfer(m_DeltaPose, "m_DeltaPose");
    transfer.Transfer(m_StartX, "m_StartX");
    transfer.Transfer(m_StopX, "m_StopX");
    transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
    TransferStoredFloat3(m_AverageSpeed, "m_AverageSpeed", transfer);
    TransferOffsetPtr(m_Clip, "m_Clip", transfer);
    transfer.Transfer(m_StartTime, "m_StartTime");
    transfer.Transfer(m_StopTime, "m_StopTime");
    transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(m_Level, "m_Level");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
    // Each slot holds a position among the clip's values, or -1 for no curve. A table stored three
    // entries short leaves the last three slots unread; the shift at the end fills them.
    TransferStaticVector(m_IndexArray, kHumanCurveSlotCount, "m_IndexArray", transfer, [&transfer](int32_t& item) { transfer.Transfer(item, "data"); });
    TransferBlobArray(m_ValueArrayDeltaCount, m_ValueArrayDelta, "m_ValueArrayDelta", transfer);
    TransferBlobArray(m_ValueArrayReferencePoseCount, m_ValueArrayReferencePose, "m_ValueArrayReferencePose", transfer);
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Transfer(m_LoopTime, "m_LoopTime");
    transfer.Transfer(m_LoopBlend, "m_LoopBlend");
    // This has to follow the reads of both switches, or the stored m_LoopBlend would not be known
    // yet.
    if constexpr (checked)
        // Before loop time had a switch of its own, loop blending implied it.
        if (transfer.FileVersionAtMost(1))
            m_LoopTime = m_LoopBlend;
    transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(m_StartAtOrigin, "m_StartAtOrigin");
    transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
    // The run of switches may end off a boundary, so the stream is brought back to one before
    // whatever follows this record.
    transfer.Align();
    // The shift runs from the last slot down so that each source is read before it is overwritten:
    // 54 takes 51 first, and 51 takes 48 later. Running upwards, 54 would receive the value just
    // moved from 48. Version 1 files pass through here as well.
    if constexpr (checked)
    {
        // Three curves joined the table at 48 after version 2 was written.
        if (transfer.FileVersionAtMost(2))
            for (int k = kHumanCurveSlotCount - 1; k >= 51; --k)
                m_IndexArray[k] = m_IndexArray[k - 3];
    }
}
}
