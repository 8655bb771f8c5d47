#pragma once

#include "Runtime/Director/Core/PlayableHandles.h"

#include <cstdint>
#include <vector>

class AnimationPlayableOutput;
class AnimatorControllerPlayable;
struct AnimatorClipInfo;
struct AnimatorStateInfo;

// An animator's bound outputs and the controller nodes their sources reach: parameter writes
// fan out to every node in the outputs' order and OR the results; queries ask the first node.
// With no output at all a write answers 64, with outputs but no controller node 0; queries
// then answer their neutral values.
class AnimatorParameters
{
public:
    // False for null and for an output already in the list.
    bool AddBoundOutput(AnimationPlayableOutput* output);
    // False when the output is not in the list; the rest keep their order.
    bool RemoveBoundOutput(AnimationPlayableOutput* output);
    const std::vector<AnimationPlayableOutput*>& GetBoundOutputs() const { return boundOutputs; }
    void Clear();
    // The controller nodes of the bound outputs' sources, each once, in the outputs' order.
    void CollectControllerPlayables();
    std::vector<AnimatorControllerPlayable*> GetControllerPlayables() const;
    // The same as handles, for callers that run scripts between the nodes.
    const std::vector<HPlayable>& GetControllerPlayableHandles() const { return controllerPlayables; }
    // Null without outputs or without a controller node.
    AnimatorControllerPlayable* FirstControllerPlayable() const;
    // The largest layer count seen among the controller nodes; it never goes down.
    int GetMaxLayerCount() const { return maxLayerCount; }

    int SetFloat(int32_t id, float value) const;
    int SetInteger(int32_t id, int32_t value) const;
    int SetBool(int32_t id, bool value) const;
    int SetTrigger(int32_t id) const;
    int ResetTrigger(int32_t id) const;
    // The value is 0 (false) whenever the answer is not "done".
    int GetFloat(int32_t id, float& value) const;
    int GetInteger(int32_t id, int32_t& value) const;
    int GetBool(int32_t id, bool& value) const;

    int GetLayerCount() const;
    float GetLayerWeight(int layer) const;
    // `which`: 0 the current state, 1 the next (only while the layer is in a transition). The
    // record is cleared first.
    bool GetAnimatorStateInfo(int layer, int which, AnimatorStateInfo& info) const;
    bool GetAnimatorClipInfo(int layer, int which, std::vector<AnimatorClipInfo>& clips) const;
    bool IsInTransition(int layer) const;

private:
    template<class Write>
    int WriteParameter(Write write) const;
    // The first node with the code to answer instead when there is none.
    AnimatorControllerPlayable* ParameterNode(int& code) const;

    std::vector<AnimationPlayableOutput*> boundOutputs;
    // Handles: nodes of other graphs may go without telling us.
    std::vector<HPlayable> controllerPlayables;
    int32_t maxLayerCount = 0;
};
