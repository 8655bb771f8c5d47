#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/PropertyBinding/IAnimationBinding.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <utility>
#include <vector>

class AnimationClip;
class AnimationState;
class Transform;

// The legacy animation component: a list of clips, one state per clip, played by name. Each
// update advances the enabled states, starts queued clips, fires the clips' events, then samples
// and blends the states into the transforms and properties of the game object's hierarchy.
class Animation : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animation, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum PlayMode
    {
        kStopSameLayer = 0,
        kPlayQueued = 1,
        kStopAll = 4,
    };
    enum CullingType
    {
        kAlwaysAnimate = 0,
        kBasedOnRenderers = 1,
    };

    // One bound property of the hierarchy.
    struct BoundCurveRecord
    {
        BoundCurve bound;
        int32_t targetInstanceID = 0;
        uint32_t stateMask = 0;
        bool reference = false; // an object-reference curve's property
    };

    Animation(MemLabelId label, ObjectCreationMode mode);
    ~Animation() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void DeactivateComponent(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Script operations.
    AnimationClip* GetClip() const;
    void SetClip(AnimationClip* clip);
    void SetPlayAutomatically(bool value) { m_PlayAutomatically = value; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool value);
    int GetCullingType() const { return m_CullingType; }
    void SetCullingType(int type);
    bool Play(const char* name, int mode);
    bool PlayDefaultAnimation(int mode);
    void CrossFade(const char* name, float fadeLength, int mode);
    AnimationState* QueueCrossFade(const char* name, float fadeLength, int queueMode, int playMode);
    void Blend(const char* name, float targetWeight, float fadeLength);
    void Stop();
    void Stop(const char* name);
    void Rewind();
    void Rewind(const char* name);
    void Sample();
    bool IsPlaying() const;
    bool IsPlaying(const char* name);
    AnimationState* GetState(const char* name);
    AnimationState* GetStateAtIndex(int index);
    int GetStateCount();
    void AddClip(AnimationClip* clip, const char* newName, int firstFrame, int lastFrame, bool addLoopFrame);
    void RemoveClip(AnimationClip* clip);
    int GetClipCount() const { return int(m_Animations.size()); }
    void SyncLayer(int layer);

    // The component's own operations.
    void Play(AnimationState& state, int mode);
    void CrossFade(AnimationState& state, float fadeLength, int mode, bool clearQueue);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode);
    AnimationState* CloneAnimationState(AnimationState& state);
    AnimationState* FindStateByClip(AnimationClip* clip);
    void BuildAnimationStates();
    void UpdateAnimation(double now);
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    // In the frame or fixed update list.
    bool IsInUpdateList() const { return managerNode.IsInList(); }

    // Binding and sampling.
    void RebindCurves();
    void SampleAnimation();
    void ClearBoundCurves();
    const std::vector<BoundCurveRecord>& GetBoundCurves() const { return m_BoundCurves; }
    std::vector<AnimationState*>& GetStates() { return m_States; }

    // The frame and fixed update lists' pass; does nothing unless the engine is playing.
    static void UpdateAnimationLists();
    static void CleanupUpdateLists();

private:
    struct QueuedCrossFade
    {
        int playMode;
        int reserved;
        float fadeLength;
        AnimationState* state;
    };

    void ProcessQueue();
    // Fills the copy's curves with the source's between the frames (AddClip's range copy).
    static void CopyClipRange(AnimationClip& source, AnimationClip& copy, int firstFrame, int lastFrame, bool addLoopFrame);
    void DestroyState(size_t index);
    // Deletes the states taken out while the update ran, once it no longer reads them.
    void DeleteRetiredStates();
    void RegisterRenderers();
    void UnregisterRenderers();
    static void OnRendererEvent(void* userData, Object* renderer, int kind);
    bool AnyRendererVisible() const;
    void LogStateNotFound(const char* name) const;
    void LogStateNotAttached(const AnimationState& state) const;
    void SortStates();
    void CacheActiveStates(bool& general);
    void BlendMasked(bool general);
    // The normalised weights of the blend list's states for bound curve c (its mask unless
    // general), into m_BlendWeights.
    void ComputeWeights(size_t c, uint32_t mask, bool general);
    void BlendAdditive();
    bool WriteFloat(BoundCurveRecord& record, float value);
    // Closes a run of field writes to one object: a transform takes its written stored copy
    // at once, any other object is noted to be told after the pass.
    void EndFieldRun(Object* target, bool changed);

    PPtr<AnimationClip> m_Animation;
    dynamic_array<PPtr<AnimationClip>> m_Animations;
    int32_t m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;
    int32_t m_CullingType;

    bool m_Visible;
    // The link into the frame or the fixed update list.
    ListNode<Animation> managerNode {this};
    std::vector<Transform*> affectedTransforms;
    std::vector<int32_t> m_Renderers;
    std::vector<BoundCurveRecord> m_BoundCurves;
    // Each bound target once, as {instance ID, object}: sampling checks these for destruction.
    std::vector<std::pair<int32_t, Object*>> m_BoundTargets;
    // The instance-ID table's erasure count when the targets were last known alive: while no
    // object has left the table since, none of them can have gone.
    uint64_t m_ValidatedErasures;
    // The curve kind of each bound curve: transform curves sample vector or rotation curves.
    std::vector<int> m_CurveFamilies;
    std::vector<AnimationState*> m_States;
    // While the update advances the states, an event handler may take a state out (a clip
    // added under its name): it stays alive here until the update is done with it.
    int m_StatesInUpdate = 0;
    std::vector<AnimationState*> m_RetiredStates;
    AnimationState* activeStates[32];
    int activeStateCount;
    bool m_ActiveStatesChanged;
    uint32_t m_Dirty;
    std::vector<int> syncedLayers;
    std::vector<PPtr<AnimationClip>> ownedClips;
    std::vector<QueuedCrossFade> m_Queue;
    // Scratch of the blend, kept between samplings so that sampling allocates nothing.
    std::vector<AnimationState*> m_BlendList;
    std::vector<float> m_BlendWeights;
    std::vector<int> m_BlendGroups;
    std::vector<float> m_BlendSums;
    // The objects whose fields this sampling changed, told once it is over.
    std::vector<std::pair<int32_t, Object*>> m_AnimatedObjects;
};
