/*
 * Turns blend-shape channel weights into frame factors and adds the weighted deltas to vertices.
 * GetBlendShapeFrames picks at most two frames per channel, and both apply functions scale the
 * sparse entries of those frames by the factors. One of them writes a whole skinning source
 * buffer, the other adjusts just four chosen vertices held by the caller. Deltas from different
 * channels simply add up.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr float kBlendShapeEpsilon = 0.0001f;

// Goes through memcpy because the address is a raw byte position inside an interleaved vertex.
// Exactly three floats are touched, so the fourth component of a tangent keeps its value.
void AddScaled(uint8_t* at, const Vector3f& delta, float k)
{
    float v[3];
    memcpy(v, at, sizeof(v));
    v[0] += k * delta.x;
    v[1] += k * delta.y;
    v[2] += k * delta.z;
    memcpy(at, v, sizeof(v));
}
}

int BlendShapeData::GetChannelIndex(uint32_t nameHash) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].nameHash == nameHash)
            return static_cast<int>(i);
    return -1;
}

const char* BlendShapeData::GetChannelName(int index) const
{
    if (index < 0 || index >= static_cast<int>(channels.size()))
        return "";
    return channels[index].name.c_str();
}

// Returns how many entries of frames and factors were filled, from 0 to 2; the rest stay unset.
// With full weights 50 and 100, a weight of 25 gives the first frame at 0.5, 75 gives both at 0.5,
// and 120 gives the second at 1. The frame numbers index data.shapes directly, with the channel's
// first frame already added.
int GetBlendShapeFrames(const BlendShapeData& data, int channel, float weight, int frames[2], float factors[2])
{
    if (weight <= kBlendShapeEpsilon)
        return 0;
    const MeshBlendShapeChannel& c = data.channels[channel];
    const int first = c.frameIndex;
    const int count = c.frameCount;
    // The channel's frame range must lie inside both arrays, since the code below reads full
    // weights and callers read shapes without checking again.
    if (count <= 0 || first < 0 || static_cast<size_t>(first) + static_cast<size_t>(count) > data.fullWeights.size() ||
        static_cast<size_t>(first) + static_cast<size_t>(count) > data.shapes.size())
        return 0;
    const float* full = data.fullWeights.data() + first;
    int n = 0;
    // Factors are capped at 1 and tiny ones dropped, so a weight exactly on a frame's full weight
    // yields that frame alone.
    auto add = [&](int frame, float factor) {
        factor = std::min(factor, 1.0f);
        if (factor > kBlendShapeEpsilon)
        {
            frames[n] = first + frame;
            factors[n] = factor;
            ++n;
        }
    };
    if (weight < full[0] || count == 1)
    {
        add(0, weight / full[0]);
        return n;
    }
    // Ends at the last frame whose successor is not below the weight, so the weight lies between
    // frames j and j + 1 unless j is the last.
    int j = 0;
    while (j < count - 1 && full[j + 1] < weight)
        ++j;
    // Above the last frame's full weight the last frame applies fully.
    if (j == count - 1)
    {
        add(j, 1.0f);
        return n;
    }
    const float lo = full[j];
    const float hi = full[j + 1];
    const float t = (weight - lo) / (hi - lo);
    add(j, 1.0f - t);
    add(j + 1, t);
    return n;
}

// The source is copied whole first, so vertices without an entry and attributes without deltas
// keep their source values. Position is taken to sit at the start of each vertex.
void ApplyBlendShapes(const SkinJobBlock& job, void* destination)
{
    const uint32_t stride = static_cast<uint32_t>(job.inStride);
    const uint32_t vertexCount = static_cast<uint32_t>(job.vertexCount);
    memcpy(destination, job.source, static_cast<size_t>(vertexCount) * stride);
    if (job.blendShapes == nullptr)
        return;
    const BlendShapeData& data = *job.blendShapes;
    uint8_t* base = static_cast<uint8_t*>(destination);
    const int channels = std::min<int>(job.blendShapeCount, static_cast<int>(data.channels.size()));
    for (int c = 0; c < channels; ++c)
    {
        int frames[2];
        float factors[2];
        const int n = GetBlendShapeFrames(data, c, job.blendShapeWeights[c], frames, factors);
        for (int f = 0; f < n; ++f)
        {
            const MeshBlendShape& shape = data.shapes[frames[f]];
            const float k = factors[f];
            // Clamped to the stored entries; a shape that starts past the end gives an empty loop.
            const size_t end = std::min<size_t>(static_cast<size_t>(shape.firstVertex) + shape.vertexCount, data.vertices.size());
            // Tangents move only when job and shape both have normals and tangents; otherwise
            // normals alone may still move.
            const bool normalsAndTangents = job.hasNormals && job.hasTangents && shape.hasNormals && shape.hasTangents;
            const bool normals = job.hasNormals && shape.hasNormals;
            for (size_t e = shape.firstVertex; e < end; ++e)
            {
                const BlendShapeVertex& entry = data.vertices[e];
                if (entry.index >= vertexCount)
                    continue;
                uint8_t* vertex = base + static_cast<size_t>(entry.index) * stride;
                AddScaled(vertex, entry.vertex, k);
                if (normalsAndTangents)
                {
                    AddScaled(vertex + job.normalOffset, entry.normal, k);
                    AddScaled(vertex + job.tangentOffset, entry.tangent, k);
                }
                else if (normals)
                    AddScaled(vertex + job.normalOffset, entry.normal, k);
            }
        }
    }
}

// Adds to the values the caller has already loaded, stored by axis and then by vertex. Tangents
// are not handled, and normals may be null.
void ApplyBlendShapesToVertices(const SkinJobBlock& job, const uint32_t indices[4], float positions[3][4], float normals[3][4])
{
    if (job.blendShapes == nullptr)
        return;
    const BlendShapeData& data = *job.blendShapes;
    const int channels = std::min<int>(job.blendShapeCount, static_cast<int>(data.channels.size()));
    for (int c = 0; c < channels; ++c)
    {
        int frames[2];
        float factors[2];
        const int n = GetBlendShapeFrames(data, c, job.blendShapeWeights[c], frames, factors);
        for (int f = 0; f < n; ++f)
        {
            const MeshBlendShape& shape = data.shapes[frames[f]];
            const size_t first = std::min<size_t>(shape.firstVertex, data.vertices.size());
            const size_t end = std::min<size_t>(first + shape.vertexCount, data.vertices.size());
            const BlendShapeVertex* begin = data.vertices.data() + first;
            const BlendShapeVertex* last = data.vertices.data() + end;
            for (int i = 0; i < 4; ++i)
            {
                // The binary search needs each shape's entries sorted by vertex index. A vertex
                // the shape does not move is not found and stays as it is.
                const BlendShapeVertex* found =
                    std::lower_bound(begin, last, indices[i], [](const BlendShapeVertex& v, uint32_t index) { return v.index < index; });
                if (found == last || found->index != indices[i])
                    continue;
                const float k = factors[f];
                positions[0][i] += k * found->vertex.x;
                positions[1][i] += k * found->vertex.y;
                positions[2][i] += k * found->vertex.z;
                if (normals != nullptr && job.hasNormals && shape.hasNormals)
                {
                    normals[0][i] += k * found->normal.x;
                    normals[1][i] += k * found->normal.y;
                    normals[2][i] += k * found->normal.z;
                }
            }
        }
    }
}
