#include "Runtime/Animation/AnimationSetBindings.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/clips/ClipSamplingBuilder.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/controller/StateMachineRuntime.h"
#include "Runtime/Nubo/NuboScript.h"

#include <cmath>
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>

using namespace vuzuriz::animation;
using vuzuriz::math::float4;

namespace
{
// Two curve groups animate the same value when this key is equal; rotations are one value
// whether a clip gives them as quaternions or as Euler angles (of any order).
using SetValueKey = std::tuple<uint32_t, uint32_t, uint32_t, int32_t, int32_t, bool, uint8_t>;

bool IsTransformValue(uint32_t type)
{
    return type == kPositionType || type == kQuaternionType || type == kScaleType;
}

// Two scripts of one class animate the same value: the first script seen of a class stands for
// every other of that class. A script that is not loaded stands for itself.
class ScriptClasses
{
public:
    int32_t Canonical(int32_t script)
    {
        if (script == 0)
            return 0;
        const NuboScript* live = dynamic_cast<const NuboScript*>(Object::IDToPointer(script));
        ScriptingClassPtr klass = live != nullptr ? live->GetScriptClass() : nullptr;
        if (klass == nullptr)
            return script;
        return m_ByClass.emplace(klass, script).first->second;
    }

private:
    std::map<ScriptingClassPtr, int32_t> m_ByClass;
};

// A muscle curve is the humanoid evaluation's: the set has no value for it.
bool IsMuscleGroup(const ClipCurveGroup& group)
{
    return group.type == kFloatType && group.classID == GenericAnimationBindingCache::kAnimatorClassID &&
           group.customType == GenericAnimationBindingCache::kMuscleCustomType;
}

template<class T>
SetValueKey KeyOf(const T& value, int32_t script)
{
    if (IsTransformValue(value.type))
        return SetValueKey {value.type, value.pathHash, 0, 0, 0, false, 0};
    return SetValueKey {value.type, value.pathHash, value.attributeHash, value.classID, script, value.object, value.customType};
}

int TransformAttributeOrder(uint32_t type)
{
    return type == kPositionType ? 1 : type == kQuaternionType ? 2
                                                               : 3;
}

bool SetValueBefore(const AnimationSetValue& a, const AnimationSetValue& b)
{
    const bool transformA = IsTransformValue(a.type), transformB = IsTransformValue(b.type);
    if (transformA != transformB)
        return transformA;
    if (transformA)
        return std::make_tuple(TransformAttributeOrder(a.type), a.pathHash) < std::make_tuple(TransformAttributeOrder(b.type), b.pathHash);
    return std::make_tuple(a.classID, a.object, a.customType, a.pathHash, a.script, a.attributeHash) <
           std::make_tuple(b.classID, b.object, b.customType, b.pathHash, b.script, b.attributeHash);
}
}

namespace
{
constexpr float kConstantMatch = 1e-6f;

// The set as it is gathered, before it is packed into its block.
struct SetDraft
{
    std::vector<AnimationClip*> clips;
    std::vector<ClipCurveData*> clipData;
    std::vector<AnimationSetValue> values;
    std::vector<size_t> floats, ints, pptrs;
    std::vector<AnimationSetBindings::TransformBinding> transformBindings;
    std::vector<uint8_t> constant;
    std::vector<float> constantValues;
    uint32_t evaluatedTransformCount = 0;
    bool hasRootMotionCurves = false;
    uint32_t positions = 0, quaternions = 0, scales = 0, floatValues = 0, intValues = 0;
    // Per clip the six index maps back to back (positions, quaternions, Euler rotations,
    // scales, floats, integers), the rotation orders and the object-reference flags.
    std::vector<int16_t> maps;
    std::vector<int8_t> orders;
    std::vector<uint8_t> objectFlags;
    // Per clip: how many of its leading curves are sampled each frame.
    std::vector<uint32_t> sampledCurves;

    size_t MapsPerClip() const { return size_t(positions) + 2 * size_t(quaternions) + scales + floatValues + intValues; }
    const int16_t* Map(size_t clip, int kind) const
    {
        const size_t widths[6] = {positions, quaternions, quaternions, scales, floatValues, intValues};
        const int16_t* at = maps.data() + clip * MapsPerClip();
        for (int k = 0; k < kind; ++k)
            at += widths[k];
        return at;
    }
};

// A transform value is constant when every clip that animates it does so with curves of its
// constant part, all at the same values, in the form the value takes (Euler angles of its
// order, or a quaternion); a clip without it leaves it alone. The held values are listed in
// the values' order.
void FindConstantTransforms(SetDraft& set)
{
    const size_t total = size_t(set.positions) + set.quaternions + set.scales;
    set.constant.assign(total, 0);
    std::vector<uint8_t> seen(total, 0), varying(total, 0);
    std::vector<float4> held(total);
    for (size_t c = 0; c < set.clips.size(); ++c)
    {
        const ClipCurveData* data = set.clipData[c];
        if (data == nullptr)
            continue;
        const Clip& clip = data->GetClip();
        const uint32_t firstConstant = clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
        const float* constants = clip.m_ConstantClip.data.IsNull() ? nullptr : clip.m_ConstantClip.data.Get();
        const int16_t* maps[3] = {set.Map(c, 0), set.Map(c, 1), set.Map(c, 3)};
        const int16_t* eulers = set.Map(c, 2);
        const int8_t* orders = set.orders.data() + c * set.quaternions;
        const uint32_t counts[3] = {set.positions, set.quaternions, set.scales};
        for (uint32_t kind = 0, t = 0; kind < 3; ++kind)
            for (uint32_t i = 0; i < counts[kind]; ++i, ++t)
            {
                const bool euler = kind == 1 && eulers[i] >= 0;
                const int16_t curve = euler ? eulers[i] : maps[kind][i];
                if (curve < 0)
                    continue;
                const uint32_t attribute = set.transformBindings[t].attribute;
                const uint32_t width = CurveComponentCount(attribute);
                // Angles held by one clip and a quaternion by another are not comparable.
                const bool sameForm = euler == (attribute == AnimationSetBindings::kEulerAttribute) && (!euler || orders[i] == set.values[t].rotationOrder);
                if (!sameForm || constants == nullptr || uint32_t(curve) < firstConstant || uint32_t(curve) - firstConstant + width > clip.m_ConstantClip.dataSize)
                {
                    varying[t] = 1;
                    continue;
                }
                const float* v = constants + (uint32_t(curve) - firstConstant);
                const float4 value(v[0], v[1], v[2], width == 4 ? v[3] : 0.0f);
                if (!seen[t])
                {
                    seen[t] = 1;
                    held[t] = value;
                    continue;
                }
                for (uint32_t k = 0; k < width; ++k)
                    if (std::fabs((&value.x)[k] - (&held[t].x)[k]) > kConstantMatch)
                        varying[t] = 1;
            }
    }
    set.evaluatedTransformCount = 0;
    set.constantValues.clear();
    for (uint32_t t = 0; t < total; ++t)
    {
        const bool constant = seen[t] && !varying[t];
        set.constant[t] = constant ? 1 : 0;
        if (!constant)
        {
            set.evaluatedTransformCount = t + 1;
            continue;
        }
        const uint32_t width = CurveComponentCount(set.transformBindings[t].attribute);
        set.constantValues.insert(set.constantValues.end(), &held[t].x, &held[t].x + width);
    }
}

// Per clip, the curves up to the end of its last group the set does not hold constant (a
// property or muscle curve is never held), and every curve the clip's root, motion and human
// slots read.
void CountSampledCurves(SetDraft& set)
{
    set.sampledCurves.assign(set.clips.size(), 0);
    const uint32_t counts[3] = {set.positions, set.quaternions, set.scales};
    for (size_t c = 0; c < set.clips.size(); ++c)
    {
        const ClipCurveData* data = set.clipData[c];
        if (data == nullptr)
            continue;
        // The first curves of the groups of values the set holds constant.
        std::vector<int16_t> held;
        const int16_t* maps[3] = {set.Map(c, 0), set.Map(c, 1), set.Map(c, 3)};
        const int16_t* eulers = set.Map(c, 2);
        for (uint32_t kind = 0, t = 0; kind < 3; ++kind)
            for (uint32_t i = 0; i < counts[kind]; ++i, ++t)
                if (set.constant[t])
                    for (const int16_t curve : {maps[kind][i], kind == 1 ? eulers[i] : int16_t(-1)})
                        if (curve >= 0)
                            held.push_back(curve);
        uint32_t count = 0;
        for (const ClipCurveGroup& group : data->GetGroups())
        {
            const bool transform = IsTransformValue(group.type);
            if (transform && std::find(held.begin(), held.end(), group.firstCurve) != held.end())
                continue;
            uint32_t width = 1;
            if (transform)
                width = group.type == kQuaternionType && !group.euler ? 4u : 3u;
            count = std::max(count, uint32_t(group.firstCurve) + width);
        }
        for (const int32_t slot : data->GetConstant().m_IndexArray)
            if (slot >= 0)
                count = std::max(count, uint32_t(slot) + 1);
        set.sampledCurves[c] = std::min(count, data->GetCurveCount());
    }
}

void GatherValues(SetDraft& set)
{
    // The unique values across the clips, then sorted; each type counts its own indices.
    std::map<SetValueKey, size_t> byKey;
    ScriptClasses scripts;
    for (const ClipCurveData* data : set.clipData)
        if (data != nullptr)
            for (const ClipCurveGroup& group : data->GetGroups())
            {
                if (IsMuscleGroup(group) || !byKey.emplace(KeyOf(group, scripts.Canonical(group.script)), 0).second)
                    continue;
                AnimationSetValue value;
                value.type = group.type;
                value.path = group.path;
                value.pathHash = group.pathHash;
                value.attribute = group.attribute;
                value.attributeHash = group.attributeHash;
                value.classID = group.classID;
                value.script = group.script;
                value.object = group.object;
                value.customType = group.customType;
                value.euler = group.type == kQuaternionType && group.euler;
                value.rotationOrder = group.rotationOrder;
                value.stored = group.stored;
                value.binding = group.binding;
                set.hasRootMotionCurves = set.hasRootMotionCurves || (group.type == kPositionType && group.pathHash == 0);
                set.values.push_back(value);
            }
    std::stable_sort(set.values.begin(), set.values.end(), SetValueBefore);
    uint32_t counts[16] = {};
    std::map<SetValueKey, size_t> position;
    for (size_t i = 0; i < set.values.size(); ++i)
    {
        AnimationSetValue& value = set.values[i];
        value.index = counts[value.type]++;
        position[KeyOf(value, scripts.Canonical(value.script))] = i;
        switch (value.type)
        {
        case kPositionType:
        case kQuaternionType:
        case kScaleType:
            set.transformBindings.push_back(AnimationSetBindings::TransformBinding {
                value.pathHash, value.euler ? uint32_t(AnimationSetBindings::kEulerAttribute) : uint32_t(TransformAttributeOrder(value.type))});
            break;
        case kFloatType: set.floats.push_back(i); break;
        case kIntType: (value.object ? set.pptrs : set.ints).push_back(i); break;
        default: break;
        }
    }
    set.positions = counts[kPositionType];
    set.quaternions = counts[kQuaternionType];
    set.scales = counts[kScaleType];
    set.floatValues = counts[kFloatType];
    set.intValues = counts[kIntType];

    // Each clip's curves by value: the first curve of the value's group, -1 where the clip
    // does not animate it.
    const size_t perClip = set.MapsPerClip();
    set.maps.assign(perClip * set.clips.size(), int16_t(-1));
    set.orders.assign(size_t(set.quaternions) * set.clips.size(), 0);
    set.objectFlags.assign(size_t(set.intValues) * set.clips.size(), 0);
    for (size_t c = 0; c < set.clips.size(); ++c)
        if (const ClipCurveData* data = set.clipData[c])
            for (const ClipCurveGroup& group : data->GetGroups())
            {
                if (IsMuscleGroup(group))
                    continue;
                const AnimationSetValue& value = set.values[position.at(KeyOf(group, scripts.Canonical(group.script)))];
                auto map = [&](int kind) { return const_cast<int16_t*>(set.Map(c, kind)); };
                switch (group.type)
                {
                case kPositionType: map(0)[value.index] = int16_t(group.firstCurve); break;
                case kScaleType: map(3)[value.index] = int16_t(group.firstCurve); break;
                case kFloatType: map(4)[value.index] = int16_t(group.firstCurve); break;
                case kIntType:
                    map(5)[value.index] = int16_t(group.firstCurve);
                    set.objectFlags[c * set.intValues + value.index] = group.object ? 1 : 0;
                    break;
                case kQuaternionType:
                    map(group.euler ? 2 : 1)[value.index] = int16_t(group.firstCurve);
                    set.orders[c * set.quaternions + value.index] = group.rotationOrder;
                    break;
                default: break;
                }
            }
}

// Front to back through the set's block; the sizes are measured first with a null block.
class BlockCarver
{
public:
    explicit BlockCarver(uint8_t* block)
        : m_Block(block) {}

    template<class T>
    T* Take(size_t count)
    {
        m_At = (m_At + alignof(T) - 1) & ~(alignof(T) - 1);
        T* entries = m_Block != nullptr ? reinterpret_cast<T*>(m_Block + m_At) : nullptr;
        m_At += sizeof(T) * count;
        return entries;
    }
    template<class T>
    void Fill(vuzuriz::memory::CarvedArray<T>& array, size_t count)
    {
        array.entries = count > 0 ? Take<T>(count) : nullptr;
        array.count = static_cast<uint32_t>(count);
        if (array.entries != nullptr)
            for (size_t i = 0; i < count; ++i)
                new (array.entries + i) T();
    }
    size_t Size() const { return m_At; }

private:
    uint8_t* m_Block;
    size_t m_At = 0;
};

constexpr size_t kSetAlignment = 16;

// The header, the arrays in their order, then the index maps; the value array comes after.
template<class Carve>
void CarveSet(AnimationSetBindings& set, const SetDraft& draft, Carve& carve)
{
    carve.Fill(set.values, draft.values.size());
    carve.Fill(set.floatBindings, draft.floats.size());
    carve.Fill(set.intBindings, draft.ints.size());
    carve.Fill(set.pptrBindings, draft.pptrs.size());
    carve.Fill(set.transformBindings, draft.transformBindings.size());
    carve.Fill(set.transformConstancy, draft.constant.size());
    carve.Fill(set.constantValues, draft.constantValues.size());
    carve.Fill(set.clips, draft.clips.size());
    carve.Fill(set.clipData, draft.clipData.size());
    carve.Fill(set.clipTable, draft.clips.size());
    carve.Fill(set.genericBindings, draft.floats.size() + draft.ints.size() + draft.pptrs.size() + draft.transformBindings.size());
}

// The value array lists the floats, the integers, the object references, then the transforms
// (each in the set's order), as positions in the draft's values.
std::vector<size_t> ListedValues(const SetDraft& draft)
{
    std::vector<size_t> listed(draft.floats);
    listed.insert(listed.end(), draft.ints.begin(), draft.ints.end());
    listed.insert(listed.end(), draft.pptrs.begin(), draft.pptrs.end());
    for (size_t i = 0; i < draft.values.size(); ++i)
        if (IsTransformValue(draft.values[i].type))
            listed.push_back(i);
    return listed;
}

// Copies the draft's values, bindings, constancy and clips into the carved set.
void FillSetFromDraft(AnimationSetBindings& set, const SetDraft& draft)
{
    std::copy(draft.values.begin(), draft.values.end(), set.values.begin());
    auto view = [&](auto& array, const std::vector<size_t>& positions) {
        for (size_t i = 0; i < positions.size(); ++i)
            array[i] = &set.values[positions[i]];
    };
    view(set.floatBindings, draft.floats);
    view(set.intBindings, draft.ints);
    view(set.pptrBindings, draft.pptrs);
    set.floatCount = set.floatBindings.size();
    set.intCount = set.intBindings.size();
    set.pptrCount = set.pptrBindings.size();
    std::copy(draft.transformBindings.begin(), draft.transformBindings.end(), set.transformBindings.begin());
    set.transformCount = set.transformBindings.size();
    for (size_t t = 0; t < draft.constant.size(); ++t)
        set.transformConstancy[t].constant = draft.constant[t] != 0;
    std::copy(draft.constantValues.begin(), draft.constantValues.end(), set.constantValues.begin());
    set.constantValueCount = set.constantValues.size();
    set.evaluatedTransformCount = draft.evaluatedTransformCount;
    set.hasRootMotionCurves = draft.hasRootMotionCurves;
    std::copy(draft.clips.begin(), draft.clips.end(), set.clips.begin());
    std::copy(draft.clipData.begin(), draft.clipData.end(), set.clipData.begin());
}

// The value array constant and the generic bindings, one entry per listed value: a property
// is known by its attribute, a transform value by its path. Finds the gravity weight's float.
void FillValueConstant(AnimationSetBindings& set, const std::vector<size_t>& listed, vuzuriz::memory::InPlaceAllocator& constantSpace)
{
    set.valueConstant = CreateValueArrayConstant(static_cast<uint32_t>(listed.size()), kFloatType, constantSpace);
    const uint32_t gravityWeight = GetNameId(kGravityWeightNameId);
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const AnimationSetValue& value = set.values[listed[i]];
        const uint32_t id = IsTransformValue(value.type) ? value.pathHash : value.attributeHash;
        set.valueConstant->m_ValueArray[i] = ValueConstant {id, value.type, value.index};
        set.genericBindings[i] = AnimationGenericBindingEntry {value.pathHash, value.type, value.index, value.classID, value.attributeHash};
        if (value.type == kFloatType && id == gravityWeight && set.gravityWeightIndex < 0)
            set.gravityWeightIndex = int32_t(i);
    }
}

// Each clip's entry: its index maps (positions, rotations, Euler rotations, scales, floats,
// integers), rotation orders and object flags within the carved arrays, and its objects.
void FillClipTable(AnimationSetBindings& set, const SetDraft& draft, const int16_t* maps, const int8_t* orders, const uint8_t* objectFlags)
{
    for (size_t c = 0; c < set.clipTable.size(); ++c)
    {
        AnimationClipBindingEntry& entry = set.clipTable[c];
        entry.clip = set.clips[c];
        entry.data = set.clipData[c];
        ClipBindings& bindings = entry.bindings;
        const int16_t* at = maps + c * draft.MapsPerClip();
        bindings.positions = at;
        bindings.quaternions = at += draft.positions;
        bindings.eulers = at += draft.quaternions;
        bindings.scales = at += draft.quaternions;
        bindings.floats = at += draft.scales;
        bindings.ints = at + draft.floatValues;
        bindings.rotationOrders = orders + c * draft.quaternions;
        bindings.intIsObject = objectFlags + c * draft.intValues;
        entry.sampledCurveCount = draft.sampledCurves[c];
        if (entry.data != nullptr)
        {
            bindings.objects = entry.data->GetObjects().data();
            bindings.objectCount = static_cast<uint32_t>(entry.data->GetObjects().size());
        }
    }
}
}

void ReleaseAnimationSetBindings(const AnimationSetBindings* set)
{
    if (set == nullptr)
        return;
    auto* own = const_cast<AnimationSetBindings*>(set);
    for (ClipCurveData* data : own->clipData)
        delete data;
    for (AnimationSetValue& value : own->values)
        value.~AnimationSetValue();
    static_assert(std::is_trivially_destructible_v<AnimationClipBindingEntry> && std::is_trivially_destructible_v<AnimationGenericBindingEntry>);
    vuzuriz::memory::Allocator* allocator = own->allocator;
    own->~AnimationSetBindings();
    allocator->Deallocate(own);
}

uint32_t CurveComponentCount(uint32_t kind)
{
    switch (kind)
    {
    case AnimationSetBindings::kPositionAttribute:
    case AnimationSetBindings::kScaleAttribute:
    case AnimationSetBindings::kEulerAttribute: return 3u;
    case AnimationSetBindings::kRotationAttribute: return 4u;
    default: return 1u;
    }
}

AnimationSetBindings* BuildAnimationSetBindings(const std::vector<AnimationClip*>& clips, vuzuriz::memory::Allocator& allocator)
{
    SetDraft draft;
    draft.clips = clips;
    for (AnimationClip* clip : clips)
        draft.clipData.push_back(clip != nullptr ? new ClipCurveData(*clip) : nullptr);
    GatherValues(draft);
    FindConstantTransforms(draft);
    CountSampledCurves(draft);

    const std::vector<size_t> listed = ListedValues(draft);

    // Measured with a null block, then carved for real in the same order.
    AnimationSetBindings probe;
    BlockCarver measure(nullptr);
    measure.Take<AnimationSetBindings>(1);
    CarveSet(probe, draft, measure);
    measure.Take<int16_t>(draft.maps.size());
    measure.Take<int8_t>(draft.orders.size());
    measure.Take<uint8_t>(draft.objectFlags.size());
    const size_t constantAt = (measure.Size() + kSetAlignment - 1) & ~(kSetAlignment - 1);
    // A value array constant and its entries, with room to align both.
    const size_t constantSize = sizeof(ValueArrayConstant) + 2 * alignof(ValueArrayConstant) + sizeof(ValueConstant) * listed.size() + alignof(ValueConstant);
    const size_t size = constantAt + constantSize;
    auto* block = static_cast<uint8_t*>(allocator.Allocate(size, kSetAlignment));
    if (block == nullptr)
    {
        for (ClipCurveData* data : draft.clipData)
            delete data;
        return nullptr;
    }
    BlockCarver carve(block);
    auto* set = new (carve.Take<AnimationSetBindings>(1)) AnimationSetBindings();
    set->allocator = &allocator;
    set->blockSize = size;
    if (const auto* labelled = dynamic_cast<const vuzuriz::memory::VuzurizAllocator*>(&allocator))
        set->label = labelled->GetLabel();
    CarveSet(*set, draft, carve);
    int16_t* maps = carve.Take<int16_t>(draft.maps.size());
    int8_t* orders = carve.Take<int8_t>(draft.orders.size());
    uint8_t* objectFlags = carve.Take<uint8_t>(draft.objectFlags.size());
    std::copy(draft.maps.begin(), draft.maps.end(), maps);
    std::copy(draft.orders.begin(), draft.orders.end(), orders);
    std::copy(draft.objectFlags.begin(), draft.objectFlags.end(), objectFlags);

    FillSetFromDraft(*set, draft);
    vuzuriz::memory::InPlaceAllocator constantSpace(block + constantAt, size - constantAt);
    FillValueConstant(*set, listed, constantSpace);
    FillClipTable(*set, draft, maps, orders, objectFlags);
    return set;
}
