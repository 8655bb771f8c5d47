/*
 * Blends the results of playable inputs in two passes, root motion and pose, over value arrays
 * with a mask of which entries were written, motion output and humanoid poses. The plain mixer
 * sums its inputs by weight and fills what is missing from the defaults, while the layer mixer
 * applies its inputs in index order, each over the result of those before. A pose node replays a
 * captured result, and the state machine mixer rewires three inputs so that this node can stand in
 * for a state during an interruption. Bindings must be allocated before layers or the pose node
 * produce output, and inputs evaluate into scratch or per-layer results before they are merged.
 */
#include "Runtime/Animation/playables/AnimationMixer.h"

#include "Runtime/Animation/scripting/AnimationScriptingClasses.h"
#include "Runtime/Animation/avatar/HumanPose.h"
#include "Runtime/Animation/clips/MotionOutput.h"
#include "Runtime/Director/Core/PlayableConnections.h"
#include "Runtime/Director/Core/PlayableGraph.h"

#include <cstring>

namespace
{
// Returns a reference, so the fallback has to be static: a local mask would be gone by the time
// the caller stored the reference in MixTargets.
const vuzuriz::human::HumanPoseMask& BodyMaskOf(const AnimationEvaluationInput& input)
{
    static const vuzuriz::human::HumanPoseMask kAllParts;
    return input.bodyMask != nullptr ? *input.bodyMask : kAllParts;
}

// The motion output is optional in a result, so the null test here is what lets the later steps
// dereference result.motion whenever MixTargets::motion is set.
bool TracksMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationResult& result)
{
    return (constant.rootMotionWanted || constant.humanoid) && result.motion != nullptr;
}

vuzuriz::human::HumanPoseMask BodyMaskOfLayer(const AnimationLayerMixerPlayable::Layer& layer)
{
    vuzuriz::human::HumanPoseMask mask;
    mask.word0 = layer.bodyMask[0];
    mask.word1 = layer.bodyMask[1];
    mask.word2 = layer.bodyMask[2];
    return mask;
}

// Either pose pointer may be null, and each is handled on its own, so a result with just one of
// them still gets that one cleared.
void ClearPosesForBlend(AnimationEvaluationResult& result)
{
    for (vuzuriz::human::HumanPose* pose : {result.humanPose, result.humanPoseBase})
        if (pose != nullptr)
            vuzuriz::human::HumanPoseClearForBlend(*pose);
}

// What a blend of the mixer's inputs writes: values, root motion, humanoid poses.
struct MixTargets
{
    bool values;
    bool motion;
    bool poses;
    int humanoid;
    const vuzuriz::human::HumanPoseMask& bodyMask;
};

// The output when no input takes part.
void ClearMixOutput(bool rootMotionPass, bool values, AnimationEvaluationResult& result)
{
    // Only the mask is zeroed. The value array keeps its old contents, and the mask says that none
    // of them count as written.
    if (values)
        SetValueMask(*result.mask, 0);
    if (rootMotionPass)
        ResetMotionOutput(result);
    else
        ResetHumanPoses(result);
    result.rootMotionFlag = false;
}

// Has to run before the first BlendInput, because the accumulating calls there add to whatever the
// mask, motion and poses already hold.
void PrepareBlend(const MixTargets& t, AnimationEvaluationResult& result)
{
    if (t.values)
        SetValueMask(*result.mask, 0);
    if (t.motion)
        MotionOutputClearForBlend(*result.motion);
    if (t.poses)
        ClearPosesForBlend(result);
}

// Adds one input's result, evaluated into `scratch` with `flags`, by its weight.
void BlendInput(const MixTargets& t, const AnimationEvaluationConstant& constant, const AnimationEvaluationResult& scratch, uint8_t flags, float weight,
    AnimationEvaluationOutput& output, vuzuriz::animation::ValueWeights& weights)
{
    // The two flags are combined with OR and ignore the weight: an input at 0.01 that reports root
    // motion sets the flag as surely as one at 0.9.
    AnimationEvaluationResult& result = *output.result;
    result.rootMotionFlag = result.rootMotionFlag || scratch.rootMotionFlag;
    if (t.motion && scratch.motion != nullptr)
        MotionOutputBlendAdd(*result.motion, *scratch.motion, weight, constant.rootMotionWanted, t.humanoid, t.bodyMask);
    if (t.values)
        AccumulateWeighted(*scratch.values, *scratch.mask, weight, *result.values, *result.mask, weights);
    if (t.poses)
    {
        // These are the flags the input itself left in its own output, for example the capture
        // mode set by a pose node. They travel upward in the pose pass alone.
        output.flags |= flags;
        result.extraPoseFlag = result.extraPoseFlag || scratch.extraPoseFlag;
        if (result.humanPose != nullptr && scratch.humanPose != nullptr)
            vuzuriz::human::HumanPoseBlendAdd(*result.humanPose, *scratch.humanPose, weight);
        if (result.humanPoseBase != nullptr && scratch.humanPoseBase != nullptr)
            vuzuriz::human::HumanPoseBlendAdd(*result.humanPoseBase, *scratch.humanPoseBase, weight);
    }
}

// The weights' shortfall from the defaults (none for an additive input), the kept float
// mask put back, and the blends brought to their sum of weights.
void FinishBlend(const MixTargets& t, const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
    const vuzuriz::animation::ValueMask* keptFloatMask, const vuzuriz::animation::ValueWeights& weights, float sum, AnimationEvaluationResult& result)
{
    // An additive input passes null instead of defaults, since its values are offsets and must not
    // be pulled toward a base value. Otherwise the caller's defaults take precedence over those of
    // the constant.
    if (t.values)
    {
        const vuzuriz::animation::ValueArray* defaults = input.additive ? nullptr : (input.defaults != nullptr ? input.defaults : constant.defaults);
        CompleteWithDefaults(defaults, *result.mask, weights, *result.values);
    }
    // Comes after the defaults have been completed against the blend's own mask, so the restored
    // float entries do not influence that step.
    if (keptFloatMask != nullptr)
        OrFloatMask(*result.mask, *keptFloatMask);
    if (t.motion)
        MotionOutputBlendEnd(*result.motion, constant.rootMotionWanted, t.humanoid, t.bodyMask, sum);
    // The sum passed on is the plain total of the weights: inputs at 0.3 and 0.5 end their blend
    // with 0.8, not 1.
    if (t.poses)
        for (vuzuriz::human::HumanPose* pose : {result.humanPose, result.humanPoseBase})
            if (pose != nullptr)
                vuzuriz::human::HumanPoseBlendEnd(*pose, &sum);
}
}

AnimationMixerPlayable::AnimationMixerPlayable(int inputCount)
{
    if (inputCount > 0)
        SetInputCount(inputCount);
}

// A virtual call made in a destructor never reaches a more derived class, so each class in this
// hierarchy that owns binding memory releases it from its own destructor.
AnimationMixerPlayable::~AnimationMixerPlayable()
{
    DeallocateBindings();
}

ScriptingClassPtr AnimationMixerPlayable::GetScriptType() const
{
    return GetAnimationScriptingClasses().animationMixerPlayable;
}

bool AnimationMixerPlayable::IsOfType(ScriptingClassPtr klass) const
{
    return IsOwnScriptType(GetScriptType(), klass) || AnimationPlayable::IsOfType(klass);
}

void AnimationMixerPlayable::AllocateBindings(const AnimationEvaluationConstant& constant)
{
    // Without this test a second call would overwrite m_Mask and lose the mask allocated by the
    // first.
    if (m_BindingsAllocated)
        return;
    m_Mask = CreateValueMask(constant.values, m_Allocator);
    AnimationPlayable::AllocateBindings(constant);
}

void AnimationMixerPlayable::DeallocateBindings()
{
    DestroyValueMask(m_Mask, m_Allocator);
    // Mix takes a null m_Mask to mean that there is nowhere to save the float mask, and then
    // blends without keeping it.
    m_Mask = nullptr;
    AnimationPlayable::DeallocateBindings();
}

void AnimationMixerPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
    AnimationEvaluationOutput& output)
{
    Mix(Pass::kRootMotion, constant, input, output);
}

void AnimationMixerPlayable::EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    Mix(Pass::kPose, constant, input, output);
}

// Counts the inputs that take part and picks one of three routes: none clears the output, a single
// one at full weight writes straight into it, and anything else goes through a scratch result and
// a weighted sum. Both passes share this code and differ in which child method is called and which
// targets are set.
void AnimationMixerPlayable::Mix(Pass pass, const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    // The inputs that take part: weight above 0, resolved, not waiting on a delay.
    auto mixedNode = [&](int i) -> AnimationPlayable* {
        // Written as a negated comparison so that a NaN weight is rejected along with zero and
        // negative ones.
        if (!(GetInput(i).weight > 0))
            return nullptr;
        AnimationPlayable* node = ResolveInput(i);
        return node != nullptr && !(node->GetDelay() > 0) ? node : nullptr;
    };
    int mixedCount = 0;
    int single = -1;
    for (int i = 0; i < GetInputCount(); ++i)
        if (mixedNode(i) != nullptr)
        {
            ++mixedCount;
            single = i;
        }
    auto child = [&](AnimationPlayable& node, AnimationEvaluationOutput& into) {
        if (pass == Pass::kPose)
            node.EvaluatePose(constant, input, into);
        else
            node.EvaluateRootMotion(constant, input, into);
    };
    AnimationEvaluationResult& result = *output.result;
    // The pose pass always handles values. The root motion pass does so only when the caller asks
    // for them.
    const bool values = pass == Pass::kPose || input.valuesWanted;
    if (mixedCount == 0)
    {
        ClearMixOutput(pass == Pass::kRootMotion, values, result);
        return;
    }
    // The weight must be exactly 1. A lone input at 0.5 takes the blend below instead, where the
    // other half is made up from the defaults.
    if (mixedCount == 1 && GetInput(single).weight == 1.0f)
    {
        child(*mixedNode(single), output);
        return;
    }

    // Motion and poses are never both set, because each is tied to a different pass. The body mask
    // is held by reference and outlives this local, being either the caller's or the static one.
    const MixTargets targets {values, pass == Pass::kRootMotion && TracksMotion(constant, result), pass == Pass::kPose && constant.humanoid,
        constant.humanoid ? 1 : 0, BodyMaskOf(input)};
    // In a pose pass with valuesWanted, the result's mask can already carry float entries when
    // this begins. They are saved here because PrepareBlend zeroes the mask, and FinishBlend puts
    // them back.
    const bool keepFloatMask = pass == Pass::kPose && input.valuesWanted && m_Mask != nullptr;
    if (keepFloatMask)
        CopyFloatMask(*m_Mask, *result.mask);
    PrepareBlend(targets, result);
    vuzuriz::memory::VuzurizAllocator temp(kMemTempAlloc);
    vuzuriz::animation::ValueWeights* weights = CreateValueWeights(constant.values, temp);
    // One scratch result serves all inputs in turn, so each must be blended in before the next
    // child writes over it. The early returns above happen before these allocations and have
    // nothing to release.
    AnimationEvaluationResult* scratch = CreatePlayableOutput(constant, temp);
    float sum = 0;
    for (int i = 0; i < GetInputCount(); ++i)
    {
        AnimationPlayable* node = mixedNode(i);
        if (node == nullptr)
            continue;
        const float weight = GetInput(i).weight;
        AnimationEvaluationOutput into {scratch, 0};
        child(*node, into);
        BlendInput(targets, constant, *scratch, into.flags, weight, output, *weights);
        sum += weight;
    }
    FinishBlend(targets, constant, input, keepFloatMask ? m_Mask : nullptr, *weights, sum, result);
    DestroyPlayableOutput(scratch, temp);
    vuzuriz::animation::DestroyValueWeights(weights, temp);
}

// Layer mixer.

AnimationLayerMixerPlayable::AnimationLayerMixerPlayable(int inputCount)
{
    // Calls made in a constructor resolve to this class's own SetInputCount, which also sizes
    // m_Layers, so layers and inputs match from the start.
    if (inputCount > 0)
        SetInputCount(inputCount);
}

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    DeallocateBindings();
    FreeSkeletonMasks();
}

ScriptingClassPtr AnimationLayerMixerPlayable::GetScriptType() const
{
    return GetAnimationScriptingClasses().animationLayerMixerPlayable;
}

bool AnimationLayerMixerPlayable::IsOfType(ScriptingClassPtr klass) const
{
    return IsOwnScriptType(GetScriptType(), klass) || AnimationPlayable::IsOfType(klass);
}

// Keeps one Layer per input. A skeleton mask is a raw pointer owned by its layer, so those of the
// layers about to be cut off are freed before the resize drops them: going from 4 inputs to 2
// frees the masks of layers 2 and 3.
void AnimationLayerMixerPlayable::SyncLayerCount()
{
    const size_t count = static_cast<size_t>(GetInputCount());
    for (size_t i = count; i < m_Layers.size(); ++i)
        if (m_Layers[i].skeletonMask != nullptr)
            m_Allocator.Deallocate(m_Layers[i].skeletonMask);
    m_Layers.resize(count);
}

void AnimationLayerMixerPlayable::FreeSkeletonMasks()
{
    for (Layer& layer : m_Layers)
    {
        if (layer.skeletonMask != nullptr)
            m_Allocator.Deallocate(layer.skeletonMask);
        // Nulling the pointer makes repeated calls harmless. OnDestroy and the destructor both
        // come here, and the second one finds nothing to free.
        layer.skeletonMask = nullptr;
    }
}

bool AnimationLayerMixerPlayable::SetInputCount(int count)
{
    const bool done = AnimationPlayable::SetInputCount(count);
    SyncLayerCount();
    return done;
}

void AnimationLayerMixerPlayable::SetInputWeight(int index, float weight)
{
    AnimationPlayable::SetInputWeight(index, weight);
    SyncLayerCount();
    // Kept even where the input refuses it (a negative weight).
    if (index >= 0 && index < GetLayerCount())
        m_Layers[index].weight = weight;
}

int AnimationLayerMixerPlayable::ConnectInput(Playable* source, int inputPort, int sourcePort)
{
    const int connected = AnimationPlayable::ConnectInput(source, inputPort, sourcePort);
    // Layers are brought back in step only after an accepted connection, in case the base class
    // grew the input list to make room for it.
    if (connected != 0)
        SyncLayerCount();
    return connected;
}

void AnimationLayerMixerPlayable::OnDestroy()
{
    FreeSkeletonMasks();
    AnimationPlayable::OnDestroy();
}

// Changes the layer's own weight and leaves the input's alone. Layered blends by the input's
// weight, while CollectEvents tests this one, so SetInputWeight is the call that updates both.
void AnimationLayerMixerPlayable::SetLayerWeight(int index, float weight)
{
    SyncLayerCount();
    if (index >= 0 && index < GetLayerCount())
        m_Layers[index].weight = weight;
}

float AnimationLayerMixerPlayable::GetLayerWeight(int index)
{
    SyncLayerCount();
    return index >= 0 && index < GetLayerCount() ? m_Layers[index].weight : 0.0f;
}

void AnimationLayerMixerPlayable::SetLayerAdditive(int index, bool additive)
{
    SyncLayerCount();
    if (index >= 0 && index < GetLayerCount())
        m_Layers[index].additive = additive;
}

// Stores a private deep copy of the skeleton mask, so the caller may release its own afterwards. A
// null body mask turns on all bits of the three words, and a null skeleton mask leaves the layer
// unmasked.
void AnimationLayerMixerPlayable::SetLayerMask(int index, const uint32_t bodyMask[3], const AnimationSkeletonMask* skeletonMask)
{
    SyncLayerCount();
    if (index < 0 || index >= GetLayerCount())
        return;
    Layer& layer = m_Layers[index];
    for (int k = 0; k < 3; ++k)
        layer.bodyMask[k] = bodyMask != nullptr ? bodyMask[k] : ~0u;
    if (layer.skeletonMask != nullptr)
        m_Allocator.Deallocate(layer.skeletonMask);
    layer.skeletonMask = nullptr;
    if (skeletonMask != nullptr)
    {
        // Header and elements in one block.
        const size_t size = sizeof(AnimationSkeletonMask) + sizeof(AnimationSkeletonMask::Element) * skeletonMask->count;
        auto* copy = static_cast<AnimationSkeletonMask*>(m_Allocator.Allocate(size, alignof(AnimationSkeletonMask)));
        copy->count = skeletonMask->count;
        // The elements start right behind the header inside the same allocation, so freeing the
        // header pointer frees them too. Copying the struct as a whole would leave this pointer
        // aimed at the source's elements.
        copy->elements = reinterpret_cast<AnimationSkeletonMask::Element*>(copy + 1);
        for (uint32_t i = 0; i < skeletonMask->count; ++i)
            copy->elements[i] = skeletonMask->elements[i];
        layer.skeletonMask = copy;
    }
    // The per-layer value masks and root motion flags are derived from the skeleton mask in
    // AllocateBindings, so they have to be rebuilt after a change.
    MarkBindingsDirty();
}

// Builds, for each layer, an output result, a value mask, a flag telling whether that mask lets
// everything through, and a root motion flag. The four vectors are indexed by layer and are filled
// and cleared together; Layered relies on their lengths agreeing.
void AnimationLayerMixerPlayable::AllocateBindings(const AnimationEvaluationConstant& constant)
{
    if (m_BindingsAllocated)
        return;
    SyncLayerCount();
    const size_t count = static_cast<size_t>(GetInputCount());
    if (m_LayerOutputs.size() != count)
    {
        for (AnimationEvaluationResult* result : m_LayerOutputs)
            DestroyPlayableOutput(result, m_Allocator);
        m_LayerOutputs.clear();
        for (size_t i = 0; i < count; ++i)
            m_LayerOutputs.push_back(CreatePlayableOutput(constant, m_Allocator));
    }
    for (size_t i = 0; i < count; ++i)
    {
        // Layer values start from the defaults, so an entry that no child has written yet still
        // reads as something meaningful, also when it serves as a reference.
        CopyValues(*constant.defaults, *m_LayerOutputs[i]->values);
        vuzuriz::animation::ValueMask* mask = CreateValueMask(constant.values, m_Allocator);
        // Everything begins as allowed, and the loop then turns off individual bindings. An entry
        // that no generic binding refers to therefore stays on.
        vuzuriz::animation::SetValueMask(*mask, 1);
        const AnimationSkeletonMask* skeleton = m_Layers[i].skeletonMask;
        bool full = true;
        for (uint32_t e = 0; e < constant.genericBindingCount; ++e)
        {
            const AnimationGenericBindingEntry& entry = constant.genericBindings[e];
            // Floats are never held back by a skeleton mask. A missing skeleton also sets this to
            // true, which keeps the loop below from dereferencing null.
            bool on = skeleton == nullptr || skeleton->count == 0 || entry.type == vuzuriz::animation::kFloatType;
            // One matching element with a weight above 0 is enough. With path A at 1 and path B at
            // 0, a position on A passes and one on B is blocked, and a binding whose pathHash is 0
            // passes because some element has weight.
            for (uint32_t k = 0; !on && k < skeleton->count; ++k)
                on = skeleton->elements[k].weight > 0 && (entry.pathHash == 0 || skeleton->elements[k].pathHash == entry.pathHash);
            full = full && on;
            uint8_t* section = nullptr;
            uint32_t sectionCount = 0;
            switch (entry.type)
            {
            case vuzuriz::animation::kFloatType: section = mask->m_FloatValues.Get(), sectionCount = mask->m_FloatCount; break;
            case vuzuriz::animation::kIntType: section = mask->m_IntValues.Get(), sectionCount = mask->m_IntCount; break;
            case vuzuriz::animation::kPositionType: section = mask->m_PositionValues.Get(), sectionCount = mask->m_PositionCount; break;
            case vuzuriz::animation::kQuaternionType: section = mask->m_QuaternionValues.Get(), sectionCount = mask->m_QuaternionCount; break;
            case vuzuriz::animation::kScaleType: section = mask->m_ScaleValues.Get(), sectionCount = mask->m_ScaleCount; break;
            default: break;
            }
            // A type outside the switch leaves the section null, and an index beyond the section
            // is ignored, so neither can write out of bounds.
            if (section != nullptr && entry.index < sectionCount)
                section[entry.index] = on ? 1 : 0;
        }
        m_LayerMasks.push_back(mask);
        m_LayerMaskFull.push_back(full ? 1 : 0);
        // Layer 0 and unmasked layers carry root motion; a masked one only when its mask weights
        // the avatar's root transform.
        bool rootMotion = i == 0 || skeleton == nullptr || skeleton->count == 0;
        // The first element with the root's path decides and ends the search. If none matches, the
        // masked layer carries no root motion.
        for (uint32_t k = 0; !rootMotion && constant.hasRootTransform && k < skeleton->count; ++k)
            if (skeleton->elements[k].pathHash == constant.rootTransformPathHash)
            {
                rootMotion = skeleton->elements[k].weight > 0;
                break;
            }
        m_LayerRootMotion.push_back(rootMotion ? 1 : 0);
    }
    AnimationPlayable::AllocateBindings(constant);
}

// Hands out pointers to the layer results and their arrays, not copies, so what was collected is
// valid only until DeallocateBindings destroys them.
void AnimationLayerMixerPlayable::CollectFrameMemory(AnimationFrameMemory& memory) const
{
    for (const AnimationEvaluationResult* result : m_LayerOutputs)
    {
        memory.blocks.emplace_back(result, sizeof(*result));
        memory.values.push_back(result->values);
        memory.masks.push_back(result->mask);
    }
}

void AnimationLayerMixerPlayable::DeallocateBindings()
{
    for (vuzuriz::animation::ValueMask* mask : m_LayerMasks)
        DestroyValueMask(mask, m_Allocator);
    // AllocateBindings appends to these vectors, so leftovers would shift the new entries away
    // from their layer's index.
    m_LayerMasks.clear();
    m_LayerMaskFull.clear();
    m_LayerRootMotion.clear();
    for (AnimationEvaluationResult* result : m_LayerOutputs)
        DestroyPlayableOutput(result, m_Allocator);
    m_LayerOutputs.clear();
    AnimationPlayable::DeallocateBindings();
}

void AnimationLayerMixerPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
    AnimationEvaluationOutput& output)
{
    Layered(false, constant, input, output);
}

void AnimationLayerMixerPlayable::EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
    AnimationEvaluationOutput& output)
{
    Layered(true, constant, input, output);
}

// Evaluates the layers from index 0 upward and merges each into the result, so a later layer acts
// on top of the earlier ones. A single non-additive layer skips the merging and writes directly
// into the output.
void AnimationLayerMixerPlayable::Layered(bool pose, const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
    AnimationEvaluationOutput& output)
{
    AnimationEvaluationResult& result = *output.result;
    const int count = GetInputCount();
    // Leaves the output untouched until bindings exist and match the current input count. The
    // per-layer indexing below depends on this.
    if (!m_BindingsAllocated || static_cast<int>(m_LayerOutputs.size()) != count || static_cast<int>(m_Layers.size()) != count)
        return;
    const bool values = pose || input.valuesWanted;
    auto child = [&](AnimationPlayable& node, const AnimationEvaluationInput& in, AnimationEvaluationOutput& into) {
        if (pose)
            node.EvaluatePose(constant, in, into);
        else
            node.EvaluateRootMotion(constant, in, into);
    };
    const int humanoid = constant.humanoid ? 1 : 0;
    // In this shortcut the input's weight and delay are not consulted: the layer's result is the
    // output.
    if (count == 1 && !m_Layers[0].additive)
    {
        AnimationPlayable* node = ResolveInput(0);
        if (node == nullptr)
            return;
        const vuzuriz::human::HumanPoseMask bodyMask = BodyMaskOfLayer(m_Layers[0]);
        AnimationEvaluationInput in = input;
        in.additive = false;
        in.bodyMask = &bodyMask;
        // The reference is the layer's stored result, which holds the defaults at first and
        // afterwards whatever the copies below saved from the previous evaluation.
        in.reference = m_LayerOutputs[0]->values;
        child(*node, in, output);
        AnimationEvaluationResult& layer = *m_LayerOutputs[0];
        if (!pose)
            CopyMotionOutput(result, layer);
        if (values)
        {
            // A mask that lets every value through changes nothing: it is applied only where it
            // holds some back.
            if (m_LayerMaskFull[0] == 0)
                AndValueMask(*result.mask, *m_LayerMasks[0]);
            // Saves the finished values for the next evaluation's reference. It follows the AND
            // with the layer mask, so entries the layer blocks are not copied.
            CopyValuesMasked(*result.values, *layer.values, *result.mask);
            OrValueMask(*layer.mask, *result.mask);
        }
        if (pose && constant.humanoid)
        {
            // The masked reset comes before the copy, so the stored layer poses match those handed
            // to the caller.
            for (vuzuriz::human::HumanPose* part : {result.humanPose, result.humanPoseBase})
                if (part != nullptr)
                    vuzuriz::human::HumanPoseResetMasked(*part, bodyMask);
            CopyHumanPoses(result, layer);
        }
        return;
    }
    // Prepare.
    if (!pose)
        ResetMotionOutput(result);
    else
        ResetHumanPoses(result);
    result.rootMotionFlag = false;
    // With the mask at zero, an entry counts as written only once a layer has contributed to it.
    if (values)
        SetValueMask(*result.mask, 0);
    if (count == 0)
        return;
    const vuzuriz::animation::ValueArray* defaults = input.defaults != nullptr ? input.defaults : constant.defaults;
    vuzuriz::memory::VuzurizAllocator temp(kMemTempAlloc);
    // Starts as a full copy of the result's values, so entries that no earlier layer has written
    // still hold something defined when a layer reads its reference.
    vuzuriz::animation::ValueArray* sofar = CreateValueArray(constant.values, temp);
    CopyValues(*result.values, *sofar);
    for (int i = 0; i < count; ++i)
    {
        const float weight = GetInput(i).weight;
        // Skipped layers contribute nothing, and a NaN weight is skipped as well because the
        // comparison is negated.
        if (!(weight > 0))
            continue;
        AnimationPlayable* node = ResolveInput(i);
        if (node == nullptr || node->GetDelay() > 0)
            continue;
        // A layer's reference values are the result of the layers before it.
        CopyValuesMasked(*result.values, *sofar, *result.mask);
        const bool additive = m_Layers[i].additive;
        const vuzuriz::human::HumanPoseMask bodyMask = BodyMaskOfLayer(m_Layers[i]);
        // A copy per layer, since additive mode, body mask and reference differ between layers and
        // the caller's input must stay as it was.
        AnimationEvaluationInput in = input;
        in.additive = additive;
        in.bodyMask = &bodyMask;
        in.reference = sofar;
        AnimationEvaluationOutput into {m_LayerOutputs[i], 0};
        child(*node, in, into);
        // Layer blend.
        AnimationEvaluationResult& layer = *m_LayerOutputs[i];
        if (values)
        {
            // Trims the layer's own mask before blending, so blocked entries never reach the
            // result and keep what the lower layers gave them.
            if (m_LayerMaskFull[i] == 0)
                AndValueMask(*layer.mask, *m_LayerMasks[i]);
            BlendLayer(*layer.values, *layer.mask, weight, additive, *defaults, *result.values, *result.mask);
        }
        // An overriding layer moves the motion toward its own, the root part only where the
        // layer carries root motion.
        if (!pose && layer.rootMotionFlag && !additive && result.motion != nullptr && layer.motion != nullptr)
            MotionOutputLerp(*result.motion, *layer.motion, weight, m_LayerRootMotion[i] != 0, humanoid, bodyMask);
        result.rootMotionFlag = result.rootMotionFlag || layer.rootMotionFlag;
        // The humanoid poses are blended only when the layer's child reported through
        // extraPoseFlag that it produced one.
        if (pose && constant.humanoid && layer.extraPoseFlag)
        {
            auto blend = additive ? &vuzuriz::human::HumanPoseAdditive : &vuzuriz::human::HumanPoseLerp;
            if (result.humanPose != nullptr && layer.humanPose != nullptr)
                blend(*result.humanPose, *layer.humanPose, weight, bodyMask);
            // The base pose additionally needs bit 0 of the first mask word: a word0 of 5 lets it
            // through, a word0 of 4 does not.
            if ((bodyMask.word0 & 1u) != 0 && result.humanPoseBase != nullptr && layer.humanPoseBase != nullptr)
                blend(*result.humanPoseBase, *layer.humanPoseBase, weight, bodyMask);
        }
        if (pose)
            result.extraPoseFlag = result.extraPoseFlag || layer.extraPoseFlag;
    }
    vuzuriz::animation::DestroyValueArray(sofar, temp);
}

void AnimationLayerMixerPlayable::CollectEvents(float weight, std::vector<AnimationEventRecord>& events)
{
    // Bounded by both counts because this method does not sync the layers first. The weight passed
    // down is a product: 0.5 from the parent and 0.4 on the input give 0.2.
    for (int i = 0; i < GetInputCount() && i < GetLayerCount(); ++i)
    {
        if (!(m_Layers[i].weight > 0))
            continue;
        if (AnimationPlayable* node = ResolveInput(i))
            node->CollectEvents(weight * GetInput(i).weight, events);
    }
}

// Pose node.

AnimationPosePlayable::AnimationPosePlayable() = default;

AnimationPosePlayable::~AnimationPosePlayable()
{
    DeallocateBindings();
}

void AnimationPosePlayable::AllocateBindings(const AnimationEvaluationConstant& constant)
{
    if (m_BindingsAllocated)
        return;
    // Holds the captured result that both evaluation methods replay. While it is null they return
    // without touching the output.
    m_Pose = CreatePlayableOutput(constant, m_Allocator);
    AnimationPlayable::AllocateBindings(constant);
}

void AnimationPosePlayable::DeallocateBindings()
{
    DestroyPlayableOutput(m_Pose, m_Allocator);
    m_Pose = nullptr;
    AnimationPlayable::DeallocateBindings();
}

void AnimationPosePlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
    AnimationEvaluationOutput& output)
{
    if (m_Pose == nullptr)
        return;
    AnimationEvaluationResult& result = *output.result;
    if (input.valuesWanted)
    {
        // Only float entries are marked as written here, although the copy that follows covers all
        // entries in the captured mask. EvaluatePose merges the complete mask.
        OrFloatMask(*result.mask, *m_Pose->mask);
        CopyValuesMasked(*m_Pose->values, *result.values, *m_Pose->mask);
    }
    result.rootMotionFlag = constant.rootMotionWanted;
}

void AnimationPosePlayable::EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput&, AnimationEvaluationOutput& output)
{
    if (m_Pose == nullptr)
        return;
    AnimationEvaluationResult& result = *output.result;
    OrValueMask(*result.mask, *m_Pose->mask);
    // Copies under the merged mask, so an entry already marked in the result also takes the
    // captured value.
    CopyValuesMasked(*m_Pose->values, *result.values, *result.mask);
    if (constant.humanoid)
    {
        result.extraPoseFlag = true;
        // Assigned, not combined. A blending mixer above gives each input a fresh output and ORs
        // the flags together itself.
        output.flags = m_CaptureMode;
    }
}

// Captures the finished output once per request. The request is dropped even if there was nothing
// to capture from or into, so it does not linger until a later frame.
void AnimationPosePlayable::AfterEvaluation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    if (m_CaptureRequested && m_Pose != nullptr && output.result != nullptr)
    {
        // Mind the argument order: CopyValues takes the source first, CopyValueMask the
        // destination first. Both copy from the output into the stored pose.
        CopyValues(*output.result->values, *m_Pose->values);
        CopyValueMask(*m_Pose->mask, *output.result->mask);
        m_Pose->rootMotionFlag = output.result->rootMotionFlag;
        m_Pose->extraPoseFlag = output.result->extraPoseFlag;
    }
    m_CaptureRequested = false;
    AnimationPlayable::AfterEvaluation(constant, output);
}

// State machine mixer.

AnimationStateMachineMixerPlayable::AnimationStateMachineMixerPlayable()
    : AnimationMixerPlayable(3)
{
}

bool AnimationStateMachineMixerPlayable::IsOfType(ScriptingClassPtr klass) const
{
    // Scripts see a state machine's mixer as a plain mixer.
    return AnimationMixerPlayable::IsOfType(klass);
}

namespace
{
AnimationPlayable* StateMachineInputNode(const Playable& mixer, int index)
{
    if (index < 0 || index >= mixer.GetInputCount())
        return nullptr;
    Playable* source = mixer.GetInput(index).source;
    // The port marker is a sentinel pointer, not a node, so it must be filtered out before the
    // conversion.
    return source == kPlayablePortMarker ? nullptr : AnimationPlayable::FromPlayable(source);
}

// Does not check the index. Callers make sure that there are at least three inputs first. A
// negative port becomes 0.
int StateMachineSourcePort(const Playable& mixer, int index)
{
    const int port = mixer.GetInput(index).sourcePort;
    return port < 0 ? 0 : port;
}
}

AnimationMixerPlayable* AnimationStateMachineMixerPlayable::GetStateMixer(bool current) const
{
    // True looks at input 0 and false at input 1. The cast gives null when that input is empty or
    // holds something other than a mixer, such as a pose node.
    return dynamic_cast<AnimationMixerPlayable*>(StateMachineInputNode(*this, current ? 0 : 1));
}

AnimationPosePlayable* AnimationStateMachineMixerPlayable::GetPoseNode() const
{
    return dynamic_cast<AnimationPosePlayable*>(StateMachineInputNode(*this, m_PoseSlot));
}

// Clears the changed marks on both ends, so rewiring within the state machine does not leave
// either node flagged as altered.
void AnimationStateMachineMixerPlayable::ConnectNode(AnimationPlayable& node, AnimationPlayable& target, int outputPort, int inputIndex)
{
    ConnectPlayables(&node, &target, outputPort, inputIndex);
    node.ClearInputsChanged();
    target.ClearInputsChanged();
}

void AnimationStateMachineMixerPlayable::DisconnectNode(AnimationPlayable& node, int inputIndex)
{
    DisconnectPlayableInput(node, inputIndex);
    node.ClearInputsChanged();
}

// Moves the next state into input 0. Normally the order is current, next, pose and the first two
// trade places; during an interruption it is pose, next, interrupted state, and all three rotate.
void AnimationStateMachineMixerPlayable::SwapStates()
{
    if (GetInputCount() < 3)
        return;
    // Nodes and ports are read up front because disconnecting removes the links they are read
    // from.
    AnimationPlayable* old[3] = {StateMachineInputNode(*this, 0), StateMachineInputNode(*this, 1), StateMachineInputNode(*this, 2)};
    const int ports[3] = {StateMachineSourcePort(*this, 0), StateMachineSourcePort(*this, 1), StateMachineSourcePort(*this, 2)};
    if (m_PoseSlot == 0)
    {
        for (int i = 0; i < 3; ++i)
            DisconnectNode(*this, i);
        // order[i] is the old slot that feeds new slot i: old 1 goes to 0, old 2 to 1 and old 0 to
        // 2. That returns the pose node to slot 2, which m_PoseSlot records before GetPoseNode
        // uses it.
        const int order[3] = {1, 2, 0};
        for (int i = 0; i < 3; ++i)
            if (old[order[i]] != nullptr)
                ConnectNode(*old[order[i]], *this, ports[order[i]], i);
        m_PoseSlot = 2;
        if (AnimationPosePlayable* pose = GetPoseNode())
            pose->SetCaptureMode(0);
    }
    else
    {
        DisconnectNode(*this, 0);
        DisconnectNode(*this, 1);
        if (old[1] != nullptr)
            ConnectNode(*old[1], *this, ports[1], 0);
        if (old[0] != nullptr)
            ConnectNode(*old[0], *this, ports[0], 1);
        // The state left behind lets go of its clips.
        if (AnimationPlayable* previous = StateMachineInputNode(*this, 1))
            for (int i = 0; i + 1 < previous->GetInputCount(); ++i)
            {
                previous->SetInputWeight(i, 0.0f);
                if (auto* clip = dynamic_cast<AnimationClipPlayable*>(previous->ResolveInput(i)))
                    clip->SetClip(nullptr);
            }
    }
    // With zero weight, inputs 1 and 2 are left out by Mix. Input 0's weight is not set here.
    SetInputWeight(1, 0.0f);
    SetInputWeight(2, 0.0f);
}

// Swaps the pose node in slot 2 with the current state in slot 0 and leaves the next state in slot
// 1. When the pose already sits in slot 0 the call does nothing, so a repeated call changes
// neither the capture mode nor m_Interrupted.
void AnimationStateMachineMixerPlayable::BeginInterruption(uint8_t captureMode, bool interrupted)
{
    if (GetInputCount() < 3 || m_PoseSlot != 2)
        return;
    AnimationPlayable* pose = StateMachineInputNode(*this, m_PoseSlot);
    AnimationPlayable* current = StateMachineInputNode(*this, 0);
    const int posePort = StateMachineSourcePort(*this, m_PoseSlot);
    const int currentPort = StateMachineSourcePort(*this, 0);
    if (auto* poseNode = dynamic_cast<AnimationPosePlayable*>(pose))
        poseNode->SetCaptureMode(captureMode);
    m_Interrupted = interrupted;
    DisconnectNode(*this, 0);
    DisconnectNode(*this, m_PoseSlot);
    if (pose != nullptr)
        ConnectNode(*pose, *this, posePort, 0);
    if (current != nullptr)
        ConnectNode(*current, *this, currentPort, 2);
    // The current state remains connected in slot 2 but no longer takes part in the blend, so
    // SwapStates can still find it later.
    SetInputWeight(2, 0.0f);
    m_PoseSlot = 0;
}

// Brings the wiring into line with the given state, using m_PoseSlot as the record of what is
// wired now: slot 0 means an interruption is in place. If both agree nothing happens. Entering an
// interruption this way sets m_Interrupted to false.
void AnimationStateMachineMixerPlayable::SyncToMemory(bool interruptionActive, uint8_t captureMode)
{
    if (!interruptionActive && m_PoseSlot == 0)
        SwapStates();
    else if (interruptionActive && m_PoseSlot != 0)
        BeginInterruption(captureMode, false);
}
