/*
 * Implements the animation clip: its curves and events, its compiled muscle constant, and how they
 * are stored. The constant lives in the clip's own allocator, is filled by SetMuscleConstant or by
 * reading, and is repaired right after either. The query methods answer from it and fall back to
 * zero, false or the float curves without it. Changes of content mark the cached time range stale,
 * and ComputeRange rebuilds it on demand from constant, curves and events. Transfer passes the
 * fields in a fixed order, since some of them decide how later ones are read.
 */
#include "Runtime/Animation/clips/AnimationClip.h"

#include "Runtime/Animation/avatar/AnimationHumanoidNames.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/clips/ClipMotion.h"
#include "Runtime/Animation/clips/ClipMuscleConstantTransfer.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/controller/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <limits>

IMPLEMENT_OBJECT_CLASS(Motion)
IMPLEMENT_OBJECT_SERIALIZE(Motion)
IMPLEMENT_OBJECT_CLASS(AnimationClip)
IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

MessageIdentifier kOnDidChangeMotionEvents("OnDidChangeMotionEvents", MessageIdentifier::kNoOptions, &AnimationClip::s_RuntimeTypeInfo);

namespace
{
using vuzuriz::animation::ClipMuscleConstant;

// One hook serves all clips and is null when unset, so callers test it first. It gets a clip that
// was loaded or changed, or null when a clip is going away, along with that clip's legacy users.
AnimationClip::ClipChangedHook s_ClipChangedHook = nullptr;
// Start value for bounds that no time has widened yet; +infinity to -infinity also marks a stale
// cached range.
constexpr float kClipInfinity = std::numeric_limits<float>::infinity();
// A damaged stored size must not ask for more than this in one block.
constexpr uint32_t kMaxReservedMuscleClipSize = 1u << 20;
constexpr int32_t kAnimatorPersistentClassID = 95;
constexpr int kFirstHumanCurveIndex = 14;

// Counts what a blob takes, alignment slack included, so that a later load reserves it whole.
class CountingBlobAllocator : public vuzuriz::memory::Allocator
{
public:
    explicit CountingBlobAllocator(vuzuriz::memory::Allocator& inner)
        : m_Inner(inner) {}
    void* Allocate(size_t size, size_t alignment) override
    {
        // Adds the full alignment, which is more than padding can take: 100 bytes at alignment 16
        // count as 116. Deallocate takes nothing off, so the total covers the requests of the
        // whole load.
        m_Bytes += size + alignment;
        return m_Inner.Allocate(size, alignment);
    }
    void Deallocate(void* block) override { m_Inner.Deallocate(block); }
    size_t GetBytes() const { return m_Bytes; }

private:
    vuzuriz::memory::Allocator& m_Inner;
    size_t m_Bytes = 0;
};

// Makes an empty constant in 16-byte aligned memory of the allocator, or answers null when the
// allocation fails. The object is not deleted by itself; its memory goes when the clip resets the
// allocator, so pointers to it must be dropped then.
ClipMuscleConstant* NewMuscleConstant(vuzuriz::memory::ChainedAllocator& allocator)
{
    void* block = allocator.Allocate(sizeof(ClipMuscleConstant), 16);
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, sizeof(ClipMuscleConstant));
    return new (block) ClipMuscleConstant();
}

// Former root motion curves of generic clips, renamed when the body root got curves of its own.
void RenameMotionCurvesToRoot(dynamic_array<FloatCurve>& curves)
{
    static const char* const kRenames[][2] = {{"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"}, {"MotionQ.x", "RootQ.x"},
        {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"}, {"MotionQ.w", "RootQ.w"}};
    for (FloatCurve& curve : curves)
    {
        if (curve.classID.classID != kAnimatorPersistentClassID)
            continue;
        for (const auto& rename : kRenames)
            if (curve.attribute == rename[0])
            {
                curve.attribute = rename[1];
                // The stored hash belonged to the old name.
                curve.hash = 0;
                break;
            }
    }
}

// Grows start and stop to cover the range of each curve. With the infinite start values the first
// range replaces both; 0 to 1 and then 0.5 to 3 join to 0 to 3.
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
    // The old name comes first: data saved as m_UseCompression is read into m_Compressed, the name
    // Transfer asks for.
    RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterRenamedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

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
    , clipAllocator(label, 4096)
    , m_MuscleClip(nullptr)
    , cachedRange(0.0f, 0.0f)
    , m_Bounds()
{
}

AnimationClip::~AnimationClip()
{
    // The constant lies inside clipAllocator, so the pointer is dropped and the reset gives back
    // its memory; it must not be deleted separately.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    clipAllocator.Reset();
}

void AnimationClip::PreDestroyCleanup()
{
    // Null in place of the clip tells the hook that the clip is going, and the hook needs the user
    // list before it is cleared. The notification then precedes the base cleanup, which empties
    // m_Users.
    if (s_ClipChangedHook != nullptr)
        s_ClipChangedHook(nullptr, legacyUsers);
    legacyUsers.clear();
    NotifyObjectUsers(kOnDidDeleteMotion);
    Super::PreDestroyCleanup();
}

void AnimationClip::OnLoaded(int)
{
    NotifyObjectUsers(kOnDidModifyMotion);
    // Done before the hook runs, so that a hook asking for the range gets one computed from the
    // loaded data.
    MarkRangeStale();
    if (s_ClipChangedHook != nullptr)
        s_ClipChangedHook(this, legacyUsers);
}

void AnimationClip::SetName(const char* name)
{
    // Compared before the base call replaces the old name. Null counts as an empty name here, and
    // setting the same name again sends no notification.
    const bool changed = std::strcmp(GetName(), name != nullptr ? name : "") != 0;
    Super::SetName(name);
    if (changed)
        NotifyObjectUsers(kOnDidModifyMotion);
}

float AnimationClip::QueryDuration()
{
    const ClipMuscleConstant* constant = MuscleConstant();
    return constant != nullptr ? constant->m_StopTime - constant->m_StartTime : 0.0f;
}

float AnimationClip::QueryAverageAngularSpeed()
{
    const ClipMuscleConstant* constant = MuscleConstant();
    return constant != nullptr ? constant->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::QueryAverageSpeed()
{
    const ClipMuscleConstant* constant = MuscleConstant();
    return constant != nullptr ? Vector3f(constant->m_AverageSpeed.x, constant->m_AverageSpeed.y, constant->m_AverageSpeed.z) : Vector3f(0, 0, 0);
}

// Raises the straight speed by the turning: length times 1 plus the square of half the angular
// speed. A speed of (3, 0, 4) with an angular speed of 2 gives 5 * (1 + 1) = 10. Without a
// constant the result is 0.
float AnimationClip::QueryApparentSpeed()
{
    const Vector3f speed = QueryAverageSpeed();
    const double turn = double(QueryAverageAngularSpeed()) * 0.5;
    const double length = std::sqrt(double(speed.x) * speed.x + double(speed.y) * speed.y + double(speed.z) * speed.z);
    return float(length * (1.0 + turn * turn));
}

// The compiled constant decides when there is one, whatever the float curves say. Without it, a
// single Animator float curve whose looked-up index is 14 or higher is enough.
bool AnimationClip::QueryHumanMotion()
{
    if (const ClipMuscleConstant* constant = MuscleConstant())
        return vuzuriz::animation::HasHumanCurves(*constant);
    for (const FloatCurve& curve : m_FloatCurves)
        if (curve.classID.classID == kAnimatorPersistentClassID && FindHumanCurveIndex(AnimationBindingHash(curve.attribute.c_str())) >= kFirstHumanCurveIndex)
            return true;
    return false;
}

bool AnimationClip::QueryLooping()
{
    const ClipMuscleConstant* constant = MuscleConstant();
    return constant != nullptr && constant->m_LoopTime;
}

void AnimationClip::SetMuscleConstant(const ClipMuscleConstant& constant)
{
    // Through the stored form, which copies every record the constant reaches into our blob.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        // The bytes are complete before the allocator is reset, so the argument may even be the
        // clip's own constant. The cast is needed because Transfer takes a mutable reference.
        BinaryWriteTransfer write(bytes, 0);
        write.Transfer(const_cast<ClipMuscleConstant&>(constant), "m_MuscleClip");
    }
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    clipAllocator.Reset();
    CountingBlobAllocator counting(clipAllocator);
    ClipMuscleConstant* copy = NewMuscleConstant(clipAllocator);
    if (copy == nullptr)
        return;
    {
        // While this scope lives, the arrays inside the constant come from clipAllocator through
        // the counter, and so live as long as the constant itself.
        vuzuriz::ScopedBlobTransferAllocator scope(&counting);
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        read.Transfer(*copy, "m_MuscleClip");
    }
    m_MuscleClip = copy;
    // The constant was allocated past the counter, so its size and 16 bytes of slack are added
    // here. Nested blocks of 40 and 100 bytes at alignment 16 would give 172 plus
    // sizeof(ClipMuscleConstant) plus 16.
    m_MuscleClipSize = uint32_t(counting.GetBytes() + sizeof(ClipMuscleConstant) + 16);
    // Comes before the notification, so that listeners see the repaired constant.
    RepairMuscleConstant();
    NotifyChanged();
}

// The repair changes the constant in place and reports what it dropped; m_MuscleClip must not be
// null. The three counts are independent, so one clip may log up to three errors.
void AnimationClip::RepairMuscleConstant()
{
    const vuzuriz::animation::ClipConstantRepair repair = vuzuriz::animation::RepairLoadedClipConstant(*m_MuscleClip);
    char message[256];
    if (repair.droppedCurves != 0)
    {
        std::snprintf(message, sizeof(message), "Animation Clip %s stores %llu curves, more than the %u a clip can hold; none of them is played.", GetName(),
            static_cast<unsigned long long>(repair.droppedCurves), vuzuriz::animation::kMaxClipCurveCount);
        LogString(message, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    }
    if (repair.droppedSlots != 0)
    {
        std::snprintf(message, sizeof(message), "Animation Clip %s names %d muscle curves past its stored values; they are not played.", GetName(),
            repair.droppedSlots);
        LogString(message, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    }
    if (repair.droppedDenseFrames != 0)
    {
        std::snprintf(message, sizeof(message), "Animation Clip %s has %d dense frames past its stored samples; they are dropped.", GetName(),
            int(repair.droppedDenseFrames));
        LogString(message, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    }
}

// The bindings go along with the constant, so that none stay behind for data that is gone.
void AnimationClip::ReleaseCompiledData()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    clipAllocator.Reset();
    m_ClipBindingConstant.genericBindings.clear_dealloc();
    m_ClipBindingConstant.pptrCurveMapping.clear_dealloc();
}

// Stores an inverted range that ComputeRange never leaves behind: when nothing gives a time, it
// stores 0 to 1.
void AnimationClip::MarkRangeStale()
{
    cachedRange = {kClipInfinity, -kClipInfinity};
}

void AnimationClip::NotifyChanged()
{
    NotifyObjectUsers(kOnDidModifyMotion);
    MarkRangeStale();
    if (s_ClipChangedHook != nullptr)
        s_ClipChangedHook(this, legacyUsers);
}

std::pair<float, float> AnimationClip::ComputeRange()
{
    if (cachedRange.first != kClipInfinity || cachedRange.second != -kClipInfinity)
        return cachedRange;
    float start = kClipInfinity, stop = -kClipInfinity;
    // Only a stored constant: the default one every read clip holds says nothing of its range.
    if (const ClipMuscleConstant* constant = m_Legacy ? nullptr : MuscleConstant())
        start = constant->m_StartTime, stop = constant->m_StopTime;
    WidenRange(m_RotationCurves, start, stop);
    WidenRange(m_EulerCurves, start, stop);
    WidenRange(m_PositionCurves, start, stop);
    WidenRange(m_ScaleCurves, start, stop);
    WidenRange(m_FloatCurves, start, stop);
    for (const PPtrCurve& curve : m_PPtrCurves)
    {
        // front and back need at least one key.
        if (curve.curve.empty())
            continue;
        start = std::min(start, curve.curve.front().time);
        // The last object key holds for one more frame, so a key at 2.0 with 60 samples a second
        // ends the range at about 2.0167.
        stop = std::max(stop, curve.curve.back().time + 1.0f / m_SampleRate);
    }
    // The events are in time order: the first and last finite ones bound them, so an event at an
    // infinite time leaves the range as the others make it.
    for (const AnimationEvent& event : m_Events)
        if (std::isfinite(event.time))
        {
            start = std::min(start, event.time);
            break;
        }
    // The test comes before the decrement, so the unsigned index still visits 0 and an empty list
    // ends at once.
    for (size_t i = m_Events.size(); i-- > 0;)
        if (std::isfinite(m_Events[i].time))
        {
            stop = std::max(stop, m_Events[i].time);
            break;
        }
    // Nothing gave a time, so the clip gets a range of length 1 instead of infinite bounds.
    if (start == kClipInfinity && stop == -kClipInfinity)
        start = 0.0f, stop = 1.0f;
    cachedRange = {start, stop};
    return cachedRange;
}

void AnimationClip::InsertEvent(const AnimationEvent& event)
{
    const float oldStop = ComputeRange().second;
    size_t at = 0;
    // Stops at the first event that is not earlier, which keeps the list in time order as
    // ComputeRange needs. With events at 1, 2 and 2, a new one at 2 goes to index 1, ahead of its
    // equals.
    while (at < m_Events.size() && m_Events[at].time < event.time)
        ++at;
    m_Events.insert(m_Events.begin() + at, event);
    // Without this the next call would answer the cached range and the comparison would see no
    // change.
    MarkRangeStale();
    const float newStop = ComputeRange().second;
    // With the end at 2, an event at 3 moves it and sends the full notification, while one at 1
    // just reports changed events. Legacy clips take the full way in both cases.
    if (std::fabs(newStop - oldStop) > 0.00001f || m_Legacy)
        NotifyChanged();
    else
    {
        MessageData data;
        data.SetData(static_cast<Object*>(this), TypeOf<AnimationClip>());
        NotifyObjectUsers(kOnDidChangeMotionEvents, data);
    }
}

void AnimationClip::ClearAllCurves()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    // Without this the queries would go on answering from the old constant.
    ReleaseCompiledData();
    NotifyChanged();
}

template<class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool reading = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
    if constexpr (reading)
    {
        // A plain clip reads straight into its own array: the clip keeps the curves, so they must not
        // live in the loading thread's temporary memory (a swap would take that array's label too).
        dynamic_array<QuaternionCurve> unused(kMemTempAlloc);
        dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
        // m_Compressed must have been read by now. Both arrays pass through the stream in either
        // case, which keeps its layout the same whichever of them holds the curves.
        transfer.Transfer(m_Compressed ? unused : m_RotationCurves, "m_RotationCurves", kHideInEditorMetaFlag);
        transfer.Align();
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMetaFlag);
        transfer.Align();
        if (m_Compressed)
        {
            // Clearing first makes the resize build new curves, so nothing of an earlier curve
            // remains where expanding fails.
            m_RotationCurves.clear();
            m_RotationCurves.resize_initialized(compressed.size());
            for (size_t i = 0; i < compressed.size(); ++i)
                if (!ExpandRotationCurve(compressed[i], m_RotationCurves[i]))
                {
                    char message[256];
                    std::snprintf(message, sizeof(message), "Animation Clip %s has a damaged compressed rotation curve %d; it is left empty.", GetName(), int(i));
                    LogString(message, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
                }
        }
    }
    else if constexpr (kind == TransferKind::kBinaryWrite)
    {
        dynamic_array<QuaternionCurve> empty(kMemTempAlloc);
        dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
        if (m_Compressed)
        {
            bool logged = false;
            compressed.resize_initialized(m_RotationCurves.size());
            for (size_t i = 0; i < m_RotationCurves.size(); ++i)
            {
                const auto& keys = m_RotationCurves[i].curve.GetKeys();
                // The first key stands for the whole curve because keys are in time order; times
                // down to -0.00001 are tolerated.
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
        dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMetaFlag);
        transfer.Align();
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMetaFlag);
        transfer.Align();
    }
}

template<class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool reading = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
    if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        // Describing the type needs no stored data, so a temporary is used and the clip gets no
        // blob.
        ClipMuscleConstant sample;
        transfer.Transfer(sample, "m_MuscleClip");
    }
    else
    {
        if (m_MuscleClip == nullptr)
        {
            // The size read just before is a hint for the reservation: 5000 reserves 5000 bytes,
            // while 0xFFFFFFFF is held to 1048576.
            if constexpr (reading)
                clipAllocator.Reserve(std::min(m_MuscleClipSize, kMaxReservedMuscleClipSize));
            // A clip without a constant gets a default one here when writing too, so the field is
            // still written.
            m_MuscleClip = NewMuscleConstant(clipAllocator);
        }
        vuzuriz::ScopedBlobTransferAllocator scope(&clipAllocator);
        if (m_MuscleClip != nullptr)
        {
            transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
            if constexpr (reading)
                RepairMuscleConstant();
        }
        else
        {
            // Without memory for the constant the field must still pass through the stream, or the
            // fields after it would be read from the wrong place.
            ClipMuscleConstant dropped;
            transfer.Transfer(dropped, "m_MuscleClip");
        }
    }
}

template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool reading = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
    transfer.Transfer(m_Legacy, "m_Legacy");
    if constexpr (kind == TransferKind::kCheckedRead)
    {
        // Before the legacy switch, clips named their kind; a clip of no kind was legacy.
        if (transfer.FileVersionAtMost(5))
        {
            // The preset 1 remains when the file has no such field and makes the clip legacy; a
            // stored 2 does not.
            int32_t animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }
    }
    // Comes ahead of the rotation curves, whose transfer picks the compressed or the plain array
    // by this flag.
    transfer.Transfer(m_Compressed, "m_Compressed", 0x10);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", 0x10);
    transfer.Align();

    TransferRotationCurves(transfer);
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
    // The float curves must be read already. On a first read the muscle constant has not arrived
    // yet, so QueryHumanMotion judges by those curves.
    if constexpr (kind == TransferKind::kCheckedRead)
        if (transfer.FileVersionAtMost(4) && !QueryHumanMotion())
            RenameMotionCurvesToRoot(m_FloatCurves);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    // Comes before the muscle clip, which takes its reservation from this size.
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    transfer.Transfer(m_Events, "m_Events", kHideInEditorMetaFlag);
    transfer.Align();
    if constexpr (reading)
        MarkRangeStale();
}
