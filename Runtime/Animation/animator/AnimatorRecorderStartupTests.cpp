// The player on the default data set, with a figure of the garage signalman's shape on its
// controller, recording: each frame it records where its states and its root stood; played
// back at a recorded time it shows that frame's states, pose and root and stands there; with a
// negative speed it runs back through its frames, and with the speed positive again it records
// on from the frame it went back to. A figure recording without a frame count says so each
// frame and animates on.
// Runs in a process of its own (the engine starts once).
#include "Runtime/Animation/animator/AnimatorStartupTesting.h"

#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace animator_recorder_startup_tests
{
namespace
{
class AnimatorRecorderStartup : public AnimatorStartupBase
{
};

// What a frame showed of the figure.
struct Seen
{
    float time = 0; // the recorder's time of the frame
    LayerState body, arms;
    Vector3f root, torso, arm;
};

Seen See(const Figure& figure)
{
    Seen seen;
    seen.time = figure.animator->GetRecording().GetRecorder().GetPlaybackTime();
    seen.body = Layer(*figure.animator, 0);
    seen.arms = Layer(*figure.animator, 1);
    seen.root = figure.root->GetTransform().GetPosition();
    seen.torso = figure.torso->GetLocalPosition();
    seen.arm = figure.torso->GetChild(0).GetLocalPosition();
    return seen;
}

void ExpectSame(const Seen& expected, const Seen& actual, const char* what)
{
    for (const auto& [e, a] : {std::pair {expected.body, actual.body}, std::pair {expected.arms, actual.arms}})
    {
        EXPECT_EQ(e.current, a.current) << what;
        EXPECT_NEAR(e.time, a.time, 1e-5f) << what;
        EXPECT_EQ(e.inTransition, a.inTransition) << what;
        EXPECT_EQ(e.next, a.next) << what;
        EXPECT_NEAR(e.nextTime, a.nextTime, 1e-5f) << what;
    }
    ExpectAt(expected.root, actual.root, 0, what);
    // Only Idle moves the torso: past it the torso keeps what was last written to it.
    if (expected.body.current == PathHash(S::kBody, S::kBodyStates[0]) && !expected.body.inTransition)
        ExpectAt(expected.torso, actual.torso, 0, what);
    ExpectAt(expected.arm, actual.arm, 0, what);
}

// The recorded frame of `time`.
const Seen* FrameAt(const std::vector<Seen>& frames, float time)
{
    for (const Seen& frame : frames)
        if (frame.time == time)
            return &frame;
    return nullptr;
}

// Thirty frames recorded while the figure idles, walks off (Speed at frame 5) and raises its
// arm (Raised at frame 12), root motion applied.
TEST_F(AnimatorRecorderStartup, RecordedFramesPlayBackTheirStatesPoseAndRoot)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    Figure figure = MakeFigure("RecordedFigure", controller, true, false, Hidden());
    Animator& animator = *figure.animator;
    animator.SetApplyRootMotion(true);
    ASSERT_TRUE(harness.Frames(3));
    AvatarPlayback& recorder = animator.GetRecording().GetRecorder();
    recorder.SetFrameCount(0);
    animator.GetRecording().SetMode(2);
    std::vector<Seen> frames;
    for (int frame = 0; frame < 30; ++frame)
    {
        if (frame == 5)
        {
            ASSERT_EQ(Animator::kParameterDone, animator.SetFloat(Animator::StringToHash(S::kSpeed), 1.0f));
        }
        if (frame == 12)
        {
            ASSERT_EQ(Animator::kParameterDone, animator.SetBool(Animator::StringToHash(S::kRaised), true));
        }
        ASSERT_TRUE(harness.Frames(1));
        frames.push_back(See(figure));
    }
    ASSERT_EQ(30u, recorder.GetFrames().size());
    EXPECT_EQ(0.0f, frames[0].time);
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_GT(frames[i].time, frames[i - 1].time) << i;
    EXPECT_EQ(frames.back().time, recorder.GetRecorderStopTime());
    // The recording saw the walk start, carry the root and the arm go up.
    EXPECT_NE(frames[2].body.current, frames.back().body.current);
    EXPECT_NE(frames[2].arms.current, frames.back().arms.current);
    EXPECT_GT(frames.back().root.z - frames[2].root.z, 0.1f);

    // Played back at each chosen frame's time, and a little after it, the figure shows that
    // frame and stands there over the next frames.
    animator.GetRecording().SetMode(1);
    for (const size_t chosen : {size_t(3), size_t(8), size_t(14), size_t(27)})
        for (const float late : {0.0f, 0.001f})
        {
            animator.GetRecording().SetTime(frames[chosen].time + late);
            ASSERT_TRUE(harness.Frames(1));
            ExpectSame(frames[chosen], See(figure), "played back");
            ASSERT_TRUE(harness.Frames(2));
            ExpectSame(frames[chosen], See(figure), "held");
        }
    EXPECT_EQ(30u, recorder.GetFrames().size()) << "nothing is recorded while playing back";

    // A negative speed while recording runs back from the newest frame by the frames' time.
    animator.GetRecording().SetTime(frames.back().time);
    ASSERT_TRUE(harness.Frames(1));
    animator.GetRecording().SetMode(2);
    animator.SetSpeed(-1.0f);
    float before = recorder.GetPlaybackTime();
    for (int frame = 0; frame < 10; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        const Seen now = See(figure);
        EXPECT_LT(now.time, before) << frame;
        before = now.time;
        const Seen* recorded = FrameAt(frames, now.time);
        ASSERT_NE(nullptr, recorded) << frame;
        ExpectSame(*recorded, now, "run back");
    }
    EXPECT_EQ(30u, recorder.GetFrames().size());

    // Forward again, the figure records on from the frame it went back to: the frames after it
    // are given up, and its states go on from where that frame had them.
    const Seen from = See(figure);
    const size_t kept = size_t(std::find_if(frames.begin(), frames.end(), [&](const Seen& f) { return f.time == from.time; }) - frames.begin()) + 1;
    animator.SetSpeed(1.0f);
    ASSERT_TRUE(harness.Frames(1));
    const Seen next = See(figure);
    EXPECT_EQ(kept + 1, recorder.GetFrames().size());
    EXPECT_EQ(next.time, recorder.GetRecorderStopTime());
    EXPECT_GT(next.time, from.time);
    if (next.body.current == from.body.current)
    {
        EXPECT_GT(next.body.time, from.body.time);
    }

    // Off, the figure animates on its own.
    animator.GetRecording().SetMode(0);
    ASSERT_TRUE(harness.Frames(3));
    EXPECT_EQ(kept + 1, recorder.GetFrames().size());
    EXPECT_GT(figure.root->GetTransform().GetPosition().z, next.root.z);
    DestroyGameObjectHierarchy(*figure.root);
}

// Frames recorded on one controller are not put back into another's memory: given a new
// controller the figure plays on from that controller's own state, and recording again starts
// a new recording.
TEST_F(AnimatorRecorderStartup, FramesOfAnotherControllerAreNotPlayedBack)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* signalmans = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, signalmans);
    Figure figure = MakeFigure("RecorderOfTwoControllers", signalmans, true, false, Hidden());
    Animator& animator = *figure.animator;
    ASSERT_TRUE(harness.Frames(3));
    animator.GetRecording().GetRecorder().SetFrameCount(0);
    animator.GetRecording().SetMode(2);
    ASSERT_TRUE(harness.Frames(5));
    ASSERT_EQ(5u, animator.GetRecording().GetRecorder().GetFrames().size());

    // One layer, one state on the arms' Up clip.
    AnimatorController* other = OneStateController("OneStateController", "Only", "Up", signalmans->GetAnimationClipsRef()[3]);
    animator.SetRuntimeAnimatorController(other);
    ASSERT_TRUE(harness.Frames(2));
    const int32_t up = PathHash("Only", "Up");
    ASSERT_EQ(up, Layer(animator, 0).current);
    animator.GetRecording().SetMode(1);
    animator.GetRecording().SetTime(0);
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(up, Layer(animator, 0).current) << "the other controller's frame is not put back";
    EXPECT_EQ(1, animator.GetLayerCount());
    animator.GetRecording().SetMode(2);
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_EQ(1u, animator.GetRecording().GetRecorder().GetFrames().size()) << "a recording on the new controller starts afresh";
    EXPECT_EQ(0.0f, animator.GetRecording().GetRecorder().GetRecorderStopTime());
    DestroyGameObjectHierarchy(*figure.root);
}

// Recording with no frame count is refused each frame with the recorder's warning, and the
// figure's states and pose carry on.
TEST_F(AnimatorRecorderStartup, RecordingWithoutAFrameCountWarnsAndAnimatesOn)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    Figure figure = MakeFigure("UnsizedRecorder", controller, true, false, Hidden());
    ASSERT_TRUE(harness.Frames(3));
    figure.animator->GetRecording().SetMode(2);
    const float start = Layer(*figure.animator, 0).time;
    size_t warnings = 0;
    {
        ScopedLogCapture logs;
        ASSERT_TRUE(harness.Frames(4));
        for (const std::string& message : logs.Messages())
            warnings += message == "Could not record Animator. Frame allocation has failed." ? 1 : 0;
    }
    EXPECT_EQ(4u, warnings);
    EXPECT_TRUE(figure.animator->GetRecording().GetRecorder().GetFrames().empty());
    EXPECT_GT(Layer(*figure.animator, 0).time, start);
    EXPECT_NEAR(TorsoHeight(Layer(*figure.animator, 0).time), figure.torso->GetLocalPosition().y, kWriteTolerance);
    DestroyGameObjectHierarchy(*figure.root);
}
}
}
