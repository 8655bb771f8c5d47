// The booted player with the job workers running, as a game that starts them would: the
// animators' passes take their jobs to the workers, and the figures, the signalman's script,
// its events and its states go on as without them.
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/animator/AnimatorJobsTesting.h"
#include "Runtime/Animation/animator/AnimatorStartupTesting.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <vector>

namespace animator_jobs_startup_tests
{
namespace
{
class AnimatorJobsStartup : public AnimatorStartupBase
{
protected:
    static void SetUpTestSuite()
    {
        AnimatorStartupBase::SetUpTestSuite();
        if (s_Booted)
            s_Booted = s_Harness->Step([] {
                if (GetJobQueueWorkerCount() == 0)
                    CreateJobQueue("Zizav Job System", "Worker Thread", 4);
            });
    }
};
}

// Figures on the signalman's controller, each also under another graph's clip node of weight 0
// that notes where it is evaluated: every frame each torso stands where its state's time puts
// it, and the evaluations ran on the workers.
TEST_F(AnimatorJobsStartup, FiguresAreEvaluatedOnTheJobWorkersAndPosedByTheirStates)
{
    ASSERT_TRUE(s_Booted);
    ASSERT_GT(GetJobQueueWorkerCount(), 1);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    constexpr int kFigures = 8;
    std::vector<Figure> figures;
    std::vector<PlayableGraph*> graphs;
    ASSERT_TRUE(harness.Step([&] {
        for (int i = 0; i < kFigures; ++i)
        {
            figures.push_back(MakeFigure("JobFigure", controller, true, false, Hidden() + Vector3f(0, 0, float(i))));
            PlayableGraph* graph = GetDirectorManager().CreateGraph();
            auto* probe = graph->CreatePlayable<ThreadProbePlayable>(nullptr);
            probe->SetOutputCount(1);
            auto* output = graph->CreateOutput<AnimationPlayableOutput>("Probe");
            output->SetTarget(figures.back().root);
            output->SetSourcePlayable(probe);
            output->SetWeight(0.0f);
            graph->Play();
            graphs.push_back(graph);
        }
    }));
    // Each figure's first update takes no time.
    ASSERT_TRUE(harness.Frames(3));
    int offMainFrames = 0;
    for (int frame = 0; frame < 20; ++frame)
    {
        ThreadProbePlayable::Reset(ThreadProbePlayable::kWaitForWorker);
        ASSERT_TRUE(harness.Frames(1));
        offMainFrames += ThreadProbePlayable::OffMain() > 0 ? 1 : 0;
        for (int i = 0; i < kFigures; ++i)
            EXPECT_NEAR(TorsoHeight(Layer(*figures[size_t(i)].animator, 0).time), figures[size_t(i)].torso->GetLocalPosition().y, kWriteTolerance)
                << "figure " << i << " frame " << frame;
    }
    EXPECT_EQ(20, offMainFrames);
    ASSERT_TRUE(harness.Step([&] {
        for (PlayableGraph* graph : graphs)
            graph->Destroy();
        for (Figure& figure : figures)
            DestroyGameObjectHierarchy(*figure.root);
    }));
}

// Figures inside other figures: two animators write into one transform hierarchy, so one write
// job takes both; every frame each torso stands where its own state's time puts it, and no
// hierarchy was written by two jobs.
TEST_F(AnimatorJobsStartup, FiguresInsideOtherFiguresArePosedByTheirStatesAndWrittenByOneJob)
{
    ASSERT_TRUE(s_Booted);
    ASSERT_GT(GetJobQueueWorkerCount(), 1);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    constexpr int kPairs = 6;
    std::vector<Figure> figures;
    ASSERT_TRUE(harness.Step([&] {
        for (int i = 0; i < kPairs; ++i)
        {
            figures.push_back(MakeFigure("OuterFigure", controller, true, false, Hidden() + Vector3f(0, 0, float(i))));
            figures.push_back(MakeFigure("InnerFigure", controller, true, false, Vector3f(0.5f, 0, 0)));
            figures.back().root->GetTransform().SetParent(&figures[figures.size() - 2].root->GetTransform(), Transform::kKeepLocalValues);
        }
    }));
    for (size_t i = 0; i < figures.size(); i += 2)
        ASSERT_EQ(figures[i].root->GetTransform().GetTransformRef().hierarchy, figures[i + 1].torso->GetTransformRef().hierarchy);
    ASSERT_TRUE(harness.Frames(3));
    const uint64_t shared = GetTransformChangeDispatch().GetSharedDeferredWriteCount();
    for (int frame = 0; frame < 20; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        for (size_t i = 0; i < figures.size(); ++i)
            EXPECT_NEAR(TorsoHeight(Layer(*figures[i].animator, 0).time), figures[i].torso->GetLocalPosition().y, kWriteTolerance)
                << "figure " << i << " frame " << frame;
    }
    EXPECT_EQ(shared, GetTransformChangeDispatch().GetSharedDeferredWriteCount());
    ASSERT_TRUE(harness.Step([&] {
        for (size_t i = 0; i < figures.size(); i += 2)
            DestroyGameObjectHierarchy(*figures[i].root);
    }));
}

// The signalman from the scene's start: its script sets its parameters, its states follow, and
// its clips' step events reach the script, with the workers running.
TEST_F(AnimatorJobsStartup, TheSignalmansScriptStatesAndEventsGoOnWithTheJobWorkers)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    if (FindSignalman() != nullptr)
        ASSERT_TRUE(ReloadSignalmansScene());
    else
        ASSERT_TRUE(harness.Frames(1));
    GameObject* signalman = FindSignalman();
    ASSERT_NE(nullptr, signalman);
    Animator* animator = signalman->QueryComponent<Animator>();
    ASSERT_NE(nullptr, animator);
    const Vector3f start = signalman->GetTransform().GetPosition();
    const int32_t walk = PathHash(S::kBody, S::kBodyStates[1]);
    bool walked = false;
    for (int frame = 0; frame < 90; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        walked = walked || Layer(*animator, 0).current == walk;
    }
    const Garage::SignalmanNote& note = Garage::GetSignalmanNote();
    EXPECT_GT(note.speedFrame, 0);
    EXPECT_GT(note.raiseFrame, note.speedFrame);
    EXPECT_TRUE(walked);
    EXPECT_FALSE(note.steps.empty()) << "Walk's step events";
    // Walking, the root motion carried the signalman off.
    EXPECT_GT(Magnitude(signalman->GetTransform().GetPosition() - start), 0.01f);
}
}
