/*
 * Checks that a clip's float curves end up in the fields of a script object, going through the
 * animation component's create and destroy calls. Small script types are declared and registered
 * first, so that their fields can be found by paths such as "pose.y". The fixture registers the
 * native classes and the test assembly, builds curves from key lists and holds the animation
 * component that each test asks for an evaluator.
 */
#include "Runtime/Animation/AnimatedPropertyEvaluator.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Nubo/NuboTesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace evaluatortest
{
struct Pose
{
    DO2RUR_STRUCT(Pose)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_END
};

class Driven : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Driven, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, speed)
    DO2RUR_FIELD(Public, bool, lit)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, Pose, pose)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterEvaluatorTests, "EvaluatorTests.dll")
{
    a.Reg<Pose>().Reg<Driven>();
}
}

DO2RUR_DEFINE(evaluatortest::Pose, "EvaluatorTests.dll", "EvaluatorTests", "Pose")
DO2RUR_DEFINE(evaluatortest::Driven, "EvaluatorTests.dll", "EvaluatorTests", "Driven")

namespace
{
using evaluatortest::Driven;

class AnimatedPropertyEvaluatorTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Motion::RegisterClass();
        AnimationClip::RegisterClass();
    }
    void SetUp() override
    {
        GameObjectTest::SetUp();
        RegisterZizavEngineCoreModule();
        evaluatortest::RegisterEvaluatorTests();
    }

    static FloatCurve Curve(const char* attribute, std::vector<KeyframeTpl<float>> keys)
    {
        FloatCurve curve;
        curve.attribute = EngineString(attribute);
        curve.curve.Assign(keys.data(), keys.data() + keys.size());
        return curve;
    }

    VuzurizAnimation animation;
};

// The clip's float curves reach the fields their attributes name; one key holds its value at
// every time, and a bool field is lit beyond 0.001 either way.
TEST_F(AnimatedPropertyEvaluatorTests, FloatCurvesWriteTheFieldsTheyNameAtTheTimeGiven)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    // A ramp from 0 at 0 s to 2 at 1 s; the cases below expect its midpoint, 1, at 0.5 s and its
    // last value held at 4 s.
    clip->GetFloatCurves().push_back(Curve("speed", {KeyframeTpl<float>(0.0f, 0.0f), KeyframeTpl<float>(1.0f, 2.0f)}));
    // The only key lies at 5 s, later than each sampled time, and its value passes 0.001 in
    // magnitude alone, so a negative value has to light the field.
    clip->GetFloatCurves().push_back(Curve("lit", {KeyframeTpl<float>(5.0f, -0.002f)}));
    clip->GetFloatCurves().push_back(Curve("pose.y", {KeyframeTpl<float>(3.0f, -3.0f)}));
    // Not bindable: an int field and a field the class lacks.
    clip->GetFloatCurves().push_back(Curve("count", {KeyframeTpl<float>(0.0f, 7.0f)}));
    clip->GetFloatCurves().push_back(Curve("missing", {KeyframeTpl<float>(0.0f, 7.0f)}));

    Driven* object = plat::do2rur::New<Driven>();
    AnimatedPropertyEvaluator* evaluator = animation.CreateAnimatedPropertyEvaluator(clip, object);
    ASSERT_NE(nullptr, evaluator);
    // Five curves go in and three entries come out: the unbindable ones are dropped at creation,
    // not at evaluation.
    EXPECT_EQ(3u, evaluator->GetEntries().size());
    struct Case
    {
        float time;
        float speed;
    };
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 2.0f}, {4.0f, 2.0f}};
    for (const Case& c : cases)
    {
        // The fields are reset to values the curves do not give, so an evaluation that wrote
        // nothing would fail.
        object->speed = -1.0f;
        object->lit = false;
        object->pose.y = 0.0f;
        evaluator->Evaluate(c.time, object);
        EXPECT_NEAR(c.speed, object->speed, 1e-5f) << c.time;
        EXPECT_TRUE(object->lit) << c.time;
        EXPECT_EQ(-3.0f, object->pose.y) << c.time;
        EXPECT_EQ(0, object->count) << c.time;
    }
    animation.DestroyAnimatedPropertyEvaluator(evaluator);
    // The destroy call also clears the caller's pointer.
    EXPECT_EQ(nullptr, evaluator);
}

TEST_F(AnimatedPropertyEvaluatorTests, ANullClipGivesNoEvaluatorAndDestroyingNoneIsHarmless)
{
    Driven* object = plat::do2rur::New<Driven>();
    AnimatedPropertyEvaluator* evaluator = animation.CreateAnimatedPropertyEvaluator(nullptr, object);
    EXPECT_EQ(nullptr, evaluator);
    animation.DestroyAnimatedPropertyEvaluator(evaluator);
    EXPECT_EQ(nullptr, evaluator);
}
}
