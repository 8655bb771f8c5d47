#include "Runtime/Animation/AnimationClipCurves.h"

#include "Runtime/BaseClasses/RuntimeTypeInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
void WriteBits(dynamic_array<uint8_t>& data, uint64_t& bit, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i, ++bit)
        if ((value >> i) & 1u)
            data[bit >> 3] |= uint8_t(1u << (bit & 7));
}

uint32_t ReadBits(const dynamic_array<uint8_t>& data, uint64_t& bit, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++bit)
        if ((data[bit >> 3] >> (bit & 7)) & 1u)
            value |= 1u << i;
    return value;
}

bool HoldsBits(const dynamic_array<uint8_t>& data, uint64_t bits)
{
    return uint64_t(data.size()) * 8u >= bits;
}
}

const RuntimeTypeInfo* ClipClassReference::Type() const
{
    return classID == -1 ? nullptr : FindRuntimeTypeByClassID(classID);
}

void ClipClassReference::Set(const RuntimeTypeInfo* type)
{
    classID = type != nullptr ? type->classID : -1;
}

void PackedBitVectorInt::Pack(const uint32_t* values, uint32_t count)
{
    m_NumItems = count;
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = std::max(largest, values[i]);
    m_BitSize = 0;
    while (m_BitSize < 32 && (largest >> m_BitSize) != 0)
        ++m_BitSize;
    m_Data.clear();
    m_Data.resize_initialized((uint64_t(count) * m_BitSize + 7) / 8, 0);
    uint64_t bit = 0;
    for (uint32_t i = 0; i < count; ++i)
        WriteBits(m_Data, bit, values[i], m_BitSize);
}

bool PackedBitVectorInt::Unpack(uint32_t* out) const
{
    if (m_BitSize > 32 || !HoldsBits(m_Data, uint64_t(m_NumItems) * m_BitSize))
        return false;
    uint64_t bit = 0;
    for (uint32_t i = 0; i < m_NumItems; ++i)
        out[i] = ReadBits(m_Data, bit, m_BitSize);
    return true;
}

void PackedBitVectorFloat::Pack(const float* values, uint32_t count, int bitSize, bool adjustBitSize)
{
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (uint32_t i = 0; i < count; ++i)
    {
        if (values[i] < minimum)
            minimum = values[i];
        if (values[i] > maximum)
            maximum = values[i];
    }
    m_Range = maximum - minimum;
    m_Start = minimum;
    if (adjustBitSize && m_Range > 0.0f)
        bitSize += int(std::ceil(std::log2(m_Range)));
    bitSize = std::min(bitSize, 24);
    if (minimum == maximum)
        bitSize = 0;
    m_BitSize = uint8_t(bitSize);
    m_NumItems = count;
    m_Data.clear();
    m_Data.resize_initialized((uint64_t(count) * uint32_t(bitSize) + 7) / 8, 0);
    if (bitSize <= 0)
        return;
    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    const uint32_t maxCode = (1u << bitSize) - 1u;
    uint64_t bit = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float unit = std::clamp((values[i] - m_Start) * scale, 0.0f, 1.0f);
        const uint32_t code = std::min(uint32_t(unit * float(maxCode) + 0.5f), maxCode);
        WriteBits(m_Data, bit, code, bitSize);
    }
}

bool PackedBitVectorFloat::Unpack(float* out, uint32_t first, uint32_t count) const
{
    if (m_BitSize > 24 || uint64_t(first) + count > m_NumItems || !HoldsBits(m_Data, uint64_t(m_NumItems) * m_BitSize))
        return false;
    const double step = m_BitSize == 0 ? double(m_Range) : double(m_Range) / double((1u << m_BitSize) - 1u);
    uint64_t bit = uint64_t(first) * m_BitSize;
    for (uint32_t i = 0; i < count; ++i)
        out[i] = float(step * double(ReadBits(m_Data, bit, m_BitSize)) + double(m_Start));
    return true;
}

void PackedBitVectorQuat::Pack(const Quaternionf* values, uint32_t count)
{
    m_NumItems = count;
    m_Data.clear();
    m_Data.resize_initialized(uint64_t(count) * 4, 0);
    uint64_t bit = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float c[4] = {values[i].x, values[i].y, values[i].z, values[i].w};
        int largest = 0;
        for (int k = 1; k < 4; ++k)
            if (std::fabs(c[k]) > std::fabs(c[largest]))
                largest = k;
        WriteBits(m_Data, bit, uint32_t(largest) | (c[largest] < 0.0f ? 4u : 0u), 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const int bits = k == (largest + 1) % 4 ? 9 : 10;
            const float unit = std::clamp((c[k] + 1.0f) * 0.5f, 0.0f, 1.0f);
            WriteBits(m_Data, bit, uint32_t(unit * float((1u << bits) - 1u)), bits);
        }
    }
}

bool PackedBitVectorQuat::Unpack(Quaternionf* out) const
{
    if (!HoldsBits(m_Data, uint64_t(m_NumItems) * 32u))
        return false;
    uint64_t bit = 0;
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        const uint32_t head = ReadBits(m_Data, bit, 3);
        const int largest = int(head & 3u);
        float c[4] = {0, 0, 0, 0};
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const int bits = k == (largest + 1) % 4 ? 9 : 10;
            const uint32_t code = ReadBits(m_Data, bit, bits);
            c[k] = float(double(code) / (double((1u << bits) - 1u) * 0.5) - 1.0);
            sum += c[k] * c[k];
        }
        c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        if (head & 4u)
            c[largest] = -c[largest];
        out[i] = Quaternionf(c[0], c[1], c[2], c[3]);
    }
    return true;
}

void CompressRotationCurve(const QuaternionCurve& curve, CompressedAnimationCurve& out)
{
    const auto& keys = curve.curve.GetKeys();
    const uint32_t n = uint32_t(keys.size());
    float base = 0.0f;
    for (const auto& key : keys)
        base = std::min(base, key.time);
    dynamic_array<uint32_t> ticks(kMemTempAlloc);
    ticks.resize_uninitialized(n);
    uint32_t previous = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        const uint32_t tick = uint32_t((keys[i].time - base) * 100.0f);
        ticks[i] = i == 0 ? tick : tick - previous;
        previous = tick;
    }
    out.m_Times.Pack(ticks.data(), n);

    dynamic_array<Quaternionf> values(kMemTempAlloc);
    values.resize_initialized(n, Quaternionf());
    bool sameSlopes = true;
    dynamic_array<float> slopes(kMemTempAlloc);
    slopes.resize_uninitialized(uint64_t(n) * 8);
    for (uint32_t i = 0; i < n; ++i)
    {
        values[i] = keys[i].value;
        const Quaternionf& in = keys[i].inSlope;
        const Quaternionf& outSlope = keys[i].outSlope;
        const float inC[4] = {in.x, in.y, in.z, in.w};
        const float outC[4] = {outSlope.x, outSlope.y, outSlope.z, outSlope.w};
        for (int k = 0; k < 4; ++k)
        {
            slopes[uint64_t(i) * 4 + k] = inC[k];
            slopes[uint64_t(n + i) * 4 + k] = outC[k];
            if (!(inC[k] == outC[k]))
                sameSlopes = false;
        }
    }
    out.m_Values.Pack(values.data(), n);
    out.m_Slopes.Pack(slopes.data(), sameSlopes ? n * 4 : n * 8, 6, false);
    out.m_PreInfinity = curve.curve.GetPreInfinityInternal();
    out.m_PostInfinity = curve.curve.GetPostInfinityInternal();
    out.m_Path = curve.path;
}

bool ExpandRotationCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& out)
{
    const uint32_t n = compressed.m_Values.m_NumItems;
    const uint32_t slopeCount = compressed.m_Slopes.m_NumItems;
    dynamic_array<KeyframeTpl<Quaternionf>> keys(kMemTempAlloc);
    out.curve.Assign(keys.begin(), keys.end());
    out.path = compressed.m_Path;
    if (compressed.m_Times.m_NumItems != n || (slopeCount != n * 4 && slopeCount != n * 8) || n > (1u << 26))
        return false;
    dynamic_array<uint32_t> ticks(kMemTempAlloc);
    ticks.resize_uninitialized(n);
    dynamic_array<Quaternionf> values(kMemTempAlloc);
    values.resize_initialized(n, Quaternionf());
    dynamic_array<float> slopes(kMemTempAlloc);
    slopes.resize_uninitialized(slopeCount);
    if (!compressed.m_Times.Unpack(ticks.data()) || !compressed.m_Values.Unpack(values.data()) ||
        !compressed.m_Slopes.Unpack(slopes.data(), 0, slopeCount))
        return false;
    keys.resize_initialized(n);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        sum += ticks[i];
        keys[i].time = float(double(sum) * 0.01);
        keys[i].value = values[i];
        const float* in = &slopes[uint64_t(i) * 4];
        const float* outSlope = slopeCount == n * 8 ? &slopes[uint64_t(n + i) * 4] : in;
        keys[i].inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        keys[i].outSlope = Quaternionf(outSlope[0], outSlope[1], outSlope[2], outSlope[3]);
    }
    out.curve.Assign(keys.begin(), keys.end());
    out.curve.SetPreInfinityInternal(compressed.m_PreInfinity);
    out.curve.SetPostInfinityInternal(compressed.m_PostInfinity);
    return true;
}
