/*
 * Lets callers that know just the module interface read and write the enabled flag, weight and
 * time of a legacy component's states, by state index. One object without data of its own serves
 * the calls, and the install and remove functions put its address into the interface's slot and
 * take it out.
 */
#include "Runtime/Animation/legacy/AnimationStateNetworkProvider.h"

#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/Modules/ModuleInterfaces.h"

namespace
{
class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetNetworkStateCount(Object& animation) override { return static_cast<Animation&>(animation).GetStateCount(); }

    void GetNetworkStates(Object& object, StateRecord* states, int count) override
    {
        Animation& animation = static_cast<Animation&>(object);
        for (int i = 0; i < count; ++i)
        {
            const AnimationState* state = animation.GetStateAtIndex(i);
            // An index without a state gives a zeroed record, so the caller's array is filled up
            // to `count`. The time sent is the unwrapped one, narrowed to float.
            states[i] = state != nullptr ? StateRecord {uint8_t(state->GetEnabled() ? 1 : 0), state->GetWeight(), float(state->GetTime())}
                                         : StateRecord {0, 0.0f, 0.0f};
        }
    }

    void SetNetworkStates(Object& object, const StateRecord* states, int count) override
    {
        Animation& animation = static_cast<Animation&>(object);
        for (int i = 0; i < count; ++i)
            if (AnimationState* state = animation.GetStateAtIndex(i))
            {
                state->SetEnabled(states[i].enabled != 0);
                // The weight alone: a fade running here goes on from the peer's weight.
                state->SetWeightDirect(states[i].weight);
                state->SetTime(states[i].time);
            }
    }
};

AnimationStateNetworkProvider s_Provider;
}

void InstallAnimationStateNetworkProvider()
{
    if (GetIAnimationStateNetworkProvider() == nullptr)
        SetIAnimationStateNetworkProvider(&s_Provider);
}

void RemoveAnimationStateNetworkProvider()
{
    // A provider that someone else installed stays in place.
    if (GetIAnimationStateNetworkProvider() == &s_Provider)
        SetIAnimationStateNetworkProvider(nullptr);
}
