#pragma once

// Sampling a clip's curves at a time. A clip keeps its curves in three forms: streamed cubic
// segments (a time-ordered stream of key frames, read incrementally through a per-player cache),
// densely sampled frames, and constants. A sample is one float per curve, streamed curves
// first, then dense, then constant. A clip's records and arrays come from several heap blocks
// (a long array gets a block of its own), so they point to each other with wide offsets.

#include "Runtime/Animation/VuzurizMemory.h"

#include <cstdint>

namespace vuzuriz::animation
{
struct ValueArrayConstant;

// Words: key frames of (time, key count k, k × (curve, c0, c1, c2, c3)) in increasing time; the
// value from a key frame on is c0·d³ + c1·d² + c2·d + c3 with d the time since the key frame.
// The last key frame's time exceeds every sampling time.
struct StreamedClip
{
    uint32_t dataSize;
    WideOffsetPtr<uint32_t> data;
    uint32_t curveCount;

    static const char* GetTypeString() { return "StreamedClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct DenseClip
{
    int32_t m_FrameCount;
    uint32_t m_CurveCount;
    float m_SampleRate;
    float m_BeginTime;
    uint32_t m_SampleArraySize;
    WideOffsetPtr<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ConstantClip
{
    uint32_t dataSize;
    WideOffsetPtr<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    // What each curve animates, where the clip's compiler stored it.
    WideOffsetPtr<ValueArrayConstant> m_Binding;

    static const char* GetTypeString() { return "Clip"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Per streamed curve: segment start time and the four coefficients.
// Floats per streamed curve in the cache: the segment's start time and its four coefficients.
constexpr int kStreamCacheEntryFloats = 5;

struct StreamCache
{
    float* entries;
    uint32_t curveCount;
    float time;
    uint32_t offset;
    uint32_t constantCount;
};

struct ClipOutput
{
    float* m_Values;
    uint32_t m_Count;
};

uint32_t ClipCurveCount(const Clip& clip);
StreamCache* CreateStreamCache(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& alloc);
StreamCache* CloneStreamCache(const StreamCache& cache, memory::Allocator& alloc);
void DestroyStreamCache(StreamCache* cache, memory::Allocator& alloc);
ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& alloc);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& alloc);
// Writes the clip's constant curves into the output once; a sampling whose cache leaves some of
// them out keeps these.
void CopyConstantCurves(const Clip& clip, ClipOutput& output);

void SampleClipCurves(const Clip& clip, float time, StreamCache& cache, ClipOutput& output);
void SeekStream(const StreamedClip& stream, StreamCache& cache, float time);
void EvaluateStream(const StreamedClip& stream, StreamCache& cache, float time, float* destination);
void DenseFrames(const DenseClip& dense, float time, int32_t& frameA, int32_t& frameB, float& fraction);
void SampleDense(const DenseClip& dense, float time, float* destination);
}
