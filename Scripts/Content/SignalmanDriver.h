#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The garage signalman's script: on fixed updates of its own it sets its animator's speed,
// raises its arms and waves, noting the frame of each, and reads back the arms' state.
namespace Garage
{
struct SignalmanNote
{
    int32_t speedFrame = -1;
    int32_t raiseFrame = -1;
    int32_t waveFrame = -1;
    // Whether the trigger still read as set right after it was set.
    bool waveReadBack = false;
    // What the script read of its animator on the update after the wave: the arms layer's
    // current state and the layer count.
    int32_t armsStateAfterWave = 0;
    int32_t layerCount = 0;
    // The arms layer's clips as the script read them on that update.
    int32_t waveClipCount = -1;
    std::string waveClipName;
    float waveClipWeight = 0;
    bool waveEventAdded = false;
    // Each event received: its method's value, in the frame it arrived.
    struct Received
    {
        float value = 0;
        int32_t frame = 0;
    };
    std::vector<Received> steps;
    std::vector<Received> waveTops;
    // What the whole-event method read of its AnimationEvent.
    struct Pose
    {
        int32_t frame = 0;
        bool firedByAnimator = false;
        bool firedByLegacy = false;
        std::string functionName;
        std::string stringParameter;
        int32_t intParameter = 0;
        float time = 0;
        int32_t stateHash = 0;
        std::string clipName;
        float clipWeight = 0;
    };
    std::vector<Pose> poses;
};
SignalmanNote& GetSignalmanNote();

// What the arms' Waving state told its behaviour: each message with its frame and record.
struct WaveWatchEntry
{
    std::string message;
    int32_t frame = 0;
    int32_t state = 0;
    int32_t layer = 0;
};
std::vector<WaveWatchEntry>& GetWaveWatchJournal();

// The behaviour the signalman's controller attaches to Waving.
class SignalmanWaveWatch : public ZizavEngine::StateMachineBehaviour
{
    DO2RUR_CLASS(SignalmanWaveWatch, ZizavEngine::StateMachineBehaviour)
public:
    void OnStateEnter(ZizavEngine::Animator* animator, ZizavEngine::AnimatorStateInfo stateInfo, std::int32_t layerIndex);
    DO2RUR_METHOD(OnStateEnter)
    void OnStateUpdate(ZizavEngine::Animator* animator, ZizavEngine::AnimatorStateInfo stateInfo, std::int32_t layerIndex);
    DO2RUR_METHOD(OnStateUpdate)
    void OnStateExit(ZizavEngine::Animator* animator, ZizavEngine::AnimatorStateInfo stateInfo, std::int32_t layerIndex);
    DO2RUR_METHOD(OnStateExit)
    // The signalman stands still while he waves: moving the state takes the root motion over.
    void OnStateMove(ZizavEngine::Animator* animator, ZizavEngine::AnimatorStateInfo stateInfo, std::int32_t layerIndex);
    DO2RUR_METHOD(OnStateMove)
    // Heard where a controller attaches the behaviour to a sub-state machine; the journal's
    // state is the machine's path.
    void OnStateMachineEnter(ZizavEngine::Animator* animator, std::int32_t stateMachinePathHash);
    DO2RUR_METHOD(OnStateMachineEnter)
    void OnStateMachineExit(ZizavEngine::Animator* animator, std::int32_t stateMachinePathHash);
    DO2RUR_METHOD(OnStateMachineExit)
    DO2RUR_END
};

// What the body's Walk state told its shared behaviour, and which object heard it.
std::vector<WaveWatchEntry>& GetWalkWatchJournal();
std::vector<std::int32_t>& GetWalkWatchHearers();

// The behaviour the signalman's controller attaches to Walk; its class is marked to be shared
// between animators, so every animator plays the controller's own object.
class SignalmanWalkWatch : public ZizavEngine::StateMachineBehaviour
{
    DO2RUR_CLASS(SignalmanWalkWatch, ZizavEngine::StateMachineBehaviour)
public:
    void OnStateEnter(ZizavEngine::Animator* animator, ZizavEngine::AnimatorStateInfo stateInfo, std::int32_t layerIndex);
    DO2RUR_METHOD(OnStateEnter)
    DO2RUR_END
};

class SignalmanDriver : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SignalmanDriver, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, updates)
    void Update();
    DO2RUR_METHOD(Update)
    void OnSignalmanStep(float value);
    DO2RUR_METHOD(OnSignalmanStep)
    void OnSignalmanPose(ZizavEngine::AnimationEvent* event);
    DO2RUR_METHOD(OnSignalmanPose)
    void OnWaveTop(float value);
    DO2RUR_METHOD(OnWaveTop)
    DO2RUR_END
};
}
