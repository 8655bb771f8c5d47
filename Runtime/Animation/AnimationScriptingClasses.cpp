#include "Runtime/Animation/AnimationScriptingClasses.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include <cstring>

namespace
{
AnimationScriptingClasses* s_Classes = nullptr;
constexpr const char* kAssembly = "ZizavEngine.AnimationModule.dll";
constexpr const char* kEngine = "ZizavEngine";
constexpr const char* kAnimations = "ZizavEngine.Animations";

}

AnimationScriptingClasses& GetAnimationScriptingClasses()
{
    if (s_Classes == nullptr)
    {
        BuildAnimationScriptingClasses();
        RegisterScriptingClassCacheCallbacks(&BuildAnimationScriptingClasses, &ClearAnimationScriptingClasses);
    }
    return *s_Classes;
}

void BuildAnimationScriptingClasses()
{
    // A rebuild over a live table would lose its block.
    ClearAnimationScriptingClasses();
    void* memory = MemAlloc(sizeof(AnimationScriptingClasses), 16, kMemScriptManager, kAllocateOptionNone, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(AnimationScriptingClasses));
    s_Classes = static_cast<AnimationScriptingClasses*>(memory);
    FillAnimationScriptingClasses(*s_Classes, kAssembly);
}

void ClearAnimationScriptingClasses()
{
    if (s_Classes == nullptr)
        return;
    MemFree(s_Classes, kMemScriptManager);
    s_Classes = nullptr;
}

void FillAnimationScriptingClasses(AnimationScriptingClasses& c, const char* assembly)
{
    c.animationEvent = GetRequiredScriptingClass(assembly, kEngine, "AnimationEvent");
    c.animationClipPlayable = GetRequiredScriptingClass(assembly, kAnimations, "AnimationClipPlayable");
    c.animationLayerMixerPlayable = GetRequiredScriptingClass(assembly, kAnimations, "AnimationLayerMixerPlayable");
    c.animationMixerPlayable = GetRequiredScriptingClass(assembly, kAnimations, "AnimationMixerPlayable");
    c.animationMotionXToDeltaPlayable = GetRequiredScriptingClass(assembly, kAnimations, "AnimationMotionXToDeltaPlayable");
    c.animationOffsetPlayable = GetRequiredScriptingClass(assembly, kAnimations, "AnimationOffsetPlayable");
    c.animationPlayableOutput = GetRequiredScriptingClass(assembly, kAnimations, "AnimationPlayableOutput");
    c.animatorControllerPlayable = GetRequiredScriptingClass(assembly, kAnimations, "AnimatorControllerPlayable");
    c.animationState = GetOptionalScriptingClass(assembly, kEngine, "AnimationState");
    c.animator = GetOptionalScriptingClass(assembly, kEngine, "Animator");
    c.animatorClipInfo = GetOptionalScriptingClass(assembly, kEngine, "AnimatorClipInfo");
    c.animatorControllerParameter = GetOptionalScriptingClass(assembly, kEngine, "AnimatorControllerParameter");
    c.animatorStateInfo = GetRequiredScriptingClass(assembly, kEngine, "AnimatorStateInfo");
    c.animatorTransitionInfo = GetRequiredScriptingClass(assembly, kEngine, "AnimatorTransitionInfo");
    c.humanBone = GetRequiredScriptingClass(assembly, kEngine, "HumanBone");
    c.sharedBetweenAnimatorsAttribute = GetRequiredScriptingClass(assembly, kEngine, "SharedBetweenAnimatorsAttribute");
    c.skeletonBone = GetRequiredScriptingClass(assembly, kEngine, "SkeletonBone");
    c.stateMachineBehaviour = GetRequiredScriptingClass(assembly, kEngine, "StateMachineBehaviour");
}
