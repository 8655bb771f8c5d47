/*
 * Plays legacy clips on a game object: clips become playback states, the states advance each tick,
 * and their blended curve values are written into transforms, renderers and other bound objects. A
 * tick runs from the static list update into the component's update, which moves state times,
 * starts queued fades and then samples. Sampling first repairs what the dirty bits name: bit 1
 * rebinds curves and refills the states' curve tables, bit 2 sorts the states again. A property
 * has one index, shared by its bound curve and by its slot in each state's table, so these are
 * rebuilt together.
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/AnimationCurveUtility.h"
#include "Runtime/Math/Rotation.h"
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
// Holds the components that animate with physics. The update pass takes this list during a fixed
// time step and the other one otherwise; a component has a single node, so it sits in one of them
// at most.
List<Animation> s_FixedList;

double AnimationCurrentTime()
{
    // Without a time manager the clock reads 0, so states can still be created and initialised.
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

void LogWithContext(const char* message, uint32_t mode, int32_t instanceID)
{
    LogString(message, 0, __FILE__, __LINE__, mode, instanceID);
}

// Bound curve kinds beyond the generic cache's.
enum LegacyBindType
{
    // The four transform kinds have to stay consecutive: table filling and additive blending test
    // for them as a range from position to Euler. Kinds from the material float upward are sent to
    // the renderer's binding by WriteFloat.
    kBindPosition = 1,
    kBindRotation = 2,
    kBindScale = 3,
    kBindEuler = 4,
    kBindMaterialFloat = 14,
    kBindMaterialColor = 15,
    kBindMaterialVector = 16,
};

struct CurveKey
{
    std::string text;
    int index;
};

std::string MakeKey(const char* path, int32_t classID, const char* attribute, int32_t script, bool reference)
{
    // A reference curve and a float curve of one attribute are two properties.
    std::string key(reference ? "&" : "");
    // Newlines keep neighbouring parts from running together: path "Arm", class 4, attribute
    // "m_LocalScale" and script 0 become four lines of text. Equal texts mean one property, even
    // when the curves come from different clips.
    key += path;
    key += '\n';
    key += std::to_string(classID);
    key += '\n';
    key += attribute;
    key += '\n';
    key += std::to_string(script);
    return key;
}

// Keys with finite times in order, like a valid keyframe curve.
bool IsValidReferenceCurve(const dynamic_array<PPtrKeyframe>& keys)
{
    // Evaluation reads a key without checking for an empty list, so an empty curve has to be
    // refused here. Equal neighbouring times pass; the evaluator then takes the later key of the
    // two.
    if (keys.empty())
        return false;
    for (size_t k = 0; k < keys.size(); ++k)
        if (!std::isfinite(keys[k].time) || (k > 0 && keys[k].time < keys[k - 1].time))
            return false;
    return true;
}

// Fields written straight into an object's memory.
bool IsFieldKind(int kind)
{
    return kind == GenericAnimationBindingCache::kBindFloat || kind == GenericAnimationBindingCache::kBindBool ||
           kind == GenericAnimationBindingCache::kBindInt || kind == GenericAnimationBindingCache::kBindEnum;
}

// An object-reference curve steps: the last key at or before the time holds, the first key
// before it.
int32_t EvaluateReferenceCurve(const dynamic_array<PPtrKeyframe>& keys, float time)
{
    // With keys at 0, 1 and 2 a time of 1.5 stops at index 1, and a time of -1 stays at index 0.
    // The list must be ordered and not empty, which IsValidReferenceCurve establishes before a
    // curve enters a state's table.
    size_t at = 0;
    while (at + 1 < keys.size() && keys[at + 1].time <= time)
        ++at;
    return keys[at].value.GetInstanceID();
}

Quaternionf EulerDegreesToQuaternion(const Vector3f& degrees)
{
    Quaternionf q;
    // The factor is pi / 180: curves hold degrees while the conversion works in radians, so 90
    // becomes about 1.5708.
    EulerToQuaternion(q, degrees * 0.0174532924f, 4);
    return q;
}

Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    // A sum close to zero has no direction to keep, and dividing by its length would give huge or
    // undefined components, so identity is returned instead.
    const float length = Magnitude(q);
    return length < 1e-5f ? Quaternionf::identity() : q / length;
}

// The renderer's material-property binding for a legacy material attribute ("_Color.r" or
// "[1]._Color.r"); false when the attribute names no property or the material is missing.
bool BindRendererAttribute(Renderer& renderer, const char* attribute, Animation::BoundCurveRecord& record)
{
    const RendererMaterialAnimationBinding* binding = GetRendererMaterialAnimationBinding();
    if (binding == nullptr)
        return false;
    int materialIndex = 0;
    const char* text = attribute;
    if (*text == '[')
    {
        // Parsing stops at the closing bracket, so "[1]._Color.r" gives index 1, and the text
        // after the first dot, "_Color.r", goes on. Without a bracket the first material is meant.
        materialIndex = std::atoi(text + 1);
        const char* dot = std::strchr(text, '.');
        if (dot == nullptr)
            return false;
        text = dot + 1;
    }
    // This also refuses a renderer without materials, where even index 0 is out of range.
    if (materialIndex < 0 || materialIndex >= renderer.GetMaterialCount())
        return false;
    const char* dot = std::strchr(text, '.');
    int kind = kBindMaterialFloat;
    EngineString property(text);
    if (dot != nullptr)
    {
        property = EngineString(text, size_t(dot - text));
        char component = 0;
        switch (dot[1])
        {
        case 'x':
        case 'r': component = dot[1] == 'r' && dot[2] != '\0' ? 0 : 'x', kind = kBindMaterialColor; break;
        case 'y':
        case 'g': component = 'y', kind = kBindMaterialColor; break;
        case 'z':
        case 'b': component = 'z', kind = kBindMaterialColor; break;
        case 'w':
        case 'a': component = 'w', kind = kBindMaterialColor; break;
        default: return false;
        }
        if (component == 0)
            return false;
        // The clip's own spelling of the channel is kept. For "_Color.g" the component is 'y', its
        // place in "xyzw" is 1, and "rgba" at 1 gives 'g', so the path becomes
        // "material._Color.g"; "_Color.y" would give "material._Color.y".
        const char* channel = dot[1] == 'x' || dot[1] == 'y' || dot[1] == 'z' || dot[1] == 'w' ? "xyzw" : "rgba";
        const char name[2] = {channel[std::strchr("xyzw", component) - "xyzw"], '\0'};
        property += ".";
        property += name;
    }
    EngineString path("material.");
    path += property.c_str();
    GenericBinding generic {0, false};
    if (!binding->GenerateBinding(path, false, generic))
        return false;
    BoundCurve bound;
    bound.targetObject = &renderer;
    bound.customBinding = binding;
    if (binding->BindValue(renderer, generic, bound) == nullptr)
        return false;
    // Assigned after BindValue so that the kind chosen here replaces whatever the binding stored.
    // WriteFloat relies on it to pass the value on to the custom binding.
    bound.bindType = kind;
    record.bound = bound;
    return true;
}
}

namespace
{
void InitializeAnimationClass()
{
    // Data of earlier versions names two fields as they were then.
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}
}

void Animation::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeAnimationClass;
    RegisterObjectClass<Animation>(111, "Animation", options);
}

// No dirty bit is set, as there are no states yet and building them sets one. The erasure count
// starts at all ones, so that the first sampling takes the path that checks the bound targets.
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

Animation::~Animation()
{
    // A state destroyed during an update leaves this list before it joins the retired one, so no
    // pointer is in both and each state is deleted once.
    for (AnimationState* state : m_States)
        delete state;
    for (AnimationState* state : m_RetiredStates)
        delete state;
}

template<class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // For the binary kinds the order of these calls is the layout of the data, alignment included,
    // so fields can't be swapped or inserted without a new version and a path for older data.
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
            // The initial false is what counts if the read leaves it untouched, and it maps to
            // always animating.
            bool onlyIfVisible = false;
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
            m_CullingType = onlyIfVisible ? int(kBasedOnRenderers) : int(kAlwaysAnimate);
        }
    }
    // Types 2 and 3 are folded into the renderer-driven type on reading, just as SetCullingType
    // does, so later code need not know them. Writing leaves the member alone.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = kBasedOnRenderers;
}

// Takes the component apart before it is destroyed. The queue is cleared along with the states
// because its entries point at them. Only the clips in ownedClips, the copies made by AddClip, are
// destroyed; clips that are merely referenced stay alive. The renderer callbacks carry this
// object's address, so they have to be withdrawn here.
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
    // Registration starts afresh, as loading may have changed the culling type. Without states it
    // is left to BuildAnimationStates, which registers once it has made some.
    UnregisterRenderers();
    if (m_CullingType == kBasedOnRenderers && !m_States.empty())
        RegisterRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    // Playing the default clip looks up its state and so builds the states when there are none,
    // which is also what first links a loaded component into an update list.
    if ((mode & (0x1 | 0x4 | 0x8)) != 0 && m_PlayAutomatically && gameObject != nullptr && gameObject->IsActiveInHierarchy())
        PlayDefaultAnimation(kStopAll);
}

void Animation::DeactivateComponent(int mode)
{
    Stop();
    // Bound curves keep raw pointers to their targets, so they are not held while the component is
    // inactive. Clearing sets the rebind bit, and the next sampling resolves the paths again.
    if (!m_BoundCurves.empty())
        ClearBoundCurves();
    // The behaviour's own bookkeeping leaves the update list, so that activating the game
    // object again links the component back in.
    Super::DeactivateComponent(mode);
}

void Animation::AddToManager()
{
    // Leaving first turns the call into a fresh decision: after any change to culling, visibility,
    // the physics flag or the states, calling it again moves the node to the right list or leaves
    // it out.
    RemoveFromManager();
    GameObject* gameObject = GetGameObjectPtr();
    // Any culling type other than always-animate needs the visible flag as well. A component
    // without states has nothing to advance and stays out until BuildAnimationStates makes some.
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

void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    // Existing states are overwritten too, queued clones included, even where the mode had come
    // from the state's clip.
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

void Animation::SetAnimatePhysics(bool value)
{
    m_AnimatePhysics = value;
    // An unlinked component needs no move; it picks its list from the flag when it is next added.
    if (managerNode.IsInList())
        AddToManager();
}

void Animation::SetCullingType(int type)
{
    m_CullingType = type == 2 || type == 3 ? int(kBasedOnRenderers) : type;
    if (m_CullingType == kBasedOnRenderers)
        RegisterRenderers();
    else
        UnregisterRenderers();
    // Registering renderers relinks through SetVisible, but unregistering does not touch the
    // lists. This call is what brings a culled component back when it changes to always animating.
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

void Animation::BuildAnimationStates()
{
    // Called by the state lookups, so states appear on first use. Once one exists this does
    // nothing, and a clip attached later needs its state made separately, as AddClip does.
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
        // The clip's own wrap mode wins; 0 means that the clip leaves the choice to the component.
        state->Init(EngineString(clip->GetName()), clip, now, clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false);
        m_States.push_back(state);
    }
    // Has to follow the loop above: registration ends in SetVisible and from there in
    // AddToManager, which refuses a component without states.
    if (m_CullingType == kBasedOnRenderers)
        RegisterRenderers();
    m_Dirty |= 1;
    AddToManager();
}

AnimationState* Animation::GetState(const char* name)
{
    // The first match in list order is returned. A clone made for queueing is called "Walk -
    // Queued Clone", so asking for "Walk" does not find it.
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (std::strcmp(state->GetName().c_str(), name) == 0)
            return state;
    return nullptr;
}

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

bool Animation::Play(const char* name, int mode)
{
    if (mode == kPlayQueued)
        QueueCrossFade(name, 0.0f, 0, 0);
    else
        CrossFade(name, 0.0f, mode);
    // The result does not tell whether the state was found; a missing name shows only in the log.
    return true;
}

bool Animation::PlayDefaultAnimation(int mode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    AnimationState* state = FindStateByClip(clip);
    // States exist only for attached legacy clips, so a default clip that is missing from the
    // list, or attached without being legacy, ends up here.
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

void Animation::Blend(const char* name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogStateNotFound(name);
        return;
    }
    // Unlike CrossFade, this changes one state alone: the others in its layer keep their weights
    // and the queue is untouched. Lengths up to 0.001 seconds set the weight at once instead of
    // starting a fade.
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

// Raises the target to weight 1 and takes the other states it covers to 0. Bit 0x4 of the mode
// widens the cover from the target's layer to all layers. With a length up to 0.001 seconds the
// change is immediate and the others are stopped. The target has to be in m_States: if it is not,
// the others are still faded or stopped, and the error is logged only at the end.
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
    // Fades still waiting in the covered layers are cancelled. Their clones are only flagged here
    // and are removed by the next UpdateAnimation, so the state list keeps its members during this
    // call. ProcessQueue passes false, so that starting one queued fade leaves the entries behind
    // it waiting.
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

AnimationState* Animation::CloneAnimationState(AnimationState& source)
{
    BuildAnimationStates();
    // Membership is tested by pointer, so a state of another component gives null, which
    // QueueCrossFade reports.
    if (std::find(m_States.begin(), m_States.end(), &source) == m_States.end())
        return nullptr;
    AnimationState* clone = new AnimationState();
    EngineString name(source.GetName());
    name += " - Queued Clone";
    clone->Init(name, source.GetClip(), AnimationCurrentTime(), source.GetWrapMode(), true);
    // Lets IsPlaying count the running clone under the name of its original.
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    // The clone plays the same clip, so it shares the source's table instead of asking for a new
    // binding. Taking the mask afterwards drops the dirty bits raised while setting the clone up;
    // only the sort bit is then set, for its place in the list.
    clone->ShareCurveTable(source);
    clone->TakeDirtyMask();
    m_States.push_back(clone);
    m_Dirty |= 2;
    return clone;
}

AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CloneAnimationState(state);
    if (clone == nullptr)
    {
        LogStateNotAttached(state);
        return nullptr;
    }
    // Playing a clone lets a state be queued behind itself while the original is still running.
    // The flag marks the clone as temporary, so it does not outlive its playback.
    clone->SetFlags(AnimationState::kDestroyWhenStopped);
    // Queue mode 0 waits until ProcessQueue finds the playing states close enough to their end.
    // Other values start the fade now and cancel what is queued in the covered layers.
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
    // Without this a waiting fade would start at the next update, as no enabled state would be
    // left for it to wait on. Stopping a single state by name leaves the queue as it is.
    m_Queue.clear();
}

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

void Animation::Sample()
{
    bool any = false;
    for (AnimationState* state : m_States)
    {
        // Samples on demand without moving any time. Changes made to the states since the last
        // update are still noted only in the states themselves, so their bits are gathered before
        // SampleAnimation reads m_Dirty.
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
    // A queued fade runs on a clone with its own name, so an enabled clone answers for the state
    // it was made from.
    for (AnimationState* state : m_States)
        if (state->IsClone() && state->GetEnabled() && std::strcmp(state->GetParentName().c_str(), name) == 0)
            return true;
    return false;
}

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
    // INT32_MIN and INT32_MAX together mean the whole clip. A copy is made when frames are cut or
    // another name is wanted, so the caller's clip stays unchanged. The copy goes into ownedClips,
    // which makes this component destroy it.
    const bool cut = addLoopFrame || firstFrame != INT32_MIN || lastFrame != INT32_MAX;
    if (cut || std::strcmp(clip->GetName(), newName) != 0)
    {
        AnimationClip* copy = CreateObjectOfType<AnimationClip>();
        CopyObjectFields(*clip, *copy);
        copy->SetName(newName);
        if (cut)
            CopyClipRange(*clip, *copy, firstFrame, lastFrame, addLoopFrame);
        ownedClips.push_back(PPtr<AnimationClip>(copy));
        clip = copy;
    }
    // A clip attached under the same name is replaced in its place, so the order of the list is
    // kept.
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
    // Before the first lookup the list is enough, as BuildAnimationStates will make the state from
    // it.
    if (m_States.empty())
        return;
    m_Dirty |= 1;
    // GetState takes the first match, so an old state left in the list would hide the new one
    // behind the previous clip.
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
    // Cutting frames 10 to 40 at 30 frames per second gives a range of 1 second, so the extra key
    // lands at 1 + 1/30, about 1.033 seconds.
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
        // The same template serves transform curves, which have no attribute, class or script; the
        // check on the member picks out the type that does.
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

void Animation::CopyClipRange(AnimationClip& source, AnimationClip& copy, int firstFrame, int lastFrame, bool addLoopFrame)
{
    // The copy already carries the source's curves, taken over by CopyObjectFields, so they go
    // before the cut ones are appended. Object-reference curves are cleared as well and not cut,
    // so a cut clip has none.
    copy.ClearAllCurves();
    copy.GetPPtrCurves().clear();
    const float rate = source.GetSampleRate();
    const float a = float(firstFrame) / rate, b = float(lastFrame) / rate;
    // Frames given in reverse name the same range: first 40 and last 10 cut just what 10 and 40
    // do.
    const float start = std::min(a, b), end = std::max(a, b);
    CutCurves(source.GetRotationCurves(), copy.GetRotationCurves(), start, end, addLoopFrame, rate);
    CutCurves(source.GetEulerCurves(), copy.GetEulerCurves(), start, end, addLoopFrame, rate);
    CutCurves(source.GetPositionCurves(), copy.GetPositionCurves(), start, end, addLoopFrame, rate);
    CutCurves(source.GetScaleCurves(), copy.GetScaleCurves(), start, end, addLoopFrame, rate);
    CutCurves(source.GetFloatCurves(), copy.GetFloatCurves(), start, end, addLoopFrame, rate);
    // The curve lists were changed directly, so the clip is told that the time range it had no
    // longer holds.
    copy.MarkRangeStale();
}

void Animation::RemoveClip(AnimationClip* clip)
{
    // Going backwards keeps the entries still to be visited in place when one is erased. A null
    // clip matches the entries whose instance ID is 0.
    for (size_t i = m_Animations.size(); i-- > 0;)
        if (m_Animations[i].GetInstanceID() == (clip != nullptr ? clip->GetInstanceID() : 0))
            m_Animations.erase(m_Animations.begin() + std::ptrdiff_t(i));
    // States are compared by clip, so queued clones go together with the main state. After a
    // removal the next state has moved into the same index, so the index stays.
    for (size_t i = 0; i < m_States.size();)
        if (m_States[i]->GetClip() == clip)
            DestroyState(i);
        else
            ++i;
    m_Dirty |= 1;
}

void Animation::DestroyState(size_t index)
{
    AnimationState* state = m_States[index];
    // Queue entries point at states, so those naming this one have to go before it does.
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [state](const QueuedCrossFade& entry) { return entry.state == state; }), m_Queue.end());
    m_States.erase(m_States.begin() + std::ptrdiff_t(index));
    // An update in progress may still hold the pointer, in its loop or its list of stopped states.
    // The state is then set aside, and DeleteRetiredStates deletes it once no update is running.
    if (m_StatesInUpdate > 0)
        m_RetiredStates.push_back(state);
    else
        delete state;
    m_Dirty |= 2;
    // The cached array may name the destroyed state. Emptying it and raising the flag makes
    // CacheActiveStates fill it again before blending reads it.
    activeStateCount = 0;
    m_ActiveStatesChanged = true;
}

void Animation::SyncLayer(int layer)
{
    // Brings the enabled states of a layer to one phase by averaging speed and time as fractions
    // of each length. Two states of weight 0.5 and speed 1, with lengths 1 and 2 and both at time
    // 0.5, give a fraction of 0.375 and a relative speed of 0.75. They end up at times 0.375 and
    // 0.75 with speeds 0.75 and 1.5. Negative weights count as 0.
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
    // Without any weight there is no average to divide out, and the states keep their own times
    // and speeds.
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

// Starts each waiting fade once the states it waits for have no more time left than the fade
// takes. With a 2-second clip playing and a fade of 0.5, the entry waits at time 1.4, where 0.6 is
// left, and starts at 1.5. If nothing is playing the time left is 0, so the entry starts at once.
void Animation::ProcessQueue()
{
    for (size_t i = 0; i < m_Queue.size();)
    {
        // A copy, because the entry is still needed after it has been erased from the vector.
        const QueuedCrossFade entry = m_Queue[i];
        float remaining = 0.0f;
        for (AnimationState* state : m_States)
        {
            // Any play mode but kStopAll waits on the entry's own layer alone.
            if (!state->GetEnabled() || (entry.playMode != kStopAll && state->GetLayer() != entry.state->GetLayer()))
                continue;
            // Wrap modes 0 and 1 run out at the end of the range. The others count as endless, so
            // the entry waits until such a state is disabled.
            const float left = state->GetWrapMode() == 0 || state->GetWrapMode() == 1 ? state->GetRangeStop() - float(state->GetTime())
                                                                                      : std::numeric_limits<float>::infinity();
            remaining = std::max(remaining, left);
        }
        if (entry.fadeLength >= remaining)
        {
            m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
            // The started state is enabled from here on and counts for the entries after it, so
            // clips queued in one layer follow one another instead of starting together.
            CrossFade(*entry.state, entry.fadeLength, entry.playMode, false);
        }
        else
            ++i;
    }
}

void Animation::UpdateAnimation(double now)
{
    // Comes before the times move, so that the states of a synced layer advance from a common
    // phase.
    for (int layer : syncedLayers)
        SyncLayer(layer);
    bool needsSampling = false;
    std::vector<AnimationState*> stopped;
    // While this is above zero DestroyState keeps removed states in memory. Advancing a state can
    // call handlers, and these may remove the very state being advanced.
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
            // A state already marked for destruction is removed further down in this same turn, so
            // it is not kept for the last sampling.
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
    const size_t queued = m_Queue.size();
    ProcessQueue();
    // A shorter queue means that a fade was started. Its state may have been disabled when the
    // loop above looked, so sampling is asked for here.
    if (m_Queue.size() != queued)
        needsSampling = true;
    if (!stopped.empty())
    {
        // States that stopped in this step are set up again for one last sampling and cleaned up
        // right after it. They may be the only reason to sample, so it is forced.
        for (AnimationState* state : stopped)
            state->SetupUnstoppedState();
        needsSampling = true;
    }
    if (needsSampling)
    {
        // Taken before sampling because a destroyed component's members can't be read afterwards;
        // the check below works from this local copy.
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
    // An update can run inside another, for example when SetVisible is called during one. Only the
    // outermost one may delete, as the outer loop can still hold these pointers.
    if (m_StatesInUpdate > 0)
        return;
    for (AnimationState* state : m_RetiredStates)
        delete state;
    m_RetiredStates.clear();
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    // A component that has just been linked again is updated at once and does not wait for the
    // next pass with an outdated pose. One that was already linked is left to the normal pass.
    const bool wasLinked = managerNode.IsInList();
    AddToManager();
    if (!wasLinked && managerNode.IsInList())
        UpdateAnimation(AnimationCurrentTime());
}

void Animation::RegisterRenderers()
{
    UnregisterRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // An explicit stack visits this object and everything below it, depth first. Children are
    // pushed from last to first, so they come off in their own order.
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
        for (int i = transform->GetChildCount() - 1; i >= 0; --i)
            pending.push_back(&transform->GetChild(i));
    }
    // Events report changes alone, so the visibility at the start has to be worked out from the
    // renderers just collected.
    SetVisible(AnyRendererVisible());
}

void Animation::UnregisterRenderers()
{
    // Renderers are remembered by instance ID and looked up again, since one may have been
    // destroyed in the meantime and then has no callback left to remove.
    for (int32_t id : m_Renderers)
        if (Object* renderer = Object::IDToPointer(id))
            renderer->RemoveEvent(&OnRendererEvent, this);
    m_Renderers.clear();
}

void Animation::OnRendererEvent(void* userData, Object* renderer, int kind)
{
    // A renderer raises 0 when it became visible and 1 when it became invisible.
    Animation& animation = *static_cast<Animation*>(userData);
    // One visible renderer is enough to animate, so that event needs no further check. One turning
    // invisible says nothing about the others, so all of them are asked.
    if (kind == 0)
        animation.SetVisible(true);
    else if (kind == 1)
        animation.SetVisible(animation.AnyRendererVisible());
    else if (kind == kObjectEventDestroy)
    {
        std::vector<int32_t>& renderers = animation.m_Renderers;
        auto at = std::find(renderers.begin(), renderers.end(), renderer->GetInstanceID());
        // The order of the list has no meaning, so the last entry fills the hole and nothing has
        // to be shifted.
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

void Animation::ClearBoundCurves()
{
    // These four lists come from one binding pass and are emptied together. The states' tables are
    // left alone: the rebind bit makes the next sampling refill them before any are read.
    m_BoundCurves.clear();
    m_BoundTargets.clear();
    m_CurveFamilies.clear();
    affectedTransforms.clear();
    m_Dirty |= 1;
}

// Transforms that changed are told so once per sampling, a hierarchy through its top: the
// marked transforms under no other marked one, each once.
static void AddTopmostTransforms(const std::vector<Transform*>& marked, std::vector<Transform*>& topmost)
{
    // With Hips, Hips/Spine and Tail marked, the spine is covered by the hips, and Hips and Tail
    // remain. A transform animated in both position and rotation is marked twice, which the search
    // in the result reduces to one entry.
    for (Transform* transform : marked)
    {
        bool covered = false;
        for (Transform* other : marked)
            if (other != transform && transform->IsChildOf(other))
                covered = true;
        if (!covered && std::find(topmost.begin(), topmost.end(), transform) == topmost.end())
            topmost.push_back(transform);
    }
}

namespace
{
// One animated property of the clips: its path, component class, attribute and script.
struct CurveKeySource
{
    // The texts belong to the clips, so a source is good only while their curve lists stay as they
    // are; RebindCurves keeps sources for the length of one call. The family is a transform kind
    // of LegacyBindType, or 0 for a property that has to be looked up by class and attribute.
    const char* path;
    int32_t classID;
    const char* attribute;
    int32_t script;
    int family;
    bool reference = false;
};

std::string MakeKey(const CurveKeySource& source)
{
    return MakeKey(source.path, source.classID, source.attribute, source.script, source.reference);
}

// The properties of every state's clip, each once, numbered in the order they are first met.
class CurveKeyTable
{
public:
    int IndexOf(const std::string& text) const
    {
        for (const CurveKey& key : m_Keys)
            if (key.text == text)
                return key.index;
        return -1;
    }
    int Add(const CurveKeySource& source)
    {
        const std::string text = MakeKey(source);
        int index = IndexOf(text);
        if (index < 0)
        {
            // The new index is also the position in m_Sources. RebindCurves depends on this when
            // it uses one index for sources, bound curves and table slots.
            index = int(m_Keys.size());
            m_Keys.push_back({text, index});
            m_Sources.push_back(source);
        }
        return index;
    }
    size_t size() const { return m_Keys.size(); }
    const std::vector<CurveKeySource>& Sources() const { return m_Sources; }

private:
    std::vector<CurveKey> m_Keys;
    std::vector<CurveKeySource> m_Sources;
};

// Visits each curve of a clip with its property, the curve and whether it can be sampled.
template<class Visit>
void ForEachClipCurve(AnimationClip& clip, Visit&& visit)
{
    const int32_t transformID = TypeOf<Transform>()->classID;
    // Curves are passed on untyped, and the kind of property tells how to cast them back: a
    // quaternion curve for rotation, a vector curve for Euler, position and scale, a key list for
    // references and a float curve for the rest. Rotation and Euler curves of one transform count
    // as two properties.
    for (QuaternionCurve& curve : clip.GetRotationCurves())
        visit(CurveKeySource {curve.path.c_str(), transformID, "m_LocalRotation", 0, kBindRotation}, &curve.curve, curve.curve.IsValid());
    for (Vector3Curve& curve : clip.GetEulerCurves())
        visit(CurveKeySource {curve.path.c_str(), transformID, "m_LocalEuler", 0, kBindEuler}, &curve.curve, curve.curve.IsValid());
    for (Vector3Curve& curve : clip.GetPositionCurves())
        visit(CurveKeySource {curve.path.c_str(), transformID, "m_LocalPosition", 0, kBindPosition}, &curve.curve, curve.curve.IsValid());
    for (Vector3Curve& curve : clip.GetScaleCurves())
        visit(CurveKeySource {curve.path.c_str(), transformID, "m_LocalScale", 0, kBindScale}, &curve.curve, curve.curve.IsValid());
    for (FloatCurve& curve : clip.GetFloatCurves())
        visit(CurveKeySource {curve.path.c_str(), curve.classID.classID, curve.attribute.c_str(), curve.script.GetInstanceID(), 0}, &curve.curve,
            curve.curve.IsValid());
    for (PPtrCurve& curve : clip.GetPPtrCurves())
        visit(CurveKeySource {curve.path.c_str(), curve.classID.classID, curve.attribute.c_str(), curve.script.GetInstanceID(), 0, true}, &curve.curve,
            IsValidReferenceCurve(curve.curve));
}

// Binds one property below the root: transform families directly (the transform joins the
// marked ones), references and generic fields through the binding cache, renderer materials
// through the renderer. False when nothing was tried.
bool BindCurveSource(const CurveKeySource& source, Transform& root, GenericAnimationBindingCache* cache, Animation::BoundCurveRecord& record,
    std::vector<Transform*>& marked)
{
    // An empty path means the root itself. Any other path is resolved from the root, and one that
    // leads nowhere leaves the record unbound.
    Transform* transform = *source.path == '\0' ? &root : root.FindRelativeForPath(source.path, std::strlen(source.path));
    if (transform == nullptr)
        return false;
    const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(source.classID);
    if (source.family != 0)
    {
        record.bound.bindType = source.family;
        record.bound.targetObject = transform;
        marked.push_back(transform);
    }
    else if (type == TypeOf<Transform>() || type == nullptr || type->className == nullptr)
        return false;
    else if (source.reference)
    {
        // Object references reach their component only through the binding cache.
        if (cache == nullptr || type == TypeOf<GameObject>())
            return false;
        GenericBinding binding {0, true};
        cache->GenerateBinding(source.path, type, source.script, source.attribute, true, binding);
        // A failed attempt resets the record, so its kind is 0 and blending passes over it. The
        // record itself stays, because removing it would shift the indices of all later
        // properties.
        if (cache->BindGeneric(binding, *transform, record.bound) == nullptr)
            record.bound = BoundCurve {};
        record.reference = record.bound.bindType != 0;
    }
    else if (type == TypeOf<GameObject>() || (cache != nullptr && type != TypeOf<Renderer>()))
    {
        if (cache == nullptr)
            return false;
        GenericBinding binding {0, false};
        cache->GenerateBinding(source.path, type, source.script, source.attribute, false, binding);
        if (cache->BindGeneric(binding, *transform, record.bound) == nullptr)
            record.bound = BoundCurve {};
        // The game object's other fields by their names.
        if (record.bound.bindType == 0 && type == TypeOf<GameObject>() && binding.attribute != cache->IsActiveHash())
            cache->BindField(transform->GetGameObject(), source.attribute, record.bound);
    }
    else if (Renderer* renderer = transform->GetGameObject().QueryComponent<Renderer>())
    {
        if (!BindRendererAttribute(*renderer, source.attribute, record))
            record.bound = BoundCurve {};
    }
    // True says only that a binding was tried; the caller still has to look at the kind and the
    // target.
    return true;
}

// A state's table of its clip's curves by property index; transform curves the state does not
// mix stay out.
void FillStateCurveTable(AnimationState& state, const CurveKeyTable& keys, const std::vector<Animation::BoundCurveRecord>& boundCurves)
{
    std::vector<const void*>& table = state.GetCurveTable();
    // One slot for each property of all the states, null where this clip has no usable curve for
    // it. Slot c therefore means the same property in every table.
    table.assign(keys.size(), nullptr);
    AnimationClip* clip = state.GetClip();
    if (clip == nullptr)
        return;
    ForEachClipCurve(*clip, [&](const CurveKeySource& source, const void* curve, bool valid) {
        if (!valid)
            return;
        const int index = keys.IndexOf(MakeKey(source));
        if (index < 0)
            return;
        const Animation::BoundCurveRecord& record = boundCurves[size_t(index)];
        // The kind has to be tested before the cast, because only the transform kinds are known to
        // have a Transform as their target.
        if (record.bound.bindType >= kBindPosition && record.bound.bindType <= kBindEuler &&
            !state.ShouldMixTransform(*static_cast<Transform*>(record.bound.targetObject)))
            return;
        table[size_t(index)] = curve;
    });
}
}

// Rebuilds what is derived from the clips in three steps: number the properties of all states,
// bind each one below this game object, and fill the states' tables by the same numbers. Without a
// game object no property is numbered, so the bound list stays empty and the tables have no slots.
void Animation::RebindCurves()
{
    m_BoundCurves.clear();
    m_BoundTargets.clear();
    m_CurveFamilies.clear();
    affectedTransforms.clear();
    GameObject* gameObject = GetGameObjectPtr();
    CurveKeyTable keys;
    if (gameObject != nullptr)
    {
        // Curves that can't be sampled are numbered too. They never enter a table, so no state
        // contributes through them.
        for (AnimationState* state : m_States)
            if (AnimationClip* clip = state->GetClip())
                ForEachClipCurve(*clip, [&](const CurveKeySource& source, const void*, bool) { keys.Add(source); });
        Transform& root = gameObject->GetTransform();
        GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
        // Sized before binding, so a property that fails to bind still has its record, with kind
        // 0, and the indices stay matched.
        m_BoundCurves.resize(keys.size());
        m_CurveFamilies.resize(keys.size(), 0);
        std::vector<Transform*> marked;
        const std::vector<CurveKeySource>& sources = keys.Sources();
        for (size_t i = 0; i < sources.size(); ++i)
        {
            BoundCurveRecord& record = m_BoundCurves[i];
            m_CurveFamilies[i] = sources[i].family;
            if (!BindCurveSource(sources[i], root, cache, record, marked))
                continue;
            if (record.bound.bindType != 0 && record.bound.targetObject != nullptr)
            {
                // ID and pointer are kept as a pair, so that SampleAnimation can later tell
                // whether the ID still leads to the same object.
                record.targetInstanceID = record.bound.targetObject->GetInstanceID();
                const std::pair<int32_t, Object*> target(record.targetInstanceID, record.bound.targetObject);
                if (std::find(m_BoundTargets.begin(), m_BoundTargets.end(), target) == m_BoundTargets.end())
                    m_BoundTargets.push_back(target);
            }
        }
        AddTopmostTransforms(marked, affectedTransforms);
    }
    // Owners fill the tables their clones share; a clone whose source is gone fills its own.
    for (AnimationState* state : m_States)
        if (state->OwnsCurveTable())
            FillStateCurveTable(*state, keys, m_BoundCurves);
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState& state = *m_States[i];
        if (state.OwnsCurveTable())
            continue;
        bool filled = false;
        for (size_t j = 0; j < m_States.size() && !filled; ++j)
            filled = j != i && m_States[j]->OwnsCurveTable() && m_States[j]->SharesCurveTableWith(state);
        if (filled)
            continue;
        // Reached, for example, after AddClip has replaced the state that a clone was made from:
        // the clone then needs a table of its own before it is filled.
        state.TakeCurveTable();
        FillStateCurveTable(state, keys, m_BoundCurves);
    }
    // The new records have no state masks yet, so the cached active list must not be taken as
    // current.
    activeStateCount = 0;
    m_ActiveStatesChanged = true;
    // The targets were resolved just now, so they are valid as of the present erasure count.
    m_ValidatedErasures = Object::GetInstanceIDTableErasures();
    m_Dirty &= ~1u;
}

void Animation::SortStates()
{
    // ComputeWeights depends on this order: it groups neighbouring states by layer and serves the
    // higher layers first. Names settle the order within a layer, and the stable sort keeps states
    // equal in both as they were.
    std::stable_sort(m_States.begin(), m_States.end(), [](const AnimationState* a, const AnimationState* b) {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        return std::strcmp(a->GetName().c_str(), b->GetName().c_str()) < 0;
    });
    m_Dirty &= ~2u;
    // Mask bits are positions in the active list, so a new order makes the stored masks wrong.
    activeStateCount = 0;
    m_ActiveStatesChanged = true;
}

// Picks the states of the normal blend mode that have weight and notes in each bound curve which
// of them have a curve for it, one bit per state. A 33rd state does not fit into the mask; general
// is then set, and ComputeWeights examines the states for each curve instead.
void Animation::CacheActiveStates(bool& general)
{
    AnimationState* taken[32];
    int count = 0;
    general = false;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState* state = m_States[i];
        if (state->GetClip() == nullptr || !state->GetEnabled() || state->GetWeight() <= 0.0001f || state->GetBlendMode() != 0)
            continue;
        if (count == 32)
        {
            general = true;
            break;
        }
        taken[count++] = state;
    }
    if (general)
    {
        // The stored list and masks are not updated on this path, so the flag forces a rebuild
        // once the states fit again.
        m_ActiveStatesChanged = true;
        return;
    }
    // The same states in the same order keep the masks valid. A changed weight does not matter,
    // since a mask records only who has a curve.
    if (!m_ActiveStatesChanged && count == activeStateCount && std::equal(taken, taken + count, activeStates))
        return;
    std::copy(taken, taken + count, activeStates);
    activeStateCount = count;
    m_ActiveStatesChanged = false;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        // With Walk, Run and Wave at positions 0, 1 and 2 and the curve present in Walk and Wave,
        // the mask is 1 + 4 = 5.
        uint32_t mask = 0;
        for (int s = 0; s < count; ++s)
            if (activeStates[s]->GetCurveTable().size() > c && activeStates[s]->GetCurveTable()[c] != nullptr)
                mask |= 1u << s;
        m_BoundCurves[c].stateMask = mask;
    }
}

bool Animation::WriteFloat(BoundCurveRecord& record, float value)
{
    // The result tells BlendMasked whether a field changed and its object has to be noted.
    // Material values go through the renderer's binding and take no part in that, so they report
    // false.
    if (record.bound.bindType >= kBindMaterialFloat)
    {
        if (record.bound.customBinding != nullptr)
            record.bound.customBinding->SetFloatValue(record.bound, value);
        return false;
    }
    return GenericAnimationBindingCache::SetBoundCurveFloatValue(record.bound, value);
}

void Animation::ComputeWeights(size_t c, uint32_t mask, bool general)
{
    const std::vector<AnimationState*>& list = m_BlendList;
    // Turns the states' weights into shares for one property. Take a state of weight 0.25 in the
    // higher layer and two of 0.5 in the lower: the first group has factor 1 and leaves 0.75, the
    // second sums to 1 and gets factor 0.75. The shares are 0.25, 0.375 and 0.375.
    m_BlendGroups.assign(list.size(), -1);
    m_BlendSums.clear();
    int previousLayer = list.empty() ? 0 : list[0]->GetLayer();
    for (size_t s = 0; s < list.size(); ++s)
    {
        AnimationState* state = list[s];
        bool contributes;
        if (general)
            contributes = state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f && state->GetBlendMode() == 0 &&
                          state->GetCurveTable().size() > c && state->GetCurveTable()[c] != nullptr;
        else
            contributes = ((mask >> s) & 1u) != 0;
        if (contributes)
        {
            if (m_BlendSums.empty() || state->GetLayer() != previousLayer)
                m_BlendSums.push_back(0.0f);
            m_BlendGroups[s] = int(m_BlendSums.size()) - 1;
            m_BlendSums.back() += state->GetWeight();
        }
        previousLayer = state->GetLayer();
    }
    // Each group's factor in place of its sum: earlier groups take what they need first.
    float remaining = 1.0f;
    for (float& sum : m_BlendSums)
    {
        // A group whose weights add up to more than 1 is scaled down: a sum of 2 with all of the
        // share remaining gives factor 0.5. The remainder is then clamped to 0, and lower layers
        // get nothing.
        const float factor = remaining / std::max(1.0f, sum);
        remaining = std::max(0.0f, remaining * (1.0f - sum));
        sum = factor;
    }
    float total = 0.0f;
    for (size_t s = 0; s < list.size(); ++s)
    {
        m_BlendWeights[s] = m_BlendGroups[s] >= 0 ? m_BlendSums[size_t(m_BlendGroups[s])] * list[s]->GetWeight() : 0.0f;
        total += m_BlendWeights[s];
    }
    // The shares are stretched to add up to 1, so a lone state at weight 0.3 still writes its full
    // value. A total near zero makes every share 0, and the blend functions then report that there
    // is nothing to write.
    const float scale = total > 0.0001f ? 1.0f / total : 0.0f;
    for (size_t s = 0; s < list.size(); ++s)
        m_BlendWeights[s] *= scale;
}

namespace
{
using StateList = std::vector<AnimationState*>;

bool Contributes(const StateList& list, const std::vector<float>& weights, size_t s, size_t c)
{
    // The weight has to be tested first: a positive one implies that the state's table reaches
    // index c, which the second test reads without a range check.
    return weights[s] > 0.0f && list[s]->GetCurveTable()[c] != nullptr;
}

// The weighted sum of the states' position or scale curves of one property; false when no state
// contributes.
bool BlendVector(const StateList& list, const std::vector<float>& weights, size_t c, Vector3f& sum)
{
    sum = Vector3f(0, 0, 0);
    bool any = false;
    for (size_t s = 0; s < list.size(); ++s)
        if (Contributes(list, weights, s, c))
        {
            sum += static_cast<const AnimationCurveVec3*>(list[s]->GetCurveTable()[c])->EvaluateClamp(list[s]->GetWrappedTime()) * weights[s];
            any = true;
        }
    return any;
}

// The weighted sum of rotations (quaternion or Euler curves), each turned to the sum's side.
bool BlendRotation(const StateList& list, const std::vector<float>& weights, size_t c, bool euler, Quaternionf& sum)
{
    sum = Quaternionf(0, 0, 0, 0);
    bool any = false;
    for (size_t s = 0; s < list.size(); ++s)
    {
        if (!Contributes(list, weights, s, c))
            continue;
        Quaternionf q = !euler ? static_cast<const AnimationCurveQuat*>(list[s]->GetCurveTable()[c])->EvaluateClamp(list[s]->GetWrappedTime())
                               : EulerDegreesToQuaternion(
                                     static_cast<const AnimationCurveVec3*>(list[s]->GetCurveTable()[c])->EvaluateClamp(list[s]->GetWrappedTime()));
        // A quaternion and its negative are the same rotation, but added from opposite sides they
        // would cancel out. The first one meets a zero sum, so its dot product is 0 and it is
        // taken as it is. The sum is not of unit length; the caller normalises it.
        if (Dot(sum, q) < 0.0f)
            q = -q;
        sum = sum + q * weights[s];
        any = true;
    }
    return any;
}

// References don't mix: the heaviest state with a curve of the property.
const AnimationState* HeaviestState(const StateList& list, const std::vector<float>& weights, size_t c)
{
    const AnimationState* heaviest = nullptr;
    // The comparison is strict, so of equally heavy states the first in the sorted list wins,
    // which puts the higher layer before the lower. Null is returned when none exceeds this limit.
    float best = 0.0001f;
    for (size_t s = 0; s < list.size(); ++s)
        if (weights[s] > best && list[s]->GetCurveTable()[c] != nullptr)
            best = weights[s], heaviest = list[s];
    return heaviest;
}

// A float property: the weighted sum, or the heaviest state's value for an enum.
bool BlendFloat(const StateList& list, const std::vector<float>& weights, size_t c, bool heaviestOnly, float& value)
{
    value = 0.0f;
    float best = 0.0001f;
    bool any = false;
    for (size_t s = 0; s < list.size(); ++s)
    {
        if (!Contributes(list, weights, s, c))
            continue;
        const float v = static_cast<const AnimationCurve*>(list[s]->GetCurveTable()[c])->Evaluate(list[s]->GetWrappedTime());
        any = true;
        if (heaviestOnly)
        {
            // A mean of enum values has no meaning: 1 and 3 at equal weight would give 2. The
            // value of the first heaviest state is used as it is.
            if (weights[s] > best)
                best = weights[s], value = v;
        }
        else
            value += v * weights[s];
    }
    return any;
}
}

// Blends the normal states into each bound property and writes the result to its target, by kind.
// A property without a contributing state is not written and keeps its present value.
void Animation::BlendMasked(bool general)
{
    // The states and weights of one property: contributing states of the sorted list, grouped
    // by layer.
    if (general)
        m_BlendList.assign(m_States.begin(), m_States.end());
    else
        m_BlendList.assign(activeStates, activeStates + activeStateCount);
    const std::vector<AnimationState*>& list = m_BlendList;
    // ComputeWeights fills this by index without resizing it, so it needs its full size
    // beforehand.
    m_BlendWeights.resize(list.size());
    const std::vector<float>& weights = m_BlendWeights;
    Object* runTarget = nullptr;
    bool runChanged = false;
    uint32_t previousMask = ~0u;
    bool haveWeights = false;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        BoundCurveRecord& record = m_BoundCurves[c];
        if (record.bound.bindType == 0)
            continue;
        const uint32_t mask = record.stateMask;
        // Within one pass the shares depend on nothing but the mask, so neighbouring curves with
        // the same mask, such as those of one clip, reuse the last result. In general mode there
        // is no mask to compare, and they are worked out for each curve.
        if (general || !haveWeights || mask != previousMask)
        {
            haveWeights = true;
            previousMask = mask;
            ComputeWeights(c, mask, general);
        }
        if (!general && mask == 0)
            continue;
        const int kind = record.bound.bindType;
        if (kind == kBindPosition || kind == kBindScale)
        {
            Vector3f sum;
            if (!BlendVector(list, weights, c, sum))
                continue;
            Transform& transform = *static_cast<Transform*>(record.bound.targetObject);
            if (kind == kBindPosition)
                transform.SetLocalPosition(sum);
            else
                transform.SetLocalScale(sum);
        }
        else if (kind == kBindRotation || kind == kBindEuler)
        {
            Quaternionf sum;
            if (BlendRotation(list, weights, c, kind == kBindEuler, sum))
                static_cast<Transform*>(record.bound.targetObject)->SetLocalRotation(NormalizeOrIdentity(sum));
        }
        else if (record.reference)
        {
            const AnimationState* heaviest = HeaviestState(list, weights, c);
            if (heaviest == nullptr)
                continue;
            const auto& keys = *static_cast<const dynamic_array<PPtrKeyframe>*>(heaviest->GetCurveTable()[c]);
            const int32_t value = EvaluateReferenceCurve(keys, heaviest->GetWrappedTime());
            // Compared first, so a reference that has not changed is not assigned again at every
            // sampling.
            if (GenericAnimationBindingCache::GetBoundCurveIntValue(record.bound) != value)
                GenericAnimationBindingCache::SetBoundCurveIntValue(record.bound, value);
        }
        else
        {
            float value;
            if (!BlendFloat(list, weights, c, kind == GenericAnimationBindingCache::kBindEnum, value))
                continue;
            const bool changed = WriteFloat(record, value);
            // Each run of fields of one object tells the object once when any of them changed.
            if (IsFieldKind(kind))
            {
                // For fields of A, A and B in this order, A is noted when B begins, so two changed
                // fields cost one note.
                if (record.bound.targetObject != runTarget)
                {
                    if (runTarget != nullptr && runChanged)
                        GenericAnimationBindingCache::NoteAnimatedObject(m_AnimatedObjects, *runTarget);
                    runTarget = record.bound.targetObject;
                    runChanged = false;
                }
                runChanged = runChanged || changed;
            }
        }
    }
    // No further object follows to close the last run, so it is reported after the loop.
    if (runTarget != nullptr && runChanged)
        GenericAnimationBindingCache::NoteAnimatedObject(m_AnimatedObjects, *runTarget);
}

// Adds to each transform how far an additive curve has moved from its first key, so it has to run
// after the normal blend has written its values. With a first key of 1, a current value of 3 and
// weight 0.5, a position moves by 1. Only the transform kinds are handled; float and reference
// curves of additive states are not applied.
void Animation::BlendAdditive()
{
    std::vector<AnimationState*> additive;
    for (AnimationState* state : m_States)
        if (state->GetBlendMode() == 1 && state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        BoundCurveRecord& record = m_BoundCurves[c];
        const int kind = record.bound.bindType;
        if (kind < kBindPosition || kind > kBindEuler)
            continue;
        Transform& transform = *static_cast<Transform*>(record.bound.targetObject);
        bool any = false;
        if (kind == kBindPosition || kind == kBindScale)
        {
            Vector3f value = kind == kBindPosition ? transform.GetLocalPosition() : transform.GetLocalScale();
            for (AnimationState* state : additive)
            {
                const auto* curve = static_cast<const AnimationCurveVec3*>(state->GetCurveTable().size() > c ? state->GetCurveTable()[c] : nullptr);
                if (curve == nullptr)
                    continue;
                // Additive weights are limited to 0 to 1 one by one and not shared out, so two
                // states at full weight both add their whole offset.
                const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
                value += (curve->EvaluateClamp(state->GetWrappedTime()) - curve->GetKey(0).value) * w;
                any = true;
            }
            if (any)
                kind == kBindPosition ? transform.SetLocalPosition(value) : transform.SetLocalScale(value);
            continue;
        }
        Quaternionf value = transform.GetLocalRotation();
        for (AnimationState* state : additive)
        {
            const void* entry = state->GetCurveTable().size() > c ? state->GetCurveTable()[c] : nullptr;
            if (entry == nullptr)
                continue;
            Quaternionf q, r;
            if (kind == kBindRotation)
            {
                const auto* curve = static_cast<const AnimationCurveQuat*>(entry);
                q = curve->EvaluateClamp(state->GetWrappedTime());
                r = curve->GetKey(0).value;
            }
            else
            {
                const auto* curve = static_cast<const AnimationCurveVec3*>(entry);
                q = EulerDegreesToQuaternion(curve->EvaluateClamp(state->GetWrappedTime()));
                r = EulerDegreesToQuaternion(curve->GetKey(0).value);
            }
            // This is the turn from the first key's rotation to the present one. Its negative
            // means the same turn, and choosing the one with positive w makes the blend from
            // identity go the shorter way round.
            Quaternionf e = Conjugate(r) * q;
            if (e.w < 0.0f)
                e = -e;
            const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
            // A linear mix with identity, normalised afterwards: weight 0 leaves the rotation as
            // it was and weight 1 applies the whole turn. It is multiplied on the right, on top of
            // what earlier states added.
            value = value * NormalizeOrIdentity(Quaternionf::identity() * (1.0f - w) + e * w);
            any = true;
        }
        if (any)
            transform.SetLocalRotation(NormalizeOrIdentity(value));
    }
}

void Animation::SampleAnimation()
{
    // Stored target pointers can go bad only when objects are erased from the ID table, so an
    // unchanged count saves checking them. If a target is gone all bindings are dropped, which
    // sets the rebind bit tested just below, and the same call binds them again.
    const uint64_t erasures = Object::GetInstanceIDTableErasures();
    if (erasures != m_ValidatedErasures)
    {
        m_ValidatedErasures = erasures;
        for (const std::pair<int32_t, Object*>& target : m_BoundTargets)
            if (Object::IDToPointer(target.first) != target.second)
            {
                ClearBoundCurves();
                break;
            }
    }
    if (m_Dirty & 1u)
        RebindCurves();
    if (m_Dirty & 2u)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    bool general = false;
    CacheActiveStates(general);
    // With additive states alone the active count is 0; the normal blend is skipped, and the
    // additive one builds on the values the transforms already have.
    if (general || activeStateCount > 0)
        BlendMasked(general);
    BlendAdditive();
    // Last: the scripts told may destroy what this pass wrote, or this component.
    GenericAnimationBindingCache::NotifyAnimatedObjects(m_AnimatedObjects);
}

void Animation::UpdateAnimationLists()
{
    // The scope operator picks the global function; without it the component's own IsPlaying would
    // be found.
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
    // An intrusive node is in one list at a time, so appending it here also takes it out of the
    // source list, and the loop ends when that is empty.
    while (ListNode<Animation>* node = list.first())
        pass.push_back(*node);
    while (ListNode<Animation>* node = pass.first())
    {
        // Linked back before the update because the component may be destroyed inside it; the node
        // is not used again after that call.
        list.push_back(*node);
        node->GetData()->UpdateAnimation(now);
    }
}

void Animation::CleanupUpdateLists()
{
    // The lists do not own their members, so clearing them unlinks components without destroying
    // any.
    s_FrameList.clear();
    s_FixedList.clear();
}
