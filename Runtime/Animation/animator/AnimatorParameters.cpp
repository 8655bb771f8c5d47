/*
 * Fans an animator's parameter writes out to the controller nodes behind its bound outputs, and
 * answers parameter reads and layer queries from the first live node. Adding or removing an output
 * changes only the output list; CollectControllerPlayables has to run afterwards to rebuild the
 * node list from it. That list holds handles which are resolved again on each use, so a node that
 * is gone or being destroyed drops out between two collections. Writes and parameter reads tell
 * "no output bound" from "no live node" by their code.
 */
#include "Runtime/Animation/animator/AnimatorParameters.h"

#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/playables/AnimatorControllerPlayable.h"

#include <algorithm>

namespace
{
// Null for a handle that no longer resolves and for a node already being destroyed. The
// static_cast relies on the list holding only handles of nodes that passed the dynamic_cast in
// CollectControllerPlayables.
AnimatorControllerPlayable* LiveControllerPlayable(const HPlayable& handle)
{
    Playable* playable = handle.Resolve();
    return playable != nullptr && (playable->GetFlags() & Playable::kBeingDestroyed) == 0 ? static_cast<AnimatorControllerPlayable*>(playable) : nullptr;
}
}

bool AnimatorParameters::AddBoundOutput(AnimationPlayableOutput* output)
{
    if (output == nullptr || std::find(boundOutputs.begin(), boundOutputs.end(), output) != boundOutputs.end())
        return false;
    boundOutputs.push_back(output);
    return true;
}

// Handles collected through this output stay in controllerPlayables until the next collection.
bool AnimatorParameters::RemoveBoundOutput(AnimationPlayableOutput* output)
{
    auto at = std::find(boundOutputs.begin(), boundOutputs.end(), output);
    if (at == boundOutputs.end())
        return false;
    boundOutputs.erase(at);
    return true;
}

// maxLayerCount is kept: it is the largest count seen so far, not a property of the current list.
void AnimatorParameters::Clear()
{
    boundOutputs.clear();
    controllerPlayables.clear();
}

void AnimatorParameters::CollectControllerPlayables()
{
    controllerPlayables.clear();
    std::vector<AnimationPlayable*> found;
    for (AnimationPlayableOutput* output : boundOutputs)
    {
        Playable* source = output->GetSourcePlayable();
        // An output whose source is null or being destroyed adds no nodes but stays bound.
        AnimationPlayable* node = source != nullptr && (source->GetFlags() & Playable::kBeingDestroyed) == 0 ? AnimationPlayable::FromPlayable(source) : nullptr;
        if (node != nullptr)
            node->CollectControllers(found);
    }
    for (AnimationPlayable* node : found)
        if (auto* controller = dynamic_cast<AnimatorControllerPlayable*>(node))
        {
            const HPlayable handle = controller->GetHandle();
            // Two outputs can reach the same controller; without this check one write would set
            // the parameter on it twice.
            if (std::find(controllerPlayables.begin(), controllerPlayables.end(), handle) == controllerPlayables.end())
                controllerPlayables.push_back(handle);
            // Nodes of 2, 3 and 1 layers leave 3 here, and a later collection that finds only 1
            // layer still leaves 3.
            maxLayerCount = std::max(maxLayerCount, int32_t(controller->GetLayerCount()));
        }
}

std::vector<AnimatorControllerPlayable*> AnimatorParameters::GetControllerPlayables() const
{
    std::vector<AnimatorControllerPlayable*> nodes;
    for (const HPlayable& handle : controllerPlayables)
        if (AnimatorControllerPlayable* node = LiveControllerPlayable(handle))
            nodes.push_back(node);
    return nodes;
}

AnimatorControllerPlayable* AnimatorParameters::FirstControllerPlayable() const
{
    // Handles can outlast the removal of the last output. Without this test reads would still
    // answer from such a node while writes report that no output is bound.
    if (boundOutputs.empty())
        return nullptr;
    for (const HPlayable& handle : controllerPlayables)
        if (AnimatorControllerPlayable* node = LiveControllerPlayable(handle))
            return node;
    return nullptr;
}

template<class Write>
int AnimatorParameters::WriteParameter(Write write) const
{
    if (boundOutputs.empty())
        return Animator::kNoBoundOutput;
    // Starts from 0, which adds nothing to an OR: nodes answering 1 and 4 give 5, so a bit set by
    // one node shows in the result whatever the others answer.
    int code = Animator::kNoControllerPlayable;
    for (AnimatorControllerPlayable* node : GetControllerPlayables())
        code |= write(*node);
    return code;
}

AnimatorControllerPlayable* AnimatorParameters::ParameterNode(int& code) const
{
    // The code matters only when null is returned; with a node, the callers answer with the node's
    // own code.
    code = boundOutputs.empty() ? int(Animator::kNoBoundOutput) : int(Animator::kNoControllerPlayable);
    return FirstControllerPlayable();
}

int AnimatorParameters::SetFloat(int32_t id, float value) const
{
    return WriteParameter([&](AnimatorControllerPlayable& node) { return node.SetFloat(id, value); });
}

int AnimatorParameters::SetInteger(int32_t id, int32_t value) const
{
    return WriteParameter([&](AnimatorControllerPlayable& node) { return node.SetInteger(id, value); });
}

int AnimatorParameters::SetBool(int32_t id, bool value) const
{
    return WriteParameter([&](AnimatorControllerPlayable& node) { return node.SetBool(id, value); });
}

int AnimatorParameters::SetTrigger(int32_t id) const
{
    return WriteParameter([&](AnimatorControllerPlayable& node) { return node.SetTrigger(id); });
}

int AnimatorParameters::ResetTrigger(int32_t id) const
{
    return WriteParameter([&](AnimatorControllerPlayable& node) { return node.ResetTrigger(id); });
}

int AnimatorParameters::GetFloat(int32_t id, float& value) const
{
    // Set before the lookup, so without a node the caller gets 0 and not whatever the variable
    // held.
    value = 0;
    int code = 0;
    AnimatorControllerPlayable* node = ParameterNode(code);
    return node != nullptr ? node->GetFloat(id, value) : code;
}

int AnimatorParameters::GetInteger(int32_t id, int32_t& value) const
{
    value = 0;
    int code = 0;
    AnimatorControllerPlayable* node = ParameterNode(code);
    return node != nullptr ? node->GetInteger(id, value) : code;
}

int AnimatorParameters::GetBool(int32_t id, bool& value) const
{
    value = false;
    int code = 0;
    AnimatorControllerPlayable* node = ParameterNode(code);
    return node != nullptr ? node->GetBool(id, value) : code;
}

int AnimatorParameters::GetLayerCount() const
{
    const AnimatorControllerPlayable* first = FirstControllerPlayable();
    return first != nullptr ? first->GetLayerCount() : 0;
}

float AnimatorParameters::GetLayerWeight(int layer) const
{
    const AnimatorControllerPlayable* first = FirstControllerPlayable();
    // -1 tells a missing node from a layer whose weight is 0.
    return first != nullptr ? first->GetLayerWeight(layer) : -1.0f;
}

bool AnimatorParameters::GetAnimatorStateInfo(int layer, int which, AnimatorStateInfo& info) const
{
    info = AnimatorStateInfo {};
    const AnimatorControllerPlayable* first = FirstControllerPlayable();
    return first != nullptr && first->GetStateInfo(layer, which, info);
}

bool AnimatorParameters::GetAnimatorClipInfo(int layer, int which, std::vector<AnimatorClipInfo>& clips) const
{
    const AnimatorControllerPlayable* first = FirstControllerPlayable();
    // The node takes a flag, not an index: any `which` other than kCurrentState passes false.
    // Without a node, clips stays as the caller handed it in.
    return first != nullptr && first->GetClipInfo(layer, which == AnimatorControllerPlayable::kCurrentState, clips);
}

bool AnimatorParameters::IsInTransition(int layer) const
{
    const AnimatorControllerPlayable* first = FirstControllerPlayable();
    return first != nullptr && first->IsInTransition(layer);
}
