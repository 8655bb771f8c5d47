#pragma once

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

// One key: time, value and the slopes arriving at and leaving the key. A slope component of plus
// infinity makes its segment stepped (constant).
template<typename T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    // All components zero.
    KeyframeTpl();
    // Both slopes zero.
    KeyframeTpl(float t, const T& v);
};

using Keyframe = KeyframeTpl<float>;
static_assert(sizeof(Keyframe) == 16);
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40);
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 52);

// Internal wrap modes before the first and after the last key. kWrapRepeatUncached is what the
// script's default mode becomes: evaluated like repeat, but never through a cache.
enum CurveWrapMode
{
    kWrapPingPong = 0,
    kWrapRepeat = 1,
    kWrapClamp = 2,
    kWrapRepeatUncached = 3,
};

// Script wrap-mode numbers to internal ones and back (script 1 and 3 read back as 8).
int WrapModeFromScript(int scriptMode);
int WrapModeToScript(int internalMode);

// Piecewise cubic Hermite curve over float, Vector3f or Quaternionf values. Each curve keeps the
// cubic of the last segment used by Evaluate and by EvaluateClamp, so repeated evaluation inside one
// segment costs a range test and a Horner step. Evaluation writes the cache it uses: a curve shared
// between threads needs one Cache per thread, passed in.
template<typename T>
class AnimationCurveTpl
{
public:
    using Key = KeyframeTpl<T>;

    struct Cache
    {
        int index = 0;
        float start = std::numeric_limits<float>::infinity();
        float end = 0.0f;
        T a {}, b {}, c {}, d {};

        bool IsValid(float t) const { return start <= t && t < end; }
        // Inline: samplers evaluate many curves a frame, mostly inside their cached segments.
        T Evaluate(float t) const
        {
            const float u = t - start;
            if constexpr (std::is_same_v<T, float>)
                return ((a * u + b) * u + c) * u + d;
            else
            {
                T r;
                for (int i = 0; i < int(sizeof(T) / sizeof(float)); ++i)
                    r[i] = ((a[i] * u + b[i]) * u + c[i]) * u + d[i];
                return r;
            }
        }
        void Invalidate()
        {
            index = 0;
            start = std::numeric_limits<float>::infinity();
        }
    };

    AnimationCurveTpl() = default;

    // Clamps to the first and last key values outside the key range; needs at least one key.
    T EvaluateClamp(float time, Cache* cache = nullptr) const
    {
        const Cache& c = cache != nullptr ? *cache : m_ClampCache;
        if (m_Curve.size() > 1 && c.IsValid(time))
            return c.Evaluate(time);
        return EvaluateClampOutsideCache(time, cache);
    }

    // Wrap modes apply outside the key range.
    float Evaluate(float time, Cache* cache = nullptr) const
        requires std::same_as<T, float>;
    float EvaluateWithoutCache(float time) const
        requires std::same_as<T, float>;
    float WrapTime(float time) const
        requires std::same_as<T, float>;

    // The segment whose left key is the last key at or before time; cache.index is the search hint.
    void FindIndexForSampling(const Cache& cache, float time, int& lhs, int& rhs) const;
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;

    // Inserts in time order; -1 (nothing inserted) when a key already sits at that time.
    int AddKey(const Key& key);
    // Adds a key with zero slopes, then smooths it and its neighbours.
    int AddKeySmoothed(float time, float value) requires std::same_as<T, float>;
    // Moves the key; keeps its old time when the new one is within 0.00001 of an inner neighbour.
    int MoveKey(int index, Key key) requires std::same_as<T, float>;
    // Erases keys [first, last).
    void RemoveKeys(int first, int last) requires std::same_as<T, float>;
    // Erases keys whose time or any value component is infinite or NaN.
    void StripInvalidKeys();
    // The inner segment containing time, or -1 at or outside the ends.
    int FindInnerSegment(float time) const;
    void SmoothTangents(int index, float weight) requires std::same_as<T, float>;
    void ScaleTime(float factor) requires std::same_as<T, float>;
    // (first time, last time); (+inf, -inf) for an empty curve.
    std::pair<float, float> GetRange() const;

    // Script wrap-mode numbering.
    void SetPreInfinity(int scriptMode);
    void SetPostInfinity(int scriptMode);
    int GetPreInfinity() const { return WrapModeToScript(m_PreInfinity); }
    int GetPostInfinity() const { return WrapModeToScript(m_PostInfinity); }

    // Internal numbering, as serialized.
    int GetPreInfinityInternal() const { return m_PreInfinity; }
    int GetPostInfinityInternal() const { return m_PostInfinity; }
    void SetPreInfinityInternal(int mode)
    {
        m_PreInfinity = mode;
        InvalidateCache();
    }
    void SetPostInfinityInternal(int mode)
    {
        m_PostInfinity = mode;
        InvalidateCache();
    }
    int GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int order) { m_RotationOrder = order; }

    void InvalidateCache()
    {
        m_Cache.Invalidate();
        m_ClampCache.Invalidate();
    }

    // Replaces the keys by a copy of [begin, end), drops invalid keys, invalidates the caches.
    void Assign(const Key* begin, const Key* end);
    // The curve becomes the one key (none when it is not finite).
    void AssignSingleKey(const Key& key) { Assign(&key, &key + 1); }

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const Key& GetKey(int index) const { return m_Curve[index]; }
    // Direct key access for editing routines; they must keep the keys sorted and invalidate the caches.
    Key& GetKey(int index) { return m_Curve[index]; }
    const dynamic_array<Key>& GetKeys() const { return m_Curve; }
    bool IsValid() const;

private:
    int FindKeyIndexForSampling(float time, int hint) const;
    T EvaluateClampOutsideCache(float time, Cache* cache) const;

    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    // Under the array's default label, 70 (DynamicArray).
    dynamic_array<Key> m_Curve;
    int m_PreInfinity = kWrapClamp;
    int m_PostInfinity = kWrapClamp;
    // Stored and serialized with the curve; its meaning belongs to the rotation-curve consumers.
    int m_RotationOrder = 4;
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

extern template struct KeyframeTpl<float>;
extern template struct KeyframeTpl<Vector3f>;
extern template struct KeyframeTpl<Quaternionf>;
extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
