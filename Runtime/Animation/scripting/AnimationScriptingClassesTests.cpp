/*
 * Checks the class table in three ways: filling it from a small assembly that lacks two classes,
 * building and dropping the shared table, and comparing what playables and outputs answer with the
 * table's entries. The first test fills a local table, while the other two work on the shared one
 * and clear it before and after, so that no test sees another's entries. The log capture counts
 * failed lookups, which shows how often a build ran.
 */
#include "Runtime/Animation/scripting/AnimationScriptingClasses.h"

#include "Runtime/Animation/playables/AnimationMixer.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Animation/playables/AnimatorControllerPlayable.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <gtest/gtest.h>

// An animation assembly that lacks "AnimatorStateInfo" (required) and "Animator" (optional).
namespace animtable
{
// The classes in this namespace are empty because the table only looks them up by name and never
// uses their members.
class AnimationEvent : public System::Object
{
    DO2RUR_CLASS(AnimationEvent, System::Object)
    DO2RUR_END
};
class AnimationState : public System::Object
{
    DO2RUR_CLASS(AnimationState, System::Object)
    DO2RUR_END
};
class AnimatorClipInfo : public System::Object
{
    DO2RUR_CLASS(AnimatorClipInfo, System::Object)
    DO2RUR_END
};
class AnimatorControllerParameter : public System::Object
{
    DO2RUR_CLASS(AnimatorControllerParameter, System::Object)
    DO2RUR_END
};
class AnimatorTransitionInfo : public System::Object
{
    DO2RUR_CLASS(AnimatorTransitionInfo, System::Object)
    DO2RUR_END
};
class HumanBone : public System::Object
{
    DO2RUR_CLASS(HumanBone, System::Object)
    DO2RUR_END
};
class SharedBetweenAnimatorsAttribute : public System::Object
{
    DO2RUR_CLASS(SharedBetweenAnimatorsAttribute, System::Object)
    DO2RUR_END
};
class SkeletonBone : public System::Object
{
    DO2RUR_CLASS(SkeletonBone, System::Object)
    DO2RUR_END
};
class StateMachineBehaviour : public System::Object
{
    DO2RUR_CLASS(StateMachineBehaviour, System::Object)
    DO2RUR_END
};
// From here on the classes belong to the script namespace for playables. That is set by their
// define lines further down, not by the C++ namespace, which is the same for all of them.
class AnimationClipPlayable : public System::Object
{
    DO2RUR_CLASS(AnimationClipPlayable, System::Object)
    DO2RUR_END
};
class AnimationLayerMixerPlayable : public System::Object
{
    DO2RUR_CLASS(AnimationLayerMixerPlayable, System::Object)
    DO2RUR_END
};
class AnimationMixerPlayable : public System::Object
{
    DO2RUR_CLASS(AnimationMixerPlayable, System::Object)
    DO2RUR_END
};
class AnimationMotionXToDeltaPlayable : public System::Object
{
    DO2RUR_CLASS(AnimationMotionXToDeltaPlayable, System::Object)
    DO2RUR_END
};
class AnimationOffsetPlayable : public System::Object
{
    DO2RUR_CLASS(AnimationOffsetPlayable, System::Object)
    DO2RUR_END
};
class AnimationPlayableOutput : public System::Object
{
    DO2RUR_CLASS(AnimationPlayableOutput, System::Object)
    DO2RUR_END
};
class AnimatorControllerPlayable : public System::Object
{
    DO2RUR_CLASS(AnimatorControllerPlayable, System::Object)
    DO2RUR_END
};
}

// The strings are what the lookup goes by. The first nine classes sit in ZizavEngine and the other
// seven in ZizavEngine.Animations, matching the namespaces FillAnimationScriptingClasses asks for;
// a class defined under the wrong one would be reported as missing.
DO2RUR_DEFINE(animtable::AnimationEvent, "AnimationTableTests.dll", "ZizavEngine", "AnimationEvent")
DO2RUR_DEFINE(animtable::AnimationState, "AnimationTableTests.dll", "ZizavEngine", "AnimationState")
DO2RUR_DEFINE(animtable::AnimatorClipInfo, "AnimationTableTests.dll", "ZizavEngine", "AnimatorClipInfo")
DO2RUR_DEFINE(animtable::AnimatorControllerParameter, "AnimationTableTests.dll", "ZizavEngine", "AnimatorControllerParameter")
DO2RUR_DEFINE(animtable::AnimatorTransitionInfo, "AnimationTableTests.dll", "ZizavEngine", "AnimatorTransitionInfo")
DO2RUR_DEFINE(animtable::HumanBone, "AnimationTableTests.dll", "ZizavEngine", "HumanBone")
DO2RUR_DEFINE(animtable::SharedBetweenAnimatorsAttribute, "AnimationTableTests.dll", "ZizavEngine", "SharedBetweenAnimatorsAttribute")
DO2RUR_DEFINE(animtable::SkeletonBone, "AnimationTableTests.dll", "ZizavEngine", "SkeletonBone")
DO2RUR_DEFINE(animtable::StateMachineBehaviour, "AnimationTableTests.dll", "ZizavEngine", "StateMachineBehaviour")
DO2RUR_DEFINE(animtable::AnimationClipPlayable, "AnimationTableTests.dll", "ZizavEngine.Animations", "AnimationClipPlayable")
DO2RUR_DEFINE(animtable::AnimationLayerMixerPlayable, "AnimationTableTests.dll", "ZizavEngine.Animations", "AnimationLayerMixerPlayable")
DO2RUR_DEFINE(animtable::AnimationMixerPlayable, "AnimationTableTests.dll", "ZizavEngine.Animations", "AnimationMixerPlayable")
DO2RUR_DEFINE(animtable::AnimationMotionXToDeltaPlayable, "AnimationTableTests.dll", "ZizavEngine.Animations", "AnimationMotionXToDeltaPlayable")
DO2RUR_DEFINE(animtable::AnimationOffsetPlayable, "AnimationTableTests.dll", "ZizavEngine.Animations", "AnimationOffsetPlayable")
DO2RUR_DEFINE(animtable::AnimationPlayableOutput, "AnimationTableTests.dll", "ZizavEngine.Animations", "AnimationPlayableOutput")
DO2RUR_DEFINE(animtable::AnimatorControllerPlayable, "AnimationTableTests.dll", "ZizavEngine.Animations", "AnimatorControllerPlayable")

namespace
{
// Both tests that need these classes call this themselves, so neither depends on the other having
// run first.
DO2RUR_ASSEMBLY(RegisterAnimationTableTests, "AnimationTableTests.dll")
{
    // Sixteen classes are registered, the table's eighteen entries less the two left out on
    // purpose. Adding either of those here would break the first test's expectations.
    a.Reg<animtable::AnimationEvent>().Reg<animtable::AnimationState>().Reg<animtable::AnimatorClipInfo>().Reg<animtable::AnimatorControllerParameter>().Reg<animtable::AnimatorTransitionInfo>().Reg<animtable::HumanBone>().Reg<animtable::SharedBetweenAnimatorsAttribute>().Reg<animtable::SkeletonBone>().Reg<animtable::StateMachineBehaviour>().Reg<animtable::AnimationClipPlayable>().Reg<animtable::AnimationLayerMixerPlayable>().Reg<animtable::AnimationMixerPlayable>().Reg<animtable::AnimationMotionXToDeltaPlayable>().Reg<animtable::AnimationOffsetPlayable>().Reg<animtable::AnimationPlayableOutput>().Reg<animtable::AnimatorControllerPlayable>();
}

TEST(AnimationScriptingClasses, AMissingRequiredClassIsReportedAndAMissingOptionalOneIsNot)
{
    RegisterAnimationTableTests();
    // A local table keeps this test away from the shared one, and passing the assembly name lets
    // the same fill code run on the test classes.
    AnimationScriptingClasses table {};
    ScopedLogCapture logs;
    FillAnimationScriptingClasses(table, "AnimationTableTests.dll");
    // Comparing the whole list proves two things at once: the required class is reported exactly
    // once, and the missing Animator is not reported at all.
    EXPECT_EQ(std::vector<std::string> {"Unable to find type [AnimationTableTests.dll]ZizavEngine.AnimatorStateInfo"}, logs.Errors());
    EXPECT_EQ(nullptr, table.animatorStateInfo);
    EXPECT_EQ(nullptr, table.animator);
    // The samples cover the first entry, the last entry and one from the second namespace, so an
    // entry filled with its neighbour's class or looked up in the wrong namespace is likely to
    // show.
    EXPECT_EQ(FindClass("AnimationTableTests.dll", "ZizavEngine", "AnimationEvent"), table.animationEvent);
    EXPECT_EQ(FindClass("AnimationTableTests.dll", "ZizavEngine.Animations", "AnimatorControllerPlayable"), table.animatorControllerPlayable);
    EXPECT_EQ(FindClass("AnimationTableTests.dll", "ZizavEngine", "StateMachineBehaviour"), table.stateMachineBehaviour);
    EXPECT_NE(nullptr, table.sharedBetweenAnimatorsAttribute);
}

// The module's own assembly is not in this program: the table is built all null, once, and the
// scripting manager's rebuild and tear-down replace and drop it.
TEST(AnimationScriptingClasses, TheTableIsBuiltOnFirstUseAndAgainAfterItsClear)
{
    // A table left by an earlier test would hide the first build, so it is dropped before the
    // capture starts.
    ClearAnimationScriptingClasses();
    ScopedLogCapture logs;
    AnimationScriptingClasses* first = &GetAnimationScriptingClasses();
    // The second call must return the same block. The error count below confirms it, since another
    // build would have logged its failures again.
    EXPECT_EQ(first, &GetAnimationScriptingClasses());
    // Eighteen entries less the four optional ones give 14 reports when nothing can be found.
    EXPECT_EQ(14u, logs.Errors().size());
    EXPECT_EQ(nullptr, first->animationEvent);
    // This frees the block that first points to, so first must not be read from here on.
    RunScriptingClassCacheClears();
    RunScriptingClassCacheBuilds();
    // One rebuild adds another 14 reports to the first 14. A clear that also built, or a build
    // that ran twice, would push the total past 28.
    EXPECT_EQ(28u, logs.Errors().size());
    ClearAnimationScriptingClasses();
}

// The nodes answer with the table's classes: each its own, the state machine's mixer the plain
// mixer's, the pose node none; a null class (a table entry the assembly lacks) never matches.
TEST(AnimationScriptingClasses, PlayablesAnswerWithTheTablesClasses)
{
    RegisterAnimationTableTests();
    ClearAnimationScriptingClasses();
    AnimationScriptingClasses& table = GetAnimationScriptingClasses();
    // The getter has just built the table from the module's own assembly, which leaves it all null
    // here. Filling the same block again gives the shared table the test classes without replacing
    // it, so the reference stays good.
    FillAnimationScriptingClasses(table, "AnimationTableTests.dll");
    // The manager has to exist before a graph can be asked of it.
    CreateDirectorManager();
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    // One row per kind of node: a label for failure messages, the node itself and the class it
    // should answer with, null when it should have none.
    struct Case
    {
        const char* node;
        const AnimationPlayable* playable;
        ScriptingClassPtr own;
    };
    // Two rows expect the plain mixer's class and the pose row expects null, so this also covers a
    // shared class and a node without one.
    const Case cases[] = {
        {"clip", graph.CreatePlayable<AnimationClipPlayable>(), table.animationClipPlayable},
        {"mixer", graph.CreatePlayable<AnimationMixerPlayable>(1), table.animationMixerPlayable},
        {"state machine mixer", graph.CreatePlayable<AnimationStateMachineMixerPlayable>(), table.animationMixerPlayable},
        {"layer mixer", graph.CreatePlayable<AnimationLayerMixerPlayable>(1), table.animationLayerMixerPlayable},
        {"pose", graph.CreatePlayable<AnimationPosePlayable>(), nullptr},
        {"controller", graph.CreatePlayable<AnimatorControllerPlayable>(), table.animatorControllerPlayable},
    };
    AnimationPlayableOutput& output = *graph.CreateOutput<AnimationPlayableOutput>("Anim");
    EXPECT_EQ(table.animationPlayableOutput, output.GetScriptType());
    EXPECT_TRUE(output.IsOfScriptType(table.animationPlayableOutput));
    EXPECT_FALSE(output.IsOfScriptType(table.animationClipPlayable));
    // A null class must be refused even though the output has a class of its own; the bindings
    // rely on this when a table entry is missing.
    EXPECT_FALSE(output.IsOfScriptType(nullptr));
    // The offset playable's class and the output's class belong to none of the nodes, so they must
    // be refused by all six. The null at the end stands for an entry the assembly lacks.
    const ScriptingClassPtr all[] = {table.animationClipPlayable, table.animationMixerPlayable, table.animationLayerMixerPlayable,
        table.animatorControllerPlayable, table.animationPlayableOutput, table.animationOffsetPlayable, nullptr};
    for (const Case& c : cases)
    {
        // Both accessors are compared, so they cannot drift apart for any of the node kinds.
        EXPECT_EQ(c.own, c.playable->GetScriptType()) << c.node;
        EXPECT_EQ(c.own, c.playable->GetScriptClass()) << c.node;
        // Each node is asked about each class, six by seven or 42 checks. Only equality with its
        // own class counts, and null is excluded on its own: for the pose node and a null class
        // the two are equal, yet the expected answer is false.
        for (ScriptingClassPtr klass : all)
            EXPECT_EQ(klass != nullptr && klass == c.own, c.playable->IsOfType(klass)) << c.node << " asked for " << (klass ? scripting_class_get_name(klass) : "null");
    }
    // The graph goes before the manager that created it. The final clear then drops the entries
    // that point to test classes, so the next use of the getter builds afresh.
    graph.Destroy();
    DestroyDirectorManager();
    ClearAnimationScriptingClasses();
}
}
