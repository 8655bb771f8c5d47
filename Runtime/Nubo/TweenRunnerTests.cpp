/*
 * Tests the tween runner with a record type, Fade, that appends the progress it receives to a
 * shared list. The fixture puts a Walker script on a game object as the host of the runner's
 * coroutines; Frame then advances time, and the tests compare the list with the expected progress.
 * The generic runner and coroutine need class definitions of their own for Fade, which are
 * registered before the base set-up.
 */
#include "Scripts/Engine/layout/TweenRunner.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Scripts/Engine/Time.h"

#include <vector>

namespace tweentest
{
// Shared and static because TweenValue is const and the record is passed by value, so a copy could
// not report back.
std::vector<float>& Applied()
{
    static std::vector<float> applied;
    return applied;
}

// A record that notes the progress it is given.
struct Fade
{
    DO2RUR_STRUCT(Fade)
    bool ValidTarget() const { return hasTarget; }
    float get_duration() const { return duration; }
    bool get_ignoreTimeScale() const { return ignoreTimeScale; }
    void TweenValue(float percentage) const { Applied().push_back(percentage); }
    DO2RUR_FIELD(Public, float, duration)
    DO2RUR_FIELD(Public, bool, ignoreTimeScale)
    DO2RUR_FIELD(Public, bool, hasTarget)
    DO2RUR_END
};

namespace
{
DO2RUR_ASSEMBLY(RegisterTweenTestAssembly, "TweenTests.dll")
{
    a.Reg<Fade>().Reg<ZizavEngine::UI::TweenCoroutine<Fade>>().Reg<ZizavEngine::UI::TweenRunner<Fade>>();
}
}
}

DO2RUR_DEFINE(tweentest::Fade, "TweenTests.dll", "TweenTests", "Fade")
template<>
void ZizavEngine::UI::TweenCoroutine<tweentest::Fade>::DefineClass(plat::do2rur::ClassBuilder& builder)
{
    // A closed generic is a class of its own to the runtime, so its name spells out the type
    // argument.
    plat::do2rur::ClassBuilderT<TweenCoroutine<tweentest::Fade>> b(builder, "TweenTests.dll", "TweenTests", "TweenCoroutine`1[TweenTests.Fade]");
    b.implements<System::Collections::IEnumerator>().implements<System::IDisposable>();
    b.Finish();
}
template<>
void ZizavEngine::UI::TweenRunner<tweentest::Fade>::DefineClass(plat::do2rur::ClassBuilder& builder)
{
    plat::do2rur::ClassBuilderT<TweenRunner<tweentest::Fade>> b(builder, "TweenTests.dll", "TweenTests", "TweenRunner`1[TweenTests.Fade]");
    b.Finish();
}

namespace
{
using tweentest::Applied;
using tweentest::Fade;
using Runner = ZizavEngine::UI::TweenRunner<Fade>;

class TweenRunnerTests : public NuboTest
{
protected:
    void SetUp() override
    {
        tweentest::RegisterTweenTestAssembly();
        NuboTest::SetUp();
        gameObject = &MakeObject("Graphic");
        container = static_cast<ZizavEngine::NuboBehaviour*>(AddScript(*gameObject, MakeScript("Walker")).GetInstance());
        s_Runner = plat::do2rur::New<Runner>();
        s_Runner->SetHost(container);
        for (int i = 0; i < 3; ++i)
            Frame(0.05);
        // The list is static, so values left by an earlier test go here.
        Applied().clear();
    }
    void TearDown() override
    {
        s_Runner = nullptr;
        NuboTest::TearDown();
    }

    static Fade MakeFade(float duration, bool hasTarget = true) { return Fade {duration, false, hasTarget}; }

    GameObject* gameObject = nullptr;
    ZizavEngine::NuboBehaviour* container = nullptr;
    // Static data, which the collector scans; the fixture itself is not.
    static inline Runner* s_Runner = nullptr;
};

TEST_F(TweenRunnerTests, ProgressGrowsWithTheFramesAndEndsAtOneTwice)
{
    struct Case
    {
        float duration;
        std::vector<float> applied;
    };
    // With 1 s, steps of 0.3 s give 0.3, 0.6 and 0.9; the fourth reaches 1.2 and is held at 1, and
    // the closing step applies 1 again.
    const Case cases[] = {
        {1.0f, {0.3f, 0.6f, 0.9f, 1.0f, 1.0f}},
        // No time to run: the end value in the first step.
        {0.0f, {1.0f}},
    };
    for (const Case& c : cases)
    {
        // The first step runs at once, with the delta time of the frame that just ran.
        Frame(0.3);
        Applied().clear();
        s_Runner->StartTween(MakeFade(c.duration));
        // The longer case needs four frames after its first step; the other two show that nothing
        // more is applied.
        for (int i = 0; i < 6; ++i)
            Frame(0.3);
        ASSERT_EQ(Applied().size(), c.applied.size()) << c.duration;
        for (std::size_t i = 0; i < c.applied.size(); ++i)
            EXPECT_NEAR(Applied()[i], c.applied[i], 1e-5f) << c.duration << " step " << i;
    }
}

TEST_F(TweenRunnerTests, ASecondTweenStopsTheFirstAndAnInactiveContainerJumpsToTheEnd)
{
    s_Runner->StartTween(MakeFade(1.0f));
    Frame(0.1);
    s_Runner->StartTween(MakeFade(10.0f));
    // The second tween has already applied its first step inside StartTween, 0.1 s of 10 s or
    // 0.01; that value is dropped here.
    Applied().clear();
    Frame(0.1);
    // Only the second tween runs: its second step, 0.2 s of 10 s.
    ASSERT_EQ(Applied().size(), 1u);
    EXPECT_NEAR(Applied()[0], 0.02f, 1e-5f);

    Applied().clear();
    gameObject->SetActive(false);
    s_Runner->StartTween(MakeFade(1.0f));
    // Checked without a Frame in between: the end value is applied before StartTween returns.
    EXPECT_EQ(Applied(), (std::vector<float> {1.0f}));
    s_Runner->StopTween();
}

TEST_F(TweenRunnerTests, NoTargetOrNoContainerAppliesNothing)
{
    s_Runner->StartTween(MakeFade(1.0f, false));
    Frame(0.1);
    EXPECT_TRUE(Applied().empty());

    // Has no host set, so starting it logs one message and applies nothing.
    Runner* bare = plat::do2rur::New<Runner>();
    log.Clear();
    bare->StartTween(MakeFade(1.0f));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(Applied().empty());

    // Start builds the routine without running it: the state is still 0 and no progress has
    // arrived.
    ZizavEngine::UI::TweenCoroutine<Fade>* routine = Runner::Start(MakeFade(1.0f));
    EXPECT_EQ(routine->state, 0);
    EXPECT_TRUE(Applied().empty());
    EXPECT_THROW(routine->Reset(), plat::do2rur::ManagedException);
    routine->Dispose();
    EXPECT_FALSE(routine->MoveNext());
}
}
