/*
 * Stores animated values in one array per kind and carries them from clip curves to a blended
 * result. Values are read from curve samples or defaults, and a mask records which ones count.
 * Inputs of a mix are summed by `AccumulateWeighted` and must then be finished by
 * `CompleteWithDefaults`, while `BlendLayer` puts a layer over the result below it. Additive use
 * takes a reference off first. The operations come in whole, float and root forms that share the
 * same per-value helpers, so a rule changed there changes in all the forms using it.
 */
#include "Runtime/Animation/ValueArray.h"

#include "Runtime/Animation/clips/ClipMuscleConstant.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vuzuriz::animation
{
using math::dot4;
using math::normalize4;
using math::quatConj;
using math::quatMul;

namespace
{
// Numbers of values by kind, which fix the sizes of the arrays. `bools` includes the triggers.
struct ValueCounts
{
    uint32_t positions = 0, quaternions = 0, scales = 0, floats = 0, ints = 0, bools = 0;
};

// A null description counts as empty, and entries of an unassigned or unknown type take no
// storage.
ValueCounts CountValues(const ValueArrayConstant* constant)
{
    ValueCounts c;
    if (constant == nullptr)
        return c;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        switch (constant->m_ValueArray[i].m_Type)
        {
        case kPositionType: ++c.positions; break;
        case kQuaternionType: ++c.quaternions; break;
        case kScaleType: ++c.scales; break;
        case kFloatType: ++c.floats; break;
        case kIntType: ++c.ints; break;
        case kBoolType:
        // Triggers are stored in the bool array, so both types draw their indices from one range.
        case kTriggerType: ++c.bools; break;
        default: break;
        }
    }
    return c;
}

// `alignment` must be a power of two for the mask to work. For example, 13 aligned to 4 gives (13
// + 3) & ~3 = 16, while 16 stays 16.
size_t AlignUp(size_t at, size_t alignment)
{
    return (at + alignment - 1) & ~(alignment - 1);
}

// Carves consecutive pieces of one block; a piece that would run past the end stays null.
class BlockCarver
{
public:
    BlockCarver(void* block, size_t size)
        : m_Base(static_cast<uint8_t*>(block))
        , m_Size(size) {}
    template<class T>
    T* Take(uint32_t count, size_t alignment = alignof(T))
    {
        // An empty piece is null and does not move the position, so a kind without values ends up
        // with a null array.
        if (count == 0)
            return nullptr;
        // Aligns the offset, not the address, so the block itself must be aligned at least as
        // strictly as its pieces.
        const size_t at = AlignUp(m_At, alignment);
        if (at + sizeof(T) * count > m_Size)
            return nullptr;
        m_At = at + sizeof(T) * count;
        return reinterpret_cast<T*>(m_Base + at);
    }

private:
    uint8_t* m_Base;
    size_t m_Size;
    size_t m_At = 0;
};

// Space kept for the `ValueArray` header. It has to be at least `sizeof(ValueArray)`, or the
// padding computed below would wrap around, and a multiple of 16 so that the vector arrays can
// start right after it.
constexpr size_t kHeaderReserve = 128;

ValueArray* CreateValueArrayFromCounts(const ValueCounts& c, memory::Allocator& alloc)
{
    // No room for padding is needed, because the pieces are laid out from the widest element to
    // the narrowest. With 2 positions, 1 quaternion, 3 floats and 1 bool the size is 128 + 16 * 3
    // + 4 * 3 + 1 = 189 bytes.
    const size_t size = kHeaderReserve + 16 * (c.positions + c.quaternions + c.scales) + 4 * (c.floats + c.ints) + c.bools;
    void* block = alloc.Allocate(size, 64);
    if (block == nullptr)
        return nullptr;
    BlockCarver carver(block, size);
    ValueArray* values = new (carver.Take<ValueArray>(1, 4)) ValueArray();
    // Uses up the rest of the header reserve, so that the first value array starts at offset 128.
    carver.Take<uint8_t>(static_cast<uint32_t>(kHeaderReserve - sizeof(ValueArray)), 1);
    values->m_PositionCount = c.positions;
    values->m_PositionValues.Set(carver.Take<float4>(c.positions, 16));
    values->m_QuaternionCount = c.quaternions;
    values->m_QuaternionValues.Set(carver.Take<float4>(c.quaternions, 16));
    values->m_ScaleCount = c.scales;
    values->m_ScaleValues.Set(carver.Take<float4>(c.scales, 16));
    values->m_FloatCount = c.floats;
    values->m_FloatValues.Set(carver.Take<float>(c.floats, 4));
    values->m_IntCount = c.ints;
    values->m_IntValues.Set(carver.Take<int32_t>(c.ints, 4));
    values->m_BoolCount = c.bools;
    values->m_BoolValues.Set(carver.Take<bool>(c.bools, 1));
    // The values start neutral rather than zeroed: identity for quaternions and one for scales,
    // since a zero quaternion is no rotation and a zero scale would collapse its target.
    for (uint32_t i = 0; i < c.positions; ++i)
        values->m_PositionValues[i] = float4(0, 0, 0, 0);
    for (uint32_t i = 0; i < c.quaternions; ++i)
        values->m_QuaternionValues[i] = float4(0, 0, 0, 1);
    for (uint32_t i = 0; i < c.scales; ++i)
        values->m_ScaleValues[i] = float4(1, 1, 1, 0);
    for (uint32_t i = 0; i < c.floats; ++i)
        values->m_FloatValues[i] = 0.0f;
    for (uint32_t i = 0; i < c.ints; ++i)
        values->m_IntValues[i] = 0;
    for (uint32_t i = 0; i < c.bools; ++i)
        values->m_BoolValues[i] = false;
    return values;
}

// Splits one storage block among five arrays in the order given. Counts of {2, 1, 0, 3, 0} put the
// first array at element 0, the second at 2 and the fourth at 3; the third and fifth become null.
template<class Record, class T>
void PointRecord(Record& r, T* storage, const uint32_t (&counts)[5], OffsetPtr<T>* const (&fields)[5], uint32_t* const (&countFields)[5])
{
    T* at = storage;
    for (int k = 0; k < 5; ++k)
    {
        *countFields[k] = counts[k];
        fields[k]->Set(counts[k] == 0 ? nullptr : at);
        at += counts[k];
    }
    (void)r;
}

// A null flag array reads as all off, so a missing mask array selects nothing.
bool On(const uint8_t* flags, uint32_t i)
{
    return flags != nullptr && flags[i] != 0;
}

// Adds q to an accumulator after flipping it into the accumulator's hemisphere.
float4 AlignedTo(const float4& acc, const float4& q)
{
    // q and -q are the same rotation, but summing them would cancel. A dot product of exactly zero
    // keeps q, so the first input to a cleared accumulator goes in unflipped.
    return dot4(acc, q) < 0.0f ? -q : q;
}

// sin(2πx) for x in turns, reduced to a quarter turn around 0.
float SinTurns(float x)
{
    // For x = 0.4 the remainder is 0.4, which folds to 0.5 - 0.4 = 0.1, as sin(144°) equals
    // sin(36°). For x = 0.7 the remainder is -0.3 and folds to -0.2.
    float r = x - std::nearbyint(x);
    if (r > 0.25f)
        r = 0.5f - r;
    else if (r < -0.25f)
        r = -0.5f - r;
    const float r2 = r * r;
    // An odd polynomial whose first coefficient is 2π. It only holds for the folded range: at r =
    // 0.25 the bracket comes to about 4 and the result to about 1.
    return r * (6.283185f + r2 * (-41.34166f + r2 * (81.60182f + r2 * (-76.56862f + r2 * 39.65703f))));
}

float4 QuaternionFromCurves(const float* c)
{
    const float4 q(c[0], c[1], c[2], c[3]);
    const float d = dot4(q, q);
    // Written as a negated comparison so that NaN also takes this branch. Curves that are all near
    // zero have no direction to normalise, and the identity stands in for them.
    if (!(d > 1e-30f))
        return math::quatIdentity();
    return q * (1.0f / std::sqrt(d));
}

// Per-kind value rules shared by the whole, float and root forms.
void PositionFromClip(const float4& def, const float* c, int16_t b, float4& v, uint8_t& m, bool flag)
{
    // `b` is the first of three consecutive curves, and a negative one means unbound. Scales use
    // this rule too.
    if (b >= 0)
    {
        v = float4(c[b], c[b + 1], c[b + 2], 0);
        m = 1;
    }
    else
    {
        v = def;
        // The default is written either way; `flag` only decides whether it counts as a value of
        // this clip. Unmarked, it is ignored by the mask-driven functions that follow.
        m = flag ? 1 : 0;
    }
}

void QuaternionFromClip(const float4& def, const float* c, const ClipBindings& bindings, uint32_t i, float4& v, uint8_t& m, bool flag)
{
    const int16_t b = bindings.quaternions != nullptr ? bindings.quaternions[i] : int16_t(-1);
    const int16_t e = bindings.eulers != nullptr ? bindings.eulers[i] : int16_t(-1);
    // Quaternion curves win when both kinds are bound. They take four consecutive curves, Euler
    // angles three.
    if (b >= 0)
    {
        v = QuaternionFromCurves(c + b);
        m = 1;
    }
    else if (e >= 0)
    {
        v = QuaternionFromEuler(c + e, bindings.rotationOrders != nullptr ? bindings.rotationOrders[i] : 0);
        m = 1;
    }
    else
    {
        v = def;
        m = flag ? 1 : 0;
    }
}

int16_t BindingAt(const int16_t* array, uint32_t i)
{
    // A missing binding table means that nothing of that kind is bound, which callers handle like
    // a negative entry.
    return array != nullptr ? array[i] : int16_t(-1);
}

// Positions or scales of a clip, each array found once: a mask byte written could, for all the
// compiler knows, be any record's offset, which would be read again for every value.
void VectorsFromClip(uint32_t count, bool filtered, const uint8_t* wanted, const int16_t* curves, const float4* def, const float* c, float4* values, uint8_t* marks,
    bool flag)
{
    // An entry the filter leaves out keeps both its old value and its old mark. With a filter
    // whose array is null, nothing is written.
    for (uint32_t i = 0; i < count; ++i)
        if (!filtered || On(wanted, i))
            PositionFromClip(def[i], c, BindingAt(curves, i), values[i], marks[i], flag);
}

// Handles floats and ints together, both being read from single curves.
void FloatsFromClip(const ValueArray& defaults, const float* c, const ClipBindings& bindings, ValueArray& dst, ValueMask& dstMask, bool flag,
    const ValueMask* filter)
{
    for (uint32_t i = 0; i < dst.m_FloatCount; ++i)
    {
        if (filter != nullptr && !On(filter->m_FloatValues.Get(), i))
            continue;
        const int16_t b = BindingAt(bindings.floats, i);
        if (b >= 0)
        {
            dst.m_FloatValues[i] = c[b];
            dstMask.m_FloatValues[i] = 1;
        }
        else
        {
            dst.m_FloatValues[i] = defaults.m_FloatValues[i];
            dstMask.m_FloatValues[i] = flag ? 1 : 0;
        }
    }
    for (uint32_t i = 0; i < dst.m_IntCount; ++i)
    {
        if (filter != nullptr && !On(filter->m_IntValues.Get(), i))
            continue;
        const int16_t b = BindingAt(bindings.ints, i);
        if (b < 0)
        {
            dst.m_IntValues[i] = defaults.m_IntValues[i];
            dstMask.m_IntValues[i] = flag ? 1 : 0;
            continue;
        }
        // An int is sampled as a float and cut towards zero, so 3.9 becomes 3 and -3.9 becomes -3.
        // A plain int is clamped to 2147483520 first, the largest float below 2^31, because the
        // exact int limit would round up to 2^31 and overflow the conversion. NaN and infinity
        // become 0.
        const float value = c[b];
        // Here the sample is a position in the clip's object table, so 2.0 picks the third object.
        // NaN fails both range comparisons and ends as 0.
        if (bindings.intIsObject != nullptr && bindings.intIsObject[i] != 0)
        {
            // A position past the clip's objects (or none) names no object.
            const bool inRange = value >= 0 && value < float(bindings.objectCount);
            dst.m_IntValues[i] = inRange && bindings.objects != nullptr ? bindings.objects[uint32_t(value)] : 0;
        }
        else
            dst.m_IntValues[i] = std::isfinite(value) ? int32_t(std::clamp(value, -2147483520.0f, 2147483520.0f)) : 0;
        // Set even when the object lookup gave 0, so that a clip can animate a reference to
        // nothing.
        dstMask.m_IntValues[i] = 1;
    }
}

// Reads `n` consecutive curves from `b`, which must not be negative, and needs the clip's delta
// array to exist. The reference is the clip's reference pose if it has one and its start
// otherwise. With n = 3 the fourth component is left as it was.
void StartStopVector(const ClipMuscleConstant& clip, int16_t b, float4& start, float4& stop, float4& ref, int n)
{
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
    const float* pose = clip.m_ValueArrayReferencePoseCount > 0 ? clip.m_ValueArrayReferencePose.Get() : nullptr;
    for (int k = 0; k < n; ++k)
    {
        start[k] = deltas[b + k].m_Start;
        stop[k] = deltas[b + k].m_Stop;
        ref[k] = pose != nullptr ? pose[b + k] : deltas[b + k].m_Start;
    }
}

void StartStopQuaternion(const ClipMuscleConstant& clip, const ClipBindings& bindings, uint32_t i, float4& start, float4& stop, float4& ref)
{
    const int16_t b = BindingAt(bindings.quaternions, i);
    const int16_t e = BindingAt(bindings.eulers, i);
    if (b >= 0)
    {
        // The raw curve numbers are parked in the outputs and then normalised in place, so the
        // outputs are unit quaternions only after the three lines that follow.
        StartStopVector(clip, b, start, stop, ref, 4);
        start = QuaternionFromCurves(&start.x);
        stop = QuaternionFromCurves(&stop.x);
        ref = QuaternionFromCurves(&ref.x);
    }
    else if (e >= 0)
    {
        // Angles are converted one end at a time with the same rotation order, as start, stop and
        // reference would not be comparable otherwise. If neither kind of curve is bound, the
        // outputs stay untouched.
        float4 s, t, r;
        StartStopVector(clip, e, s, t, r, 3);
        const int order = bindings.rotationOrders != nullptr ? bindings.rotationOrders[i] : 0;
        start = QuaternionFromEuler(&s.x, order);
        stop = QuaternionFromEuler(&t.x, order);
        ref = QuaternionFromEuler(&r.x, order);
    }
}

void StartStopFloats(const ClipMuscleConstant& clip, const ClipBindings& bindings, const ValueMask& mask, ValueArray& start, ValueArray& stop,
    ValueArray& reference)
{
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
    const float* pose = clip.m_ValueArrayReferencePoseCount > 0 ? clip.m_ValueArrayReferencePose.Get() : nullptr;
    for (uint32_t i = 0; i < start.m_FloatCount; ++i)
    {
        const int16_t b = BindingAt(bindings.floats, i);
        // A value that is masked in but unbound keeps what the three arrays already held.
        if (!On(mask.m_FloatValues.Get(), i) || b < 0)
            continue;
        start.m_FloatValues[i] = deltas[b].m_Start;
        stop.m_FloatValues[i] = deltas[b].m_Stop;
        reference.m_FloatValues[i] = pose != nullptr ? pose[b] : deltas[b].m_Start;
    }
}

// Accumulation of one value of each kind.
void AccumulateVector(const float4& in, float w, float4& acc, uint8_t& m, float& weight)
{
    // The first input for a value clears its sum and weight, so only the mask has to be reset
    // before a new mix. Adding 2 by 0.25 and then 6 by 0.5 gives a sum of 3.5 and a weight of
    // 0.75.
    if (m == 0)
    {
        acc = float4(0, 0, 0, 0);
        weight = 0;
        m = 1;
    }
    weight += w;
    acc = acc + in * w;
}

void AccumulateQuaternion(const float4& in, float w, float4& acc, uint8_t& m, float& weight)
{
    // Unlike the vector form, this flips each input towards the sum so far, so the order of inputs
    // can matter. The sum is not of unit length until `CompleteQuaternion` normalises it.
    if (m == 0)
    {
        acc = float4(0, 0, 0, 0);
        weight = 0;
        m = 1;
    }
    weight += w;
    acc = acc + AlignedTo(acc, in) * w;
}

void AccumulateScalar(float in, float w, float& acc, uint8_t& m, float& weight)
{
    if (m == 0)
    {
        acc = 0;
        weight = 0;
        m = 1;
    }
    weight += w;
    acc += in * w;
}

// Fills the weight missing to one with the default: a sum of 3.5 at weight 0.75 with a default of
// 10 becomes 3.5 + 10 * 0.25 = 6. A weight above one is not scaled back, and a null default leaves
// the partial sum.
void CompleteVector(const float4* def, float weight, float4& v)
{
    if (def != nullptr && weight < 1.0f)
        v = v + *def * (1.0f - weight);
}

void CompleteQuaternion(const float4* def, float weight, float4& v)
{
    if (def != nullptr && weight < 1.0f)
        v = v + AlignedTo(v, *def) * (1.0f - weight);
    // Needed even without a default, because the accumulated quaternion is a weighted sum.
    v = normalize4(v);
}

// The right side is worked out in full before the store, so `base` may refer to the same element
// as `v`. Without `additive`, a weight of one or more copies the input exactly; an additive weight
// is not limited.
void BlendVector(const float4& in, float w, bool additive, const float4& base, float4& v)
{
    if (additive)
        v = base + in * w;
    else if (w < 1.0f)
        v = base + (in - base) * w;
    else
        v = in;
}

// Additive input is a rotation relative to a reference, multiplied on the right of the base. That
// matches `SubtractReference`: applied at full weight to the reference, it gives the original
// rotation back. The override form interpolates linearly along the shorter way and normalises.
void BlendQuaternion(const float4& in, float w, bool additive, const float4& base, float4& v)
{
    if (additive)
        v = quatMul(base, QuaternionWeight(in, w));
    else if (w < 1.0f)
        v = normalize4(base + (AlignedTo(base, in) - base) * w);
    else
        v = in;
}

// With base 10, input 4 and weight 0.25 the override gives 10 + 0.25 * (4 - 10) = 8.5, and the
// additive form gives 10 + 0.25 * 4 = 11.
void BlendScalar(float in, float w, bool additive, float base, float& v)
{
    if (additive)
        v = base + w * in;
    else if (w < 1.0f)
        v = base + w * (in - base);
    else
        v = in;
}

// Callers pass the destination's count, so the mask and the source arrays must be at least that
// long.
template<class Fn>
void ForMasked(const uint8_t* mask, uint32_t count, Fn&& fn)
{
    for (uint32_t i = 0; i < count; ++i)
        if (On(mask, i))
            fn(i);
}

// The sign is tested before the cast, since -1 would turn into a huge unsigned number. A negative
// index thus stands for a value that is absent.
bool InRange(int32_t index, uint32_t count)
{
    return index >= 0 && static_cast<uint32_t>(index) < count;
}
}

float4 QuaternionFromEuler(const float degrees[3], int order)
{
    float4 axis[3];
    for (int k = 0; k < 3; ++k)
    {
        // Half the angle as a fraction of a turn: θ/2 radians = 2π · θ_deg / 720.
        const float turns = degrees[k] / 720.0f;
        const float s = SinTurns(turns);
        // The cosine is the sine a quarter turn ahead. For 90 degrees, `turns` is 0.125 and both
        // come to about 0.7071.
        const float c = SinTurns(turns + 0.25f);
        axis[k] = float4(k == 0 ? s : 0, k == 1 ? s : 0, k == 2 ? s : 0, c);
    }
    const float4& x = axis[0];
    const float4& y = axis[1];
    const float4& z = axis[2];
    // Orders other than 1 to 5 get z * y * x. That includes 0, which the callers here pass when a
    // clip has no rotation order table.
    switch (order)
    {
    case 1: return quatMul(quatMul(y, z), x);
    case 2: return quatMul(quatMul(x, z), y);
    case 3: return quatMul(quatMul(z, x), y);
    case 4: return quatMul(quatMul(y, x), z);
    case 5: return quatMul(quatMul(x, y), z);
    default: return quatMul(quatMul(z, y), x);
    }
}

// Scales a rotation by weighting its vector part and normalising, which is cheap but not exact in
// angle. A 90 degree turn at weight 0.5 goes from (0.7071, 0, 0, 0.7071) to a ratio of 0.3536 to
// 0.7071, about 53 degrees instead of 45. Weight 1 returns a unit q unchanged.
float4 QuaternionWeight(const float4& q, float w)
{
    return normalize4(float4(w * q.x, w * q.y, w * q.z, q.w));
}

// The entries follow the header in the same block, so one deallocation frees both. They start with
// id 0 and their own position as index, for the caller to replace; with a count of zero the entry
// pointer stays unset.
ValueArrayConstant* CreateValueArrayConstant(uint32_t count, uint32_t type, memory::Allocator& alloc)
{
    // One block each: offset pointers only reach within it.
    const size_t header = AlignUp(sizeof(ValueArrayConstant), 4);
    uint8_t* block = static_cast<uint8_t*>(alloc.Allocate(header + sizeof(ValueConstant) * count, 4));
    ValueArrayConstant* constant = new (block) ValueArrayConstant();
    constant->m_Count = count;
    if (count > 0)
    {
        ValueConstant* entries = reinterpret_cast<ValueConstant*>(block + header);
        for (uint32_t i = 0; i < count; ++i)
            entries[i] = ValueConstant {0, type, i};
        constant->m_ValueArray.Set(entries);
    }
    return constant;
}

// Copies at most the entries the source has. They keep their ids, types and indices, so a
// shortened copy can hold indices that refer to the layout of the full one.
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& source, uint32_t count, memory::Allocator& alloc)
{
    count = std::min(count, source.m_Count);
    ValueArrayConstant* constant = CreateValueArrayConstant(count, kUnassignedType, alloc);
    for (uint32_t i = 0; i < count; ++i)
        constant->m_ValueArray[i] = source.m_ValueArray[i];
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& alloc)
{
    if (constant != nullptr)
        alloc.Deallocate(constant);
}

// A linear search in which the first of several equal ids wins. The result is the position in the
// description, not the index within the value's kind, which is that entry's `m_Index`.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return static_cast<int32_t>(i);
    return -1;
}

ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    return CreateValueArrayFromCounts(CountValues(constant), alloc);
}

// The other kinds get a count of zero, so functions that loop over the counts of this array pass
// over them.
ValueArray* CreateFloatValueArray(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    ValueCounts floats;
    floats.floats = CountValues(constant).floats;
    return CreateValueArrayFromCounts(floats, alloc);
}

void DestroyValueArray(ValueArray* values, memory::Allocator& alloc)
{
    if (values != nullptr)
        alloc.Deallocate(values);
}

// One byte per value, all off at first. Bools and triggers get no mask, which is why the masked
// functions below leave them out.
ValueMask* CreateValueMask(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    const ValueCounts c = CountValues(constant);
    const uint32_t counts[5] = {c.positions, c.quaternions, c.scales, c.floats, c.ints};
    const uint32_t total = c.positions + c.quaternions + c.scales + c.floats + c.ints;
    const size_t header = AlignUp(sizeof(ValueMask), 4);
    uint8_t* block = static_cast<uint8_t*>(alloc.Allocate(header + total, 4));
    if (block == nullptr)
        return nullptr;
    ValueMask* mask = new (block) ValueMask();
    uint8_t* storage = total > 0 ? block + header : nullptr;
    OffsetPtr<uint8_t>* const fields[5] = {&mask->m_PositionValues, &mask->m_QuaternionValues, &mask->m_ScaleValues, &mask->m_FloatValues,
        &mask->m_IntValues};
    uint32_t* const countFields[5] = {&mask->m_PositionCount, &mask->m_QuaternionCount, &mask->m_ScaleCount, &mask->m_FloatCount,
        &mask->m_IntCount};
    PointRecord(*mask, storage, counts, fields, countFields);
    if (storage != nullptr)
        std::memset(storage, 0, total);
    return mask;
}

void DestroyValueMask(ValueMask* mask, memory::Allocator& alloc)
{
    if (mask != nullptr)
        alloc.Deallocate(mask);
}

// Built like the mask, with a float per value that holds the summed weight of a mix. For ints it
// holds the largest weight seen instead.
ValueWeights* CreateValueWeights(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    const ValueCounts c = CountValues(constant);
    // Storage order positions, quaternions, scales, floats, integers.
    const uint32_t counts[5] = {c.positions, c.quaternions, c.scales, c.floats, c.ints};
    const uint32_t total = c.positions + c.quaternions + c.scales + c.floats + c.ints;
    const size_t header = AlignUp(sizeof(ValueWeights), 4);
    uint8_t* block = static_cast<uint8_t*>(alloc.Allocate(header + sizeof(float) * total, 4));
    ValueWeights* weights = new (block) ValueWeights();
    float* storage = total > 0 ? reinterpret_cast<float*>(block + header) : nullptr;
    OffsetPtr<float>* const fields[5] = {&weights->m_PositionValues, &weights->m_QuaternionValues, &weights->m_ScaleValues, &weights->m_FloatValues,
        &weights->m_IntValues};
    uint32_t* const countFields[5] = {&weights->m_PositionCount, &weights->m_QuaternionCount, &weights->m_ScaleCount, &weights->m_FloatCount,
        &weights->m_IntCount};
    PointRecord(*weights, storage, counts, fields, countFields);
    // Zero bytes are also the float 0.0.
    if (storage != nullptr)
        std::memset(storage, 0, sizeof(float) * total);
    return weights;
}

void DestroyValueWeights(ValueWeights* weights, memory::Allocator& alloc)
{
    if (weights != nullptr)
        alloc.Deallocate(weights);
}

// Writes the same byte to the arrays of all five kinds; those without values are null and must not
// reach `memset`.
void SetValueMask(ValueMask& mask, uint8_t flag)
{
    const uint32_t counts[5] = {mask.m_PositionCount, mask.m_QuaternionCount, mask.m_ScaleCount, mask.m_FloatCount, mask.m_IntCount};
    uint8_t* const arrays[5] = {mask.m_PositionValues.Get(), mask.m_QuaternionValues.Get(), mask.m_ScaleValues.Get(), mask.m_FloatValues.Get(),
        mask.m_IntValues.Get()};
    for (int k = 0; k < 5; ++k)
        if (arrays[k] != nullptr)
            std::memset(arrays[k], flag, counts[k]);
}

void SetFloatMask(ValueMask& mask, uint8_t flag)
{
    if (!mask.m_FloatValues.IsNull())
        std::memset(mask.m_FloatValues.Get(), flag, mask.m_FloatCount);
}

namespace
{
// Combines as far as the shorter array goes; further entries of `dst` stay as they are. `op` sees
// one position at a time, so both masks may be the same object.
template<class Op>
void CombineMasks(ValueMask& dst, const ValueMask& src, bool floatsOnly, Op op)
{
    auto run = [&](uint8_t* d, const uint8_t* s, uint32_t dc, uint32_t sc) {
        const uint32_t n = dc < sc ? dc : sc;
        for (uint32_t i = 0; i < n; ++i)
            d[i] = op(d[i], s[i]);
    };
    // Floats come first so that the float-only forms can stop right after them.
    run(dst.m_FloatValues.Get(), src.m_FloatValues.Get(), dst.m_FloatCount, src.m_FloatCount);
    if (floatsOnly)
        return;
    run(dst.m_PositionValues.Get(), src.m_PositionValues.Get(), dst.m_PositionCount, src.m_PositionCount);
    run(dst.m_QuaternionValues.Get(), src.m_QuaternionValues.Get(), dst.m_QuaternionCount, src.m_QuaternionCount);
    run(dst.m_ScaleValues.Get(), src.m_ScaleValues.Get(), dst.m_ScaleCount, src.m_ScaleCount);
    run(dst.m_IntValues.Get(), src.m_IntValues.Get(), dst.m_IntCount, src.m_IntCount);
}
}

void CopyValueMask(ValueMask& dst, const ValueMask& src)
{
    CombineMasks(dst, src, false, [](uint8_t, uint8_t s) { return s; });
}
void CopyFloatMask(ValueMask& dst, const ValueMask& src)
{
    CombineMasks(dst, src, true, [](uint8_t, uint8_t s) { return s; });
}
void OrValueMask(ValueMask& dst, const ValueMask& src)
{
    // Yields exactly 0 or 1 whatever nonzero bytes go in, whereas the copies above keep the byte
    // as it is.
    CombineMasks(dst, src, false, [](uint8_t d, uint8_t s) { return uint8_t((d | s) != 0); });
}
void OrFloatMask(ValueMask& dst, const ValueMask& src)
{
    CombineMasks(dst, src, true, [](uint8_t d, uint8_t s) { return uint8_t((d | s) != 0); });
}
void AndValueMask(ValueMask& dst, const ValueMask& src)
{
    CombineMasks(dst, src, false, [](uint8_t d, uint8_t s) { return uint8_t(d != 0 && s != 0); });
}
void InvertValueMask(ValueMask& mask)
{
    // The mask is its own source here, and `op` ignores the second argument.
    CombineMasks(mask, mask, false, [](uint8_t d, uint8_t) { return uint8_t(d == 0); });
}

// Touches at most three entries, those of the root's position, rotation and scale. A root index
// out of range is passed over.
void SetRootMask(ValueMask& mask, const RootIndices& root, uint8_t flag)
{
    if (InRange(root.position, mask.m_PositionCount))
        mask.m_PositionValues[root.position] = flag;
    if (InRange(root.quaternion, mask.m_QuaternionCount))
        mask.m_QuaternionValues[root.quaternion] = flag;
    if (InRange(root.scale, mask.m_ScaleCount))
        mask.m_ScaleValues[root.scale] = flag;
}

// Only the range of `dst` is checked, so `src` has to cover the root indices too.
void CopyRootMask(ValueMask& dst, const ValueMask& src, const RootIndices& root)
{
    if (InRange(root.position, dst.m_PositionCount))
        dst.m_PositionValues[root.position] = src.m_PositionValues[root.position];
    if (InRange(root.quaternion, dst.m_QuaternionCount))
        dst.m_QuaternionValues[root.quaternion] = src.m_QuaternionValues[root.quaternion];
    if (InRange(root.scale, dst.m_ScaleCount))
        dst.m_ScaleValues[root.scale] = src.m_ScaleValues[root.scale];
}

// The byte is repeated through the float and is not converted: 0 gives 0.0, but 1 gives about
// 2.4e-38 and not 1.0.
void SetValueWeights(ValueWeights& weights, uint8_t byte)
{
    const uint32_t counts[5] = {weights.m_PositionCount, weights.m_QuaternionCount, weights.m_ScaleCount, weights.m_IntCount, weights.m_FloatCount};
    float* const arrays[5] = {weights.m_PositionValues.Get(), weights.m_QuaternionValues.Get(), weights.m_ScaleValues.Get(),
        weights.m_IntValues.Get(), weights.m_FloatValues.Get()};
    for (int k = 0; k < 5; ++k)
        if (arrays[k] != nullptr)
            std::memset(arrays[k], byte, sizeof(float) * counts[k]);
}

namespace
{
template<class T>
void CopyArray(T* dst, const T* src, uint32_t dc, uint32_t sc)
{
    const uint32_t n = dc < sc ? dc : sc;
    for (uint32_t i = 0; i < n; ++i)
        dst[i] = src[i];
}
}

// Arrays of different length are copied up to the shorter one, and the rest of `dst` keeps its
// values. This is the whole copy that includes bools; the masked one cannot, having no flags for
// them.
void CopyValues(const ValueArray& src, ValueArray& dst)
{
    CopyArray(dst.m_PositionValues.Get(), src.m_PositionValues.Get(), dst.m_PositionCount, src.m_PositionCount);
    CopyArray(dst.m_QuaternionValues.Get(), src.m_QuaternionValues.Get(), dst.m_QuaternionCount, src.m_QuaternionCount);
    CopyArray(dst.m_ScaleValues.Get(), src.m_ScaleValues.Get(), dst.m_ScaleCount, src.m_ScaleCount);
    CopyArray(dst.m_FloatValues.Get(), src.m_FloatValues.Get(), dst.m_FloatCount, src.m_FloatCount);
    CopyArray(dst.m_IntValues.Get(), src.m_IntValues.Get(), dst.m_IntCount, src.m_IntCount);
    CopyArray(dst.m_BoolValues.Get(), src.m_BoolValues.Get(), dst.m_BoolCount, src.m_BoolCount);
}

void CopyFloatValues(const ValueArray& src, ValueArray& dst)
{
    CopyArray(dst.m_FloatValues.Get(), src.m_FloatValues.Get(), dst.m_FloatCount, src.m_FloatCount);
}

void CopyRootValues(const ValueArray& src, ValueArray& dst, const RootIndices& root)
{
    if (InRange(root.position, dst.m_PositionCount) && InRange(root.position, src.m_PositionCount))
        dst.m_PositionValues[root.position] = src.m_PositionValues[root.position];
    if (InRange(root.quaternion, dst.m_QuaternionCount) && InRange(root.quaternion, src.m_QuaternionCount))
        dst.m_QuaternionValues[root.quaternion] = src.m_QuaternionValues[root.quaternion];
    if (InRange(root.scale, dst.m_ScaleCount) && InRange(root.scale, src.m_ScaleCount))
        dst.m_ScaleValues[root.scale] = src.m_ScaleValues[root.scale];
}

// Entries that are masked out keep their value in `dst`. The loops run to the counts of `dst`, so
// `src` must share its layout.
void CopyValuesMasked(const ValueArray& src, ValueArray& dst, const ValueMask& mask)
{
    // Each array is found once: a value stored could, for all the compiler knows, be an
    // array's offset, which would be read again for every value.
    auto copy = [](const uint8_t* on, uint32_t count, const auto* from, auto* to) { ForMasked(on, count, [&](uint32_t i) { to[i] = from[i]; }); };
    copy(mask.m_PositionValues.Get(), dst.m_PositionCount, src.m_PositionValues.Get(), dst.m_PositionValues.Get());
    copy(mask.m_QuaternionValues.Get(), dst.m_QuaternionCount, src.m_QuaternionValues.Get(), dst.m_QuaternionValues.Get());
    copy(mask.m_ScaleValues.Get(), dst.m_ScaleCount, src.m_ScaleValues.Get(), dst.m_ScaleValues.Get());
    copy(mask.m_FloatValues.Get(), dst.m_FloatCount, src.m_FloatValues.Get(), dst.m_FloatValues.Get());
    copy(mask.m_IntValues.Get(), dst.m_IntCount, src.m_IntValues.Get(), dst.m_IntValues.Get());
}

void CopyFloatValuesMasked(const ValueArray& src, ValueArray& dst, const ValueMask& mask)
{
    ForMasked(mask.m_FloatValues.Get(), dst.m_FloatCount, [&](uint32_t i) { dst.m_FloatValues[i] = src.m_FloatValues[i]; });
}

// Covers positions, quaternions and scales only. Floats and ints need a separate call to
// `FloatValuesFromClip`, unlike the other whole forms below, which include their float form. A
// null `filter` means that all entries are wanted.
void ValuesFromClip(const ValueArray& defaults, const float* c, const ClipBindings& bindings, ValueArray& dst, ValueMask& dstMask, bool flag,
    const ValueMask* filter)
{
    VectorsFromClip(dst.m_PositionCount, filter != nullptr, filter != nullptr ? filter->m_PositionValues.Get() : nullptr, bindings.positions, defaults.m_PositionValues.Get(), c,
        dst.m_PositionValues.Get(), dstMask.m_PositionValues.Get(), flag);
    // Each array is found once, as for the vectors.
    {
        const uint32_t count = dst.m_QuaternionCount;
        const uint8_t* const wanted = filter != nullptr ? filter->m_QuaternionValues.Get() : nullptr;
        const int16_t* const curves = bindings.quaternions;
        const float4* const def = defaults.m_QuaternionValues.Get();
        float4* const values = dst.m_QuaternionValues.Get();
        uint8_t* const marks = dstMask.m_QuaternionValues.Get();
        for (uint32_t i = 0; i < count; ++i)
        {
            if (filter != nullptr && !On(wanted, i))
                continue;
            // Quaternion curves, the usual form, here; Euler curves and defaults below.
            if (const int16_t b = BindingAt(curves, i); b >= 0)
            {
                values[i] = QuaternionFromCurves(c + b);
                marks[i] = 1;
            }
            else
                QuaternionFromClip(def[i], c, bindings, i, values[i], marks[i], flag);
        }
    }
    VectorsFromClip(dst.m_ScaleCount, filter != nullptr, filter != nullptr ? filter->m_ScaleValues.Get() : nullptr, bindings.scales, defaults.m_ScaleValues.Get(), c,
        dst.m_ScaleValues.Get(), dstMask.m_ScaleValues.Get(), flag);
}

void FloatValuesFromClip(const ValueArray& defaults, const float* c, const ClipBindings& bindings, ValueArray& dst, ValueMask& dstMask, bool flag,
    const ValueMask* filter)
{
    FloatsFromClip(defaults, c, bindings, dst, dstMask, flag, filter);
}

// Applies the same rules to the root alone, without a filter. Scales go through `PositionFromClip`
// because both are three curves with a fourth component of zero.
void RootValuesFromClip(const ValueArray& defaults, const float* c, const ClipBindings& bindings, ValueArray& dst, ValueMask& dstMask, bool flag,
    const RootIndices& root)
{
    if (InRange(root.position, dst.m_PositionCount))
        PositionFromClip(defaults.m_PositionValues[root.position], c, BindingAt(bindings.positions, root.position), dst.m_PositionValues[root.position],
            dstMask.m_PositionValues[root.position], flag);
    if (InRange(root.quaternion, dst.m_QuaternionCount))
        QuaternionFromClip(defaults.m_QuaternionValues[root.quaternion], c, bindings, root.quaternion, dst.m_QuaternionValues[root.quaternion],
            dstMask.m_QuaternionValues[root.quaternion], flag);
    if (InRange(root.scale, dst.m_ScaleCount))
        PositionFromClip(defaults.m_ScaleValues[root.scale], c, BindingAt(bindings.scales, root.scale), dst.m_ScaleValues[root.scale],
            dstMask.m_ScaleValues[root.scale], flag);
}

void ClipStartStopValues(const ClipMuscleConstant& clip, const ClipBindings& bindings, const ValueMask& mask, ValueArray& start, ValueArray& stop,
    ValueArray& reference)
{
    // A clip without start and stop values leaves the three arrays untouched, so the caller has to
    // fill them beforehand if it reads them regardless.
    if (clip.m_ValueArrayDelta.IsNull())
        return;
    // The loop bound is the count of `start`; `stop` and `reference` must be laid out alike.
    // Masked values without a curve, such as defaults marked by `flag`, keep what the arrays held.
    ForMasked(mask.m_PositionValues.Get(), start.m_PositionCount, [&](uint32_t i) {
        if (const int16_t b = BindingAt(bindings.positions, i); b >= 0)
            StartStopVector(clip, b, start.m_PositionValues[i], stop.m_PositionValues[i], reference.m_PositionValues[i], 3);
    });
    ForMasked(mask.m_QuaternionValues.Get(), start.m_QuaternionCount, [&](uint32_t i) {
        StartStopQuaternion(clip, bindings, i, start.m_QuaternionValues[i], stop.m_QuaternionValues[i], reference.m_QuaternionValues[i]);
    });
    ForMasked(mask.m_ScaleValues.Get(), start.m_ScaleCount, [&](uint32_t i) {
        if (const int16_t b = BindingAt(bindings.scales, i); b >= 0)
            StartStopVector(clip, b, start.m_ScaleValues[i], stop.m_ScaleValues[i], reference.m_ScaleValues[i], 3);
    });
    StartStopFloats(clip, bindings, mask, start, stop, reference);
}

void ClipStartStopFloatValues(const ClipMuscleConstant& clip, const ClipBindings& bindings, const ValueMask& mask, ValueArray& start,
    ValueArray& stop, ValueArray& reference)
{
    if (!clip.m_ValueArrayDelta.IsNull())
        StartStopFloats(clip, bindings, mask, start, stop, reference);
}

// Turns values into differences from a reference, for additive blending. Scales are subtracted and
// not divided, so 1.5 over a reference of 1 gives 0.5, which the additive blend adds back. Ints
// are left alone.
void SubtractReference(ValueArray& values, const ValueArray& reference, const ValueMask& mask)
{
    ForMasked(mask.m_PositionValues.Get(), values.m_PositionCount,
        [&](uint32_t i) { values.m_PositionValues[i] = values.m_PositionValues[i] - reference.m_PositionValues[i]; });
    ForMasked(mask.m_QuaternionValues.Get(), values.m_QuaternionCount, [&](uint32_t i) {
        // Conjugate of the reference times the value is the rotation that, multiplied on the right
        // of the reference, gives the value. The order has to agree with the additive case of
        // `BlendQuaternion`.
        values.m_QuaternionValues[i] = normalize4(quatMul(quatConj(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
    });
    ForMasked(mask.m_ScaleValues.Get(), values.m_ScaleCount,
        [&](uint32_t i) { values.m_ScaleValues[i] = values.m_ScaleValues[i] - reference.m_ScaleValues[i]; });
    SubtractFloatReference(values, reference, mask);
}

void SubtractFloatReference(ValueArray& values, const ValueArray& reference, const ValueMask& mask)
{
    ForMasked(mask.m_FloatValues.Get(), values.m_FloatCount, [&](uint32_t i) { values.m_FloatValues[i] -= reference.m_FloatValues[i]; });
}

void SubtractRootReference(ValueArray& values, const ValueArray& reference, const ValueMask& mask, const RootIndices& root)
{
    if (InRange(root.position, values.m_PositionCount) && On(mask.m_PositionValues.Get(), root.position))
        values.m_PositionValues[root.position] = values.m_PositionValues[root.position] - reference.m_PositionValues[root.position];
    if (InRange(root.quaternion, values.m_QuaternionCount) && On(mask.m_QuaternionValues.Get(), root.quaternion))
        values.m_QuaternionValues[root.quaternion] =
            normalize4(quatMul(quatConj(reference.m_QuaternionValues[root.quaternion]), values.m_QuaternionValues[root.quaternion]));
    if (InRange(root.scale, values.m_ScaleCount) && On(mask.m_ScaleValues.Get(), root.scale))
        values.m_ScaleValues[root.scale] = values.m_ScaleValues[root.scale] - reference.m_ScaleValues[root.scale];
}

namespace
{
// Multiplies q on the right by the weighted rotation leading from b to a. If a equals b, that is
// the identity and q keeps its rotation.
float4 RotationDelta(const float4& q, const float4& a, const float4& b, float w)
{
    return normalize4(quatMul(q, QuaternionWeight(quatMul(quatConj(b), a), w)));
}
}

// Adds (a - b) * w to each masked value: 5 with a = 3, b = 1 and w = 2 becomes 9. Nothing limits
// w, so a negative one takes the difference off. Ints do not take part.
void AddWeightedDelta(ValueArray& values, const ValueArray& a, const ValueArray& b, float w, const ValueMask& mask)
{
    ForMasked(mask.m_PositionValues.Get(), values.m_PositionCount,
        [&](uint32_t i) { values.m_PositionValues[i] = values.m_PositionValues[i] + (a.m_PositionValues[i] - b.m_PositionValues[i]) * w; });
    ForMasked(mask.m_QuaternionValues.Get(), values.m_QuaternionCount, [&](uint32_t i) {
        values.m_QuaternionValues[i] = RotationDelta(values.m_QuaternionValues[i], a.m_QuaternionValues[i], b.m_QuaternionValues[i], w);
    });
    ForMasked(mask.m_ScaleValues.Get(), values.m_ScaleCount,
        [&](uint32_t i) { values.m_ScaleValues[i] = values.m_ScaleValues[i] + (a.m_ScaleValues[i] - b.m_ScaleValues[i]) * w; });
    AddWeightedFloatDelta(values, a, b, w, mask);
}

void AddWeightedFloatDelta(ValueArray& values, const ValueArray& a, const ValueArray& b, float w, const ValueMask& mask)
{
    ForMasked(mask.m_FloatValues.Get(), values.m_FloatCount,
        [&](uint32_t i) { values.m_FloatValues[i] += w * (a.m_FloatValues[i] - b.m_FloatValues[i]); });
}

void AddWeightedRootDelta(ValueArray& values, const ValueArray& a, const ValueArray& b, float w, const ValueMask& mask, const RootIndices& root)
{
    if (InRange(root.position, values.m_PositionCount) && On(mask.m_PositionValues.Get(), root.position))
        values.m_PositionValues[root.position] =
            values.m_PositionValues[root.position] + (a.m_PositionValues[root.position] - b.m_PositionValues[root.position]) * w;
    if (InRange(root.quaternion, values.m_QuaternionCount) && On(mask.m_QuaternionValues.Get(), root.quaternion))
        values.m_QuaternionValues[root.quaternion] =
            RotationDelta(values.m_QuaternionValues[root.quaternion], a.m_QuaternionValues[root.quaternion], b.m_QuaternionValues[root.quaternion], w);
    if (InRange(root.scale, values.m_ScaleCount) && On(mask.m_ScaleValues.Get(), root.scale))
        values.m_ScaleValues[root.scale] = values.m_ScaleValues[root.scale] + (a.m_ScaleValues[root.scale] - b.m_ScaleValues[root.scale]) * w;
}

// Call once per input, with `accMask` cleared before the first. Old contents of `acc` and
// `weights` do no harm, because an unmarked entry is reset on its first input. Afterwards a
// value's weight covers only the inputs that had it masked in, so it can differ from value to
// value.
void AccumulateWeighted(const ValueArray& in, const ValueMask& inMask, float w, ValueArray& acc, ValueMask& accMask, ValueWeights& weights)
{
    ForMasked(inMask.m_PositionValues.Get(), acc.m_PositionCount, [&](uint32_t i) {
        AccumulateVector(in.m_PositionValues[i], w, acc.m_PositionValues[i], accMask.m_PositionValues[i], weights.m_PositionValues[i]);
    });
    ForMasked(inMask.m_QuaternionValues.Get(), acc.m_QuaternionCount, [&](uint32_t i) {
        AccumulateQuaternion(in.m_QuaternionValues[i], w, acc.m_QuaternionValues[i], accMask.m_QuaternionValues[i], weights.m_QuaternionValues[i]);
    });
    ForMasked(inMask.m_ScaleValues.Get(), acc.m_ScaleCount,
        [&](uint32_t i) { AccumulateVector(in.m_ScaleValues[i], w, acc.m_ScaleValues[i], accMask.m_ScaleValues[i], weights.m_ScaleValues[i]); });
    AccumulateWeightedFloats(in, inMask, w, acc, accMask, weights);
    ForMasked(inMask.m_IntValues.Get(), acc.m_IntCount, [&](uint32_t i) {
        // Ints cannot be averaged, so one input is chosen. The starting weight of -1 lies below
        // any regular weight, which lets even an input of weight 0 supply its value. Inputs 7, 9
        // and 4 with weights 0.3, 0.5 and 0.2 give 9.
        if (accMask.m_IntValues[i] == 0)
        {
            acc.m_IntValues[i] = 0;
            weights.m_IntValues[i] = -1.0f;
            accMask.m_IntValues[i] = 1;
        }
        // The input with the largest weight wins; the first one a tie.
        if (weights.m_IntValues[i] < w)
        {
            weights.m_IntValues[i] = w;
            acc.m_IntValues[i] = in.m_IntValues[i];
        }
    });
}

void AccumulateWeightedFloats(const ValueArray& in, const ValueMask& inMask, float w, ValueArray& acc, ValueMask& accMask, ValueWeights& weights)
{
    ForMasked(inMask.m_FloatValues.Get(), acc.m_FloatCount,
        [&](uint32_t i) { AccumulateScalar(in.m_FloatValues[i], w, acc.m_FloatValues[i], accMask.m_FloatValues[i], weights.m_FloatValues[i]); });
}

// Uses the same mask, sums and weights as the whole form, so it is finished by
// `CompleteRootWithDefaults` with the same root indices.
void AccumulateWeightedRoot(const ValueArray& in, const ValueMask& inMask, float w, ValueArray& acc, ValueMask& accMask, ValueWeights& weights,
    const RootIndices& root)
{
    if (InRange(root.position, acc.m_PositionCount) && On(inMask.m_PositionValues.Get(), root.position))
        AccumulateVector(in.m_PositionValues[root.position], w, acc.m_PositionValues[root.position], accMask.m_PositionValues[root.position],
            weights.m_PositionValues[root.position]);
    if (InRange(root.quaternion, acc.m_QuaternionCount) && On(inMask.m_QuaternionValues.Get(), root.quaternion))
        AccumulateQuaternion(in.m_QuaternionValues[root.quaternion], w, acc.m_QuaternionValues[root.quaternion],
            accMask.m_QuaternionValues[root.quaternion], weights.m_QuaternionValues[root.quaternion]);
    if (InRange(root.scale, acc.m_ScaleCount) && On(inMask.m_ScaleValues.Get(), root.scale))
        AccumulateVector(in.m_ScaleValues[root.scale], w, acc.m_ScaleValues[root.scale], accMask.m_ScaleValues[root.scale], weights.m_ScaleValues[root.scale]);
}

// Belongs after the last input and runs once: the weights are not updated, so a second run would
// add the missing share of the defaults again. Ints need no completion, as they already hold the
// chosen input.
void CompleteWithDefaults(const ValueArray* defaults, const ValueMask& mask, const ValueWeights& weights, ValueArray& values)
{
    ForMasked(mask.m_PositionValues.Get(), values.m_PositionCount, [&](uint32_t i) {
        CompleteVector(defaults != nullptr ? &defaults->m_PositionValues[i] : nullptr, weights.m_PositionValues[i], values.m_PositionValues[i]);
    });
    ForMasked(mask.m_QuaternionValues.Get(), values.m_QuaternionCount, [&](uint32_t i) {
        CompleteQuaternion(defaults != nullptr ? &defaults->m_QuaternionValues[i] : nullptr, weights.m_QuaternionValues[i], values.m_QuaternionValues[i]);
    });
    ForMasked(mask.m_ScaleValues.Get(), values.m_ScaleCount, [&](uint32_t i) {
        CompleteVector(defaults != nullptr ? &defaults->m_ScaleValues[i] : nullptr, weights.m_ScaleValues[i], values.m_ScaleValues[i]);
    });
    CompleteFloatsWithDefaults(defaults, mask, weights, values);
}

// Plain sums need no normalising, so without defaults this changes nothing.
void CompleteFloatsWithDefaults(const ValueArray* defaults, const ValueMask& mask, const ValueWeights& weights, ValueArray& values)
{
    ForMasked(mask.m_FloatValues.Get(), values.m_FloatCount, [&](uint32_t i) {
        if (defaults != nullptr && weights.m_FloatValues[i] < 1.0f)
            values.m_FloatValues[i] += (1.0f - weights.m_FloatValues[i]) * defaults->m_FloatValues[i];
    });
}

void CompleteRootWithDefaults(const ValueArray* defaults, const ValueMask& mask, const ValueWeights& weights, ValueArray& values,
    const RootIndices& root)
{
    if (InRange(root.position, values.m_PositionCount) && On(mask.m_PositionValues.Get(), root.position))
        CompleteVector(defaults != nullptr ? &defaults->m_PositionValues[root.position] : nullptr, weights.m_PositionValues[root.position],
            values.m_PositionValues[root.position]);
    // The root rotation is normalised here even when `defaults` is null, as in the whole form.
    if (InRange(root.quaternion, values.m_QuaternionCount) && On(mask.m_QuaternionValues.Get(), root.quaternion))
        CompleteQuaternion(defaults != nullptr ? &defaults->m_QuaternionValues[root.quaternion] : nullptr, weights.m_QuaternionValues[root.quaternion],
            values.m_QuaternionValues[root.quaternion]);
    if (InRange(root.scale, values.m_ScaleCount) && On(mask.m_ScaleValues.Get(), root.scale))
        CompleteVector(defaults != nullptr ? &defaults->m_ScaleValues[root.scale] : nullptr, weights.m_ScaleValues[root.scale],
            values.m_ScaleValues[root.scale]);
}

// Layers have to be applied from the bottom up, as each one reads what the previous ones left in
// `dst`. A value that no lower layer marked starts from the default instead, so old contents of
// `dst` do not show through.
void BlendLayer(const ValueArray& in, const ValueMask& inMask, float w, bool additive, const ValueArray& defaults, ValueArray& dst, ValueMask& dstMask)
{
    ForMasked(inMask.m_PositionValues.Get(), dst.m_PositionCount, [&](uint32_t i) {
        const float4 base = dstMask.m_PositionValues[i] != 0 ? dst.m_PositionValues[i] : defaults.m_PositionValues[i];
        BlendVector(in.m_PositionValues[i], w, additive, base, dst.m_PositionValues[i]);
        // Marked after the base was chosen, since marking earlier would make an old value look
        // like the result of a lower layer.
        dstMask.m_PositionValues[i] = 1;
    });
    ForMasked(inMask.m_QuaternionValues.Get(), dst.m_QuaternionCount, [&](uint32_t i) {
        const float4 base = dstMask.m_QuaternionValues[i] != 0 ? dst.m_QuaternionValues[i] : defaults.m_QuaternionValues[i];
        BlendQuaternion(in.m_QuaternionValues[i], w, additive, base, dst.m_QuaternionValues[i]);
        dstMask.m_QuaternionValues[i] = 1;
    });
    ForMasked(inMask.m_ScaleValues.Get(), dst.m_ScaleCount, [&](uint32_t i) {
        const float4 base = dstMask.m_ScaleValues[i] != 0 ? dst.m_ScaleValues[i] : defaults.m_ScaleValues[i];
        BlendVector(in.m_ScaleValues[i], w, additive, base, dst.m_ScaleValues[i]);
        dstMask.m_ScaleValues[i] = 1;
    });
    BlendFloatLayer(in, inMask, w, additive, defaults, dst, dstMask);
    ForMasked(inMask.m_IntValues.Get(), dst.m_IntCount, [&](uint32_t i) {
        const int32_t base = dstMask.m_IntValues[i] != 0 ? dst.m_IntValues[i] : defaults.m_IntValues[i];
        // An int switches over instead of blending, and `additive` has no effect on it. At exactly
        // 0.5 the base stays.
        dst.m_IntValues[i] = w > 0.5f ? in.m_IntValues[i] : base;
        dstMask.m_IntValues[i] = 1;
    });
}

void BlendFloatLayer(const ValueArray& in, const ValueMask& inMask, float w, bool additive, const ValueArray& defaults, ValueArray& dst,
    ValueMask& dstMask)
{
    ForMasked(inMask.m_FloatValues.Get(), dst.m_FloatCount, [&](uint32_t i) {
        // For an unmarked float with a default of 2, an input of 6 at weight 0.5 gives 4, whatever
        // `dst` held before.
        const float base = dstMask.m_FloatValues[i] != 0 ? dst.m_FloatValues[i] : defaults.m_FloatValues[i];
        BlendScalar(in.m_FloatValues[i], w, additive, base, dst.m_FloatValues[i]);
        dstMask.m_FloatValues[i] = 1;
    });
}

void BlendRootLayer(const ValueArray& in, const ValueMask& inMask, float w, bool additive, const ValueArray& defaults, ValueArray& dst,
    ValueMask& dstMask, const RootIndices& root)
{
    if (InRange(root.position, dst.m_PositionCount) && On(inMask.m_PositionValues.Get(), root.position))
    {
        const int32_t i = root.position;
        // The conditional may yield the element of `dst` that is also the output, which the blend
        // helpers allow for.
        BlendVector(in.m_PositionValues[i], w, additive, dstMask.m_PositionValues[i] != 0 ? dst.m_PositionValues[i] : defaults.m_PositionValues[i],
            dst.m_PositionValues[i]);
        dstMask.m_PositionValues[i] = 1;
    }
    if (InRange(root.quaternion, dst.m_QuaternionCount) && On(inMask.m_QuaternionValues.Get(), root.quaternion))
    {
        const int32_t i = root.quaternion;
        BlendQuaternion(in.m_QuaternionValues[i], w, additive,
            dstMask.m_QuaternionValues[i] != 0 ? dst.m_QuaternionValues[i] : defaults.m_QuaternionValues[i], dst.m_QuaternionValues[i]);
        dstMask.m_QuaternionValues[i] = 1;
    }
    if (InRange(root.scale, dst.m_ScaleCount) && On(inMask.m_ScaleValues.Get(), root.scale))
    {
        const int32_t i = root.scale;
        BlendVector(in.m_ScaleValues[i], w, additive, dstMask.m_ScaleValues[i] != 0 ? dst.m_ScaleValues[i] : defaults.m_ScaleValues[i],
            dst.m_ScaleValues[i]);
        dstMask.m_ScaleValues[i] = 1;
    }
}

namespace
{
// `m_Index` counts within a kind, so source and destination usually differ in it. Both are checked
// against their arrays, and a value missing on either side is skipped. The type is taken from the
// source alone, so the callers compare the types first.
void CopyOneByKind(const ValueArray& src, const ValueConstant& s, ValueArray& dst, const ValueConstant& d)
{
    switch (s.m_Type)
    {
    case kPositionType:
        if (s.m_Index < src.m_PositionCount && d.m_Index < dst.m_PositionCount)
            dst.m_PositionValues[d.m_Index] = src.m_PositionValues[s.m_Index];
        break;
    case kQuaternionType:
        if (s.m_Index < src.m_QuaternionCount && d.m_Index < dst.m_QuaternionCount)
            dst.m_QuaternionValues[d.m_Index] = src.m_QuaternionValues[s.m_Index];
        break;
    case kScaleType:
        if (s.m_Index < src.m_ScaleCount && d.m_Index < dst.m_ScaleCount)
            dst.m_ScaleValues[d.m_Index] = src.m_ScaleValues[s.m_Index];
        break;
    case kFloatType:
        if (s.m_Index < src.m_FloatCount && d.m_Index < dst.m_FloatCount)
            dst.m_FloatValues[d.m_Index] = src.m_FloatValues[s.m_Index];
        break;
    case kIntType:
        if (s.m_Index < src.m_IntCount && d.m_Index < dst.m_IntCount)
            dst.m_IntValues[d.m_Index] = src.m_IntValues[s.m_Index];
        break;
    case kBoolType:
    case kTriggerType:
        if (s.m_Index < src.m_BoolCount && d.m_Index < dst.m_BoolCount)
            dst.m_BoolValues[d.m_Index] = src.m_BoolValues[s.m_Index];
        break;
    default: break;
    }
}
}

// `map` has one entry per source value, giving its position in the destination description; a
// negative one drops the value. If two sources map to the same destination, the later one stays.
void CopyValuesByID(const ValueArray& src, const ValueArrayConstant& srcConstant, ValueArray& dst, const ValueArrayConstant& dstConstant, const int32_t* map)
{
    for (uint32_t i = 0; i < srcConstant.m_Count; ++i)
    {
        const int32_t j = map[i];
        if (!InRange(j, dstConstant.m_Count))
            continue;
        const ValueConstant& s = srcConstant.m_ValueArray[i];
        const ValueConstant& d = dstConstant.m_ValueArray[j];
        // Values are not converted between types. A trigger does not go into a bool either,
        // although the two share storage.
        if (s.m_Type == d.m_Type)
            CopyOneByKind(src, s, dst, d);
    }
}

// The mapping runs the other way here, with one entry per destination value, so a single source
// can feed several destinations. Destinations without a valid source keep their value.
void CopyValuesByDestinationID(const ValueArray& src, const ValueArrayConstant& srcConstant, ValueArray& dst, const ValueArrayConstant& dstConstant,
    const int32_t* map)
{
    for (uint32_t j = 0; j < dstConstant.m_Count; ++j)
    {
        const int32_t i = map[j];
        if (!InRange(i, srcConstant.m_Count))
            continue;
        const ValueConstant& s = srcConstant.m_ValueArray[i];
        const ValueConstant& d = dstConstant.m_ValueArray[j];
        if (s.m_Type == d.m_Type)
            CopyOneByKind(src, s, dst, d);
    }
}
}
