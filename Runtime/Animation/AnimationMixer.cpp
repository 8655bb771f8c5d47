/*
 * Blends the results of several animation inputs into one. The root motion pass and the pose pass
 * both run through Mix, which first counts the inputs that take part and then clears the output,
 * passes a single input through, or accumulates all of them over a temporary result. The only
 * state kept between calls is m_Mask, created and destroyed together with the bindings.
 */
#include "Runtime/Animation/AnimationMixer.h"

#include <cstring>

using namespace vuzuriz::animation;

AnimationMixerPlayable::AnimationMixerPlayable(int inputCount)
{
    if (inputCount > 0)
        SetInputCount(inputCount);
}

AnimationMixerPlayable::~AnimationMixerPlayable()
{
    DeallocateBindings();
}

bool AnimationMixerPlayable::IsOfScriptType(const char* name) const
{
    return (name != nullptr && std::strcmp(name, GetScriptType()) == 0) || AnimationPlayable::IsOfScriptType(name);
}

void AnimationMixerPlayable::AllocateBindings(const AnimationEvaluationConstant& constant)
{
    // Without this return a second call would overwrite m_Mask and lose the mask created by the
    // first.
    if (m_BindingsAllocated)
        return;
    m_Mask = CreateValueMask(constant.values, m_Allocator);
    AnimationPlayable::AllocateBindings(constant);
}

void AnimationMixerPlayable::DeallocateBindings()
{
    DestroyValueMask(m_Mask, m_Allocator);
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

void AnimationMixerPlayable::Mix(Pass pass, const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    // The inputs that take part: weight above 0, resolved, not waiting on a delay.
    auto mixedNode = [&](int i) -> AnimationPlayable* {
        // Written as a negated test so that a NaN weight is left out as well.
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
    // The pose pass always produces values, the root motion pass only when the input asks for
    // them.
    const bool values = pass == Pass::kPose || input.valuesWanted;
    if (mixedCount == 0)
    {
        if (values)
            SetValueMask(*result.mask, 0);
        result.rootMotionFlag = false;
        if (pass == Pass::kPose)
            result.extraPoseFlag = false;
        return;
    }
    // Only a weight of exactly 1 passes straight through. A lone input of 0.5 goes on to the blend
    // below, where the defaults supply the other half.
    if (mixedCount == 1 && GetInput(single).weight == 1.0f)
    {
        child(*mixedNode(single), output);
        return;
    }

    // Prepare.
    const bool keepFloatMask = pass == Pass::kPose && input.valuesWanted && m_Mask != nullptr;
    // The copy is taken before SetValueMask clears the result's marks, and OrFloatMask puts them
    // back at the end, so floats marked before this pass stay marked.
    if (keepFloatMask)
        CopyFloatMask(*m_Mask, *result.mask);
    if (values)
        SetValueMask(*result.mask, 0);
    vuzuriz::memory::VuzurizAllocator temp(kMemTempAlloc);
    ValueWeights* weights = CreateValueWeights(constant.values, temp);
    AnimationEvaluationResult* scratch = CreateEvaluationResult(constant, temp);
    float sum = 0;
    for (int i = 0; i < GetInputCount(); ++i)
    {
        AnimationPlayable* node = mixedNode(i);
        if (node == nullptr)
            continue;
        const float weight = GetInput(i).weight;
        AnimationEvaluationOutput into {scratch, 0};
        child(*node, into);
        // Blend.
        result.rootMotionFlag = result.rootMotionFlag || scratch->rootMotionFlag;
        // A value that inputs of weight 0.3 and 0.5 both write reaches 0.8 here;
        // CompleteWithDefaults then adds the missing 0.2 from its default.
        if (values)
            AccumulateWeighted(*scratch->values, *scratch->mask, weight, *result.values, *result.mask, *weights);
        if (pass == Pass::kPose && constant.humanoid)
        {
            output.flags |= into.flags;
            result.extraPoseFlag = result.extraPoseFlag || scratch->extraPoseFlag;
        }
        sum += weight;
    }
    // Finish: the weights' shortfall from the defaults, none for an additive input.
    if (values)
    {
        // The caller's defaults come before those of the constant. An additive input passes none,
        // since a default added to a difference would shift the pose.
        const ValueArray* defaults = input.additive ? nullptr : (input.defaults != nullptr ? input.defaults : constant.defaults);
        CompleteWithDefaults(defaults, *result.mask, *weights, *result.values);
    }
    if (keepFloatMask)
        OrFloatMask(*result.mask, *m_Mask);
    (void)sum;
    DestroyEvaluationResult(scratch, temp);
    DestroyValueWeights(weights, temp);
}
