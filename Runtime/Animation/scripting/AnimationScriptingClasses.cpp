/*
 * Keeps the animation module's script classes in a single heap block that s_Classes points to. The
 * getter builds the block on demand and then hands the build and clear functions to the scripting
 * manager. Building drops the old block, stores a zeroed one and fills it by name lookup. Clearing
 * frees the block, so a reference taken earlier must not be used after a clear or a rebuild; fetch
 * the table again instead.
 */
#include "Runtime/Animation/scripting/AnimationScriptingClasses.h"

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
        RegisterScriptingClassTable(&BuildAnimationScriptingClasses, &ClearAnimationScriptingClasses);
    }
    return *s_Classes;
}

void BuildAnimationScriptingClasses()
{
    // A rebuild over a live table would lose its block.
    ClearAnimationScriptingClasses();
    void* memory = MemAlloc(sizeof(AnimationScriptingClasses), 16, kMemScriptManager, kAllocateOptionNone, __FILE__, __LINE__);
    // Zeroing makes each entry read as null until its lookup has run, which matters because the
    // table is visible while it is being filled.
    std::memset(memory, 0, sizeof(AnimationScriptingClasses));
    s_Classes = static_cast<AnimationScriptingClasses*>(memory);
    FillAnimationScriptingClasses(*s_Classes, kAssembly);
}

void ClearAnimationScriptingClasses()
{
    // Makes clearing repeatable; the very first build also passes through here with nothing to
    // free.
    if (s_Classes == nullptr)
        return;
    MemFree(s_Classes, kMemScriptManager);
    // Without this reset the getter would go on returning the freed block instead of building a
    // new one.
    s_Classes = nullptr;
}

void FillAnimationScriptingClasses(AnimationScriptingClasses& c, const char* assembly)
{
    // GetClassOrLog reports a class it cannot find and the entry is then null. Fourteen of the
    // eighteen entries are looked up this way.
    c.animationEvent = GetClassOrLog(assembly, kEngine, "AnimationEvent");
    c.animationClipPlayable = GetClassOrLog(assembly, kAnimations, "AnimationClipPlayable");
    c.animationLayerMixerPlayable = GetClassOrLog(assembly, kAnimations, "AnimationLayerMixerPlayable");
    c.animationMixerPlayable = GetClassOrLog(assembly, kAnimations, "AnimationMixerPlayable");
    c.animationMotionXToDeltaPlayable = GetClassOrLog(assembly, kAnimations, "AnimationMotionXToDeltaPlayable");
    c.animationOffsetPlayable = GetClassOrLog(assembly, kAnimations, "AnimationOffsetPlayable");
    c.animationPlayableOutput = GetClassOrLog(assembly, kAnimations, "AnimationPlayableOutput");
    c.animatorControllerPlayable = GetClassOrLog(assembly, kAnimations, "AnimatorControllerPlayable");
    // These four use FindClass, which leaves a null entry without a report, so code that reads
    // them has to expect null, as the AnimationState bindings do.
    c.animationState = FindClass(assembly, kEngine, "AnimationState");
    c.animator = FindClass(assembly, kEngine, "Animator");
    c.animatorClipInfo = FindClass(assembly, kEngine, "AnimatorClipInfo");
    c.animatorControllerParameter = FindClass(assembly, kEngine, "AnimatorControllerParameter");
    c.animatorStateInfo = GetClassOrLog(assembly, kEngine, "AnimatorStateInfo");
    c.animatorTransitionInfo = GetClassOrLog(assembly, kEngine, "AnimatorTransitionInfo");
    c.humanBone = GetClassOrLog(assembly, kEngine, "HumanBone");
    c.sharedBetweenAnimatorsAttribute = GetClassOrLog(assembly, kEngine, "SharedBetweenAnimatorsAttribute");
    c.skeletonBone = GetClassOrLog(assembly, kEngine, "SkeletonBone");
    c.stateMachineBehaviour = GetClassOrLog(assembly, kEngine, "StateMachineBehaviour");
}
