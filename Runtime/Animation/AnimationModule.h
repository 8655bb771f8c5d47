#pragma once

#include "Runtime/Modules/ModuleInterfaces.h"

// The module's interface; one is installed while the module runs.
class VuzurizAnimation : public IAnimation
{
public:
    bool GetSkeletonIndicesFromBoneHashes(const Animator& animator, const uint32_t* hashes, uint32_t count, int16_t* indices) override;
    void RegisterIAnimationBinding(const RuntimeTypeInfo* type, int kind, IAnimationBinding* binding) override;
    AnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(AnimationClip* clip, ScriptingObjectPtr object) override;
    void DestroyAnimatedPropertyEvaluator(AnimatedPropertyEvaluator*& evaluator) override;
};

// The animation module's start and stop: the binding cache, the module interface other modules
// register their custom bindings with, the update lists' player-loop slots and the clip-changed
// hook. Run by the clip type's class initialization.
void InitializeAnimationModule();
void CleanupAnimationModule();
