/*
 * Defines the stored layout of curve keys, whole curves and gradients as sequences of named field
 * transfers. One templated function per type serves reading, writing and type tree building, with
 * the transfer's kind selecting the few steps that differ. A curve passes its keys through an
 * array whose elements use the keyframe layout. Field names and their order shape the stored data,
 * so changing either changes the format.
 */
#pragma once

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"

// The serialized forms of animation curves and gradients.

// Keys of float, vector and rotation curves share one serialized form.
template<class T>
struct SerializeTraits<KeyframeTpl<T>>
{
    static const char* GetTypeString() { return "Keyframe"; }
    // Holds only while the four members lie in memory in the order they are transferred, without
    // gaps: the checked read can copy an array of plain elements as one block when the stored
    // element size equals sizeof and no byte swap is needed.
    static constexpr bool kIsPlainBlock = true;
    template<class TransferFunction>
    static void Transfer(KeyframeTpl<T>& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.time, "time");
        transfer.Transfer(data.value, "value");
        transfer.Transfer(data.inSlope, "inSlope");
        transfer.Transfer(data.outSlope, "outSlope");
    }
};

// The keys go through a temporary array; reading replaces the curve's keys, which also
// invalidates its evaluation caches.
template<class T>
struct SerializeTraits<AnimationCurveTpl<T>>
{
    static const char* GetTypeString() { return "AnimationCurve"; }
    static constexpr bool kIsPlainBlock = false;
    template<class TransferFunction>
    static void Transfer(AnimationCurveTpl<T>& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        dynamic_array<KeyframeTpl<T>> keys(kMemTempAlloc);
        // Writing and type tree building need the present keys; a reading transfer fills the array
        // itself.
        if constexpr (TransferFunction::kKind == TransferKind::kBinaryWrite || TransferFunction::kKind == TransferKind::kTypeTreeBuild)
            keys.assign(data.GetKeys().data(), data.GetKeys().data() + data.GetKeys().size());
        // Seeded from the curve so that a checked read that finds one of these fields absent hands
        // the old value back below.
        int32_t preInfinity = data.GetPreInfinityInternal();
        int32_t postInfinity = data.GetPostInfinityInternal();
        int32_t rotationOrder = data.GetRotationOrder();
        transfer.Transfer(keys, "m_Curve", kHideInEditorMetaFlag);
        transfer.Transfer(preInfinity, "m_PreInfinity", kHideInEditorMetaFlag);
        transfer.Transfer(postInfinity, "m_PostInfinity", kHideInEditorMetaFlag);
        transfer.Transfer(rotationOrder, "m_RotationOrder", kHideInEditorMetaFlag);
        if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
        {
            data.Assign(keys.begin(), keys.end());
            data.SetPreInfinityInternal(preInfinity);
            data.SetPostInfinityInternal(postInfinity);
            data.SetRotationOrder(rotationOrder);
        }
    }
};

template<>
struct SerializeTraits<Gradient>
{
    static const char* GetTypeString() { return "Gradient"; }
    static constexpr bool kIsPlainBlock = false;
    template<class TransferFunction>
    static void Transfer(Gradient& data, TransferFunction& transfer)
    {
        // Each slot is a field of its own, so all the keys and times are stored however many are
        // in use. The tables must grow with kMaxKeys: a larger value would leave null names at the
        // end, a smaller one would not compile.
        static const char* const kKeys[Gradient::kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const kColorTimes[Gradient::kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimes[Gradient::kMaxKeys] = {"atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7"};
        transfer.SetVersion(2);
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(data.m_Keys[i], kKeys[i]);
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(data.m_ColorTimes[i], kColorTimes[i]);
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(data.m_AlphaTimes[i], kAlphaTimes[i]);
        transfer.Transfer(data.m_Mode, "m_Mode");
        transfer.Transfer(data.m_NumColorKeys, "m_NumColorKeys");
        transfer.Transfer(data.m_NumAlphaKeys, "m_NumAlphaKeys");
        // Does nothing in the checked read, which locates fields through the stored type tree.
        transfer.Align();
        // A stored list of fewer than two keys would leave the evaluation without a span.
        if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
        {
            data.ValidateColorKeys();
            data.ValidateAlphaKeys();
        }
    }
};
