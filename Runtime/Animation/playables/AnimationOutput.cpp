/*
 * Drives an animated game object from a playable graph through two callbacks that
 * CollectEvaluationSteps registers. EvaluateOutputs runs PrepareEvaluation, EvaluatePrepared and
 * WritePrepared in that order, and CollectOutputEvents afterwards gathers the frame's events and
 * sends them. SyncBindings compares the current sources and clips with the ones the binding was
 * built over, and rebuilds only on a difference. The list m_Sources doubles as the state between
 * the steps: filled means an evaluation is prepared, and the final write empties it. An output
 * taken by an animator skips its own evaluation and write but still sends its events.
 */
#include "Runtime/Animation/playables/AnimationOutput.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationEvents.h"
#include "Runtime/Animation/scripting/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/animator/AvatarBinding.h"
#include "Runtime/Animation/clips/ClipSamplingBuilder.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Graphics/renderer/RendererAnimationBinding.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>
#include <utility>
#include <memory>

using namespace vuzuriz::animation;
using vuzuriz::math::float4;

namespace
{
// The first and second stage callbacks by playing flag, for a target without its own update
// mode (normal updates).
constexpr int kEvaluatePhasePlaying = 3;
constexpr int kEvaluatePhaseStopped = 2;
constexpr int kEventsPhasePlaying = 4;
constexpr int kEventsPhaseStopped = 5;
// For a target whose animator animates physics, while playing: inside the fixed step, around
// the physics step; stopped, the same phases as a normal target's.
constexpr int kEvaluatePhaseFixed = 0;
constexpr int kEventsPhaseFixed = 1;

// The cache lines `bytes` from `data` lie on.
void AddCacheLines(std::vector<const void*>& lines, const void* data, size_t bytes)
{
    // With zero bytes, `bytes - 1` below would wrap around, so an empty block has to leave here.
    if (data == nullptr || bytes == 0)
        return;
    constexpr uintptr_t kLine = 64;
    // Both ends are rounded down to a line start. 40 bytes at address 100 give first 64 and last
    // 128 (byte 139 rounded down), so two lines. Taking the last byte, not the one past the end,
    // keeps 64 bytes at address 64 on one line.
    const uintptr_t first = reinterpret_cast<uintptr_t>(data) & ~(kLine - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(data) + bytes - 1) & ~(kLine - 1);
    for (uintptr_t line = first; line <= last; line += kLine)
        lines.push_back(reinterpret_cast<const void*>(line));
}

template<class T>
void AddArrayLines(std::vector<const void*>& lines, const T* data, size_t count)
{
    AddCacheLines(lines, data, count * sizeof(T));
}

// The header of the value array and its four value arrays are separate blocks, so each is added
// with its own count. An array with count 0 adds nothing.
void AddValueLines(std::vector<const void*>& lines, const vuzuriz::animation::ValueArray* values)
{
    if (values == nullptr)
        return;
    AddCacheLines(lines, values, sizeof(*values));
    AddArrayLines(lines, values->m_PositionValues.Get(), values->m_PositionCount);
    AddArrayLines(lines, values->m_QuaternionValues.Get(), values->m_QuaternionCount);
    AddArrayLines(lines, values->m_ScaleValues.Get(), values->m_ScaleCount);
    AddArrayLines(lines, values->m_FloatValues.Get(), values->m_FloatCount);
}

void AddMaskLines(std::vector<const void*>& lines, const vuzuriz::animation::ValueMask* mask)
{
    if (mask == nullptr)
        return;
    AddCacheLines(lines, mask, sizeof(*mask));
    AddArrayLines(lines, mask->m_PositionValues.Get(), mask->m_PositionCount);
    AddArrayLines(lines, mask->m_QuaternionValues.Get(), mask->m_QuaternionCount);
    AddArrayLines(lines, mask->m_ScaleValues.Get(), mask->m_ScaleCount);
    AddArrayLines(lines, mask->m_FloatValues.Get(), mask->m_FloatCount);
}

// Every animation node of a subtree once, inputs through passthrough nodes.
void CollectNodes(AnimationPlayable& node, std::vector<AnimationPlayable*>& nodes)
{
    // The node is recorded before its inputs are visited, so a node reached by two paths is listed
    // once and a loop in the graph ends here. The search is linear, which makes the walk quadratic
    // in the number of nodes.
    if (std::find(nodes.begin(), nodes.end(), &node) != nodes.end())
        return;
    nodes.push_back(&node);
    for (int i = 0; i < node.GetInputCount(); ++i)
        if (AnimationPlayable* input = node.ResolveInput(i))
            CollectNodes(*input, nodes);
}
}

// Duplicates are left in: transforms of one hierarchy add the same header line again and again.
// AnimationPlayableOutput::CollectFrameLines removes them.
void AnimationOutputBinding::CollectFrameLines(std::vector<const void*>& lines)
{
    AddCacheLines(lines, this, sizeof(*this));
    AddArrayLines(lines, m_TransformWrites.data(), m_TransformWrites.size());
    if (const BindingEvaluationRecord* evaluation = controllerBindingSet.bindings.evaluation)
    {
        AddValueLines(lines, evaluation->defaults);
        AddMaskLines(lines, evaluation->wanted);
    }
    if (m_Result != nullptr)
    {
        AddCacheLines(lines, m_Result, sizeof(*m_Result));
        AddValueLines(lines, m_Result->values);
        AddMaskLines(lines, m_Result->mask);
    }
    for (const TransformWrite& write : m_TransformWrites)
    {
        // An entry whose transform was cleared keeps its place in the array with a null pointer.
        const Transform* transform = write.transform;
        if (transform == nullptr)
            continue;
        AddCacheLines(lines, transform->GetTransformRefAddress(), sizeof(TransformRef));
        const TransformRef ref = transform->GetTransformRef();
        if (ref.hierarchy == nullptr)
            continue;
        // The entry's local values and the marks a write sets.
        const TransformHierarchy& h = *ref.hierarchy;
        AddCacheLines(lines, &h, sizeof(h));
        // One element per array is enough here, the one at this transform's index in its
        // hierarchy.
        AddArrayLines(lines, h.localTRS + ref.index, 1);
        AddArrayLines(lines, h.parentIndex + ref.index, 1);
        AddArrayLines(lines, h.changedMask + ref.index, 1);
        AddArrayLines(lines, h.interestMask + ref.index, 1);
        AddArrayLines(lines, h.scaleType + ref.index, 1);
        // A write marks the entry's subtree changed, walking it through the next indices.
        AddArrayLines(lines, h.subtreeSize + ref.index, 1);
        AddArrayLines(lines, h.nextIndex + ref.index, 1);
    }
}

// A null name is hashed like an empty one.
AnimationPlayableOutput::AnimationPlayableOutput(PlayableGraph& graph, const char* name)
    : PlayableOutput(graph, AnimationBindingHash(name != nullptr ? name : ""))
{
}

AnimationPlayableOutput::~AnimationPlayableOutput()
{
    // The target's event list and the animator both hold this output by address. Both must let go
    // of it before its memory is released, or a later event would reach a dead object.
    WatchTarget(nullptr);
    DetachFromAnimator();
    Detach();
}

ScriptingClassPtr AnimationPlayableOutput::GetScriptType() const
{
    return GetAnimationScriptingClasses().animationPlayableOutput;
}

bool AnimationPlayableOutput::IsOfScriptType(ScriptingClassPtr klass) const
{
    // Only the exact class matches, not a base of it. The null test keeps a null class from
    // matching a script class that is itself null.
    return klass != nullptr && klass == GetScriptType();
}

void AnimationPlayableOutput::Cleanup()
{
    WatchTarget(nullptr);
    DetachFromAnimator();
    Detach();
}

// Playing with physics gives stages 0 and 1, playing otherwise gives 3 and 4. Stopped gives 2 and
// 5 whatever the update mode is.
void AnimationPlayableOutput::ChooseStages(int updateMode, bool playing, int& evaluateStage, int& eventsStage)
{
    const bool physics = updateMode == Animator::kAnimatePhysics;
    evaluateStage = playing ? (physics ? kEvaluatePhaseFixed : kEvaluatePhasePlaying) : kEvaluatePhaseStopped;
    eventsStage = playing ? (physics ? kEventsPhaseFixed : kEventsPhasePlaying) : kEventsPhaseStopped;
}

void AnimationPlayableOutput::CollectEvaluationSteps(dynamic_array<PlayableOutputStageCallback>& list) const
{
    // The stages follow the target animator's update mode, so that its outputs run where it does.
    const Animator* animator = GetBoundAnimator();
    // The update mode and the playing flag are read when the list is collected. A later change of
    // either takes effect only once the list is collected again.
    int evaluate = 0, events = 0;
    ChooseStages(animator != nullptr ? animator->GetUpdateMode() : int(Animator::kNormal), IsPlaying(), evaluate, events);
    list.push_back(PlayableOutputStageCallback {&AnimationPlayableOutput::EvaluateOutputs, evaluate});
    list.push_back(PlayableOutputStageCallback {&AnimationPlayableOutput::CollectOutputEvents, events});
}

bool AnimationPlayableOutput::SetSourcePlayable(Playable* source)
{
    // A refused source changes nothing: the old source, its bindings and the animator link stay as
    // they were.
    if (!AcceptsSource(source))
        return false;
    // The bindings go even when the same source is set again, so the next SyncBindings builds them
    // anew.
    Detach();
    PlayableOutput::SetSourcePlayable(source);
    // Without a source the output has nothing to give the animator; an animator added to the
    // target since it was set takes the output now.
    if (source == nullptr)
        DetachFromAnimator();
    else if (GetBoundAnimator() == nullptr)
        AttachToTargetAnimator();
    // The animator hears of another graph's new source (its own output's sources are its own
    // doing).
    Animator* animator = GetBoundAnimator();
    if (animator != nullptr && animator->GetOutput() != this)
        animator->OnBoundOutputSourceChanged(source, GetSourceOutputPort());
    return true;
}

void AnimationPlayableOutput::SetSourceOutputPort(int port)
{
    Detach();
    PlayableOutput::SetSourceOutputPort(port);
    // Without a source this attaches nothing, as AttachToTargetAnimator asks for one itself.
    if (GetBoundAnimator() == nullptr)
        AttachToTargetAnimator();
    Animator* animator = GetBoundAnimator();
    if (animator != nullptr && animator->GetOutput() != this)
        animator->OnBoundOutputSourceChanged(GetSourcePlayable(), port);
}

void AnimationPlayableOutput::OnObjectDestroyed(Object* object)
{
    // Objects are compared by instance ID, so the test does not need the target to be resolved.
    if (object == nullptr || object->GetInstanceID() != m_Target.GetInstanceID())
        return;
    WatchTarget(nullptr);
    DetachFromAnimator();
    Detach();
    // Cleared last, because WatchTarget reads m_Target to find the object it has to unregister
    // from. The remembered pointer goes with it, so SeenTarget cannot hand out the destroyed
    // object.
    m_Target = nullptr;
    m_SeenTarget = nullptr;
}

// The user data is the output that WatchTarget registered. Event kinds other than destruction are
// ignored.
void AnimationPlayableOutput::OnTargetEvent(void* userData, Object* object, int eventKind)
{
    if (eventKind == kObjectEventDestroy)
        static_cast<AnimationPlayableOutput*>(userData)->OnObjectDestroyed(object);
}

// Unregisters from the object m_Target still names, so callers must run this before they change
// m_Target. Removing before adding leaves one registration when the same target is set twice.
void AnimationPlayableOutput::WatchTarget(GameObject* target)
{
    if (GameObject* watched = m_Target)
        watched->RemoveEvent(&OnTargetEvent, this);
    if (target != nullptr)
        target->AddEvent(&OnTargetEvent, this);
}

const AnimationSetBindings* AnimationPlayableOutput::GetSharedSet(const std::vector<AnimationClip*>&) const
{
    // Null makes SyncBindings build a set from the clips.
    return nullptr;
}

void AnimationPlayableOutput::SetTarget(GameObject* target)
{
    // The binding points at the old target's transforms and components, so it goes before the
    // target changes.
    Detach();
    WatchTarget(target);
    m_Target = target;
    m_SeenTarget = nullptr;
    // With no source yet, the animator found here differs from the bound one (none), but the
    // attach below does nothing. SetSourcePlayable makes the link later.
    Animator* next = target != nullptr && MayBindToAnimator() ? target->QueryComponent<Animator>() : nullptr;
    if (next != GetBoundAnimator())
    {
        DetachFromAnimator();
        AttachToTargetAnimator();
    }
}

// The animator is kept as an ID and looked up on each call, so one that is gone gives null and not
// a stale pointer. The cast also turns away an object of another type under that ID.
Animator* AnimationPlayableOutput::GetBoundAnimator() const
{
    return m_BoundAnimatorID != 0 ? dynamic_cast<Animator*>(Object::IDToPointer(m_BoundAnimatorID)) : nullptr;
}

// Only the ID is dropped and the animator is not called back, unlike in DetachFromAnimator. An
// animator other than the bound one is ignored.
void AnimationPlayableOutput::ForgetBoundAnimator(const Animator* animator)
{
    if (animator != nullptr && GetBoundAnimator() == animator)
        m_BoundAnimatorID = 0;
}

void AnimationPlayableOutput::AttachToTargetAnimator()
{
    // Only an output with a source is taken by its target's animator.
    GameObject* target = GetTarget();
    Animator* animator = target != nullptr && MayBindToAnimator() && GetSourcePlayable() != nullptr ? target->QueryComponent<Animator>() : nullptr;
    if (animator == nullptr)
        return;
    // Stored before the call, so that GetBoundAnimator already answers with this animator while
    // AddBoundOutput runs.
    m_BoundAnimatorID = animator->GetInstanceID();
    animator->AddBoundOutput(this);
}

void AnimationPlayableOutput::DetachFromAnimator()
{
    Animator* animator = GetBoundAnimator();
    // Cleared before the animator is told, so that during RemoveBoundOutput this output already
    // counts as unbound. A second detach finds no animator and does nothing.
    m_BoundAnimatorID = 0;
    if (animator != nullptr)
        animator->RemoveBoundOutput(this);
}

GameObject* AnimationPlayableOutput::GetTarget() const
{
    return m_Target;
}

// Lines passed in stay at the front and count towards both `most` and the returned number. With 10
// distinct lines passed in and `most` 64, at most 54 are added.
size_t AnimationPlayableOutput::CollectFrameLines(std::vector<const void*>& lines, size_t most)
{
    std::vector<AnimationPlayable*> nodes;
    // The walk starts from the bound handles because m_Sources is empty between a write and the
    // next preparation.
    for (const HPlayable& handle : m_BoundSources)
        if (Playable* playable = handle.Resolve())
            if (AnimationPlayable* source = AnimationPlayable::FromPlayable(playable))
                CollectNodes(*source, nodes);
    // A node's fields, its playable's and its class's, lie in its first lines.
    constexpr size_t kNodeBytes = 256;
    std::vector<const void*> found = std::move(lines);
    AddCacheLines(found, this, sizeof(*this));
    if (GameObject* target = SeenTarget())
    {
        AddCacheLines(found, target, sizeof(GameObject));
        const GameObject::Container& components = target->GetComponentContainerInternal();
        AddArrayLines(found, components.data(), components.size());
    }
    AnimationFrameMemory memory;
    for (const AnimationPlayable* node : nodes)
    {
        AddCacheLines(found, node, kNodeBytes);
        // Taking the address of input 0 is only valid when the node has an input.
        if (node->GetInputCount() > 0)
            AddArrayLines(found, &node->GetInput(0), size_t(node->GetInputCount()));
        node->CollectFrameMemory(memory);
    }
    for (const auto& [data, bytes] : memory.blocks)
        AddCacheLines(found, data, bytes);
    // Entries before this index belong to the update part. What is added from here on, the
    // binding's lines included, is read by the pose's evaluation only.
    const size_t updateFound = found.size();
    for (const auto& [data, bytes] : memory.evaluationBlocks)
        AddCacheLines(found, data, bytes);
    for (const vuzuriz::animation::ValueArray* values : memory.values)
        AddValueLines(found, values);
    for (const vuzuriz::animation::ValueMask* mask : memory.masks)
        AddMaskLines(found, mask);
    if (m_Binding != nullptr)
        m_Binding->CollectFrameLines(found);
    // Each line once, in the order found (the graph before the binding), up to `most`.
    std::vector<std::pair<const void*, size_t>> sorted;
    // Sorting pairs of address and index puts equal addresses together, earliest index first. For
    // found lines A, B, A, C at rising addresses the firsts are 0, 1 and 3, and sorting those
    // restores the found order: A, B, C. With updateFound 2 the returned count is 2.
    for (size_t i = 0; i < found.size(); ++i)
        sorted.emplace_back(found[i], i);
    std::sort(sorted.begin(), sorted.end());
    std::vector<size_t> firsts;
    for (size_t i = 0; i < sorted.size(); ++i)
        if (i == 0 || sorted[i].first != sorted[i - 1].first)
            firsts.push_back(sorted[i].second);
    std::sort(firsts.begin(), firsts.end());
    // The vector was moved from above, so it is brought to a known empty state before it is
    // filled.
    lines.clear();
    size_t update = 0;
    for (size_t i = 0; i < firsts.size() && lines.size() < most; ++i)
    {
        lines.push_back(found[firsts[i]]);
        update += firsts[i] < updateFound ? 1 : 0;
    }
    return update;
}

GameObject* AnimationPlayableOutput::SeenTarget()
{
    // Entries are never replaced in place: with no erasure since, the ID still names the object.
    const uint64_t erasures = Object::GetInstanceIDTableErasures();
    // A null pointer is not trusted as an answer: the lookup is repeated on each call until the
    // target resolves. The counter was read before the lookup, so an erasure in between causes
    // another look next time.
    if (m_SeenTarget == nullptr || erasures != m_SeenTargetErasures)
    {
        m_SeenTarget = m_Target;
        m_SeenTargetErasures = erasures;
    }
    return m_SeenTarget;
}

// A source already being destroyed counts as no source, which makes SyncBindings drop the
// bindings. A playable that is not an animation node gives null as well.
AnimationPlayable* AnimationPlayableOutput::GetAnimationSource() const
{
    Playable* source = GetSourcePlayable();
    if (source == nullptr || (source->GetFlags() & Playable::kBeingDestroyed) != 0)
        return nullptr;
    return AnimationPlayable::FromPlayable(source);
}

void AnimationPlayableOutput::Detach()
{
    // Nodes bound under this binding point into it: release their memory first.
    std::vector<AnimationPlayable*> nodes;
    // Sources are kept as handles: one destroyed since the bindings were built no longer resolves
    // and is skipped.
    for (const HPlayable& handle : m_BoundSources)
        if (Playable* playable = handle.Resolve())
            if (AnimationPlayable* source = AnimationPlayable::FromPlayable(playable))
                CollectNodes(*source, nodes);
    for (AnimationPlayable* node : nodes)
        node->DeallocateBindings();
    m_Binding.reset();
    m_BoundSources.clear();
    m_BoundClips.clear();
}

void AnimationPlayableOutput::CollectSources(std::vector<AnimationOutputSource>& sources) const
{
    if (AnimationPlayable* source = GetAnimationSource())
        sources.push_back(AnimationOutputSource {source, 1.0f});
}

// Afterwards the binding and m_Sources are either both present or both empty, and callers rely on
// that. A cheap comparison of the sources comes first, then a walk over nodes and clips, and the
// rebuild only if one of them finds a change.
void AnimationPlayableOutput::SyncBindings()
{
    m_Sources.clear();
    CollectSources(m_Sources);
    GameObject* target = SeenTarget();
    if (m_Sources.empty() || target == nullptr)
    {
        m_Sources.clear();
        Detach();
        return;
    }
    // Order counts as well as content, since the blend treats the first source differently from
    // the ones added to it.
    bool sameSources = m_Sources.size() == m_BoundSources.size();
    for (size_t i = 0; sameSources && i < m_Sources.size(); ++i)
        sameSources = m_Sources[i].playable->GetHandle() == m_BoundSources[i];
    // The base class answers true to BindingsMayBeStale, so this shortcut only serves outputs that
    // override it.
    if (m_Binding != nullptr && sameSources && !BindingsMayBeStale())
        return;
    std::vector<AnimationPlayable*> nodes;
    std::vector<AnimationClip*> clips;
    bool stale = m_Binding == nullptr || !sameSources;
    for (const AnimationOutputSource& source : m_Sources)
    {
        CollectNodes(*source.playable, nodes);
        source.playable->CollectClips(clips);
        stale = stale || source.playable->NeedsRebind();
    }
    // Duplicates are dropped but first-seen order is kept: A, B, A becomes A, B. The comparison
    // below is ordered too, so the same clips found as B, A count as a change and cause a rebuild.
    std::vector<AnimationClip*> unique;
    for (AnimationClip* clip : clips)
        if (std::find(unique.begin(), unique.end(), clip) == unique.end())
            unique.push_back(clip);
    stale = stale || unique != m_BoundClips;
    // A node that is new to the subtree has no bindings allocated, which alone is enough to cause
    // a rebuild.
    for (AnimationPlayable* node : nodes)
        stale = stale || node->AreBindingsDirty() || node->IsSubtreeDirty() || !node->AreBindingsAllocated();
    if (!stale)
        return;
    if (m_Binding != nullptr)
        OnBindingsStale();
    // Nodes that left the subtrees keep nothing of the old binding either.
    Detach();
    // Detach reached only nodes under the old sources. The new subtree may hold others that still
    // have memory from elsewhere, which must go before PrepareBindings sets them up again.
    for (AnimationPlayable* node : nodes)
        node->DeallocateBindings();
    // A shared set holds one subtree's clips only.
    const AnimationSetBindings* shared = m_Sources.size() == 1 ? GetSharedSet(unique) : nullptr;
    AvatarSet* avatar = GetAvatarSet();
    const bool dropConstants = DropsConstantTransforms();
    const bool transformHierarchy = HasTransformHierarchy();
    ControllerBindingSet* storage = GetControllerBindingSetStorage();
    // The shared set is used by reference and must outlive the binding. The other constructor
    // builds its set from the distinct clips.
    m_Binding = shared != nullptr ? std::make_unique<AnimationOutputBinding>(*target, *shared, avatar, dropConstants, transformHierarchy, storage)
                                  : std::make_unique<AnimationOutputBinding>(*target, unique, avatar, dropConstants, transformHierarchy, storage);
    for (const AnimationOutputSource& source : m_Sources)
        m_BoundSources.push_back(source.playable->GetHandle());
    m_BoundClips = unique;
    // The nodes are bound to the constant inside m_Binding, which is why Detach releases them
    // before it resets the binding. The flags are cleared only now, as the check above would
    // otherwise see the same change again next frame.
    for (AnimationPlayable* node : nodes)
    {
        node->PrepareBindings(m_Binding->GetConstant());
        node->ClearSubtreeDirty();
        node->ClearInputsChanged();
    }
    // Numbered across all outputs, so that no two bindings an animator sees share a number.
    static std::atomic<uint32_t> s_BindingBuilds {0};
    // Incremented before it is read, so the first build gets 1 and 0 keeps meaning that nothing
    // was built.
    m_BindingBuild = ++s_BindingBuilds;
    // Called last, when the sources, clips, nodes and build number already describe the new
    // binding.
    OnBindingsBuilt();
}

void AnimationPlayableOutput::EvaluateAndWrite(const Transform* keepPlace, uint64_t changeMarks)
{
    if (!PrepareEvaluation())
        return;
    EvaluatePrepared();
    WritePrepared(keepPlace, changeMarks);
}

// On true, m_Sources stays filled and marks the evaluation as prepared until WritePrepared or
// WritePreparedProperties empties it.
bool AnimationPlayableOutput::PrepareEvaluation()
{
    SyncBindings();
    if (m_Binding == nullptr || m_Sources.empty())
        return false;
    m_Binding->FetchTransforms();
    return true;
}

void AnimationPlayableOutput::EvaluatePrepared()
{
    // Both are tested because Detach drops the binding without emptying m_Sources, and it may run
    // between preparation and evaluation.
    if (m_Binding != nullptr && !m_Sources.empty())
        m_Binding->EvaluateAnimatorOutputs(m_Sources.data(), m_Sources.size());
}

void AnimationPlayableOutput::WritePrepared(const Transform* keepPlace, uint64_t changeMarks)
{
    if (m_Binding == nullptr || m_Sources.empty())
        return;
    // Ends the prepared state, so a second write without a new PrepareEvaluation does nothing. The
    // write itself needs only the binding's result.
    m_Sources.clear();
    m_Binding->Write(keepPlace, changeMarks);
}

// Leaves m_Sources filled, so it can run once for the transforms inside a hierarchy and again for
// those outside, before WritePreparedProperties closes the evaluation. False can also mean that
// nothing was prepared.
bool AnimationPlayableOutput::WritePreparedTransforms(const Transform* keepPlace, uint64_t changeMarks, const TransformWriteScope& scope, bool keepRoot)
{
    return m_Binding != nullptr && !m_Sources.empty() && m_Binding->WriteTransforms(keepPlace, changeMarks, scope, keepRoot);
}

bool AnimationPlayableOutput::WriteRootBindings(bool skipPositionAndRotation, bool animatePhysics)
{
    SyncBindings();
    // Testing the binding is enough, since after SyncBindings a binding comes with at least one
    // source.
    const bool written = m_Binding != nullptr && m_Binding->EvaluateRootValues(m_Sources.data(), m_Sources.size(), skipPositionAndRotation);
    if (written)
        m_Binding->WriteRootBindings(skipPositionAndRotation, animatePhysics);
    // The full evaluation prepares its sources again.
    m_Sources.clear();
    return written;
}

void AnimationPlayableOutput::WritePreparedProperties()
{
    if (m_Binding == nullptr || m_Sources.empty())
        return;
    m_Sources.clear();
    m_Binding->WriteProperties();
}

void AnimationPlayableOutput::CollectFrameEvents()
{
    // Emptied before the early return, so that without a source no events of an earlier frame are
    // sent again.
    m_FrameEvents.clear();
    AnimationPlayable* source = GetAnimationSource();
    if (source == nullptr)
        return;
    // Bound to an animator, the source was evaluated through the animator's binding.
    const Animator* animator = m_Binding == nullptr ? GetBoundAnimator() : nullptr;
    const AnimationPlayableOutput* evaluator = animator != nullptr ? animator->GetOutput() : nullptr;
    // Events are gathered only from a subtree that has a binding behind it, this output's own or
    // that of the animator's output. Otherwise its nodes were not evaluated.
    if (m_Binding != nullptr || (evaluator != nullptr && evaluator != this && evaluator->GetBinding() != nullptr))
        source->CollectEvents(1.0f, m_FrameEvents);
}

void AnimationPlayableOutput::FireFrameEvents()
{
    for (const AnimationEventRecord& record : m_FrameEvents)
    {
        AnimationClip* clip = record.clip;
        GameObject* target = GetTarget();
        // The record holds a plain pointer, and a handler called for an earlier record may have
        // destroyed the clip. The pointer is used only while its ID still leads to the same
        // object.
        if (clip == nullptr || target == nullptr || Object::IDToPointer(record.clipInstanceID) != clip)
            continue;
        const std::pair<float, float> range = clip->ComputeRange();
        const float length = range.second - range.first;
        // Forward windows are (start, end], backward ones [end, start); each event once per
        // cycle the window covers.
        const bool forward = record.speed >= 0;
        const float low = forward ? record.windowStart : record.windowEnd;
        const float high = forward ? record.windowEnd : record.windowStart;
        // Written as a negation so that a NaN bound is skipped too, along with an empty window.
        if (!(high > low))
            continue;
        // Handlers may change the clip's events.
        const dynamic_array<AnimationEvent> events = clip->GetEvents();
        const AnimatorClipInfo clipInfo {record.clipInstanceID, record.weight};
        for (const AnimationEvent& event : events)
        {
            float first = event.time;
            if (length > 0)
                first += length * std::ceil((low - event.time) / length);
            // Bounds the work when a very short clip meets a long window: repeats beyond the 64th
            // step are not sent.
            constexpr int kMaxCyclesPerWindow = 64;
            int cycles = 0;
            for (float t = first; (forward ? t <= high : t < high) && cycles < kMaxCyclesPerWindow; t += length, ++cycles)
            {
                // The start may fall exactly on the low end. At time 2.5 with low 2.5, a forward
                // window leaves it out, as the window before ended there, and a backward one sends
                // it.
                if (forward ? t > low : t >= low)
                    SendAnimationEvent(event, *target, &record.stateInfo, &clipInfo);
                // A clip without length has no next cycle: adding 0 would leave `t` where it is
                // and send the same event again.
                if (!(length > 0) || GetTarget() == nullptr)
                    break;
            }
        }
    }
}

void AnimationPlayableOutput::EvaluateOutputs(PlayableOutput* const* outputs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // An animator evaluates the outputs bound to it, blended with its own.
        auto* output = static_cast<AnimationPlayableOutput*>(outputs[i]);
        // The cast relies on this callback being registered only by CollectEvaluationSteps of this
        // class.
        if (output->GetBoundAnimator() == nullptr)
            output->EvaluateAndWrite();
    }
}

void AnimationPlayableOutput::CollectOutputEvents(PlayableOutput* const* outputs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        auto* output = static_cast<AnimationPlayableOutput*>(outputs[i]);
        // Outputs bound to an animator are included here, unlike in EvaluateOutputs. One output's
        // events are sent before the next one's are gathered, so a handler can affect what later
        // outputs collect.
        output->CollectFrameEvents();
        output->FireFrameEvents();
    }
}
