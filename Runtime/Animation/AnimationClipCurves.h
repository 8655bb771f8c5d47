/*
 * Declares the curve types an animation clip stores and the packed forms used for compressed
 * rotation curves. Each Transfer method is one description of the stored layout, used for reading,
 * writing and building the type tree alike, so its field order and Align calls must stay in step
 * with existing data. Plain curves pair a path with keyframes, and float and object curves add an
 * attribute, a class and a script. CompressedAnimationCurve gathers three packed vectors into one
 * record, which CompressRotationCurve fills and ExpandRotationCurve turns back into a curve.
 */
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class NuboScript;
struct RuntimeTypeInfo;

// The keyframe kinds of vector and rotation curves share the float key's serialized form.
template<class T>
struct SerializeTraits<KeyframeTpl<T>>
{
    static const char* GetTypeString() { return "Keyframe"; }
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

// Keys pass through a temporary array rather than the curve's own storage, so a read changes the
// curve only at the end, through Assign and the setters.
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
        // Only kinds that need the present keys copy them. For a read the array starts empty and
        // is filled by the transfer.
        if constexpr (TransferFunction::kKind == TransferKind::kBinaryWrite || TransferFunction::kKind == TransferKind::kTypeTreeBuild)
            keys.assign(data.GetKeys().data(), data.GetKeys().data() + data.GetKeys().size());
        // Loaded with the curve's current settings for every kind, so a value that a read leaves
        // untouched is put back unchanged.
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

// A class reference as clips store it: the persistent class ID, -1 for none. An ID that no
// registered class has is kept as read and written back unchanged.
struct ClipClassReference
{
    int32_t classID = -1;
    const RuntimeTypeInfo* Type() const;
    // Null makes the reference -1. This overwrites an ID kept for an unregistered class, so call
    // it only when the reference is really meant to change.
    void Set(const RuntimeTypeInfo* type);
};

struct QuaternionCurve
{
    EngineString path;
    AnimationCurveQuat curve;
    uint32_t hash = 0; // the legacy binder's cached key hash; never serialized

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The stored order is curve, then path, the reverse of the member order. Reordering the
        // members is harmless to stored data; reordering these calls is not.
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
        transfer.Align();
    }
};

struct Vector3Curve
{
    EngineString path;
    AnimationCurveVec3 curve;
    // Not transferred, so it is 0 in a newly built curve and loading does not set it.
    uint32_t hash = 0;

    static const char* GetTypeString() { return "Vector3Curve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
        transfer.Align();
    }
};

struct FloatCurve
{
    EngineString path;
    EngineString attribute;
    ClipClassReference classID;
    PPtr<NuboScript> script;
    AnimationCurve curve;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "FloatCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        // Text can have any length, so the position is aligned again before the next field.
        transfer.Align();
        transfer.Transfer(path, "path");
        transfer.Align();
        transfer.Transfer(classID.classID, "classID");
        transfer.Transfer(script, "script");
    }
};

struct PPtrKeyframe
{
    // A key holds a time and an object but no slopes, since references cannot be blended.
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

struct PPtrCurve
{
    EngineString path;
    EngineString attribute;
    ClipClassReference classID;
    PPtr<NuboScript> script;
    // Keep the keys in ascending time: AnimationClip::ComputeRange takes the front as the earliest
    // and the back as the latest. Keys at 2 and then 0 would give a span starting at 2.
    dynamic_array<PPtrKeyframe> curve;

    static const char* GetTypeString() { return "PPtrCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        // The key list is followed by an Align here, unlike in FloatCurve, and that difference is
        // part of the stored layout.
        transfer.Align();
        transfer.Transfer(attribute, "attribute");
        transfer.Align();
        transfer.Transfer(path, "path");
        transfer.Align();
        transfer.Transfer(classID.classID, "classID");
        transfer.Transfer(script, "script");
    }
};

// Bit streams of packed items, least significant bit first, items back to back.
struct PackedBitVectorInt
{
    uint32_t m_NumItems = 0;
    // Bits per item, so the data needs m_NumItems * m_BitSize bits, rounded up to whole bytes: 5
    // items of 3 bits take 15 bits, or 2 bytes.
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data;

    void Pack(const uint32_t* values, uint32_t count);
    // False (and nothing written) when the data holds fewer bits than the items need.
    bool Unpack(uint32_t* out) const;

    // The three packed vectors share this type name although their fields differ, so the name
    // alone does not tell which layout follows.
    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        // Stored after the data, though declared before it, so a reader learns the item width only
        // once the bytes are in.
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

struct PackedBitVectorFloat
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    // For a curve without keys, CompressRotationCurve sets this to +infinity and m_Range to
    // -infinity, so neither can be assumed finite when there are no items.
    float m_Start = 0.0f;
    // Sets the precision: 6 bits give 64 distinct codes for the whole range of values.
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data;

    void Pack(const float* values, uint32_t count, int bitSize, bool adjustBitSize);
    // Reads a window of items, which suits slopes stored as two sets: with 3 keys the in-slopes
    // are items 0 to 11 and the out-slopes 12 to 23.
    bool Unpack(float* out, uint32_t first, uint32_t count) const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// 32 bits per quaternion: the largest component's index and sign, the other three quantised.
struct PackedBitVectorQuat
{
    uint32_t m_NumItems = 0;
    // The width is fixed, so no bit size is stored: 10 quaternions take 40 bytes.
    dynamic_array<uint8_t> m_Data;

    void Pack(const Quaternionf* values, uint32_t count);
    bool Unpack(Quaternionf* out) const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Align();
    }
};

struct CompressedAnimationCurve
{
    EngineString m_Path;
    PackedBitVectorInt m_Times;
    PackedBitVectorQuat m_Values;
    // Four floats per key for each set of slopes. Out-slopes follow the in-slopes only when some
    // key needs them, so 3 keys with both sets give 24 items.
    PackedBitVectorFloat m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Align();
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};

// Lossy, because values and slopes are quantised: a clip saved compressed and loaded again has
// keys close to the old ones, not identical.
void CompressRotationCurve(const QuaternionCurve& curve, CompressedAnimationCurve& out);
// False when the record's item counts disagree or its data is short: the target is left empty.
bool ExpandRotationCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& out);
