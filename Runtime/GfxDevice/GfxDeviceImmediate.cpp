#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kImmediateAllChannels = 127;
constexpr int kImmediateQuads = 2;
constexpr int kImmediateTriangleStrip = 1;

uint8_t ColorByte(float value)
{
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}

uint32_t GfxDevice::ImmediatePrimitiveCount(int primitive, uint32_t vertexCount)
{
    switch (primitive)
    {
    case 0: return vertexCount / 3;
    case 1: return vertexCount > 2 ? vertexCount - 2 : 0;
    case 2: return vertexCount / 4;
    case 3: return vertexCount / 2;
    case 4: return vertexCount > 1 ? vertexCount - 1 : 0;
    default: return vertexCount;
    }
}

void GfxDevice::ImmediateBegin(int primitive, int channelMask, uint32_t flags)
{
    if (m_Immediate.open)
        return;
    m_Immediate.open = true;
    m_Immediate.primitive = primitive;
    m_Immediate.flags = flags;
    // Positions are always written: nothing can be drawn without them.
    m_Immediate.channels = (channelMask == -1 ? kImmediateAllChannels : uint32_t(channelMask) & kImmediateAllChannels) | 1u;
    m_Immediate.vertices.clear();
    m_Immediate.vertices.reserve(kImmediateChunkVertices);
    ResetImmediateVertex();
}

void GfxDevice::ResetImmediateVertex()
{
    memset(m_Immediate.normal, 0, sizeof(m_Immediate.normal));
    memset(m_Immediate.texCoords, 0, sizeof(m_Immediate.texCoords));
    m_ImmediateColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    if (!m_Immediate.open)
        return;
    ImmediateVertexRecord vertex;
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    memcpy(vertex.normal, m_Immediate.normal, sizeof(vertex.normal));
    vertex.color = m_ImmediateColor;
    memcpy(vertex.texCoords, m_Immediate.texCoords, sizeof(vertex.texCoords));
    m_Immediate.vertices.push_back(vertex);
    if (m_Immediate.vertices.size() < kImmediateChunkVertices)
        return;
    FlushImmediateVertices();
    // A strip goes on from its last two vertices.
    if (m_Immediate.primitive == kImmediateTriangleStrip)
    {
        const ImmediateVertexRecord last[2] = {m_Immediate.vertices[kImmediateChunkVertices - 2], m_Immediate.vertices[kImmediateChunkVertices - 1]};
        m_Immediate.vertices.assign(last, last + 2);
    }
    else
        m_Immediate.vertices.clear();
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    m_Immediate.normal[0] = x;
    m_Immediate.normal[1] = y;
    m_Immediate.normal[2] = z;
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    m_ImmediateColor = ColorRGBAf(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    for (float* unit : m_Immediate.texCoords)
    {
        unit[0] = x;
        unit[1] = y;
        unit[2] = z;
    }
}

void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
        return;
    m_Immediate.texCoords[unit][0] = x;
    m_Immediate.texCoords[unit][1] = y;
    m_Immediate.texCoords[unit][2] = z;
}

void GfxDevice::ImmediateEnd()
{
    if (!m_Immediate.open)
        return;
    m_Immediate.open = false;
    FlushImmediateVertices();
    m_Immediate.vertices.clear();
}

void GfxDevice::FlushImmediateVertices()
{
    if ((m_Immediate.flags & kImmediateSkipPassCheck) == 0 && !IsShaderActive(1))
    {
        LogString("GL.End requires material.SetPass before!", 0, "", __LINE__, kLogModeError);
        return;
    }
    DrawImmediateVertices();
}

bool GfxDevice::DrawImmediateVertices()
{
    const uint32_t count = uint32_t(m_Immediate.vertices.size());
    if (ImmediatePrimitiveCount(m_Immediate.primitive, count) == 0)
        return false;
    DynamicVBO* vbo = EnsureDynamicVBO();
    if (vbo == nullptr)
        return false;
    const uint32_t channels = m_Immediate.channels;
    const uint32_t stride = GetInterleavedVertexStride(channels);
    // Quads go in as they are: the buffer turns them into triangles at release.
    const bool quads = m_Immediate.primitive == kImmediateQuads;
    const uint32_t vertexCount = quads ? count / 4 * 4 : count;
    DynamicVBOChunkHandle chunk;
    if (!vbo->GetChunk(stride, vertexCount, 2, 0, m_Immediate.primitive, &chunk))
        return false;
    uint8_t* out = static_cast<uint8_t*>(chunk.vertexAddress);
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        const ImmediateVertexRecord& vertex = m_Immediate.vertices[i];
        memcpy(out, vertex.position, 12);
        out += 12;
        if ((channels & 2) != 0)
        {
            memcpy(out, vertex.normal, 12);
            out += 12;
        }
        if ((channels & 4) != 0)
        {
            const uint8_t rgba[4] = {ColorByte(vertex.color.r), ColorByte(vertex.color.g), ColorByte(vertex.color.b), ColorByte(vertex.color.a)};
            memcpy(out, rgba, 4);
            out += 4;
        }
        for (int unit = 0; unit < 4; ++unit)
            if ((channels & (8u << unit)) != 0)
            {
                memcpy(out, vertex.texCoords[unit], 8);
                out += 8;
            }
    }
    vbo->ReleaseChunk(chunk, vertexCount, 0);
    vbo->DrawChunk(chunk, channels, channels, GetInterleavedVertexDeclaration(*this, channels));
    return true;
}
