#pragma once

// The weighted blend of animation inputs: inputs of weight 0 or still waiting on their delay
// are not evaluated, a single input of weight 1 passes straight through, and otherwise each
// input is evaluated into a temporary result and accumulated by its weight, the shortfall of
// the weights below 1 being made up with the default values.

#include "Runtime/Animation/AnimationPlayable.h"

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    explicit AnimationMixerPlayable(int inputCount = 0);
    ~AnimationMixerPlayable() override;

    const char* GetScriptType() const override { return "AnimationMixerPlayable"; }
    bool IsOfScriptType(const char* name) const override;
    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;
    void EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;
    void AllocateBindings(const AnimationEvaluationConstant& constant) override;
    void DeallocateBindings() override;

private:
    enum class Pass
    {
        kRootMotion,
        kPose,
    };
    void Mix(Pass pass, const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output);

    vuzuriz::animation::ValueMask* m_Mask = nullptr;
};
