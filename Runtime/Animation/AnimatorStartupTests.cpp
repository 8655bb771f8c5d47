// The player on the default data set runs the garage signalman's animator: its script sets the
// float, the bool and the trigger on updates of its own, and each layer's state changes in the
// frame the parameter was set. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Scripts/Content/SignalmanDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace S = Manifest::Signalman;

int32_t PathHash(const char* machine, const char* state)
{
    return Animator::StringToHash((std::string(machine) + "." + state).c_str());
}

struct LayerState
{
    int32_t current = 0;
    bool inTransition = false;
    int32_t next = 0;
};

LayerState Layer(const Animator& animator, int layer)
{
    LayerState state;
    AnimatorStateInfo info;
    if (animator.GetCurrentStateInfo(layer, info))
        state.current = info.fullPathHash;
    state.inTransition = animator.IsInTransition(layer);
    if (animator.GetNextStateInfo(layer, info))
        state.next = info.fullPathHash;
    return state;
}

TEST(AnimatorStartup, TheSignalmansScriptDrivesItsLayersFrameByFrame)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
    // The scene is in after the first frame; the script sets nothing before its eighth update.
    ASSERT_TRUE(harness.Frames(1));
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    ASSERT_NE(nullptr, scene);
    GameObject* signalman = scene->FindRoot(S::kObject);
    ASSERT_NE(nullptr, signalman);
    Animator* animator = signalman->QueryComponent<Animator>();
    ASSERT_NE(nullptr, animator);
    ASSERT_NE(nullptr, animator->GetRuntimeAnimatorController());
    EXPECT_STREQ(S::kController, animator->GetRuntimeAnimatorController()->GetName());
    EXPECT_EQ(2, animator->GetLayerCount());

    const int32_t idle = PathHash(S::kBody, S::kBodyStates[0]);
    const int32_t walk = PathHash(S::kBody, S::kBodyStates[1]);
    const int32_t down = PathHash(S::kArms, S::kArmsStates[0]);
    const int32_t up = PathHash(S::kArms, S::kArmsStates[1]);
    const int32_t waving = PathHash(S::kArms, S::kArmsStates[2]);
    const Garage::SignalmanNote& note = Garage::GetSignalmanNote();
    bool walked = false;
    bool sawSpeedFrame = false, sawWaveFrame = false;
    const int firstFrame = GetTimeManager().GetFrameCount() + 1;
    for (int frame = 0; frame < 90; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        const int now = GetTimeManager().GetFrameCount();
        const LayerState body = Layer(*animator, 0);
        const LayerState arms = Layer(*animator, 1);
        // Before the script sets the speed the body idles; from that very frame it fades to Walk.
        if (note.speedFrame < 0 || now < note.speedFrame)
        {
            EXPECT_TRUE(body.current == idle && !body.inTransition) << "frame " << now;
        }
        else if (now == note.speedFrame)
        {
            sawSpeedFrame = true;
            EXPECT_TRUE(body.current == idle && body.inTransition && body.next == walk) << "frame " << now;
        }
        walked = walked || (body.current == walk && !body.inTransition);
        if (note.raiseFrame < 0 || now < note.raiseFrame)
        {
            EXPECT_EQ(down, arms.current) << "frame " << now;
        }
        else if (note.waveFrame < 0 || now < note.waveFrame)
        {
            EXPECT_EQ(up, arms.current) << "frame " << now;
        }
        else if (now == note.waveFrame)
        {
            sawWaveFrame = true;
            EXPECT_EQ(waving, arms.current) << "frame " << now;
        }
        else if (now >= note.waveFrame + 61)
        {
            // Waving lasts its one second, then the arms go back up.
            EXPECT_EQ(up, arms.current) << "frame " << now;
        }
    }
    EXPECT_GT(note.speedFrame, 0);
    EXPECT_GT(note.raiseFrame, note.speedFrame);
    EXPECT_GT(note.waveFrame, note.raiseFrame);
    EXPECT_TRUE(note.waveReadBack);
    EXPECT_TRUE(walked);
    EXPECT_TRUE(sawSpeedFrame) << "speed set in frame " << note.speedFrame << ", watched from frame " << firstFrame;
    EXPECT_TRUE(sawWaveFrame);
    // The trigger was used up by the transition it fired.
    bool wave = true;
    EXPECT_EQ(Animator::kParameterDone, animator->GetBool(Animator::StringToHash(S::kWave), wave));
    EXPECT_FALSE(wave);
}
}
