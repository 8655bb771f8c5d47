/*
 * Plays clips on a game object through a set of AnimationState objects, which are built from the
 * clip list when first needed. The play, fade and queue calls just change flags, weights and queue
 * entries on those states; UpdateAnimationLists later walks the linked components, and
 * UpdateAnimation advances the times, starts queued fades and samples the result. The component
 * owns its states, while queue entries merely point at them, so DestroyState drops the entries
 * along with the state. Linking depends on being enabled, active and visible and on having states,
 * and AddToManager must run again when one of these changes.
 */
#include "Runtime/Animation/legacy/Animation.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/AnimationCurveUtility.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

IMPLEMENT_OBJECT_CLASS(Animation)
IMPLEMENT_OBJECT_SERIALIZE(Animation)

namespace
{
// Intrusive, so that joining and leaving are constant time.
List<Animation> s_FrameList;
// Updated in fixed time steps, where s_FrameList is updated per frame. m_AnimatePhysics picks the
// list, and the component's single node keeps it in one list at a time.
List<Animation> s_FixedList;

// Gives 0 when there is no time manager, so states can still be built and given a start time.
double AnimationCurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

void LogWithContext(const char* message, uint32_t mode, int32_t instanceID)
{
    LogString(message, 0, __FILE__, __LINE__, mode, instanceID);
}
}

namespace
{
void InitializeAnimationClass()
{
    // Data of earlier versions names two fields as they were then.
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    // Transfer asks for this flag under its later name when it reads version 2 or older, so data
    // that holds the earlier name is found through this entry.
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}
}

void Animation::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeAnimationClass;
    RegisterObjectClass<Animation>(111, "Animation", options);
}

Animation::Animation(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_WrapMode(0)
    , m_PlayAutomatically(true)
    , m_AnimatePhysics(false)
    , m_CullingType(kAlwaysAnimate)
    , m_Visible(false)
    , m_ValidatedErasures(~uint64_t(0))
    , activeStates {}
    , activeStateCount(0)
    , m_ActiveStatesChanged(true)
    , m_Dirty(0)
{
}

// PreDestroyCleanup empties m_States after deleting it, so nothing is deleted twice. Retired
// states are still here when the component was destroyed in the middle of its own update, which
// then returns without reaching DeleteRetiredStates.
Animation::~Animation()
{
    for (AnimationState* state : m_States)
        delete state;
    for (AnimationState* state : m_RetiredStates)
        delete state;
}

// The order of the calls is the layout of the binary form, and the Align calls pad after the clip
// array and after the two bools. Moving a field therefore breaks data already written.
template<class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation");
    transfer.Transfer(m_Animations, "m_Animations");
    transfer.Align();
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically");
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Version 2 and older culled with a flag: on, the renderers' visibility drives it.
        if (transfer.FileVersionAtMost(2))
        {
            bool onlyIfVisible = false;
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
            m_CullingType = onlyIfVisible ? int(kBasedOnRenderers) : int(kAlwaysAnimate);
        }
    }
    // Values 2 and 3 are folded into kBasedOnRenderers on both kinds of reading, as SetCullingType
    // does, so the rest of the class has one value to test for. Writing leaves the field alone.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = kBasedOnRenderers;
}

// The states go first because they refer to clips, some of which are the owned copies destroyed
// below, and the queue goes with them because its entries point at states. Renderers hold this
// component as their callback data and have to be told before it is gone.
void Animation::PreDestroyCleanup()
{
    for (AnimationState* state : m_States)
        delete state;
    m_States.clear();
    m_Queue.clear();
    RemoveFromManager();
    for (const PPtr<AnimationClip>& clip : ownedClips)
        if (AnimationClip* owned = clip)
            DestroySingleObject(owned);
    ownedClips.clear();
    UnregisterRenderers();
    if (!m_BoundCurves.empty())
        ClearBoundCurves();
    Super::PreDestroyCleanup();
}

void Animation::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    UnregisterRenderers();
    // Without states there is nothing to show or hide yet; BuildAnimationStates registers the
    // renderers once it has made some.
    if (m_CullingType == kBasedOnRenderers && !m_States.empty())
        RegisterRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    if ((mode & (0x1 | 0x4 | 0x8)) != 0 && m_PlayAutomatically && gameObject != nullptr && gameObject->IsActiveInHierarchy())
        PlayDefaultAnimation(kStopAll);
}

void Animation::DeactivateComponent(int mode)
{
    Stop();
    if (!m_BoundCurves.empty())
        ClearBoundCurves();
    // The behaviour's own bookkeeping leaves the update list, so that activating the game
    // object again links the component back in.
    Super::DeactivateComponent(mode);
}

// Safe to call repeatedly, since it unlinks first and links again only if the conditions hold at
// that moment. A component without states stays out of the lists, which is why
// BuildAnimationStates and AddClip call this after adding some. Linking puts the component at the
// end of its list.
void Animation::AddToManager()
{
    RemoveFromManager();
    GameObject* gameObject = GetGameObjectPtr();
    if (!GetEnabled() || (m_CullingType != kAlwaysAnimate && !m_Visible) || gameObject == nullptr || !gameObject->IsActiveInHierarchy() ||
        m_States.empty())
        return;
    (m_AnimatePhysics ? s_FixedList : s_FrameList).push_back(managerNode);
}

void Animation::RemoveFromManager()
{
    managerNode.RemoveFromList();
}

AnimationClip* Animation::GetClip() const
{
    return m_Animation;
}

void Animation::SetClip(AnimationClip* clip)
{
    m_Animation = clip;
}

// Overwrites the mode of existing states too, including those that took a mode of their own from
// their clip when they were built.
void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

void Animation::SetAnimatePhysics(bool value)
{
    m_AnimatePhysics = value;
    // Moves a linked component over to the other list; an unlinked one picks its list when it is
    // next added.
    if (managerNode.IsInList())
        AddToManager();
}

// RegisterRenderers also works out the current visibility. The closing AddToManager is needed for
// the other modes, where a component left out as invisible may now have to be linked.
void Animation::SetCullingType(int type)
{
    m_CullingType = type == 2 || type == 3 ? int(kBasedOnRenderers) : type;
    if (m_CullingType == kBasedOnRenderers)
        RegisterRenderers();
    else
        UnregisterRenderers();
    AddToManager();
}

void Animation::LogStateNotFound(const char* name) const
{
    char message[1024];
    std::snprintf(message, sizeof(message),
        "The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip with the name '%s' or call this function only for existing animations.",
        name, name);
    LogWithContext(message, kLogModeError, GetInstanceID());
}

void Animation::LogStateNotAttached(const AnimationState& state) const
{
    char message[1024];
    std::snprintf(message, sizeof(message),
        "The animation state %s could not be played because it is not attached to the animation component!\nYou have to provide an animation state that is attached to the same animation component.",
        state.GetName().c_str());
    LogWithContext(message, kLogModeError, GetInstanceID());
}

// Does its work once: as soon as a state exists later calls return at the top, and AddClip and
// RemoveClip keep the set up to date. Missing clips and clips not marked as legacy are skipped, so
// the index of a state need not match the index of its clip in m_Animations.
void Animation::BuildAnimationStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    m_States.reserve(m_Animations.size());
    const double now = AnimationCurrentTime();
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference;
        if (clip == nullptr)
            continue;
        if (!clip->QueryLegacy())
        {
            char message[512];
            std::snprintf(message, sizeof(message), "The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.", clip->GetName(),
                GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : "");
            LogWithContext(message, kLogModeWarning, clip->GetInstanceID());
            continue;
        }
        AnimationState* state = new AnimationState();
        // The clip's own wrap mode wins unless it is 0, in which case the component's applies. The
        // last argument is false for a state that stands for an attached clip and true for a
        // queued clone.
        state->Init(EngineString(clip->GetName()), clip, now, clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false);
        m_States.push_back(state);
    }
    if (m_CullingType == kBasedOnRenderers)
        RegisterRenderers();
    m_Dirty |= 1;
    AddToManager();
}

// Builds the states first, so a lookup works before anything has played. The first state with the
// name is returned, or null; queued clones carry a suffix and are not found under the name of
// their source.
AnimationState* Animation::GetState(const char* name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (std::strcmp(state->GetName().c_str(), name) == 0)
            return state;
    return nullptr;
}

// The index runs over queued clones as well, which are appended behind the states present when
// they are made. An index outside the list gives null.
AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildAnimationStates();
    return index >= 0 && index < int(m_States.size()) ? m_States[size_t(index)] : nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    return int(m_States.size());
}

AnimationState* Animation::FindStateByClip(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

// A play is a cross-fade of length 0. kPlayQueued instead queues a clone that starts when the
// states on its layer have run out. The result is true for an unknown name too, which is just
// logged.
bool Animation::Play(const char* name, int mode)
{
    if (mode == kPlayQueued)
        QueueCrossFade(name, 0.0f, 0, 0);
    else
        CrossFade(name, 0.0f, mode);
    return true;
}

// The default clip must also be in the attached list, as it is found by its state. Returns false
// when no default is set or no state plays it.
bool Animation::PlayDefaultAnimation(int mode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    AnimationState* state = FindStateByClip(clip);
    if (state == nullptr)
    {
        LogWithContext("Default clip could not be found in attached animations list.", kLogModeLog, GetInstanceID());
        return false;
    }
    Play(*state, mode);
    return true;
}

void Animation::CrossFade(const char* name, float fadeLength, int mode)
{
    if (AnimationState* state = GetState(name))
        CrossFade(*state, fadeLength, mode, true);
    else
        LogStateNotFound(name);
}

AnimationState* Animation::QueueCrossFade(const char* name, float fadeLength, int queueMode, int playMode)
{
    if (AnimationState* state = GetState(name))
        return QueueCrossFade(*state, fadeLength, queueMode, playMode);
    LogStateNotFound(name);
    return nullptr;
}

// Unlike CrossFade this leaves other states and the queue alone, so several states can be mixed.
// Fades of 0.001 s or less set the weight at once.
void Animation::Blend(const char* name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogStateNotFound(name);
        return;
    }
    state->SetEnabled(true);
    if (fadeLength <= 0.001f)
        state->SetWeight(targetWeight, false);
    else
        state->BeginFade(targetWeight, fadeLength, false);
}

void Animation::Play(AnimationState& state, int mode)
{
    if (mode == kPlayQueued)
        QueueCrossFade(state, 0.0f, 0, 0);
    else
        CrossFade(state, 0.0f, mode, true);
}

// Brings the target to weight 1 and the other states concerned to 0, over fadeLength or at once
// when it is 0.001 s or less. Without bit 0x4 in the mode just the target's layer is touched, so
// an animation on another layer goes on. A target that is not one of this component's states is
// logged, but the others on its layer have been faded by then.
void Animation::CrossFade(AnimationState& target, float fadeLength, int mode, bool clearQueue)
{
    bool found = false;
    const bool everyLayer = (mode & 0x4) != 0;
    for (AnimationState* state : m_States)
    {
        if (!everyLayer && state->GetLayer() != target.GetLayer())
            continue;
        if (state == &target)
        {
            state->SetEnabled(true);
            if (fadeLength <= 0.001f)
                state->SetWeight(1.0f, false);
            else
                state->BeginFade(1.0f, fadeLength, false);
            state->SetFadeOutLength(fadeLength);
            found = true;
        }
        else if (fadeLength <= 0.001f)
        {
            state->Stop();
            state->SetWeightDirect(0.0f);
        }
        else
            state->BeginFade(0.0f, fadeLength, true);
    }
    // A direct play replaces what was waiting on the same layers, while ProcessQueue passes false
    // so that starting one entry does not discard those behind it. The clones are not deleted
    // here, because m_States still lists them; the pending flag makes the next UpdateAnimation
    // destroy them.
    if (clearQueue)
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* queued = m_Queue[i].state;
            if (everyLayer || queued->GetLayer() == target.GetLayer())
            {
                queued->Stop();
                queued->SetFlags(AnimationState::kDestroyWhenStopped | AnimationState::kDestroyPending);
                m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            }
            else
                ++i;
        }
    if (!found)
        LogStateNotAttached(target);
}

// Lets a state be queued while the original is still playing, with its own time and weight. The
// source must belong to this component, otherwise the result is null. The clone joins m_States, so
// it is updated, found by index and deleted like the others.
AnimationState* Animation::CloneAnimationState(AnimationState& source)
{
    BuildAnimationStates();
    if (std::find(m_States.begin(), m_States.end(), &source) == m_States.end())
        return nullptr;
    AnimationState* clone = new AnimationState();
    EngineString name(source.GetName());
    name += " - Queued Clone";
    clone->Init(name, source.GetClip(), AnimationCurrentTime(), source.GetWrapMode(), true);
    // IsPlaying by name goes by this, since the clone's own name has the suffix.
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    clone->ShareCurveTable(source);
    // Discards the changes that setting up the clone has marked; bit 2 of m_Dirty below stands for
    // them.
    clone->TakeDirtyMask();
    m_States.push_back(clone);
    m_Dirty |= 2;
    return clone;
}

// With queueMode 0 the clone waits in m_Queue until ProcessQueue starts it; otherwise it fades in
// at once and clears the queue on the way. In both cases it is marked to be destroyed once it
// stops, so the returned pointer is good only until then.
AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CloneAnimationState(state);
    if (clone == nullptr)
    {
        LogStateNotAttached(state);
        return nullptr;
    }
    clone->SetFlags(AnimationState::kDestroyWhenStopped);
    if (queueMode == 0)
        m_Queue.push_back({playMode, 0, fadeLength, clone});
    else
        CrossFade(*clone, fadeLength, playMode, true);
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    m_Queue.clear();
}

// Stops just the state of that name. Queue entries and clones made from it carry on, so IsPlaying
// with the same name can still be true afterwards.
void Animation::Stop(const char* name)
{
    if (AnimationState* state = GetState(name))
        state->Stop();
}

void Animation::Rewind()
{
    for (AnimationState* state : m_States)
        state->SetTime(0.0f);
}

void Animation::Rewind(const char* name)
{
    if (AnimationState* state = GetState(name))
        state->SetTime(0.0f);
}

// Applies the present times and weights without advancing them. Nothing is sampled unless an
// enabled state with a clip weighs more than 0.0001, but the dirty marks are collected either way.
void Animation::Sample()
{
    bool any = false;
    for (AnimationState* state : m_States)
    {
        m_Dirty |= uint32_t(state->TakeDirtyMask());
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f)
            any = true;
    }
    if (any)
        SampleAnimation();
}

bool Animation::IsPlaying() const
{
    for (const AnimationState* state : m_States)
        if (state->GetEnabled())
            return true;
    return false;
}

bool Animation::IsPlaying(const char* name)
{
    AnimationState* named = GetState(name);
    if (named != nullptr && named->GetEnabled())
        return true;
    for (AnimationState* state : m_States)
        if (state->IsClone() && state->GetEnabled() && std::strcmp(state->GetParentName().c_str(), name) == 0)
            return true;
    return false;
}

// Attaches a clip under a name and replaces the first attached clip that already has it. The clip
// itself is used when the name fits and the whole range is wanted; a different name or a cut calls
// for a copy, so the caller's clip is left unchanged.
void Animation::AddClip(AnimationClip* clip, const char* newName, int firstFrame, int lastFrame, bool addLoopFrame)
{
    if (clip == nullptr)
        return;
    if (!clip->QueryLegacy())
    {
        char message[512];
        std::snprintf(message, sizeof(message), "The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.", clip->GetName(),
            GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : "");
        LogWithContext(message, kLogModeWarning, clip->GetInstanceID());
        return;
    }
    // The extreme int values stand for no limit on that side, so a call with both and without a
    // loop frame takes the clip whole.
    const bool cut = addLoopFrame || firstFrame != INT32_MIN || lastFrame != INT32_MAX;
    if (cut || std::strcmp(clip->GetName(), newName) != 0)
    {
        AnimationClip* copy = CreateObjectOfType<AnimationClip>();
        CopyObjectFields(*clip, *copy);
        copy->SetName(newName);
        if (cut)
            CopyClipRange(*clip, *copy, firstFrame, lastFrame, addLoopFrame);
        // Copies are owned by this component and destroyed in PreDestroyCleanup.
        ownedClips.push_back(PPtr<AnimationClip>(copy));
        clip = copy;
    }
    bool replaced = false;
    for (PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* existing = reference;
        if (existing != nullptr && std::strcmp(existing->GetName(), newName) == 0)
        {
            reference = clip;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(clip));
    // BuildAnimationStates will pick up the new entry on first use. Past this point the states
    // exist and it would return early, so the new state has to be made here.
    if (m_States.empty())
        return;
    m_Dirty |= 1;
    // The old state still plays the clip that was replaced. DestroyState also drops queue entries
    // that point at it.
    for (size_t i = 0; i < m_States.size(); ++i)
        if (std::strcmp(m_States[i]->GetName().c_str(), newName) == 0)
        {
            DestroyState(i);
            break;
        }
    AnimationState* state = new AnimationState();
    state->Init(EngineString(newName), clip, AnimationCurrentTime(), clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false);
    m_States.push_back(state);
    AddToManager();
}

namespace
{
// The keys of [start, end] moved to start at 0, played once; with a loop frame one more key
// repeats the first a frame after the end. False when nothing finite is left.
template<class Curve>
bool CutCurve(const Curve& source, Curve& destination, float start, float end, bool addLoopFrame, float rate)
{
    if (!CutAnimationCurve(source.curve, destination.curve, start, end))
        return false;
    destination.path = source.path;
    destination.curve.SetPreInfinity(1);
    destination.curve.SetPostInfinity(1);
    // For frames 30 to 60 at 60 frames per second the range is 0.5 s to 1 s, so the moved keys end
    // at 0.5 and the extra key is placed at 0.5 + 1/60.
    if (addLoopFrame)
        AddLoopingKey(destination.curve, (end - start) + 1.0f / rate);
    return true;
}

template<class Curve>
void CutCurves(dynamic_array<Curve>& from, dynamic_array<Curve>& into, float start, float end, bool addLoopFrame, float rate)
{
    for (const Curve& curve : from)
    {
        Curve cut;
        if (!CutCurve(curve, cut, start, end, addLoopFrame, rate))
            continue;
        // Settled at compile time: just the curve types that have an attribute also name a class
        // and a script, and CutCurve copies no more than the path and the keys.
        if constexpr (requires { cut.attribute; })
        {
            cut.attribute = curve.attribute;
            cut.classID = curve.classID;
            cut.script = curve.script;
        }
        into.push_back(cut);
    }
}
}

// Both frames are turned into seconds by the sample rate, and their order does not matter: 60 to
// 30 gives the same range as 30 to 60.
void Animation::CopyClipRange(AnimationClip& source, AnimationClip& copy, int firstFrame, int lastFrame, bool addLoopFrame)
{
    // The copy arrives with the source's curves in it, and CutCurves appends, so it must be
    // emptied first. Object reference curves are cleared and not cut, so the result has none.
    copy.ClearAllCurves();
    copy.GetPPtrCurves().clear();
    const float rate = source.GetSampleRate();
    const float a = float(firstFrame) / rate, b = float(lastFrame) / rate;
    const float start = std::min(a, b), end = std::max(a, b);
    CutCurves(source.GetRotationCurves(), copy.GetRotationCurves(), start, end, addLoopFrame, rate);
    CutCurves(source.GetEulerCurves(), copy.GetEulerCurves(), start, end, addLoopFrame, rate);
    CutCurves(source.GetPositionCurves(), copy.GetPositionCurves(), start, end, addLoopFrame, rate);
    CutCurves(source.GetScaleCurves(), copy.GetScaleCurves(), start, end, addLoopFrame, rate);
    CutCurves(source.GetFloatCurves(), copy.GetFloatCurves(), start, end, addLoopFrame, rate);
    copy.MarkRangeStale();
}

// Removes every entry and every state that uses the clip, queued clones included. A null clip
// matches references whose instance ID is 0. The loop over the states does not advance after
// DestroyState, because the next state has moved into the same index.
void Animation::RemoveClip(AnimationClip* clip)
{
    for (size_t i = m_Animations.size(); i-- > 0;)
        if (m_Animations[i].GetInstanceID() == (clip != nullptr ? clip->GetInstanceID() : 0))
            m_Animations.erase(m_Animations.begin() + std::ptrdiff_t(i));
    for (size_t i = 0; i < m_States.size();)
        if (m_States[i]->GetClip() == clip)
            DestroyState(i);
        else
            ++i;
    m_Dirty |= 1;
}

// Takes one state out of the component, and first the queue entries that would be left pointing at
// it. The index must be valid, and later states move down by one.
void Animation::DestroyState(size_t index)
{
    AnimationState* state = m_States[index];
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [state](const QueuedCrossFade& entry) { return entry.state == state; }), m_Queue.end());
    m_States.erase(m_States.begin() + std::ptrdiff_t(index));
    // A running UpdateAnimation may still hold this pointer, as its current state or in its list
    // of stopped ones, so the deletion waits for DeleteRetiredStates.
    if (m_StatesInUpdate > 0)
        m_RetiredStates.push_back(state);
    else
        delete state;
    m_Dirty |= 2;
    // activeStates may still name the removed state; with the count at 0 its old entries are not
    // read, and the flag asks for the list to be made again.
    activeStateCount = 0;
    m_ActiveStatesChanged = true;
}

// Gives the enabled states of a layer one common phase, averaged by weight. Two states of 2 s and
// 1 s, both at speed 1 and weight 0.5, with times 1 and 0.25, average to 0.75 loops per second and
// phase 0.375. The first is set to speed 1.5 and time 0.75, the second to speed 0.75 and time
// 0.375.
void Animation::SyncLayer(int layer)
{
    float speedSum = 0.0f, timeSum = 0.0f, weightSum = 0.0f;
    for (AnimationState* state : m_States)
    {
        if (!state->GetEnabled() || state->GetLayer() != layer)
            continue;
        const float w = std::max(state->GetWeight(), 0.0f);
        const float length = state->GetRangeStop();
        speedSum += state->GetSpeed() / length * w;
        timeSum += float(state->GetTime()) / length * w;
        weightSum += w;
    }
    // With next to no weight the average means nothing and the division would blow up, so times
    // and speeds stay as they are.
    if (weightSum <= 0.0001f)
        return;
    for (AnimationState* state : m_States)
        if (state->GetEnabled() && state->GetLayer() == layer)
        {
            const float length = state->GetRangeStop();
            state->SetSyncedSpeed(speedSum / weightSum * length);
            state->SetTime(timeSum / weightSum * length);
        }
}

// Starts each queued fade once the states it waits for have no more than fadeLength left, so that
// the fade overlaps their end. With 0.25 s left a fade of 0.3 s starts now, while one of 0.1 s
// waits. A clone just started counts as playing for the entries behind it, so they follow one
// after another.
void Animation::ProcessQueue()
{
    for (size_t i = 0; i < m_Queue.size();)
    {
        // Copied because the entry is erased before its values are used.
        const QueuedCrossFade entry = m_Queue[i];
        float remaining = 0.0f;
        for (AnimationState* state : m_States)
        {
            if (!state->GetEnabled() || (entry.playMode != kStopAll && state->GetLayer() != entry.state->GetLayer()))
                continue;
            // Wrap modes 0 and 1 come to an end; a state in another mode counts as endless and
            // holds the queue until it is stopped or disabled.
            const float left = state->GetWrapMode() == 0 || state->GetWrapMode() == 1 ? state->GetRangeStop() - float(state->GetTime())
                                                                                      : std::numeric_limits<float>::infinity();
            remaining = std::max(remaining, left);
        }
        if (entry.fadeLength >= remaining)
        {
            m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            CrossFade(*entry.state, entry.fadeLength, entry.playMode, false);
        }
        else
            ++i;
    }
}

// The order matters: layers are synchronized before times advance, the queue is looked at with the
// new times, and sampling comes last. The states are walked by index because a handler called from
// UpdateTime may add or remove some.
void Animation::UpdateAnimation(double now)
{
    for (int layer : syncedLayers)
        SyncLayer(layer);
    bool needsSampling = false;
    std::vector<AnimationState*> stopped;
    // A count and not a flag, because SetVisible can start an update while another is running;
    // retired states are kept until the outermost one ends.
    ++m_StatesInUpdate;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        if (state->GetEnabled())
        {
            const bool stoppedNow = state->UpdateTime(now, *this);
            // A handler may have removed states or destroyed this component's game object.
            if (i >= m_States.size() || m_States[i] != state)
                continue;
            // A state about to be destroyed gets no last sample.
            if (stoppedNow && (state->GetFlags() & AnimationState::kDestroyPending) == 0)
                stopped.push_back(state);
        }
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f)
            needsSampling = true;
        m_Dirty |= uint32_t(state->TakeDirtyMask());
        if (state->GetFlags() & AnimationState::kDestroyPending)
        {
            stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
            DestroyState(i);
            continue;
        }
        ++i;
    }
    // The loop above judged the states before the queue could enable one, so a shorter queue means
    // that something new has to be sampled.
    const size_t queued = m_Queue.size();
    ProcessQueue();
    if (m_Queue.size() != queued)
        needsSampling = true;
    // A state that stopped in this pass is already disabled and would be left out. It is set up
    // again for one more sample, so that its end is applied, and cleaned up afterwards.
    if (!stopped.empty())
    {
        for (AnimationState* state : stopped)
            state->SetupUnstoppedState();
        needsSampling = true;
    }
    if (needsSampling)
    {
        // Kept in a local because the members may be gone after sampling. The lookup by ID tells
        // whether this component still exists, and the early return then touches none of its
        // fields, the counter included.
        const int32_t id = GetInstanceID();
        SampleAnimation();
        // A script told of its animated values may have destroyed this component.
        if (Object::IDToPointer(id) != this)
            return;
        for (AnimationState* state : stopped)
            state->CleanupUnstoppedState();
    }
    --m_StatesInUpdate;
    DeleteRetiredStates();
}

void Animation::DeleteRetiredStates()
{
    if (m_StatesInUpdate > 0)
        return;
    for (AnimationState* state : m_RetiredStates)
        delete state;
    m_RetiredStates.clear();
}

// Linking depends on m_Visible, so the component is added again or left out here. When it has just
// been linked it is updated at once instead of waiting for the next pass, as its pose has stood
// still while it was out.
void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool wasLinked = managerNode.IsInList();
    AddToManager();
    if (!wasLinked && managerNode.IsInList())
        UpdateAnimation(AnimationCurrentTime());
}

// Listens to the renderers found on this game object and below it, one per game object, and
// derives the visibility from them. The set is taken at this moment; children attached later are
// not in it until the next call.
void Animation::RegisterRenderers()
{
    UnregisterRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    std::vector<Transform*> pending {&gameObject->GetTransform()};
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (Renderer* renderer = transform->GetGameObject().QueryComponent<Renderer>())
        {
            m_Renderers.push_back(renderer->GetInstanceID());
            if (!renderer->HasEvent(&OnRendererEvent, this))
                renderer->AddEvent(&OnRendererEvent, this);
        }
        // Pushed last to first, so that the stack hands the children out in their own order.
        for (int i = transform->GetChildCount() - 1; i >= 0; --i)
            pending.push_back(&transform->GetChild(i));
    }
    SetVisible(AnyRendererVisible());
}

// Instance IDs are stored in place of pointers, so a renderer destroyed in the meantime is simply
// not found.
void Animation::UnregisterRenderers()
{
    for (int32_t id : m_Renderers)
        if (Object* renderer = Object::IDToPointer(id))
            renderer->RemoveEvent(&OnRendererEvent, this);
    m_Renderers.clear();
}

void Animation::OnRendererEvent(void* userData, Object* renderer, int kind)
{
    // A renderer raises 0 when it became visible and 1 when it became invisible.
    Animation& animation = *static_cast<Animation*>(userData);
    // One visible renderer is enough, so becoming visible needs no search. When one becomes
    // invisible, another may still be in view and they are all asked.
    if (kind == 0)
        animation.SetVisible(true);
    else if (kind == 1)
        animation.SetVisible(animation.AnyRendererVisible());
    else if (kind == kObjectEventDestroy)
    {
        // The last ID takes the place of the removed one, since their order carries no meaning.
        std::vector<int32_t>& renderers = animation.m_Renderers;
        auto at = std::find(renderers.begin(), renderers.end(), renderer->GetInstanceID());
        if (at != renderers.end())
        {
            *at = renderers.back();
            renderers.pop_back();
        }
    }
}

bool Animation::AnyRendererVisible() const
{
    for (int32_t id : m_Renderers)
        if (Renderer* renderer = dynamic_cast<Renderer*>(Object::IDToPointer(id)))
            if (renderer->IsVisibleInScene())
                return true;
    return false;
}

// Does nothing unless the player is running. One call serves one list, chosen by whether the time
// manager is in a fixed step, and the time is read once so that the whole pass shares it.
void Animation::UpdateAnimationLists()
{
    if (!::IsPlaying())
        return;
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    const double now = time->GetCurTime();
    List<Animation>& list = time->IsUsingFixedTimeStep() ? s_FixedList : s_FrameList;
    // The members wait in the pass and go back to the list one at a time, each just before its
    // update: one that leaves (or is destroyed) while waiting is not reached, one that joins
    // waits for the next pass.
    List<Animation> pass;
    // Adding a node to a list takes it out of the one it was in, so this empties the list and the
    // loop ends.
    while (ListNode<Animation>* node = list.first())
        pass.push_back(*node);
    while (ListNode<Animation>* node = pass.first())
    {
        // The node goes back before the update, so that an update which unlinks or destroys the
        // component also takes it off the list.
        list.push_back(*node);
        node->GetData()->UpdateAnimation(now);
    }
}

// The lists do not own their members; clearing them drops the links and deletes no component.
void Animation::CleanupUpdateLists()
{
    s_FrameList.clear();
    s_FixedList.clear();
}
