#include "Runtime/Animation/controller/ControllerConstantBuilder.h"

#include "Runtime/Animation/controller/StateMachineRuntime.h"

#include <cmath>

namespace vuzuriz::animation
{
namespace
{
class BlobMaker
{
public:
    explicit BlobMaker(memory::Allocator& allocator)
        : m_Allocator(allocator) {}

    template<class T>
    T* Record() { return NewBlobRecord<T>(m_Allocator); }

    template<class T, class Source, class Fill>
    void Array(uint32_t& count, WideOffsetPtr<T>& field, const std::vector<Source>& items, Fill fill)
    {
        count = uint32_t(items.size());
        T* values = NewBlobArray<T>(m_Allocator, count);
        for (uint32_t i = 0; i < count; ++i)
            fill(values[i], items[i]);
        field.Set(values);
    }

    template<class T, class Source, class Make>
    void PointerArray(uint32_t& count, WideOffsetPtr<WideOffsetPtr<T>>& field, const std::vector<Source>& items, Make make)
    {
        Array(count, field, items, [&](WideOffsetPtr<T>& pointer, const Source& item) { pointer.Set(make(item)); });
    }

private:
    memory::Allocator& m_Allocator;
};

struct ControllerBuild
{
    BlobMaker maker;
    const ControllerDesc& desc;

    ConditionConstant* Condition(const ConditionDesc& d)
    {
        ConditionConstant* c = maker.Record<ConditionConstant>();
        c->m_ConditionMode = d.mode;
        c->m_EventID = ValueNameID(d.parameter.c_str());
        c->m_EventThreshold = d.threshold;
        return c;
    }

    TransitionConstant* Transition(const TransitionDesc& d, const StateMachineDesc& machine)
    {
        TransitionConstant* t = maker.Record<TransitionConstant>();
        maker.PointerArray(t->m_ConditionConstantCount, t->m_ConditionConstantArray, d.conditions, [&](const ConditionDesc& c) { return Condition(c); });
        t->m_DestinationState = d.destination;
        if (d.destination < machine.states.size())
            t->m_FullPathID = StateNameID(machine.name + "." + machine.states[d.destination].name);
        t->m_TransitionDuration = d.duration;
        t->m_TransitionOffset = d.offset;
        t->m_ExitTime = d.exitTime;
        t->m_HasExitTime = d.hasExitTime;
        t->m_HasFixedDuration = d.hasFixedDuration;
        t->m_InterruptionSource = d.interruptionSource;
        t->m_OrderedInterruption = d.orderedInterruption;
        t->m_CanTransitionToSelf = d.canTransitionToSelf;
        return t;
    }

    Blend2dDataConstant* Blend2d(const BlendNodeDesc& d)
    {
        Blend2dDataConstant* data = maker.Record<Blend2dDataConstant>();
        const uint32_t n = uint32_t(d.positions.size());
        std::vector<float> magnitudes(n);
        std::vector<Vector2f> pairs(size_t(n) * n, Vector2f(0, 0));
        std::vector<float> inverse(size_t(n) * n, 0.0f);
        std::vector<uint32_t> children(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            magnitudes[i] = std::sqrt(d.positions[i].x * d.positions[i].x + d.positions[i].y * d.positions[i].y);
            children[i] = i;
        }
        const bool cartesian = d.type == kBlendFreeformCartesian2D;
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t k = 0; k < n; ++k)
            {
                if (i == k)
                    continue;
                const Vector2f& pi = d.positions[i];
                const Vector2f& pk = d.positions[k];
                const size_t at = size_t(k) * n + i;
                if (cartesian)
                {
                    pairs[at] = Vector2f(pk.x - pi.x, pk.y - pi.y);
                    const float squared = pairs[at].x * pairs[at].x + pairs[at].y * pairs[at].y;
                    inverse[at] = squared > 0 ? 1.0f / squared : 0.0f;
                    continue;
                }
                // Polar: the signed angle from child i to child k, and the magnitude step
                // measured in units of the pair's mean magnitude.
                const float mean = (magnitudes[i] + magnitudes[k]) * 0.5f;
                const float s = mean > 0 ? 1.0f / mean : 0.0f;
                float angle = 0;
                if (magnitudes[i] > 0 && magnitudes[k] > 0)
                {
                    angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, (pi.x * pk.x + pi.y * pk.y) / (magnitudes[i] * magnitudes[k]))));
                    if (pi.x * pk.y - pi.y * pk.x < 0)
                        angle = -angle;
                }
                pairs[at] = Vector2f(angle, (magnitudes[k] - magnitudes[i]) * s);
                inverse[at] = s;
            }
        maker.Array(data->m_ChildPositionCount, data->m_ChildPositionArray, d.positions, [](Vector2f& to, const Vector2f& from) { to = from; });
        maker.Array(data->m_ChildMagnitudeCount, data->m_ChildMagnitudeArray, magnitudes, [](float& to, float from) { to = from; });
        maker.Array(data->m_ChildPairVectorCount, data->m_ChildPairVectorArray, pairs, [](Vector2f& to, const Vector2f& from) { to = from; });
        maker.Array(data->m_ChildPairAvgMagInvCount, data->m_ChildPairAvgMagInvArray, inverse, [](float& to, float from) { to = from; });
        std::vector<uint32_t> lists(n);
        maker.Array(data->m_ChildNeighborListCount, data->m_ChildNeighborListArray, lists, [&](MotionNeighborList& list, uint32_t) {
            std::vector<uint32_t> others;
            for (uint32_t k = 0; k < n; ++k)
                if (&list - data->m_ChildNeighborListArray.Get() != int32_t(k))
                    others.push_back(k);
            maker.Array(list.m_Count, list.m_NeighborArray, others, [](uint32_t& to, uint32_t from) { to = from; });
        });
        return data;
    }

    BlendTreeNodeConstant* Node(const BlendNodeDesc& d)
    {
        BlendTreeNodeConstant* node = maker.Record<BlendTreeNodeConstant>();
        node->m_BlendType = d.type;
        node->m_BlendEventID = d.parameter.empty() ? kNoIndex : ValueNameID(d.parameter.c_str());
        node->m_BlendEventYID = d.parameterY.empty() ? kNoIndex : ValueNameID(d.parameterY.c_str());
        maker.Array(node->m_ChildCount, node->m_ChildIndices, d.children, [](uint32_t& to, uint32_t from) { to = from; });
        node->m_ClipID = d.clip;
        node->m_Duration = d.duration;
        node->m_CycleOffset = d.cycleOffset;
        node->m_Mirror = d.mirror;
        if (d.clip != kNoIndex)
            return node;
        if (d.type == kBlend1D)
        {
            Blend1dDataConstant* data = maker.Record<Blend1dDataConstant>();
            maker.Array(data->m_ChildCount, data->m_ChildThresholdArray, d.thresholds, [](float& to, float from) { to = from; });
            node->m_Blend1dData.Set(data);
        }
        else if (d.type == kBlendDirect)
        {
            BlendDirectDataConstant* data = maker.Record<BlendDirectDataConstant>();
            maker.Array(data->m_ChildBlendEventIDCount, data->m_ChildBlendEventIDArray, d.directParameters,
                [](uint32_t& to, const std::string& from) { to = from.empty() ? kNoIndex : ValueNameID(from.c_str()); });
            data->m_NormalizedBlendValues = d.normalized;
            node->m_BlendDirectData.Set(data);
        }
        else
            node->m_Blend2dData.Set(Blend2d(d));
        return node;
    }

    StateConstant* State(const StateDesc& d, const StateMachineDesc& machine)
    {
        StateConstant* state = maker.Record<StateConstant>();
        maker.PointerArray(state->m_TransitionConstantCount, state->m_TransitionConstantArray, d.transitions, [&](const TransitionDesc& t) { return Transition(t, machine); });
        std::vector<int32_t> indices;
        std::vector<const std::vector<BlendNodeDesc>*> trees;
        for (const std::vector<BlendNodeDesc>& motion : d.motions)
        {
            indices.push_back(motion.empty() ? -1 : int32_t(trees.size()));
            if (!motion.empty())
                trees.push_back(&motion);
        }
        if (trees.empty())
            indices.clear();
        maker.Array(state->m_BlendTreeConstantIndexCount, state->m_BlendTreeConstantIndexArray, indices, [](int32_t& to, int32_t from) { to = from; });
        maker.PointerArray(state->m_BlendTreeConstantCount, state->m_BlendTreeConstantArray, trees, [&](const std::vector<BlendNodeDesc>* nodes) {
            BlendTreeConstant* tree = maker.Record<BlendTreeConstant>();
            maker.PointerArray(tree->m_NodeCount, tree->m_NodeArray, *nodes, [&](const BlendNodeDesc& n) { return Node(n); });
            return tree;
        });
        state->m_NameID = StateNameID(d.name);
        state->m_PathID = StateNameID(machine.name + "." + d.name);
        state->m_FullPathID = state->m_PathID;
        state->m_Speed = d.speed;
        state->m_SpeedParamID = d.speedParameter.empty() ? 0 : ValueNameID(d.speedParameter.c_str());
        state->m_TimeParamID = d.timeParameter.empty() ? 0 : ValueNameID(d.timeParameter.c_str());
        state->m_Loop = d.loop;
        state->m_WriteDefaultValues = d.writeDefaults;
        return state;
    }

    StateMachineConstant* Machine(const StateMachineDesc& d)
    {
        StateMachineConstant* machine = maker.Record<StateMachineConstant>();
        maker.PointerArray(machine->m_StateConstantCount, machine->m_StateConstantArray, d.states, [&](const StateDesc& s) { return State(s, d); });
        maker.PointerArray(machine->m_AnyStateTransitionConstantCount, machine->m_AnyStateTransitionConstantArray, d.anyStateTransitions,
            [&](const TransitionDesc& t) { return Transition(t, d); });
        maker.PointerArray(machine->m_SelectorStateConstantCount, machine->m_SelectorStateConstantArray, d.selectors, [&](const SelectorDesc& s) {
            SelectorStateConstant* selector = maker.Record<SelectorStateConstant>();
            selector->m_FullPathID = StateNameID(d.name + "." + s.name);
            selector->m_IsEntry = s.isEntry;
            maker.PointerArray(selector->m_TransitionConstantCount, selector->m_TransitionConstantArray, s.transitions,
                [&](const std::pair<uint32_t, std::vector<ConditionDesc>>& t) {
                    SelectorTransitionConstant* transition = maker.Record<SelectorTransitionConstant>();
                    transition->m_Destination = t.first;
                    maker.PointerArray(transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, t.second, [&](const ConditionDesc& c) { return Condition(c); });
                    return transition;
                });
            return selector;
        });
        machine->m_DefaultState = d.defaultState;
        machine->m_MotionSetCount = d.motionSetCount;
        return machine;
    }
};
}

uint32_t StateNameID(const std::string& name)
{
    return ValueNameID(name.c_str());
}

ControllerConstant* BuildControllerConstant(const ControllerDesc& desc, memory::Allocator& allocator)
{
    ControllerBuild build {BlobMaker(allocator), desc};
    BlobMaker& maker = build.maker;
    ControllerConstant* constant = maker.Record<ControllerConstant>();
    maker.PointerArray(constant->m_LayerCount, constant->m_LayerArray, desc.layers, [&](const LayerDesc& l) {
        LayerConstant* layer = maker.Record<LayerConstant>();
        layer->m_StateMachineIndex = l.stateMachine;
        layer->m_StateMachineMotionSetIndex = l.motionSet;
        layer->m_DefaultWeight = l.defaultWeight;
        layer->m_BodyMask.word0 = l.bodyMask[0];
        layer->m_BodyMask.word1 = l.bodyMask[1];
        layer->m_BodyMask.word2 = l.bodyMask[2];
        layer->m_SkeletonMask.Set(maker.Record<SkeletonMask>());
        return layer;
    });
    maker.PointerArray(constant->m_StateMachineCount, constant->m_StateMachineArray, desc.stateMachines, [&](const StateMachineDesc& m) { return build.Machine(m); });

    ValueArrayConstant* values = maker.Record<ValueArrayConstant>();
    uint32_t floats = 0, ints = 0, bools = 0;
    maker.Array(values->m_Count, values->m_ValueArray, desc.parameters, [&](ValueConstant& value, const ParameterDesc& p) {
        value.m_ID = ValueNameID(p.name.c_str());
        value.m_Type = p.type;
        value.m_Index = p.type == kFloatType ? floats++ : (p.type == kIntType ? ints++ : bools++);
    });
    constant->m_Values.Set(values);
    ValueArray* defaults = CreateValueArray(values, allocator);
    for (const ParameterDesc& p : desc.parameters)
    {
        const ValueConstant& value = values->m_ValueArray[uint32_t(FindValueIndex(values, ValueNameID(p.name.c_str())))];
        if (p.type == kFloatType)
            defaults->m_FloatValues[value.m_Index] = p.defaultFloat;
        else if (p.type == kIntType)
            defaults->m_IntValues[value.m_Index] = p.defaultInt;
        else
            defaults->m_BoolValues[value.m_Index] = p.defaultBool;
    }
    constant->m_DefaultValues.Set(defaults);
    return constant;
}
}
