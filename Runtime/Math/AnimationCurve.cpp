#include "Runtime/Math/AnimationCurve.h"

#include "Runtime/Math/CurveValue.h"

#include <algorithm>
#include <cmath>

using curve::At;
using curve::kComponents;
using curve::kInfinity;

template<typename T>
KeyframeTpl<T>::KeyframeTpl()
    : time(0.0f), value(curve::Zero<T>()), inSlope(curve::Zero<T>()), outSlope(curve::Zero<T>())
{
}

template<typename T>
KeyframeTpl<T>::KeyframeTpl(float t, const T& v)
    : time(t), value(v), inSlope(curve::Zero<T>()), outSlope(curve::Zero<T>())
{
}

int WrapModeFromScript(int scriptMode)
{
    switch (scriptMode)
    {
    case 0: return kWrapRepeatUncached;
    case 1: return kWrapClamp;
    case 2: return kWrapRepeat;
    case 3: return kWrapClamp;
    case 4: return kWrapPingPong;
    default: return kWrapClamp;
    }
}

int WrapModeToScript(int internalMode)
{
    switch (internalMode)
    {
    case kWrapPingPong: return 4;
    case kWrapRepeat: return 2;
    case kWrapClamp: return 8;
    case kWrapRepeatUncached: return 0;
    default: return 8;
    }
}

template<typename T>
bool AnimationCurveTpl<T>::IsValid() const
{
    return !m_Curve.empty() && !curve::IsInfOrNaN(m_Curve.front().time) && !curve::IsInfOrNaN(m_Curve.back().time);
}

template<typename T>
int AnimationCurveTpl<T>::FindKeyIndexForSampling(float t, int hint) const
{
    const int count = GetKeyCount();
    if (hint >= 0 && hint < count)
    {
        if (m_Curve[hint].time < t)
        {
            for (int i = 0; i < 3; ++i)
                if (hint + i + 1 < count && m_Curve[hint + i + 1].time > t)
                    return hint + i;
        }
        else
        {
            for (int i = 0; i < 3; ++i)
            {
                int j = hint - i;
                if (j >= 0 && m_Curve[j].time <= t)
                    return j;
            }
        }
    }
    auto upper = std::upper_bound(m_Curve.begin(), m_Curve.end(), t, [](float v, const Key& k) { return v < k.time; });
    // A time before the first key (never asked by the evaluators) still gets a valid segment.
    return std::max(static_cast<int>(upper - m_Curve.begin()) - 1, 0);
}

template<typename T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float t, int& lhs, int& rhs) const
{
    lhs = FindKeyIndexForSampling(t, cache.index);
    rhs = std::min(lhs + 1, GetKeyCount() - 1);
}

template<typename T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    const Key& l = m_Curve[lhs];
    const Key& r = m_Curve[rhs];
    cache.start = l.time + timeOffset;
    cache.end = r.time + timeOffset;
    cache.index = lhs;

    const float dx = std::max(r.time - l.time, 0.0001f);
    const float dx2 = dx * dx;
    bool stepAll = false;
    if constexpr (std::is_same_v<T, Quaternionf>)
        stepAll = curve::AnyPlusInfinity(l.outSlope) || curve::AnyPlusInfinity(r.inSlope);
    for (int i = 0; i < kComponents<T>; ++i)
    {
        const float m0 = At(l.outSlope, i);
        const float m1 = At(r.inSlope, i);
        const float p0 = At(l.value, i);
        const float delta = At(r.value, i) - p0;
        if (stepAll || m0 == kInfinity || m1 == kInfinity)
        {
            At(cache.a, i) = 0.0f;
            At(cache.b, i) = 0.0f;
            At(cache.c, i) = 0.0f;
        }
        else
        {
            At(cache.a, i) = (m0 * dx + m1 * dx - 2.0f * delta) / dx2 / dx;
            At(cache.b, i) = (3.0f * delta - 2.0f * m0 * dx - m1 * dx) / dx2;
            At(cache.c, i) = m0;
        }
        At(cache.d, i) = p0;
    }
}

namespace
{
template<typename Cache, typename T>
void FillConstant(Cache& cache, float start, float end, const T& value)
{
    cache.start = start;
    cache.end = end;
    cache.a = cache.b = cache.c = curve::Zero<T>();
    cache.d = value;
}
}

template<typename T>
T AnimationCurveTpl<T>::EvaluateClampOutsideCache(float t, Cache* cache) const
{
    if (m_Curve.size() == 1)
        return m_Curve[0].value;
    if (m_Curve.empty())
        return curve::Zero<T>();
    Cache& c = cache ? *cache : m_ClampCache;
    if (c.IsValid(t))
        return c.Evaluate(t);

    const Key& first = m_Curve.front();
    const Key& last = m_Curve.back();
    if (t > last.time)
        FillConstant(c, last.time, kInfinity, last.value);
    else if (t < first.time)
        FillConstant(c, t - 1000.0f, first.time, first.value);
    else
    {
        int lhs, rhs;
        FindIndexForSampling(c, t, lhs, rhs);
        CalculateCacheData(c, lhs, rhs, 0.0f);
    }
    return c.Evaluate(t);
}

template<typename T>
float AnimationCurveTpl<T>::Evaluate(float t, Cache* cache) const
    requires std::same_as<T, float>
{
    if (m_Curve.size() == 1)
        return m_Curve[0].value;
    Cache& c = cache ? *cache : m_Cache;
    if (c.IsValid(t))
        return c.Evaluate(t);
    if (!IsValid())
        return 0.0f;

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    if (t >= last || t < first)
    {
        const bool post = t >= last;
        const int mode = post ? m_PostInfinity : m_PreInfinity;
        if (mode == kWrapClamp)
        {
            if (post)
                FillConstant(c, last, kInfinity, m_Curve.back().value);
            else
                FillConstant(c, t - 1000.0f, first, m_Curve.front().value);
            return c.Evaluate(t);
        }
        if (mode == kWrapRepeat)
        {
            const float range = last - first;
            float wrapped = first + ((t - first) - range * std::floor((t - first) / range));
            wrapped = std::clamp(wrapped, first, last);
            int lhs, rhs;
            FindIndexForSampling(c, wrapped, lhs, rhs);
            CalculateCacheData(c, lhs, rhs, t - wrapped);
            return c.Evaluate(t);
        }
        return EvaluateWithoutCache(t);
    }

    int lhs, rhs;
    FindIndexForSampling(c, t, lhs, rhs);
    CalculateCacheData(c, lhs, rhs, 0.0f);
    return c.Evaluate(t);
}

template<typename T>
float AnimationCurveTpl<T>::WrapTime(float t) const
    requires std::same_as<T, float>
{
    // No range to wrap into.
    if (m_Curve.empty())
        return t;
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    int mode;
    if (t < first)
    {
        if (m_PreInfinity == kWrapClamp)
            return first;
        mode = m_PreInfinity;
    }
    else if (t <= last)
        return t;
    else
    {
        if (m_PostInfinity == kWrapClamp)
            return last;
        mode = m_PostInfinity;
    }
    const float range = last - first;
    if (mode == kWrapPingPong)
    {
        float m = (t - first) - 2.0f * range * std::floor((t - first) / (2.0f * range));
        return first + range - std::fabs(m - range);
    }
    return first + (t - first) - range * std::floor((t - first) / range);
}

template<typename T>
float AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
    requires std::same_as<T, float>
{
    if (m_Curve.size() == 1)
        return m_Curve[0].value;
    if (m_Curve.empty())
        return 0.0f;
    const float w = WrapTime(t);
    int lhs, rhs;
    FindIndexForSampling(m_Cache, w, lhs, rhs);
    const Key& l = m_Curve[lhs];
    const Key& r = m_Curve[rhs];
    if (l.outSlope == kInfinity || r.inSlope == kInfinity)
        return l.value;

    const float dx = r.time - l.time;
    float s = 0.0f, m0 = 0.0f, m1 = 0.0f;
    if (dx != 0.0f)
    {
        s = (w - l.time) / dx;
        m0 = dx * l.outSlope;
        m1 = dx * r.inSlope;
    }
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * l.value + (s3 - 2.0f * s2 + s) * m0 + (3.0f * s2 - 2.0f * s3) * r.value +
           (s3 - s2) * m1;
}

template<typename T>
int AnimationCurveTpl<T>::AddKey(const Key& key)
{
    InvalidateCache();
    auto it = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time, [](const Key& k, float v) { return k.time < v; });
    if (it != m_Curve.end() && !(it->time < key.time || it->time > key.time))
        return -1;
    int index = static_cast<int>(it - m_Curve.begin());
    m_Curve.insert(it, key);
    return index;
}

template<typename T>
int AnimationCurveTpl<T>::AddKeySmoothed(float time, float value) requires std::same_as<T, float>
{
    int index = AddKey(Key(time, value));
    if (index < 0)
        return -1;
    if (index >= 1)
        SmoothTangents(index - 1, 0.0f);
    SmoothTangents(index, 0.0f);
    if (index + 1 < GetKeyCount())
        SmoothTangents(index + 1, 0.0f);
    return index;
}

template<typename T>
int AnimationCurveTpl<T>::MoveKey(int index, Key key) requires std::same_as<T, float>
{
    if (index < 0 || index >= GetKeyCount())
        return -1;
    const float oldTime = m_Curve[index].time;
    InvalidateCache();
    m_Curve.erase(m_Curve.begin() + index);

    const int n = GetKeyCount();
    const int c = FindInnerSegment(key.time);
    if (c >= 0)
    {
        auto tooClose = [&](int k) { return std::fabs(key.time - m_Curve[k].time) < 0.00001f; };
        bool close = (c >= 1 && tooClose(std::min(c - 1, n - 1))) || tooClose(std::min(c, n - 1)) ||
                     (c + 1 < n && tooClose(std::min(c + 1, n - 1))) || tooClose(n - 1);
        if (close)
            key.time = oldTime;
    }
    return AddKey(key);
}

template<typename T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int last) requires std::same_as<T, float>
{
    InvalidateCache();
    first = std::clamp(first, 0, GetKeyCount());
    last = std::clamp(last, first, GetKeyCount());
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
}

template<typename T>
void AnimationCurveTpl<T>::StripInvalidKeys()
{
    auto invalid = [](const Key& k) { return curve::IsInfOrNaN(k.time) || curve::AnyInfOrNaN(k.value); };
    auto end = std::remove_if(m_Curve.begin(), m_Curve.end(), invalid);
    if (end == m_Curve.end())
        return;
    m_Curve.erase(end, m_Curve.end());
    // The cached segments may belong to keys that are gone.
    InvalidateCache();
}

template<typename T>
int AnimationCurveTpl<T>::FindInnerSegment(float t) const
{
    const int count = GetKeyCount();
    if (count < 2 || t <= m_Curve.front().time || t >= m_Curve.back().time)
        return -1;
    auto it = std::lower_bound(m_Curve.begin(), m_Curve.end(), t, [](const Key& k, float v) { return k.time < v; });
    return std::clamp(static_cast<int>(it - m_Curve.begin()) - 1, 0, count - 2);
}

template<typename T>
void AnimationCurveTpl<T>::SmoothTangents(int i, float weight) requires std::same_as<T, float>
{
    const int count = GetKeyCount();
    if (count < 2 || i < 0 || i >= count)
        return;
    auto V = [this](int k) { return m_Curve[k].value; };
    auto Tm = [this](int k) { return m_Curve[k].time; };
    float slope;
    if (i == 0)
        slope = (V(1) - V(0)) / (Tm(1) - Tm(0));
    else if (i == count - 1)
        slope = (V(i) - V(i - 1)) / (Tm(i) - Tm(i - 1));
    else
    {
        float left = std::fabs(Tm(i) - Tm(i - 1)) <= 0.00001f ? 0.0f : (V(i) - V(i - 1)) / (Tm(i) - Tm(i - 1));
        float right = std::fabs(Tm(i + 1) - Tm(i)) <= 0.00001f ? 0.0f : (V(i + 1) - V(i)) / (Tm(i + 1) - Tm(i));
        slope = (1.0f + weight) / 2.0f * left + (1.0f - weight) / 2.0f * right;
    }
    m_Curve[i].inSlope = slope;
    m_Curve[i].outSlope = slope;
    InvalidateCache();
}

template<typename T>
void AnimationCurveTpl<T>::ScaleTime(float factor) requires std::same_as<T, float>
{
    for (Key& k : m_Curve)
    {
        k.time *= factor;
        k.inSlope /= factor;
        k.outSlope /= factor;
    }
    InvalidateCache();
}

template<typename T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return {kInfinity, -kInfinity};
    return {m_Curve.front().time, m_Curve.back().time};
}

template<typename T>
void AnimationCurveTpl<T>::SetPreInfinity(int scriptMode)
{
    m_PreInfinity = WrapModeFromScript(scriptMode);
    InvalidateCache();
}

template<typename T>
void AnimationCurveTpl<T>::SetPostInfinity(int scriptMode)
{
    m_PostInfinity = WrapModeFromScript(scriptMode);
    InvalidateCache();
}

template<typename T>
void AnimationCurveTpl<T>::Assign(const Key* begin, const Key* end)
{
    m_Curve.assign(begin, end);
    StripInvalidKeys();
    InvalidateCache();
}

template struct KeyframeTpl<float>;
template struct KeyframeTpl<Vector3f>;
template struct KeyframeTpl<Quaternionf>;
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
