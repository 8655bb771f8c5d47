#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The animation module's script classes, found once in "ZizavEngine.AnimationModule.dll" and
// kept in one block until the scripting manager is torn down. Entries in lookup order.
struct AnimationScriptingClasses
{
    ScriptingClassPtr animationEvent;
    ScriptingClassPtr animationClipPlayable;
    ScriptingClassPtr animationLayerMixerPlayable;
    ScriptingClassPtr animationMixerPlayable;
    ScriptingClassPtr animationMotionXToDeltaPlayable;
    ScriptingClassPtr animationOffsetPlayable;
    ScriptingClassPtr animationPlayableOutput;
    ScriptingClassPtr animatorControllerPlayable;
    ScriptingClassPtr animationState;
    ScriptingClassPtr animator;
    ScriptingClassPtr animatorClipInfo;
    ScriptingClassPtr animatorControllerParameter;
    ScriptingClassPtr animatorStateInfo;
    ScriptingClassPtr animatorTransitionInfo;
    ScriptingClassPtr humanBone;
    ScriptingClassPtr sharedBetweenAnimatorsAttribute;
    ScriptingClassPtr skeletonBone;
    ScriptingClassPtr stateMachineBehaviour;
};

// The table, built on the first call, which also has the scripting manager rebuild it when it
// sets up its classes again and drop it when it is torn down. Not thread-safe on first use.
AnimationScriptingClasses& GetAnimationScriptingClasses();
// A fresh zero-filled block, stored before its entries are filled so that a lookup that comes
// back here sees the partial table.
void BuildAnimationScriptingClasses();
void ClearAnimationScriptingClasses();
// Fills the entries in table order from the given assembly: entries 8 to 11 are optional, the
// others report a missing class.
void FillAnimationScriptingClasses(AnimationScriptingClasses& table, const char* assembly);
