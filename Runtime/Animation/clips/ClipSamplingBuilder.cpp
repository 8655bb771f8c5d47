/*
 * Turns an animation clip into one sampled constant plus a list of curve groups that say what each
 * run of curves drives. The ClipCurveData constructor first tries ReadStored, which copies a
 * constant the clip already holds; failing that it compiles the curve lists through CollectGroups,
 * LayOutCurves and EncodeStream, then packs the results into a single block. One curve numbering
 * ties everything together: stream keys, dense columns, constants, deltas, the humanoid index
 * array and each group's firstCurve all count varying curves first and constant ones after them.
 * StoreCompiledClip puts a compiled result back on the clip, with bindings in the same order,
 * because ReadStored recovers curve numbers only by adding up binding sizes.
 * SampleClipAtPlayableTime is the playback side, mapping a playable's time to clip time before
 * sampling.
 */
#include "Runtime/Animation/clips/ClipSamplingBuilder.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/avatar/AnimationHumanoidNames.h"
#include "Runtime/Animation/clips/ClipMuscleConstantTransfer.h"
#include "Runtime/Animation/ControllerConstantTransfer.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/ValueArray.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Math/CurveValue.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace vuzuriz::animation
{
namespace
{
// One cubic piece of a scalar curve, valid from its time until the same curve's next key.
// SplitCurve and MakeObjectGroup leave the curve number at 0; LayOutCurves fills it in on its own
// copy once the numbering is known.
struct StreamKey
{
    float time;
    uint32_t curve;
    // Coefficients from the highest power down, in time since this key; a held value is {0, 0, 0,
    // value}.
    float c[4];
};

// One scalar curve of a group: how to read its keys' cubics and its clamped value.
struct ScalarCurve
{
    // In increasing time, starting with a key at the lowest finite float so that any ordinary time
    // finds a piece. Empty when the source curve has fewer than two keys.
    std::vector<StreamKey> keys;
    // The first key's value, which is what a constant curve stores.
    float first = 0;
    // Values at the two ends of the clip's range, clamped to the curve's own keys; they become the
    // curve's ValueDelta.
    float start = 0;
    float stop = 0;
    // True only if keys were built, since it needs more than one source key. Within a group all
    // curves share one setting.
    bool streamed = false;
};

// Infinity sorts after every finite sampling time, so a reader moving forward through the stream
// stops at the end marker without a length check.
constexpr float kClipStreamEnd = std::numeric_limits<float>::infinity();

// Splits a vector, quaternion or float curve into one ScalarCurve per component. `out` must have
// room for kComponents<T> entries, and the curve must have at least one key because key 0 is read
// unconditionally.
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
        // Keys that all hold the first value with flat slopes: the curve is that value.
        bool flat = true;
        // The comparison is exact, and the slopes matter as well as the values: two keys both
        // holding 1 with nonzero slopes still bulge between them, so that curve must stay
        // streamed.
        for (int k = 0; k < count && flat; ++k)
        {
            const auto& key = curve.GetKey(k);
            flat = curve::At(key.value, i) == s.first && curve::At(key.inSlope, i) == 0 && curve::At(key.outSlope, i) == 0;
        }
        s.streamed = count > 1 && !flat;
    }
    // A single key gives no segment. Every component is then unstreamed, so the whole group
    // becomes constant and needs no keys.
    if (count < 2)
        return;
    // Before the first key and from the last key on the curve holds its end values.
    for (int i = 0; i < curve::kComponents<T>; ++i)
        out[i].keys.push_back(StreamKey {-std::numeric_limits<float>::max(), 0, {0, 0, 0, curve::At(curve.GetKey(0).value, i)}});
    // Keys are built even for a flat component, because another component may force the group to
    // stream. For a position that moves in x only, y and z still need their pieces. A curve with n
    // keys gives n + 1 pieces: the lead-in, n - 1 segments and the final hold.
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

// The curve's value at t from its cubic segments.
float EvaluateScalar(const ScalarCurve& curve, float t)
{
    // Takes the last key at or before t, relying on the keys being in increasing time; of several
    // keys at one time the last one wins.
    const StreamKey* at = nullptr;
    for (const StreamKey& key : curve.keys)
        if (key.time <= t)
            at = &key;
    // A curve without keys is constant.
    if (at == nullptr)
        return curve.first;
    // Horner's form. With a key at 1.0 and coefficients {0, 0, 2, 5}, t = 1.5 gives d = 0.5 and
    // the value 2 · 0.5 + 5 = 6. In the lead-in piece d is enormous but finite, so the zero
    // coefficients still cancel it; a start at minus infinity would yield NaN instead.
    const float d = t - at->time;
    return ((at->c[0] * d + at->c[1]) * d + at->c[2]) * d + at->c[3];
}

// A group on its way to the layout: the public description plus the scalar curves behind it.
// LayOutCurves fills in group.firstCurve and copies the group out.
struct PendingGroup
{
    ClipCurveGroup group;
    // Consecutive components of one property, never empty, so curves[0] can speak for the whole
    // group's streamed flag.
    std::vector<ScalarCurve> curves;
    // The humanoid value a curve of the animator's own object drives; -1 for none.
    int humanSlot = -1;
};

// Rounds an offset up to a multiple of `alignment`, which must be a power of two for the mask to
// work: 13 aligned to 4 gives (13 + 3) & ~3 = 16, and 16 stays 16.
size_t AlignTo(size_t at, size_t alignment)
{
    return (at + alignment - 1) & ~(alignment - 1);
}

// Curves of muscles and other humanoid values are the humanoid evaluation's.
constexpr int32_t kAnimatorClassID = GenericAnimationBindingCache::kAnimatorClassID;

// Float curves on the animator's own object named after a humanoid value (muscles, body root,
// goals) feed the human pose.
int HumanCurveSlot(const FloatCurve& curve)
{
    // An empty path means the animator's own object, and a script reference means the curve
    // belongs to a script's field, so neither a child's curve nor a script's can be mistaken for a
    // humanoid value.
    if (!curve.path.empty() || curve.classID.classID != kAnimatorClassID || !curve.script.IsNull())
        return -1;
    // The name index is built on first use and has to exist before the lookup below.
    if (GetHumanCurveNameIndex() == nullptr)
        BuildHumanCurveNames();
    const char* name = curve.attribute.c_str();
    const uint32_t hash = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
    const int slot = FindHumanCurveIndex(hash);
    // The result is later used to index m_IndexArray, so anything outside the slot range is turned
    // into -1 here.
    return slot >= 0 && slot < kHumanCurveSlotCount ? slot : -1;
}

// The float's bit pattern, not a numeric conversion: the stream mixes times and coefficients with
// integer counts in one word array. memcpy avoids breaking the aliasing rules.
uint32_t FloatWord(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}
}

// Returns the normalized time that ClipTimeFromNormalized reports, and passes `cycle` through to
// it. A constant without a clip still yields both, leaving `output` untouched.
float SampleClipAtPlayableTime(const ClipMuscleConstant& clip, const ClipPlayableTime& time, StreamCache& memory, ClipOutput& output, float* cycle)
{
    float normalized = 0;
    // The playable's cycle offset and the clip's own add up before the time is mapped into the
    // clip's start and stop range.
    const float clipTime = ClipTimeFromNormalized(time.normalizedTime, clip.m_StartTime, clip.m_StopTime, time.cycleOffset + clip.m_CycleOffset,
        clip.m_LoopTime, time.speed, &normalized, cycle, time.timeIsNegative);
    if (const Clip* curves = clip.m_Clip.Get())
        SampleClipCurves(*curves, clipTime, memory, output);
    return normalized;
}

namespace
{
// Adds a group for a curve of `components` scalar curves; only curves with keys over a
// finite range are sampled.
template<class Curve>
void AddCurveGroup(std::vector<PendingGroup>& pending, uint32_t type, const EngineString& path, Curve& curve, int components, std::pair<float, float> range)
{
    if (!curve.IsValid())
        return;
    PendingGroup p;
    p.group.type = type;
    p.group.path = path;
    p.group.pathHash = AnimationBindingHash(path.c_str());
    // SplitCurve writes one entry per component of the curve's value type, so `components` must
    // match it: 4 for quaternions, 3 for vectors, 1 for floats.
    p.curves.resize(components);
    SplitCurve(curve, range.first, range.second, p.curves.data());
    // A group is streamed or constant as a whole.
    bool streamed = false;
    for (const ScalarCurve& s : p.curves)
        streamed = streamed || s.streamed;
    // Copies the shared result to every component, so one moving component streams them all and
    // the group's curves can be numbered consecutively.
    for (ScalarCurve& s : p.curves)
        s.streamed = streamed;
    pending.push_back(std::move(p));
}

// Names the property a float curve drives.
void DescribeFloatGroup(PendingGroup& p, FloatCurve& c)
{
    // Must run on the group AddCurveGroup just added for this same curve, since it only fills in
    // the description and may change the type from float to integer.
    p.humanSlot = HumanCurveSlot(c);
    p.group.attribute = c.attribute;
    p.group.attributeHash = AnimationBindingHash(c.attribute.c_str());
    p.group.classID = c.classID.classID;
    p.group.script = c.script.GetInstanceID();
    // An enumeration field of a script takes whole numbers.
    const GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(c.classID.classID);
    // Without a binding cache or a known class the group simply stays a float curve with its
    // default custom type.
    if (cache != nullptr && type != nullptr)
    {
        GenericBinding binding {0, false};
        cache->GenerateBinding(c.path.c_str(), type, c.script.GetInstanceID(), c.attribute.c_str(), false, binding);
        if (binding.isIntCurve != 0)
            p.group.type = kIntType;
        p.group.customType = binding.customType;
    }
}

// An object curve steps from key to key; its value is a position in the clip's objects.
PendingGroup MakeObjectGroup(PPtrCurve& c, std::pair<float, float> range, std::vector<int32_t>& objects)
{
    // Finds the object's position in the shared list, appending it if new, so an object used by
    // several keys or curves is listed once. The position travels as a float because every sampled
    // curve is a float.
    auto objectAt = [&](size_t k) {
        const int32_t id = c.curve[k].value.GetInstanceID();
        auto at = std::find(objects.begin(), objects.end(), id);
        if (at == objects.end())
            at = objects.insert(objects.end(), id);
        return float(at - objects.begin());
    };
    // The last key at or before `time` applies, and the first key also covers any time before it.
    auto valueAt = [&](float time) {
        size_t k = 0;
        while (k + 1 < c.curve.size() && c.curve[k + 1].time <= time)
            ++k;
        return objectAt(k);
    };
    PendingGroup p;
    p.group.type = kIntType;
    p.group.object = true;
    p.group.path = c.path;
    p.group.pathHash = AnimationBindingHash(c.path.c_str());
    p.group.attribute = c.attribute;
    p.group.attributeHash = AnimationBindingHash(c.attribute.c_str());
    p.group.classID = c.classID.classID;
    p.group.script = c.script.GetInstanceID();
    p.curves.resize(1);
    ScalarCurve& s = p.curves[0];
    // Positions follow the order of these lookups, not of the keys. With an empty list and keys A,
    // B, C inside the range, the first and start values add A, the stop value adds C, and only the
    // key loop adds B: the list becomes A, C, B.
    s.first = objectAt(0);
    s.start = valueAt(range.first);
    s.stop = valueAt(range.second);
    s.streamed = c.curve.size() > 1;
    // Zero coefficients with only the last one set make each piece hold its position until the
    // next key, so no sample ever falls between two objects. The first object holds from the
    // lead-in key on, which is why the loop starts at key 1.
    if (s.streamed)
    {
        s.keys.push_back(StreamKey {-std::numeric_limits<float>::max(), 0, {0, 0, 0, s.first}});
        for (size_t k = 1; k < c.curve.size(); ++k)
            s.keys.push_back(StreamKey {c.curve[k].time, 0, {0, 0, 0, objectAt(k)}});
    }
    return p;
}

// The clip's curves as groups of scalar curves, by kind: rotations, Euler rotations, positions,
// scales, floats, then object curves (whose values are positions in `objects`).
std::vector<PendingGroup> CollectGroups(AnimationClip& clip, std::pair<float, float> range, std::vector<int32_t>& objects)
{
    std::vector<PendingGroup> pending;
    for (QuaternionCurve& c : clip.GetRotationCurves())
        AddCurveGroup(pending, kQuaternionType, c.path, c.curve, 4, range);
    for (Vector3Curve& c : clip.GetEulerCurves())
    {
        AddCurveGroup(pending, kQuaternionType, c.path, c.curve, 3, range);
        // AddCurveGroup adds nothing for an invalid curve, so without this test the Euler flag
        // could land on the previous curve's group.
        if (!pending.empty() && c.curve.IsValid())
        {
            pending.back().group.euler = true;
            pending.back().group.rotationOrder = static_cast<int8_t>(c.curve.GetRotationOrder());
        }
    }
    for (Vector3Curve& c : clip.GetPositionCurves())
        AddCurveGroup(pending, kPositionType, c.path, c.curve, 3, range);
    for (Vector3Curve& c : clip.GetScaleCurves())
        AddCurveGroup(pending, kScaleType, c.path, c.curve, 3, range);
    for (FloatCurve& c : clip.GetFloatCurves())
    {
        // Skipped here as well as in AddCurveGroup, because pending.back() must be this curve's
        // group when it is described.
        if (!c.curve.IsValid())
            continue;
        AddCurveGroup(pending, kFloatType, c.path, c.curve, 1, range);
        DescribeFloatGroup(pending.back(), c);
    }
    // MakeObjectGroup reads key 0, so an empty curve cannot be passed on.
    for (PPtrCurve& c : clip.GetPPtrCurves())
        if (!c.curve.empty())
            pending.push_back(MakeObjectGroup(c, range, objects));
    return pending;
}

// Where each group's curves go: streamed (or dense) ones first, then constant ones, each
// group's curves consecutive; the groups are appended to `groups` in that order.
struct CurveLayout
{
    // Counts the varying curves in either form; in dense form they go to denseCurves and the
    // stream stays empty.
    uint32_t streamedCurves = 0;
    uint32_t constantCurves = 0;
    bool dense = false;
    std::vector<StreamKey> stream;
    std::vector<float> constants;
    // Points into the pending groups, which must therefore outlive the layout and not be moved or
    // resized while it is in use.
    std::vector<const ScalarCurve*> denseCurves;
    // Indexed by curve number, across varying and constant curves alike.
    std::vector<ValueDelta> deltas;
    // Pairs of humanoid slot and curve number.
    std::vector<std::pair<int, int32_t>> humanSlots;
};

// Numbers the curves in two passes, varying groups then constant ones, keeping the incoming order
// within each. A streamed position, a constant scale and a streamed float get curves 0-2, 4-6 and
// 3, and are appended as position, float, scale.
CurveLayout LayOutCurves(std::vector<PendingGroup>& pending, bool denseForm, std::vector<ClipCurveGroup>& groups)
{
    CurveLayout out;
    for (const PendingGroup& p : pending)
        (p.curves[0].streamed ? out.streamedCurves : out.constantCurves) += static_cast<uint32_t>(p.curves.size());
    // With nothing varying there is nothing to sample per frame, so the clip holds constants only
    // even if the dense form was asked for.
    out.dense = denseForm && out.streamedCurves > 0;
    out.deltas.resize(out.streamedCurves + out.constantCurves);
    // Constant curves are numbered from the end of the varying ones, which is where a sample
    // places them.
    uint32_t nextStreamed = 0, nextConstant = out.streamedCurves;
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
                out.deltas[next] = ValueDelta {s.start, s.stop};
                if (streamed && out.dense)
                    out.denseCurves.push_back(&s);
                else if (streamed)
                    for (StreamKey key : s.keys)
                    {
                        // `key` is a copy, so the number is stamped on the stream's key and the
                        // group's own keys stay unchanged.
                        key.curve = next;
                        out.stream.push_back(key);
                    }
                else
                    out.constants.push_back(s.first);
                ++next;
            }
            if (p.humanSlot >= 0)
                out.humanSlots.emplace_back(p.humanSlot, p.group.firstCurve);
            groups.push_back(p.group);
        }
    return out;
}

// The streamed keys as the clip's stream: by time, each time with its count and its keys'
// curves and cubics, closed by the end marker.
std::vector<uint32_t> EncodeStream(std::vector<StreamKey>& stream)
{
    // Stable, so keys of equal time keep the layout's order: increasing curve number, and a
    // curve's own keys in their original sequence.
    std::stable_sort(stream.begin(), stream.end(), [](const StreamKey& a, const StreamKey& b) { return a.time < b.time; });
    std::vector<uint32_t> words;
    for (size_t i = 0; i < stream.size();)
    {
        // Gathers the run of keys sharing exactly the same time into one key frame. Since each
        // curve's lead-in key has the same time, the first key frame sets every streamed curve at
        // once.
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
    // Each key takes five words and each key frame two more. One curve with keys at 0 and 1 has
    // pieces at the lead-in, 0 and 1, so 3 · 7 = 21 words, plus 2 for the end marker. An empty
    // stream gets no marker and stays at zero words.
    if (!words.empty())
    {
        words.push_back(FloatWord(kClipStreamEnd));
        words.push_back(0);
    }
    return words;
}

} // namespace

// Fills the object from the clip's stored constant if ReadStored accepts it, in which case `form`
// has no effect; otherwise compiles the curve lists in the requested form. ReadStored leaves the
// groups and objects empty when it fails, so compiling starts from a blank state.
ClipCurveData::ClipCurveData(AnimationClip& clip, Form form)
    : m_Alloc(kMemAnimation)
{
    if (ReadStored(clip))
        return;
    const std::pair<float, float> range = clip.ComputeRange();
    std::vector<PendingGroup> pending = CollectGroups(clip, range, m_Objects);
    CurveLayout layout = LayOutCurves(pending, form == Form::kDense, m_Groups);
    const uint32_t streamedCurves = layout.streamedCurves;
    const bool dense = layout.dense;
    const std::vector<float>& constants = layout.constants;
    const std::vector<ValueDelta>& deltas = layout.deltas;
    const std::vector<uint32_t> words = EncodeStream(layout.stream);
    m_CurveCount = layout.streamedCurves + layout.constantCurves;
    // Dense: every varying curve sampled at the clip's rate over its range, the last frame
    // at the range's end or just past it.
    const float rate = clip.GetSampleRate() > 0 ? clip.GetSampleRate() : 30.0f;
    // The small slack keeps rounding noise from adding a frame. A range of 1 second at 30 gives
    // ceil(29.999) + 1 = 31 frames, the last at exactly 1.0; a range of 0.51 gives ceil(15.299) +
    // 1 = 17, the last at 16/30, about 0.533.
    const int32_t frames = dense ? int32_t(std::ceil((range.second - range.first) * rate - 1e-3f)) + 1 : 0;
    std::vector<float> samples;
    // Samples are stored frame by frame, each frame holding one value per varying curve in curve
    // order.
    samples.reserve(size_t(frames) * layout.denseCurves.size());
    for (int32_t f = 0; f < frames; ++f)
        for (const ScalarCurve* s : layout.denseCurves)
            samples.push_back(EvaluateScalar(*s, range.first + float(f) / rate));

    // One block, so that its offset pointers stay inside it.
    const size_t clipAt = AlignTo(sizeof(ClipMuscleConstant), 16);
    // Offsets of the arrays that follow one another in the block. Words and floats both take 4
    // bytes, so samples and constants stay aligned without padding, and an empty array takes no
    // space. With 23 words, no samples and 3 constants, samples and constants both start 92 bytes
    // after the words and the deltas 104 bytes after them.
    const size_t wordsAt = AlignTo(clipAt + sizeof(Clip), 4);
    const size_t samplesAt = wordsAt + sizeof(uint32_t) * words.size();
    const size_t constantsAt = samplesAt + sizeof(float) * samples.size();
    const size_t deltasAt = AlignTo(constantsAt + sizeof(float) * constants.size(), 4);
    const size_t size = deltasAt + sizeof(ValueDelta) * deltas.size();
    uint8_t* block = static_cast<uint8_t*>(m_Alloc.Allocate(size, 16));
    // The constant sits at the very start of the block, so the destructor can free the whole block
    // through m_Constant.
    m_Constant = new (block) ClipMuscleConstant();
    Clip* sampled = new (block + clipAt) Clip();
    // Clears every count and size, so a form that is not filled in below reads as having no
    // curves.
    std::memset(static_cast<void*>(sampled), 0, sizeof(Clip));
    m_Constant->m_Clip.Set(sampled);
    m_Constant->m_StartTime = range.first;
    m_Constant->m_StopTime = range.second;
    m_Constant->m_LoopTime = clip.GetWrapMode() == 2;
    // Slots were range-checked by HumanCurveSlot. If two curves drive the same slot, the one later
    // in the layout wins.
    for (const auto& [slot, curve] : layout.humanSlots)
        m_Constant->m_IndexArray[slot] = curve;
    // Generic clips keep no root height of their own; a humanoid clip's body height stays in
    // its pose rather than becoming root motion.
    m_Constant->m_KeepOriginalPositionY = !layout.humanSlots.empty();
    m_Constant->m_LoopBlendPositionY = !layout.humanSlots.empty();
    if (!words.empty())
    {
        std::memcpy(block + wordsAt, words.data(), sizeof(uint32_t) * words.size());
        sampled->m_StreamedClip.data.Set(reinterpret_cast<uint32_t*>(block + wordsAt));
    }
    sampled->m_StreamedClip.dataSize = static_cast<uint32_t>(words.size());
    // The varying curves belong to exactly one form. Counting them in both would shift every
    // constant curve's place in the sample.
    sampled->m_StreamedClip.curveCount = dense ? 0 : streamedCurves;
    if (dense)
    {
        std::memcpy(block + samplesAt, samples.data(), sizeof(float) * samples.size());
        sampled->m_DenseClip.m_SampleArray.Set(reinterpret_cast<float*>(block + samplesAt));
        sampled->m_DenseClip.m_SampleArraySize = static_cast<uint32_t>(samples.size());
        sampled->m_DenseClip.m_FrameCount = frames;
        sampled->m_DenseClip.m_CurveCount = streamedCurves;
        sampled->m_DenseClip.m_SampleRate = rate;
        sampled->m_DenseClip.m_BeginTime = range.first;
    }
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
    // One delta per curve, so the count equals m_CurveCount.
    m_Constant->m_ValueArrayDeltaCount = static_cast<uint32_t>(deltas.size());
}

// Takes over the clip's stored constant by matching its bindings to its curves in order. Returns
// false, with no groups or objects left behind, if there is no usable constant, no bindings, or
// the private copy does not hold the same curves.
bool ClipCurveData::ReadStored(AnimationClip& clip)
{
    const ClipMuscleConstant* constant = clip.MuscleConstant();
    const dynamic_array<GenericBinding>& bindings = clip.GetBindingConstant().genericBindings;
    if (constant == nullptr || constant->m_Clip.IsNull() || bindings.empty())
        return false;
    const uint32_t curveCount = ClipCurveCount(*constant->m_Clip.Get());
    const int32_t transformID = TypeOf<Transform>()->classID;
    // The running curve number. Bindings carry no index of their own, so each one starts where the
    // sizes before it end: a position, a rotation and a float start at 0, 3 and 7, leaving `next`
    // at 8.
    uint32_t next = 0;
    for (const GenericBinding& binding : bindings)
    {
        ClipCurveGroup group;
        // Type 0 means the binding gets no group. It still takes up its curve, so `next` moves
        // past it below; muscle bindings and unknown Transform attributes end up this way.
        group.type = 0;
        uint32_t curves = 1;
        if (binding.classID == transformID && !binding.isPPtrCurve)
        {
            switch (binding.attribute)
            {
            case kBindingPosition: group.type = kPositionType, curves = 3; break;
            case kBindingRotation: group.type = kQuaternionType, curves = 4; break;
            case kBindingScale: group.type = kScaleType, curves = 3; break;
            case kBindingEuler:
                group.type = kQuaternionType, curves = 3;
                group.euler = true;
                group.rotationOrder = static_cast<int8_t>(binding.customType);
                break;
            default: break;
            }
        }
        else if (binding.isPPtrCurve || binding.isIntCurve != 0)
        {
            group.type = kIntType;
            group.object = binding.isPPtrCurve;
        }
        else if (!GenericAnimationBindingCache::IsMuscleBinding(binding))
            group.type = kFloatType;
        // The sampled curves run out before the bindings do: the rest would read past them.
        if (next + curves > curveCount || next + curves > uint32_t(std::numeric_limits<int16_t>::max()))
        {
            char message[160];
            std::snprintf(message, sizeof(message), "The clip '%s' stores %u bindings for %u curves; bindings past curve %u are ignored.", clip.GetName(),
                uint32_t(bindings.size()), curveCount, next);
            LogString(message, 0, __FILE__, __LINE__, kLogModeError, clip.GetInstanceID());
            break;
        }
        if (group.type != 0)
        {
            group.firstCurve = static_cast<int16_t>(next);
            group.pathHash = binding.path;
            group.attributeHash = group.type == kFloatType || group.type == kIntType ? binding.attribute : 0;
            group.classID = binding.classID;
            group.script = binding.script;
            // A rotation's custom type is its Euler order, kept as such above.
            group.customType = group.type == kFloatType || group.type == kIntType ? binding.customType : 0;
            // Keeps the binding as it was read, so MakeGenericBindings can hand it back unchanged
            // instead of generating it again.
            group.stored = true;
            group.binding = binding;
            m_Groups.push_back(group);
        }
        next += curves;
    }
    // Kept one for one and without merging duplicates, because stored object curves hold positions
    // in this exact list.
    for (const PPtr<Object>& object : clip.GetBindingConstant().pptrCurveMapping)
        m_Objects.push_back(object.GetInstanceID());
    // A copy in blocks of our own: the clip may be given a new constant while we play.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        BinaryWriteTransfer write(bytes, 0);
        write.Transfer(const_cast<ClipMuscleConstant&>(*constant), "m_MuscleClip");
    }
    // Must stay alive as long as the copy is used, since the copy and the arrays it points to live
    // in these blocks.
    m_StoredBlocks = std::make_unique<memory::ChainedAllocator>(kMemAnimation, 4096);
    void* block = m_StoredBlocks->Allocate(sizeof(ClipMuscleConstant), 16);
    std::memset(block, 0, sizeof(ClipMuscleConstant));
    ClipMuscleConstant* copy = new (block) ClipMuscleConstant();
    {
        // Directs the blob allocations made while reading to the blocks above, for the length of
        // this scope.
        ScopedBlobTransferAllocator scope(m_StoredBlocks.get());
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        read.Transfer(*copy, "m_MuscleClip");
    }
    RepairLoadedClipConstant(*copy);
    // The groups were numbered against the original's curve count, so a copy with a different
    // count would make their firstCurve values wrong. Everything gathered so far is undone, and
    // m_Constant has not been set yet, so the constructor can compile instead.
    if (copy->m_Clip.IsNull() || ClipCurveCount(*copy->m_Clip.Get()) != curveCount)
    {
        m_Groups.clear();
        m_Objects.clear();
        m_StoredBlocks.reset();
        return false;
    }
    // Tells the destructor that the constant's memory belongs to m_StoredBlocks and not to
    // m_Alloc.
    m_Stored = true;
    m_Constant = copy;
    m_CurveCount = curveCount;
    return true;
}

// Produces one binding per group, in group order. For compiled data that is also curve order,
// which ReadStored depends on when it adds up sizes to find each binding's first curve.
dynamic_array<GenericBinding> ClipCurveData::MakeGenericBindings() const
{
    const int32_t transformID = TypeOf<Transform>()->classID;
    const GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    dynamic_array<GenericBinding> bindings;
    for (const ClipCurveGroup& group : m_Groups)
    {
        if (group.stored)
        {
            bindings.push_back(group.binding);
            continue;
        }
        GenericBinding binding {0, false};
        binding.path = group.pathHash;
        if (group.type == kFloatType || group.type == kIntType)
        {
            const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(group.classID);
            // If the cache or the class is unavailable, the binding is filled from the hashes and
            // ids recorded while collecting, so the group still has its binding and the ones after
            // it keep their places.
            if (cache != nullptr && type != nullptr)
                cache->GenerateBinding(group.path.c_str(), type, group.script, group.attribute.c_str(), group.object, binding);
            else
            {
                binding.attribute = group.attributeHash;
                binding.classID = group.classID;
                binding.script = group.script;
                binding.isPPtrCurve = group.object;
            }
            // Found again by the binding cache when the clip is bound; never stored.
            binding.isIntCurve = 0;
        }
        else
        {
            binding.classID = transformID;
            binding.attribute = group.type == kPositionType ? kBindingPosition : group.type == kScaleType ? kBindingScale
                                                                             : group.euler                ? kBindingEuler
                                                                                                          : kBindingRotation;
            // Carries the Euler order through the custom type; ReadStored casts it back to the
            // rotation order.
            binding.customType = group.euler ? uint8_t(group.rotationOrder) : 0;
        }
        bindings.push_back(binding);
    }
    return bindings;
}

// Replaces the clip's compiled constant, bindings and object list. The release has to come first,
// because the ClipCurveData constructor prefers a stored constant over the curve lists.
void StoreCompiledClip(AnimationClip& clip, ClipCurveData::Form form)
{
    // Compiled from the curve lists, never from a constant stored before.
    clip.ReleaseCompiledData();
    // Owns the constant it compiles and frees it when this function returns.
    ClipCurveData data(clip, form);
    clip.SetMuscleConstant(data.GetConstant());
    clip.GetBindingConstant().genericBindings = data.MakeGenericBindings();
    dynamic_array<PPtr<Object>>& objects = clip.GetBindingConstant().pptrCurveMapping;
    // Added in list order, since the object curves' sampled values are positions in that list.
    for (int32_t id : data.GetObjects())
        objects.push_back(PPtr<Object>::FromInstanceID(id));
}

// Only a compiled constant is destroyed here; it was placed at the start of its block, so freeing
// its address frees the clip and all arrays with it. A stored copy goes when m_StoredBlocks is
// released.
ClipCurveData::~ClipCurveData()
{
    if (m_Constant != nullptr && !m_Stored)
    {
        m_Constant->~ClipMuscleConstant();
        m_Alloc.Deallocate(m_Constant);
    }
}
}
