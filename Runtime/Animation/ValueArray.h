#pragma once

// The animated values of one graph evaluation: a layout of typed values (found by the CRC-32
// of their names), the values themselves in one block per kind, a flag per value telling which
// were written, and the weights accumulated per value while blending. The operations on whole
// arrays, on their floats alone and on the three values of one transform are the mixers' and
// clip nodes' primitives; none of them allocates.

#include "Runtime/Animation/ControllerConstantTransfer.h"
#include "Runtime/Animation/VuzurizMath.h"
#include "Runtime/Animation/VuzurizMemory.h"

#include <cstdint>

namespace vuzuriz::animation
{
struct ClipMuscleConstant;
using math::float4;

// Value kinds of parameters and animated values.
enum ValueType : uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kUnassignedType = 10,
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_Type = 0;
    uint32_t m_Index = 0;
    ZZ_BLOB_RECORD(ValueConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    WideOffsetPtr<ValueConstant> m_ValueArray;
    ZZ_BLOB_RECORD(ValueArrayConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferBlobArray(m_Count, m_ValueArray, "m_ValueArray", transfer); }
};

// One array per value kind; bools and triggers share the bool array.
struct ValueArray
{
    uint32_t m_PositionCount = 0;
    WideOffsetPtr<math::float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    WideOffsetPtr<math::float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    WideOffsetPtr<math::float4> m_ScaleValues;
    uint32_t m_FloatCount = 0;
    WideOffsetPtr<float> m_FloatValues;
    uint32_t m_IntCount = 0;
    WideOffsetPtr<int32_t> m_IntValues;
    uint32_t m_BoolCount = 0;
    WideOffsetPtr<bool> m_BoolValues;
    ZZ_BLOB_RECORD(ValueArray)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferFloat3BlobArray(m_PositionCount, m_PositionValues, "m_PositionValues", transfer);
        TransferBlobArray(m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues", transfer);
        TransferFloat3BlobArray(m_ScaleCount, m_ScaleValues, "m_ScaleValues", transfer);
        TransferBlobArray(m_FloatCount, m_FloatValues, "m_FloatValues", transfer);
        TransferBlobArray(m_IntCount, m_IntValues, "m_IntValues", transfer);
        TransferBlobArray(m_BoolCount, m_BoolValues, "m_BoolValues", transfer);
        transfer.Align();
    }
};

struct ValueMask
{
    uint32_t m_PositionCount;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<uint8_t> m_ScaleValues;
    uint32_t m_FloatCount;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_IntCount;
    OffsetPtr<uint8_t> m_IntValues;
};

// Header order positions, quaternions, scales, integers, floats.
struct ValueWeights
{
    uint32_t m_PositionCount;
    OffsetPtr<float> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<float> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<float> m_ScaleValues;
    uint32_t m_IntCount;
    OffsetPtr<float> m_IntValues;
    uint32_t m_FloatCount;
    OffsetPtr<float> m_FloatValues;
};

// For each value of a destination array, the index of its first curve in a clip's output
// (-1: not animated by the clip). Counts are the destination's.
struct ClipBindings
{
    const int16_t* positions = nullptr;
    const int16_t* quaternions = nullptr;
    const int16_t* eulers = nullptr;
    const int16_t* scales = nullptr;
    const int16_t* floats = nullptr;
    // Per quaternion value bound to Euler curves: the rotation order (0-5).
    const int8_t* rotationOrders = nullptr;
    // Integer values: the curve (its value taken toward zero) and, per value, 1 when the curve
    // animates an object reference: its value is then a position in the clip's objects.
    const int16_t* ints = nullptr;
    const uint8_t* intIsObject = nullptr;
    const int32_t* objects = nullptr;
    uint32_t objectCount = 0;
};

// Which position, rotation and scale form one transform; -1 skips that part.
struct RootIndices
{
    int32_t position = -1;
    int32_t quaternion = -1;
    int32_t scale = -1;
};

ValueArrayConstant* CreateValueArrayConstant(uint32_t count, uint32_t type, memory::Allocator& alloc);
// The first `count` entries of `source` (all of them at most), in a block of their own.
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& source, uint32_t count, memory::Allocator& alloc);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& alloc);
// The index of the first entry with the ID, -1 for none (or no constant).
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

// Null when the allocator gives no block.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& alloc);
// Only the constant's floats, zeroed.
ValueArray* CreateFloatValueArray(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueArray(ValueArray* values, memory::Allocator& alloc);
ValueMask* CreateValueMask(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueMask(ValueMask* mask, memory::Allocator& alloc);
ValueWeights* CreateValueWeights(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueWeights(ValueWeights* weights, memory::Allocator& alloc);

// Mask operations.
void SetValueMask(ValueMask& mask, uint8_t flag);
void SetFloatMask(ValueMask& mask, uint8_t flag);
void CopyValueMask(ValueMask& dst, const ValueMask& src);
void CopyFloatMask(ValueMask& dst, const ValueMask& src);
void OrValueMask(ValueMask& dst, const ValueMask& src);
void OrFloatMask(ValueMask& dst, const ValueMask& src);
void AndValueMask(ValueMask& dst, const ValueMask& src);
void InvertValueMask(ValueMask& mask);
void SetRootMask(ValueMask& mask, const RootIndices& root, uint8_t flag);
void CopyRootMask(ValueMask& dst, const ValueMask& src, const RootIndices& root);
void SetValueWeights(ValueWeights& weights, uint8_t byte);

// Value operations: a value is processed where the given mask is set.
void CopyValues(const ValueArray& src, ValueArray& dst);
void CopyFloatValues(const ValueArray& src, ValueArray& dst);
void CopyRootValues(const ValueArray& src, ValueArray& dst, const RootIndices& root);
void CopyValuesMasked(const ValueArray& src, ValueArray& dst, const ValueMask& mask);
void CopyFloatValuesMasked(const ValueArray& src, ValueArray& dst, const ValueMask& mask);

// Clip output to values: bound values take their curves and flag 1, unbound ones the default
// and `flag`. `filter`, when given, excludes the values whose flag in it is clear.
void ValuesFromClip(const ValueArray& defaults, const float* clipOutput, const ClipBindings& bindings, ValueArray& dst, ValueMask& dstMask, bool flag,
    const ValueMask* filter = nullptr);
void FloatValuesFromClip(const ValueArray& defaults, const float* clipOutput, const ClipBindings& bindings, ValueArray& dst, ValueMask& dstMask, bool flag,
    const ValueMask* filter = nullptr);
void RootValuesFromClip(const ValueArray& defaults, const float* clipOutput, const ClipBindings& bindings, ValueArray& dst, ValueMask& dstMask, bool flag,
    const RootIndices& root);

// The start, stop and reference value of every bound value (unbound values are left alone).
void ClipStartStopValues(const ClipMuscleConstant& clip, const ClipBindings& bindings, const ValueMask& mask, ValueArray& start, ValueArray& stop,
    ValueArray& reference);
void ClipStartStopFloatValues(const ClipMuscleConstant& clip, const ClipBindings& bindings, const ValueMask& mask, ValueArray& start,
    ValueArray& stop, ValueArray& reference);

void SubtractReference(ValueArray& values, const ValueArray& reference, const ValueMask& mask);
void SubtractFloatReference(ValueArray& values, const ValueArray& reference, const ValueMask& mask);
void SubtractRootReference(ValueArray& values, const ValueArray& reference, const ValueMask& mask, const RootIndices& root);
// v += w·(a − b); rotations q ⊗ weight(conj(b) ⊗ a, w).
void AddWeightedDelta(ValueArray& values, const ValueArray& a, const ValueArray& b, float weight, const ValueMask& mask);
void AddWeightedFloatDelta(ValueArray& values, const ValueArray& a, const ValueArray& b, float weight, const ValueMask& mask);
void AddWeightedRootDelta(ValueArray& values, const ValueArray& a, const ValueArray& b, float weight, const ValueMask& mask, const RootIndices& root);

void AccumulateWeighted(const ValueArray& in, const ValueMask& inMask, float weight, ValueArray& acc, ValueMask& accMask, ValueWeights& weights);
void AccumulateWeightedFloats(const ValueArray& in, const ValueMask& inMask, float weight, ValueArray& acc, ValueMask& accMask, ValueWeights& weights);
void AccumulateWeightedRoot(const ValueArray& in, const ValueMask& inMask, float weight, ValueArray& acc, ValueMask& accMask, ValueWeights& weights,
    const RootIndices& root);
// Tops up values whose weights fall short of 1 with the defaults (none: no top-up), then
// normalises the rotations.
void CompleteWithDefaults(const ValueArray* defaults, const ValueMask& mask, const ValueWeights& weights, ValueArray& values);
void CompleteFloatsWithDefaults(const ValueArray* defaults, const ValueMask& mask, const ValueWeights& weights, ValueArray& values);
void CompleteRootWithDefaults(const ValueArray* defaults, const ValueMask& mask, const ValueWeights& weights, ValueArray& values,
    const RootIndices& root);

void BlendLayer(const ValueArray& in, const ValueMask& inMask, float weight, bool additive, const ValueArray& defaults, ValueArray& dst,
    ValueMask& dstMask);
void BlendFloatLayer(const ValueArray& in, const ValueMask& inMask, float weight, bool additive, const ValueArray& defaults, ValueArray& dst,
    ValueMask& dstMask);
void BlendRootLayer(const ValueArray& in, const ValueMask& inMask, float weight, bool additive, const ValueArray& defaults, ValueArray& dst,
    ValueMask& dstMask, const RootIndices& root);

// Between layouts: `map[i]` is the destination entry of source entry i (-1 none); pairs whose
// types differ are skipped.
void CopyValuesByID(const ValueArray& src, const ValueArrayConstant& srcConstant, ValueArray& dst, const ValueArrayConstant& dstConstant,
    const int32_t* map);
// `map[j]` is the source entry of destination entry j.
void CopyValuesByDestinationID(const ValueArray& src, const ValueArrayConstant& srcConstant, ValueArray& dst, const ValueArrayConstant& dstConstant,
    const int32_t* map);

// Helpers shared with the clip sampling.
float4 QuaternionFromEuler(const float degrees[3], int order);
// weight(q, w): the vector part scaled by w, then normalised.
float4 QuaternionWeight(const float4& q, float w);
}
