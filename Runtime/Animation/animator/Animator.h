#pragma once

#include "Runtime/Animation/animator/AnimatorCulling.h"
#include "Runtime/Animation/animator/AnimatorJobs.h"
#include "Runtime/Animation/animator/AnimatorParameters.h"
#include "Runtime/Animation/animator/AnimatorRecording.h"
#include "Runtime/Animation/animator/AnimatorRootMotion.h"
#include "Runtime/Animation/controller/AnimatorStateInfo.h"
#include "Runtime/Animation/animator/AnimatorTargetMatch.h"
#include "Runtime/Animation/ControllerBindings.h"
#include "Runtime/BaseClasses/DependentList.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

#include <cstdint>
#include <memory>
#include <vector>

class AnimationClip;
class AnimationOutputBinding;
class AnimationPlayableOutput;
class Avatar;
class AnimatorControllerPlayable;
class AvatarSet;
class AnimatorOutput;
class Playable;
class PlayableGraph;
class RuntimeAnimatorController;

namespace vuzuriz::animation
{
struct AvatarConstant;
struct ControllerConstant;
}

// Animates a game object from a controller: each frame its layers' state machines advance
// with the parameters scripts set, in the director stage of its update mode.
class Animator : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animator, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum CullingMode
    {
        kAlwaysAnimate = 0,
        kCullUpdateTransforms = 1,
        kCullCompletely = 2,
    };
    enum UpdateMode
    {
        kNormal = 0,
        kAnimatePhysics = 1,
        kUnscaledTime = 2,
    };
    // Results of the parameter operations.
    enum ParameterResult
    {
        kParameterDone = 1,
        kParameterTypeMismatch = 2,
        kParameterNotFound = 4,
        kControllerNotValid = 8,
        kParameterDrivenByCurve = 16,
        // The animator has no output at all, or an output but no controller node.
        kNoBoundOutput = 64,
        kNoControllerPlayable = 0,
    };

    Animator(MemLabelId label, ObjectCreationMode mode);
    ~Animator() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void Reset() override;
    void DeactivateComponent(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    Avatar* GetAvatar() const;
    // A different avatar drops the bindings; the next update binds through it.
    void SetAvatar(Avatar* avatar);
    // The avatar's compiled constant while the animator is linked to a valid avatar.
    const vuzuriz::animation::AvatarConstant* GetAvatarConstant() const;
    bool IsHuman() const;
    // What binding built for the avatar (a default constant without one); null while unbound.
    const AvatarSet* GetAvatarSet() const { return avatarSet.get(); }
    // False when the hierarchy's transforms were optimized away: skinned meshes then take their
    // bones from the animator's pose.
    bool HasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool value);
    // What skinning reads of the pose the avatar gave this animator; false without one.
    bool GetSkinningSource(struct AnimatorSkinningSource& source) const;
    // Drops the bindings; the next update builds them again. An enabled animator keeps its
    // controller node (parameters and states carry on), a disabled one lets it go.
    void ClearBindings();
    // The same, and the controller node goes in any case (its controller changed or went).
    void ClearBindingsAndController();
    // Binds the curves again against the hierarchy as it is now (children renamed, added or
    // removed); an enabled animator's controller parameters and states carry on.
    void Rebind();
    // The controller bindings built again over the clips as they are now (an override changed
    // them); nothing while unbound.
    void RebindController();
    // Bound from a successful binding until the bindings are cleared.
    bool IsBound() const;
    // The renderers whose material properties the bindings animate (instance IDs): each keeps
    // its animated property sheet until the animator is deactivated.
    const std::vector<int32_t>& GetAnimatedMaterialRenderers() const { return animatedMaterialRenderers; }
    // Puts the bound targets back at the values found when binding (the root stays where root
    // motion moved it); nothing without bindings.
    void WriteDefaultValues();
    // Another graph's output on this game object took `source` (read from `port`): when the
    // playable its chain of inputs ends in still needs binding, the hierarchy is put back at
    // rest and the animator binds again, so that neither binding takes an animated pose for
    // the rest pose.
    void OnBoundOutputSourceChanged(Playable* source, int port);
    // Every output that targets this animator, its own first when it came first; others
    // are evaluated with its own and blended by their weights, and write nothing alone.
    void AddBoundOutput(AnimationPlayableOutput* output);
    void RemoveBoundOutput(AnimationPlayableOutput* bound);
    const std::vector<AnimationPlayableOutput*>& GetBoundOutputs() const { return m_Parameters.GetBoundOutputs(); }
    // Some output targets the animator (its own, or another graph's).
    bool HasBoundPlayables() const { return !GetBoundOutputs().empty(); }
    // The controller nodes of the bound outputs' sources, in the outputs' order: parameter
    // writes reach all of them, queries the first.
    std::vector<AnimatorControllerPlayable*> GetControllerPlayables() const { return m_Parameters.GetControllerPlayables(); }
    // Also finds whether some of them has state-machine behaviours.
    void CollectControllerPlayables();
    // Some controller node driving us has state-machine behaviours: only then does the update
    // pass deliver their messages.
    bool HasStateMachineBehaviours() const { return hasStateMachineBehaviours; }
    // The largest layer count seen among the controller nodes; it never goes down.
    int GetMaxLayerCount() const { return m_Parameters.GetMaxLayerCount(); }
    // Some clip the controller plays carries events, so the update pass fires them.
    bool HasAnimationEvents() const { return hasAnimationEvents; }

    int GetCullingMode() const { return m_CullingMode; }
    // A new mode tracks the hierarchy's renderers again (none are tracked in mode 0).
    void SetCullingMode(int mode);
    int GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int mode);
    float GetSpeed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    // Taken into the evaluation context at once: applied root motion is always tracked.
    void SetApplyRootMotion(bool apply);
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    void SetLinearVelocityBlending(bool blend) { m_LinearVelocityBlending = blend; }
    // This frame's root motion in world space, as the update pass found it.
    const Vector3f& GetDeltaPosition() const { return m_RootMotion.GetDeltaPosition(); }
    const Quaternionf& GetDeltaRotation() const { return m_RootMotion.GetDeltaRotation(); }
    // Body parts a match carries onto its target.
    enum MatchBodyPart
    {
        kMatchRoot = 0,
        kMatchBodyCentre = 1,
        kMatchLeftFoot = 2,
        kMatchRightFoot = 3,
        kMatchLeftHand = 4,
        kMatchRightHand = 5,
    };
    // Carries `bodyPart` onto `position` and `rotation` (each axis and the rotation by its
    // weight) while layer 0's current state plays from normalized time `start` to `end`; the
    // root motion of those frames is corrected by the share of the window each frame covers.
    // Leaving the state, or a transition on layer 0, completes the match in that frame. A body
    // part other than the root is found in the humanoid's last pose (the root stands in for it
    // without one); a part outside 0 to 5 is refused.
    void MatchTarget(const Vector3f& position, const Quaternionf& rotation, const Vector3f& positionWeight, float rotationWeight, float start, float end,
        int bodyPart = kMatchRoot);
    bool IsMatchingTarget() const { return m_TargetMatch.IsActive(); }
    const Vector3f& GetVelocity() const { return m_RootMotion.GetVelocity(); }
    const Vector3f& GetAngularVelocity() const { return m_RootMotion.GetAngularVelocity(); }
    // What the passes read of the bindings; all zero while unbound.
    const AnimatorEvaluationContext& GetEvaluationContext() const { return evaluationContext; }
    const ControllerBindingSet& GetControllerBindingSet() const { return controllerBindingSet; }
    // Culling state: always true in culling mode 0, else whether a tracked renderer is visible.
    bool IsVisible() const { return isVisible; }
    // Tracks the first renderer of each game object of the hierarchy (culling modes 1 and 2)
    // and takes its visibility from them.
    void SetupCulling();
    // On becoming visible a fully culled animator (or one that owes an update) catches up at
    // once, unless the game is paused.
    void SetVisible(bool visible);
    const std::vector<int32_t>& GetTrackedRenderers() const { return trackedRenderers.GetTracked(); }
    // Objects that depend on the animator; told when a motion it plays goes.
    DependentList& GetUsers() { return users; }
    // The recorder and its mode: 0 off, 1 playing back, 2 recording; off again once the
    // bindings go. While recording, each evaluate pass that writes the pose records a frame
    // (the root where it stands, the controller's state machines and parameters); a negative
    // speed while recording plays the frames back from the newest, by the speed. Playing back
    // (mode 1 or a negative speed) puts the controller and, with root motion applied, the root
    // back at the frame of the playback time, and advances nothing.
    AnimatorRecording& GetRecording() { return m_Recording; }

    // Parameters by name hash; answers a ParameterResult.
    int SetFloat(int32_t id, float value);
    int SetInteger(int32_t id, int32_t value);
    int SetBool(int32_t id, bool value);
    int SetTrigger(int32_t id);
    int ResetTrigger(int32_t id);
    int GetFloat(int32_t id, float& value);
    int GetInteger(int32_t id, int32_t& value);
    int GetBool(int32_t id, bool& value);
    static int32_t StringToHash(const char* name);

    int GetLayerCount() const { return m_Parameters.GetLayerCount(); }
    // -1 without a controller node; an invalid layer is warned of and answers 1 for layer 0,
    // else 0.
    float GetLayerWeight(int layer) const { return m_Parameters.GetLayerWeight(layer); }
    // Which state a query reads.
    enum StateInfoSlot
    {
        kCurrentStateInfo = 0,
        kNextStateInfo = 1,
    };
    // The record cleared, then filled from the first controller node; the next state only
    // while the layer is in a transition.
    bool GetAnimatorStateInfo(int layer, int which, AnimatorStateInfo& info) const { return m_Parameters.GetAnimatorStateInfo(layer, which, info); }
    // The clips the state plays with their weights, from the first controller node.
    bool GetAnimatorClipInfo(int layer, int which, std::vector<AnimatorClipInfo>& clips) const
    {
        return m_Parameters.GetAnimatorClipInfo(layer, which, clips);
    }
    bool IsInTransition(int layer) const { return m_Parameters.IsInTransition(layer); }
    // Plays (duration 0) or cross-fades to a state of a layer by its name or path hash.
    void CrossFade(int32_t stateID, float normalizedDuration, int layer, float normalizedTime);

    // The update pass: advances every layer's state machine by `deltaTime` seconds, finds the
    // frame's root motion and applies it (or hands it to "OnAnimatorMove").
    void UpdatePass(float deltaTime);
    // The evaluate pass: evaluates the graph and writes the values to the hierarchy; while
    // recording, the frame is recorded `deltaTime` after the last.
    void EvaluatePass(float deltaTime);
    AnimatorControllerPlayable* GetControllerPlayable() const { return controllerPlayable; }
    PlayableGraph* GetGraph() const { return graph; }
    // The output through which the animator's graph writes to its hierarchy.
    AnimationPlayableOutput* GetOutput() const;

private:
    friend class AnimatorOutput;
    friend class AnimatorJobs;

    // Binds when not yet bound; a bound controller node takes the animator's speed.
    bool BindIfNeeded();
    void BindSteps();
    // The steps of binding, in this order. The avatar linked (so that its changes reach us);
    // false when nothing can take the pose (no transforms and no avatar).
    bool BindAvatar();
    // The avatar set over `constant` (a default one without it), unless nothing could take the
    // values.
    void BuildAvatarSet(const vuzuriz::animation::AvatarConstant* constant);
    // With a controller and its node: the avatar workspace made one flat block, as the
    // recorder's frames copy it and put it back.
    void FlattenAvatarWorkspace();
    // The graph and its output, played by the caller; nothing while one exists.
    void CreateOwnGraph();
    // The node of our controller as the output's source; false without a controller.
    bool CreateControllerPlayable();
    void BindController();
    // The controller nodes the bound outputs' sources reach; the outputs' bindings are built
    // when next evaluated.
    void RefreshBoundPlayables();
    // Drops the bindings of every bound output and the clips' user links; the controller node
    // and its state stay.
    void ClearControllerBindings();
    void DestroyGraph();
    void DestroyControllerPlayable();
    // Every clip given tells us of its changes; one with events turns the event pass on.
    void GatherClips(const std::vector<AnimationClip*>& clips);
    // Adds the renderers the output's new binding animates; a renderer listed already stays
    // listed once, so rebinding does not grow the list.
    void CollectAnimatedMaterialRenderers(const AnimationOutputBinding& binding);
    // Every listed renderer drops its animated property sheet; the list is emptied.
    void ReleaseAnimatedMaterialRenderers();
    friend void OnAnimatorClipEventsChanged(Object*, int, struct MessageData&);
    friend void OnAnimatorMotionChanged(Object*, int, struct MessageData&);
    static void OnTrackedRendererEvent(void* userData, Object* renderer, int kind);
    void StopTrackingRenderers() { trackedRenderers.Stop(&OnTrackedRendererEvent, this); }
    // Every bound output's source pauses while a fully culled animator is invisible and plays
    // otherwise, without a delay.
    void UpdateOutputCulling();
    // The context taken from the bindings as they are now, cleared while unbound.
    void RefreshEvaluationContext();
    // True when no bound output with a weight above 0 has a source that leaves the root alone.
    bool SourcesOverrideRoot() const;
    void UpdateTargetMatching(float deltaTime);

    // State flags: guards against scripts re-entering a pass.
    enum : uint32_t
    {
        kInRootMotionStage = 0x02,
        kInIKPass = 0x04,
        kFiringEvents = 0x08,
        // Bindings are neither cleared nor rebuilt while values are written.
        kInWriteStage = 0x10,
    };

    int32_t m_CullingMode;
    int32_t m_UpdateMode;
    uint32_t stateFlags;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    bool m_ApplyRootMotion;
    bool m_LinearVelocityBlending;
    bool m_HasTransformHierarchy;
    bool m_AllowConstantClipSamplingOptimization;
    float speed;
    // Animation events fire only while set.
    bool fireEvents;

    DependentLink controllerUsers;
    // In the avatar's user list while bound, so that "OnDidModifyAvatar" reaches us.
    DependentLink avatarUserNode;
    // Built as binding begins and released when the bindings are cleared, after the output's
    // bindings that go through it.
    std::unique_ptr<AvatarSet> avatarSet;
    // Linked to every clip the controller plays, so that events added to one reach us.
    DependentList clipUsers;
    // Some clip the controller plays carries events; the event pass is skipped otherwise.
    bool hasAnimationEvents;
    bool hasStateMachineBehaviours = false;
    // The bindings were built with the avatar taken; cleared with them.
    bool isBound = false;
    // The animation set the bindings are built over (the controller's shared one or our own),
    // what releases it and the controller bindings: kept here by our output's binding, which
    // releases them when the bindings are cleared.
    ControllerBindingSet controllerBindingSet;
    std::vector<int32_t> animatedMaterialRenderers;
    PlayableGraph* graph;
    AnimatorOutput* output;
    AnimatorControllerPlayable* controllerPlayable;
    // The outputs that target us and the controller nodes their sources reach.
    AnimatorParameters m_Parameters;
    AnimatorBatchState m_BatchState;
    AnimatorEvaluationContext evaluationContext;
    AnimatorRootMotion m_RootMotion;
    AnimatorTargetMatch m_TargetMatch;
    bool isVisible;
    // The renderers whose visibility events reach us.
    AnimatorCulling trackedRenderers;
    DependentList users;
    AnimatorRecording m_Recording;
};
