/*
 * Keeps one lazily built table of the animation module's script classes, shared through a single
 * pointer. The first request builds the table, then hands the build and clear functions to
 * RegisterScriptingClassTable. Building drops any earlier table, takes a zeroed block and fills it
 * by looking up each class by assembly, namespace and name.
 */
#include "Runtime/Animation/AnimationScriptingClasses.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include <cstring>

namespace
{
// Owns its block; null means not built. References handed out earlier dangle after a clear or
// rebuild.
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
    // No constructor runs on this raw block, so zeroing is what gives each field a defined value
    // before the lookups.
    std::memset(memory, 0, sizeof(AnimationScriptingClasses));
    s_Classes = static_cast<AnimationScriptingClasses*>(memory);
    FillAnimationScriptingClasses(*s_Classes, kAssembly);
}

void ClearAnimationScriptingClasses()
{
    // The first build also comes through here, with nothing to free yet.
    if (s_Classes == nullptr)
        return;
    MemFree(s_Classes, kMemScriptManager);
    // Without this reset the next request would return the freed block instead of building a new
    // one.
    s_Classes = nullptr;
}

// Writes only to the table passed in, not to s_Classes. A field added to the struct needs its
// lookup here, or it stays zero after a build.
void FillAnimationScriptingClasses(AnimationScriptingClasses& c, const char* assembly)
{
    c.animationEvent = RequireScriptClass(assembly, kEngine, "AnimationEvent");
    c.animationClipPlayable = RequireScriptClass(assembly, kAnimations, "AnimationClipPlayable");
    c.animationLayerMixerPlayable = RequireScriptClass(assembly, kAnimations, "AnimationLayerMixerPlayable");
    c.animationMixerPlayable = RequireScriptClass(assembly, kAnimations, "AnimationMixerPlayable");
    c.animationMotionXToDeltaPlayable = RequireScriptClass(assembly, kAnimations, "AnimationMotionXToDeltaPlayable");
    c.animationOffsetPlayable = RequireScriptClass(assembly, kAnimations, "AnimationOffsetPlayable");
    c.animationPlayableOutput = RequireScriptClass(assembly, kAnimations, "AnimationPlayableOutput");
    c.animatorControllerPlayable = RequireScriptClass(assembly, kAnimations, "AnimatorControllerPlayable");
    c.animationState = FindClass(assembly, kEngine, "AnimationState");
    c.animator = FindClass(assembly, kEngine, "Animator");
    c.animatorClipInfo = FindClass(assembly, kEngine, "AnimatorClipInfo");
    c.animatorControllerParameter = FindClass(assembly, kEngine, "AnimatorControllerParameter");
    c.animatorStateInfo = RequireScriptClass(assembly, kEngine, "AnimatorStateInfo");
    c.animatorTransitionInfo = RequireScriptClass(assembly, kEngine, "AnimatorTransitionInfo");
    c.humanBone = RequireScriptClass(assembly, kEngine, "HumanBone");
    c.sharedBetweenAnimatorsAttribute = RequireScriptClass(assembly, kEngine, "SharedBetweenAnimatorsAttribute");
    c.skeletonBone = RequireScriptClass(assembly, kEngine, "SkeletonBone");
    c.stateMachineBehaviour = RequireScriptClass(assembly, kEngine, "StateMachineBehaviour");
}
