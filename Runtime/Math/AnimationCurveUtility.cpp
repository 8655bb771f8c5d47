/*
 * Samples, cuts and reshapes keyframe curves. CutAnimationCurve looks up the keys nearest both
 * range ends, builds new end keys with InterpolateKeyframe and copies the keys in between; the
 * other editing routines rewrite slopes or add a closing key in place. The lookup is a binary
 * search, so key times must ascend. Each routine that changes a curve ends, directly or through a
 * helper, in InvalidateCache, because cached segments depend on the values and slopes just
 * replaced.
 */
#include "Runtime/Math/AnimationCurveUtility.h"

#include "Runtime/Math/CurveValue.h"

#include <algorithm>
#include <cmath>

using curve::At;
using curve::kComponents;
using curve::kInfinity;

template<typename T>
int FindClosestKeyIndex(const AnimationCurveTpl<T>& curve, float t)
{
    // lower_bound finds the first key at or after t, so the nearest key is that one or its
    // predecessor. With keys at 0, 1 and 2 and t = 1.5, lb is 2 and p is 1; the distances are
    // equal and the strict comparison returns 1. Past the last key the last index is returned,
    // which is -1 for an empty curve.
    const auto& keys = curve.GetKeys();
    auto it = std::lower_bound(keys.begin(), keys.end(), t, [](const KeyframeTpl<T>& k, float v) { return k.time < v; });
    if (it == keys.end())
        return curve.GetKeyCount() - 1;
    const int lb = static_cast<int>(it - keys.begin());
    // At or before the first key lb is 0; the max keeps p from becoming -1, and both candidates
    // are then key 0.
    const int p = std::max(lb - 1, 0);
    return std::fabs(keys[lb].time - t) < std::fabs(keys[p].time - t) ? lb : p;
}

template<typename T>
void InterpolateKeyframe(KeyframeTpl<T>& out, const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float t)
{
    const T zero = curve::Zero<T>();
    if (curve::AllEqual(lhs.value, rhs.value) && curve::AllEqual(lhs.outSlope, zero) && curve::AllEqual(lhs.inSlope, zero))
    {
        out = lhs;
        out.time = t;
        return;
    }
    const float dx = rhs.time - lhs.time;
    const float u = (t - lhs.time) / dx;
    // The small margin lets a time that rounding pushed just outside the segment still use the
    // cubic. Further out the nearer end value is held with flat slopes: for keys at 1 and 3 and t
    // = 4, u is 1.5 and rhs.value is taken.
    if (u < -0.00001f || u > 1.00001f)
    {
        out.time = t;
        out.value = u < -0.00001f ? lhs.value : rhs.value;
        out.inSlope = out.outSlope = zero;
        return;
    }

    const float u2 = u * u;
    const float u3 = u2 * u;
    T value, slope;
    bool anyStepped = false;
    for (int i = 0; i < kComponents<T>; ++i)
    {
        const float p0 = At(lhs.value, i);
        const float p1 = At(rhs.value, i);
        // Plus infinity marks a stepped lane, which holds the left value. It must skip the cubic,
        // where infinity times a zero weight, as at u = 0, would give NaN. The infinite slope is
        // passed on so the new key stays stepped.
        if (At(lhs.outSlope, i) == kInfinity || At(rhs.inSlope, i) == kInfinity)
        {
            anyStepped = true;
            At(value, i) = p0;
            At(slope, i) = kInfinity;
            continue;
        }
        // Key slopes are per unit of time but the cubic runs over u from 0 to 1, hence the factor
        // dx here and the division by dx in the slope below. For values 0 and 2, dx = 2 and both
        // slopes 1, m0 and m1 are 2; at u = 0.5 the value is 1 and the slope is 1 again.
        const float m0 = dx * At(lhs.outSlope, i);
        const float m1 = dx * At(rhs.inSlope, i);
        At(value, i) = (2.0f * u3 - 3.0f * u2 + 1.0f) * p0 + (u3 - 2.0f * u2 + u) * m0 + (3.0f * u2 - 2.0f * u3) * p1 +
                       (u3 - u2) * m1;
        // Very short segments get a fixed steep slope instead of a division by almost zero.
        if (dx > 0.00000017453293f)
            At(slope, i) = ((6.0f * u2 - 6.0f * u) * p0 + (3.0f * u2 - 4.0f * u + 1.0f) * m0 + (6.0f * u - 6.0f * u2) * p1 +
                               (3.0f * u2 - 2.0f * u) * m1) /
                           dx;
        else
            At(slope, i) = 5729578.0f;
    }
    // A rotation is one value: one stepped lane holds all four.
    if constexpr (std::is_same_v<T, Quaternionf>)
        if (anyStepped)
            value = lhs.value;
    out.time = t;
    out.value = value;
    out.inSlope = slope;
    out.outSlope = slope;
}

template<typename T>
bool CutAnimationCurve(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float end)
{
    if (!source.IsValid())
        return false;
    const auto& keys = source.GetKeys();
    const float first = keys.front().time;
    const float last = keys.back().time;
    const float s = std::clamp(start, first, last);
    const float e = std::clamp(end, first, last);
    // Also rejects a curve with one key, since both ends then clamp to its time. Past this point
    // there are at least two keys, which the segment lookup below needs.
    if (std::fabs(s - e) <= 0.001f)
        return false;

    // After the adjustments below, [iS, iE) covers the source keys strictly inside the cut. With
    // keys at 0, 1, 2 and 3 and a cut from 0.4 to 2.3, iS goes from 0 to 1 and iE from 2 to 3, so
    // keys 1 and 2 are copied between two interpolated ends.
    int iS = FindClosestKeyIndex(source, s);
    int iE = FindClosestKeyIndex(source, e);
    dynamic_array<KeyframeTpl<T>> list(kMemDynamicArray);
    list.reserve(iE - iS + 3 > 0 ? iE - iS + 3 : 3);

    auto interpolated = [&](float t) {
        KeyframeTpl<T> k;
        int seg = source.FindInnerSegment(t);
        // When no inner segment is reported, the nearest key serves as the left end, limited to
        // count - 2 so that seg + 1 still exists.
        if (seg < 0)
            seg = std::clamp(FindClosestKeyIndex(source, t), 0, source.GetKeyCount() - 2);
        InterpolateKeyframe(k, keys[seg], keys[seg + 1], t);
        return k;
    };

    // An end within 0.001 of a key reuses that key with its own slopes rather than adding a near
    // duplicate. iS then steps past it; iE needs no step, as the copied range excludes its end.
    if (std::fabs(s - keys[iS].time) <= 0.001f)
    {
        list.push_back(keys[iS]);
        ++iS;
    }
    else
    {
        list.push_back(interpolated(s));
        if (s > keys[iS].time)
            ++iS;
    }

    if (std::fabs(e - keys[iE].time) <= 0.001f)
        list.push_back(keys[iE]);
    else
    {
        list.push_back(interpolated(e));
        if (e > keys[iE].time)
            ++iE;
    }

    // Inserting after the first element puts the inner keys between the two end keys and keeps
    // times ascending. A cut within one segment has none, and iE can even be below iS when both
    // ends snap to the same key.
    if (iE > iS)
        list.insert(list.begin() + 1, keys.begin() + iS, keys.begin() + iE);
    // The shift uses the requested start, not the clamped s: with start = -1 and a first key at 0,
    // that key lands at 1.
    for (KeyframeTpl<T>& k : list)
        k.time -= start;

    // The list is complete and source is not read again, so destination may be the same curve.
    destination.Assign(list.data(), list.data() + list.size());
    destination.InvalidateCache();
    return destination.IsValid();
}

template<typename T>
void SmoothTangentsLooped(AnimationCurveTpl<T>& curve, int i, float weight)
{
    const int count = curve.GetKeyCount();
    if (count < 2 || i < 0 || i >= count)
        return;
    // The last key is taken to repeat the first, so key 0 is preceded by count - 2 and the last
    // key is followed by key 1.
    const int prev = i == 0 ? count - 2 : i - 1;
    const int next = (i == count - 1 || i == 0) ? 1 : i + 1;
    const KeyframeTpl<T>& kp = curve.GetKey(prev);
    const KeyframeTpl<T>& ki = curve.GetKey(i);
    const KeyframeTpl<T>& kn = curve.GetKey(next);
    const float dtLeft = ki.time - kp.time;
    const float dtRight = kn.time - ki.time;
    T slope;
    for (int c = 0; c < kComponents<T>; ++c)
    {
        // With two keys, a key can be its own neighbour; the time difference is then 0 and that
        // side counts as flat instead of dividing by zero.
        float left = std::fabs(dtLeft) <= 0.00001f ? 0.0f : (At(ki.value, c) - At(kp.value, c)) / dtLeft;
        float right = std::fabs(dtRight) <= 0.00001f ? 0.0f : (At(kn.value, c) - At(ki.value, c)) / dtRight;
        // Weight 0 averages both sides, 1 uses only the left and -1 only the right. Left 2, right
        // 4 and weight 0.5 give 0.75 * 2 + 0.25 * 4 = 2.5.
        At(slope, c) = (1.0f + weight) / 2.0f * left + (1.0f - weight) / 2.0f * right;
    }
    KeyframeTpl<T>& key = curve.GetKey(i);
    key.inSlope = slope;
    key.outSlope = slope;
    curve.InvalidateCache();
}

template<typename T>
void AddLoopingKey(AnimationCurveTpl<T>& curve, float endTime)
{
    if (!curve.IsValid())
        return;
    // All reads through this reference come before AddKey, which may move the keys in memory.
    // endTime should lie after the current last key, because the smoothing below treats the last
    // key as the repeat of the first.
    const KeyframeTpl<T>& first = curve.GetKey(0);
    KeyframeTpl<T> key(endTime, first.value);
    key.inSlope = first.outSlope;
    key.outSlope = first.outSlope;
    curve.AddKey(key);
    SmoothTangentsLooped(curve, 0, 0.0f);
    SmoothTangentsLooped(curve, curve.GetKeyCount() - 1, 0.0f);
}

void EnsureQuaternionContinuityAtEnd(AnimationCurveQuat& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    KeyframeTpl<Quaternionf>& lastKey = curve.GetKey(count - 1);
    // q and -q are the same rotation, but lanes are interpolated separately, so opposite signs
    // would take the long way round. A negative dot product shows that case.
    if (Dot(curve.GetKey(count - 2).value, lastKey.value) < 0.0f)
        lastKey.value = curve::Negate(lastKey.value);
    SmoothTangentsLooped(curve, count - 1, 0.0f);
}

void SetSegmentLinear(AnimationCurve& curve, int i)
{
    if (curve.GetKeyCount() < 2 || i < 0 || i + 1 >= curve.GetKeyCount())
        return;
    Keyframe& a = curve.GetKey(i);
    Keyframe& b = curve.GetKey(i + 1);
    // Both differences are taken backwards, so the signs cancel: from (1, 2) to (3, 6) gives -4 /
    // -2 = 2. Only the two slopes facing this segment change; the neighbouring segments keep
    // theirs.
    const float slope = (a.value - b.value) / (a.time - b.time);
    a.outSlope = slope;
    b.inSlope = slope;
    // Cached cubics were built from the old slopes.
    curve.InvalidateCache();
}

void SetAllTangentsLinear(AnimationCurve& curve)
{
    // The first key's inSlope and the last key's outSlope belong to no segment and stay as they
    // were.
    for (int i = 0; i + 1 < curve.GetKeyCount(); ++i)
        SetSegmentLinear(curve, i);
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here; a new curve value type needs its own line below.
#define COBBLE_INSTANTIATE_CURVE_UTILITY(T)                                                                     \
    template bool CutAnimationCurve<T>(const AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float);       \
    template int FindClosestKeyIndex<T>(const AnimationCurveTpl<T>&, float);                                    \
    template void InterpolateKeyframe<T>(KeyframeTpl<T>&, const KeyframeTpl<T>&, const KeyframeTpl<T>&, float); \
    template void AddLoopingKey<T>(AnimationCurveTpl<T>&, float);                                               \
    template void SmoothTangentsLooped<T>(AnimationCurveTpl<T>&, int, float);

COBBLE_INSTANTIATE_CURVE_UTILITY(float)
COBBLE_INSTANTIATE_CURVE_UTILITY(Vector3f)
COBBLE_INSTANTIATE_CURVE_UTILITY(Quaternionf)
#undef COBBLE_INSTANTIATE_CURVE_UTILITY
