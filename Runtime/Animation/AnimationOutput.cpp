#include "Runtime/Animation/AnimationOutput.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/ClipSamplingBuilder.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

using namespace vuzuriz::animation;
using vuzuriz::math::float4;

namespace
{
// The first and second stage callbacks by playing flag, for a target without its own update
// mode (normal updates).
constexpr int kEvaluatePhasePlaying = 3;
constexpr int kEvaluatePhaseStopped = 2;
constexpr int kEventsPhasePlaying = 4;
constexpr int kEventsPhaseStopped = 5;

struct LayoutValue
{
    uint32_t type;
    uint32_t index;
    const ClipCurveGroup* group;
};

std::string ValueKey(const ClipCurveGroup& group)
{
    std::string key(1, static_cast<char>('0' + group.type));
    key += group.path.c_str();
    if (group.type == kFloatType)
    {
        key += '\n';
        key += group.attribute.c_str();
        key += '\n' + std::to_string(group.classID) + '\n' + std::to_string(group.script);
    }
    return key;
}

Transform* TransformAt(Transform& root, const EngineString& path)
{
    return path.empty() ? &root : root.FindRelativeForPath(path.c_str(), std::strlen(path.c_str()));
}

float4 ToFloat4(const Vector3f& v, float w)
{
    return float4(v.x, v.y, v.z, w);
}

// Every animation node of a subtree once, inputs through passthrough nodes.
void CollectNodes(AnimationPlayable& node, std::vector<AnimationPlayable*>& nodes)
{
    if (std::find(nodes.begin(), nodes.end(), &node) != nodes.end())
        return;
    nodes.push_back(&node);
    for (int i = 0; i < node.GetInputCount(); ++i)
        if (AnimationPlayable* input = node.ResolveInput(i))
            CollectNodes(*input, nodes);
}
}

AnimationOutputBinding::AnimationOutputBinding(GameObject& target, const std::vector<AnimationClip*>& clips)
    : m_Alloc(kMemAnimation)
{
    for (AnimationClip* clip : clips)
        m_ClipData.push_back(std::make_unique<ClipCurveData>(*clip));

    // One value per animated property across the clips, in the order first met.
    std::map<std::string, size_t> byKey;
    std::vector<LayoutValue> layout;
    uint32_t counts[16] = {};
    for (const auto& data : m_ClipData)
        for (const ClipCurveGroup& group : data->GetGroups())
        {
            const std::string key = ValueKey(group);
            if (byKey.count(key) != 0)
                continue;
            byKey.emplace(key, layout.size());
            layout.push_back(LayoutValue {group.type, counts[group.type]++, &group});
        }
    m_Values = CreateValueArrayConstant(static_cast<uint32_t>(layout.size()), kFloatType, m_Alloc);
    for (size_t i = 0; i < layout.size(); ++i)
    {
        const ClipCurveGroup& group = *layout[i].group;
        uint32_t id = AnimationBindingHash(group.path.c_str());
        if (group.type == kFloatType)
            id ^= AnimationBindingHash(group.attribute.c_str());
        m_Values->m_ValueArray[i] = ValueConstant {id, layout[i].type, layout[i].index};
        m_GenericBindings.push_back(AnimationGenericBindingEntry {AnimationBindingHash(group.path.c_str()), layout[i].type, layout[i].index});
    }
    m_Defaults = CreateValueArray(m_Values, m_Alloc);
    m_Wanted = CreateValueMask(m_Values, m_Alloc);
    SetValueMask(*m_Wanted, 1);

    // Targets and defaults: the properties' values as the binding found them.
    Transform& root = target.GetTransform();
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    m_PositionTargets.resize(m_Defaults->m_PositionCount);
    m_QuaternionTargets.resize(m_Defaults->m_QuaternionCount);
    m_ScaleTargets.resize(m_Defaults->m_ScaleCount);
    m_FloatTargets.resize(m_Defaults->m_FloatCount);
    for (const LayoutValue& value : layout)
    {
        const ClipCurveGroup& group = *value.group;
        Transform* transform = TransformAt(root, group.path);
        if (transform == nullptr)
            continue;
        switch (value.type)
        {
        case kPositionType:
            m_PositionTargets[value.index] = transform;
            m_Defaults->m_PositionValues[value.index] = ToFloat4(transform->GetLocalPosition(), 0);
            break;
        case kQuaternionType:
        {
            m_QuaternionTargets[value.index] = transform;
            const Quaternionf q = transform->GetLocalRotation();
            m_Defaults->m_QuaternionValues[value.index] = float4(q.x, q.y, q.z, q.w);
            break;
        }
        case kScaleType:
            m_ScaleTargets[value.index] = transform;
            m_Defaults->m_ScaleValues[value.index] = ToFloat4(transform->GetLocalScale(), 0);
            break;
        case kFloatType:
        {
            const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(group.classID);
            if (cache == nullptr || type == nullptr)
                break;
            GenericBinding binding {0, false};
            cache->GenerateBinding(group.path.c_str(), type, group.script, group.attribute.c_str(), false, binding);
            FloatTarget& floatTarget = m_FloatTargets[value.index];
            if (cache->BindGeneric(binding, *transform, floatTarget.bound) == nullptr || floatTarget.bound.targetObject == nullptr)
            {
                floatTarget.bound = BoundCurve {};
                break;
            }
            floatTarget.instanceID = floatTarget.bound.targetObject->GetInstanceID();
            m_Defaults->m_FloatValues[value.index] = GenericAnimationBindingCache::GetFloatValue(floatTarget.bound);
            break;
        }
        default: break;
        }
    }

    // Each clip's curves by value.
    for (const auto& data : m_ClipData)
    {
        AnimationClipBindingEntry entry;
        entry.data = data.get();
        std::vector<int16_t> positions(m_Defaults->m_PositionCount, -1), quaternions(m_Defaults->m_QuaternionCount, -1),
            eulers(m_Defaults->m_QuaternionCount, -1), scales(m_Defaults->m_ScaleCount, -1), floats(m_Defaults->m_FloatCount, -1);
        std::vector<int8_t> orders(m_Defaults->m_QuaternionCount, 0);
        for (const ClipCurveGroup& group : data->GetGroups())
        {
            const LayoutValue& value = layout[byKey[ValueKey(group)]];
            switch (group.type)
            {
            case kPositionType: positions[value.index] = group.firstCurve; break;
            case kScaleType: scales[value.index] = group.firstCurve; break;
            case kFloatType: floats[value.index] = group.firstCurve; break;
            case kQuaternionType:
                (group.euler ? eulers : quaternions)[value.index] = group.firstCurve;
                orders[value.index] = group.rotationOrder;
                break;
            default: break;
            }
        }
        for (std::vector<int16_t>* indices : {&positions, &quaternions, &eulers, &scales, &floats})
            m_IndexStorage.push_back(std::move(*indices));
        m_OrderStorage.push_back(std::move(orders));
        const size_t at = m_IndexStorage.size() - 5;
        entry.bindings.positions = m_IndexStorage[at].data();
        entry.bindings.quaternions = m_IndexStorage[at + 1].data();
        entry.bindings.eulers = m_IndexStorage[at + 2].data();
        entry.bindings.scales = m_IndexStorage[at + 3].data();
        entry.bindings.floats = m_IndexStorage[at + 4].data();
        entry.bindings.rotationOrders = m_OrderStorage.back().data();
        m_ClipTable.push_back(entry);
    }
    for (size_t i = 0; i < clips.size(); ++i)
        m_ClipTable[i].clip = clips[i];

    m_Constant.values = m_Values;
    m_Constant.defaults = m_Defaults;
    m_Constant.clipBindings = m_ClipTable.data();
    m_Constant.clipBindingCount = static_cast<uint32_t>(m_ClipTable.size());
    m_Constant.genericBindings = m_GenericBindings.data();
    m_Constant.genericBindingCount = static_cast<uint32_t>(m_GenericBindings.size());
    m_Result = CreateEvaluationResult(m_Constant, m_Alloc);
}

AnimationOutputBinding::~AnimationOutputBinding()
{
    DestroyEvaluationResult(m_Result, m_Alloc);
    DestroyValueMask(m_Wanted, m_Alloc);
    DestroyValueArray(m_Defaults, m_Alloc);
    DestroyValueArrayConstant(m_Values, m_Alloc);
}

void AnimationOutputBinding::Evaluate(AnimationPlayable& source)
{
    AnimationEvaluationInput input;
    input.valuesWanted = true;
    input.wantedMask = m_Wanted;
    input.defaults = m_Defaults;
    AnimationEvaluationOutput output {m_Result, 0};
    AnimationEvaluationInput rootMotion = input;
    rootMotion.valuesWanted = false;
    source.EvaluateRootMotion(m_Constant, rootMotion, output);
    source.EvaluatePose(m_Constant, input, output);
    source.AfterEvaluation(m_Constant, output);
}

void AnimationOutputBinding::Write(const Transform* keepPlace) const
{
    const ValueArray& values = *m_Result->values;
    const ValueMask& mask = *m_Result->mask;
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
        if (mask.m_PositionValues[i] != 0)
            if (Transform* transform = m_PositionTargets[i]; transform != nullptr && transform != keepPlace)
            {
                const float4& v = values.m_PositionValues[i];
                transform->SetLocalPosition(Vector3f(v.x, v.y, v.z));
            }
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i] != 0)
            if (Transform* transform = m_QuaternionTargets[i]; transform != nullptr && transform != keepPlace)
            {
                const float4 q = vuzuriz::math::normalize4(values.m_QuaternionValues[i]);
                transform->SetLocalRotation(Quaternionf(q.x, q.y, q.z, q.w));
            }
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i] != 0)
            if (Transform* transform = m_ScaleTargets[i])
            {
                const float4& v = values.m_ScaleValues[i];
                transform->SetLocalScale(Vector3f(v.x, v.y, v.z));
            }
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
    {
        const FloatTarget& target = m_FloatTargets[i];
        // A bound object that is gone is skipped, not written through.
        if (mask.m_FloatValues[i] == 0 || target.bound.bindType == 0 || Object::IDToPointer(target.instanceID) == nullptr)
            continue;
        if (GenericAnimationBindingCache::SetFloatValue(target.bound, values.m_FloatValues[i]))
            GenericAnimationBindingCache::NotifyAnimatedObject(*target.bound.targetObject);
    }
}

AnimationPlayableOutput::AnimationPlayableOutput(PlayableGraph& graph, const char* name)
    : PlayableOutput(graph, AnimationBindingHash(name != nullptr ? name : ""))
{
}

AnimationPlayableOutput::~AnimationPlayableOutput()
{
    Detach();
}

bool AnimationPlayableOutput::IsOfScriptType(const char* name) const
{
    return name != nullptr && std::strcmp(name, GetScriptType()) == 0;
}

void AnimationPlayableOutput::Cleanup()
{
    Detach();
}

void AnimationPlayableOutput::GetStageCallbacks(dynamic_array<PlayableOutputStageCallback>& list) const
{
    const bool playing = IsPlaying();
    list.push_back(PlayableOutputStageCallback {&AnimationPlayableOutput::EvaluateOutputs, playing ? kEvaluatePhasePlaying : kEvaluatePhaseStopped});
    list.push_back(PlayableOutputStageCallback {&AnimationPlayableOutput::CollectOutputEvents, playing ? kEventsPhasePlaying : kEventsPhaseStopped});
}

void AnimationPlayableOutput::SetSourcePlayable(Playable* source, int sourcePort)
{
    Detach();
    PlayableOutput::SetSourcePlayable(source, sourcePort);
}

void AnimationPlayableOutput::SetTarget(GameObject* target)
{
    Detach();
    m_Target = target;
}

GameObject* AnimationPlayableOutput::GetTarget() const
{
    return m_Target;
}

AnimationPlayable* AnimationPlayableOutput::GetAnimationSource() const
{
    Playable* source = GetSourcePlayable();
    if (source == nullptr || (source->GetFlags() & Playable::kBeingDestroyed) != 0)
        return nullptr;
    return AnimationPlayable::FromPlayable(source);
}

void AnimationPlayableOutput::Detach()
{
    // Nodes bound under this binding point into it: release their memory first.
    if (AnimationPlayable* source = m_BoundSource.Resolve() != nullptr ? AnimationPlayable::FromPlayable(m_BoundSource.Resolve()) : nullptr)
    {
        std::vector<AnimationPlayable*> nodes;
        CollectNodes(*source, nodes);
        for (AnimationPlayable* node : nodes)
            node->DeallocateBindings();
    }
    m_Binding.reset();
    m_BoundSource = HPlayable {};
    m_BoundClips.clear();
}

void AnimationPlayableOutput::SyncBindings()
{
    AnimationPlayable* source = GetAnimationSource();
    GameObject* target = GetTarget();
    if (source == nullptr || target == nullptr)
    {
        Detach();
        return;
    }
    std::vector<AnimationPlayable*> nodes;
    CollectNodes(*source, nodes);
    std::vector<AnimationClip*> clips;
    source->CollectClips(clips);
    std::vector<AnimationClip*> unique;
    for (AnimationClip* clip : clips)
        if (std::find(unique.begin(), unique.end(), clip) == unique.end())
            unique.push_back(clip);
    bool stale = m_Binding == nullptr || !(m_BoundSource == source->GetHandle()) || unique != m_BoundClips || source->NeedsRebind();
    for (AnimationPlayable* node : nodes)
        stale = stale || node->AreBindingsDirty() || node->IsSubtreeDirty() || !node->AreBindingsAllocated();
    if (!stale)
        return;
    // Nodes that left the subtree keep nothing of the old binding either.
    Detach();
    for (AnimationPlayable* node : nodes)
        node->DeallocateBindings();
    m_Binding = std::make_unique<AnimationOutputBinding>(*target, unique);
    m_BoundSource = source->GetHandle();
    m_BoundClips = unique;
    for (AnimationPlayable* node : nodes)
    {
        node->PrepareBindings(m_Binding->GetConstant());
        node->ClearSubtreeDirty();
        node->ClearInputsChanged();
    }
}

void AnimationPlayableOutput::EvaluateAndWrite(const Transform* keepPlace)
{
    SyncBindings();
    AnimationPlayable* source = GetAnimationSource();
    if (m_Binding == nullptr || source == nullptr)
        return;
    m_Binding->Evaluate(*source);
    m_Binding->Write(keepPlace);
}

void AnimationPlayableOutput::CollectFrameEvents()
{
    m_FrameEvents.clear();
    AnimationPlayable* source = GetAnimationSource();
    if (m_Binding != nullptr && source != nullptr)
        source->CollectEvents(1.0f, m_FrameEvents);
}

void AnimationPlayableOutput::FireFrameEvents()
{
    for (const AnimationEventRecord& record : m_FrameEvents)
    {
        AnimationClip* clip = record.clip;
        GameObject* target = GetTarget();
        if (clip == nullptr || target == nullptr || Object::IDToPointer(record.clipInstanceID) != clip)
            continue;
        const std::pair<float, float> range = clip->ComputeRange();
        const float length = range.second - range.first;
        // Forward windows are (start, end], backward ones [end, start); each event once per
        // cycle the window covers.
        const bool forward = record.speed >= 0;
        const float low = forward ? record.windowStart : record.windowEnd;
        const float high = forward ? record.windowEnd : record.windowStart;
        if (!(high > low))
            continue;
        // Handlers may change the clip's events.
        const dynamic_array<AnimationEvent> events = clip->GetEvents();
        for (const AnimationEvent& event : events)
        {
            float first = event.time;
            if (length > 0)
                first += length * std::ceil((low - event.time) / length);
            constexpr int kMaxCyclesPerWindow = 64;
            int cycles = 0;
            for (float t = first; (forward ? t <= high : t < high) && cycles < kMaxCyclesPerWindow; t += length, ++cycles)
            {
                if (forward ? t > low : t >= low)
                    SendAnimationEvent(event, *target);
                if (!(length > 0) || GetTarget() == nullptr)
                    break;
            }
        }
    }
}

void AnimationPlayableOutput::EvaluateOutputs(PlayableOutput* const* outputs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        static_cast<AnimationPlayableOutput*>(outputs[i])->EvaluateAndWrite();
}

void AnimationPlayableOutput::CollectOutputEvents(PlayableOutput* const* outputs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        auto* output = static_cast<AnimationPlayableOutput*>(outputs[i]);
        output->CollectFrameEvents();
        output->FireFrameEvents();
    }
}
