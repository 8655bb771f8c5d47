#include "Runtime/Animation/animator/Animator.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/playables/AnimationMixer.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/avatar/Avatar.h"
#include "Runtime/Animation/animator/AvatarBinding.h"
#include "Runtime/Animation/controller/ControllerConstant.h"
#include "Runtime/Animation/controller/StateMachineRuntime.h"
#include "Runtime/Animation/controller/StateMachineBehaviourSender.h"
#include "Runtime/BaseClasses/ExecutionRestrictionsScope.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableConnections.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

IMPLEMENT_OBJECT_CLASS(Animator)
IMPLEMENT_OBJECT_SERIALIZE(Animator)

namespace
{
// The director stages of the update modes: inside the fixed step for physics, else per frame.
constexpr int kAnimatorFrameStage = 3;
constexpr int kAnimatorFixedStage = 0;
// The object event the animator raises when its bindings are cleared.
constexpr int kObjectEventBindingsCleared = 3;

// The node runs data the controller no longer has: it goes with the bindings.
void OnAnimatorControllerModified(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearBindingsAndController();
}

void OnAnimatorAvatarModified(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearBindings();
}

// Clips resolved anew: the parameters and states carry on over bindings built again.
void OnAnimatorOverrideClipModified(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->RebindController();
}

void OnAnimatorComponentAdded(Object* receiver, int, MessageData& data)
{
    const Zizav::Component* component = data.GetData<Zizav::Component*>();
    if (component != nullptr && component->Is<Renderer>())
        static_cast<Animator*>(receiver)->SetupCulling();
}

}

// A changed or deleted motion drops the bindings; our users hear that a motion went.
void OnAnimatorMotionChanged(Object* receiver, int, MessageData&)
{
    Animator& animator = *static_cast<Animator*>(receiver);
    animator.ClearBindings();
    animator.users.SendMessage(kOnDidDeleteMotion);
}

void OnAnimatorClipEventsChanged(Object* receiver, int, MessageData& data)
{
    const AnimationClip* clip = dynamic_cast<const AnimationClip*>(data.GetData<Object*>());
    Animator& animator = *static_cast<Animator*>(receiver);
    animator.hasAnimationEvents = animator.hasAnimationEvents || clip == nullptr || !clip->GetEvents().empty();
}

namespace
{
void InitializeAnimatorClass()
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<Animator>(), kOnDidModifyAnimatorController, &OnAnimatorControllerModified, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<Animator>(), kOnDidChangeMotionEvents, &OnAnimatorClipEventsChanged, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<Animator>(), kOnDidModifyAvatar, &OnAnimatorAvatarModified, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<Animator>(), kOnDidModifyMotion, &OnAnimatorMotionChanged, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<Animator>(), kOnDidDeleteMotion, &OnAnimatorMotionChanged, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<Animator>(), kOnDidModifyOverrideClip, &OnAnimatorOverrideClipModified, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<Animator>(), kOnDidAddComponent, &OnAnimatorComponentAdded, nullptr);
    vuzuriz::animation::RegisterVuzurizFieldRenames();
    RegisterStateMachineBehaviourMethods();
}
}

// The animator's end of its own graph, named as the controller node expects: in the stages
// of the animator's update mode the director hands every such output first to the update pass
// (state machines, evaluation and writes), then to the event pass.
class AnimatorOutput : public AnimationPlayableOutput
{
public:
    AnimatorOutput(PlayableGraph& graph, Animator* animator)
        : AnimationPlayableOutput(graph, "AnimatorOuput")
        , m_Animator(animator) {}

    void CollectEvaluationSteps(dynamic_array<PlayableOutputStageCallback>& callbacks) const override
    {
        const bool fixed = m_Animator != nullptr && m_Animator->m_UpdateMode == Animator::kAnimatePhysics;
        callbacks.push_back(PlayableOutputStageCallback {&UpdatePassCallback, fixed ? kAnimatorFixedStage : kAnimatorFrameStage});
        callbacks.push_back(PlayableOutputStageCallback {&EvaluatePassCallback, fixed ? kAnimatorFixedStage + 1 : kAnimatorFrameStage + 1});
    }

    // The controller node tells when its subtree changed; other sources get the full check.
    bool BindingsMayBeStale() const override
    {
        const AnimatorControllerPlayable* node = m_Animator != nullptr ? m_Animator->controllerPlayable : nullptr;
        return node == nullptr || m_Animator->GetBoundOutputs().size() > 1 || GetAnimationSource() != node || node->GetSubtreeVersion() != m_BoundVersion;
    }

    // Every bound output's source with the output's weight, in the order they came.
    void CollectSources(std::vector<AnimationOutputSource>& sources) const override
    {
        if (m_Animator == nullptr)
            return;
        const AnimatorControllerPlayable* own = m_Animator->controllerPlayable;
        for (const AnimationPlayableOutput* output : m_Animator->GetBoundOutputs())
            if (AnimationPlayable* source = output->GetAnimationSource())
            {
                // A controller without usable data evaluates nothing.
                if (source == own && !own->IsValid())
                    continue;
                sources.push_back(AnimationOutputSource {source, output->GetWeight()});
            }
    }
    bool MayBindToAnimator() const override { return m_Animator != nullptr; }

    // The hierarchy goes back to rest first, so that the new bindings do not take an animated
    // pose for the rest pose.
    void OnBindingsStale() override
    {
        if (m_Animator != nullptr)
            m_Animator->WriteDefaultValues();
    }
    void OnBindingsBuilt() override
    {
        const AnimatorControllerPlayable* node = m_Animator != nullptr ? m_Animator->controllerPlayable : nullptr;
        m_BoundVersion = node != nullptr ? node->GetSubtreeVersion() : 0;
        if (m_Animator == nullptr)
            return;
        // Every clip evaluated through us, of any graph, tells us of its changes; a set of our
        // own also hears of the other graphs' controllers.
        m_Animator->GatherClips(GetBoundClips());
        m_Animator->RefreshEvaluationContext();
        if (const AnimationOutputBinding* binding = GetBinding())
            m_Animator->CollectAnimatedMaterialRenderers(*binding);
        if (GetSharedSet(GetBoundClips()) == nullptr)
            for (const AnimationOutputSource& source : GetBoundSourceList())
                source.playable->RegisterAssetUsers(m_Animator->clipUsers);
    }

    AvatarSet* GetAvatarSet() const override { return m_Animator != nullptr ? m_Animator->avatarSet.get() : nullptr; }
    ControllerBindingSet* GetControllerBindingSetStorage() const override { return m_Animator != nullptr ? &m_Animator->controllerBindingSet : nullptr; }
    bool DropsConstantTransforms() const override { return m_Animator != nullptr && m_Animator->m_AllowConstantClipSamplingOptimization; }
    bool HasTransformHierarchy() const override { return m_Animator == nullptr || m_Animator->m_HasTransformHierarchy; }

    // The controller's shared set while the output plays the animator's own controller.
    const AnimationSetBindings* GetSharedSet(const std::vector<AnimationClip*>&) const override
    {
        if (m_Animator == nullptr || m_Animator->controllerPlayable == nullptr || GetSourcePlayable() != m_Animator->controllerPlayable ||
            m_Animator->GetBoundOutputs().size() != 1)
            return nullptr;
        RuntimeAnimatorController* controller = m_Animator->m_Controller;
        return controller != nullptr ? controller->GetAnimationSetBindings() : nullptr;
    }

private:
    // The stage's animators in the outputs' order, each with the delta of its clock.
    static void RunPasses(PlayableOutput* const* outputs, size_t count, bool update)
    {
        DirectorManager* director = GetDirectorManagerPtr();
        if (director == nullptr)
            return;
        std::vector<Animator*> animators;
        std::vector<float> deltas;
        animators.reserve(count);
        deltas.reserve(count);
        for (size_t i = 0; i < count; ++i)
        {
            Animator* animator = static_cast<AnimatorOutput*>(outputs[i])->m_Animator;
            if (animator == nullptr || !animator->GetEnabled())
                continue;
            const DirectorFrameTemplate& frame = animator->m_UpdateMode == Animator::kAnimatePhysics ? director->GetFixedFrameRecord() : director->GetFrameRecord();
            animators.push_back(animator);
            deltas.push_back(animator->m_UpdateMode == Animator::kUnscaledTime ? frame.unscaledDelta : frame.gameDelta);
        }
        if (update)
            AnimatorJobs::UpdateAnimators(animators.data(), deltas.data(), animators.size());
        else
            AnimatorJobs::EvaluateAnimators(animators.data(), deltas.data(), animators.size());
    }
    static void UpdatePassCallback(PlayableOutput* const* outputs, size_t count) { RunPasses(outputs, count, true); }
    static void EvaluatePassCallback(PlayableOutput* const* outputs, size_t count) { RunPasses(outputs, count, false); }

public:
    // Cleared when the animator lets go of the graph, which the director deletes later.
    Animator* m_Animator;
    uint32_t m_BoundVersion = 0;
};

void Animator::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeAnimatorClass;
    RegisterObjectClass<Animator>(95, "Animator", options);
}

Animator::Animator(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_CullingMode(kAlwaysAnimate)
    , m_UpdateMode(kNormal)
    , stateFlags(0)
    , m_ApplyRootMotion(false)
    , m_LinearVelocityBlending(false)
    , m_HasTransformHierarchy(true)
    , m_AllowConstantClipSamplingOptimization(true)
    , speed(1.0f)
    , fireEvents(true)
    , controllerUsers(this)
    , avatarUserNode(this)
    , clipUsers(this)
    , hasAnimationEvents(false)
    , graph(nullptr)
    , output(nullptr)
    , controllerPlayable(nullptr)
    , isVisible(true)
    , users(this)
    , m_Recording(label)
{
}

Animator::~Animator() = default;

void Animator::PreDestroyCleanup()
{
    // The renderers outlive us: their events must not reach a freed animator.
    StopTrackingRenderers();
    DestroyGraph();
    // Other graphs' outputs outlive us: they must not reach a freed animator.
    for (AnimationPlayableOutput* output : std::vector<AnimationPlayableOutput*>(GetBoundOutputs()))
        output->ForgetBoundAnimator(this);
    m_Parameters.Clear();
    controllerUsers.Clear();
    avatarUserNode.Clear();
    avatarSet.reset();
    clipUsers.Clear();
    users.Clear();
    Super::PreDestroyCleanup();
}

void Animator::OnLoaded(int mode)
{
    // Added to the manager first (own graph and node), then bound against the hierarchy as
    // loaded.
    Super::OnLoaded(mode);
    if ((stateFlags & kInWriteStage) != 0)
        return;
    Rebind();
    SetupCulling();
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
    // Taken from the manager (the graph stops), then unbound; the graph itself stays.
    Super::DeactivateComponent(mode);
    ReleaseAnimatedMaterialRenderers();
    ClearBindings();
    StopTrackingRenderers();
}

void Animator::CollectAnimatedMaterialRenderers(const AnimationOutputBinding& binding)
{
    std::vector<int32_t> found;
    binding.CollectAnimatedMaterialRenderers(found);
    for (const int32_t id : found)
        if (std::find(animatedMaterialRenderers.begin(), animatedMaterialRenderers.end(), id) == animatedMaterialRenderers.end())
            animatedMaterialRenderers.push_back(id);
}

void Animator::ReleaseAnimatedMaterialRenderers()
{
    for (const int32_t id : animatedMaterialRenderers)
        if (Renderer* renderer = dynamic_cast<Renderer*>(Object::IDToPointer(id)))
            renderer->ClearPropertyBlock();
    animatedMaterialRenderers.clear();
}

void Animator::AddToManager()
{
    if (!IsAddedToManager())
        return;
    CreateOwnGraph();
    if (graph != nullptr)
        graph->Play();
}

void Animator::RemoveFromManager()
{
    // Disabling only stops the graph: the controller node, its state and the bindings stay.
    if (!IsAddedToManager() && graph != nullptr)
        graph->Stop();
}

void Animator::CreateOwnGraph()
{
    DirectorManager* director = GetDirectorManagerPtr();
    if (graph != nullptr || director == nullptr)
        return;
    graph = director->CreateGraph();
    output = graph->CreateOutput<AnimatorOutput>(this);
    output->SetTarget(GetGameObjectPtr());
    graph->SetStage(m_UpdateMode == kAnimatePhysics ? kAnimatorFixedStage : kAnimatorFrameStage);
    graph->SetTimeUpdateMode(m_UpdateMode == kUnscaledTime ? PlayableGraph::kUnscaledGameTime : PlayableGraph::kGameTime);
}

void Animator::DestroyControllerPlayable()
{
    if (controllerPlayable == nullptr)
        return;
    output->SetSourcePlayable(nullptr);
    graph->DestroySubgraph(controllerPlayable->GetHandle());
    controllerPlayable = nullptr;
    controllerUsers.Clear();
    // The bindings were built through the node.
    isBound = false;
    CollectControllerPlayables();
}

void Animator::DestroyGraph()
{
    if (graph == nullptr)
        return;
    DestroyControllerPlayable();
    // The director deletes the output later; it is no longer ours from now on, nor are its
    // bindings, which go through our avatar set.
    output->ClearBinding();
    output->ForgetBoundAnimator(this);
    RemoveBoundOutput(output);
    output->m_Animator = nullptr;
    graph->Destroy();
    graph = nullptr;
    output = nullptr;
}

void Animator::SetUpdateMode(int mode)
{
    if (mode == m_UpdateMode)
        return;
    m_UpdateMode = mode;
    // A graph takes a new stage only while stopped; the controller node and its parameters stay.
    if (graph != nullptr)
    {
        graph->Stop();
        graph->SetStage(m_UpdateMode == kAnimatePhysics ? kAnimatorFixedStage : kAnimatorFrameStage);
        graph->SetTimeUpdateMode(m_UpdateMode == kUnscaledTime ? PlayableGraph::kUnscaledGameTime : PlayableGraph::kGameTime);
        graph->Play();
    }
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller;
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    if (m_Controller == PPtr<RuntimeAnimatorController>(controller))
        return;
    m_Controller = PPtr<RuntimeAnimatorController>(controller);
    // A node runs the controller it was made for: another controller needs a node of its own.
    ClearBindingsAndController();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar;
}

void Animator::SetAvatar(Avatar* avatar)
{
    if (m_Avatar == PPtr<Avatar>(avatar))
        return;
    m_Avatar = PPtr<Avatar>(avatar);
    ClearBindings();
}

const vuzuriz::animation::AvatarConstant* Animator::GetAvatarConstant() const
{
    // Only while linked: an avatar changed or destroyed since has told us, and is read again
    // at the next binding.
    const Avatar* avatar = avatarUserNode.GetList() != nullptr ? static_cast<Avatar*>(m_Avatar) : nullptr;
    return avatar != nullptr ? avatar->GetAsset() : nullptr;
}

void Animator::SetHasTransformHierarchy(bool value)
{
    if (value == m_HasTransformHierarchy)
        return;
    m_HasTransformHierarchy = value;
    ClearBindings();
}

bool Animator::GetSkinningSource(AnimatorSkinningSource& source) const
{
    const AnimationOutputBinding* binding = output != nullptr ? static_cast<const AnimationPlayableOutput*>(output)->GetBinding() : nullptr;
    const AvatarSet* pose = binding != nullptr ? binding->GetAvatarPose() : nullptr;
    if (pose == nullptr)
        return false;
    source = pose->GetSkinningSource();
    return true;
}

bool Animator::IsHuman() const
{
    const vuzuriz::animation::AvatarConstant* constant = GetAvatarConstant();
    return constant != nullptr && constant->IsHuman();
}

void Animator::ClearBindings()
{
    if ((stateFlags & kInWriteStage) != 0)
        return;
    InvokeEvent(kObjectEventBindingsCleared);
    // No job reads the pose past the batch that ran it, so there is no fence to wait for. The
    // output's bindings go through the avatar set: they go first.
    ClearControllerBindings();
    avatarSet.reset();
    // An enabled animator keeps its node, and with it the parameters and states, over the
    // bindings built next; a disabled one lets it go.
    if (!IsAddedToManager() && graph != nullptr)
    {
        graph->Stop();
        DestroyControllerPlayable();
    }
    m_Recording.SetMode(0);
    avatarUserNode.Clear();
    isBound = false;
}

void Animator::ClearBindingsAndController()
{
    if ((stateFlags & kInWriteStage) != 0)
        return;
    ClearBindings();
    DestroyControllerPlayable();
}

void Animator::ClearControllerBindings()
{
    isBound = false;
    // Every node bound through our output (our controller node's subtree and other graphs'
    // sources) lets go of the bindings with them.
    if (output != nullptr)
        output->ClearBinding();
    clipUsers.Clear();
    hasAnimationEvents = false;
    evaluationContext = AnimatorEvaluationContext {};
}

AnimationPlayableOutput* Animator::GetOutput() const
{
    return output;
}

void Animator::Rebind()
{
    const GameObject* gameObject = GetGameObjectPtr();
    if ((stateFlags & kInWriteStage) != 0 || gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    ClearBindings();
    BindSteps();
    if (IsBound())
        controllerPlayable->SetSpeed(speed);
}

void Animator::RebindController()
{
    // An unbound animator binds the clips as they are when next needed.
    if ((stateFlags & kInWriteStage) != 0 || !IsBound())
        return;
    ClearControllerBindings();
    BindController();
    RefreshBoundPlayables();
}

bool Animator::IsBound() const
{
    // A controller may let its node's data go without a message (it refused damaged data).
    return isBound && controllerPlayable != nullptr && controllerPlayable->IsValid();
}

void Animator::WriteDefaultValues()
{
    // Nothing was bound through an avatar set: what the bindings hold was not found at rest.
    AnimationOutputBinding* binding = output != nullptr && avatarSet != nullptr ? output->GetBinding() : nullptr;
    GameObject* gameObject = GetGameObjectPtr();
    if (binding == nullptr || gameObject == nullptr)
        return;
    const uint32_t previous = stateFlags;
    stateFlags |= kInWriteStage;
    // In the fixed step the physics system hears of these writes as of the evaluated ones.
    const uint64_t marks = m_UpdateMode == kAnimatePhysics ? GetTransformChangeDispatch().GetKindInterest(TransformChangeDispatch::kAnimatedBit) : uint64_t(0);
    {
        // A target told of its rest values (a script among them) is told in the middle of the
        // writes, which go on through the binding: what it destroys goes later, as in the
        // write stage.
        const ExecutionRestrictionsScope restriction(kDisableImmediateDestruction);
        binding->WriteDefaultValues(m_ApplyRootMotion ? &gameObject->GetTransform() : nullptr, marks);
    }
    stateFlags = previous;
}

void Animator::OnBoundOutputSourceChanged(Playable* source, int port)
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || source == nullptr)
        return;
    // Down the inputs to the playable that has none, each step at the port the previous
    // connection recorded; a broken chain ends it.
    Playable* leaf = source;
    // An output whose port was never set reads its source's first.
    if (port < 0)
        port = 0;
    while (leaf->GetInputCount() > 0)
    {
        if (port < 0 || port >= leaf->GetInputCount() || leaf->GetInput(port).source == nullptr)
            return;
        const PlayableInputPort& input = leaf->GetInput(port);
        leaf = input.source;
        port = input.sourcePort;
    }
    AnimationPlayable* node = AnimationPlayable::FromPlayable(leaf);
    const bool needsBinding = node != nullptr && (!node->AreBindingsAllocated() || node->NeedsRebind());
    if (needsBinding && IsBound() && output != nullptr && (stateFlags & kInWriteStage) == 0)
    {
        WriteDefaultValues();
        ClearControllerBindings();
        BindController();
        // The bindings built again gather every bound output's clips.
        output->SyncBindings();
        RefreshEvaluationContext();
    }
    CollectControllerPlayables();
}

void Animator::AddBoundOutput(AnimationPlayableOutput* output)
{
    // The evaluation is built again over every output's clips once the sources it evaluates
    // differ (from the hierarchy put back at rest first); an output without a source changes
    // nothing.
    if (!m_Parameters.AddBoundOutput(output))
        return;
    UpdateOutputCulling();
    CollectControllerPlayables();
}

void Animator::RemoveBoundOutput(AnimationPlayableOutput* bound)
{
    if (std::find(GetBoundOutputs().begin(), GetBoundOutputs().end(), bound) == GetBoundOutputs().end())
        return;
    // Our evaluation is built again without its source when next needed; its nodes let go of
    // our bindings then.
    if (bound == output)
    {
        m_Recording.SetMode(0);
        controllerUsers.Clear();
    }
    m_Parameters.RemoveBoundOutput(bound);
    CollectControllerPlayables();
}

bool Animator::BindIfNeeded()
{
    // Unbound means cleared already: the rebinding's clearing step would only drop the
    // bindings other graphs' outputs keep through our output meanwhile.
    if (!isBound)
        BindSteps();
    if (!IsBound())
        return false;
    controllerPlayable->SetSpeed(speed);
    return true;
}

void Animator::BindSteps()
{
    // An animator that never was enabled has no graph; asking it for one must not make one.
    if (graph == nullptr && !IsAddedToManager())
        return;
    if (!BindAvatar())
        return;
    CreateOwnGraph();
    if (graph == nullptr || !CreateControllerPlayable())
        return;
    BindController();
    RefreshBoundPlayables();
}

bool Animator::BindAvatar()
{
    // The avatar is taken as it is now, also without a controller (other graphs' outputs pose
    // through it); a change to it drops these bindings.
    if (avatarUserNode.GetList() == nullptr)
        if (Avatar* avatar = m_Avatar)
            avatar->GetUsers().AddUser(avatarUserNode);
    // A set built before (a binding that stopped short) stays: bindings may go through it.
    if (avatarSet == nullptr)
        BuildAvatarSet(GetAvatarConstant());
    return avatarSet != nullptr;
}

void Animator::FlattenAvatarWorkspace()
{
    // The controller's memory stays: a recorded frame's is copied into it, not put in its place.
    if (m_Controller.IsNull() || controllerPlayable == nullptr || avatarSet == nullptr)
        return;
    avatarSet->FlattenWorkspace();
}

void Animator::BuildAvatarSet(const vuzuriz::animation::AvatarConstant* constant)
{
    // With its transforms optimized away only an avatar's skeleton can take the pose: without
    // one no set is made and the animator stays unbound.
    avatarSet.reset(AvatarSet::Create(constant, GetGameObject().GetTransform(), m_HasTransformHierarchy));
}

bool Animator::CreateControllerPlayable()
{
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return false;
    if (controllerPlayable == nullptr)
    {
        // A controller without usable data still gets its node, which stays invalid and says
        // so once; parameters answer "not valid" until the controller changes.
        controllerPlayable = graph->CreatePlayable<AnimatorControllerPlayable>();
        controllerPlayable->SetOutputCount(1);
        controllerPlayable->SetDrivenByOwner(true);
        controllerPlayable->SetBehaviourAnimator(this);
        controllerPlayable->SetController(controller);
        output->SetTarget(GetGameObjectPtr());
        output->SetSourcePlayable(controllerPlayable);
        // A behaviour's Awake, run while the node made its copies, may have destroyed the
        // controller: it is read again.
        if (RuntimeAnimatorController* still = m_Controller)
            still->GetUsers().AddUser(controllerUsers);
    }
    if (IsAddedToManager())
        graph->Play();
    return true;
}

void Animator::BindController()
{
    // The controller's clips now; the bindings built next gather every bound output's.
    std::vector<AnimationClip*> clips;
    if (RuntimeAnimatorController* controller = m_Controller)
        for (const PPtr<AnimationClip>& reference : controller->GetAnimationClips())
            clips.push_back(reference);
    GatherClips(clips);
    // The controller bindings are built now, over the controller's shared set or one of our
    // own, so that their defaults are the hierarchy as it is at binding.
    if (output != nullptr)
        output->SyncBindings();
    // Reached only with the avatar taken.
    isBound = avatarSet != nullptr && avatarSet->IsValid() && controllerPlayable != nullptr && controllerPlayable->IsValid() && output != nullptr &&
              output->GetBinding() != nullptr;
}

void Animator::CollectControllerPlayables()
{
    m_Parameters.CollectControllerPlayables();
    hasStateMachineBehaviours = false;
    for (const AnimatorControllerPlayable* node : m_Parameters.GetControllerPlayables())
        hasStateMachineBehaviours = hasStateMachineBehaviours || node->HasBehaviours();
}

void Animator::RefreshBoundPlayables()
{
    RefreshEvaluationContext();
    CollectControllerPlayables();
}

void Animator::GatherClips(const std::vector<AnimationClip*>& clips)
{
    clipUsers.Clear();
    hasAnimationEvents = false;
    for (AnimationClip* clip : clips)
        if (clip != nullptr)
        {
            clip->GetUsers().AddUser(clipUsers);
            hasAnimationEvents = hasAnimationEvents || !clip->GetEvents().empty();
        }
}

void Animator::SetCullingMode(int mode)
{
    if (mode == m_CullingMode)
        return;
    m_CullingMode = mode;
    SetupCulling();
}

void Animator::SetupCulling()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    bool visible = true;
    if (m_CullingMode != kAlwaysAnimate)
    {
        trackedRenderers.Track(gameObject->GetTransform(), &OnTrackedRendererEvent, this);
        visible = trackedRenderers.IsAnyRendererVisible();
    }
    else
        StopTrackingRenderers();
    isVisible = visible;
}

void Animator::OnTrackedRendererEvent(void* userData, Object* renderer, int kind)
{
    Animator& animator = *static_cast<Animator*>(userData);
    if (kind == 0)
        animator.SetVisible(true);
    else if (kind == 1)
        animator.SetVisible(animator.trackedRenderers.IsAnyRendererVisible());
    else if (kind == kObjectEventDestroy)
    {
        animator.trackedRenderers.Forget(*renderer);
        animator.SetVisible(animator.trackedRenderers.IsAnyRendererVisible());
    }
}

void Animator::SetVisible(bool visible)
{
    const bool becameVisible = visible && !isVisible;
    isVisible = visible;
    if (!IsAddedToManager())
        return;
    if (becameVisible)
    {
        // Without a clock no frame takes time.
        const TimeManager* time = GetTimeManagerPtr();
        const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
        if (delta == 0 || graph == nullptr)
            return;
        if (BindIfNeeded())
        {
            const bool runUpdate = m_CullingMode == kCullCompletely || avatarSet->IsPending();
            avatarSet->SetPending(true);
            avatarSet->ClearPoseReady();
            const float frameDelta = m_UpdateMode == kUnscaledTime ? time->GetUnscaledDeltaTime() : delta;
            if (runUpdate)
                UpdatePass(frameDelta);
            EvaluatePass(frameDelta);
        }
    }
    UpdateOutputCulling();
}

void Animator::UpdatePass(float deltaTime)
{
    Animator* self = this;
    AnimatorJobs::UpdateAnimators(&self, &deltaTime, 1);
}

void Animator::EvaluatePass(float deltaTime)
{
    Animator* self = this;
    AnimatorJobs::EvaluateAnimators(&self, &deltaTime, 1);
}

void Animator::UpdateOutputCulling()
{
    const bool paused = !isVisible && m_CullingMode == kCullCompletely;
    for (AnimationPlayableOutput* output : GetBoundOutputs())
    {
        Playable* source = output->GetSourcePlayable();
        if (source == nullptr)
            continue;
        source->SetDelay(0);
        if (paused)
            source->Pause();
        else if (source->GetPlayState() != Playable::kPlaying)
            source->Play();
    }
}

void Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, const Vector3f& positionWeight, float rotationWeight, float start, float end,
    int bodyPart)
{
    if (bodyPart < kMatchRoot || bodyPart > kMatchRightHand)
    {
        const std::string message = "MatchTarget: body part " + std::to_string(bodyPart) + " is not one of 0 to 5";
        LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    AnimatorStateInfo info;
    if (!GetAnimatorStateInfo(0, kCurrentStateInfo, info))
        return;
    m_TargetMatch.Start(info.fullPathHash, position, rotation, positionWeight, rotationWeight, start, end, bodyPart);
}

void Animator::UpdateTargetMatching(float deltaTime)
{
    // No match running: nothing to interrupt or correct, and no state to look up for it.
    if (!m_TargetMatch.IsActive())
        return;
    AnimatorStateInfo info;
    const bool playing = GetAnimatorStateInfo(0, kCurrentStateInfo, info);
    if (m_TargetMatch.IsActive() && (IsInTransition(0) || !m_TargetMatch.IsInMatchedState(playing, info)))
        m_TargetMatch.Interrupt();
    GameObject* gameObject = GetGameObjectPtr();
    // Without root motion there is no motion to correct: the match waits.
    const bool motion = evaluationContext.humanoidRootMotion || evaluationContext.genericRootMotion;
    if (!IsBound() || !m_TargetMatch.IsActive() || gameObject == nullptr || !motion)
        return;
    float factor = 1.0f;
    if (!m_TargetMatch.TakeFrame(info.normalizedTime, factor))
        return;
    const Transform& transform = gameObject->GetTransform();
    // The body part where the last pose put it; the root stands in without a humanoid pose.
    Vector3f partPosition = transform.GetPosition();
    Quaternionf partRotation = transform.GetRotation();
    if (m_TargetMatch.GetBodyPart() != kMatchRoot && output != nullptr)
        if (const AnimationOutputBinding* binding = output->GetBinding())
            if (const AvatarSet* pose = binding->GetAvatarPose())
                pose->GetBodyPartTransform(m_TargetMatch.GetBodyPart(), partPosition, partRotation);
    Vector3f deltaPosition = m_RootMotion.GetDeltaPosition();
    Quaternionf deltaRotation = m_RootMotion.GetDeltaRotation();
    m_TargetMatch.CorrectRootMotion(partPosition, partRotation, factor, deltaPosition, deltaRotation);
    m_RootMotion.SetDelta(deltaPosition, deltaRotation, deltaTime);
    m_TargetMatch.EndFrame(factor);
}

void Animator::SetApplyRootMotion(bool apply)
{
    m_ApplyRootMotion = apply;
    RefreshEvaluationContext();
}

void Animator::RefreshEvaluationContext()
{
    evaluationContext = AnimatorEvaluationContext {};
    if (!IsBound())
        return;
    AnimatorEvaluationContext& context = evaluationContext;
    // The output's bindings are built when it is next evaluated: until then the context holds
    // the avatar's part, and takes the bindings' once they are built.
    const AnimationOutputBinding* binding = output != nullptr ? output->GetBinding() : nullptr;
    const AnimationSetBindings* set = binding != nullptr ? controllerBindingSet.animationSet : nullptr;
    const ControllerBindings* bindings = set != nullptr ? &controllerBindingSet.bindings : nullptr;
    context.avatarConstant = GetAvatarConstant();
    context.avatarSet = avatarSet.get();
    context.rootPositionIndex = bindings != nullptr ? bindings->rootPositionIndex : -1;
    context.rootRotationIndex = bindings != nullptr ? bindings->rootRotationIndex : -1;
    context.rootScaleIndex = bindings != nullptr ? bindings->rootScaleIndex : -1;
    context.hasRootBinding = context.rootPositionIndex >= 0 || context.rootRotationIndex >= 0 || context.rootScaleIndex >= 0;
    context.gravityWeightIndex = set != nullptr ? set->gravityWeightIndex : -1;
    context.humanoidRootMotion = context.avatarConstant != nullptr && context.avatarConstant->IsHuman();
    context.rootMotionCurves = set != nullptr && set->hasRootMotionCurves;
    // Root motion is tracked whenever it is applied, and otherwise where something gives the
    // root a motion: the avatar's root-motion node or clips that move the root.
    const bool rootNode = binding != nullptr && binding->GetConstant().hasRootTransform;
    context.genericRootMotion = !context.humanoidRootMotion && (m_ApplyRootMotion || rootNode || context.rootMotionCurves);
    context.linearVelocityBlending = avatarSet->GetInput().m_LinearVelocityBlending;
    context.sourcesOverrideRoot = SourcesOverrideRoot();
    context.animator = this;
}

bool Animator::SourcesOverrideRoot() const
{
    // No playable of this family claims the root by itself, so no source's query over its
    // inputs can answer true: any source an output gives weight keeps the root off. Its tree
    // is not walked to find that out twice a frame.
    for (const AnimationPlayableOutput* output : GetBoundOutputs())
        if (output->GetWeight() > 0 && output->GetAnimationSource() != nullptr)
            return false;
    return true;
}

int32_t Animator::StringToHash(const char* name)
{
    return int32_t(vuzuriz::animation::ValueNameID(name));
}

int Animator::SetFloat(int32_t id, float value)
{
    BindIfNeeded();
    return m_Parameters.SetFloat(id, value);
}

int Animator::SetInteger(int32_t id, int32_t value)
{
    BindIfNeeded();
    return m_Parameters.SetInteger(id, value);
}

int Animator::SetBool(int32_t id, bool value)
{
    BindIfNeeded();
    return m_Parameters.SetBool(id, value);
}

int Animator::SetTrigger(int32_t id)
{
    BindIfNeeded();
    return m_Parameters.SetTrigger(id);
}

int Animator::ResetTrigger(int32_t id)
{
    BindIfNeeded();
    return m_Parameters.ResetTrigger(id);
}

int Animator::GetFloat(int32_t id, float& value)
{
    BindIfNeeded();
    return m_Parameters.GetFloat(id, value);
}

int Animator::GetInteger(int32_t id, int32_t& value)
{
    BindIfNeeded();
    return m_Parameters.GetInteger(id, value);
}

int Animator::GetBool(int32_t id, bool& value)
{
    BindIfNeeded();
    return m_Parameters.GetBool(id, value);
}

void Animator::CrossFade(int32_t stateID, float normalizedDuration, int layer, float normalizedTime)
{
    if (BindIfNeeded())
        controllerPlayable->CrossFade(stateID, normalizedDuration, layer, normalizedTime);
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
    {
        transfer.Transfer(m_Avatar, "m_Avatar");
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
