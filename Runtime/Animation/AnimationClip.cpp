/*
 * Holds a clip's curves and events, stores and loads them, and works out the time span they cover.
 * The span is cached: an edit or a load marks it stale, and the next ComputeRange gathers it
 * again. Changes are also announced through one static hook, which is handed the clip's legacy
 * users. Rotation curves have a plain and a compressed stored form, chosen by m_Compressed, but
 * are held expanded in memory.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>
#include <cstdio>
#include <limits>

IMPLEMENT_OBJECT_CLASS(Motion)
IMPLEMENT_OBJECT_SERIALIZE(Motion)
IMPLEMENT_OBJECT_CLASS(AnimationClip)
IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

namespace
{
// Null means nobody listens, so each call tests it first. The hook gets the changed clip, or a
// null clip when that clip is being destroyed.
AnimationClip::ClipChangedHook s_ClipChangedHook = nullptr;
constexpr float kClipInfinity = std::numeric_limits<float>::infinity();

// Widens start and stop without resetting them, so calls can be chained over several lists, and an
// empty list changes nothing.
template<class Curve>
void WidenRange(const dynamic_array<Curve>& curves, float& start, float& stop)
{
    for (const Curve& curve : curves)
    {
        const std::pair<float, float> range = curve.curve.GetRange();
        start = std::min(start, range.first);
        stop = std::max(stop, range.second);
    }
}
}

void Motion::RegisterClass()
{
    ObjectClassOptions options;
    options.isAbstract = true;
    RegisterObjectClass<Motion>(207, "Motion", options);
}

Motion::Motion(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Users(this)
{
}

Motion::~Motion()
{
    m_Users.Clear();
}

void Motion::PreDestroyCleanup()
{
    m_Users.Clear();
    Super::PreDestroyCleanup();
}

template<class TransferFunction>
void Motion::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void AnimationClip::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeAnimationModule;
    options.cleanupClass = &CleanupAnimationModule;
    RegisterObjectClass<AnimationClip>(74, "AnimationClip", options);
}

// Replaces the previous hook; null turns notification off. Clips loaded earlier are not announced
// to a new hook until they change or are destroyed.
void AnimationClip::SetClipChangedHook(ClipChangedHook hook)
{
    s_ClipChangedHook = hook;
}

AnimationClip::AnimationClip(MemLabelId label, ObjectCreationMode mode)
    : Motion(label, mode)
    , m_SampleRate(60.0f)
    , m_Compressed(false)
    , m_UseHighQualityCurve(true)
    , m_WrapMode(0)
    , m_Legacy(false)
    , m_MuscleClipSize(0)
    , m_CachedRange(0.0f, 0.0f)
    , m_Bounds()
{
}

AnimationClip::~AnimationClip() = default;

void AnimationClip::PreDestroyCleanup()
{
    // Must come before the list is cleared, or the hook would be handed no users to update.
    if (s_ClipChangedHook != nullptr)
        s_ClipChangedHook(nullptr, m_LegacyUsers);
    m_LegacyUsers.clear();
    Super::PreDestroyCleanup();
}

void AnimationClip::OnLoaded(int)
{
    MarkRangeStale();
    if (s_ClipChangedHook != nullptr)
        s_ClipChangedHook(this, m_LegacyUsers);
}

void AnimationClip::SetName(const char* name)
{
    Super::SetName(name);
}

// Stale is stored as (+infinity, -infinity). ComputeRange never caches that pair as a result,
// because it turns it into 0 to 1 first.
void AnimationClip::MarkRangeStale()
{
    m_CachedRange = {kClipInfinity, -kClipInfinity};
}

void AnimationClip::NotifyChanged()
{
    // Goes first so that a hook calling ComputeRange gets the new span, not the old one.
    MarkRangeStale();
    if (s_ClipChangedHook != nullptr)
        s_ClipChangedHook(this, m_LegacyUsers);
}

std::pair<float, float> AnimationClip::ComputeRange()
{
    if (m_CachedRange.first != kClipInfinity || m_CachedRange.second != -kClipInfinity)
        return m_CachedRange;
    // Starting inverted lets the first real range replace both bounds: a curve from 0.5 to 2 gives
    // min 0.5 and max 2.
    float start = kClipInfinity, stop = -kClipInfinity;
    WidenRange(m_RotationCurves, start, stop);
    WidenRange(m_EulerCurves, start, stop);
    WidenRange(m_PositionCurves, start, stop);
    WidenRange(m_ScaleCurves, start, stop);
    WidenRange(m_FloatCurves, start, stop);
    for (const PPtrCurve& curve : m_PPtrCurves)
    {
        if (curve.curve.empty())
            continue;
        start = std::min(start, curve.curve.front().time);
        // The last object key is given one sample of its own to show in: at 60 samples per second,
        // a last key at 2 ends the span at about 2.017.
        stop = std::max(stop, curve.curve.back().time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        // Looking only at the two ends relies on the events being sorted by time, as InsertEvent
        // keeps them. An infinite or NaN time is passed over so that it cannot spoil the span.
        if (std::isfinite(m_Events.front().time))
            start = std::min(start, m_Events.front().time);
        if (std::isfinite(m_Events.back().time))
            stop = std::max(stop, m_Events.back().time);
    }
    // Nothing set a bound, so an empty clip spans one second instead of an infinite range.
    if (start == kClipInfinity && stop == -kClipInfinity)
        start = 0.0f, stop = 1.0f;
    m_CachedRange = {start, stop};
    return m_CachedRange;
}

void AnimationClip::InsertEvent(const AnimationEvent& event)
{
    // Read before the insertion, because the new end is compared with it below.
    const float oldStop = ComputeRange().second;
    size_t at = 0;
    // Stops at the first event that is not earlier, which keeps the list sorted and puts a new
    // event ahead of those with an equal time: with events at 0, 1 and 2, a new one at 1 gets
    // index 1.
    while (at < m_Events.size() && m_Events[at].time < event.time)
        ++at;
    m_Events.insert(m_Events.begin() + at, event);
    MarkRangeStale();
    const float newStop = ComputeRange().second;
    // With curves ending at 2, an event at 1.5 leaves a non-legacy clip silent, while one at 3
    // notifies. A legacy clip notifies on every insertion.
    if (std::fabs(newStop - oldStop) > 0.00001f || m_Legacy)
        NotifyChanged();
}

void AnimationClip::ClearAllCurves()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_MuscleClipSize = 0;
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
    // Comes last so that the hook sees the lists already emptied.
    NotifyChanged();
}

template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool reading = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
    transfer.Transfer(m_Legacy, "m_Legacy");
    // Has to precede the rotation curves, because the read branch tests it to choose between the
    // two lists.
    transfer.Transfer(m_Compressed, "m_Compressed", 0x10);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", 0x10);
    transfer.Align();

    if constexpr (reading)
    {
        dynamic_array<QuaternionCurve> plain(kMemTempAlloc);
        dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
        // Both lists are read whatever the flag says, since both are in the stream and the later
        // fields follow them.
        transfer.Transfer(plain, "m_RotationCurves", kHideInEditorMetaFlag);
        transfer.Align();
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMetaFlag);
        transfer.Align();
        if (m_Compressed)
        {
            m_RotationCurves.clear();
            m_RotationCurves.resize_initialized(compressed.size());
            // A curve that fails to expand is logged and left empty while the loop goes on, so the
            // others still load and keep their indexes.
            for (size_t i = 0; i < compressed.size(); ++i)
                if (!ExpandRotationCurve(compressed[i], m_RotationCurves[i]))
                {
                    char message[256];
                    std::snprintf(message, sizeof(message), "Animation Clip %s has a damaged compressed rotation curve %d; it is left empty.", GetName(), int(i));
                    LogString(message, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
                }
        }
        else
            m_RotationCurves.swap(plain);
    }
    else if constexpr (kind == TransferKind::kBinaryWrite)
    {
        // The form not in use is written as an empty list, so the same fields are present with
        // either flag value.
        dynamic_array<QuaternionCurve> empty(kMemTempAlloc);
        dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
        if (m_Compressed)
        {
            bool logged = false;
            compressed.resize_initialized(m_RotationCurves.size());
            for (size_t i = 0; i < m_RotationCurves.size(); ++i)
            {
                const auto& keys = m_RotationCurves[i].curve.GetKeys();
                // Testing only the first key is enough while keys are in time order. The message
                // appears at most once per write, and the curve is still compressed.
                if (!logged && !keys.empty() && keys[0].time < -0.00001f)
                {
                    logged = true;
                    char message[512];
                    std::snprintf(message, sizeof(message),
                        "Animation Clip %s contains negative time keys. This may cause your animation to look wrong, as negative time keys are not supported in compressed animation clips!",
                        GetName());
                    LogString(message, 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
                }
                CompressRotationCurve(m_RotationCurves[i], compressed[i]);
            }
        }
        transfer.Transfer(m_Compressed ? empty : m_RotationCurves, "m_RotationCurves", kHideInEditorMetaFlag);
        transfer.Align();
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMetaFlag);
        transfer.Align();
    }
    else
    {
        // The remaining kinds, such as building the type tree, need both fields named in the same
        // order as above; an empty list is enough for that.
        dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMetaFlag);
        transfer.Align();
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMetaFlag);
        transfer.Align();
    }
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kHideInEditorMetaFlag);
    transfer.Align();
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kHideInEditorMetaFlag);
    transfer.Align();
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kHideInEditorMetaFlag);
    transfer.Align();
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kHideInEditorMetaFlag);
    transfer.Align();
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kHideInEditorMetaFlag);
    transfer.Align();
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    transfer.Transfer(m_Events, "m_Events", kHideInEditorMetaFlag);
    transfer.Align();
    // The curves and events were just replaced, so a span cached earlier no longer describes them.
    if constexpr (reading)
        MarkRangeStale();
}
