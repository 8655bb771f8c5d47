/*
 * Turns an AnimationClip's separate curve lists into one sampled clip block, and samples such a
 * block at a playable's time. The ClipCurveData constructor splits each curve that has keys into
 * scalar curves, numbers those with several keys before those with one, and merges the keys of the
 * former into a single word stream sorted by time. Stream, constants and start and stop values are
 * then copied behind the clip constant in one allocation. The group list follows the same
 * numbering, which ties a group to its entries in the block.
 */
#include "Runtime/Animation/ClipSamplingBuilder.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationHumanoidNames.h"
#include "Runtime/Animation/ValueArray.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Math/CurveValue.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace vuzuriz::animation
{
namespace
{
// One cubic piece of a scalar curve, in force from `time` until the same curve's next key. The
// coefficients run from the cubic term to the constant one, so a held value is {0, 0, 0, value}.
struct StreamKey
{
    float time;
    uint32_t curve;
    float c[4];
};

// One scalar curve of a group: how to read its keys' cubics and its clamped value.
struct ScalarCurve
{
    std::vector<StreamKey> keys;
    // The first key's value, which is all that is stored of a curve with a single key.
    float first = 0;
    float start = 0;
    float stop = 0;
    bool streamed = false;
};

constexpr float kClipStreamEnd = std::numeric_limits<float>::infinity();

// The curve needs at least one key, since key 0 is read unconditionally, and `out` must have room
// for one ScalarCurve per component of T.
template<class T>
void SplitCurve(const AnimationCurveTpl<T>& curve, float startTime, float stopTime, ScalarCurve* out)
{
    const int count = curve.GetKeyCount();
    const T startValue = curve.EvaluateClamp(startTime);
    const T stopValue = curve.EvaluateClamp(stopTime);
    for (int i = 0; i < curve::kComponents<T>; ++i)
    {
        ScalarCurve& s = out[i];
        s.first = curve::At(curve.GetKey(0).value, i);
        s.start = curve::At(startValue, i);
        s.stop = curve::At(stopValue, i);
        s.streamed = count > 1;
    }
    if (count < 2)
        return;
    // Before the first key and from the last key on the curve holds its end values.
    for (int i = 0; i < curve::kComponents<T>; ++i)
        out[i].keys.push_back(StreamKey {-std::numeric_limits<float>::max(), 0, {0, 0, 0, curve::At(curve.GetKey(0).value, i)}});
    // A curve of n keys ends up with n + 1 stream keys: the hold before the first, n - 1 cubic
    // pieces and the hold from the last. Three keys make four.
    for (int k = 0; k + 1 < count; ++k)
    {
        typename AnimationCurveTpl<T>::Cache cache;
        curve.CalculateCacheData(cache, k, k + 1, 0.0f);
        for (int i = 0; i < curve::kComponents<T>; ++i)
            out[i].keys.push_back(StreamKey {cache.start, 0, {curve::At(cache.a, i), curve::At(cache.b, i), curve::At(cache.c, i), curve::At(cache.d, i)}});
    }
    for (int i = 0; i < curve::kComponents<T>; ++i)
        out[i].keys.push_back(StreamKey {curve.GetKey(count - 1).time, 0, {0, 0, 0, curve::At(curve.GetKey(count - 1).value, i)}});
}

struct PendingGroup
{
    ClipCurveGroup group;
    std::vector<ScalarCurve> curves;
    // The humanoid value a curve of the animator's own object drives; -1 for none.
    int humanSlot = -1;
};

// Rounds up to the next multiple of `alignment`, which must be a power of two for the mask to
// work: 20 aligned to 16 becomes 35 with the low four bits cleared, 32.
size_t AlignTo(size_t at, size_t alignment)
{
    return (at + alignment - 1) & ~(alignment - 1);
}

// Float curves on the animator's own object named after a humanoid value (muscles, body root,
// goals) feed the human pose.
int HumanCurveSlot(const FloatCurve& curve)
{
    constexpr int32_t kAnimatorClassID = 95;
    if (!curve.path.empty() || curve.classID.classID != kAnimatorClassID || !curve.script.IsNull())
        return -1;
    // The name index is built on first use and has to exist before the hash is looked up.
    if (GetHumanCurveNameIndex() == nullptr)
        BuildHumanCurveNames();
    const char* name = curve.attribute.c_str();
    const uint32_t hash = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
    const int slot = FindHumanCurveIndex(hash);
    // The slot later indexes m_IndexArray, so an index outside the slot range leaves the curve an
    // ordinary float.
    return slot >= 0 && slot < kHumanCurveSlotCount ? slot : -1;
}

// Copies the bits instead of converting the value, so 1.0f becomes 0x3F800000 and floats can share
// the stream with integer words.
uint32_t FloatWord(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}
}

float SampleClipAtPlayableTime(const ClipMuscleConstant& clip, const ClipPlayableTime& time, StreamCache& memory, ClipOutput& output, float* cycle)
{
    float normalized = 0;
    const float clipTime = ClipTimeFromNormalized(time.normalizedTime, clip.m_StartTime, clip.m_StopTime, time.cycleOffset + clip.m_CycleOffset,
        clip.m_LoopTime, time.speed, &normalized, cycle, time.timeIsNegative);
    // Without curves the time is still mapped and returned, and `output` is left as it was.
    if (const Clip* curves = clip.m_Clip.Get())
        SampleClipCurves(*curves, clipTime, memory, output);
    return normalized;
}

ClipCurveData::ClipCurveData(AnimationClip& clip)
    : m_Alloc(kMemAnimation)
{
    const std::pair<float, float> range = clip.ComputeRange();
    std::vector<PendingGroup> pending;
    // Adds nothing for a curve without keys. Callers that go on to edit pending.back() must check
    // the key count themselves, or they would alter the group added before.
    auto add = [&](uint32_t type, const EngineString& path, auto& curve, int components) {
        if (curve.GetKeyCount() == 0)
            return;
        PendingGroup p;
        p.group.type = type;
        p.group.path = path;
        p.curves.resize(components);
        SplitCurve(curve, range.first, range.second, p.curves.data());
        pending.push_back(std::move(p));
        return;
    };
    for (QuaternionCurve& c : clip.GetRotationCurves())
        add(kQuaternionType, c.path, c.curve, 4);
    for (Vector3Curve& c : clip.GetEulerCurves())
    {
        // Euler curves share the quaternion type but have three components; the `euler` flag set
        // below is what tells the two apart.
        add(kQuaternionType, c.path, c.curve, 3);
        if (!pending.empty() && c.curve.GetKeyCount() > 0)
        {
            pending.back().group.euler = true;
            pending.back().group.rotationOrder = static_cast<int8_t>(c.curve.GetRotationOrder());
        }
    }
    for (Vector3Curve& c : clip.GetPositionCurves())
        add(kPositionType, c.path, c.curve, 3);
    for (Vector3Curve& c : clip.GetScaleCurves())
        add(kScaleType, c.path, c.curve, 3);
    for (FloatCurve& c : clip.GetFloatCurves())
    {
        if (c.curve.GetKeyCount() == 0)
            continue;
        add(kFloatType, c.path, c.curve, 1);
        pending.back().humanSlot = HumanCurveSlot(c);
        pending.back().group.attribute = c.attribute;
        pending.back().group.classID = c.classID.classID;
        pending.back().group.script = c.script.GetInstanceID();
    }

    // Streamed groups first, then constant ones; a group's curves stay consecutive.
    uint32_t streamedCurves = 0, constantCurves = 0;
    // The components of a group come from one curve and have the same key count, so the first one
    // decides for the whole group.
    for (const PendingGroup& p : pending)
        (p.curves[0].streamed ? streamedCurves : constantCurves) += static_cast<uint32_t>(p.curves.size());
    std::vector<StreamKey> stream;
    std::vector<float> constants;
    std::vector<ValueDelta> deltas(streamedCurves + constantCurves);
    // Constant curves are numbered after the streamed ones. With a keyed rotation, a keyed
    // position and a single-key scale, the rotation gets 0 to 3, the position 4 to 6 and the scale
    // 7 to 9.
    uint32_t nextStreamed = 0, nextConstant = streamedCurves;
    std::vector<std::pair<int, int32_t>> humanSlots;
    for (int pass = 0; pass < 2; ++pass)
        for (PendingGroup& p : pending)
        {
            const bool streamed = p.curves[0].streamed;
            if (streamed != (pass == 0))
                continue;
            uint32_t& next = streamed ? nextStreamed : nextConstant;
            p.group.firstCurve = static_cast<int16_t>(next);
            for (ScalarCurve& s : p.curves)
            {
                // The deltas cover streamed and constant curves alike and are indexed by the curve
                // number, while `constants` starts at the first constant curve.
                deltas[next] = ValueDelta {s.start, s.stop};
                if (streamed)
                    for (StreamKey key : s.keys)
                    {
                        key.curve = next;
                        stream.push_back(key);
                    }
                else
                    constants.push_back(s.first);
                ++next;
            }
            if (p.humanSlot >= 0)
                humanSlots.emplace_back(p.humanSlot, p.group.firstCurve);
            m_Groups.push_back(p.group);
        }
    // Keys were appended curve by curve, so a stable sort keeps keys of equal time in ascending
    // curve order.
    std::stable_sort(stream.begin(), stream.end(), [](const StreamKey& a, const StreamKey& b) { return a.time < b.time; });
    std::vector<uint32_t> words;
    // Each distinct time becomes one batch: the time, the number of keys, then five words per key
    // (curve number and four coefficients). Two curves with a key at the same time take 2 + 2 * 5
    // = 12 words.
    for (size_t i = 0; i < stream.size();)
    {
        size_t j = i;
        while (j < stream.size() && stream[j].time == stream[i].time)
            ++j;
        words.push_back(FloatWord(stream[i].time));
        words.push_back(static_cast<uint32_t>(j - i));
        for (; i < j; ++i)
        {
            words.push_back(stream[i].curve);
            for (float c : stream[i].c)
                words.push_back(FloatWord(c));
        }
    }
    // The stream closes with an empty batch at infinity, later than any finite key. With no
    // streamed curves there is no terminator either, and the stream stays empty.
    if (!words.empty())
    {
        words.push_back(FloatWord(kClipStreamEnd));
        words.push_back(0);
    }
    m_CurveCount = streamedCurves + constantCurves;

    // One block, so that its offset pointers stay inside it.
    const size_t clipAt = AlignTo(sizeof(ClipMuscleConstant), 16);
    const size_t wordsAt = AlignTo(clipAt + sizeof(Clip), 4);
    const size_t constantsAt = wordsAt + sizeof(uint32_t) * words.size();
    const size_t deltasAt = AlignTo(constantsAt + sizeof(float) * constants.size(), 4);
    const size_t size = deltasAt + sizeof(ValueDelta) * deltas.size();
    uint8_t* block = static_cast<uint8_t*>(m_Alloc.Allocate(size, 16));
    m_Constant = new (block) ClipMuscleConstant();
    Clip* sampled = new (block + clipAt) Clip();
    std::memset(static_cast<void*>(sampled), 0, sizeof(Clip));
    m_Constant->m_Clip.Set(sampled);
    m_Constant->m_StartTime = range.first;
    m_Constant->m_StopTime = range.second;
    m_Constant->m_LoopTime = clip.GetWrapMode() == 2;
    // A human curve is a single float, so its group's first curve is the curve itself. Should two
    // curves name the same slot, the later one in the list stays.
    for (const auto& [slot, curve] : humanSlots)
        m_Constant->m_IndexArray[slot] = curve;
    // Generic clips keep no root height of their own; a humanoid clip's body height stays in
    // its pose rather than becoming root motion.
    m_Constant->m_KeepOriginalPositionY = !humanSlots.empty();
    m_Constant->m_LoopBlendPositionY = !humanSlots.empty();
    if (!words.empty())
    {
        std::memcpy(block + wordsAt, words.data(), sizeof(uint32_t) * words.size());
        sampled->m_StreamedClip.data.Set(reinterpret_cast<uint32_t*>(block + wordsAt));
    }
    sampled->m_StreamedClip.dataSize = static_cast<uint32_t>(words.size());
    sampled->m_StreamedClip.curveCount = streamedCurves;
    if (!constants.empty())
    {
        std::memcpy(block + constantsAt, constants.data(), sizeof(float) * constants.size());
        sampled->m_ConstantClip.data.Set(reinterpret_cast<float*>(block + constantsAt));
    }
    sampled->m_ConstantClip.dataSize = static_cast<uint32_t>(constants.size());
    if (!deltas.empty())
    {
        std::memcpy(block + deltasAt, deltas.data(), sizeof(ValueDelta) * deltas.size());
        m_Constant->m_ValueArrayDelta.Set(reinterpret_cast<ValueDelta*>(block + deltasAt));
    }
    m_Constant->m_ValueArrayDeltaCount = static_cast<uint32_t>(deltas.size());
}

ClipCurveData::~ClipCurveData()
{
    if (m_Constant != nullptr)
    {
        // The constant sits at the start of the block, so freeing it also frees the clip, stream,
        // constants and deltas behind it.
        m_Constant->~ClipMuscleConstant();
        m_Alloc.Deallocate(m_Constant);
    }
}
}
