/*
 * Gathers loose vertices between ImmediateBegin and ImmediateEnd and draws them through the
 * device's dynamic vertex buffer. The attribute calls only change current values, which
 * ImmediateVertex copies into the record it appends. A full chunk, or the end of the batch, sends
 * the gathered vertices through FlushImmediateVertices to DrawImmediateVertices. m_Immediate
 * carries the batch from call to call, and its open flag decides whether vertices are accepted.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kImmediateAllChannels = 127;
constexpr int kImmediateTriangleStrip = 1;

// The one vertex layout of immediate geometry: 88 bytes of floats, position, normal, colour and
// four three-component texture coordinates; the declaration holds the channels asked for.
constexpr uint32_t kImmediateVertexStride = 88;
// The second number is the byte offset and the fourth the count of floats: colour starts at 24 and
// takes 4 * 4 bytes, so the next channel starts at 40; the last one ends at 76 + 12 = 88, the
// stride.
constexpr VertexChannelInfo kImmediateChannels[7] = {
    {0, 0, 0, 3}, {0, 12, 0, 3}, {0, 24, 0, 4}, {0, 40, 0, 3}, {0, 52, 0, 3}, {0, 64, 0, 3}, {0, 76, 0, 3}};

VertexDeclaration* ImmediateVertexDeclaration(GfxDevice& device, uint32_t channels)
{
    VertexChannelsLayout layout;
    for (int c = 0; c < 7; ++c)
        if ((channels & (1u << c)) != 0)
            layout.channels[c] = kImmediateChannels[c];
    return device.GetVertexDeclaration(layout);
}
}

// Incomplete primitives are not counted: 7 vertices give 2 for primitive 0, 5 for 1, 1 for 2 and 3
// for 3. The guards on 1 and 4 keep the unsigned subtraction from wrapping, and an unknown
// primitive gives 0, so nothing is drawn.
uint32_t GfxDevice::ImmediatePrimitiveCount(int primitive, uint32_t vertexCount)
{
    switch (primitive)
    {
    case 0: return vertexCount / 3;
    case 1: return vertexCount > 2 ? vertexCount - 2 : 0;
    case 2: return vertexCount / 4;
    case 3: return vertexCount / 2;
    case 4: return vertexCount > 1 ? vertexCount - 1 : 0;
    case 5: return vertexCount;
    default: return 0;
    }
}

void GfxDevice::ImmediateBegin(int primitive, int channelMask, uint32_t flags)
{
    if (m_Immediate.open)
        return;
    m_Immediate.open = true;
    m_Immediate.primitive = primitive;
    m_Immediate.flags = flags;
    m_Immediate.channels = channelMask == -1 ? kImmediateAllChannels : uint32_t(channelMask) & kImmediateAllChannels;
    m_Immediate.vertices.clear();
    m_Immediate.vertices.reserve(kImmediateChunkVertices);
    // Attributes set before the batch are lost here, so they have to be given after
    // ImmediateBegin.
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
    if (!m_Immediate.open)
    {
        // The flush got no chunk and closed the batch; later vertices are turned away by the check
        // at the top until the next ImmediateBegin.
        m_Immediate.vertices.clear();
        return;
    }
    // A strip goes on from its last two vertices.
    if (m_Immediate.primitive == kImmediateTriangleStrip)
    {
        // Copied out first because assign replaces the very elements it would be reading. If no
        // vertex follows, the two left over make no triangle and ImmediateEnd draws nothing.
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

// Leaves the vertices in place, since a strip still needs its last two; the callers clear them. A
// failed pass check loses the chunk but does not touch the open flag, so the batch can go on.
void GfxDevice::FlushImmediateVertices()
{
    // Nothing to draw needs no pass either.
    if (ImmediatePrimitiveCount(m_Immediate.primitive, uint32_t(m_Immediate.vertices.size())) == 0)
        return;
    if ((m_Immediate.flags & kImmediateSkipPassCheck) == 0 && !IsShaderActive(1))
    {
        LogString("GL.End requires material.SetPass before!", 0, "", __LINE__, kLogModeError);
        return;
    }
    // Without a chunk the batch is over: what follows up to its end is dropped.
    if (!DrawImmediateVertices())
        m_Immediate.open = false;
}

bool GfxDevice::DrawImmediateVertices()
{
    const uint32_t count = uint32_t(m_Immediate.vertices.size());
    DynamicVBO* vbo = EnsureDynamicVBO();
    if (vbo == nullptr)
        return false;
    // The copy below moves whole records as raw bytes, so padding or an added field would shift
    // every vertex after the first.
    static_assert(sizeof(ImmediateVertexRecord) == kImmediateVertexStride);
    const uint32_t channels = m_Immediate.channels;
    // Quads go in as they are: the buffer turns them into triangles at release.
    const bool quads = m_Immediate.primitive == kImmediateQuads;
    // Drops the vertices of an unfinished quad: 10 / 4 * 4 = 8, which is two quads.
    const uint32_t vertexCount = quads ? count / 4 * 4 : count;
    DynamicVBOChunkHandle chunk;
    // A whole chunk's room is asked for; release keeps only what was written.
    if (!vbo->GetChunk(kImmediateVertexStride, kImmediateChunkVertices, 2, 0, m_Immediate.primitive, &chunk))
        return false;
    memcpy(chunk.vertexAddress, m_Immediate.vertices.data(), size_t(vertexCount) * kImmediateVertexStride);
    vbo->ReleaseChunk(chunk, vertexCount, 0);
    // Every vertex holds all seven channels whatever the declaration reads.
    vbo->DrawChunk(chunk, channels, kImmediateAllChannels, ImmediateVertexDeclaration(*this, channels));
    return true;
}
