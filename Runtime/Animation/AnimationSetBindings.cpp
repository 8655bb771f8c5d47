#include "Runtime/Animation/AnimationSetBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipSamplingBuilder.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/StateMachineRuntime.h"

#include <cmath>
#include <algorithm>
#include <map>
#include <string>
#include <tuple>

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

template<class T>
SetValueKey KeyOf(const T& value)
{
    if (IsTransformValue(value.type))
        return SetValueKey {value.type, value.pathHash, 0, 0, 0, false, 0};
    return SetValueKey {value.type, value.pathHash, value.attributeHash, value.classID, value.script, value.object, value.customType};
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

AnimationSetBindings::AnimationSetBindings()
    : alloc(kMemAnimation)
{
}

AnimationSetBindings::~AnimationSetBindings()
{
    DestroyValueArrayConstant(valueConstant, alloc);
}

namespace
{
constexpr float kConstantMatch = 1e-6f;

// A transform value is constant when every clip that animates it does so with curves of its
// constant part, all at the same values, in the form the value takes (Euler angles of its
// order, or a quaternion); a clip without it leaves it alone. The held values are listed in
// the values' order.
void FindConstantTransforms(AnimationSetBindings& set, uint32_t positions, uint32_t quaternions, uint32_t scales)
{
    const size_t total = size_t(positions) + quaternions + scales;
    set.transformConstancy.assign(total, AnimationSetBindings::TransformConstancy {});
    std::vector<uint8_t> seen(total, 0), varying(total, 0);
    std::vector<float4> held(total);
    for (size_t c = 0; c < set.clips.size(); ++c)
    {
        const ClipCurveData* data = set.clipData[c].get();
        if (data == nullptr)
            continue;
        const Clip& clip = data->GetClip();
        const uint32_t firstConstant = clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
        const float* constants = clip.m_ConstantClip.data.IsNull() ? nullptr : clip.m_ConstantClip.data.Get();
        const int16_t* maps[3] = {set.indexStorage[c * 6].data(), set.indexStorage[c * 6 + 1].data(), set.indexStorage[c * 6 + 3].data()};
        const int16_t* eulers = set.indexStorage[c * 6 + 2].data();
        const uint32_t counts[3] = {positions, quaternions, scales};
        for (uint32_t kind = 0, t = 0; kind < 3; ++kind)
            for (uint32_t i = 0; i < counts[kind]; ++i, ++t)
            {
                const bool euler = kind == 1 && eulers[i] >= 0;
                const int16_t curve = euler ? eulers[i] : maps[kind][i];
                if (curve < 0)
                    continue;
                const uint32_t attribute = set.transformBindings[t].attribute;
                const uint32_t width = TransformValueWidth(attribute);
                // Angles held by one clip and a quaternion by another are not comparable.
                const bool sameForm = euler == (attribute == AnimationSetBindings::kEulerAttribute) &&
                                      (!euler || set.orderStorage[c][i] == set.values[t].rotationOrder);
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
        set.transformConstancy[t].constant = constant;
        if (!constant)
        {
            set.evaluatedTransformCount = t + 1;
            continue;
        }
        const uint32_t width = TransformValueWidth(set.transformBindings[t].attribute);
        set.constantValues.insert(set.constantValues.end(), &held[t].x, &held[t].x + width);
    }
    set.constantValueCount = static_cast<uint32_t>(set.constantValues.size());
}
}

void ReleaseAnimationSetBindings(const AnimationSetBindings* set)
{
    delete set;
}

uint32_t TransformValueWidth(uint32_t attribute)
{
    return attribute == AnimationSetBindings::kRotationAttribute ? 4u : 3u;
}

std::unique_ptr<AnimationSetBindings> BuildAnimationSetBindings(const std::vector<AnimationClip*>& clips)
{
    auto set = std::make_unique<AnimationSetBindings>();
    set->clips = clips;
    for (AnimationClip* clip : clips)
        set->clipData.push_back(clip != nullptr ? std::make_unique<ClipCurveData>(*clip) : nullptr);

    // The unique values across the clips, then sorted; each type counts its own indices.
    std::map<SetValueKey, size_t> byKey;
    for (const auto& data : set->clipData)
        if (data != nullptr)
            for (const ClipCurveGroup& group : data->GetGroups())
            {
                if (!byKey.emplace(KeyOf(group), 0).second)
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
                set->hasRootMotionCurves = set->hasRootMotionCurves || (group.type == kPositionType && group.pathHash == 0);
                set->values.push_back(value);
            }
    std::stable_sort(set->values.begin(), set->values.end(), SetValueBefore);
    uint32_t counts[16] = {};
    std::map<SetValueKey, size_t> position;
    for (size_t i = 0; i < set->values.size(); ++i)
    {
        AnimationSetValue& value = set->values[i];
        value.index = counts[value.type]++;
        position[KeyOf(value)] = i;
    }

    for (const AnimationSetValue& value : set->values)
        switch (value.type)
        {
        case kPositionType:
        case kQuaternionType:
        case kScaleType:
            set->transformBindings.push_back(AnimationSetBindings::TransformBinding {
                value.pathHash, value.euler ? uint32_t(AnimationSetBindings::kEulerAttribute) : uint32_t(TransformAttributeOrder(value.type))});
            break;
        case kFloatType: set->floatBindings.push_back(&value); break;
        case kIntType: (value.object ? set->pptrBindings : set->intBindings).push_back(&value); break;
        default: break;
        }
    set->transformCount = static_cast<uint32_t>(set->transformBindings.size());
    set->floatCount = static_cast<uint32_t>(set->floatBindings.size());
    set->intCount = static_cast<uint32_t>(set->intBindings.size());
    set->pptrCount = static_cast<uint32_t>(set->pptrBindings.size());

    // The value array lists the floats, the integers, the object references, then the
    // transforms (each in the set's order); a property is known by its attribute, a transform
    // value by its path.
    std::vector<const AnimationSetValue*> listed(set->floatBindings.begin(), set->floatBindings.end());
    listed.insert(listed.end(), set->intBindings.begin(), set->intBindings.end());
    listed.insert(listed.end(), set->pptrBindings.begin(), set->pptrBindings.end());
    for (const AnimationSetValue& value : set->values)
        if (IsTransformValue(value.type))
            listed.push_back(&value);
    set->valueConstant = CreateValueArrayConstant(static_cast<uint32_t>(listed.size()), kFloatType, set->alloc);
    const uint32_t gravityWeight = GetNameId(kGravityWeightNameId);
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const AnimationSetValue& value = *listed[i];
        const uint32_t id = IsTransformValue(value.type) ? value.pathHash : value.attributeHash;
        set->valueConstant->m_ValueArray[i] = ValueConstant {id, value.type, value.index};
        set->genericBindings.push_back(AnimationGenericBindingEntry {value.pathHash, value.type, value.index, value.classID, value.attributeHash});
        if (value.type == kFloatType && id == gravityWeight && set->gravityWeightIndex < 0)
            set->gravityWeightIndex = int32_t(i);
    }

    // Each clip's curves by value: the first curve of the value's group, -1 where the clip
    // does not animate it.
    const uint32_t positions = counts[kPositionType], quaternions = counts[kQuaternionType], scales = counts[kScaleType], floats = counts[kFloatType],
                   ints = counts[kIntType];
    for (size_t c = 0; c < clips.size(); ++c)
    {
        AnimationClipBindingEntry entry;
        entry.clip = clips[c];
        entry.data = set->clipData[c].get();
        std::vector<int16_t> positionMap(positions, -1), quaternionMap(quaternions, -1), eulerMap(quaternions, -1), scaleMap(scales, -1), floatMap(floats, -1),
            intMap(ints, -1);
        std::vector<int8_t> orders(quaternions, 0);
        std::vector<uint8_t> objectFlags(ints, 0);
        if (entry.data != nullptr)
            for (const ClipCurveGroup& group : entry.data->GetGroups())
            {
                const AnimationSetValue& value = set->values[position[KeyOf(group)]];
                switch (group.type)
                {
                case kPositionType: positionMap[value.index] = group.firstCurve; break;
                case kScaleType: scaleMap[value.index] = group.firstCurve; break;
                case kFloatType: floatMap[value.index] = group.firstCurve; break;
                case kIntType:
                    intMap[value.index] = group.firstCurve;
                    objectFlags[value.index] = group.object ? 1 : 0;
                    break;
                case kQuaternionType:
                    (group.euler ? eulerMap : quaternionMap)[value.index] = group.firstCurve;
                    orders[value.index] = group.rotationOrder;
                    break;
                default: break;
                }
            }
        for (std::vector<int16_t>* map : {&positionMap, &quaternionMap, &eulerMap, &scaleMap, &floatMap, &intMap})
            set->indexStorage.push_back(std::move(*map));
        set->orderStorage.push_back(std::move(orders));
        set->objectFlagStorage.push_back(std::move(objectFlags));
        set->clipTable.push_back(entry);
    }
    FindConstantTransforms(*set, positions, quaternions, scales);
    // The maps stay where they are from here on.
    for (size_t c = 0; c < set->clipTable.size(); ++c)
    {
        ClipBindings& bindings = set->clipTable[c].bindings;
        bindings.positions = set->indexStorage[c * 6].data();
        bindings.quaternions = set->indexStorage[c * 6 + 1].data();
        bindings.eulers = set->indexStorage[c * 6 + 2].data();
        bindings.scales = set->indexStorage[c * 6 + 3].data();
        bindings.floats = set->indexStorage[c * 6 + 4].data();
        bindings.ints = set->indexStorage[c * 6 + 5].data();
        bindings.rotationOrders = set->orderStorage[c].data();
        bindings.intIsObject = set->objectFlagStorage[c].data();
        if (const ClipCurveData* data = set->clipTable[c].data)
        {
            bindings.objects = data->GetObjects().data();
            bindings.objectCount = static_cast<uint32_t>(data->GetObjects().size());
        }
    }
    return set;
}
