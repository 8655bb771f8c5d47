/*
 * Plays an animator controller as one node of a playable graph. Setting a controller builds its
 * runtime memory, then a subtree of mixers, clip nodes and pose nodes below this node, then the
 * behaviour copies. In a frame the state machines advance first, their results are then written to
 * the subtree as clips, times and weights, and evaluation, root motion, clip events and state
 * messages read what that left behind. All of it rests on the controller memory, which ClearMemory
 * drops as a whole; since behaviours run script code that can cause this midway, code that calls
 * them compares m_MemoryGeneration or asks IsValid before reading on.
 */
#include "Runtime/Animation/playables/AnimatorControllerPlayable.h"

#include "Runtime/Nubo/NuboScriptCache.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationEvents.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/scripting/AnimationScriptingClasses.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/controller/StateMachineRuntime.h"
#include "Runtime/BaseClasses/ExecutionRestrictionsScope.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Animation/controller/ControllerConstant.h"
#include "Runtime/Animation/controller/RuntimeAnimatorController.h"
#include "Runtime/Animation/controller/StateMachine.h"
#include "Runtime/Director/Core/PlayableFrameData.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

using namespace vuzuriz::animation;

namespace
{
constexpr size_t kControllerMemoryBlock = 4096;

// Connects output 0 of `node` to the given input of `target` and weights it. The target grows as
// needed, so callers may start from a mixer with no inputs and need not size it: index 2 on an
// empty target gives it 3 inputs, of which 0 and 1 stay unconnected.
void AppendInput(AnimationPlayable& node, AnimationPlayable& target, int index, float weight)
{
    // A node a controller builds for itself: no animation output takes it as its source.
    node.SetKind(AnimationPlayable::kKindControllerOwned);
    node.SetOutputCount(1);
    // The input has to exist before the connection names it. A target that already has enough
    // inputs keeps its count.
    if (target.GetInputCount() <= index)
        target.SetInputCount(index + 1);
    ConnectPlayables(&node, &target, 0, index);
    target.SetInputWeight(index, weight);
}
}

AnimatorControllerPlayable::AnimatorControllerPlayable()
    : AnimationPlayable(kKindController)
    , m_Memory(kMemAnimation, kControllerMemoryBlock)
{
}

// Also takes this node off the list of the controller it plays, which would otherwise keep a
// pointer to a dead node. After OnDestroy the played controller is already null and that step is
// skipped.
AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    ClearMemory();
}

ScriptingClassPtr AnimatorControllerPlayable::GetScriptType() const
{
    return GetAnimationScriptingClasses().animatorControllerPlayable;
}

bool AnimatorControllerPlayable::IsOfType(ScriptingClassPtr klass) const
{
    return IsOwnScriptType(GetScriptType(), klass) || AnimationPlayable::IsOfType(klass);
}

RuntimeAnimatorController* AnimatorControllerPlayable::GetController() const
{
    return m_Controller;
}

Object* AnimatorControllerPlayable::GetAsset()
{
    return GetController();
}

void AnimatorControllerPlayable::SetController(RuntimeAnimatorController* controller)
{
    // The same controller is taken as no change only while its memory stands. After
    // ReleaseControllerData, setting it again goes on to a full rebuild.
    if (m_Controller == PPtr<RuntimeAnimatorController>(controller) && IsValid())
        return;
    // Read before anything changes, because the graph has to hear of the difference between the
    // old and the new controller.
    const bool wasMultithreaded = CanRunMultithreaded();
    m_Controller = PPtr<RuntimeAnimatorController>(controller);
    Rebuild();
    // The rebuild replaced the clip nodes, so bindings made for the earlier subtree no longer
    // describe it.
    MarkBindingsDirty();
    // A behaviour's Awake during the rebuild may have destroyed the controller.
    RuntimeAnimatorController* still = m_Controller;
    m_Multithreaded = still != nullptr && still->IsMultiThreaded();
    // A graph of worker threads must not advance state machines its controller keeps on the
    // main thread, nor call behaviours there.
    if (PlayableGraph* graph = GetGraph(); graph != nullptr && CanRunMultithreaded() != wasMultithreaded)
    {
        // The two directions are not alike: losing the ability to run on worker threads asks for a
        // rebuild of the graph, gaining it asks just for a check.
        if (wasMultithreaded)
            graph->RequestRebuild();
        else
            graph->RequestNativeCheck();
    }
}

// The order matters. BuildGraph reads the constant, the runtime state and the scratch that
// BuildMemory makes, and it runs even when that failed, to tear the old subtree down. The
// behaviours come last because their Awake may release the very memory the subtree is built from.
void AnimatorControllerPlayable::Rebuild()
{
    BuildMemory();
    BuildGraph();
    CreateBehaviours();
}

namespace
{
// A class marked to be shared: its one object serves every animator and none destroys it.
bool IsSharedBetweenAnimators(const NuboBehaviour& behaviour)
{
    // A behaviour without a cached script counts as not shared and so gets a copy for this node.
    const NuboScriptCache* cache = behaviour.GetScriptCache();
    return cache != nullptr && cache->sharedBetweenAnimators;
}
}

// The controller node as its state machines' context: selectors passed on the way to a state
// tell the behaviours of their sub-state machine, which may tear the controller down.
class AnimatorControllerPlayable::BehaviourContext : public StateMachineContext
{
public:
    explicit BehaviourContext(AnimatorControllerPlayable& node)
        : m_Node(node) {}
    bool IsValid() const override { return m_Node.IsValid(); }
    // With no behaviours there is nobody to tell, and the evaluation can leave the sub-state
    // machine messages out.
    bool WantsStateMachineCallbacks() const override { return !m_Node.m_Behaviours.empty(); }
    void OnSubStateMachine(int message, uint32_t pathHash, int32_t layer) override
    {
        // Sent in the middle of the advance, which goes on afterwards: what the behaviours
        // destroy goes later, as from any other behaviour message.
        const ExecutionRestrictionsScope restriction(kDisableImmediateDestruction);
        StateMachineBehaviourSender& sender = m_Node.m_Sender;
        // An animator set on the sender means that a delivery is already under way, so it is used
        // as it is and left in place afterwards.
        if (sender.GetAnimator() != nullptr)
            sender.SendStateMachineMessage(pathHash, layer, uint32_t(message));
        else
        {
            // Another graph's node tells of its machines in its own graph's frame, outside the
            // animator's delivery: its behaviours hear of the animator its output drives.
            m_Node.SetBehaviourAnimator(m_Node.FindDrivenAnimator());
            sender.SendStateMachineMessage(pathHash, layer, uint32_t(message));
            if (m_Node.IsValid())
                m_Node.SetBehaviourAnimator(nullptr);
        }
    }

private:
    AnimatorControllerPlayable& m_Node;
};

// Fills two parallel arrays, an instance ID and whether this node owns the object, which must grow
// together. Returns true at once when there is no valid memory, no controller, or the list is
// already filled; otherwise the result tells whether any entry was stored.
bool AnimatorControllerPlayable::CreateBehaviours()
{
    if (!IsValid() || m_Controller.IsNull() || !m_Behaviours.empty())
        return true;
    // The copies' Awake (and their OnDestroy after a reset) run in the middle of the
    // animator's binding, which goes on afterwards: what they destroy goes later.
    const ExecutionRestrictionsScope restriction(kDisableImmediateDestruction);
    // Declared outside the loop so that it still names the last class handled when the loop finds
    // that its Awake reset the controller.
    std::string className;
    m_Behaviours.reserve(m_Controller->GetBehaviours().size());
    // A behaviour's Awake may change the list or destroy the controller, which empties it: the
    // controller and the list's length are read again each time.
    bool reset = false;
    for (size_t i = 0;; ++i)
    {
        RuntimeAnimatorController* controller = m_Controller;
        const dynamic_array<PPtr<NuboBehaviour>>* list = controller != nullptr ? &controller->GetBehaviours() : nullptr;
        // An empty or vanished list counts as a reset only once something was stored; a controller
        // that has no behaviours from the start is no error. Example: with behaviours A and B, A's
        // Awake destroys the controller. At i = 1 the list is null while one entry is stored, so
        // the loop ends with a reset and className still names A.
        reset = (list == nullptr || list->empty()) && !m_Behaviours.empty();
        if (reset || list == nullptr || i >= list->size())
            break;
        NuboBehaviour* behaviour = (*list)[i];
        if (behaviour == nullptr || behaviour->GetScriptClass() == nullptr)
        {
            // An entry that cannot be copied still takes its place, under the controller's own ID.
            // Marked as not owned, it is left alone by DestroyBehaviours.
            m_Behaviours.push_back((*list)[i].GetInstanceID());
            m_OwnedBehaviours.push_back(false);
            continue;
        }
        className = scripting_class_get_name(behaviour->GetScriptClass());
        if (IsSharedBetweenAnimators(*behaviour))
        {
            // A shared behaviour is entered by the ID of the controller's own object, and no copy
            // is made.
            m_Behaviours.push_back((*list)[i].GetInstanceID());
            m_OwnedBehaviours.push_back(false);
            continue;
        }
        Object* copy = CloneObject(*behaviour);
        if (copy == nullptr)
            continue;
        copy->SetHideFlags(61);
        // Kept as an ID rather than a pointer: script code may destroy the copy at any time, and a
        // stale ID resolves to null where a stale pointer would dangle.
        m_Behaviours.push_back(copy->GetInstanceID());
        m_OwnedBehaviours.push_back(true);
    }
    if (reset)
    {
        // The copies made so far belong to nothing any more: they go with the array.
        DestroyBehaviours();
        // Leaves the node invalid, so the methods that ask IsValid do nothing until a controller
        // is built again.
        ClearMemory();
        const std::string message = "An animator Reset was caused during " + className + "::Awake. This will lead to undefined behaviour";
        LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, m_Controller.GetInstanceID());
    }
    return !m_Behaviours.empty();
}

// Destroys the copies this node made and forgets the rest. Each ID is resolved just before use, so
// a copy that is already gone, perhaps destroyed by the OnDestroy of one before it, is passed
// over.
void AnimatorControllerPlayable::DestroyBehaviours()
{
    for (size_t i = 0; i < m_Behaviours.size(); ++i)
        if (m_OwnedBehaviours[i])
            if (Object* copy = Object::IDToPointer(m_Behaviours[i]))
                DestroySingleObject(copy);
    m_Behaviours.clear();
    m_OwnedBehaviours.clear();
}

// Opens a delivery with an animator and ends it with null. OnSubStateMachine relies on this to
// tell whether it is called inside an animator's own delivery.
void AnimatorControllerPlayable::SetBehaviourAnimator(Animator* animator)
{
    m_Sender.SetAnimator(animator);
    m_Sender.SetPlayable(GetHandle());
}

// Finds the animator by walking the graph's outputs and asking each bound animator whether this
// node is among its controllers. The first match wins; null means that no output leads here.
Animator* AnimatorControllerPlayable::FindDrivenAnimator() const
{
    const PlayableGraph* graph = GetGraph();
    if (graph == nullptr)
        return nullptr;
    // The accessor is not const, but the walk changes nothing in the graph, so the method can stay
    // const.
    List<PlayableOutput>& outputs = const_cast<PlayableGraph*>(graph)->GetOutputs();
    for (auto* node = outputs.begin(); node != outputs.end(); node = node->GetNext())
    {
        // An output of another kind gives null here and is passed over like one with no animator
        // bound.
        auto* output = dynamic_cast<AnimationPlayableOutput*>(node->GetData());
        Animator* animator = output != nullptr ? output->GetBoundAnimator() : nullptr;
        if (animator == nullptr)
            continue;
        for (const AnimatorControllerPlayable* driver : animator->GetControllerPlayables())
            if (driver == this)
                return animator;
    }
    return nullptr;
}

const StateMachineBehaviourVectorDescription* AnimatorControllerPlayable::GetBehaviourDescription() const
{
    RuntimeAnimatorController* controller = m_Controller;
    return controller != nullptr ? &controller->GetBehaviourDescription() : nullptr;
}

// Takes a copy by value. The evaluation changes the state in place, so telling what an update did
// needs one copy from before it and one from after.
AnimatorControllerPlayable::MachineStates AnimatorControllerPlayable::StatesOf(const StateMachineRuntimeState& state)
{
    return MachineStates {state.m_CurrentStateIndex, state.m_NextStateIndex, state.m_InterruptedStateIndex, state.m_InTransition};
}

// Turns the difference between two snapshots into message bits. Slot 0 is the state that was
// current before the update, slot 1 the one coming in, slot 2 a transition target that was
// dropped. Bits are added to those still waiting, since SendPendingStateMessages clears only what
// its mask covers.
void AnimatorControllerPlayable::NotePendingMessages(MachineRecord& record, const MachineStates& before, const MachineStates& after, bool first)
{
    // A state hears Enter in its first update, Update in each one after, and Exit in the
    // update it is left in; Move (and IK, for humanoids) in every update after which it plays.
    record.completed = !first && after.current != before.current;
    if (first)
    {
        record.pending[0] |= kOnStateEnter | kOnStateMove | kOnStateIK;
        if (after.inTransition)
            record.pending[1] |= kOnStateEnter | kOnStateMove | kOnStateIK;
        return;
    }
    // Example: state 0 was blending to state 1, and after the update state 1 is current. Slot 0
    // gets Exit for state 0. Slot 1 gets Update for state 1, because it heard Enter when the
    // transition began. Had state 1 become current with no transition before it, slot 1 would get
    // Enter.
    if (record.completed)
    {
        record.pending[0] |= kOnStateExit;
        const bool enteredBefore = before.inTransition && before.next == after.current;
        // The state now current moves; the one left does not.
        record.pending[1] |= (enteredBefore ? kOnStateUpdate : kOnStateEnter) | kOnStateMove | kOnStateIK;
        return;
    }
    // Every state that plays after this update takes part in its root motion.
    record.pending[0] |= kOnStateUpdate | kOnStateMove | kOnStateIK;
    if (after.inTransition)
        record.pending[1] |= kOnStateMove | kOnStateIK;
    // True when a transition starts and also when one is redirected. If the next state goes from 1
    // to 2 while the transition lasts, state 2 hears Enter here and not Update.
    const bool newNext = after.inTransition && (!before.inTransition || after.next != before.next);
    if (newNext)
        record.pending[1] |= kOnStateEnter;
    else if (after.inTransition)
        record.pending[1] |= kOnStateUpdate;
    // The dropped target hears Exit only if the machine names it as interrupted. Example: next was
    // 1 and is now 2, interrupted is 1, so slot 2 gets Exit for state 1.
    if (before.inTransition && (!after.inTransition || after.next != before.next) && after.interrupted == before.next)
        record.pending[2] |= kOnStateExit;
}

// Delivers the waiting messages whose bits are in `mask` and keeps the others for a later call, so
// kinds of message can go out at different stages of a frame. Returns whether the sender reported
// that any of them ran.
bool AnimatorControllerPlayable::SendPendingStateMessages(uint32_t mask)
{
    if (!IsValid() || m_Behaviours.empty())
        return false;
    bool ran = false;
    // A message may release or rebuild the controller's memory: the delivery stops there, and
    // the records it reads are copies, never the machines' storage a rebuild may have moved.
    const uint32_t generation = m_MemoryGeneration;
    // Compares the generation as well as validity: a behaviour may set another controller, which
    // leaves the node valid but with different machines.
    const auto unchanged = [&] { return IsValid() && m_MemoryGeneration == generation; };
    // The test comes before the size is read, here and in the loop over the layers, because the
    // last message may have emptied the machines and the constant.
    for (uint32_t s = 0; unchanged() && s < m_Machines.size(); ++s)
    {
        // Layers synced to one machine each get the machine's messages under their own layer
        // index.
        for (uint32_t layer = 0; unchanged() && layer < m_Constant->m_LayerCount; ++layer)
        {
            if (m_Constant->m_LayerArray[layer]->m_StateMachineIndex != s)
                continue;
            const MachineRecord& record = m_Machines[s];
            const bool completed = record.completed;
            const std::array<uint32_t, 3> pending = {record.pending[0], record.pending[1], record.pending[2]};
            // Maps the pending slots to the states they now stand for, in the order of delivery.
            // After a completed transition the old current state is found as the exit state and
            // the old next state as the current one. Slot 1 goes last, so what leaves hears Exit
            // before what comes in hears Enter.
            const std::pair<int, int> deliveries[3] = {
                {0, completed ? kExitState : kCurrentState}, {2, kInterruptedState}, {1, completed ? kCurrentState : kNextState}};
            for (const auto& [set, kind] : deliveries)
            {
                const uint32_t bits = pending[size_t(set)] & mask;
                AnimatorStateInfo info;
                // The state is looked up afresh for each slot, as messages sent for the slot
                // before it may have changed things. A slot whose state no longer exists sends
                // nothing.
                if (bits == 0 || !unchanged() || !GetStateInfo(int(layer), kind, info))
                    continue;
                // One message per bit, lowest first: bits 101 send 1 and then 4. The sender's call
                // stands before `|| ran`, so it is made even when an earlier message already ran.
                for (uint32_t bit = 1; bit <= bits && unchanged(); bit <<= 1)
                    if ((bits & bit) != 0)
                        ran = m_Sender.SendStateMessage(info, int(layer), bit) || ran;
            }
        }
    }
    // Done after a delivery that stopped halfway too, so the messages not sent are dropped and not
    // repeated against a rebuilt controller.
    for (MachineRecord& record : m_Machines)
        for (uint32_t& set : record.pending)
            set &= ~mask;
    return ran;
}

// Drops the memory without calling back into the controller.
void AnimatorControllerPlayable::ReleaseControllerData()
{
    // Cleared first, so that ClearMemory skips RemovePlayingNode and the controller's list of
    // nodes is not changed during this call.
    m_PlayedController = nullptr;
    ClearMemory();
}

// Takes the node back to the state it has without a controller. The graph nodes are not touched
// here: that is the work of TearDownGraph.
void AnimatorControllerPlayable::ClearMemory()
{
    if (m_PlayedController != nullptr)
        m_PlayedController->RemovePlayingNode(*this);
    m_PlayedController = nullptr;
    // The controller memory is released as a step of its own; the rest made from the
    // controller shares its allocator and goes at once. The controller's constant may already
    // be gone, and nothing here reads it.
    m_Machines.clear();
    ReleaseControllerMemory(m_Runtime, m_Memory);
    m_Runtime = nullptr;
    m_Scratch = nullptr;
    // Tells any loop further up the call stack that the pointers it took from the old memory are
    // dead, even if new memory has been built by the time it looks.
    ++m_MemoryGeneration;
    m_Constant = nullptr;
    // The map is indexed by the controller's parameters, so it means nothing without the
    // controller.
    ReleaseCurveMap();
    // New memory has to go through the initial evaluation before it can be advanced.
    m_FirstUpdate = true;
    m_Memory.Reset();
}

// On either early return the constant stays null, which BuildGraph reads as nothing to build.
void AnimatorControllerPlayable::BuildMemory()
{
    ClearMemory();
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    ControllerConstant* constant = controller->GetAsset();
    if (constant == nullptr)
    {
        const std::string message = std::string("The Animator Controller (") + controller->GetName() + ") you have used is not valid. Animations will not play";
        LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, controller->GetInstanceID());
        return;
    }
    m_Runtime = CreateControllerRuntimeState(*constant, m_Memory);
    m_Scratch = CreateControllerScratch(*constant, m_Memory);
    m_PlayedController = controller;
    controller->AddPlayingNode(*this);
    const uint32_t machines = constant->m_StateMachineCount;
    m_Machines.resize(machines);
    for (uint32_t i = 0; i < machines; ++i)
    {
        MachineRecord& record = m_Machines[i];
        const StateMachineConstant& machine = *constant->m_StateMachineArray[i];
        // Placed in the controller memory, so it goes when that memory is reset. The record must
        // not be used after that, which is why ClearMemory empties the records first.
        record.request = new (m_Memory.Allocate(sizeof(GotoStateRequest), alignof(GotoStateRequest))) GotoStateRequest();
        record.mixers.assign(machine.m_MotionSetCount, nullptr);
        // Two entries per motion set, one for each side of a transition, found at set * 2 + side.
        // The next side of set 1 is entry 3.
        record.stateMixers.assign(size_t(machine.m_MotionSetCount) * 2, nullptr);
        record.clipNodes.assign(size_t(machine.m_MotionSetCount) * 2, {});
    }
    AnimationClipVector& clips = controller->GetAnimationClipsRef();
    // Indexed like the controller's clip table, with 0 left for a clip that is missing. The state
    // machines then read plain lengths during the update without touching the clips.
    m_ClipLengths.assign(clips.size(), 0.0f);
    for (size_t i = 0; i < clips.size(); ++i)
        if (AnimationClip* clip = clips[i])
        {
            // The length is the span and not the end: a range from 0.5 to 2.0 gives 1.5.
            const std::pair<float, float> range = clip->ComputeRange();
            m_ClipLengths[i] = range.second - range.first;
        }
    // Set last, after everything that goes with it is in place.
    m_Constant = constant;
}

// Destroys everything below this node by way of the layer mixer. The records hold plain pointers
// into that subtree, so they are cleared in the same step.
void AnimatorControllerPlayable::TearDownGraph()
{
    if (m_LayerMixer != nullptr)
    {
        if (PlayableGraph* graph = GetGraph())
            graph->DestroySubgraph(m_LayerMixer->GetHandle());
        m_LayerMixer = nullptr;
    }
    for (MachineRecord& record : m_Machines)
    {
        // Same length, null contents: the arrays are indexed by motion set and side, and
        // BuildGraph fills only the entries of layers it can build.
        record.mixers.assign(record.mixers.size(), nullptr);
        record.stateMixers.assign(record.stateMixers.size(), nullptr);
        record.clipNodes.assign(record.clipNodes.size(), {});
    }
}

// Builds one branch per layer: layer mixer, state machine mixer, then at its inputs 0 and 1 the
// mixers of the current and the next state and at input 2 a pose node. Nodes are made for the
// largest state up front, so changing state later means new clips on old nodes and no change of
// structure.
void AnimatorControllerPlayable::BuildGraph()
{
    // Raised before the early return, so that losing the subtree without getting a new one counts
    // as a change too.
    ++m_SubtreeVersion;
    TearDownGraph();
    PlayableGraph* graph = GetGraph();
    if (graph == nullptr || m_Constant == nullptr)
        return;
    m_LayerMixer = graph->CreatePlayable<AnimationLayerMixerPlayable>(0);
    AppendInput(*m_LayerMixer, *this, 0, 1.0f);
    for (uint32_t i = 0; i < m_Constant->m_LayerCount; ++i)
    {
        const LayerConstant& layer = *m_Constant->m_LayerArray[i];
        const uint32_t s = layer.m_StateMachineIndex;
        const uint32_t m = layer.m_StateMachineMotionSetIndex;
        // A layer that names a missing machine or motion set gets no branch. Its mixer stays null,
        // which the methods walking the layers test for.
        if (s >= m_Machines.size() || m >= m_Machines[s].mixers.size())
            continue;
        // A fresh subtree has no captured pose and holds its pose node at input 2, so a transition
        // cannot go on as an interrupted one.
        m_Runtime->m_StateMachineMemory[s]->m_InInterruptedTransition = false;
        auto* machineMixer = graph->CreatePlayable<AnimationStateMachineMixerPlayable>();
        AppendInput(*machineMixer, *m_LayerMixer, int(i), i == 0 ? 1.0f : m_Runtime->m_LayerWeights[i]);
        const MotionSetMixer& sets = m_Scratch->stateMachines[s]->scratchSet.motionSets[m].mixer;
        // The last input of a side is kept for the pose. With 4 inputs there are clip nodes at 0
        // to 2 and the pose at 3. The test for zero keeps the unsigned subtraction from wrapping
        // round to a huge count.
        const uint32_t clipSlots = sets.sides[0].inputCount > 0 ? sets.sides[0].inputCount - 1 : 0;
        for (int side = 0; side < 2; ++side)
        {
            auto* stateMixer = graph->CreatePlayable<AnimationMixerPlayable>(0);
            AppendInput(*stateMixer, *machineMixer, side, side == 0 ? 1.0f : 0.0f);
            m_Machines[s].stateMixers[m * 2 + uint32_t(side)] = stateMixer;
            std::vector<AnimationClipPlayable*>& nodes = m_Machines[s].clipNodes[m * 2 + uint32_t(side)];
            for (uint32_t k = 0; k < clipSlots; ++k)
            {
                auto* clip = graph->CreatePlayable<AnimationClipPlayable>(nullptr);
                // Their times are set from the state machine, never advanced by the graph.
                clip->Pause();
                AppendInput(*clip, *stateMixer, int(k), 0.0f);
                nodes.push_back(clip);
            }
            AppendInput(*graph->CreatePlayable<AnimationPosePlayable>(), *stateMixer, int(clipSlots), 0.0f);
        }
        AppendInput(*graph->CreatePlayable<AnimationPosePlayable>(), *machineMixer, 2, 0.0f);
        // Tells the mixer where its pose rests. FollowInterruption later reads this slot to see
        // whether the pose has been moved in.
        machineMixer->SetPoseSlot(2);
        m_Machines[s].mixers[m] = machineMixer;
    }
    // The current states' clips are on their nodes from the start.
    for (uint32_t s = 0; s < m_Machines.size(); ++s)
        AssignCurrentStateClips(*m_Constant->m_StateMachineArray[s], *m_Runtime->m_StateMachineMemory[s], *m_Scratch->stateMachines[s]);
    // Reads the clip IDs that the loop above has just put into the scratch, so it cannot come
    // earlier.
    BindStateClips();
    // Replaces the first weights given above, which leave out the weight of the motion set.
    UpdateLayerWeights();
}

void AnimatorControllerPlayable::OnDestroy()
{
    // The graph destroys the subtree it tears down with this node.
    m_LayerMixer = nullptr;
    DestroyBehaviours();
    ClearMemory();
    AnimationPlayable::OnDestroy();
}

// Lists, as address and byte count, the memory that this node's work in a frame goes through. The
// ranges are not owned and are good until the next rebuild moves or frees them.
void AnimatorControllerPlayable::CollectFrameMemory(AnimationFrameMemory& memory) const
{
    m_Memory.CollectUsedRanges(memory.blocks);
    memory.blocks.emplace_back(m_Machines.data(), m_Machines.size() * sizeof(MachineRecord));
    for (const MachineRecord& record : m_Machines)
    {
        // sizeof does not evaluate its operand, so element 0 is not read and an empty vector is
        // fine here.
        memory.blocks.emplace_back(record.mixers.data(), record.mixers.size() * sizeof(record.mixers[0]));
        memory.blocks.emplace_back(record.stateMixers.data(), record.stateMixers.size() * sizeof(record.stateMixers[0]));
        memory.blocks.emplace_back(record.clipNodes.data(), record.clipNodes.size() * sizeof(record.clipNodes[0]));
        for (const std::vector<AnimationClipPlayable*>& nodes : record.clipNodes)
            memory.blocks.emplace_back(nodes.data(), nodes.size() * sizeof(nodes[0]));
    }
    memory.blocks.emplace_back(m_ClipLengths.data(), m_ClipLengths.size() * sizeof(float));
}

// Layer 0 stays at full weight whatever is stored for it. The other layers take their stored
// weight times the weight the state machine gives their motion set.
void AnimatorControllerPlayable::UpdateLayerWeights()
{
    if (m_LayerMixer == nullptr || m_Constant == nullptr)
        return;
    for (uint32_t i = 0; i < m_Constant->m_LayerCount && int(i) < m_LayerMixer->GetInputCount(); ++i)
    {
        const LayerConstant& layer = *m_Constant->m_LayerArray[i];
        const float w = m_Runtime->m_LayerWeights[i];
        // Stands when the machine has no automatic weights or none for this set, so the layer's
        // own weight then counts alone.
        float motionSetWeight = 1.0f;
        const StateMachineRuntimeState& state = *m_Runtime->m_StateMachineMemory[layer.m_StateMachineIndex];
        if (!state.m_MotionSetAutoWeightArray.IsNull() && layer.m_StateMachineMotionSetIndex < state.m_MotionSetCount)
            motionSetWeight = state.m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex];
        // Example: a layer weight of 0.5 and a motion set weight of 0.8 give an input of 0.4,
        // while the layer weight passed on below stays 0.5.
        const float input = i == 0 ? 1.0f : w * motionSetWeight;
        if (m_LayerMixer->GetInputWeight(int(i)) != input)
            m_LayerMixer->SetInputWeight(int(i), input);
        m_LayerMixer->SetLayerWeight(int(i), i == 0 ? 1.0f : w);
        m_LayerMixer->SetLayerAdditive(int(i), layer.m_LayerBlendingMode == 1);
    }
}

// Does nothing beyond the base class when an owner drives the node, since it would otherwise
// advance twice in a frame, or during playback, when the state comes from a recording and must not
// move on.
void AnimatorControllerPlayable::PrepareFrame(const PlayableFrameData& frame)
{
    AnimationPlayable::PrepareFrame(frame);
    if (m_DrivenByOwner || !IsValid() || m_LayerMixer == nullptr || m_Runtime->m_InPlayback)
        return;
    const float dt = static_cast<float>(frame.deltaTime);
    UpdateStateMachines(dt);
    MarkStarted();
}

// Ends the first update. m_FirstEval goes from 0 to 1 in the first advance with a delta other than
// zero, and from 1 to 2 here. A first frame with a zero delta leaves it at 0, although
// m_FirstUpdate is already cleared.
void AnimatorControllerPlayable::MarkStarted()
{
    m_FirstUpdate = false;
    // Validity is asked again because the update before this may have run a behaviour that
    // released the memory.
    if (IsValid() && m_Runtime->m_FirstEval == 1)
        m_Runtime->m_FirstEval = 2;
}

// Puts a recorded state in place and enters playback. When there is no valid memory or the copy is
// refused, it returns false and the playback flag stays as it was.
bool AnimatorControllerPlayable::RestoreRuntimeState(const ControllerRuntimeState& copy)
{
    if (!IsValid() || !RestoreControllerRuntimeState(*m_Runtime, copy))
        return false;
    m_Runtime->m_InPlayback = true;
    // The next update puts the restored states' clips on the subtree, not those it played.
    for (uint32_t s = 0; s < m_Runtime->m_StateMachineCount; ++s)
        m_Runtime->m_StateMachineMemory[s]->m_ResetPlayableGraph = true;
    // The recorded frame was past the first update.
    m_FirstUpdate = false;
    return true;
}

void AnimatorControllerPlayable::EndPlayback()
{
    if (IsValid())
        m_Runtime->m_InPlayback = false;
}

bool AnimatorControllerPlayable::IsInPlayback() const
{
    return IsValid() && m_Runtime->m_InPlayback;
}

void AnimatorControllerPlayable::UpdateStateMachines(float dt)
{
    // False means that there was nothing to advance or that a behaviour tore the memory down on
    // the way, and then the subtree must not be driven from it.
    if (AdvanceStateMachines(dt))
        DriveFromStateMachines();
}

// Runs each state machine once and leaves the results in the scratch, without touching the graph
// nodes. Returns false if the memory was invalid or was replaced during the run.
bool AnimatorControllerPlayable::AdvanceStateMachines(float dt)
{
    m_StateChanged = false;
    if (!IsValid())
        return false;
    const uint32_t generation = m_MemoryGeneration;
    // A delta of zero does not count as the start, so a controller evaluated in place waits here
    // until time really moves.
    if (dt != 0 && m_Runtime->m_FirstEval == 0)
        m_Runtime->m_FirstEval = 1;
    // Cleared once for all machines, which mark the triggers they use in the same array. The
    // trigger values themselves are reset in DriveFromStateMachines, after every machine has had
    // its turn.
    if (m_Scratch->consumedTriggers != nullptr)
        std::memset(m_Scratch->consumedTriggers, 0, m_Scratch->triggerFlagCount);
    ValueArray& values = *m_Runtime->m_Values;
    for (uint32_t s = 0; s < m_Machines.size(); ++s)
    {
        MachineRecord& record = m_Machines[s];
        // Motion set 0 belongs to the machine's leading layer; a synced layer's set counts
        // towards the state's timing by its layer weight.
        float* motionSetWeights = m_Scratch->motionSetWeights;
        const uint32_t motionSetCount = m_Constant->m_StateMachineArray[s]->m_MotionSetCount;
        // The array is shared by all machines, so weights left by the machine before would
        // otherwise count for this one.
        std::fill(motionSetWeights, motionSetWeights + m_Scratch->motionSetWeightCount, 0.0f);
        int32_t leadingLayer = 0;
        for (uint32_t i = 0; i < m_Constant->m_LayerCount; ++i)
        {
            const LayerConstant& layer = *m_Constant->m_LayerArray[i];
            // The floor of 1 lets a machine without motion sets still find its leading layer, the
            // one with set 0.
            if (layer.m_StateMachineIndex != s || layer.m_StateMachineMotionSetIndex >= std::max(motionSetCount, 1u))
                continue;
            if (layer.m_StateMachineMotionSetIndex == 0)
            {
                motionSetWeights[0] = 1.0f;
                leadingLayer = int32_t(i);
            }
            else if (layer.m_SyncedLayerAffectsTiming)
                motionSetWeights[layer.m_StateMachineMotionSetIndex] = m_Runtime->m_LayerWeights[i];
        }
        StateMachineInput input;
        // The initial evaluation takes no time, so the first states start where they are placed.
        // The time passed in the first frame is dropped, not saved up.
        input.deltaTime = m_FirstUpdate ? 0.0f : dt;
        input.clips = ClipLengths {m_ClipLengths.data(), uint32_t(m_ClipLengths.size())};
        input.speed = m_Speed;
        input.parameters = ParameterSource {m_Constant->m_Values.Get(), &values};
        input.motionSetWeights = motionSetWeights;
        input.request = record.request;
        input.firstEval = m_FirstUpdate ? 1 : 0;
        BehaviourContext context(*this);
        input.context = &context;
        input.layerIndex = leadingLayer;
        input.consumedTriggers = m_Scratch->consumedTriggers;
        StateMachineResult& result = *m_Scratch->results[s];
        StateMachineScratch& scratch = *m_Scratch->stateMachines[s];
        StateMachineRuntimeState& state = *m_Runtime->m_StateMachineMemory[s];
        // Taken right before the evaluation, which overwrites the state in place.
        const MachineStates before = StatesOf(state);
        if (m_FirstUpdate)
            EvaluateStateMachineInitial(*m_Constant->m_StateMachineArray[s], input, result, state, scratch);
        else
            EvaluateStateMachine(*m_Constant->m_StateMachineArray[s], input, result, state, scratch);
        // A behaviour told of a sub-state machine may have torn the controller's memory down:
        // nothing of it may be read any more.
        if (!IsValid() || generation != m_MemoryGeneration)
            return false;
        // Gathered over all machines: one interrupted transition is enough to mark the node as
        // changed.
        m_StateChanged = m_StateChanged || state.m_InInterruptedTransition;
        // The events of the state left in this update are collected whether or not it has
        // behaviours to tell.
        record.completed = !m_FirstUpdate && StatesOf(state).current != before.current;
        if (!m_Behaviours.empty())
            NotePendingMessages(record, before, StatesOf(state), m_FirstUpdate);
        // The flag holds for one update: RestoreRuntimeState raises it, the evaluation above sees
        // it, and here it goes.
        state.m_ResetPlayableGraph = false;
    }
    return true;
}

// Writes the results of AdvanceStateMachines to the subtree. Layer weights come from the runtime
// state and clip weights from the scratch, so this must run before the next advance overwrites
// them.
void AnimatorControllerPlayable::DriveFromStateMachines()
{
    if (!IsValid())
        return;
    // Only now, with all machines evaluated, do the used triggers fall back. Resetting them
    // earlier would hide a trigger from the machines that come later.
    if (const ValueArrayConstant* table = m_Constant->m_Values.Get())
        ResetConsumedTriggers(*table, *m_Runtime->m_Values, m_Scratch->consumedTriggers);
    UpdateLayerWeights();
    DriveSubtree();
}

namespace
{
// The clip that clip slot k of a state's side plays; null for a slot the state leaves empty or
// whose leaf has no clip of the controller's table.
AnimationClip* SlotClip(const StateMixerSide& states, size_t k, AnimationClipVector& clips)
{
    // The last input is the pose and not a clip. With 3 inputs, slots 0 and 1 can have clips and
    // slot 2 gives null; a side with no inputs gives null for every slot.
    if (k + 1 >= states.inputCount)
        return nullptr;
    const int32_t clipID = states.inputs[k].clipID;
    return clipID >= 0 && size_t(clipID) < clips.size() ? static_cast<AnimationClip*>(clips[size_t(clipID)]) : nullptr;
}
}

// Puts the clips of the states now on each side onto the fixed clip nodes. A node whose new clip
// does not go on under the bound constant, as AssignClip reports with false, raises the subtree
// version.
void AnimatorControllerPlayable::BindStateClips()
{
    RuntimeAnimatorController* controller = m_Controller;
    if (!IsValid() || controller == nullptr)
        return;
    AnimationClipVector& clips = controller->GetAnimationClipsRef();
    for (uint32_t s = 0; s < m_Machines.size(); ++s)
    {
        MachineRecord& record = m_Machines[s];
        for (uint32_t m = 0; m < record.mixers.size(); ++m)
        {
            if (record.mixers[m] == nullptr)
                continue;
            const MotionSetMixer& sets = m_Scratch->stateMachines[s]->scratchSet.motionSets[m].mixer;
            for (uint32_t side = 0; side < 2; ++side)
            {
                const std::vector<AnimationClipPlayable*>& nodes = record.clipNodes[m * 2 + side];
                for (size_t k = 0; k < nodes.size(); ++k)
                    if (!nodes[k]->AssignClip(SlotClip(sets.Side(side == 1), k, clips), m_BoundConstant))
                        ++m_SubtreeVersion;
            }
        }
    }
}

// Expects valid memory, which DriveFromStateMachines checks before calling.
void AnimatorControllerPlayable::DriveSubtree()
{
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    // Comes before the times and weights below, so that they land on the clips they were computed
    // for.
    BindStateClips();
    AnimationClipVector& clips = controller->GetAnimationClipsRef();
    for (uint32_t s = 0; s < m_Machines.size(); ++s)
    {
        MachineRecord& record = m_Machines[s];
        const StateMachineRuntimeState& state = *m_Runtime->m_StateMachineMemory[s];
        for (uint32_t m = 0; m < record.mixers.size(); ++m)
        {
            AnimationStateMachineMixerPlayable* machineMixer = record.mixers[m];
            if (machineMixer == nullptr)
                continue;
            MotionSetMixer& sets = m_Scratch->stateMachines[s]->scratchSet.motionSets[m].mixer;
            // Comes before the input weights at the end of the loop, because it may change which
            // node stands at which input.
            FollowInterruption(*machineMixer, sets, state.m_InTransition, state.m_InInterruptedTransition);
            for (uint32_t side = 0; side < 2; ++side)
            {
                const StateMixerSide& states = sets.Side(side == 1);
                // Taken from the record and not from the machine mixer's inputs, since an
                // interruption moves nodes between those inputs while the record keeps the logical
                // side.
                AnimationMixerPlayable* stateMixer = record.stateMixers[m * 2 + side];
                const std::vector<AnimationClipPlayable*>& nodes = record.clipNodes[m * 2 + side];
                // The side's state as its clips' events report it, looked up only for a clip
                // that has events.
                bool stateKnown = false;
                AnimatorStateInfo sideState;
                // Looks the state up on first use and keeps it for the other clips of this side,
                // so a side whose clips have no events costs no search.
                auto stateOfSide = [&]() -> const AnimatorStateInfo& {
                    if (!stateKnown)
                        sideState = SideStateInfo(s, states.inputCount > 1 ? int32_t(states.inputs[0].stateFullPathID) : 0);
                    stateKnown = true;
                    return sideState;
                };
                for (size_t k = 0; k < nodes.size(); ++k)
                {
                    AnimationClipPlayable* node = nodes[k];
                    AnimationClip* clip = SlotClip(states, k, clips);
                    const StateClipInput* input = clip != nullptr ? &states.inputs[k] : nullptr;
                    // A slot the state leaves empty must fall to zero, or the clip of an earlier
                    // and larger state would stay in the blend.
                    const float weight = clip != nullptr ? input->weight : 0.0f;
                    if (stateMixer->GetInputWeight(int(k)) != weight)
                        stateMixer->SetInputWeight(int(k), weight);
                    if (clip == nullptr)
                        continue;
                    node->SetCycleOffset(input->cycleOffset);
                    node->SetMirror(input->mirror);
                    // Both times are handed over because events and root motion concern the
                    // stretch between two updates, and the graph does not advance these nodes
                    // itself.
                    node->SetStateTimes(input->time, input->previousTime);
                    node->SetStateMachineState(&state, clip->GetEvents().empty() ? AnimatorStateInfo {} : stateOfSide());
                }
            }
            machineMixer->SetInputWeight(0, sets.currentWeight);
            machineMixer->SetInputWeight(1, sets.nextWeight);
            // The pose is heard only after FollowInterruption has moved it to input 0, where it
            // takes the current side's weight. What stands at input 2 stays silent.
            machineMixer->SetInputWeight(2, 0.0f);
        }
    }
}

// Finds which of the machine's states has this full path, by trying its slots in turn. A hash of 0
// stands for a side without a state and gives an empty result, as does a path that no slot holds.
AnimatorStateInfo AnimatorControllerPlayable::SideStateInfo(uint32_t machine, int32_t fullPathHash) const
{
    AnimatorStateInfo info;
    if (m_Constant == nullptr || fullPathHash == 0)
        return info;
    // The first layer of the state machine: its current, next, left or interrupted state.
    for (uint32_t layer = 0; layer < m_Constant->m_LayerCount; ++layer)
    {
        if (m_Constant->m_LayerArray[layer]->m_StateMachineIndex != machine)
            continue;
        for (const StateSlot kind : {kCurrentState, kNextState, kExitState, kInterruptedState})
            if (GetStateInfo(int(layer), kind, info) && info.fullPathHash == fullPathHash)
                return info;
        // Layers of one machine share its state, so a second layer would give the same answers.
        break;
    }
    // A new empty value and not `info`, which may by now hold the last state that did not match.
    return AnimatorStateInfo {};
}

// Reads from the pose's slot what has been done already: slot 0 means that the interruption is
// showing. Calling it again with the same arguments in later frames therefore swaps nothing
// further.
void AnimatorControllerPlayable::FollowInterruption(AnimationStateMachineMixerPlayable& machineMixer, MotionSetMixer& sets, bool inTransition, bool interrupted)
{
    // An interrupted transition blends from the pose frozen when it was cut into, which plays
    // on the current side in place of the current state's mixer.
    if (interrupted && machineMixer.GetPoseSlot() != 0)
        machineMixer.BeginInterruption(sets.captureMode ? 1 : 0, sets.interrupted);
    else if (!interrupted && machineMixer.GetPoseSlot() == 0)
    {
        // The pose goes back to its slot; the second swap puts the current state's mixer, which
        // the logical current side always fills, back at input 0.
        machineMixer.SwapStates();
        machineMixer.SwapStates();
    }
    // The pose takes each result a running transition shows: one taken only in the update that
    // cuts in would hold that update's own blend of the still empty pose, and the fade would
    // start from the rest pose.
    if (sets.poseCaptureRequested || (inTransition && !interrupted))
        if (AnimationPosePlayable* pose = machineMixer.GetPoseNode())
            pose->RequestCapture();
    // Cleared even when there is no pose node, so that one request is not answered again in the
    // next frame.
    sets.poseCaptureRequested = false;
}

// Blends the root's movement from the clips up through states and layers, with the weights the
// subtree carries. Gives no movement and no turn, and returns false, when nothing that plays moves
// the root.
bool AnimatorControllerPlayable::GetRootDelta(Vector3f& delta, Quaternionf& turn, const RootDeltaBlend& blend) const
{
    delta = Vector3f(0, 0, 0);
    turn = Quaternionf(0, 0, 0, 1);
    if (!IsValid() || m_LayerMixer == nullptr)
        return false;
    bool any = false;
    for (uint32_t i = 0; i < m_Constant->m_LayerCount && int(i) < m_LayerMixer->GetLayerCount(); ++i)
    {
        const LayerConstant& constant = *m_Constant->m_LayerArray[i];
        const MachineRecord& record = m_Machines[constant.m_StateMachineIndex];
        const uint32_t m = constant.m_StateMachineMotionSetIndex;
        const AnimationStateMachineMixerPlayable* machineMixer = m < record.mixers.size() ? record.mixers[m] : nullptr;
        const AnimationLayerMixerPlayable::Layer& layer = m_LayerMixer->GetLayerConst(int(i));
        const float layerWeight = i == 0 ? 1.0f : layer.weight;
        if (machineMixer == nullptr || layerWeight == 0)
            continue;
        // The current and the next state by the machine's blend, each by its clips' weights.
        Vector3f layerDelta(0, 0, 0);
        RootTurnSum layerTurn;
        bool moves = false;
        for (uint32_t side = 0; side < 2; ++side)
        {
            const float sideWeight = machineMixer->GetInputWeight(int(side));
            const AnimationMixerPlayable* stateMixer = record.stateMixers[m * 2 + side];
            if (sideWeight == 0 || stateMixer == nullptr)
                continue;
            const std::vector<AnimationClipPlayable*>& nodes = record.clipNodes[m * 2 + side];
            for (size_t k = 0; k < nodes.size(); ++k)
            {
                // A clip counts by its share in the state times the state's share in the
                // transition: 0.5 in a state at 0.4 gives 0.2.
                const float weight = stateMixer->GetInputWeight(int(k)) * sideWeight;
                Vector3f clipDelta;
                Quaternionf clipTurn;
                if (weight == 0 || !nodes[k]->GetRootDelta(clipDelta, clipTurn, blend))
                    continue;
                layerDelta = layerDelta + clipDelta * weight;
                layerTurn.Add(clipTurn, weight);
                moves = true;
            }
        }
        // A layer whose clips do not move the root is passed over. Blending it in would pull the
        // movement of the layers below towards zero.
        if (!moves)
            continue;
        // Example along one axis, with 2 so far and a layer that moves 4 at weight 0.25: an
        // overriding layer gives 2 * 0.75 + 4 * 0.25 = 2.5, an additive one 2 + 4 * 0.25 = 3.
        delta = layer.additive ? delta + layerDelta * layerWeight : delta * (1.0f - layerWeight) + layerDelta * layerWeight;
        // An additive layer turns on from where the layers below left the root; another takes
        // its weight's share of the turn.
        RootTurnSum blended;
        if (layer.additive)
        {
            blended.Add(layerTurn.Result(), layerWeight);
            turn = turn * blended.Result();
        }
        else
        {
            blended.Add(turn, 1.0f - layerWeight);
            blended.Add(layerTurn.Result(), layerWeight);
            turn = blended.Result();
        }
        any = true;
    }
    return any;
}

// Carries curve-driven parameters through the root motion pass: their present values are put in as
// defaults, the base class blends the curves over them, and what a clip really wrote is stored
// back as the parameters' new values.
void AnimatorControllerPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    AnimationEvaluationInput own = input;
    if (m_ParameterValues != nullptr)
        own.defaults = m_ParameterValues;
    ValueArray* values = output.result != nullptr ? output.result->values : nullptr;
    // Without a mask in the output there is no way to tell a written value from a default, so the
    // parameters are then left alone.
    const bool curves = IsValid() && m_CurveMask != nullptr && values != nullptr && output.result->mask != nullptr;
    if (curves)
    {
        // The curve-driven parameters are wanted in this pass; where no clip animates one, the
        // blends go towards its present value.
        own.valuesWanted = true;
        own.wantedMask = m_CurveMask;
        for (uint32_t p = 0; p < m_CurveMap.size(); ++p)
            if (const int32_t at = CurveValueIndex(p); at >= 0)
                m_ParameterValues->m_FloatValues[uint32_t(at)] = values->m_FloatValues[uint32_t(at)] = ParameterAsFloat(p);
    }
    AnimationPlayable::EvaluateRootMotion(constant, own, output);
    // Validity is asked once more before the parameters are written.
    if (!curves || !IsValid())
        return;
    // A mask of 0 means that no clip animated the value in this pass, and the parameter keeps what
    // it has.
    for (uint32_t p = 0; p < m_CurveMap.size(); ++p)
        if (const int32_t at = CurveValueIndex(p); at >= 0 && output.result->mask->m_FloatValues[uint32_t(at)] != 0)
            SetParameterFromFloat(p, values->m_FloatValues[uint32_t(at)]);
}

// Goes from a parameter to its place among the bound float values, or gives -1 if no curve drives
// it. Example: with a map of {-1, 5} and index 12 in binding 5, parameter 1 gives 12 and parameter
// 0 gives -1.
int32_t AnimatorControllerPlayable::CurveValueIndex(uint32_t p) const
{
    if (p >= m_CurveMap.size() || m_CurveMap[p] < 0 || m_BoundConstant == nullptr || uint32_t(m_CurveMap[p]) >= m_BoundConstant->genericBindingCount)
        return -1;
    const uint32_t index = m_BoundConstant->genericBindings[m_CurveMap[p]].index;
    // The mask needs no null test of its own, since BuildCurveMap creates it together with the
    // values and ReleaseCurveMap drops both.
    return m_ParameterValues != nullptr && index < m_ParameterValues->m_FloatCount && index < m_CurveMask->m_FloatCount ? int32_t(index) : -1;
}

// Expects valid memory and a `p` inside the parameter table. An entry that points outside its
// value array reads as 0, and a bool or trigger as 1 or 0.
float AnimatorControllerPlayable::ParameterAsFloat(uint32_t p) const
{
    const ValueConstant& entry = m_Constant->m_Values->m_ValueArray[p];
    const ValueArray& values = *m_Runtime->m_Values;
    switch (entry.m_Type)
    {
    case kFloatType: return entry.m_Index < values.m_FloatCount ? values.m_FloatValues[entry.m_Index] : 0.0f;
    case kIntType: return entry.m_Index < values.m_IntCount ? float(values.m_IntValues[entry.m_Index]) : 0.0f;
    case kBoolType:
    case kTriggerType: return entry.m_Index < values.m_BoolCount && values.m_BoolValues[entry.m_Index] ? 1.0f : 0.0f;
    default: return 0.0f;
    }
}

// The way back from ParameterAsFloat, with losses: an integer is cut towards zero, so 2.7 becomes
// 2 and -2.7 becomes -2, and a bool or trigger is set by anything but 0, so 0.1 sets it. An entry
// outside its array is ignored.
void AnimatorControllerPlayable::SetParameterFromFloat(uint32_t p, float value)
{
    const ValueConstant& entry = m_Constant->m_Values->m_ValueArray[p];
    ValueArray& values = *m_Runtime->m_Values;
    switch (entry.m_Type)
    {
    case kFloatType:
        if (entry.m_Index < values.m_FloatCount)
            values.m_FloatValues[entry.m_Index] = value;
        break;
    case kIntType:
        if (entry.m_Index < values.m_IntCount)
            values.m_IntValues[entry.m_Index] = int32_t(value);
        break;
    case kBoolType:
    case kTriggerType:
        if (entry.m_Index < values.m_BoolCount)
            values.m_BoolValues[entry.m_Index] = value != 0;
        break;
    default: break;
    }
}

// Finds the parameters driven by curves and prepares the default values and the mask for them.
// Needs valid controller memory and m_BoundConstant already set, because CurveValueIndex looks the
// bindings up through it.
void AnimatorControllerPlayable::BuildCurveMap(const AnimationEvaluationConstant& constant)
{
    ReleaseCurveMap();
    const ValueArrayConstant* table = m_Constant->m_Values.Get();
    if (table == nullptr || constant.values == nullptr || constant.defaults == nullptr)
        return;
    // A float curve on the animator's own object (no path) named after a parameter drives it.
    const int32_t animatorClass = TypeOf<Animator>()->classID;
    // -1 marks a parameter that no curve drives; any other value is the index of its binding.
    m_CurveMap.assign(table->m_Count, -1);
    bool any = false;
    for (uint32_t i = 0; i < constant.genericBindingCount; ++i)
    {
        const AnimationGenericBindingEntry& entry = constant.genericBindings[i];
        if (entry.classID != animatorClass || entry.pathHash != 0 || entry.type != kFloatType)
            continue;
        const int32_t at = FindValueIndex(table, entry.attributeHash);
        // The first binding that matches a parameter wins, and a later one with the same name hash
        // is ignored.
        if (at < 0 || m_CurveMap[uint32_t(at)] >= 0)
            continue;
        m_CurveMap[uint32_t(at)] = int32_t(i);
        any = true;
    }
    // An empty map turns the whole mechanism off: the loops over it do nothing and FindParameter
    // refuses no setter.
    if (!any)
    {
        m_CurveMap.clear();
        return;
    }
    m_ParameterValues = CreateValueArray(constant.values, m_Allocator);
    // A full copy, because this array takes the place of all the defaults in both evaluation
    // passes and not just of the parameters' entries.
    CopyValues(*constant.defaults, *m_ParameterValues);
    m_CurveMask = CreateValueMask(constant.values, m_Allocator);
    // Starts at zero throughout, so that the pass asks just for the values marked below.
    SetValueMask(*m_CurveMask, 0);
    for (uint32_t p = 0; p < m_CurveMap.size(); ++p)
        if (const int32_t at = CurveValueIndex(p); at >= 0)
        {
            m_CurveMask->m_FloatValues[uint32_t(at)] = 1;
            m_ParameterValues->m_FloatValues[uint32_t(at)] = ParameterAsFloat(p);
        }
}

// May be called repeatedly, since both pointers are null afterwards. The arrays go back to the
// allocator that BuildCurveMap took them from.
void AnimatorControllerPlayable::ReleaseCurveMap()
{
    m_CurveMap.clear();
    if (m_ParameterValues != nullptr)
        DestroyValueArray(m_ParameterValues, m_Allocator);
    if (m_CurveMask != nullptr)
        DestroyValueMask(m_CurveMask, m_Allocator);
    m_ParameterValues = nullptr;
    m_CurveMask = nullptr;
}

void AnimatorControllerPlayable::EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output)
{
    AnimationEvaluationInput own = input;
    // The same defaults as in the root motion pass, so where no clip animates a parameter both
    // passes blend towards the same value.
    if (m_ParameterValues != nullptr)
        own.defaults = m_ParameterValues;
    AnimationPlayable::EvaluatePose(constant, own, output);
}

void AnimatorControllerPlayable::RegisterAssetUsers(DependentList& users)
{
    if (RuntimeAnimatorController* controller = m_Controller)
        controller->GetUsers().AddUser(users);
    AnimationPlayable::RegisterAssetUsers(users);
}

// Takes the controller's whole table and not the subtree's nodes, which hold just the clips of the
// states now playing. A state entered later thus finds its clips already listed. Clips that are
// missing are left out.
void AnimatorControllerPlayable::CollectClips(std::vector<AnimationClip*>& clips)
{
    RuntimeAnimatorController* controller = m_Controller;
    if (!IsValid() || controller == nullptr)
        return;
    for (const PPtr<AnimationClip>& clip : controller->GetAnimationClipsRef())
        if (AnimationClip* loaded = clip)
            clips.push_back(loaded);
}

void AnimatorControllerPlayable::CollectControllers(std::vector<AnimationPlayable*>& controllers)
{
    controllers.push_back(this);
}

void AnimatorControllerPlayable::CollectEvents(float weight, std::vector<AnimationEventRecord>& events)
{
    AnimationPlayable::CollectEvents(weight, events);
}

// Passes the call on to each layer's state machine mixer, together with the result that this layer
// was evaluated into.
void AnimatorControllerPlayable::AfterEvaluation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output)
{
    if (!IsValid() || GetInputCount() == 0 || m_LayerMixer == nullptr)
        return;
    // A lone overriding layer is evaluated straight into the output, which is then its own.
    const int layers = m_LayerMixer->GetInputCount();
    const bool alone = layers == 1 && m_LayerMixer->GetLayerCount() == 1 && !m_LayerMixer->GetLayerConst(0).additive;
    for (int i = 0; i < layers; ++i)
    {
        AnimationPlayable* machineMixer = m_LayerMixer->ResolveInput(i);
        AnimationEvaluationResult* layer = alone ? nullptr : m_LayerMixer->GetLayerOutput(i);
        if (machineMixer == nullptr)
            continue;
        // A null layer result falls back to the common output, which covers the lone layer and a
        // layer that has no output of its own.
        AnimationEvaluationOutput own {layer != nullptr ? layer : output.result, output.flags};
        machineMixer->AfterEvaluation(constant, own);
    }
    // This node's inputs-changed flag stays for the next binding check.
    m_StateChanged = false;
}

void AnimatorControllerPlayable::AllocateBindings(const AnimationEvaluationConstant& constant)
{
    // Set before anything else, as BuildCurveMap below and later BindStateClips look things up
    // through it.
    m_BoundConstant = &constant;
    // When the bindings are already in place the layer masks and the curve map stand as they are,
    // and just the base class gets the call.
    if (m_BindingsAllocated || !IsValid())
    {
        AnimationPlayable::AllocateBindings(constant);
        return;
    }
    if (m_LayerMixer != nullptr)
        for (uint32_t i = 0; i < m_Constant->m_LayerCount && int(i) < m_LayerMixer->GetLayerCount(); ++i)
        {
            const LayerConstant& layer = *m_Constant->m_LayerArray[i];
            const uint32_t body[3] = {layer.m_BodyMask.word0, layer.m_BodyMask.word1, layer.m_BodyMask.word2};
            // The layer mixer keeps its own copy of the transforms the layer may write.
            std::vector<AnimationSkeletonMask::Element> elements;
            if (const SkeletonMask* mask = layer.m_SkeletonMask.Get())
                for (uint32_t k = 0; k < mask->m_Count; ++k)
                    elements.push_back(AnimationSkeletonMask::Element {mask->m_Data[k].m_PathHash, mask->m_Data[k].m_Weight});
            const AnimationSkeletonMask skeleton {uint32_t(elements.size()), elements.data()};
            // An empty list is passed as null, so a layer without a skeleton mask is told apart
            // from one whose mask allows nothing.
            m_LayerMixer->SetLayerMask(int(i), body, elements.empty() ? nullptr : &skeleton);
        }
    BuildCurveMap(constant);
    AnimationPlayable::AllocateBindings(constant);
}

// The curve map and its arrays are laid out by the bound constant, so they are dropped together
// with it.
void AnimatorControllerPlayable::DeallocateBindings()
{
    ++m_SubtreeVersion;
    m_BoundConstant = nullptr;
    ReleaseCurveMap();
    AnimationPlayable::DeallocateBindings();
}

// Resolves a parameter for the accessors below and gives a result code. `index` is written only on
// kParameterDone and must not be used otherwise. It points into the value array of the entry's own
// type, not into the parameter table.
int AnimatorControllerPlayable::FindParameter(int32_t id, bool setter, uint32_t type, uint32_t& index) const
{
    if (!IsValid())
        return kControllerNotValid;
    const ValueArrayConstant* table = m_Constant->m_Values.Get();
    const int32_t at = FindValueIndex(table, uint32_t(id));
    if (at < 0)
        return kParameterNotFound;
    // Only setters are refused: the next root motion pass could write over the value, while
    // reading it is fine.
    if (setter && size_t(at) < m_CurveMap.size() && m_CurveMap[size_t(at)] >= 0)
        return kParameterDrivenByCurve;
    const ValueConstant& entry = table->m_ValueArray[uint32_t(at)];
    // A trigger is a bool to the bool accessors.
    if (entry.m_Type != type && !(type == kBoolType && entry.m_Type == kTriggerType))
        return kParameterTypeMismatch;
    index = entry.m_Index;
    return kParameterDone;
}

// On failure the value is 0 and the result code tells why, so a caller that ignores the code still
// gets a defined value. The integer and bool getters do the same with 0 and false.
int AnimatorControllerPlayable::GetFloat(int32_t id, float& value) const
{
    uint32_t index = 0;
    const int result = FindParameter(id, false, kFloatType, index);
    value = result == kParameterDone ? m_Runtime->m_Values->m_FloatValues[index] : 0.0f;
    return result;
}

// On failure nothing is written. A change counts from the next advance of the state machines, as
// nothing is evaluated here.
int AnimatorControllerPlayable::SetFloat(int32_t id, float value)
{
    uint32_t index = 0;
    const int result = FindParameter(id, true, kFloatType, index);
    if (result == kParameterDone)
        m_Runtime->m_Values->m_FloatValues[index] = value;
    return result;
}

int AnimatorControllerPlayable::GetInteger(int32_t id, int32_t& value) const
{
    uint32_t index = 0;
    const int result = FindParameter(id, false, kIntType, index);
    value = result == kParameterDone ? m_Runtime->m_Values->m_IntValues[index] : 0;
    return result;
}

int AnimatorControllerPlayable::SetInteger(int32_t id, int32_t value)
{
    uint32_t index = 0;
    const int result = FindParameter(id, true, kIntType, index);
    if (result == kParameterDone)
        m_Runtime->m_Values->m_IntValues[index] = value;
    return result;
}

int AnimatorControllerPlayable::GetBool(int32_t id, bool& value) const
{
    uint32_t index = 0;
    const int result = FindParameter(id, false, kBoolType, index);
    // The result is tested first, because after a failure `index` is still 0 and would read some
    // other parameter.
    value = result == kParameterDone && m_Runtime->m_Values->m_BoolValues[index];
    return result;
}

int AnimatorControllerPlayable::SetBool(int32_t id, bool value)
{
    uint32_t index = 0;
    const int result = FindParameter(id, true, kBoolType, index);
    if (result == kParameterDone)
        m_Runtime->m_Values->m_BoolValues[index] = value;
    return result;
}

// Stays silent when the controller itself is not valid and warns only about a wrong index. With 2
// layers, 0 and 1 pass while -1 and 2 are reported. The sign is tested before the cast, which
// would turn -1 into a huge number.
bool AnimatorControllerPlayable::IsLayerIndexValid(int layer) const
{
    if (!IsValid())
        return false;
    if (layer >= 0 && uint32_t(layer) < m_Constant->m_LayerCount)
        return true;
    const std::string message = "Invalid Layer Index '" + std::to_string(layer) + "'";
    LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, m_Controller.GetInstanceID());
    return false;
}

int AnimatorControllerPlayable::GetLayerCount() const
{
    return IsValid() ? int(m_Constant->m_LayerCount) : 0;
}

bool AnimatorControllerPlayable::GetLayerIKPass(int layer) const
{
    return layer >= 0 && layer < GetLayerCount() && m_Constant->m_LayerArray[layer]->m_IKPass;
}

float AnimatorControllerPlayable::GetLayerWeight(int layer) const
{
    // An invalid layer of a valid controller is worth a warning.
    if (IsLayerIndexValid(layer) && uint32_t(layer) < m_Runtime->m_LayerCount)
        return m_Runtime->m_LayerWeights[uint32_t(layer)];
    // Without a usable layer the answer is that of a lone base layer: full weight for layer 0,
    // none for the others.
    return layer == 0 ? 1.0f : 0.0f;
}

void AnimatorControllerPlayable::SetLayerWeight(int layer, float weight)
{
    if (!IsLayerIndexValid(layer) || uint32_t(layer) >= m_Runtime->m_LayerCount)
        return;
    m_Runtime->m_LayerWeights[uint32_t(layer)] = weight;
    // Puts the weight on the mixer at once instead of at the next update. For layer 0 the value is
    // stored, but UpdateLayerWeights keeps the mixer at 1.
    UpdateLayerWeights();
}

// Gives null, without a warning, for a layer that does not exist. The pointer leads into the
// controller memory and is good until that is cleared; layers synced to one machine get the same
// state.
const StateMachineRuntimeState* AnimatorControllerPlayable::GetStateMachineState(int layer) const
{
    if (!IsValid() || layer < 0 || uint32_t(layer) >= m_Constant->m_LayerCount)
        return nullptr;
    return m_Runtime->m_StateMachineMemory[m_Constant->m_LayerArray[uint32_t(layer)]->m_StateMachineIndex].Get();
}

bool AnimatorControllerPlayable::IsInTransition(int layer) const
{
    const StateMachineRuntimeState* state = GetStateMachineState(layer);
    return state != nullptr && state->m_InTransition;
}

// Describes one of the machine's four state slots. `info` is emptied first, so false goes with an
// empty result. Layers of one machine report the same states, since the layer serves just to find
// the machine.
bool AnimatorControllerPlayable::GetStateInfo(int layer, int which, AnimatorStateInfo& info) const
{
    info = AnimatorStateInfo {};
    if (!IsLayerIndexValid(layer))
        return false;
    const uint32_t machineIndex = m_Constant->m_LayerArray[uint32_t(layer)]->m_StateMachineIndex;
    const StateMachineConstant& machine = *m_Constant->m_StateMachineArray[machineIndex];
    const StateMachineRuntimeState& state = *m_Runtime->m_StateMachineMemory[machineIndex];
    uint32_t index = 0;
    float time = 0, duration = 0, modifier = 0;
    switch (which)
    {
    case kCurrentState:
        index = state.m_CurrentStateIndex, time = state.m_CurrentStatePreviousTime, duration = state.m_CurrentStateDuration, modifier = state.m_CurrentStateSpeedModifier;
        break;
    case kNextState:
        // The next slot keeps its last contents after a transition, so it counts only while one is
        // running.
        if (!state.m_InTransition)
            return false;
        index = state.m_NextStateIndex, time = state.m_NextStatePreviousTime, duration = state.m_NextStateDuration, modifier = state.m_NextStateSpeedModifier;
        break;
    // The exit and interrupted slots have no such test and may describe a state left long ago.
    // Callers have to know from elsewhere that they are current, as CollectClipEvents does from
    // `completed`.
    case kExitState:
        index = state.m_ExitStateIndex, time = state.m_ExitStatePreviousTime, duration = state.m_ExitStateDuration, modifier = state.m_ExitStateSpeedModifier;
        break;
    case kInterruptedState:
        index = state.m_InterruptedStateIndex, time = state.m_InterruptedStatePreviousTime, duration = state.m_InterruptedStateDuration, modifier = state.m_InterruptedStateSpeedModifier;
        break;
    default: return false;
    }
    // Also covers a machine that has no states, where index 0 is already out of range.
    if (index >= machine.m_StateConstantCount)
        return false;
    const StateConstant& constant = *machine.m_StateConstantArray[index];
    info.shortNameHash = int32_t(constant.m_NameID);
    info.pathHash = int32_t(constant.m_PathID);
    info.fullPathHash = int32_t(constant.m_FullPathID);
    info.normalizedTime = time;
    info.length = duration;
    info.speed = constant.m_Speed;
    info.speedMultiplier = modifier;
    info.tagHash = int32_t(constant.m_TagID);
    info.loop = constant.m_Loop ? 1 : 0;
    return true;
}

namespace
{
// The subtree side (0 current, 1 next) whose clip inputs play the state, trying `preferred`
// first; -1 for none. Between a transition's end and the next update the mixer's sides still
// stand as they were, so the side follows the state, not its slot.
int SubtreeSideOf(const MotionSetMixer& sets, int32_t fullPathHash, int preferred)
{
    // The order decides when both sides play the same state, as in a transition from a state to
    // itself: asked for the next one, the caller gets side 1 although side 0 matches too.
    for (int n = 0; n < 2; ++n)
    {
        const int side = n == 0 ? preferred : 1 - preferred;
        const StateMixerSide& states = sets.Side(side == 1);
        // More than one input means that there is a clip besides the pose, so input 0 is a real
        // clip whose state can be read.
        if (states.inputCount > 1 && int32_t(states.inputs[0].stateFullPathID) == fullPathHash)
            return side;
    }
    return -1;
}
}

// Lists the clips playing on one side of a layer with their weights. False means a wrong layer, or
// the current state asked for during an interruption; true with an empty list means that nothing
// plays there.
bool AnimatorControllerPlayable::GetClipInfo(int layer, bool current, std::vector<AnimatorClipInfo>& clips) const
{
    clips.clear();
    if (!IsLayerIndexValid(layer))
        return false;
    const LayerConstant& constant = *m_Constant->m_LayerArray[uint32_t(layer)];
    const StateMachineRuntimeState& state = *m_Runtime->m_StateMachineMemory[constant.m_StateMachineIndex];
    // During an interruption the current side shows a frozen pose, which has no clips to report.
    if (current && state.m_InInterruptedTransition)
        return false;
    const MachineRecord& record = m_Machines[constant.m_StateMachineIndex];
    const uint32_t set = constant.m_StateMachineMotionSetIndex;
    if (set >= record.mixers.size() || record.mixers[set] == nullptr)
        return true;
    AnimatorStateInfo info;
    if (!GetStateInfo(layer, current ? kCurrentState : kNextState, info))
        return true;
    const int side = SubtreeSideOf(m_Scratch->stateMachines[constant.m_StateMachineIndex]->scratchSet.motionSets[set].mixer, info.fullPathHash, current ? 0 : 1);
    const AnimationStateMachineMixerPlayable& machineMixer = *record.mixers[set];
    const AnimationPlayable* stateMixer = side >= 0 ? machineMixer.ResolveInput(side) : nullptr;
    if (stateMixer == nullptr)
        return true;
    const float sideWeight = machineMixer.GetInputWeight(side);
    // Stops one short, since the last input is the pose.
    for (int k = 0; k + 1 < stateMixer->GetInputCount(); ++k)
    {
        const auto* node = dynamic_cast<const AnimationClipPlayable*>(stateMixer->ResolveInput(k));
        const float h = stateMixer->GetInputWeight(k);
        if (node == nullptr || node->GetClip() == nullptr || h == 0)
            continue;
        // The weight within the layer: a clip at 0.25 in a state at 0.6 is reported as 0.15. The
        // weight of the layer itself is not included.
        clips.push_back(AnimatorClipInfo {node->GetClip()->GetInstanceID(), h * sideWeight});
    }
    return true;
}

// Adds a record for each clip that has weight in a state playing in this update. The list is added
// to and not cleared, so several controllers can fill one list.
void AnimatorControllerPlayable::CollectClipEvents(std::vector<AnimatorClipEventRecord>& records) const
{
    if (!IsValid())
        return;
    for (uint32_t layer = 0; layer < m_Constant->m_LayerCount; ++layer)
    {
        const LayerConstant& constant = *m_Constant->m_LayerArray[layer];
        const MachineRecord& record = m_Machines[constant.m_StateMachineIndex];
        const uint32_t set = constant.m_StateMachineMotionSetIndex;
        if (set >= record.mixers.size() || record.mixers[set] == nullptr)
            continue;
        const AnimationStateMachineMixerPlayable& machineMixer = *record.mixers[set];
        const MotionSetMixer& sets = m_Scratch->stateMachines[constant.m_StateMachineIndex]->scratchSet.motionSets[set].mixer;
        // The clips of the current and the next state, and of the state a transition left in
        // this update: it played up to the transition's end, and its events in that stretch
        // belong to this update. A side left over from a transition finished earlier plays
        // nothing.
        const StateSlot kinds[3] = {kCurrentState, kNextState, kExitState};
        for (int which = 0; which < 3; ++which)
        {
            AnimatorStateInfo state;
            if (which == 2 && !record.completed)
                continue;
            if (!GetStateInfo(int(layer), kinds[which], state))
                continue;
            // The side is found by state and not by slot. Example: a transition from A to B ends
            // in this update, while the sides still hold A at 0 and B at 1. The current state is
            // now B, so the search starts at side 0, does not match, and finds side 1; the exit
            // state A is found at side 0.
            const int side = SubtreeSideOf(sets, state.fullPathHash, which == 1 ? 1 : 0);
            const AnimationPlayable* stateMixer = side >= 0 ? machineMixer.ResolveInput(side) : nullptr;
            if (stateMixer == nullptr)
                continue;
            const float sideWeight = machineMixer.GetInputWeight(side);
            for (int k = 0; k + 1 < stateMixer->GetInputCount(); ++k)
            {
                const auto* node = dynamic_cast<const AnimationClipPlayable*>(stateMixer->ResolveInput(k));
                const float h = stateMixer->GetInputWeight(k);
                AnimationClip* clip = node != nullptr ? node->GetClip() : nullptr;
                if (clip == nullptr || h == 0)
                    continue;
                AnimatorClipEventRecord event;
                event.clip = clip;
                event.clipInstanceID = clip->GetInstanceID();
                // Together with the previous time this marks the stretch in which the clip's
                // events are due.
                event.time = float(node->GetTime());
                event.previousTime = node->GetPreviousClipTime();
                event.stateInfo = state;
                event.clipInfo = AnimatorClipInfo {clip->GetInstanceID(), h * sideWeight};
                // The state's speed, its multiplier and the node's speed multiply: 2, 0.5 and 1.5
                // give 1.5.
                event.speed = state.speed * state.speedMultiplier * m_Speed;
                event.length = node->GetClipDuration();
                event.looping = node->IsClipLooping();
                event.fireAtZero = true;
                records.push_back(event);
            }
        }
    }
}

// Leaves a request for the next evaluation of the state machine and changes no state itself. The
// state ID is not checked here.
void AnimatorControllerPlayable::CrossFade(int32_t stateID, float normalizedDuration, int layer, float normalizedTime)
{
    if (!IsLayerIndexValid(layer))
        return;
    // The request belongs to the machine, so all layers synced to it change state together.
    const uint32_t machineIndex = m_Constant->m_LayerArray[uint32_t(layer)]->m_StateMachineIndex;
    GotoStateRequest& request = *m_Machines[machineIndex].request;
    // Starts from an empty request, so nothing of an earlier one stays behind; of several calls
    // before an update, the last one counts.
    request = GotoStateRequest {};
    request.stateID = uint32_t(stateID);
    request.transitionDuration = normalizedDuration;
    request.normalizedTimeOffset = normalizedTime;
    // Marks the request as waiting. Without this the machine has no sign that the record was
    // filled.
    m_Runtime->m_StateMachineMemory[machineIndex]->m_ActiveGotoState = true;
}
