#pragma once

// The end point of a playable graph that animates a game object: after the graph's stage it
// evaluates its source's animation subtree and writes the values to the target's transforms
// and bound properties. The bindings (which value lands where, each clip's curves in the
// evaluation's layout, the defaults) are built from the clips the subtree plays and rebuilt
// when the subtree changes.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/playables/AnimationPlayable.h"
#include "Runtime/Animation/ControllerBindings.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/PropertyBinding/IAnimationBinding.h"

#include <memory>
#include <vector>

class Animator;
class AvatarSet;
class GameObject;
class Transform;
struct AnimationSetBindings;
struct Quaternionf;
struct Vector3f;

namespace vuzuriz::animation
{
class ClipCurveData;
struct AvatarConstant;
}

struct TransformHierarchy;

// Which bound transforms a write reaches: every one, or only those stored in one hierarchy (a
// write job's own), or only those outside it (what the job left for the main thread).
struct TransformWriteScope
{
    const TransformHierarchy* hierarchy = nullptr;
    bool inside = true;

    bool Takes(const Transform& transform) const;
};

// Sets the given local values of an animated transform; non-zero `marks` adds those systems'
// change bits where a value changed (the physics channel, for an animator in the fixed step).
void WriteAnimatedTransform(Transform& transform, const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale, uint64_t marks);

// One subtree an output's binding evaluates and the weight its result is blended with.
struct AnimationOutputSource
{
    AnimationPlayable* playable = nullptr;
    float weight = 1.0f;
};

// What evaluation reads of a binding besides its set: the defaults (the targets' values at bind
// time), the mask of the values evaluated, and per skeleton node the position, rotation and
// scale value that pose it (-1 for none; no entries without a skeleton).
struct BindingEvaluationRecord
{
    vuzuriz::animation::ValueArray* defaults = nullptr;
    vuzuriz::animation::ValueMask* wanted = nullptr;
    std::vector<vuzuriz::animation::SkeletonNodeBinding> nodeCurveIndices;
};
// Over the set's values, every value wanted and every node's indices -1; null is ignored on
// destruction.
BindingEvaluationRecord* CreateBindingEvaluationRecord(const AnimationSetBindings& set, const vuzuriz::skeleton::Skeleton* skeleton,
    vuzuriz::memory::Allocator& allocator);
void DestroyBindingEvaluationRecord(BindingEvaluationRecord* record, vuzuriz::memory::Allocator& allocator);

// The evaluation constant of one target and the places its values are written to.
class AnimationOutputBinding
{
public:
    // Over a set of its own built from the clips. Through an avatar set (the animator's, which
    // outlives the binding) the paths start at its root; with a humanoid avatar the evaluation
    // is humanoid and the human pose poses the avatar's bones.
    // With `dropConstants`, the trailing transform values the clips hold constant at what the
    // transforms already are are neither evaluated nor written. Without `transformHierarchy`
    // (the target's transforms optimized away) a generic avatar's skeleton takes the transform
    // curves in place of transforms, by the nodes of their paths.
    // With `into` (an animator's own set, which outlives the binding) the set, the bindings and
    // what releases them are kept there; the binding still releases them when it goes.
    AnimationOutputBinding(GameObject& target, const std::vector<AnimationClip*>& clips, AvatarSet* avatar = nullptr,
        bool dropConstants = false, bool transformHierarchy = true, ControllerBindingSet* into = nullptr);
    // Over a set shared with other bindings (a controller's), which outlives this binding.
    AnimationOutputBinding(GameObject& target, const AnimationSetBindings& set, AvatarSet* avatar = nullptr,
        bool dropConstants = false, bool transformHierarchy = true, ControllerBindingSet* into = nullptr);
    // The transform values (in the set's order) evaluated each frame; the rest were dropped.
    uint32_t GetEvaluatedTransformCount() const { return controllerBindingSet.bindings.evaluatedTransformCount; }
    // The cut left out every trailing constant value the set has (false without the cut).
    bool AllConstantsDropped() const { return controllerBindingSet.bindings.allConstantsDropped; }
    const ControllerBindings& GetControllerBindings() const { return controllerBindingSet.bindings; }
    const ControllerBindingSet& GetControllerBindingSet() const { return controllerBindingSet; }
    ~AnimationOutputBinding();
    const AnimationSetBindings& GetSet() const { return *controllerBindingSet.animationSet; }
    AnimationOutputBinding(const AnimationOutputBinding&) = delete;
    AnimationOutputBinding& operator=(const AnimationOutputBinding&) = delete;

    const AnimationEvaluationConstant& GetConstant() const { return m_Constant; }
    // Root motion, then the pose, then the after-evaluation pass, into the binding's result.
    void Evaluate(AnimationPlayable& source);
    // Several subtrees blended by their weights into the binding's result (the first sets,
    // the next add; what the weights leave short is made up from the defaults); one source
    // of weight 1 evaluates straight into the result.
    void EvaluateAnimatorOutputs(const AnimationOutputSource* sources, size_t count);
    // The evaluated values where the result's mask is set; the position and rotation of
    // `keepPlace` (a transform root motion moves instead) are left alone. Transforms that
    // change also get the systems' bits in `changeMarks`.
    void Write(const Transform* keepPlace = nullptr, uint64_t changeMarks = 0);
    // The two halves of Write. The transforms (a humanoid's bones first) within the scope:
    // touching nothing but the binding and the transforms' hierarchies, it may run in a job that
    // owns those; true when some bound transform lay outside the scope. With `keepRoot` (its
    // own values were written before) the avatar root is left alone altogether.
    bool WriteTransforms(const Transform* keepPlace, uint64_t changeMarks, const TransformWriteScope& scope = {}, bool keepRoot = false);
    // The transform the values that pose the avatar root are bound to; null for none.
    Transform* GetBoundRoot() const;
    // The values that pose the avatar root itself alone (its scale alone with
    // `skipPositionAndRotation`), blended from the sources as the whole evaluation blends them,
    // into a result of their own; false when the bindings have none of those values.
    bool EvaluateRootValues(const AnimationOutputSource* sources, size_t count, bool skipPositionAndRotation);
    // What EvaluateRootValues found onto the root as local values, its position and rotation
    // left alone with `skipPositionAndRotation`; in the fixed step the physics system hears of
    // the changes.
    void WriteRootBindings(bool skipPositionAndRotation, bool animatePhysics);
    // The float, integer and object-reference properties, which may reach scripts: main thread.
    void WriteProperties();
    // Starts fetching the bound transforms, which lie scattered in memory, so that they are at
    // hand when the write comes after the evaluation. A hint only: nothing is read of them.
    void FetchTransforms();
    // The cache lines a frame's evaluation and write of this binding read: its own fields,
    // arrays and result, and the bound transforms and their storage entries.
    void CollectFrameLines(std::vector<const void*>& lines);
    // Puts the values captured at binding back onto the targets: float, integer and
    // object-reference properties, a humanoid's bones at the avatar's default pose, then the
    // transforms (`keep`, the one root motion moves, is left alone), so that a binding built
    // next finds the hierarchy at rest. Transforms that change also get the systems' bits in
    // `changeMarks`.
    void WriteDefaultValues(const Transform* keep = nullptr, uint64_t changeMarks = 0);
    const AnimationEvaluationResult& GetResult() const { return *m_Result; }
    // The share of gravity a body moved by the root motion keeps: the gravity weight value the
    // last evaluation gave, 1 where it gave none.
    float GetGravityWeight() const;
    // Appends the instance ID of the renderer of every float curve written into a renderer's
    // material properties, in curve order, unless it equals the last one appended.
    void CollectAnimatedMaterialRenderers(std::vector<int32_t>& renderers) const;
    // The animator's avatar set when the values pose its skeleton; null otherwise.
    const AvatarSet* GetAvatarPose() const { return m_AvatarPose; }
    AvatarSet* GetAvatarPose() { return m_AvatarPose; }

private:
    // The set and what releases it are stored first; then the avatar pose, the controller
    // bindings over the set and the evaluation constant.
    void BuildControllerBindings(GameObject& target, AvatarSet* avatarSet, bool dropConstants, bool transformHierarchy,
        void (*release)(const AnimationSetBindings*), const AnimationSetBindings& set);
    // Each transform value's transform below `root` and each property value's component, where
    // its path leads.
    void BindTargets(const AnimationSetBindings& set, Transform& root, const vuzuriz::skeleton::Skeleton* skeleton, bool transformHierarchy,
        bool skeletonPose);
    // The values that pose the avatar root itself, the first of each kind.
    void FindRootPoseIndices(const Transform& root);
    // One write per bound transform, naming its position, rotation and scale values.
    void GroupTransformWrites();
    // What the evaluation reads of the set: its values, clips and generic bindings.
    void FillEvaluationConstant(const AnimationSetBindings& set);
    // Per skeleton node the transform values of its path (a generic avatar's pose only).
    void AssignNodeCurveIndices(const vuzuriz::skeleton::Skeleton& skeleton);
    // The evaluated values onto what they pose: a humanoid's retarget or a generic skeleton.
    void PoseAvatar(const AnimationEvaluationResult& result);
    void EvaluateInto(AnimationPlayable& source, AnimationEvaluationResult& result);
    // The bound targets' values as they are now become the defaults; the values of skeleton
    // nodes take `defaultPose` (the avatar's, without transforms).
    void ReadDefaultValues(const vuzuriz::skeleton::SkeletonPose* defaultPose);
    // From the last varying transform value on, the cut moves behind each constant value its
    // transform (with `defaultPose`, the skeleton node's default pose) is not already at: the
    // transform values before the cut are evaluated.
    uint32_t FindConstantTransformCut(const vuzuriz::skeleton::SkeletonPose* defaultPose) const;
    void DropConstantTransforms(const vuzuriz::skeleton::SkeletonPose* defaultPose);
    // The skeleton node each transform value poses, in the set's order (-1 for none).
    std::vector<int32_t> TransformValueNodes() const;

    vuzuriz::memory::VuzurizAllocator m_Alloc;
    // The animator's, which outlives the binding (its bindings are cleared first).
    AvatarSet* m_AvatarPose = nullptr;
    AnimationEvaluationResult* m_Result = nullptr;
    // The root's own values evaluated apart, and the mask that picks them; made when first needed.
    AnimationEvaluationResult* m_RootResult = nullptr;
    vuzuriz::animation::ValueMask* m_RootMask = nullptr;
    // Every bound target hears of its destruction from us once, whatever it is bound to; a
    // destroyed one is cleared from every entry at once, so the writers never reach it.
    void TrackControllerBindingTargets();
    void UntrackControllerBindingTargets();
    static void OnControllerBindingTargetEvent(void* userData, Object* object, int kind);
    void WritePropertyValues(const vuzuriz::animation::ValueArray& values, const vuzuriz::animation::ValueMask* mask);

    // Used when no animator keeps the bindings; `controllerBindingSet` is this or the animator's.
    ControllerBindingSet m_OwnBindingSet;
    ControllerBindingSet& controllerBindingSet;
    // The position, rotation and scale values (-1 for none) of one bound transform, so that
    // the writer sets them together and the transform is marked changed once. The transform is
    // kept here as well (cleared with its targets), so the writer reads one array.
    struct TransformWrite
    {
        Transform* transform = nullptr;
        int32_t position = -1;
        int32_t quaternion = -1;
        int32_t scale = -1;
    };
    std::vector<TransformWrite> m_TransformWrites;
    AnimationEvaluationConstant m_Constant;
};

class AnimationPlayableOutput : public PlayableOutput
{
public:
    AnimationPlayableOutput(PlayableGraph& graph, const char* name);
    ~AnimationPlayableOutput() override;

    ScriptingClassPtr GetScriptType() const;
    bool IsOfScriptType(ScriptingClassPtr klass) const;

    void Cleanup() override;
    void CollectEvaluationSteps(dynamic_array<PlayableOutputStageCallback>& list) const override;
    // The stages of the evaluate and events callbacks for a target's update mode (the normal
    // one without a target) and the engine's playing flag.
    static void ChooseStages(int updateMode, bool playing, int& evaluateStage, int& eventsStage);
    int32_t GetAcceptedPlayableKind() const override { return 0; }
    bool SetSourcePlayable(Playable* source) override;
    void SetSourceOutputPort(int port) override;
    // The target going forgets it: its animator lets the output go and the bindings drop.
    void OnObjectDestroyed(Object* object) override;

    // A target with an Animator takes this output into its bound outputs: it evaluates the
    // output's source with its own and this output writes nothing alone.
    void SetTarget(GameObject* target);
    GameObject* GetTarget() const;
    // The cache lines a frame of this output reads after those `lines` holds, each once and at
    // most `most` of them: the output, its target, the bound subtrees' nodes and their inputs,
    // then what only the pose's evaluation reads (the clips' sampling state, the binding's).
    // Returns how many of the lines, from the first, come before that.
    size_t CollectFrameLines(std::vector<const void*>& lines, size_t most);
    // The number of the bindings last built (0 before any): a new number, new bindings.
    uint32_t GetBindingBuild() const { return m_BindingBuild; }
    // The animator this output is bound to; null for none.
    Animator* GetBoundAnimator() const;
    // The animator is going: it must not be told of anything any more.
    void ForgetBoundAnimator(const Animator* animator);
    // The subtrees the bindings evaluate: the source with weight 1 unless the output gathers
    // more.
    virtual void CollectSources(std::vector<AnimationOutputSource>& sources) const;
    // Rebuilds the bindings when the subtrees or their clips changed since they were built.
    void SyncBindings();
    // Drops the bindings: the next evaluation binds against the hierarchy as it is then.
    void ClearBinding() { Detach(); }
    // A set to bind against instead of one built from the subtree's clips; null for none.
    virtual const AnimationSetBindings* GetSharedSet(const std::vector<AnimationClip*>& clips) const;
    // The avatar set of the target's animator, which the bindings go through; null for none.
    virtual AvatarSet* GetAvatarSet() const { return nullptr; }
    // Where the bindings keep their set and controller bindings: the target animator's own
    // set, or null for the binding's.
    virtual ControllerBindingSet* GetControllerBindingSetStorage() const { return nullptr; }
    // Whether the bindings may drop the transform values the clips hold constant.
    virtual bool DropsConstantTransforms() const { return false; }
    // False when the target's transforms below its root were optimized away.
    virtual bool HasTransformHierarchy() const { return true; }
    // The first stage callback's work for this output: evaluate and write (see Write).
    void EvaluateAndWrite(const Transform* keepPlace = nullptr, uint64_t changeMarks = 0);
    // The same in three steps, for a batch whose evaluations run as jobs: the bindings made up
    // to date (false: nothing to evaluate), the evaluation (touching only the binding and the
    // nodes of the sources), then the write.
    bool PrepareEvaluation();
    void EvaluatePrepared();
    void WritePrepared(const Transform* keepPlace = nullptr, uint64_t changeMarks = 0);
    // The write in its two halves (see AnimationOutputBinding): the transforms, any number of
    // times, and once the properties, which ends the prepared evaluation.
    bool WritePreparedTransforms(const Transform* keepPlace, uint64_t changeMarks, const TransformWriteScope& scope, bool keepRoot = false);
    // The bindings made up to date, then the values that pose the target's root alone evaluated
    // and written to it (see AnimationOutputBinding); false when nothing was written.
    bool WriteRootBindings(bool skipPositionAndRotation, bool animatePhysics);
    void WritePreparedProperties();
    // The sources the prepared evaluation reads.
    const std::vector<AnimationOutputSource>& GetPreparedSources() const { return m_Sources; }
    // The second's: the animation events of the frame, gathered from the subtree, then sent to
    // the target's scripts.
    void CollectFrameEvents();
    void FireFrameEvents();
    const std::vector<AnimationEventRecord>& GetFrameEvents() const { return m_FrameEvents; }
    const AnimationOutputBinding* GetBinding() const { return m_Binding.get(); }
    AnimationOutputBinding* GetBinding() { return m_Binding.get(); }

    static void EvaluateOutputs(PlayableOutput* const* outputs, size_t count);
    static void CollectOutputEvents(PlayableOutput* const* outputs, size_t count);

protected:
    // Whether the subtree may have changed since the bindings were built (asked only while
    // bindings exist); an output that knows its subtree answers false to skip the full check.
    virtual bool BindingsMayBeStale() const { return true; }
    // Whether the target's animator may take this output (an animator's own output, once let
    // go, must not come back to it while it waits to be deleted).
    virtual bool MayBindToAnimator() const { return true; }
    // Called before stale bindings are dropped to be built again, while they still exist.
    virtual void OnBindingsStale() {}
    // Called after the bindings were built.
    virtual void OnBindingsBuilt() {}
    // The distinct clips of the sources the bindings were built over.
    const std::vector<AnimationClip*>& GetBoundClips() const { return m_BoundClips; }
    const std::vector<AnimationOutputSource>& GetBoundSourceList() const { return m_Sources; }

public:
    AnimationPlayable* GetAnimationSource() const;

private:
    void Detach();
    static void OnTargetEvent(void* userData, Object* object, int eventKind);
    void WatchTarget(GameObject* target);
    void AttachToTargetAnimator();
    void DetachFromAnimator();
    // The target as the bindings' check each frame needs it: looked up again only once some
    // object has left the instance-ID table since the last look.
    GameObject* SeenTarget();

    PPtr<GameObject> m_Target;
    GameObject* m_SeenTarget = nullptr;
    uint64_t m_SeenTargetErasures = ~uint64_t(0);
    uint32_t m_BindingBuild = 0;
    std::unique_ptr<AnimationOutputBinding> m_Binding;
    std::vector<HPlayable> m_BoundSources;
    std::vector<AnimationOutputSource> m_Sources;
    int32_t m_BoundAnimatorID = 0;
    std::vector<AnimationClip*> m_BoundClips;
    std::vector<AnimationEventRecord> m_FrameEvents;
};
