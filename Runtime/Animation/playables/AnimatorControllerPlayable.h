#pragma once

// Runs one animator controller inside a playable graph: it owns the controller's per-instance
// parameters and state machine states, advances the state machines once per frame and plays
// the states' clips through a private subtree (a layer mixer, one state machine mixer per
// layer, a current and a next state mixer of clip nodes under each).

#include "Runtime/Animation/playables/AnimationMixer.h"
#include "Runtime/Animation/playables/AnimationPlayable.h"
#include "Runtime/Animation/controller/StateMachineBehaviourSender.h"
#include "Runtime/Animation/VuzurizMemory.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <vector>

class Animator;
class RuntimeAnimatorController;
struct AnimatorClipEventRecord;
struct AnimatorClipInfo;
struct AnimatorStateInfo;

namespace vuzuriz::animation
{
struct ControllerConstant;
struct ControllerRuntimeState;
struct ControllerScratch;
struct MotionSetMixer;
struct StateMachineScratch;
struct StateMachineRuntimeState;
struct GotoStateRequest;
}

class AnimatorControllerPlayable : public AnimationPlayable, public IStateMachineBehaviourSender
{
public:
    // Results of the parameter operations (bit values).
    enum ParameterResult
    {
        kParameterDone = 1,
        kParameterTypeMismatch = 2,
        kParameterNotFound = 4,
        kControllerNotValid = 8,
        kParameterDrivenByCurve = 16,
    };
    // The state slots GetStateInfo reads.
    enum StateSlot
    {
        kCurrentState = 0,
        kNextState = 1,
        kExitState = 2,
        kInterruptedState = 3,
    };

    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    ScriptingClassPtr GetScriptType() const override;
    bool IsOfType(ScriptingClassPtr klass) const override;
    void PrepareFrame(const PlayableFrameData& frame) override;
    void OnDestroy() override;

    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;
    void EvaluatePose(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output) override;
    void CollectClips(std::vector<AnimationClip*>& clips) override;
    void CollectControllers(std::vector<AnimationPlayable*>& controllers) override;
    void RegisterAssetUsers(DependentList& users) override;
    void CollectEvents(float weight, std::vector<AnimationEventRecord>& events) override;
    // Each layer's state machine mixer sees that layer's own result, so that its pose node
    // freezes the layer and not the blend of every layer.
    void AfterEvaluation(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output) override;
    void AllocateBindings(const AnimationEvaluationConstant& constant) override;
    void DeallocateBindings() override;
    Object* GetAsset() override;

    void SetController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetController() const;
    // The controller's data goes: the node lets go of it and stays invalid until it is built
    // again (a new controller, or Rebuild).
    void ReleaseControllerData();
    // Builds the memory and the subtree again (the controller's data changed).
    void Rebuild();
    // A node waiting for the graph to destroy it (its animator took another controller) runs no
    // more states and tells no behaviours.
    bool IsValid() const override { return m_Runtime != nullptr && (GetFlags() & kBeingDestroyed) == 0; }
    // Set by an owner that advances the node itself with its own time: the graph's own
    // process step then leaves the state machines alone.
    void SetDrivenByOwner(bool driven) { m_DrivenByOwner = driven; }
    // The owner's speed multiplier of every state.
    void SetSpeed(float speed) { m_Speed = speed; }

    // Advances every state machine by dt seconds and drives the subtree from the result.
    void UpdateStateMachines(float dt);
    // The same in two steps: the state machines advanced, which touches nothing but the node's
    // controller memory and scratch unless behaviours are told of sub-state machines (a job may
    // run it for a node without behaviours); then the consumed triggers reset, the layer
    // weights set and the subtree driven, which reconnects the graph's nodes.
    // False when a behaviour's callback tore the controller's memory down on the way: the
    // update stopped there and nothing may be driven from it.
    bool AdvanceStateMachines(float dt);
    void DriveFromStateMachines();
    // Puts the clips of each state machine's current and next state on their clip nodes, as
    // the last update left them (bound anew where the bindings are allocated).
    void BindStateClips();
    // The first evaluation is over: later ones search transitions.
    void MarkStarted();
    // What the recorder copies of the node: its state machines, layer weights and parameters.
    const vuzuriz::animation::ControllerRuntimeState* GetRuntimeState() const { return m_Runtime; }
    // Playback: a recorded copy's state machines, layer weights and parameters replace the
    // node's own (false for a copy of another controller's), and the graph's own process step
    // leaves them alone until `EndPlayback`.
    bool RestoreRuntimeState(const vuzuriz::animation::ControllerRuntimeState& copy);
    void EndPlayback();
    bool IsInPlayback() const;

    int GetFloat(int32_t id, float& value) const;
    int SetFloat(int32_t id, float value);
    int GetInteger(int32_t id, int32_t& value) const;
    int SetInteger(int32_t id, int32_t value);
    int GetBool(int32_t id, bool& value) const;
    int SetBool(int32_t id, bool value);
    int SetTrigger(int32_t id) { return SetBool(id, true); }
    int ResetTrigger(int32_t id) { return SetBool(id, false); }

    bool IsLayerIndexValid(int layer) const;
    int GetLayerCount() const;
    // Whether the layer runs an IK pass; false for a layer it does not have.
    bool GetLayerIKPass(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    // How far the root position curves of the playing clips move and their root rotation curves
    // turn over the last update, blended as the pose blends; false when no playing clip has
    // such a curve.
    bool GetRootDelta(Vector3f& delta, Quaternionf& turn, const RootDeltaBlend& blend) const;
    bool IsInTransition(int layer) const;
    const vuzuriz::animation::StateMachineRuntimeState* GetStateMachineState(int layer) const;
    bool GetStateInfo(int layer, int which, AnimatorStateInfo& info) const;
    bool GetClipInfo(int layer, bool current, std::vector<AnimatorClipInfo>& clips) const;
    // One record per clip a layer's current or next state played this update, with the
    // state's and the clip's records, for the clips' events.
    void CollectClipEvents(std::vector<AnimatorClipEventRecord>& records) const;
    // Plays (duration 0) or cross-fades to a state of a layer by its name or path hash.
    void CrossFade(int32_t stateID, float normalizedDuration, int layer, float normalizedTime);

    // The animator whose script object the behaviours' methods receive.
    void SetBehaviourAnimator(Animator* animator);
    Animator* GetBehaviourAnimator() const { return m_Sender.GetAnimator(); }
    // The animator that one of this node's graph outputs drives through this node, if any.
    Animator* FindDrivenAnimator() const;
    bool HasBehaviours() const override { return !m_Behaviours.empty(); }
    // One instance per behaviour of the controller, made for this node (a shared one is the
    // controller's own object); true when the node has behaviours afterwards.
    bool CreateBehaviours();
    // Destroys the node's own instances and forgets every entry.
    void DestroyBehaviours();
    // The controller's "m_MultiThreadedStateMachine" as taken when it was assigned; false while
    // the node has behaviours, whose callbacks need the main thread.
    bool CanRunMultithreaded() const override { return m_Multithreaded && m_Behaviours.empty(); }
    // Delivers the state messages of the last update that are in the mask to the behaviours of
    // the states concerned, then drops them; true when some behaviour's method ran.
    bool SendPendingStateMessages(uint32_t mask);
    StateMachineBehaviourSender& GetBehaviourSender() { return m_Sender; }
    const dynamic_array<int32_t>& GetBehaviours() const override { return m_Behaviours; }
    const StateMachineBehaviourVectorDescription* GetBehaviourDescription() const override;

    AnimationLayerMixerPlayable* GetLayerMixer() const { return m_LayerMixer; }
    // The controller memory and scratch the state machines advance in, and the records that
    // drive the subtree from them.
    void CollectFrameMemory(AnimationFrameMemory& memory) const override;
    // Changes whenever the subtree gets nodes or clips its bindings do not cover yet.
    uint32_t GetSubtreeVersion() const { return m_SubtreeVersion; }

private:
    class BehaviourContext;
    static void FollowInterruption(AnimationStateMachineMixerPlayable& machineMixer, vuzuriz::animation::MotionSetMixer& sets, bool inTransition, bool interrupted);
    struct MachineRecord
    {
        vuzuriz::animation::GotoStateRequest* request = nullptr;
        // One per motion set; null where no layer plays that set.
        std::vector<AnimationStateMachineMixerPlayable*> mixers;
        // Per motion set and side (current, next): the state mixer and its clip nodes.
        std::vector<AnimationMixerPlayable*> stateMixers;
        std::vector<std::vector<AnimationClipPlayable*>> clipNodes;
        // The behaviour messages of the last update: for the state left or played on, for
        // the state entered or played on as next, and for an interrupted next state; the
        // flag says a transition ended (the first set goes to the state it left).
        uint32_t pending[3] = {0, 0, 0};
        bool completed = false;
    };

    // The record of the state a clip side plays (by its full path), for its clips' events; a
    // zero record when no slot of the machine's first layer plays it.
    AnimatorStateInfo SideStateInfo(uint32_t machine, int32_t fullPathHash) const;
    void BuildMemory();
    // Which states a state machine plays, before and after an update.
    struct MachineStates
    {
        uint32_t current = 0;
        uint32_t next = 0;
        uint32_t interrupted = 0;
        bool inTransition = false;
    };
    static MachineStates StatesOf(const vuzuriz::animation::StateMachineRuntimeState& state);
    static void NotePendingMessages(MachineRecord& record, const MachineStates& before, const MachineStates& after, bool first);
    void BuildGraph();
    void TearDownGraph();
    void ClearMemory();
    void UpdateLayerWeights();
    // Puts the state machines' clips, times and weights on the subtree's nodes.
    void DriveSubtree();
    // Done with the value's index when the parameter exists, is not driven by a curve (for a
    // setter) and has the type asked for.
    int FindParameter(int32_t id, bool setter, uint32_t type, uint32_t& index) const;
    // The parameters that float curves of the animator's own object animate: which binding
    // drives each, the evaluation's values with theirs written in, and the mask of their values.
    void BuildCurveMap(const AnimationEvaluationConstant& constant);
    void ReleaseCurveMap();
    // The float value index of the binding that drives parameter p, -1 when none drives it.
    int32_t CurveValueIndex(uint32_t p) const;
    float ParameterAsFloat(uint32_t p) const;
    void SetParameterFromFloat(uint32_t p, float value);

    PPtr<RuntimeAnimatorController> m_Controller;
    // The controller whose data the memory was built over; it tells us before the data goes.
    RuntimeAnimatorController* m_PlayedController = nullptr;
    vuzuriz::memory::ChainedAllocator m_Memory;
    vuzuriz::animation::ControllerConstant* m_Constant = nullptr;
    vuzuriz::animation::ControllerRuntimeState* m_Runtime = nullptr;
    vuzuriz::animation::ControllerScratch* m_Scratch = nullptr;
    // Counts the times the memory went, so that an update sees its records replaced under it.
    uint32_t m_MemoryGeneration = 0;
    std::vector<MachineRecord> m_Machines;
    std::vector<float> m_ClipLengths;
    std::vector<int32_t> m_CurveMap;
    const AnimationEvaluationConstant* m_BoundConstant = nullptr;
    vuzuriz::animation::ValueArray* m_ParameterValues = nullptr;
    vuzuriz::animation::ValueMask* m_CurveMask = nullptr;
    AnimationLayerMixerPlayable* m_LayerMixer = nullptr;
    uint32_t m_SubtreeVersion = 0;
    bool m_DrivenByOwner = false;
    bool m_FirstUpdate = true;
    float m_Speed = 1.0f;
    bool m_Multithreaded = true;
    dynamic_array<int32_t> m_Behaviours = dynamic_array<int32_t>(kMemAnimation);
    // Whether each entry is this node's own copy (destroyed with it).
    std::vector<bool> m_OwnedBehaviours;
    StateMachineBehaviourSender m_Sender {*this};
};
