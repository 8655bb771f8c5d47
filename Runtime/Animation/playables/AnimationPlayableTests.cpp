/*
 * Builds small graphs of clip, mixer, layer, pose and state machine nodes, evaluates them and
 * compares the outcome with values worked out by hand. Some tests go through an output bound to a
 * game object: nodes are connected, weighted and timed, the output gets its source and target, and
 * EvaluateAndWrite() binds the clips and writes transforms that are read back. Others fill an
 * AnimationEvaluationConstant themselves, bind the nodes with it and read the motion, pose or
 * masks straight from the nodes. There the test owns the value arrays and results, and frees them
 * after the nodes have finished with them. A node that needs a step is given two times in a row,
 * the first becoming its previous time and the second its current one.
 */
#include "Runtime/Animation/playables/AnimationPlayable.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/playables/AnimationMixer.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/clips/ClipSamplingBuilder.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/avatar/HumanPose.h"
#include "Runtime/Animation/clips/MotionOutput.h"
#include "Runtime/Animation/controller/StateMachineRuntime.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Makes two results from the same constant, fills the first, copies it to the second and then
// resets the second. Optional parts are checked for presence first, so the copy and the resets
// also run on results that lack a motion or human poses.
TEST(AnimationEvaluationResultTests, AResultCarriesTheMotionAndHumanPosesItsConstantAsksForAndCopiesAndResetsThem)
{
    vuzuriz::memory::VuzurizAllocator allocator(kMemAnimation);
    // Two float slots, so the checks can use index 1 and notice an operation that handles just the
    // first slot. The one layout serves the results of all four cases and is freed after the loop.
    vuzuriz::animation::ValueArrayConstant* values = vuzuriz::animation::CreateValueArrayConstant(2, vuzuriz::animation::kFloatType, allocator);
    struct Case
    {
        bool rootMotion, humanoid, noSecond;
        bool motion, pose, base;
    };
    const Case cases[] = {{false, false, true, false, false, false}, {true, false, false, true, false, false}, {false, true, true, true, true, false},
        {false, true, false, true, true, true}};
    for (const Case& c : cases)
    {
        AnimationEvaluationConstant constant;
        constant.values = values;
        constant.rootMotionWanted = c.rootMotion;
        constant.humanoid = c.humanoid;
        constant.noSecondHumanPose = c.noSecond;
        // Both results come from one constant, so they have the same value layout and the same
        // optional parts, and the copy below has a matching place for whatever the first one
        // holds.
        AnimationEvaluationResult* a = CreatePlayableOutput(constant, allocator);
        AnimationEvaluationResult* b = CreatePlayableOutput(constant, allocator);
        EXPECT_EQ(c.motion, a->motion != nullptr) << c.rootMotion << c.humanoid << c.noSecond;
        EXPECT_EQ(c.pose, a->humanPose != nullptr);
        EXPECT_EQ(c.base, a->humanPoseBase != nullptr);
        a->values->m_FloatValues[1] = 3.0f;
        a->mask->m_FloatValues[1] = 1;
        a->rootMotionFlag = true;
        a->extraPoseFlag = true;
        // The first case has neither motion nor human pose, so writes to these parts are guarded
        // here and again on the copy below.
        if (a->motion != nullptr)
            a->motion->rootX.t = {1, 2, 3, 0};
        if (a->humanPose != nullptr)
            a->humanPose->m_DoFArray[4] = 0.5f;
        CopyPlayableOutput(*a, *b, c.humanoid);
        EXPECT_EQ(3.0f, b->values->m_FloatValues[1]);
        EXPECT_EQ(1, b->mask->m_FloatValues[1]);
        EXPECT_TRUE(b->rootMotionFlag);
        // The source flag is true in every case, so what arrives follows the third argument of the
        // copy: humanoid cases carry the extra pose flag over, the other two leave it false. The
        // root motion flag is carried over regardless.
        EXPECT_EQ(c.humanoid, b->extraPoseFlag);
        if (b->motion != nullptr)
        {
            EXPECT_EQ(2.0f, b->motion->rootX.t.y);
        }
        if (b->humanPose != nullptr)
        {
            EXPECT_EQ(0.5f, b->humanPose->m_DoFArray[4]);
        }
        // Two resets are needed to clear a result's motion side and its pose side with their
        // flags. They run in each case, including the first, where the result has no motion and no
        // poses to clear.
        ResetMotionOutput(*b);
        ResetHumanPoses(*b);
        EXPECT_FALSE(b->rootMotionFlag || b->extraPoseFlag);
        if (b->motion != nullptr)
        {
            EXPECT_EQ(0.0f, b->motion->rootX.t.y);
        }
        if (b->humanPose != nullptr)
        {
            EXPECT_EQ(0.0f, b->humanPose->m_DoFArray[4]);
        }
        DestroyPlayableOutput(b, allocator);
        DestroyPlayableOutput(a, allocator);
    }
    vuzuriz::animation::DestroyValueArrayConstant(values, allocator);
}

// Gives the graph tests a director manager to create graphs from, plus ready-made clips and a
// target whose starting values differ from what the clips produce. That difference is what lets a
// check tell a written value from an untouched one or from a default mixed in.
class AnimationPlayableTest : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Motion::RegisterClass();
        AnimationClip::RegisterClass();
    }
    // The base fixture comes up first and the director manager after it, since the graphs in the
    // tests below are created from that manager.
    void SetUp() override
    {
        GameObjectTest::SetUp();
        CreateDirectorManager();
    }
    // Takes things down in the reverse order of SetUp(), so the director manager goes while the
    // base fixture is still up. A test that runs to its end has destroyed its graph by then.
    void TearDown() override
    {
        DestroyDirectorManager();
        GameObjectTest::TearDown();
    }

    // Builds a curve of two keys, `from` at time 0 and `to` at `length`, that runs straight
    // between them. Expected values can then be worked out by plain proportion.
    static Vector3Curve Line(const char* path, const Vector3f& from, const Vector3f& to, float length)
    {
        Vector3Curve curve;
        curve.path = EngineString(path);
        KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, from), KeyframeTpl<Vector3f>(length, to)};
        // With both tangents equal to the slope between the keys, a cubic segment becomes a
        // straight line. From 0 to 2 over one second the slope is 2, so time 0.25 gives 0.5 and
        // time 0.5 gives 1, the numbers the cases below rely on.
        keys[0].outSlope = keys[0].inSlope = keys[1].inSlope = keys[1].outSlope = (to - from) / length;
        curve.curve.Assign(keys, keys + 2);
        return curve;
    }

    // Slides the root along x by 2 over one second; wrap mode 2 loops.
    AnimationClip& Slide(int wrapMode)
    {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->SetWrapMode(wrapMode);
        clip->GetPositionCurves().push_back(Line("", Vector3f(0, 0, 0), Vector3f(2, 0, 0), 1.0f));
        // The curve was added straight to the list that GetPositionCurves() hands out, so the clip
        // is told afterwards that its range is out of date. Every direct edit of a clip's curve
        // lists in these tests is followed by this call.
        clip->MarkRangeStale();
        return *clip;
    }
    // Holds the root at (0, 4, 0) and its scale at 1, and moves its child "Arm".
    AnimationClip& Hold()
    {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->GetPositionCurves().push_back(Line("", Vector3f(0, 4, 0), Vector3f(0, 4, 0), 1.0f));
        // A scale of 1 differs from the target's scale of 3, so a check on the scale shows how
        // much of this clip got through. Slide() has no scale curve, which makes scale the value
        // that a single input drives.
        clip->GetScaleCurves().push_back(Line("", Vector3f(1, 1, 1), Vector3f(1, 1, 1), 1.0f));
        // Runs from 0 to 6 over one second, so the arm stands at z = 3 at the half second used by
        // the tests.
        clip->GetPositionCurves().push_back(Line("Arm", Vector3f(0, 0, 0), Vector3f(0, 0, 6), 1.0f));
        clip->MarkRangeStale();
        return *clip;
    }

    // Makes a fresh root with one child. Tests call it again for each case, because an evaluation
    // overwrites the transforms and the next case needs the starting values back as its defaults.
    GameObject& Target()
    {
        GameObject& root = MakeObject("Target");
        // No clip in these tests yields 10, so a component near 10, or a share of it such as 5,
        // can be traced to the target's own starting pose.
        root.GetTransform().SetLocalPosition(Vector3f(10, 10, 10));
        root.GetTransform().SetLocalScale(Vector3f(3, 3, 3));
        MakeObject("Arm", &root.GetTransform());
        return root;
    }

    // Compares component by component within 1e-4, and names the case and the component index on a
    // failure, since the callers run in loops over cases.
    static void ExpectNear(const Vector3f& expected, const Vector3f& actual, const char* what)
    {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(expected[k], actual[k], 1e-4f) << what << " [" << k << "]";
    }
};
}

// Runs the same two clips at different weights and reads the root's position and scale and the
// arm's position. The default share is worked out per value, from the weights of the inputs that
// drive that value, and not once for the whole mixer.
TEST_F(AnimationPlayableTest, AMixerBlendsItsClipsByWeightAndTopsUpShortWeightsWithTheDefaults)
{
    struct Case
    {
        float slide, hold;
        // At 0.25 and 0.25 both clips drive the position, so half the weight is missing: x = 0.25
        // * 1 + 0.5 * 10 = 5.25 and y = 0.25 * 4 + 5 = 6. Just the hold drives the scale, so three
        // quarters are missing there: 0.25 * 1 + 0.75 * 3 = 2.5. At 0.7 and 0.6 the position has
        // no shortfall and is the plain sum, while the scale still takes 0.4 of its default: 0.6 +
        // 1.2 = 1.8.
        Vector3f position;
        Vector3f scale;
        Vector3f arm;
    };
    // The slide is at x = 1, the hold at y = 4 with scale 1 and the arm at z = 3; the target
    // stands at (10, 10, 10) with scale 3.
    const Case cases[] = {
        {1.0f, 0.0f, Vector3f(1, 0, 0), Vector3f(3, 3, 3), Vector3f(0, 0, 0)},
        {0.0f, 1.0f, Vector3f(0, 4, 0), Vector3f(1, 1, 1), Vector3f(0, 0, 3)},
        {0.0f, 0.0f, Vector3f(10, 10, 10), Vector3f(3, 3, 3), Vector3f(0, 0, 0)},
        {0.25f, 0.25f, Vector3f(0.25f + 5, 1 + 5, 5), Vector3f(2.5f, 2.5f, 2.5f), Vector3f(0, 0, 0.75f)},
        {0.5f, 0.5f, Vector3f(0.5f, 2, 0), Vector3f(2, 2, 2), Vector3f(0, 0, 1.5f)},
        // Over 1 in total: no top-up and no normalisation.
        {0.7f, 0.6f, Vector3f(0.7f, 2.4f, 0), Vector3f(1.8f, 1.8f, 1.8f), Vector3f(0, 0, 1.8f)},
    };
    for (const Case& c : cases)
    {
        GameObject& target = Target();
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* mixer = graph.CreatePlayable<AnimationMixerPlayable>(2);
        auto* slide = graph.CreatePlayable<AnimationClipPlayable>(&Slide(1));
        auto* hold = graph.CreatePlayable<AnimationClipPlayable>(&Hold());
        // A node needs an output port before another node can be connected to it. The mixer gets
        // none, because it is handed to the output directly as its source.
        slide->SetOutputCount(1);
        hold->SetOutputCount(1);
        // The arguments are the source, the destination, the source's output port and the
        // destination's input index. A result of 1 means the connection was made, and the asserts
        // stop the test before it weights an input that isn't there.
        ASSERT_EQ(1, ConnectPlayables(slide, mixer, 0, 0));
        ASSERT_EQ(1, ConnectPlayables(hold, mixer, 0, 1));
        mixer->SetInputWeight(0, c.slide);
        mixer->SetInputWeight(1, c.hold);
        // Half a second puts both clips at the midpoints that the expected values are built from.
        slide->SetTime(0.5);
        hold->SetTime(0.5);
        auto* output = graph.CreateOutput<AnimationPlayableOutput>("Anim");
        output->SetSourcePlayable(mixer);
        output->SetTarget(&target);
        // The first evaluation also binds the clips to the target's transforms, so the source and
        // target must be set before it. The starting pose serves as the defaults, which is why the
        // target is made anew for each case.
        output->EvaluateAndWrite();
        const std::string what = std::to_string(c.slide) + "/" + std::to_string(c.hold);
        ExpectNear(c.position, target.GetTransform().GetLocalPosition(), what.c_str());
        ExpectNear(c.scale, target.GetTransform().GetLocalScale(), what.c_str());
        ExpectNear(c.arm, target.GetTransform().GetChild(0).GetLocalPosition(), what.c_str());
        graph.Destroy();
    }
}

// A clip stored with its compiled constant and bindings plays from them: curve lists edited
// after the compilation change nothing, and bindings a damaged clip stores past its curves
// are refused with an error while the earlier ones play.
TEST_F(AnimationPlayableTest, StoredClipsPlayFromTheirCompiledConstantAndBindings)
{
    struct Case
    {
        const char* what;
        // With `compiled` false the edited curve list is what plays. With it true the slide plays
        // what was stored before the edit, so the two outcomes can't be mistaken for each other: x
        // = 1 against y = 4.
        bool compiled;
        int extraBindings;
        Vector3f position, arm;
        size_t errors;
    };
    // Halfway: the slide is at x = 1 and the arm (moved by a second clip of the same set,
    // also compiled) at z = 3; the edited curve lists would put the root at y = 4 instead.
    const Case cases[] = {
        {"from the curve lists", false, 0, Vector3f(0, 4, 0), Vector3f(0, 0, 3), 0},
        {"from the compiled constant", true, 0, Vector3f(1, 0, 0), Vector3f(0, 0, 3), 0},
        {"bindings past the curves", true, 2, Vector3f(1, 0, 0), Vector3f(0, 0, 3), 1},
    };
    for (const Case& c : cases)
    {
        GameObject& target = Target();
        AnimationClip& slide = Slide(1);
        AnimationClip& arm = *CreateObjectOfType<AnimationClip>();
        arm.GetPositionCurves().push_back(Line("Arm", Vector3f(0, 0, 0), Vector3f(0, 0, 6), 1.0f));
        arm.MarkRangeStale();
        // Both clips are compiled before the slide's curves are edited below. Done after the edit,
        // the stored constant would hold the new curve and the cases could no longer tell the two
        // sources apart.
        if (c.compiled)
        {
            vuzuriz::animation::StoreCompiledClip(slide);
            vuzuriz::animation::StoreCompiledClip(arm);
            // One position curve makes one generic binding, although it stands for three float
            // curves, x, y and z. The extra bindings below are counted against those three.
            ASSERT_EQ(1u, slide.GetBindingConstant().genericBindings.size()) << c.what;
        }
        // The case with extra bindings is a compiled one, so the arm's list has an element 0 to
        // take. Two more bindings make three: the first already uses up the slide's three curves,
        // so the other two start past the end and are the ones to be ignored.
        for (int i = 0; i < c.extraBindings; ++i)
            slide.GetBindingConstant().genericBindings.push_back(arm.GetBindingConstant().genericBindings[0]);
        // The replacement runs along y to 8, which is 4 at the half second. It changes the curve
        // list and leaves the compiled constant as it was.
        slide.GetPositionCurves()[0] = Line("", Vector3f(0, 0, 0), Vector3f(0, 8, 0), 1.0f);
        slide.MarkRangeStale();

        // Capturing starts before the graph is built and bound, so an error raised while binding
        // is counted. It lasts to the end of this case, and each case starts with an empty log.
        ScopedLogCapture logs;
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* mixer = graph.CreatePlayable<AnimationMixerPlayable>(2);
        auto* slideNode = graph.CreatePlayable<AnimationClipPlayable>(&slide);
        auto* armNode = graph.CreatePlayable<AnimationClipPlayable>(&arm);
        slideNode->SetOutputCount(1);
        armNode->SetOutputCount(1);
        ASSERT_EQ(1, ConnectPlayables(slideNode, mixer, 0, 0));
        ASSERT_EQ(1, ConnectPlayables(armNode, mixer, 0, 1));
        // Both weights can be 1 without the values adding up, because one clip moves the root and
        // the other the arm.
        mixer->SetInputWeight(0, 1.0f);
        mixer->SetInputWeight(1, 1.0f);
        slideNode->SetTime(0.5);
        armNode->SetTime(0.5);
        auto* output = graph.CreateOutput<AnimationPlayableOutput>("Anim");
        output->SetSourcePlayable(mixer);
        output->SetTarget(&target);
        output->EvaluateAndWrite();
        ExpectNear(c.position, target.GetTransform().GetLocalPosition(), c.what);
        ExpectNear(c.arm, target.GetTransform().GetChild(0).GetLocalPosition(), c.what);
        // Counted right after the first evaluation and before the clip is compiled again, so the
        // number covers the first binding alone.
        EXPECT_EQ(c.errors, logs.Errors().size()) << c.what;
        if (c.errors > 0)
        {
            EXPECT_NE(std::string::npos, logs.Errors()[0].find("stores 3 bindings for 3 curves; bindings past curve 3 are ignored")) << logs.Errors()[0];
        }
        // Compiled again (its old constant's memory goes), the clip leaves the bound output
        // playing what it bound.
        if (c.compiled)
        {
            // This time the constant is made from the edited curves, which would put the root at y
            // = 4. The unchanged expectation of x = 1 shows that the output goes on with the data
            // it was bound to.
            vuzuriz::animation::StoreCompiledClip(slide);
            // Moves the root away first. Otherwise the position left by the earlier evaluation
            // would satisfy the check even if the second one wrote nothing.
            target.GetTransform().SetLocalPosition(Vector3f(10, 10, 10));
            output->EvaluateAndWrite();
            ExpectNear(c.position, target.GetTransform().GetLocalPosition(), c.what);
        }
        graph.Destroy();
    }
}

// A clip whose root curves drive the root slots reports the step from its previous time to
// now as its root motion, across the loop too; a mixer sums the steps by weight.
TEST_F(AnimationPlayableTest, ClipNodesReportTheirRootMotionOverTheStep)
{
    // The slide moves the root 2 along x per second and loops.
    AnimationClip& slide = Slide(2);
    {
        // Compiles the clip's curves and then points the root slots at the slide's own curves
        // before storing the result in the clip. The step below is read through those slots.
        vuzuriz::animation::ClipCurveData data(slide);
        auto& constant = const_cast<vuzuriz::animation::ClipMuscleConstant&>(data.GetConstant());
        // The slide has a single position curve, so group 0 is that curve and its three components
        // lie next to each other. The loop maps root slot k to curve first + k, keeping the x, y,
        // z order.
        const int16_t first = data.GetGroups()[0].firstCurve;
        for (int k = 0; k < 3; ++k)
            constant.m_IndexArray[vuzuriz::animation::kRootSlot + k] = first + k;
        slide.SetMuscleConstant(constant);
        // The bindings come from the same compiled data as the constant, so their order matches
        // the curve indices just stored in it.
        slide.GetBindingConstant().genericBindings = data.MakeGenericBindings();
    }
    vuzuriz::memory::VuzurizAllocator memory(kMemAnimation);
    // The set is declared after the allocator it was built with, so it is destroyed before that
    // allocator. It has to stay alive through the loop, because the evaluation constant points
    // into it.
    AnimationSetBindingsPtr set(BuildAnimationSetBindings({&slide}, memory));
    // Confirms that the set took the stored constant. Data rebuilt from the curve list would not
    // carry the root slots patched in above, and the steps below would test something else.
    ASSERT_TRUE(set->clipData[0]->IsStored());
    vuzuriz::memory::VuzurizAllocator allocator(kMemAnimation);
    // The defaults follow the set's value layout, so their index order agrees with what the clip
    // nodes are bound to. They are shared by all cases and freed after the last graph has gone.
    vuzuriz::animation::ValueArray* defaults = vuzuriz::animation::CreateValueArray(set->valueConstant, allocator);
    // Stands in for what an output would otherwise put together when it binds. It holds pointers
    // to the layout, the defaults and the clip table, so none of these may be freed or changed
    // while a node is bound with it.
    AnimationEvaluationConstant constant;
    constant.values = set->valueConstant;
    constant.defaults = defaults;
    constant.clipBindings = set->clipTable.data();
    constant.clipBindingCount = uint32_t(set->clipTable.size());
    constant.rootMotionWanted = true;
    struct Case
    {
        const char* what;
        double from[2], to[2];
        float weights[2];
        float step;
    };
    // The expected step is the distance covered, not a rate: a quarter second at 2 per second
    // gives 0.5. From 0.75 to 1.25 the local x goes from 1.5 to 0.5, and the completed cycle adds
    // 2, which makes 1.0. Two halves gives 0.5 * 0.5 + 0.5 * 1.0 = 0.75.
    const Case cases[] = {
        {"a quarter second", {0.25, 0}, {0.5, 0}, {1, 0}, 0.5f},
        {"across the loop", {0.75, 0}, {1.25, 0}, {1, 0}, 1.0f},
        {"standing still", {0.5, 0}, {0.5, 0}, {1, 0}, 0.0f},
        {"two halves", {0.25, 0.5}, {0.5, 1.0}, {0.5f, 0.5f}, 0.75f},
    };
    for (const Case& c : cases)
    {
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* mixer = graph.CreatePlayable<AnimationMixerPlayable>(2);
        for (int i = 0; i < 2; ++i)
        {
            auto* node = graph.CreatePlayable<AnimationClipPlayable>(&slide);
            node->SetOutputCount(1);
            ASSERT_EQ(1, ConnectPlayables(node, mixer, 0, i));
            mixer->SetInputWeight(i, c.weights[i]);
            // The first call leaves its time behind as the previous time once the second call sets
            // the current one. With a single call the step would not start at `from`.
            node->SetTime(c.from[i]);
            node->SetTime(c.to[i]);
            // There is no output here to bind the graph, so the clip nodes are bound one by one
            // and the mixer after them, with the same constant.
            node->PrepareBindings(constant);
        }
        mixer->PrepareBindings(constant);
        AnimationEvaluationResult* result = CreatePlayableOutput(constant, allocator);
        // The constant asks for root motion, so the result must have a motion to fill. The check
        // stops the test before that pointer is used.
        ASSERT_NE(nullptr, result->motion);
        AnimationEvaluationInput input;
        AnimationEvaluationOutput output {result, 0};
        mixer->EvaluateRootMotion(constant, input, output);
        // The velocity's x carries the weighted travel over the step. The curve leaves y at 0, so
        // anything there would mean that the root slots and the curves were paired wrongly.
        EXPECT_NEAR(c.step, result->motion->velocity.x, 1e-4f) << c.what;
        EXPECT_NEAR(0.0f, result->motion->velocity.y, 1e-5f) << c.what;
        mixer->DeallocateBindings();
        DestroyPlayableOutput(result, allocator);
        graph.Destroy();
    }
    vuzuriz::animation::DestroyValueArray(defaults, allocator);
}

// The root's travel and turn from the previous time to now count every loop cycle between
// them, forwards and backwards.
TEST_F(AnimationPlayableTest, AClipNodesRootDeltaCountsTheLoopCyclesItCrosses)
{
    // Each loop slides the root 2 along x and turns it 60 degrees about y, 30 by half a loop.
    AnimationClip& clip = Slide(2);
    QuaternionCurve turn;
    KeyframeTpl<Quaternionf> keys[3];
    for (int k = 0; k < 3; ++k)
    {
        // A quaternion holds the sine and cosine of half the angle, hence the factor 0.5, and the
        // last factor turns degrees into radians. The keys at 0, 0.5 and 1 second stand for 0, 30
        // and 60 degrees; for the middle one the half angle is 15 degrees.
        const float half = 0.5f * float(k) * 30.0f * 0.0174532924f;
        keys[k] = KeyframeTpl<Quaternionf>(0.5f * float(k), Quaternionf(0, std::sin(half), 0, std::cos(half)));
        // Zero slopes make the turn ease in and out between keys, so its angle in between is not
        // proportional to time. The cases below therefore use times that fall on a key, at the
        // start or the middle of a cycle.
        keys[k].inSlope = keys[k].outSlope = Quaternionf(0, 0, 0, 0);
    }
    turn.curve.Assign(keys, keys + 3);
    clip.GetRotationCurves().push_back(turn);
    clip.MarkRangeStale();
    {
        vuzuriz::animation::ClipCurveData data(clip);
        clip.SetMuscleConstant(data.GetConstant());
        clip.GetBindingConstant().genericBindings = data.MakeGenericBindings();
    }
    vuzuriz::memory::VuzurizAllocator memory(kMemAnimation);
    AnimationSetBindingsPtr set(BuildAnimationSetBindings({&clip}, memory));
    vuzuriz::memory::VuzurizAllocator allocator(kMemAnimation);
    vuzuriz::animation::ValueArray* defaults = vuzuriz::animation::CreateValueArray(set->valueConstant, allocator);
    AnimationEvaluationConstant constant;
    constant.values = set->valueConstant;
    constant.defaults = defaults;
    constant.clipBindings = set->clipTable.data();
    constant.clipBindingCount = uint32_t(set->clipTable.size());
    struct Case
    {
        const char* what;
        double from, to;
        float travel, degrees;
    };
    // From 0.5 to 2.5 the clip ends at the phase it started from, so the change is purely the two
    // cycles: 2 * 2 = 4 along x and 2 * 60 = 120 degrees. Going back from 1.5 to 0.5 undoes one
    // cycle, which makes both numbers negative.
    const Case cases[] = {
        {"within a cycle", 0.0, 0.5, 1.0f, 30.0f},
        {"across one loop", 0.5, 1.5, 2.0f, 60.0f},
        {"across two loops", 0.5, 2.5, 4.0f, 120.0f},
        {"back across one loop", 1.5, 0.5, -2.0f, -60.0f},
    };
    for (const Case& c : cases)
    {
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* node = graph.CreatePlayable<AnimationClipPlayable>(&clip);
        node->SetTime(c.from);
        node->SetTime(c.to);
        node->PrepareBindings(constant);
        Vector3f delta;
        Quaternionf rotation;
        // The travel and the turn come back through the first two arguments. The return value is
        // asserted so that the checks after it don't read them when no delta was reported.
        ASSERT_TRUE(node->GetRootDelta(delta, rotation, RootDeltaBlend {})) << c.what;
        EXPECT_NEAR(c.travel, delta.x, 1e-4f) << c.what;
        EXPECT_NEAR(0.0f, delta.z, 1e-5f) << c.what;
        const float half = 0.5f * c.degrees * 0.0174532924f;
        // This is the dot product with the expected turn about y, whose x and z parts are 0. A
        // quaternion and its negative are the same rotation, so the sign is dropped, and a value
        // of 1 means the two rotations agree.
        const float alignment = std::fabs(rotation.y * std::sin(half) + rotation.w * std::cos(half));
        EXPECT_NEAR(1.0f, alignment, 1e-5f) << c.what;
        node->DeallocateBindings();
        graph.Destroy();
    }
    vuzuriz::animation::DestroyValueArray(defaults, allocator);
}

// Reads the local time back through the slide's x, which is twice the local time. The clip feeds
// the output directly, so no weight comes into the numbers.
TEST_F(AnimationPlayableTest, ClipNodesLoopOrClampTheirLocalTime)
{
    struct Case
    {
        int wrapMode;
        double time;
        float x;
    };
    // Wrap mode 1 holds the ends: 1.25 is cut to 1 and gives x = 2, and -0.5 is cut to 0. Wrap
    // mode 2 wraps in both directions: 3.75 leaves 0.75 and gives 1.5, and -0.25 also becomes
    // 0.75, not 0.25.
    const Case cases[] = {
        {1, 0.25, 0.5f},
        {1, 1.25, 2.0f},
        {1, -0.5, 0.0f},
        {2, 0.25, 0.5f},
        {2, 1.25, 0.5f},
        {2, 3.75, 1.5f},
        {2, -0.25, 1.5f},
    };
    for (const Case& c : cases)
    {
        GameObject& target = Target();
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* clip = graph.CreatePlayable<AnimationClipPlayable>(&Slide(c.wrapMode));
        clip->SetTime(c.time);
        auto* output = graph.CreateOutput<AnimationPlayableOutput>("Anim");
        output->SetSourcePlayable(clip);
        output->SetTarget(&target);
        output->EvaluateAndWrite();
        EXPECT_NEAR(c.x, target.GetTransform().GetLocalPosition().x, 1e-4f) << c.wrapMode << " at " << c.time;
        graph.Destroy();
    }
}

// Puts a plain node between the clip and the mixer and checks that the mixer sees the clip itself.
// It then changes the clip and finally removes the target, watching how the bindings follow.
TEST_F(AnimationPlayableTest, PassthroughNodesAreTransparentAndANewClipRebindsTheOutput)
{
    GameObject& target = Target();
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    auto* mixer = graph.CreatePlayable<AnimationMixerPlayable>(1);
    auto* pass = graph.CreatePlayable<AnimationPlayable>();
    // With this traversal mode each output port stands for the input of the same index. The node
    // has two of both, and index 0 stays unconnected, so a mix-up of the ports would leave the
    // mixer without a clip.
    pass->SetTraversalMode(1);
    pass->SetInputCount(2);
    pass->SetOutputCount(2);
    auto* clip = graph.CreatePlayable<AnimationClipPlayable>(&Slide(1));
    clip->SetOutputCount(1);
    // The mixer reads the passthrough node's output 1, which passes its input 1 through.
    ASSERT_EQ(1, ConnectPlayables(clip, pass, 0, 1));
    ASSERT_EQ(1, ConnectPlayables(pass, mixer, 1, 0));
    // Resolving an input looks through the passthrough node to the one behind it, so the mixer
    // works with the clip as if the two were connected directly.
    EXPECT_EQ(clip, mixer->ResolveInput(0));
    mixer->SetInputWeight(0, 1.0f);
    clip->SetTime(0.5);
    auto* output = graph.CreateOutput<AnimationPlayableOutput>("Anim");
    output->SetSourcePlayable(mixer);
    output->SetTarget(&target);
    output->EvaluateAndWrite();
    ExpectNear(Vector3f(1, 0, 0), target.GetTransform().GetLocalPosition(), "through");
    // Binding also reaches the clip through the passthrough node, which does no sampling of its
    // own.
    EXPECT_TRUE(clip->AreBindingsAllocated());

    // Setting a clip just marks the node's bindings as out of date. The next evaluation binds
    // again, and this time also covers the arm, which the first clip didn't move.
    clip->SetClip(&Hold());
    EXPECT_TRUE(clip->AreBindingsDirty());
    output->EvaluateAndWrite();
    ExpectNear(Vector3f(0, 4, 0), target.GetTransform().GetLocalPosition(), "new clip");
    // An arm at z = 3 also shows that the node kept its time of 0.5 when the clip was replaced.
    ExpectNear(Vector3f(0, 0, 3), target.GetTransform().GetChild(0).GetLocalPosition(), "new clip's arm");
    EXPECT_FALSE(clip->AreBindingsDirty());

    // Without a target nothing is bound and nothing written.
    output->SetTarget(nullptr);
    // The bindings go as soon as the target is cleared, without waiting for the next evaluation.
    // They refer to the old target's transforms, so they must not outlast the link to it.
    EXPECT_FALSE(clip->AreBindingsAllocated());
    output->EvaluateAndWrite();
    EXPECT_EQ(nullptr, output->GetBinding());
    graph.Destroy();
}

// Follows the life of an output's binding through the two events that end it early, a change of
// source port and the destruction of the target. In both cases the nodes' own bindings go together
// with the output's.
TEST_F(AnimationPlayableTest, ANewSourcePortDropsTheBindingsAndADestroyedTargetIsForgotten)
{
    GameObject& target = Target();
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    auto* clip = graph.CreatePlayable<AnimationClipPlayable>(&Slide(1));
    clip->SetTime(0.5);
    auto* output = graph.CreateOutput<AnimationPlayableOutput>("Anim");
    output->SetSourcePlayable(clip);
    output->SetTarget(&target);
    output->EvaluateAndWrite();
    ASSERT_NE(nullptr, output->GetBinding());
    // The build number tells one binding from the next. A comparison of pointers could miss a
    // rebuild, because new memory may land at the old address.
    const uint32_t built = output->GetBindingBuild();

    // The port changes what the output reads: the bindings go and are built again.
    output->SetSourceOutputPort(0);
    EXPECT_EQ(nullptr, output->GetBinding());
    EXPECT_FALSE(clip->AreBindingsAllocated());
    // The next evaluation builds the bindings again without further setup. Source, target and clip
    // time are all still in place, so the position comes out the same as before.
    output->EvaluateAndWrite();
    EXPECT_GT(output->GetBindingBuild(), built);
    ExpectNear(Vector3f(1, 0, 0), target.GetTransform().GetLocalPosition(), "after the port");

    // Another object's destruction leaves the output bound; the target's drops the bindings
    // (which point into its transforms) there and then.
    GameObject& other = MakeObject("Other");
    // The notification is sent by hand with an object that isn't the target, which shows that the
    // output compares it with its own target before letting go.
    output->OnObjectDestroyed(&other);
    EXPECT_EQ(&target, output->GetTarget());
    // Destroying the target must reach the output by itself, since no evaluation runs before the
    // checks. From here on `target` refers to a dead object and may not be used again.
    DestroyObjectImmediate(&target);
    EXPECT_EQ(nullptr, output->GetTarget());
    EXPECT_EQ(nullptr, output->GetBinding());
    EXPECT_FALSE(clip->AreBindingsAllocated());
    // Evaluating an output whose target is gone is allowed: it leaves the output unbound and
    // writes nothing.
    output->EvaluateAndWrite();
    EXPECT_EQ(nullptr, output->GetBinding());
    graph.Destroy();
}

// Collects event windows over three frames: once with the clip active, once just after its weight
// dropped to 0 and once more after that. The clip's time stays put after the first, so the weight
// alone causes the difference.
TEST_F(AnimationPlayableTest, EventWindowsFollowTheClipTimeAndTheWeightChanges)
{
    AnimationClip& slide = Slide(1);
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = EngineString("OnSlide");
    slide.InsertEvent(event);
    GameObject& target = Target();
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    auto* mixer = graph.CreatePlayable<AnimationMixerPlayable>(1);
    auto* clip = graph.CreatePlayable<AnimationClipPlayable>(&slide);
    clip->SetOutputCount(1);
    ASSERT_EQ(1, ConnectPlayables(clip, mixer, 0, 0));
    mixer->SetInputWeight(0, 1.0f);
    auto* output = graph.CreateOutput<AnimationPlayableOutput>("Anim");
    output->SetSourcePlayable(mixer);
    output->SetTarget(&target);
    // The two times make a step from 0.2 to 0.6, and that step is the window in which the event at
    // 0.5 falls.
    clip->SetTime(0.2);
    clip->SetTime(0.6);
    // The evaluation comes before the collection because it binds the output.
    output->EvaluateAndWrite();
    output->CollectFrameEvents();
    ASSERT_EQ(1u, output->GetFrameEvents().size());
    // The reference points into the output's own list, so it is read before the next collection
    // fills that list again.
    const AnimationEventRecord& first = output->GetFrameEvents()[0];
    // Just became active: the window opens a hair early.
    EXPECT_NEAR(0.2f - 1e-6f, first.windowStart, 1e-7f);
    EXPECT_NEAR(0.6f, first.windowEnd, 1e-6f);
    EXPECT_EQ(1.0f, first.weight);
    // Weight 0: one more record (became inactive), then none.
    mixer->SetInputWeight(0, 0.0f);
    output->CollectFrameEvents();
    EXPECT_EQ(1u, output->GetFrameEvents().size());
    // The weight has not changed since the previous collection, so the clip is no longer seen as
    // having just become inactive and yields no record.
    output->CollectFrameEvents();
    EXPECT_EQ(0u, output->GetFrameEvents().size());
    graph.Destroy();
}

// A looping clip fading out of a state machine's transition fires no further than where the
// transition leaves it: its start plus its duration (of the clip's length unless fixed), with
// the end event kept unless the exit falls on a whole cycle; the state's speed multiplier
// scales the events' speed.
TEST_F(AnimationPlayableTest, AClipFadingOutOfAStateFiresUpToTheTransitionsEnd)
{
    struct Case
    {
        float start, duration;
        bool fixed;
        float end;
        bool fireAtEnd;
    };
    // The clip is one second long, so a duration of 0.25 means the same time whether it is fixed
    // or relative. The first case ends at 0.25 + 0.25 = 0.5. The third ends at exactly 1.0, a
    // whole cycle, and must not fire at its end. In the last the transition would run to 2.5, past
    // the clip's current time, so the window stops at 1.3.
    const Case cases[] = {{0.25f, 0.25f, false, 0.5f, true}, {0.25f, 0.5f, true, 0.75f, true}, {0.5f, 0.5f, false, 1.0f, false}, {0.5f, 2.0f, true, 1.3f, true}};
    for (const Case& c : cases)
    {
        AnimationClip& slide = Slide(2);
        AnimationEvent event;
        event.time = 0.1f;
        event.functionName = EngineString("OnSlide");
        slide.InsertEvent(event);
        GameObject& target = Target();
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* mixer = graph.CreatePlayable<AnimationMixerPlayable>(1);
        auto* clip = graph.CreatePlayable<AnimationClipPlayable>(&slide);
        clip->SetOutputCount(1);
        ASSERT_EQ(1, ConnectPlayables(clip, mixer, 0, 0));
        mixer->SetInputWeight(0, 1.0f);
        auto* output = graph.CreateOutput<AnimationPlayableOutput>("Anim");
        output->SetSourcePlayable(mixer);
        output->SetTarget(&target);
        // The clip node is given a pointer to this local, so it must live as long as the node may
        // read it. The node is set back to a null machine before the end of this case.
        vuzuriz::animation::StateMachineRuntimeState machine;
        machine.m_TransitionStartTime = c.start;
        machine.m_TransitionDuration = c.duration;
        machine.m_FixedTransition = c.fixed;
        AnimatorStateInfo state;
        // An arbitrary number that has to turn up again in the record, which shows that the
        // state's information travels along with the clip's events. The multiplier set after it
        // must appear as the record's speed.
        state.fullPathHash = 77;
        state.speedMultiplier = 0.5f;
        clip->SetStateMachineState(&machine, state);
        clip->SetTime(0.2);
        output->EvaluateAndWrite();
        // This first collection sees the clip active at 0.2. The next one can then recognise a
        // fade-out and start its window from that time.
        output->CollectFrameEvents();
        ASSERT_EQ(1u, output->GetFrameEvents().size());
        EXPECT_EQ(77, output->GetFrameEvents()[0].stateInfo.fullPathHash);
        EXPECT_EQ(0.5f, output->GetFrameEvents()[0].speed);
        // Faded out between 0.2 and 1.3.
        clip->SetTime(1.3);
        // Dropping the weight to 0 is what makes the next record a fade-out, and that is when the
        // transition's start and duration limit the window.
        mixer->SetInputWeight(0, 0.0f);
        output->CollectFrameEvents();
        ASSERT_EQ(1u, output->GetFrameEvents().size());
        const AnimationEventRecord& last = output->GetFrameEvents()[0];
        EXPECT_NEAR(0.2f, last.windowStart, 1e-5f) << c.start << " " << c.duration;
        EXPECT_NEAR(c.end, last.windowEnd, 1e-5f) << c.start << " " << c.duration;
        EXPECT_EQ(c.fireAtEnd, last.fireAtEnd) << c.start << " " << c.duration;
        // Outside a state machine the whole window counts.
        clip->SetStateMachineState(nullptr, AnimatorStateInfo {});
        // The record for becoming inactive comes once per fade, so the clip is made active and
        // collected once before it is faded out again. This time the window reaches the clip's
        // time of 1.3, and without a state the speed is 1.
        mixer->SetInputWeight(0, 1.0f);
        output->CollectFrameEvents();
        mixer->SetInputWeight(0, 0.0f);
        output->CollectFrameEvents();
        ASSERT_EQ(1u, output->GetFrameEvents().size());
        EXPECT_NEAR(1.3f, output->GetFrameEvents()[0].windowEnd, 1e-5f);
        EXPECT_EQ(1.0f, output->GetFrameEvents()[0].speed);
        graph.Destroy();
    }
}

// A clip of length 0 maps every time to its start, and its event window is measured against a
// length of 1 instead of dividing by 0.
TEST_F(AnimationPlayableTest, AZeroLengthClipsEventWindowStaysAtItsStart)
{
    AnimationClip* still = CreateObjectOfType<AnimationClip>();
    // Both keys are at time 0 with the same value, so the clip has a length of 0 and still has a
    // position of y = 1 to write.
    still->GetPositionCurves().push_back(Line("", Vector3f(0, 1, 0), Vector3f(0, 1, 0), 0.0f));
    still->MarkRangeStale();
    AnimationEvent event;
    event.time = 0;
    event.functionName = EngineString("OnStill");
    still->InsertEvent(event);
    GameObject& target = Target();
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    auto* mixer = graph.CreatePlayable<AnimationMixerPlayable>(1);
    auto* clip = graph.CreatePlayable<AnimationClipPlayable>(still);
    clip->SetOutputCount(1);
    ASSERT_EQ(1, ConnectPlayables(clip, mixer, 0, 0));
    mixer->SetInputWeight(0, 1.0f);
    auto* output = graph.CreateOutput<AnimationPlayableOutput>("Anim");
    output->SetSourcePlayable(mixer);
    output->SetTarget(&target);
    clip->SetTime(0.2);
    clip->SetTime(0.6);
    output->EvaluateAndWrite();
    output->CollectFrameEvents();
    ASSERT_EQ(1u, output->GetFrameEvents().size());
    const AnimationEventRecord& record = output->GetFrameEvents()[0];
    // A division by the clip's length would give an infinite value or a NaN here, so both ends are
    // checked for being finite before their values are compared.
    EXPECT_TRUE(std::isfinite(record.windowStart));
    EXPECT_TRUE(std::isfinite(record.windowEnd));
    // The clip has just become active, so its window opens 1e-6 early. Measured from the clip's
    // start at 0 that is -1e-6, and although the node's time went from 0.2 to 0.6, the window's
    // end stays at 0.
    EXPECT_NEAR(-1e-6f, record.windowStart, 1e-7f);
    EXPECT_EQ(0.0f, record.windowEnd);
    // The pose is still written: y comes from the clip, not from the target's 10.
    EXPECT_FLOAT_EQ(1.0f, target.GetTransform().GetLocalPosition().y);
    graph.Destroy();
}

// Evaluates two layers and varies the weight, the mode and the skeleton mask of the second one.
// The results show per value how far the upper layer moves the lower one's outcome, and what it
// leaves alone.
TEST_F(AnimationPlayableTest, LayersOverrideOrAddOverTheLayersBeforeThemWithinTheirMasks)
{
    struct Case
    {
        const char* what;
        float weight;
        bool additive;
        // A mask weighting "Other" shuts out the arm and still lets the root's values through. A
        // mask listing "Arm" at weight 0 weights no path at all and shuts out the root as well, so
        // the first layer's x = 1 stays.
        const char* maskPath; // null: no skeleton mask
        float maskWeight;
        // An override at half weight meets the lower layer in the middle: the position goes from
        // (1, 0, 0) and (0, 4, 0) to (0.5, 2, 0), and the scale from 3 and 1 to 2. The additive
        // layer adds half of the arm's 3 and leaves the root, which its clip holds still.
        Vector3f position, scale, arm;
    };
    // Layer 0 slides the root to x = 1; layer 1 holds it at y = 4 with scale 1 and the arm at
    // z = 3. The target stands at (10, 10, 10) with scale 3, its arm at 0.
    const Case cases[] = {
        {"override half", 0.5f, false, nullptr, 0, Vector3f(0.5f, 2, 0), Vector3f(2, 2, 2), Vector3f(0, 0, 1.5f)},
        // Additive: the hold adds what it moved since its start (the arm's 3, nothing else).
        {"additive half", 0.5f, true, nullptr, 0, Vector3f(1, 0, 0), Vector3f(3, 3, 3), Vector3f(0, 0, 1.5f)},
        {"override, masked to another path", 1.0f, false, "Other", 1.0f, Vector3f(0, 4, 0), Vector3f(1, 1, 1), Vector3f(0, 0, 0)},
        {"override, mask of weight 0", 1.0f, false, "Arm", 0.0f, Vector3f(1, 0, 0), Vector3f(3, 3, 3), Vector3f(0, 0, 0)},
        {"weight 0", 0.0f, false, nullptr, 0, Vector3f(1, 0, 0), Vector3f(3, 3, 3), Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        GameObject& target = Target();
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* layers = graph.CreatePlayable<AnimationLayerMixerPlayable>(2);
        auto* slide = graph.CreatePlayable<AnimationClipPlayable>(&Slide(1));
        auto* hold = graph.CreatePlayable<AnimationClipPlayable>(&Hold());
        slide->SetOutputCount(1);
        hold->SetOutputCount(1);
        ASSERT_EQ(1, ConnectPlayables(slide, layers, 0, 0));
        ASSERT_EQ(1, ConnectPlayables(hold, layers, 0, 1));
        // The layers are created together with the inputs, one for each, so the count is already 2
        // before a layer has been set up.
        ASSERT_EQ(2, layers->GetLayerCount());
        layers->SetInputWeight(0, 1.0f);
        layers->SetInputWeight(1, c.weight);
        // Setting an input's weight on a layer mixer also sets the weight of the layer itself.
        EXPECT_EQ(c.weight, layers->GetLayerWeight(1));
        layers->SetLayerAdditive(1, c.additive);
        if (c.maskPath != nullptr)
        {
            AnimationSkeletonMask::Element element {AnimationBindingHash(c.maskPath), c.maskWeight};
            AnimationSkeletonMask mask {1, &element};
            layers->SetLayerMask(1, nullptr, &mask);
            // The layer must hold its own copy of the elements. The mask and its element are
            // locals of this block and are gone by the time the output evaluates.
            EXPECT_NE(&element, layers->GetLayer(1).skeletonMask->elements);
        }
        slide->SetTime(0.5);
        hold->SetTime(0.5);
        auto* output = graph.CreateOutput<AnimationPlayableOutput>("Anim");
        output->SetSourcePlayable(layers);
        output->SetTarget(&target);
        output->EvaluateAndWrite();
        ExpectNear(c.position, target.GetTransform().GetLocalPosition(), c.what);
        ExpectNear(c.scale, target.GetTransform().GetLocalScale(), c.what);
        ExpectNear(c.arm, target.GetTransform().GetChild(0).GetLocalPosition(), c.what);
        graph.Destroy();
    }
    // Indices past the layers are ignored.
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    auto* layers = graph.CreatePlayable<AnimationLayerMixerPlayable>(1);
    // Index 3 is past the single layer. Setting it must not add a layer, and reading it gives 0
    // instead of the weight just passed in.
    layers->SetLayerWeight(3, 1.0f);
    EXPECT_EQ(0.0f, layers->GetLayerWeight(3));
    EXPECT_EQ(1, layers->GetLayerCount());
    graph.Destroy();
}

// A masked layer decides per bound value what it may write: floats always, every other kind
// with a section (integers, positions, rotations, scales) only on a path its mask weights
// above 0 (path 0 standing for any); an unmasked layer writes everything.
TEST_F(AnimationPlayableTest, AMaskedLayerWritesItsFloatsAndOnlyTheOtherValuesOnItsMasksPaths)
{
    namespace va = vuzuriz::animation;
    const uint32_t arm = AnimationBindingHash("Arm"), other = AnimationBindingHash("Other");
    struct Entry
    {
        uint32_t path, type;
        // The entry with path 0 is on when the mask weights a path above 0 and off when it weights
        // none. Floats are on in both columns, since the mask has no say over them.
        bool armWeighted, armUnweighted; // on with the mask's Arm at weight 1, at weight 0
    };
    const Entry entries[] = {
        {other, va::kFloatType, true, true},
        {arm, va::kFloatType, true, true},
        {other, va::kIntType, false, false},
        {arm, va::kIntType, true, false},
        {other, va::kPositionType, false, false},
        {arm, va::kPositionType, true, false},
        {0, va::kPositionType, true, false},
        {other, va::kQuaternionType, false, false},
        {arm, va::kQuaternionType, true, false},
        {other, va::kScaleType, false, false},
    };
    // A compile-time count, because it also sizes the bindings array below. It follows the table
    // when entries are added.
    constexpr uint32_t kCount = sizeof(entries) / sizeof(entries[0]);
    vuzuriz::memory::VuzurizAllocator allocator(kMemAnimation);
    // The layout is created with all values as floats, and the loop then gives each one its real
    // type and index. The defaults are made after that loop, so that they match the finished
    // layout.
    va::ValueArrayConstant* values = va::CreateValueArrayConstant(kCount, va::kFloatType, allocator);
    AnimationGenericBindingEntry bindings[kCount];
    // One counter per value type, indexed by the type, so a type's number must stay below 16.
    // Values are numbered within their own type: the three positions get 0, 1 and 2, and the first
    // integer starts again at 0.
    uint32_t next[16] = {};
    for (uint32_t i = 0; i < kCount; ++i)
    {
        const uint32_t index = next[entries[i].type]++;
        values->m_ValueArray[i] = va::ValueConstant {i + 1, entries[i].type, index};
        // The binding repeats the type and index of its value. That pair leads from a value's path
        // to its place in the mask.
        bindings[i] = AnimationGenericBindingEntry {entries[i].path, entries[i].type, index, -1, 0};
    }
    va::ValueArray* defaults = va::CreateValueArray(values, allocator);
    AnimationEvaluationConstant constant;
    constant.values = values;
    constant.defaults = defaults;
    constant.genericBindings = bindings;
    constant.genericBindingCount = kCount;
    constant.hasGenericBindings = true;
    // Reads one mask entry from the section of its type. Scales are reached through the default
    // branch, so a new type in the table needs its own case here.
    auto section = [](const va::ValueMask& mask, uint32_t type, uint32_t index) {
        switch (type)
        {
        case va::kFloatType: return mask.m_FloatValues[index];
        case va::kIntType: return mask.m_IntValues[index];
        case va::kPositionType: return mask.m_PositionValues[index];
        case va::kQuaternionType: return mask.m_QuaternionValues[index];
        default: return mask.m_ScaleValues[index];
        }
    };
    for (const float weight : {1.0f, 0.0f})
    {
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* layers = graph.CreatePlayable<AnimationLayerMixerPlayable>(2);
        AnimationSkeletonMask::Element element {arm, weight};
        AnimationSkeletonMask mask {1, &element};
        layers->SetLayerMask(1, nullptr, &mask);
        // The layer's value mask isn't built when the skeleton mask is set, because it depends on
        // the bound values. It appears once the bindings are allocated.
        EXPECT_EQ(nullptr, layers->GetLayerValueMask(1));
        layers->AllocateBindings(constant);
        const va::ValueMask* unmasked = layers->GetLayerValueMask(0);
        const va::ValueMask* masked = layers->GetLayerValueMask(1);
        ASSERT_NE(nullptr, unmasked);
        ASSERT_NE(nullptr, masked);
        for (uint32_t i = 0; i < kCount; ++i)
        {
            const uint32_t index = bindings[i].index;
            EXPECT_EQ(1, section(*unmasked, entries[i].type, index)) << "entry " << i;
            // The entry is compared as on or off, since the question is whether the layer may
            // write the value. The mask's weight selects the column of the table.
            EXPECT_EQ(weight > 0 ? entries[i].armWeighted : entries[i].armUnweighted, section(*masked, entries[i].type, index) != 0)
                << "entry " << i << " with the mask's weight " << weight;
        }
        // The layers let go of their bindings before the arrays they were bound with are freed
        // after the loop. The defaults go before the layout that describes them.
        layers->DeallocateBindings();
        graph.Destroy();
    }
    va::DestroyValueArray(defaults, allocator);
    va::DestroyValueArrayConstant(values, allocator);
}

namespace
{
// A node with a fixed root motion and human pose: its root speed, gravity weight and root
// offset, and one muscle.
class FixedMotionNode : public AnimationPlayable
{
public:
    // The three numbers are returned unchanged by each evaluation, which lets the expected blends
    // below be worked out from the inputs and weights alone.
    FixedMotionNode(float speed, float gravity, float muscle)
        : m_Speed(speed)
        , m_Gravity(gravity)
        , m_Muscle(muscle)
    {
    }
    // Needs a result that has a motion, so it suits a constant that asks for root motion or a
    // humanoid. The speed goes into both the velocity and the root offset, and the rotation stays
    // as the reset left it.
    void EvaluateRootMotion(const AnimationEvaluationConstant&, const AnimationEvaluationInput&, AnimationEvaluationOutput& output) override
    {
        AnimationEvaluationResult& result = *output.result;
        // A cleared mask tells the mixer above that this node drives no bound values, just motion.
        // The second evaluation does the same for the pose.
        vuzuriz::animation::SetValueMask(*result.mask, 0);
        vuzuriz::animation::MotionOutputReset(*result.motion);
        result.motion->velocity = {m_Speed, 0, 0, 0};
        result.motion->rootX.t = {m_Speed, 0, 0, 0};
        result.motion->gravityWeight = m_Gravity;
        result.rootMotionFlag = true;
    }
    // Needs a result made for a humanoid, which has a human pose. The pose is reset before the one
    // muscle is set, so nothing from an earlier use of the result gets into the blend.
    void EvaluatePose(const AnimationEvaluationConstant&, const AnimationEvaluationInput&, AnimationEvaluationOutput& output) override
    {
        AnimationEvaluationResult& result = *output.result;
        vuzuriz::animation::SetValueMask(*result.mask, 0);
        vuzuriz::human::HumanPoseReset(*result.humanPose);
        result.humanPose->m_DoFArray[kMuscle] = m_Muscle;
        result.extraPoseFlag = true;
    }

    // The reading taken in EvaluateHumanoid() and the body mask bit in the layer test both use
    // this index, so the muscle that is written, read and masked is the same one.
    static constexpr int kMuscle = 3;

private:
    float m_Speed, m_Gravity, m_Muscle;
};

// Holds plain copies of the values the tests compare, because the result they come from is freed
// before the checks run. `rootW` is the w of the root rotation, 1 for no turn, and the two flags
// tell whether a motion and a pose were reported. The cases fill it in by position, so the order
// of its members matters.
struct MotionReading
{
    float speed, gravity, muscle, rootW;
    bool moved, posed;
};

// Evaluates `root` the way an output does: root motion, then the pose, into a humanoid result
// that wants root motion.
MotionReading EvaluateHumanoid(AnimationPlayable& root, const uint32_t* rootTransformPathHash = nullptr)
{
    vuzuriz::memory::VuzurizAllocator allocator(kMemAnimation);
    vuzuriz::animation::ValueArrayConstant* values = vuzuriz::animation::CreateValueArrayConstant(1, vuzuriz::animation::kFloatType, allocator);
    vuzuriz::animation::ValueArray* defaults = vuzuriz::animation::CreateValueArray(values, allocator);
    AnimationEvaluationConstant constant;
    constant.values = values;
    constant.defaults = defaults;
    constant.rootMotionWanted = true;
    constant.humanoid = true;
    // A separate flag tells "no root transform" apart from a root transform whose hash happens to
    // be 0.
    constant.hasRootTransform = rootTransformPathHash != nullptr;
    constant.rootTransformPathHash = rootTransformPathHash != nullptr ? *rootTransformPathHash : 0;
    root.PrepareBindings(constant);
    AnimationEvaluationResult* result = CreatePlayableOutput(constant, allocator);
    AnimationEvaluationInput input;
    AnimationEvaluationOutput output {result, 0};
    root.EvaluateRootMotion(constant, input, output);
    root.EvaluatePose(constant, input, output);
    // Copies what is needed while the result still exists. The nodes then let go of their bindings
    // before the defaults and the layout they were bound with are freed.
    const MotionReading reading {result->motion->velocity.x, result->motion->gravityWeight, result->humanPose->m_DoFArray[FixedMotionNode::kMuscle],
        result->motion->rootX.q.w, result->rootMotionFlag, result->extraPoseFlag};
    root.DeallocateBindings();
    DestroyPlayableOutput(result, allocator);
    vuzuriz::animation::DestroyValueArray(defaults, allocator);
    vuzuriz::animation::DestroyValueArrayConstant(values, allocator);
    return reading;
}

// Compares the blended numbers within 1e-5 and the flags exactly, and names the case on each line.
void ExpectReading(const MotionReading& expected, const MotionReading& actual, const std::string& what)
{
    EXPECT_NEAR(expected.speed, actual.speed, 1e-5f) << what;
    EXPECT_NEAR(expected.gravity, actual.gravity, 1e-5f) << what;
    EXPECT_NEAR(expected.muscle, actual.muscle, 1e-5f) << what;
    EXPECT_NEAR(expected.rootW, actual.rootW, 1e-5f) << what;
    EXPECT_EQ(expected.moved, actual.moved) << what;
    EXPECT_EQ(expected.posed, actual.posed) << what;
}
}

// The mixer sums its inputs' root motion and human poses by weight and normalises the sum:
// the gravity weight by the weight sum, the rotations topped up with the identity by the
// weights' shortfall; a single input of weight 1 passes as it is, no input leaves the reset.
TEST_F(AnimationPlayableTest, AMixerBlendsRootMotionAndHumanPosesByWeight)
{
    // The speed is a plain weighted sum, and just the gravity weight is divided by the sum of
    // weights. At 0.25 and 0.25 the speed is 0.5 + 1.5 = 2, the gravity is (0.25 + 0.75) / 0.5 = 2
    // and the muscle is 0.1 - 0.05 = 0.05. At 0.75 and 0.75 the speed rises to 6 while the gravity
    // stays at 2.
    struct Case
    {
        float a, b;
        MotionReading expected;
    };
    // Input a: speed 2, gravity 1, muscle 0.4; input b: speed 6, gravity 3, muscle -0.2.
    const Case cases[] = {
        {1.0f, 0.0f, {2, 1, 0.4f, 1, true, true}},
        {0.5f, 0.5f, {4, 2, 0.1f, 1, true, true}},
        {0.25f, 0.25f, {2, 2, 0.05f, 1, true, true}},
        {0.25f, 0.0f, {0.5f, 1, 0.1f, 1, true, true}},
        {0.75f, 0.75f, {6, 2, 0.15f, 1, true, true}},
        {0.0f, 0.0f, {0, 0, 0, 1, false, false}},
    };
    for (const Case& c : cases)
    {
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* mixer = graph.CreatePlayable<AnimationMixerPlayable>(2);
        auto* a = graph.CreatePlayable<FixedMotionNode>(2.0f, 1.0f, 0.4f);
        auto* b = graph.CreatePlayable<FixedMotionNode>(6.0f, 3.0f, -0.2f);
        a->SetOutputCount(1);
        b->SetOutputCount(1);
        ASSERT_EQ(1, ConnectPlayables(a, mixer, 0, 0));
        ASSERT_EQ(1, ConnectPlayables(b, mixer, 0, 1));
        mixer->SetInputWeight(0, c.a);
        mixer->SetInputWeight(1, c.b);
        // The mixer is evaluated on its own, without an output or a target, since neither bound
        // transforms nor events are of interest here.
        ExpectReading(c.expected, EvaluateHumanoid(*mixer), std::to_string(c.a) + "/" + std::to_string(c.b));
        graph.Destroy();
    }
}

// Over layer 0 (speed 2, gravity 1, muscle 0.4) a second layer (speed 6, gravity 3, muscle
// -0.2) moves the motion toward its own by its weight unless it is additive, and adds or
// overrides its pose within its body mask; without its root bit the root motion of a layer
// with a skeleton mask stays that of the layers before it unless the mask weights the avatar's
// root transform (0x1234 in its first element).
TEST_F(AnimationPlayableTest, LayersBlendRootMotionAndHumanPosesWithinTheirBodyMasks)
{
    // Selects the root transform the constant names: none at all, one that the mask lists as its
    // first element, or one that is absent from the mask.
    enum Root
    {
        kNoRoot,
        kRootListed,
        kRootElsewhere,
    };
    struct Case
    {
        const char* what;
        float weight;
        bool additive;
        bool rootBit, muscleBit, skeletonMask;
        MotionReading expected;
        Root root = kNoRoot;
        float rootWeight = 1.0f;
    };
    // An override at 0.5 goes halfway: speed 2 to 6 gives 4, and muscle 0.4 to -0.2 gives 0.1. The
    // additive layer leaves the motion alone and adds half its muscle, 0.4 - 0.1 = 0.3. A root
    // weighted by 0.5 under a layer weight of 0.5 still gives a speed of 4, so the mask decides
    // whether the motion may move and the layer weight decides how far.
    const Case cases[] = {
        {"override half", 0.5f, false, true, true, false, {4, 2, 0.1f, 1, true, true}},
        {"additive half", 0.5f, true, true, true, false, {2, 1, 0.3f, 1, true, true}},
        {"override, muscle masked out", 1.0f, false, true, false, false, {6, 3, 0.4f, 1, true, true}},
        {"override, root bit off", 1.0f, false, false, true, false, {6, 3, -0.2f, 1, true, true}},
        {"override, root bit off, skeleton mask", 1.0f, false, false, true, true, {2, 1, -0.2f, 1, true, true}},
        {"weight 0", 0.0f, false, true, true, false, {2, 1, 0.4f, 1, true, true}},
        {"skeleton mask weighting the root", 1.0f, false, false, true, true, {6, 3, -0.2f, 1, true, true}, kRootListed},
        {"skeleton mask weighting the root by half", 0.5f, false, false, true, true, {4, 2, 0.1f, 1, true, true}, kRootListed, 0.5f},
        {"skeleton mask listing the root at weight 0", 1.0f, false, false, true, true, {2, 1, -0.2f, 1, true, true}, kRootListed, 0.0f},
        {"skeleton mask not listing the root", 1.0f, false, false, true, true, {2, 1, -0.2f, 1, true, true}, kRootElsewhere},
        {"no skeleton mask, another root", 1.0f, false, false, true, false, {6, 3, -0.2f, 1, true, true}, kRootElsewhere},
    };
    for (const Case& c : cases)
    {
        // The second element keeps a path weighted in each case, so a layer held back by the
        // root's weight of 0 is not one whose whole mask is 0.
        AnimationSkeletonMask::Element elements[2] = {{0x1234u, c.rootWeight}, {0x9abcu, 1.0f}};
        AnimationSkeletonMask skeleton {2, elements};
        const uint32_t rootHash = c.root == kRootListed ? 0x1234u : 0x5678u;
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* layers = graph.CreatePlayable<AnimationLayerMixerPlayable>(2);
        auto* a = graph.CreatePlayable<FixedMotionNode>(2.0f, 1.0f, 0.4f);
        auto* b = graph.CreatePlayable<FixedMotionNode>(6.0f, 3.0f, -0.2f);
        a->SetOutputCount(1);
        b->SetOutputCount(1);
        ASSERT_EQ(1, ConnectPlayables(a, layers, 0, 0));
        ASSERT_EQ(1, ConnectPlayables(b, layers, 0, 1));
        layers->SetInputWeight(0, 1.0f);
        layers->SetInputWeight(1, c.weight);
        layers->SetLayerAdditive(1, c.additive);
        // Just the root bit and the bit of the muscle under test are set from the case, as nothing
        // else in the pose is read.
        vuzuriz::human::HumanPoseMask body;
        body.Set(vuzuriz::human::kMaskRootBit, c.rootBit);
        body.Set(vuzuriz::human::kMaskFirstMuscleBit + FixedMotionNode::kMuscle, c.muscleBit);
        const uint32_t words[3] = {body.word0, body.word1, body.word2};
        // The body mask is handed over as its three words, and the skeleton mask goes along in the
        // cases that ask for it. Both belong to the same layer and decide together whether its
        // root motion counts.
        layers->SetLayerMask(1, words, c.skeletonMask ? &skeleton : nullptr);
        ExpectReading(c.expected, EvaluateHumanoid(*layers, c.root == kNoRoot ? nullptr : &rootHash), c.what);
        graph.Destroy();
    }
}

// A clip node reports the humanoid pass its clip asks for (goal or muscle curves) in its root
// motion flag, so that an overriding layer of such a clip moves the motion toward its own; the
// layers take no motion from clips without them, whose flag stays clear.
TEST_F(AnimationPlayableTest, AClipWithHumanCurvesCarriesItsRootMotionThroughAnOverridingLayer)
{
    // The root slides along x by `distance` over one second; with `muscle` a muscle slot reads
    // the same curve.
    auto slide = [this](float distance, bool muscle) -> AnimationClip& {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        // Clips made here differ just in their distance and, on request, in having a muscle slot,
        // so two of them can be told apart by how far they travel.
        clip->GetPositionCurves().push_back(Line("", Vector3f(0, 0, 0), Vector3f(distance, 0, 0), 1.0f));
        clip->MarkRangeStale();
        vuzuriz::animation::ClipCurveData data(*clip);
        auto& constant = const_cast<vuzuriz::animation::ClipMuscleConstant&>(data.GetConstant());
        const int16_t first = data.GetGroups()[0].firstCurve;
        for (int k = 0; k < 3; ++k)
            constant.m_IndexArray[vuzuriz::animation::kRootSlot + k] = first + k;
        // The slot reuses the x curve, since it is the presence of a muscle curve that counts
        // here, not its values.
        if (muscle)
            constant.m_IndexArray[vuzuriz::animation::kFirstMuscleSlot] = first;
        clip->SetMuscleConstant(constant);
        clip->GetBindingConstant().genericBindings = data.MakeGenericBindings();
        return *clip;
    };
    // A humanoid's evaluation over the set's bindings, root motion wanted.
    auto humanoidConstant = [](const auto& set, vuzuriz::animation::ValueArray* defaults) {
        // Returned by value, but it holds pointers to the set's layout and clip table and to the
        // defaults. Both must outlive the nodes bound with it.
        AnimationEvaluationConstant constant;
        constant.values = set.valueConstant;
        constant.defaults = defaults;
        constant.clipBindings = set.clipTable.data();
        constant.clipBindingCount = uint32_t(set.clipTable.size());
        constant.rootMotionWanted = true;
        constant.humanoid = true;
        return constant;
    };
    struct Case
    {
        const char* what;
        bool muscles;
        bool flagged;
    };
    const Case cases[] = {
        {"muscle curves", true, true},
        {"root curves only", false, false},
    };
    for (const Case& c : cases)
    {
        AnimationClip& slow = slide(2.0f, c.muscles);
        AnimationClip& fast = slide(6.0f, c.muscles);
        vuzuriz::memory::VuzurizAllocator memory(kMemAnimation);
        // Both clips go into one set, so they share a layout and a single constant can bind either
        // of them.
        AnimationSetBindingsPtr set(BuildAnimationSetBindings({&slow, &fast}, memory));
        vuzuriz::memory::VuzurizAllocator allocator(kMemAnimation);
        vuzuriz::animation::ValueArray* defaults = vuzuriz::animation::CreateValueArray(set->valueConstant, allocator);
        const AnimationEvaluationConstant constant = humanoidConstant(*set, defaults);
        // Root motion over a quarter second: of one clip node alone, then of the layers.
        auto evaluate = [&](AnimationPlayable& root, bool& flag) {
            root.PrepareBindings(constant);
            AnimationEvaluationResult* result = CreatePlayableOutput(constant, allocator);
            AnimationEvaluationInput input;
            // Values are not asked for, so the evaluation is about the motion and its flag alone.
            input.valuesWanted = false;
            AnimationEvaluationOutput output {result, 0};
            root.EvaluateRootMotion(constant, input, output);
            // The travel and the flag are copied out before the result they belong to is freed.
            const float travel = result->motion->velocity.x;
            flag = result->rootMotionFlag;
            DestroyPlayableOutput(result, allocator);
            return travel;
        };
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        // Each node gets the same step, from 0.25 to 0.5, so differences in travel come from the
        // clips and not from the times.
        auto clipNode = [&](AnimationClip& clip) {
            auto* node = graph.CreatePlayable<AnimationClipPlayable>(&clip);
            node->SetOutputCount(1);
            node->SetTime(0.25);
            node->SetTime(0.5);
            return node;
        };
        bool slowFlag = false, fastFlag = false, layersFlag = false;
        auto* alone = clipNode(slow);
        const float slowTravel = evaluate(*alone, slowFlag);
        auto* fastAlone = clipNode(fast);
        const float fastTravel = evaluate(*fastAlone, fastFlag);
        EXPECT_EQ(c.flagged, slowFlag) << c.what;
        EXPECT_EQ(c.flagged, fastFlag) << c.what;
        // The last check of this case tells the layers apart by their travel. It would mean
        // nothing if the two clips moved equally far, so that is ruled out first.
        ASSERT_GT(std::fabs(fastTravel - slowTravel), 0.1f) << c.what;

        auto* layers = graph.CreatePlayable<AnimationLayerMixerPlayable>(2);
        auto* base = clipNode(slow);
        auto* over = clipNode(fast);
        // The clip nodes are bound here directly, before they are connected. The helper called
        // below binds the node it is given, which is the layer mixer.
        base->PrepareBindings(constant);
        over->PrepareBindings(constant);
        ASSERT_EQ(1, ConnectPlayables(base, layers, 0, 0));
        ASSERT_EQ(1, ConnectPlayables(over, layers, 0, 1));
        layers->SetInputWeight(0, 1.0f);
        layers->SetInputWeight(1, 1.0f);
        const float travel = evaluate(*layers, layersFlag);
        EXPECT_EQ(c.flagged, layersFlag) << c.what;
        // With muscle curves the upper layer at weight 1 replaces the lower one's motion, so the
        // fast clip's travel comes out. Without them neither clip's flag is set, neither layer
        // passes on a motion, and the result stays at 0.
        EXPECT_NEAR(c.flagged ? fastTravel : 0.0f, travel, 1e-4f) << c.what;
        graph.Destroy();
        vuzuriz::animation::DestroyValueArray(defaults, allocator);
    }

    // A node given another clip reports the new clip's pass once bound again, either way; a
    // node left without a clip asks for none.
    AnimationClip& human = slide(2.0f, true);
    AnimationClip& plain = slide(2.0f, false);
    vuzuriz::memory::VuzurizAllocator memory(kMemAnimation);
    AnimationSetBindingsPtr set(BuildAnimationSetBindings({&human, &plain}, memory));
    vuzuriz::memory::VuzurizAllocator allocator(kMemAnimation);
    vuzuriz::animation::ValueArray* defaults = vuzuriz::animation::CreateValueArray(set->valueConstant, allocator);
    const AnimationEvaluationConstant constant = humanoidConstant(*set, defaults);
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    auto* node = graph.CreatePlayable<AnimationClipPlayable>(&human);
    // The order covers a change in both directions, with the human clip seen again after the plain
    // one. The cast gives the null the same type as the other entries, which the list needs for
    // its element type.
    for (AnimationClip* clip : {&human, &plain, &human, static_cast<AnimationClip*>(nullptr)})
    {
        // No output is involved, so the rebinding that a new clip requires is done by hand: the
        // old bindings are dropped and new ones are made from the same constant.
        node->SetClip(clip);
        node->DeallocateBindings();
        node->PrepareBindings(constant);
        AnimationEvaluationResult* result = CreatePlayableOutput(constant, allocator);
        AnimationEvaluationInput input;
        input.valuesWanted = false;
        AnimationEvaluationOutput output {result, 0};
        node->EvaluateRootMotion(constant, input, output);
        const char* what = clip == &human ? "muscle curves" : clip == &plain ? "root curves only"
                                                                             : "no clip";
        EXPECT_EQ(clip == &human, result->rootMotionFlag) << what;
        // Without a clip the node leaves neither human pose nor the flag of an earlier node.
        const std::vector<vuzuriz::human::HumanPose*> poses = {result->humanPose, result->humanPoseBase};
        if (clip == nullptr)
        {
            // Plants a flag and muscle values as if an earlier node had left them in the result.
            // Starting from a clean result, the checks after the pose evaluation would pass even
            // if the node did nothing.
            ASSERT_NE(nullptr, result->humanPose);
            result->extraPoseFlag = true;
            for (vuzuriz::human::HumanPose* pose : poses)
                if (pose != nullptr)
                    pose->m_DoFArray[0] = 0.5f;
        }
        node->EvaluatePose(constant, input, output);
        EXPECT_EQ(clip == &human, result->extraPoseFlag) << what;
        for (const vuzuriz::human::HumanPose* pose : poses)
        {
            if (clip == nullptr && pose != nullptr)
            {
                EXPECT_EQ(0.0f, pose->m_DoFArray[0]) << what;
            }
        }
        DestroyPlayableOutput(result, allocator);
    }
    graph.Destroy();
    vuzuriz::animation::DestroyValueArray(defaults, allocator);
}

// A node still waiting on its start delay takes no part in either mixer, whatever its weight;
// once the delay has run out it does. Inputs: speed 2, gravity 1, muscle 0.4 at weight 1, and
// speed 6, gravity 3, muscle -0.2 at weight 1 with the delay.
TEST_F(AnimationPlayableTest, NodesWaitingOnTheirStartDelayAreLeftOutOfBothMixers)
{
    struct Case
    {
        const char* what;
        bool layered;
        double delay;
        MotionReading expected;
    };
    // At weight 1 each, the mixer adds the speeds to 8, divides the gravity to (1 + 3) / 2 = 2 and
    // sums the muscles to 0.2. With the second input left out, the first passes unchanged. In the
    // layers the second input at full weight replaces the first, 6, 3 and -0.2, unless it is
    // waiting. A negative delay counts as one that has run out.
    const Case cases[] = {
        {"mixer, no delay", false, 0, {8, 2, 0.2f, 1, true, true}},
        {"mixer, second waiting", false, 0.5, {2, 1, 0.4f, 1, true, true}},
        {"mixer, delay run out", false, -0.25, {8, 2, 0.2f, 1, true, true}},
        {"layers, no delay", true, 0, {6, 3, -0.2f, 1, true, true}},
        {"layers, second waiting", true, 0.5, {2, 1, 0.4f, 1, true, true}},
    };
    for (const Case& c : cases)
    {
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        // The two mixer classes are different types, so both are cast to their common base to let
        // one variable hold either.
        AnimationPlayable* mixer = c.layered ? static_cast<AnimationPlayable*>(graph.CreatePlayable<AnimationLayerMixerPlayable>(2))
                                             : static_cast<AnimationPlayable*>(graph.CreatePlayable<AnimationMixerPlayable>(2));
        auto* a = graph.CreatePlayable<FixedMotionNode>(2.0f, 1.0f, 0.4f);
        auto* b = graph.CreatePlayable<FixedMotionNode>(6.0f, 3.0f, -0.2f);
        a->SetOutputCount(1);
        b->SetOutputCount(1);
        ASSERT_EQ(1, ConnectPlayables(a, mixer, 0, 0));
        ASSERT_EQ(1, ConnectPlayables(b, mixer, 0, 1));
        mixer->SetInputWeight(0, 1.0f);
        mixer->SetInputWeight(1, 1.0f);
        // The delay is set after the weights and leaves them at 1, so the waiting node is left out
        // because of its delay and not for lack of weight.
        b->SetDelay(c.delay);
        ExpectReading(c.expected, EvaluateHumanoid(*mixer), c.what);
        graph.Destroy();
    }
}

// The layer mixer collects a layer's events by the layer's own weight, not its input's.
TEST_F(AnimationPlayableTest, ALayersEventsFollowItsLayerWeightNotItsInputWeight)
{
    AnimationClip& slide = Slide(1);
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = EngineString("OnSlide");
    slide.InsertEvent(event);
    struct Case
    {
        float inputWeight, layerWeight;
        size_t events;
        float weight;
    };
    // A weight of 0 on either side leaves no record. With an input weight of 0.5 and a layer
    // weight of 1 the record carries 0.5, so the input's weight still shows in it.
    const Case cases[] = {
        {1.0f, 1.0f, 1, 1.0f},
        {0.5f, 1.0f, 1, 0.5f},
        {1.0f, 0.0f, 0, 0.0f},
        {0.0f, 1.0f, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        GameObject& target = Target();
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* layers = graph.CreatePlayable<AnimationLayerMixerPlayable>(1);
        auto* clip = graph.CreatePlayable<AnimationClipPlayable>(&slide);
        clip->SetOutputCount(1);
        ASSERT_EQ(1, ConnectPlayables(clip, layers, 0, 0));
        layers->SetInputWeight(0, c.inputWeight);
        // The order matters: setting an input's weight also sets the layer's weight, so the
        // layer's own value has to come second to differ from it.
        layers->SetLayerWeight(0, c.layerWeight);
        auto* output = graph.CreateOutput<AnimationPlayableOutput>("Anim");
        output->SetSourcePlayable(layers);
        output->SetTarget(&target);
        clip->SetTime(0.2);
        clip->SetTime(0.6);
        output->EvaluateAndWrite();
        output->CollectFrameEvents();
        const std::string what = std::to_string(c.inputWeight) + "/" + std::to_string(c.layerWeight);
        ASSERT_EQ(c.events, output->GetFrameEvents().size()) << what;
        if (c.events > 0)
        {
            EXPECT_EQ(c.weight, output->GetFrameEvents()[0].weight) << what;
        }
        graph.Destroy();
    }
}

// Captures the slide's pose once, then plays it alone and blended with the running clip. The
// captured pose must stay the same while the clip's time moves on.
TEST_F(AnimationPlayableTest, APoseNodeReplaysTheResultItCapturedOnRequest)
{
    GameObject& target = Target();
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    auto* mixer = graph.CreatePlayable<AnimationMixerPlayable>(2);
    auto* slide = graph.CreatePlayable<AnimationClipPlayable>(&Slide(1));
    auto* pose = graph.CreatePlayable<AnimationPosePlayable>();
    slide->SetOutputCount(1);
    pose->SetOutputCount(1);
    ASSERT_EQ(1, ConnectPlayables(slide, mixer, 0, 0));
    ASSERT_EQ(1, ConnectPlayables(pose, mixer, 0, 1));
    mixer->SetInputWeight(0, 1.0f);
    auto* output = graph.CreateOutput<AnimationPlayableOutput>("Anim");
    output->SetSourcePlayable(mixer);
    output->SetTarget(&target);
    slide->SetTime(0.25);
    // The request is made before the evaluation that serves it, and that evaluation clears it
    // again. Later evaluations therefore replay the stored result and don't capture a new one.
    pose->RequestCapture();
    output->EvaluateAndWrite();
    EXPECT_FALSE(pose->IsCaptureRequested());
    ExpectNear(Vector3f(0.5f, 0, 0), target.GetTransform().GetLocalPosition(), "captured");

    // The pose alone: the captured x, whatever the clip's time now.
    mixer->SetInputWeight(0, 0.0f);
    mixer->SetInputWeight(1, 1.0f);
    // At 0.75 the clip itself would give x = 1.5, so a result of 0.5 can come from the captured
    // pose alone.
    slide->SetTime(0.75);
    output->EvaluateAndWrite();
    ExpectNear(Vector3f(0.5f, 0, 0), target.GetTransform().GetLocalPosition(), "replayed");
    // Half and half: between the clip's 1.5 and the pose's 0.5.
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(1, 0.5f);
    // The weights add up to 1, so none of the target's defaults gets in: 0.5 * 1.5 + 0.5 * 0.5 =
    // 1.
    output->EvaluateAndWrite();
    ExpectNear(Vector3f(1.0f, 0, 0), target.GetTransform().GetLocalPosition(), "blended");
    graph.Destroy();
}

// Moves the state machine's three inputs through a finished transition, an interruption and its
// end, checking which node sits at which index. Nothing is evaluated, so this covers just the
// wiring and the weights.
TEST_F(AnimationPlayableTest, AStateMachineMixerSwapsItsStatesAndFreezesInterruptionsInItsPose)
{
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    auto* machine = graph.CreatePlayable<AnimationStateMachineMixerPlayable>();
    // Two inputs, with the clip on the first, so that the clip is not on the last one. A state
    // that is swapped out keeps its last input, and the check that the clip was released depends
    // on this.
    auto* a = graph.CreatePlayable<AnimationMixerPlayable>(2);
    auto* b = graph.CreatePlayable<AnimationMixerPlayable>(1);
    auto* pose = graph.CreatePlayable<AnimationPosePlayable>();
    auto* clip = graph.CreatePlayable<AnimationClipPlayable>(&Slide(1));
    // The nodes are cast to their common base so that they can stand in one list.
    for (AnimationPlayable* node : {static_cast<AnimationPlayable*>(a), static_cast<AnimationPlayable*>(b), static_cast<AnimationPlayable*>(pose),
             static_cast<AnimationPlayable*>(clip)})
        node->SetOutputCount(1);
    // The arguments after the two nodes are the output port and the input index. On the state
    // machine, index 0 is the current state, 1 the next state and 2 the pose node.
    AnimationStateMachineMixerPlayable::ConnectNode(*clip, *a, 0, 0);
    AnimationStateMachineMixerPlayable::ConnectNode(*a, *machine, 0, 0);
    AnimationStateMachineMixerPlayable::ConnectNode(*b, *machine, 0, 1);
    AnimationStateMachineMixerPlayable::ConnectNode(*pose, *machine, 0, 2);
    // Wiring by the state machine asks for no new bindings.
    EXPECT_FALSE(machine->AreInputsChanged());
    EXPECT_FALSE(a->AreInputsChanged());
    // Stands for a transition that is part of the way through. After the swap this weight must be
    // gone, with 1 on the current state and 0 on the other two inputs.
    machine->SetInputWeight(1, 0.4f);
    EXPECT_EQ(a, machine->GetStateMixer(true));
    EXPECT_EQ(b, machine->GetStateMixer(false));
    EXPECT_EQ(pose, machine->GetPoseNode());

    // A completed transition: the next state becomes the current one, the old one lets go of
    // its clips but its last input.
    machine->SwapStates();
    EXPECT_EQ(b, machine->GetStateMixer(true));
    EXPECT_EQ(a, machine->GetStateMixer(false));
    EXPECT_EQ(pose, machine->GetPoseNode());
    EXPECT_EQ(1.0f, machine->GetInputWeight(0));
    EXPECT_EQ(0.0f, machine->GetInputWeight(1));
    EXPECT_EQ(0.0f, machine->GetInputWeight(2));
    // The old state's clip node stays connected but loses its clip and its weight, so it is ready
    // to be given something else.
    EXPECT_EQ(nullptr, clip->GetClip());
    EXPECT_EQ(0.0f, a->GetInputWeight(0));

    // An interruption: the pose plays as input 0, the current state waits at input 2.
    machine->BeginInterruption(3, true);
    // The pose slot tells where the pose node sits: 2 in the normal order and 0 during an
    // interruption. Looking the node up through GetPoseNode() gives the same node in both orders.
    EXPECT_EQ(0, machine->GetPoseSlot());
    EXPECT_TRUE(machine->IsInterrupted());
    EXPECT_EQ(pose, machine->GetPoseNode());
    EXPECT_EQ(pose, machine->ResolveInput(0));
    EXPECT_EQ(b, machine->ResolveInput(2));
    // The first argument of BeginInterruption() has become the pose node's capture mode. It goes
    // back to 0 when the interruption ends.
    EXPECT_EQ(3, pose->GetCaptureMode());
    // Its end: the states go back in front of the pose.
    machine->SyncToMemory(false, 0);
    EXPECT_EQ(2, machine->GetPoseSlot());
    EXPECT_EQ(a, machine->ResolveInput(0));
    EXPECT_EQ(b, machine->ResolveInput(1));
    EXPECT_EQ(pose, machine->ResolveInput(2));
    EXPECT_EQ(pose, machine->GetPoseNode());
    EXPECT_EQ(0, pose->GetCaptureMode());
    // Memory that says an interruption runs brings it back.
    machine->SyncToMemory(true, 1);
    EXPECT_EQ(0, machine->GetPoseSlot());
    // Syncing to memory brings back the order of the inputs but does not mark the machine as
    // interrupted. Code that needs the layout has to ask for the pose slot and not for this flag.
    EXPECT_FALSE(machine->IsInterrupted());
    graph.Destroy();
}

// The output keeps the target it resolved while no object has gone since: one that went is
// looked up again, so a destroyed target leaves the output unbound rather than bound to it.
TEST_F(AnimationPlayableTest, AnOutputLetsGoOfADestroyedTargetAndKeepsALiveOneWhenOthersGo)
{
    GameObject& target = Target();
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    auto* clip = graph.CreatePlayable<AnimationClipPlayable>(&Hold());
    clip->SetOutputCount(1);
    clip->SetTime(0.5);
    auto* output = graph.CreateOutput<AnimationPlayableOutput>("Anim");
    output->SetSourcePlayable(clip);
    output->SetTarget(&target);
    output->EvaluateAndWrite();
    // Kept for comparing its address alone. It belongs to the output and may not be read through
    // once the target has been destroyed.
    const AnimationOutputBinding* binding = output->GetBinding();
    ASSERT_NE(nullptr, binding);
    const uint32_t build = output->GetBindingBuild();

    // Another object goes, so the output has to look its target up again, finds it alive and must
    // not build its bindings anew.
    DestroyGameObjectHierarchy(MakeObject("Bystander"));
    output->EvaluateAndWrite();
    EXPECT_EQ(binding, output->GetBinding());
    // The same address could also come from a rebuild that got the old memory back, so the build
    // number is compared as well.
    EXPECT_EQ(build, output->GetBindingBuild());
    ExpectNear(Vector3f(0, 4, 0), target.GetTransform().GetLocalPosition(), "still bound");

    // The arm goes together with the root, so both bound transforms are gone. The evaluation that
    // follows must notice this and not write through the old binding.
    DestroyGameObjectHierarchy(target);
    output->EvaluateAndWrite();
    EXPECT_EQ(nullptr, output->GetBinding());
    EXPECT_EQ(nullptr, output->GetTarget());
    graph.Destroy();
}

// The lines a frame reads are whole cache lines, each once: the output and its target, the
// graph's nodes and the binding's bound transforms; a limit keeps the first of them, and new
// bindings get a new number.
TEST_F(AnimationPlayableTest, AnOutputsFrameLinesCoverItsNodesAndBoundTransformsOnceEach)
{
    GameObject& target = Target();
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    auto* mixer = graph.CreatePlayable<AnimationMixerPlayable>(1);
    auto* clip = graph.CreatePlayable<AnimationClipPlayable>(&Hold());
    clip->SetOutputCount(1);
    ASSERT_EQ(1, ConnectPlayables(clip, mixer, 0, 0));
    mixer->SetInputWeight(0, 1.0f);
    auto* output = graph.CreateOutput<AnimationPlayableOutput>("Anim");
    output->SetSourcePlayable(mixer);
    output->SetTarget(&target);
    EXPECT_EQ(0u, output->GetBindingBuild()) << "nothing bound yet";
    output->EvaluateAndWrite();
    const uint32_t first = output->GetBindingBuild();
    EXPECT_NE(0u, first);

    std::vector<const void*> lines;
    // The limit is far above what this small graph needs, so the list is complete. The return
    // value says how many of the leading lines belong to the update pass.
    const size_t update = output->CollectFrameLines(lines, 1000);
    // Rounds an address down to the start of its 64-byte line by clearing the low six bits: 0x1050
    // becomes 0x1040.
    auto lineOf = [](const void* address) { return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(address) & ~uintptr_t(63)); };
    for (const void* line : lines)
        EXPECT_EQ(line, lineOf(line));
    // Sorting a copy brings equal lines next to each other, where adjacent_find can see them. The
    // original order is needed below, where the position in the list is checked.
    std::vector<const void*> sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end())) << "a line twice";
    // Looks for the first line of each object. Two small objects may share a line, which is why
    // the list is searched by line and not counted by object.
    const std::pair<const char*, const void*> wanted[] = {
        {"output", output},
        {"target", &target},
        {"mixer", mixer},
        {"clip node", clip},
        {"binding", output->GetBinding()},
        {"root's storage reference", target.GetTransform().GetTransformRefAddress()},
        {"arm's storage reference", target.GetTransform().GetChild(0).GetTransformRefAddress()},
    };
    for (const auto& [what, address] : wanted)
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), lineOf(address))) << what;
    // What the update pass reads comes first: the nodes, not the binding the pose is written by.
    auto at = [&](const void* address) { return size_t(std::find(lines.begin(), lines.end(), lineOf(address)) - lines.begin()); };
    // A line that is missing from the list gets the list's size as its position, so these
    // comparisons also fail for a node that was left out.
    EXPECT_LT(at(clip), update);
    EXPECT_LT(at(mixer), update);
    EXPECT_GE(at(output->GetBinding()), update);
    EXPECT_LT(update, lines.size());

    std::vector<const void*> few;
    // With a limit of 3 the list must be the beginning of the full one in the same order, so a
    // small limit keeps lines of the update pass before those for writing.
    output->CollectFrameLines(few, 3);
    ASSERT_EQ(3u, few.size());
    EXPECT_TRUE(std::equal(few.begin(), few.end(), lines.begin()));

    // A new clip makes the next evaluation bind again. The new build number tells a holder of
    // collected lines that they belong to the old bindings.
    clip->SetClip(&Slide(1));
    output->EvaluateAndWrite();
    EXPECT_NE(first, output->GetBindingBuild());
    graph.Destroy();
}
