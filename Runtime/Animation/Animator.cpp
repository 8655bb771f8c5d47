/*
 * Runs the state machines of an animator controller and gives access to their parameters by hashed
 * name. While active, the animator owns a director graph whose output calls UpdatePass at the
 * stage of its update mode. Bind builds the runtime state on first need, from UpdatePass, a
 * parameter call or CrossFade, and ReleaseState throws it all away when the controller changes.
 * The two lifetimes are separate: rebuilding the graph keeps the state machines where they are,
 * while clearing the bindings loses parameter values and starts them afresh. The query methods do
 * not bind, and report nothing or defaults until something else has.
 */
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ControllerConstant.h"
#include "Runtime/Animation/StateMachine.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS(Animator)
IMPLEMENT_OBJECT_SERIALIZE(Animator)

using namespace vuzuriz::animation;

namespace
{
// The director stages of the update modes: inside the fixed step for physics, else per frame.
constexpr int kAnimatorFrameStage = 3;
constexpr int kAnimatorFixedStage = 0;

// The state built from the controller no longer matches it, so it is dropped here and built again
// by the next Bind.
void OnAnimatorControllerModified(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearBindings();
}

void InitializeAnimatorClass()
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<Animator>(), kOnDidModifyAnimatorController, &OnAnimatorControllerModified, nullptr);
    RegisterVuzurizFieldRenames();
}
}

// One record per state machine, not per layer, so it is indexed by machine index. Records live in
// the animator's allocator and go without a destructor call, so a member that owns memory would
// leak.
struct Animator::LayerRecord
{
    StateMachineScratch* scratch = nullptr;
    GotoStateRequest request;
};

// The animator's end of its own graph: after the stage of its update mode the director hands
// every such output to the update pass.
class AnimatorOutput : public PlayableOutput
{
public:
    AnimatorOutput(PlayableGraph& graph, Animator* animator)
        : PlayableOutput(graph, uint32_t(Animator::StringToHash("AnimatorOuput")))
        , m_Animator(animator) {}

    void GetStageCallbacks(dynamic_array<PlayableOutputStageCallback>& callbacks) const override
    {
        // The stage is read from the update mode when the director asks for callbacks, which is
        // why SetUpdateMode needs a new graph.
        callbacks.push_back(PlayableOutputStageCallback {&RunUpdatePasses, m_Animator->m_UpdateMode == Animator::kAnimatePhysics ? kAnimatorFixedStage : kAnimatorFrameStage});
    }

private:
    static void RunUpdatePasses(PlayableOutput* const* outputs, size_t count)
    {
        DirectorManager* director = GetDirectorManagerPtr();
        if (director == nullptr)
            return;
        for (size_t i = 0; i < count; ++i)
        {
            Animator* animator = static_cast<AnimatorOutput*>(outputs[i])->m_Animator;
            // Null for an output whose animator has let go of its graph, which can still be in the
            // director's list.
            if (animator == nullptr)
                continue;
            // The delta has to come from the same clock as the stage: the fixed record for
            // physics, the frame record otherwise. Unscaled time differs from normal only in the
            // field it reads.
            const DirectorFrameTemplate& frame = animator->m_UpdateMode == Animator::kAnimatePhysics ? director->GetFixedFrameRecord() : director->GetFrameRecord();
            animator->UpdatePass(animator->m_UpdateMode == Animator::kUnscaledTime ? frame.unscaledDelta : frame.gameDelta);
        }
    }

public:
    // Cleared when the animator lets go of the graph, which the director deletes later.
    Animator* m_Animator;
};

void Animator::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeAnimatorClass;
    RegisterObjectClass<Animator>(95, "Animator", options);
}

// Nothing is built here. The null m_Constant marks the animator as unbound, and the first Bind
// does the work.
Animator::Animator(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_CullingMode(kAlwaysAnimate)
    , m_UpdateMode(kNormal)
    , m_StateFlags(0)
    , m_ApplyRootMotion(false)
    , m_LinearVelocityBlending(false)
    , m_HasTransformHierarchy(true)
    , m_AllowConstantClipSamplingOptimization(true)
    , m_Speed(1.0f)
    , m_FireEvents(true)
    , m_Allocator(label, 4096)
    , m_Constant(nullptr)
    , m_Runtime(nullptr)
    , m_Layers(nullptr)
    , m_LayerRecordCount(0)
    , m_ConsumedTriggers(nullptr)
    , m_ClipLengths(nullptr)
    , m_ClipCount(0)
    , m_FirstUpdate(true)
    , m_ControllerLink(this)
    , m_Graph(nullptr)
    , m_Output(nullptr)
{
    (void)m_StateFlags;
    (void)m_FireEvents;
}

Animator::~Animator()
{
    ReleaseState();
}

void Animator::PreDestroyCleanup()
{
    // The graph goes first, so that no update can reach UpdatePass and bind again while the rest
    // is taken down. Clearing the link then ends the controller's notices to this object.
    DestroyGraph();
    ReleaseState();
    m_ControllerLink.Clear();
    Super::PreDestroyCleanup();
}

// Loading may have brought in another controller, so state built from the earlier one is dropped.
void Animator::OnLoaded(int mode)
{
    ClearBindings();
    Super::OnLoaded(mode);
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kAlwaysAnimate;
    m_UpdateMode = kNormal;
    m_ApplyRootMotion = false;
    m_HasTransformHierarchy = true;
}

void Animator::DeactivateComponent(int mode)
{
    // Only the graph goes. The bound state is not released here, so ReleaseState is not what ends
    // playback on deactivation.
    DestroyGraph();
    Super::DeactivateComponent(mode);
}

void Animator::AddToManager()
{
    // A graph that already exists is kept; creating a second would lose the only pointer to the
    // first.
    if (m_Graph == nullptr)
        CreateGraph();
}

void Animator::RemoveFromManager()
{
    DestroyGraph();
}

// Without a director m_Graph stays null and no updates arrive until a later AddToManager succeeds.
// The stage is set before Play because it is fixed while the graph plays.
void Animator::CreateGraph()
{
    DirectorManager* director = GetDirectorManagerPtr();
    if (director == nullptr)
        return;
    m_Graph = director->CreateGraph();
    m_Output = m_Graph->CreateOutput<AnimatorOutput>(this);
    m_Graph->SetStage(m_UpdateMode == kAnimatePhysics ? kAnimatorFixedStage : kAnimatorFrameStage);
    m_Graph->Play();
}

void Animator::DestroyGraph()
{
    if (m_Graph == nullptr)
        return;
    // Cut before Destroy, because the output outlives this call and would otherwise point at an
    // animator that may be gone. The output belongs to the graph, so here its pointer is only
    // forgotten.
    m_Output->m_Animator = nullptr;
    m_Graph->Destroy();
    m_Graph = nullptr;
    m_Output = nullptr;
}

void Animator::SetUpdateMode(int mode)
{
    if (mode == m_UpdateMode)
        return;
    m_UpdateMode = mode;
    // The stage is fixed while a graph plays: a new graph runs in the new stage.
    if (m_Graph != nullptr)
    {
        // The bound state is untouched by this, so the state machines carry on from where they
        // were.
        DestroyGraph();
        CreateGraph();
    }
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller;
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    // Assigning the same controller again must not restart its state machines or wipe the
    // parameters.
    if (m_Controller == PPtr<RuntimeAnimatorController>(controller))
        return;
    m_Controller = PPtr<RuntimeAnimatorController>(controller);
    ClearBindings();
}

// Also used when nothing is bound, where it does no harm. The link is cleared as well, and Bind
// adds it again together with the new state.
void Animator::ClearBindings()
{
    ReleaseState();
    m_ControllerLink.Clear();
}

void Animator::ReleaseState()
{
    // Everything built from the controller shares one allocator and goes at once. The
    // controller's constant may already be gone (its asset tells its users after freeing it):
    // nothing here reads it.
    m_Layers = nullptr;
    m_LayerRecordCount = 0;
    m_Runtime = nullptr;
    m_ConsumedTriggers = nullptr;
    m_ClipLengths = nullptr;
    m_ClipCount = 0;
    m_Constant = nullptr;
    // The next bind has to enter its state machines through the initial evaluation again.
    m_FirstUpdate = true;
    // Frees the memory behind all the pointers cleared above, so none of them may be used past
    // this point.
    m_Allocator.Reset();
}

// Cheap to call before each use: a non-null m_Constant means the work is done. It returns false
// without a controller or its asset, and a later call tries again.
bool Animator::Bind()
{
    if (m_Constant != nullptr)
        return true;
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr || controller->GetAsset() == nullptr)
        return false;
    ControllerConstant* constant = controller->GetAsset();
    m_Runtime = CreateControllerRuntimeState(*constant, m_Allocator);
    const uint32_t machines = constant->m_StateMachineCount;
    // Asks for room for at least one record, so a controller with no state machines does not lead
    // to an allocation of size zero. The memory is raw, hence the placement new below.
    m_Layers = static_cast<LayerRecord*>(m_Allocator.Allocate(sizeof(LayerRecord) * (machines == 0 ? 1 : machines), alignof(LayerRecord)));
    m_LayerRecordCount = machines;
    for (uint32_t i = 0; i < machines; ++i)
        new (&m_Layers[i]) LayerRecord {CreateStateMachineScratch(*constant->m_StateMachineArray[i], m_Allocator), GotoStateRequest {}};
    const uint32_t bools = m_Runtime->m_Values->m_BoolCount;
    // One byte per bool slot, because triggers are stored among the bools. The evaluation marks
    // used triggers here and UpdatePass resets them.
    m_ConsumedTriggers = static_cast<uint8_t*>(m_Allocator.Allocate(bools == 0 ? 1 : bools, 4));
    std::memset(m_ConsumedTriggers, 0, bools == 0 ? 1 : bools);
    AnimationClipVector& clips = controller->GetAnimationClipsRef();
    m_ClipCount = uint32_t(clips.size());
    m_ClipLengths = static_cast<float*>(m_Allocator.Allocate(sizeof(float) * (m_ClipCount == 0 ? 1 : m_ClipCount), 4));
    for (uint32_t i = 0; i < m_ClipCount; ++i)
    {
        AnimationClip* clip = clips[i];
        if (clip == nullptr)
        {
            // A missing clip keeps its slot with length 0, so that indexes still match the
            // controller's clip list. A clip ranging from 0.5 to 2 gets 1.5.
            m_ClipLengths[i] = 0;
            continue;
        }
        const std::pair<float, float> range = clip->ComputeRange();
        m_ClipLengths[i] = range.second - range.first;
    }
    // Set only after everything is built, so code that finds m_Constant non-null may use m_Runtime
    // and m_Layers without further tests.
    m_Constant = constant;
    // Registers for the controller's change notices, which lead back to ClearBindings.
    controller->GetUsers().AddUser(m_ControllerLink);
    return true;
}

// Steps each state machine once, then resets the used triggers. The first pass after a bind uses a
// delta of 0 and the initial evaluation, so time that went by before the bind does not move the
// state on.
void Animator::UpdatePass(float deltaTime)
{
    if (!Bind())
        return;
    ValueArray& values = *m_Runtime->m_Values;
    for (uint32_t m = 0; m < m_Constant->m_StateMachineCount; ++m)
    {
        LayerRecord& layer = m_Layers[m];
        StateMachineInput input;
        input.deltaTime = m_FirstUpdate ? 0.0f : deltaTime;
        input.clips = ClipLengths {m_ClipLengths, m_ClipCount};
        input.speed = m_Speed;
        input.parameters = ParameterSource {m_Constant->m_Values.Get(), &values};
        // Points at the stored request rather than a copy, so what CrossFade wrote reaches the
        // evaluation of this machine.
        input.request = &layer.request;
        input.firstEval = m_FirstUpdate ? 1 : 0;
        StateMachineContext context;
        input.context = &context;
        input.layerIndex = int32_t(m);
        input.consumedTriggers = m_ConsumedTriggers;
        StateMachineResult result;
        StateMachineRuntimeState& state = *m_Runtime->m_StateMachineMemory[m];
        if (m_FirstUpdate)
            EvaluateStateMachineInitial(*m_Constant->m_StateMachineArray[m], input, result, state, *layer.scratch);
        else
            EvaluateStateMachine(*m_Constant->m_StateMachineArray[m], input, result, state, *layer.scratch);
    }
    if (const ValueArrayConstant* table = m_Constant->m_Values.Get())
        ResetConsumedTriggers(*table, values, m_ConsumedTriggers);
    // Cleared only after the loop, since each machine needs its own initial evaluation.
    m_FirstUpdate = false;
}

// Scripts hold the hash as a signed number. The casts to and from unsigned keep all 32 bits, so a
// negative ID is as valid as a positive one.
int32_t Animator::StringToHash(const char* name)
{
    return int32_t(ValueNameID(name));
}

// Binds on demand, so parameters can be set before the first update. On success index is the slot
// within the array of that type, not the position in the table; on failure it is left unwritten,
// so callers test the result before using it.
int Animator::FindParameter(int32_t id, uint32_t type, uint32_t& index)
{
    if (!Bind())
        return kControllerNotValid;
    const ValueArrayConstant* table = m_Constant->m_Values.Get();
    const int32_t at = FindValueIndex(table, uint32_t(id));
    if (at < 0)
        return kParameterNotFound;
    const ValueConstant& entry = table->m_ValueArray[uint32_t(at)];
    if (entry.m_Type != type)
        return kParameterTypeMismatch;
    index = entry.m_Index;
    return kParameterDone;
}

int Animator::SetFloat(int32_t id, float value)
{
    uint32_t index = 0;
    const int result = FindParameter(id, kFloatType, index);
    if (result == kParameterDone)
        m_Runtime->m_Values->m_FloatValues[index] = value;
    return result;
}

int Animator::SetInteger(int32_t id, int32_t value)
{
    uint32_t index = 0;
    const int result = FindParameter(id, kIntType, index);
    if (result == kParameterDone)
        m_Runtime->m_Values->m_IntValues[index] = value;
    return result;
}

// A trigger is refused with a type mismatch, although it is stored in the same array; SetTrigger
// is the way to set one.
int Animator::SetBool(int32_t id, bool value)
{
    uint32_t index = 0;
    const int result = FindParameter(id, kBoolType, index);
    if (result == kParameterDone)
        m_Runtime->m_Values->m_BoolValues[index] = value;
    return result;
}

// The value stays true until an update finds the trigger used or ResetTrigger clears it, so
// setting it twice before an update has the effect of one call.
int Animator::SetTrigger(int32_t id)
{
    uint32_t index = 0;
    const int result = FindParameter(id, kTriggerType, index);
    if (result == kParameterDone)
        m_Runtime->m_Values->m_BoolValues[index] = true;
    return result;
}

int Animator::ResetTrigger(int32_t id)
{
    uint32_t index = 0;
    const int result = FindParameter(id, kTriggerType, index);
    if (result == kParameterDone)
        m_Runtime->m_Values->m_BoolValues[index] = false;
    return result;
}

int Animator::GetFloat(int32_t id, float& value)
{
    uint32_t index = 0;
    const int result = FindParameter(id, kFloatType, index);
    // Failure writes 0 instead of leaving the caller's value alone.
    value = result == kParameterDone ? m_Runtime->m_Values->m_FloatValues[index] : 0.0f;
    return result;
}

int Animator::GetInteger(int32_t id, int32_t& value)
{
    uint32_t index = 0;
    const int result = FindParameter(id, kIntType, index);
    value = result == kParameterDone ? m_Runtime->m_Values->m_IntValues[index] : 0;
    return result;
}

int Animator::GetBool(int32_t id, bool& value)
{
    uint32_t index = 0;
    int result = FindParameter(id, kBoolType, index);
    // Reading accepts triggers too, since both kinds live in the bool array. A second mismatch
    // means the parameter is a number, and the value comes back false.
    if (result == kParameterTypeMismatch)
        result = FindParameter(id, kTriggerType, index);
    value = result == kParameterDone && m_Runtime->m_Values->m_BoolValues[index];
    return result;
}

int Animator::GetLayerCount() const
{
    const RuntimeAnimatorController* controller = m_Controller;
    // Prefers the bound constant but falls back to the controller's asset, so the count is right
    // before the first bind. The method is const and cannot bind by itself.
    const ControllerConstant* constant = m_Constant != nullptr ? m_Constant : (controller != nullptr ? const_cast<RuntimeAnimatorController*>(controller)->GetAsset() : nullptr);
    return constant == nullptr ? 0 : int(constant->m_LayerCount);
}

float Animator::GetLayerWeight(int layer) const
{
    // Negative layers are ruled out before the cast, which would turn them into huge numbers.
    // Unbound animators report 0.
    if (m_Runtime == nullptr || layer < 0 || uint32_t(layer) >= m_Runtime->m_LayerCount)
        return 0.0f;
    return m_Runtime->m_LayerWeights[uint32_t(layer)];
}

// info is reset first, so a false return leaves defaults and not old data. A layer leads to its
// machine through m_StateMachineIndex. Fixed properties such as hashes, speed and loop come from
// the constant; time, duration and speed multiplier come from the running state.
bool Animator::FillStateInfo(int layer, bool next, AnimatorStateInfo& info) const
{
    info = AnimatorStateInfo {};
    if (m_Constant == nullptr || layer < 0 || uint32_t(layer) >= m_Constant->m_LayerCount)
        return false;
    const uint32_t machineIndex = m_Constant->m_LayerArray[uint32_t(layer)]->m_StateMachineIndex;
    const StateMachineConstant& machine = *m_Constant->m_StateMachineArray[machineIndex];
    const StateMachineRuntimeState& state = *m_Runtime->m_StateMachineMemory[machineIndex];
    // The next state's fields mean something only during a transition.
    if (next && !state.m_InTransition)
        return false;
    const uint32_t index = next ? state.m_NextStateIndex : state.m_CurrentStateIndex;
    // Guards against a state index that names no state of this machine.
    if (index >= machine.m_StateConstantCount)
        return false;
    const StateConstant& constant = *machine.m_StateConstantArray[index];
    info.fullPathHash = int32_t(constant.m_FullPathID);
    info.shortNameHash = int32_t(constant.m_NameID);
    info.tagHash = int32_t(constant.m_TagID);
    info.normalizedTime = next ? state.m_NextStatePreviousTime : state.m_CurrentStatePreviousTime;
    info.length = next ? state.m_NextStateDuration : state.m_CurrentStateDuration;
    info.speed = constant.m_Speed;
    info.speedMultiplier = next ? state.m_NextStateSpeedModifier : state.m_CurrentStateSpeedModifier;
    info.loop = constant.m_Loop;
    return true;
}

bool Animator::GetCurrentStateInfo(int layer, AnimatorStateInfo& info) const
{
    return FillStateInfo(layer, false, info);
}

bool Animator::GetNextStateInfo(int layer, AnimatorStateInfo& info) const
{
    return FillStateInfo(layer, true, info);
}

bool Animator::IsInTransition(int layer) const
{
    if (m_Constant == nullptr || layer < 0 || uint32_t(layer) >= m_Constant->m_LayerCount)
        return false;
    return m_Runtime->m_StateMachineMemory[m_Constant->m_LayerArray[uint32_t(layer)]->m_StateMachineIndex]->m_InTransition;
}

// Only files a request; the switch happens in the next UpdatePass. The request belongs to the
// state machine, so a second call before that update replaces the first, even when it came through
// another layer on the same machine.
void Animator::CrossFade(int32_t stateID, float normalizedDuration, int layer, float normalizedTime)
{
    if (!Bind() || layer < 0 || uint32_t(layer) >= m_Constant->m_LayerCount)
        return;
    const uint32_t machineIndex = m_Constant->m_LayerArray[uint32_t(layer)]->m_StateMachineIndex;
    GotoStateRequest& request = m_Layers[machineIndex].request;
    request = GotoStateRequest {};
    request.stateID = uint32_t(stateID);
    request.transitionDuration = normalizedDuration;
    request.normalizedTimeOffset = normalizedTime;
    m_Runtime->m_StateMachineMemory[machineIndex]->m_ActiveGotoState = true;
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    // This one template serves the different kinds of transfer, so the order of fields and the
    // Align calls define the stored layout. Changing either calls for a new version and a branch
    // for older data.
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
    {
        transfer.Transfer(m_Controller, "m_Controller");
        return;
    }
    else
    {
        transfer.Transfer(m_Avatar, "m_Avatar");
        transfer.Transfer(m_Controller, "m_Controller");
        transfer.Transfer(m_CullingMode, "m_CullingMode");
        transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kReferenceFieldMetaFlag);
        transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kReferenceFieldMetaFlag);
        if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        {
            // Version 2 and older chose the fixed step with a flag.
            if (transfer.FileVersionAtMost(2))
            {
                // Overrides the m_UpdateMode transferred above: a stored true becomes
                // kAnimatePhysics, false becomes kNormal.
                bool animatePhysics = false;
                transfer.Transfer(animatePhysics, "m_AnimatePhysics");
                m_UpdateMode = animatePhysics ? kAnimatePhysics : kNormal;
            }
        }
        transfer.Align();
        transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kReferenceFieldMetaFlag);
        transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization", kReferenceFieldMetaFlag);
        transfer.Align();
    }
}
