#pragma once

// Delivers the state-machine behaviour messages of a controller node: finds the behaviours a
// controller attached to a state (or state machine) of a layer and calls the message's script
// method on each of them.

#include "Runtime/Director/Core/PlayableHandles.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Animator;
struct AnimatorStateInfo;
struct StateMachineBehaviourVectorDescription;

// Message IDs; each names one script method.
enum StateMachineBehaviourMessage : uint32_t
{
    kOnStateEnter = 1,
    kOnStateExit = 2,
    kOnStateUpdate = 4,
    kOnStateMove = 8,
    kOnStateIK = 16,
    kOnStateMachineEnter = 32,
    kOnStateMachineExit = 64,
};

// The script-method slots of the messages, in message order from "OnStateEnter" (22) to
// "OnStateMachineExit" (28); script classes resolve and check them once.
constexpr int kFirstStateMachineBehaviourSlot = 22;
// Registers the seven methods with their parameter checks; run once before any script class
// is resolved.
void RegisterStateMachineBehaviourMethods();
// The slot of a message, -1 for a value that names none.
int StateMachineBehaviourSlot(uint32_t message);

// What the sender asks of the node that holds the behaviours.
class IStateMachineBehaviourSender
{
public:
    // False stops a delivery at once (a behaviour tore the controller down).
    virtual bool IsValid() const = 0;
    virtual bool HasBehaviours() const = 0;
    virtual const dynamic_array<int32_t>& GetBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription* GetBehaviourDescription() const = 0;

protected:
    ~IStateMachineBehaviourSender() = default;
};

class StateMachineBehaviourSender
{
public:
    explicit StateMachineBehaviourSender(IStateMachineBehaviourSender& provider)
        : m_Provider(provider) {}

    // The animator passed first to every method, and the node passed last to those that ask.
    void SetAnimator(Animator* animator) { m_Animator = animator; }
    void SetPlayable(HPlayable playable) { m_Playable = playable; }
    Animator* GetAnimator() const { return m_Animator; }

    // True when some behaviour's method ran without a script exception.
    bool SendStateMessage(const AnimatorStateInfo& info, int layer, uint32_t message);
    bool SendStateMachineMessage(uint32_t pathHash, int layer, uint32_t message);

private:
    bool Dispatch(uint32_t key, int layer, uint32_t message, const AnimatorStateInfo* info);

    IStateMachineBehaviourSender& m_Provider;
    Animator* m_Animator = nullptr;
    HPlayable m_Playable;
};
