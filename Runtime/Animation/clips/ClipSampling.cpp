#include "Runtime/Animation/clips/ClipSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace vuzuriz::animation
{
namespace
{
constexpr int kEntryFloats = kStreamCacheEntryFloats;

float WordAsFloat(uint32_t word)
{
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

#if defined(__SSE2__)
// Lane a of x, lane b of y, lane c of z and lane d of w.
template<int a, int b, int c, int d>
__m128 Lanes(__m128 x, __m128 y, __m128 z, __m128 w)
{
    const __m128 low = _mm_shuffle_ps(x, y, _MM_SHUFFLE(b, b, a, a));
    const __m128 high = _mm_shuffle_ps(z, w, _MM_SHUFFLE(d, d, c, c));
    return _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
}
#endif

int32_t ClampFrame(int32_t frame, int32_t count)
{
    if (frame > count - 1)
        frame = count - 1;
    return frame < 0 ? 0 : frame;
}
}

uint32_t ClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.dataSize;
}

StreamCache* CreateStreamCache(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& alloc)
{
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    StreamCache* cache = new (alloc.Allocate(sizeof(StreamCache), alignof(StreamCache))) StreamCache();
    cache->curveCount = streamed;
    cache->entries = streamed > 0 ? static_cast<float*>(alloc.Allocate(sizeof(float) * kEntryFloats * streamed, 16)) : nullptr;
    if (cache->entries != nullptr)
        std::memset(cache->entries, 0, sizeof(float) * kEntryFloats * streamed);
    cache->time = -std::numeric_limits<float>::infinity();
    cache->offset = 0;
    const uint32_t others = streamed + clip.m_DenseClip.m_CurveCount;
    cache->constantCount = totalCurveCount > others ? totalCurveCount - others : 0;
    return cache;
}

StreamCache* CloneStreamCache(const StreamCache& source, memory::Allocator& alloc)
{
    StreamCache* cache = new (alloc.Allocate(sizeof(StreamCache), alignof(StreamCache))) StreamCache();
    cache->curveCount = source.curveCount;
    cache->entries = source.curveCount > 0 ? static_cast<float*>(alloc.Allocate(sizeof(float) * kEntryFloats * source.curveCount, 16)) : nullptr;
    if (cache->entries != nullptr)
        std::memset(cache->entries, 0, sizeof(float) * kEntryFloats * source.curveCount);
    cache->time = -std::numeric_limits<float>::infinity();
    cache->offset = 0;
    cache->constantCount = source.constantCount;
    return cache;
}

void DestroyStreamCache(StreamCache* cache, memory::Allocator& alloc)
{
    if (cache == nullptr)
        return;
    if (cache->entries != nullptr)
        alloc.Deallocate(cache->entries);
    alloc.Deallocate(cache);
}

ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& alloc)
{
    ClipOutput* output = new (alloc.Allocate(sizeof(ClipOutput), alignof(ClipOutput))) ClipOutput();
    output->m_Count = ClipCurveCount(clip);
    output->m_Values = output->m_Count > 0 ? static_cast<float*>(alloc.Allocate(sizeof(float) * output->m_Count, 16)) : nullptr;
    if (output->m_Values != nullptr)
        std::memset(output->m_Values, 0, sizeof(float) * output->m_Count);
    return output;
}

void CopyConstantCurves(const Clip& clip, ClipOutput& output)
{
    const uint32_t at = clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
    if (output.m_Values == nullptr || clip.m_ConstantClip.data.IsNull() || at >= output.m_Count)
        return;
    const uint32_t count = std::min(clip.m_ConstantClip.dataSize, output.m_Count - at);
    std::memcpy(output.m_Values + at, clip.m_ConstantClip.data.Get(), sizeof(float) * count);
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& alloc)
{
    if (output == nullptr)
        return;
    if (output->m_Values != nullptr)
        alloc.Deallocate(output->m_Values);
    alloc.Deallocate(output);
}

void SeekStream(const StreamedClip& stream, StreamCache& cache, float time)
{
    if (time == cache.time)
        return;
    // A NaN on either side counts as a jump back: its place in the stream is unknown, and the
    // time after it must not read on from where the stream stood before.
    if (!(time >= cache.time))
    {
        cache.time = -std::numeric_limits<float>::infinity();
        cache.offset = 0;
    }
    const uint32_t* words = stream.data.Get();
    uint32_t offset = cache.offset;
    // A key frame is read only when its whole record lies inside the stream.
    while (words != nullptr && offset + 2 <= stream.dataSize)
    {
        const float frameTime = WordAsFloat(words[offset]);
        const uint32_t keys = words[offset + 1];
        if (!(frameTime <= time) || keys > (stream.dataSize - offset - 2) / 5)
            break;
        const uint32_t* key = words + offset + 2;
        for (uint32_t k = 0; k < keys; ++k, key += 5)
        {
            const uint32_t curve = key[0];
            if (curve >= cache.curveCount)
                continue;
            float* entry = cache.entries + curve * kEntryFloats;
            entry[0] = frameTime;
            for (int c = 0; c < 4; ++c)
                entry[1 + c] = WordAsFloat(key[1 + c]);
        }
        offset += 2 + 5 * keys;
    }
    cache.time = time;
    cache.offset = offset;
}

void EvaluateStream(const StreamedClip& stream, StreamCache& cache, float time, float* destination)
{
    SeekStream(stream, cache, time);
    const uint32_t count = cache.curveCount;
    const float* e = cache.entries;
    uint32_t i = 0;
    // Four curves at a time, then the rest one by one.
#if defined(__SSE2__)
    // The four entries' twenty floats as five vectors, turned into one vector per field; each
    // lane then rounds exactly as the scalar steps below.
    const __m128 t = _mm_set1_ps(time);
    for (; i + 4 <= count; i += 4)
    {
        const float* g = e + i * kEntryFloats;
        const __m128 v0 = _mm_loadu_ps(g), v1 = _mm_loadu_ps(g + 4), v2 = _mm_loadu_ps(g + 8), v3 = _mm_loadu_ps(g + 12), v4 = _mm_loadu_ps(g + 16);
        const __m128 s = Lanes<0, 1, 2, 3>(v0, v1, v2, v3);
        const __m128 c0 = Lanes<1, 2, 3, 0>(v0, v1, v2, v4);
        const __m128 c1 = Lanes<2, 3, 0, 1>(v0, v1, v3, v4);
        const __m128 c2 = Lanes<3, 0, 1, 2>(v0, v2, v3, v4);
        const __m128 c3 = Lanes<0, 1, 2, 3>(v1, v2, v3, v4);
        const __m128 d = _mm_sub_ps(t, s);
        const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(c0, d), c1), d), c2), d), c3);
        _mm_storeu_ps(destination + i, v);
    }
#else
    for (; i + 4 <= count; i += 4)
    {
        float d[4], v[4];
        for (int l = 0; l < 4; ++l)
            d[l] = time - e[(i + l) * kEntryFloats];
        for (int l = 0; l < 4; ++l)
        {
            const float* c = e + (i + l) * kEntryFloats + 1;
            v[l] = ((c[0] * d[l] + c[1]) * d[l] + c[2]) * d[l] + c[3];
        }
        for (int l = 0; l < 4; ++l)
            destination[i + l] = v[l];
    }
#endif
    for (; i < count; ++i)
    {
        const float* c = e + i * kEntryFloats;
        const float d = time - c[0];
        destination[i] = ((c[1] * d + c[2]) * d + c[3]) * d + c[4];
    }
}

void DenseFrames(const DenseClip& dense, float time, int32_t& frameA, int32_t& frameB, float& fraction)
{
    float x = (time - dense.m_BeginTime) * dense.m_SampleRate;
    // NaN (a NaN time, or a damaged begin time or rate) reads as the first frame: no comparison
    // holds for it, so the clamp below would cast it to an integer.
    if (std::isnan(x))
        x = 0;
    const float n = std::trunc(x);
    // An infinite position (an infinite rate or time) has no fraction: inf - inf would be NaN.
    fraction = std::isfinite(x) ? x - n : 0.0f;
    // Far outside the frames the integer part saturates; the clamp below does the rest.
    const float limit = 2.0e9f;
    const int32_t whole = static_cast<int32_t>(n > limit ? limit : (n < -limit ? -limit : n));
    frameA = ClampFrame(whole, dense.m_FrameCount);
    // Less than a frame before the first, the whole part truncates to frame 0 and the next frame
    // would be reached by a negative fraction: the first frame is held there too.
    frameB = x < 0 ? frameA : ClampFrame(whole + 1, dense.m_FrameCount);
}

void SampleDense(const DenseClip& dense, float time, float* destination)
{
    if (dense.m_FrameCount <= 0 || dense.m_SampleArray.IsNull())
        return;
    int32_t a, b;
    float u;
    DenseFrames(dense, time, a, b, u);
    const float* frameA = dense.m_SampleArray.Get() + static_cast<size_t>(a) * dense.m_CurveCount;
    const float* frameB = dense.m_SampleArray.Get() + static_cast<size_t>(b) * dense.m_CurveCount;
    for (uint32_t c = 0; c < dense.m_CurveCount; ++c)
        destination[c] = frameA[c] + (frameB[c] - frameA[c]) * u;
}

void SampleClipCurves(const Clip& clip, float time, StreamCache& cache, ClipOutput& output)
{
    float* at = output.m_Values;
    if (clip.m_StreamedClip.curveCount > 0)
    {
        EvaluateStream(clip.m_StreamedClip, cache, time, at);
        at += clip.m_StreamedClip.curveCount;
    }
    if (clip.m_DenseClip.m_CurveCount > 0)
    {
        SampleDense(clip.m_DenseClip, time, at);
        at += clip.m_DenseClip.m_CurveCount;
    }
    const uint32_t constants = cache.constantCount < clip.m_ConstantClip.dataSize ? cache.constantCount : clip.m_ConstantClip.dataSize;
    if (constants > 0 && !clip.m_ConstantClip.data.IsNull())
        std::memcpy(at, clip.m_ConstantClip.data.Get(), sizeof(float) * constants);
}
}
