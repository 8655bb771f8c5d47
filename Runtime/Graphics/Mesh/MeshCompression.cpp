/*
 * Packs a mesh's vertex channels, indices and skin into bit-packed vectors and back, and does the
 * same for quaternion animation curves. CompressMesh fills a CompressedMesh stream by stream.
 * DecompressMesh first has IsCompressedMeshConsistent check the packed lengths and derive the
 * vertex count, then has LayoutOf choose channels and formats, resizes the mesh and unpacks each
 * stream into it. The two directions agree on the layout only by convention, so a change in how
 * one writes must be matched in the other. The curve functions work alike, with the checks at the
 * head of DecompressQuaternionCurve.
 */
#include "Runtime/Graphics/Mesh/MeshCompression.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBA.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A vector of equal values costs no data bytes whatever its item count: counts beyond this are
// refused rather than allocated.
constexpr uint32_t kMaxPackedItems = 1u << 24;

// Columns follow the field order of MeshCompressionSettings: level 2 spends 16 bits on a position
// component, 8 on a normal's, 10 on a texture coordinate and 6 on a colour component.
const MeshCompressionSettings kCompressionRows[4] = {{-1, -1, -1, -1}, {20, 10, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};

// A float channel read out as a tight array; zeros where the channel is absent or not float.
dynamic_array<float> ReadFloatChannel(const VertexData& vertices, int channel, int dimension)
{
    // Sized and zeroed before the channel is looked at, so the caller can index vertex count times
    // dimension floats whichever way the function returns.
    dynamic_array<float> out(static_cast<size_t>(vertices.GetVertexCount()) * dimension, 0.0f, kMemTempAlloc);
    const ChannelInfo& info = vertices.GetChannel(channel);
    if (!info.IsValid() || info.format != kVertexFormatFloat || vertices.GetDataPtr() == nullptr)
        return out;
    const StrideIterator it = vertices.GetChannelStrideIterator(channel);
    // A channel narrower than asked for leaves its missing components at zero; a wider one loses
    // its extra components.
    const int copied = std::min<int>(dimension, info.dimension);
    for (uint32_t v = 0; v < vertices.GetVertexCount(); ++v)
        memcpy(out.data() + static_cast<size_t>(v) * dimension, it.pointer + static_cast<size_t>(v) * it.stride, sizeof(float) * static_cast<size_t>(copied));
    return out;
}

void LogCorrupt(const Mesh& mesh)
{
    LogString("Corrupt compressed mesh", 0, __FILE__, __LINE__, kLogModeError, mesh.GetInstanceID());
}

// The packed lengths against the vertex count n; the data lengths against the item counts. A
// vector of equal values holds items but no data bytes.
bool IsCompressedMeshConsistent(const CompressedMesh& c, uint32_t& n)
{
    const uint32_t positions = c.m_Vertices.m_NumItems;
    if (positions % 3 != 0)
        return false;
    // The vertex count is not stored but follows from the positions: 12 packed items mean 4
    // vertices. Every other stream is measured against it, so a mesh without positions has no
    // vertices.
    n = positions / 3;
    // The products below are taken in 64 bits because the item limit is tested only further down;
    // in 32 bits a huge count could wrap round and match. Zero items mean an absent channel and
    // pass. With 4 vertices, normals need 8 items and 4 signs, tangents 8 and 8, colours 16.
    const uint64_t n64 = n;
    if (c.m_Normals.m_NumItems != 0 && (c.m_Normals.m_NumItems != 2 * n64 || c.m_NormalSigns.m_NumItems != n64))
        return false;
    if (c.m_Tangents.m_NumItems != 0 && (c.m_Tangents.m_NumItems != 2 * n64 || c.m_TangentSigns.m_NumItems != 2 * n64))
        return false;
    if (c.m_FloatColors.m_NumItems != 0 && c.m_FloatColors.m_NumItems != 4 * n64)
        return false;
    // The limit on the positions also bounds n to 5592405, which keeps the later 32-bit products
    // such as 4 * n from overflowing.
    for (const PackedBitVectorFloat* f : {&c.m_Vertices, &c.m_UV, &c.m_Normals, &c.m_Tangents, &c.m_FloatColors})
        if (!f->IsConsistent() || f->m_NumItems > kMaxPackedItems)
            return false;
    for (const PackedBitVectorInt* i : {&c.m_Weights, &c.m_NormalSigns, &c.m_TangentSigns, &c.m_BoneIndices, &c.m_Triangles})
        if (!i->IsConsistent() || i->m_NumItems > kMaxPackedItems)
            return false;
    // The texture-coordinate sets must all be in the packed values.
    uint64_t uvItems = 0;
    for (int set = 0; set < 4; ++set)
    {
        // Four bits a set: bit 2 says the set exists and the low two bits hold its dimension less
        // one. A field of 6 is a set of dimension 3 and needs 3 * n values.
        const uint32_t field = (c.m_UVInfo >> (4 * set)) & 0xF;
        if ((field & 4) != 0)
            uvItems += ((field & 3) + 1) * n64;
    }
    // Without set info the sets are guessed from the length, by the same rule as in LayoutOf; the
    // two must stay in step.
    if (c.m_UVInfo == 0 && c.m_UV.m_NumItems != 0)
        uvItems = c.m_UV.m_NumItems == 4 * n64 ? 4 * n64 : 2 * n64;
    // Surplus values are let through, but with too few UnpackUVs would ask for items past the end
    // of the vector.
    return uvItems <= c.m_UV.m_NumItems;
}

// z from the unit length of (x, y, z), signed by the flag.
Vector3f UnpackUnitVector(float x, float y, bool positive)
{
    // Quantized x and y can leave the unit circle, which makes zz negative. Then z becomes 0 and
    // x, y are scaled back to length one: (0.6, 0.81) has a squared length of 1.0161 and gives
    // about (0.595, 0.804, 0). NaN fails both comparisons and ends as the zero vector.
    const float zz = 1.0f - x * x - y * y;
    Vector3f v;
    if (zz >= 0.0f)
        v = Vector3f(x, y, std::sqrt(zz));
    else
    {
        const float length = std::sqrt(x * x + y * y);
        v = length > 0.0f ? Vector3f(x / length, y / length, 0.0f) : Vector3f(0, 0, 0);
    }
    if (!positive)
        v.z = -v.z;
    return v;
}
}

const MeshCompressionSettings& GetMeshCompressionSettings(int level)
{
    // Levels outside the table take the nearest row: 7 reads as 3 and -2 as 0.
    return kCompressionRows[std::clamp(level, 0, 3)];
}

void CompressMesh(CompressedMesh& out, Mesh& mesh, const MeshCompressionSettings& settings)
{
    // Starting from an empty value matters: streams of absent channels must stay at zero items,
    // which is how DecompressMesh sees that they are absent, and m_UVInfo is built up by or-ing
    // bits in.
    out = CompressedMesh();
    const VertexData& vertices = mesh.GetVertexData();
    const int n = static_cast<int>(mesh.GetVertexCount());
    const MeshSharedData& data = *mesh.m_SharedData;

    if (vertices.HasChannel(kShaderChannelVertex))
    {
        const dynamic_array<float> positions = ReadFloatChannel(vertices, kShaderChannelVertex, 3);
        out.m_Vertices.PackFloats(positions.data(), 3, 12, n, settings.positions, false);
    }
    // Packed as 16-bit values, two bytes of the index buffer each. DecompressMesh sizes its buffer
    // by two bytes an item, so both must use the same width.
    out.m_Triangles.PackInts(reinterpret_cast<const uint16_t*>(data.indexBuffer.data()), static_cast<int>(data.indexBuffer.size() / 2));

    dynamic_array<float> uv(kMemTempAlloc);
    for (int set = 0; set < 4; ++set)
    {
        const int dimension = vertices.GetChannel(kShaderChannelTexCoord0 + set).dimension;
        if (dimension == 0)
            continue;
        // The field that LayoutOf decodes. A set 0 of dimension 2 gives 5 and a set 1 of dimension
        // 3 gives 6, together 0x65. An absent set leaves its four bits at zero.
        out.m_UVInfo |= static_cast<uint32_t>((dimension - 1) | 4) << (4 * set);
        const size_t at = uv.size();
        uv.resize(at + static_cast<size_t>(n) * dimension, 0.0f);
        mesh.ExtractTexCoords(set, uv.data() + at, dimension);
    }
    // All sets go in as one run of values and so share one start, range and bit size; a set with
    // large coordinates coarsens the steps of the others.
    if (!uv.empty())
        out.m_UV.PackFloats(uv.data(), static_cast<int>(uv.size()), 0, 1, settings.texCoords, true);

    // Keeps x and y of each direction and reduces the rest to flags: one a vertex for a normal
    // (z), two for a tangent (z, then w). UnpackDirections reads the flags in this order.
    auto packDirections = [&](int channel, int dimension, PackedBitVectorFloat& xy, PackedBitVectorInt& signs) {
        const dynamic_array<float> values = ReadFloatChannel(vertices, channel, dimension);
        dynamic_array<float> pairs(static_cast<size_t>(n) * 2, kMemTempAlloc);
        dynamic_array<uint32_t> flags(kMemTempAlloc);
        for (int v = 0; v < n; ++v)
        {
            const float* d = values.data() + static_cast<size_t>(v) * dimension;
            pairs[static_cast<size_t>(v) * 2] = d[0];
            pairs[static_cast<size_t>(v) * 2 + 1] = d[1];
            // Only greater than zero counts as positive, so a zero z or w takes the negative flag;
            // a w of 0 comes back as -1.
            flags.push_back(d[2] > 0.0f ? 1 : 0);
            if (dimension == 4)
                flags.push_back(d[3] > 0.0f ? 1 : 0);
        }
        xy.PackFloats(pairs.data(), 2, 8, n, settings.normals, false);
        signs.PackInts(flags.data(), static_cast<int>(flags.size()));
    };
    if (vertices.HasChannel(kShaderChannelNormal))
        packDirections(kShaderChannelNormal, 3, out.m_Normals, out.m_NormalSigns);
    if (vertices.HasChannel(kShaderChannelTangent))
        packDirections(kShaderChannelTangent, 4, out.m_Tangents, out.m_TangentSigns);

    if (vertices.HasChannel(kShaderChannelColor))
    {
        dynamic_array<float> colors(static_cast<size_t>(n) * 4, kMemTempAlloc);
        // Float colours are packed as they are, since they may leave 0 to 1. Byte colours are
        // scaled into that range, which lets LayoutOf bring them back as bytes.
        if (vertices.GetChannel(kShaderChannelColor).format == kVertexFormatFloat)
            colors = ReadFloatChannel(vertices, kShaderChannelColor, 4);
        else
        {
            dynamic_array<ColorRGBA32> bytes(static_cast<size_t>(n), kMemTempAlloc);
            mesh.ExtractColors32(bytes.data());
            for (int v = 0; v < n; ++v)
            {
                colors[static_cast<size_t>(v) * 4] = bytes[v].r / 255.0f;
                colors[static_cast<size_t>(v) * 4 + 1] = bytes[v].g / 255.0f;
                colors[static_cast<size_t>(v) * 4 + 2] = bytes[v].b / 255.0f;
                colors[static_cast<size_t>(v) * 4 + 3] = bytes[v].a / 255.0f;
            }
        }
        out.m_FloatColors.PackFloats(colors.data(), 4, 16, n, settings.colors, false);
    }

    if (!data.boneWeights.empty())
    {
        dynamic_array<uint32_t> weights(kMemTempAlloc), bones(kMemTempAlloc);
        for (const BoneWeights4& w : data.boneWeights)
        {
            // k is the number of slots up to the last non-zero weight, but at least one, so a
            // vertex without any weight still writes an entry.
            int k = 4;
            while (k > 1 && w.weight[k - 1] == 0.0f)
                --k;
            uint32_t sum = 0;
            int l = 0;
            // Weights are cut down to whole 31ths, and a vertex ends early once its sum reaches
            // 31. {0.4, 0.3, 0.2, 0.1} stores 12, 9 and 6; the fourth weight is never written.
            while (l < k && sum <= 30 && l < 3)
            {
                const uint32_t q = static_cast<uint32_t>(w.weight[l] * 31.0f);
                weights.push_back(q);
                bones.push_back(static_cast<uint32_t>(w.boneIndex[l]));
                sum += q;
                ++l;
            }
            // The streams hold no count per vertex: the reader moves on when the sum reaches 31 or
            // after three weights. Four bones therefore need only the last bone index, the weight
            // being the rest (31 - 27 = 4). With fewer bones the rounding loss goes to the last
            // stored weight, so {0.5, 0.5} becomes 15 and 16. Without that the reader would take
            // the next vertex's weights for this one.
            if (k == 4)
            {
                if (sum <= 30)
                    bones.push_back(static_cast<uint32_t>(w.boneIndex[l]));
            }
            else if (sum <= 30)
                weights.back() += 31 - sum;
        }
        out.m_Weights.PackInts(weights.data(), static_cast<int>(weights.size()));
        out.m_BoneIndices.PackInts(bones.data(), static_cast<int>(bones.size()));
    }
}

namespace
{
// The vertex channels a compressed mesh holds, their formats, the dimension of each UV set (0:
// none), and whether its colours need floats (their range leaves 0 to 1).
struct CompressedLayout
{
    uint32_t channels = 0;
    ChannelFormat formats[kShaderChannelCount];
    int uvDimensions[4] = {};
    bool floatColors = false;
};

CompressedLayout LayoutOf(const CompressedMesh& c, uint32_t n)
{
    CompressedLayout layout;
    // Start from the default formats, so that only texture coordinates and colours, whose formats
    // vary, need to be set below.
    memcpy(layout.formats, kDefaultChannelFormats, sizeof(layout.formats));
    if (c.m_Vertices.m_NumItems > 0)
        layout.channels |= kShaderChannelsVertexBit;
    if (c.m_Normals.m_NumItems != 0)
        layout.channels |= kShaderChannelsNormalBit;
    if (c.m_UVInfo != 0)
    {
        for (int set = 0; set < 4; ++set)
        {
            const uint32_t field = (c.m_UVInfo >> (4 * set)) & 0xF;
            if ((field & 4) != 0)
                layout.uvDimensions[set] = static_cast<int>(field & 3) + 1;
        }
    }
    else if (c.m_UV.m_NumItems != 0)
    {
        // The older form without set info: two sets when there are four values a vertex.
        layout.uvDimensions[0] = 2;
        if (c.m_UV.m_NumItems == 4 * n)
            layout.uvDimensions[1] = 2;
    }
    for (int set = 0; set < 4; ++set)
        if (layout.uvDimensions[set] != 0)
        {
            layout.channels |= 1u << (kShaderChannelTexCoord0 + set);
            layout.formats[kShaderChannelTexCoord0 + set] = ChannelFormat(kVertexFormatFloat, static_cast<uint8_t>(layout.uvDimensions[set]));
        }
    if (c.m_Tangents.m_NumItems != 0)
        layout.channels |= kShaderChannelsTangentBit;
    // Start and start plus range are the lowest and highest packed colour values. Float colours
    // that stayed within 0 to 1 therefore come back as bytes.
    layout.floatColors = c.m_FloatColors.m_Start < 0.0f || c.m_FloatColors.m_Start + c.m_FloatColors.m_Range > 1.0f;
    if (c.m_FloatColors.m_NumItems != 0)
    {
        layout.channels |= kShaderChannelsColorBit;
        layout.formats[kShaderChannelColor] = layout.floatColors ? ChannelFormat(kVertexFormatFloat, 4) : ChannelFormat(kVertexFormatColorUNorm8, 4);
    }
    return layout;
}

// The UV sets follow each other in one packed vector, each n vertices of its dimension.
void UnpackUVs(const PackedBitVectorFloat& uv, const VertexData& vertices, const int (&uvDimensions)[4], uint32_t n)
{
    // Counted in values, not vertices: with 4 vertices and a first set of dimension 2, the second
    // set starts at item 8.
    int start = 0;
    for (int set = 0; set < 4; ++set)
    {
        if (uvDimensions[set] == 0)
            continue;
        const StrideIterator it = vertices.GetChannelStrideIterator(kShaderChannelTexCoord0 + set);
        uv.UnpackFloats(reinterpret_cast<float*>(it.pointer), uvDimensions[set], static_cast<int>(it.stride), start, static_cast<int>(n));
        start += uvDimensions[set] * static_cast<int>(n);
    }
}

// Normals and tangents: x and y packed, z from the unit length with its sign's flag; a
// tangent's second flag is its w.
void UnpackDirections(const VertexData& vertices, uint32_t n, int channel, const PackedBitVectorFloat& xy, const PackedBitVectorInt& signs, bool tangent)
{
    dynamic_array<float> pairs(static_cast<size_t>(n) * 2, kMemTempAlloc);
    dynamic_array<uint32_t> flags(signs.m_NumItems, kMemTempAlloc);
    // Fills exactly the 2 * n floats of the array, because the consistency check has tied the item
    // count to n; the same check covers the one or two flags a vertex read below.
    xy.UnpackFloats(pairs.data(), 2, 8, 0, -1);
    signs.UnpackInts(flags.data());
    const StrideIterator it = vertices.GetChannelStrideIterator(channel);
    for (uint32_t v = 0; v < n; ++v)
    {
        const uint32_t first = tangent ? flags[v * 2] : flags[v];
        const Vector3f d = UnpackUnitVector(pairs[v * 2], pairs[v * 2 + 1], first != 0);
        float* at = reinterpret_cast<float*>(it.pointer + static_cast<size_t>(v) * it.stride);
        at[0] = d.x;
        at[1] = d.y;
        at[2] = d.z;
        if (tangent)
            at[3] = flags[v * 2 + 1] == 0 ? -1.0f : 1.0f;
    }
}

void UnpackColors(const PackedBitVectorFloat& packed, const VertexData& vertices, uint32_t n, bool floatColors)
{
    dynamic_array<float> colors(static_cast<size_t>(n) * 4, kMemTempAlloc);
    packed.UnpackFloats(colors.data(), 4, 16, 0, -1);
    const StrideIterator it = vertices.GetChannelStrideIterator(kShaderChannelColor);
    for (uint32_t v = 0; v < n; ++v)
    {
        uint8_t* at = it.pointer + static_cast<size_t>(v) * it.stride;
        if (floatColors)
            memcpy(at, colors.data() + static_cast<size_t>(v) * 4, 16);
        else
            for (int k = 0; k < 4; ++k)
            {
                // A stored NaN range unpacks to NaN, which no integer holds: it reads as 0.
                const float value = colors[static_cast<size_t>(v) * 4 + k];
                // Clamped before the cast, then rounded to nearest: 0.5 gives 127.5 + 0.5, stored
                // as 128.
                at[k] = static_cast<uint8_t>((std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f)) * 255.0f + 0.5f);
            }
    }
}

// The skin: each vertex's weights in 31ths until they sum to 31, at most three stored, the
// fourth the rest; a bone index for each.
void UnpackBoneWeights(const CompressedMesh& c, BoneWeights4* boneWeights, uint32_t n)
{
    dynamic_array<uint32_t> weights(c.m_Weights.m_NumItems, kMemTempAlloc), bones(c.m_BoneIndices.m_NumItems, kMemTempAlloc);
    c.m_Weights.UnpackInts(weights.data());
    c.m_BoneIndices.UnpackInts(bones.data());
    // Weights and bones advance separately, because a vertex with four bones uses three weights
    // but four indices. slot and sum belong to the current vertex and go back to zero with each
    // new one.
    uint32_t v = 0, slot = 0, sum = 0, bone = 0;
    // Streams that do not fit the vertices or each other end the walk; the rest stays zero.
    for (uint32_t i = 0; i < weights.size() && v < n && bone < bones.size(); ++i)
    {
        BoneWeights4& w = boneWeights[v];
        w.weight[slot] = static_cast<float>(weights[i] / 31.0);
        w.boneIndex[slot] = static_cast<int32_t>(bones[bone++]);
        sum += weights[i];
        if (sum >= 31)
        {
            // The vertex is complete, and its unused slots are cleared so that nothing earlier
            // stays in them.
            for (uint32_t s = slot + 1; s < 4; ++s)
            {
                w.weight[s] = 0.0f;
                w.boneIndex[s] = 0;
            }
            ++v;
            slot = sum = 0;
        }
        else if (slot + 1 == 3)
        {
            w.weight[3] = static_cast<float>((31 - sum) / 31.0);
            w.boneIndex[3] = bone < bones.size() ? static_cast<int32_t>(bones[bone++]) : 0;
            ++v;
            slot = sum = 0;
        }
        else
            ++slot;
    }
}
}

bool DecompressMesh(const CompressedMesh& c, Mesh& mesh)
{
    uint32_t n = 0;
    // Must come before anything touches the mesh: a refused mesh keeps its former data, and the
    // code below relies on the lengths checked here.
    if (!IsCompressedMeshConsistent(c, n))
    {
        LogCorrupt(mesh);
        return false;
    }
    mesh.UnshareMeshData();
    MeshSharedData& data = *mesh.m_SharedData;
    data.indexBuffer.resize(static_cast<size_t>(c.m_Triangles.m_NumItems) * 2);
    c.m_Triangles.UnpackInts(reinterpret_cast<uint16_t*>(data.indexBuffer.data()));

    CompressedLayout layout = LayoutOf(c, n);
    if (c.m_Weights.m_NumItems != 0)
        data.boneWeights.resize(n);
    mesh.ResizeVerticesWithFormats(n, layout.channels, layout.channels, layout.formats);
    if (n == 0)
        return true;
    // Fetched after the resize, so that the iterators below point into the newly laid out vertex
    // buffer.
    const VertexData& vertices = mesh.GetVertexData();

    if ((layout.channels & kShaderChannelsVertexBit) != 0)
    {
        const StrideIterator it = vertices.GetChannelStrideIterator(kShaderChannelVertex);
        c.m_Vertices.UnpackFloats(reinterpret_cast<float*>(it.pointer), 3, static_cast<int>(it.stride), 0, -1);
    }
    UnpackUVs(c.m_UV, vertices, layout.uvDimensions, n);
    if ((layout.channels & kShaderChannelsNormalBit) != 0)
        UnpackDirections(vertices, n, kShaderChannelNormal, c.m_Normals, c.m_NormalSigns, false);
    if ((layout.channels & kShaderChannelsTangentBit) != 0)
        UnpackDirections(vertices, n, kShaderChannelTangent, c.m_Tangents, c.m_TangentSigns, true);
    if ((layout.channels & kShaderChannelsColorBit) != 0)
        UnpackColors(c.m_FloatColors, vertices, n, layout.floatColors);
    if (!data.boneWeights.empty())
        UnpackBoneWeights(c, data.boneWeights.data(), n);
    return true;
}

void CompressQuaternionCurve(CompressedAnimationCurve& out, const AnimationCurveQuat& curve, const EngineString& path)
{
    const int keys = curve.GetKeyCount();
    // Starts at zero, not at the first key: a curve beginning at 0.5 keeps its start, while one
    // beginning at -1 is shifted so that its first key lies at 0. The steps are unsigned and could
    // not hold negative times.
    float first = 0.0f;
    for (int k = 0; k < keys; ++k)
        first = std::min(first, curve.GetKey(k).time);
    dynamic_array<uint32_t> deltas(static_cast<size_t>(keys), kMemTempAlloc);
    dynamic_array<Quaternionf> values(static_cast<size_t>(keys), kMemTempAlloc);
    // All in-slopes in key order, then all out-slopes.
    dynamic_array<float> slopes(static_cast<size_t>(keys) * 8, kMemTempAlloc);
    uint32_t previous = 0;
    // The short form gives each key its in-slope on both sides: only when that loses nothing.
    bool slopesShared = true;
    for (int k = 0; k < keys; ++k)
    {
        const KeyframeTpl<Quaternionf>& key = curve.GetKey(k);
        // Whole hundredths of a second from the start, the fraction cut off. Keys at -1, 0 and 2
        // give the steps 0, 100, 300 and the deltas 0, 100, 200.
        const uint32_t steps = static_cast<uint32_t>((key.time - first) * 100.0f);
        deltas[k] = steps - previous;
        previous = steps;
        values[k] = key.value;
        const float in[4] = {key.inSlope.x, key.inSlope.y, key.inSlope.z, key.inSlope.w};
        const float outSlope[4] = {key.outSlope.x, key.outSlope.y, key.outSlope.z, key.outSlope.w};
        for (int c = 0; c < 4; ++c)
        {
            slopes[static_cast<size_t>(k) * 4 + c] = in[c];
            slopes[(static_cast<size_t>(keys) + k) * 4 + c] = outSlope[c];
            // One differing component in any key rules out the short form. NaN is unequal to
            // itself, so a NaN slope also forces the long one.
            slopesShared = slopesShared && in[c] == outSlope[c];
        }
    }
    out.m_Times.PackInts(deltas.data(), keys);
    out.m_Values.PackQuats(values.data(), keys);
    // Taking only the first 4 * keys values drops the out-slopes, which works because all
    // in-slopes stand before them. The reader tells the forms apart by this count alone.
    out.m_Slopes.PackFloats(slopes.data(), 1, 4, (slopesShared ? 4 : 8) * keys, 6, false);
    out.m_PreInfinity = curve.GetPreInfinityInternal();
    out.m_PostInfinity = curve.GetPostInfinityInternal();
    out.m_Path = path;
}

bool DecompressQuaternionCurve(const CompressedAnimationCurve& compressed, AnimationCurveQuat& curve, EngineString& path)
{
    const uint32_t keys = compressed.m_Times.m_NumItems;
    const uint32_t slopeCount = compressed.m_Slopes.m_NumItems;
    // The key limit is tested first, so that 4 * keys and 8 * keys further along cannot overflow
    // 32 bits. No keys with no slopes pass and give an empty curve.
    if (keys > kMaxPackedItems || !compressed.m_Times.IsConsistent() || compressed.m_Values.m_NumItems != keys || !compressed.m_Values.IsConsistent() ||
        !compressed.m_Slopes.IsConsistent() || (slopeCount != 4 * keys && slopeCount != 8 * keys))
        return false;
    dynamic_array<uint32_t> deltas(keys, kMemTempAlloc);
    dynamic_array<Quaternionf> values(keys, kMemTempAlloc);
    dynamic_array<float> slopes(slopeCount, kMemTempAlloc);
    compressed.m_Times.UnpackInts(deltas.data());
    compressed.m_Values.UnpackQuats(values.data());
    compressed.m_Slopes.UnpackFloats(slopes.data(), 1, 4);

    dynamic_array<KeyframeTpl<Quaternionf>> out(keys, kMemTempAlloc);
    // Summed as whole steps and scaled only per key, so rounding errors do not pile up along the
    // curve; 64 bits hold the sum for any deltas the key limit admits.
    uint64_t sum = 0;
    const bool shortSlopes = slopeCount == 4 * keys;
    for (uint32_t k = 0; k < keys; ++k)
    {
        sum += deltas[k];
        KeyframeTpl<Quaternionf>& key = out[k];
        key.time = static_cast<float>(static_cast<double>(sum) * 0.01);
        key.value = values[k];
        const float* in = slopes.data() + static_cast<size_t>(k) * 4;
        // In the long form the out-slopes begin after those of all keys: with 3 keys, key 1 has
        // its out-slope at index (3 + 1) * 4 = 16.
        const float* outSlope = shortSlopes ? in : slopes.data() + (static_cast<size_t>(keys) + k) * 4;
        key.inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        key.outSlope = Quaternionf(outSlope[0], outSlope[1], outSlope[2], outSlope[3]);
    }
    // The outputs are written only from here on, after all checks and unpacking, so a refusal
    // leaves them as they were.
    curve.Assign(out.begin(), out.end());
    curve.SetPreInfinityInternal(compressed.m_PreInfinity);
    curve.SetPostInfinityInternal(compressed.m_PostInfinity);
    path = compressed.m_Path;
    return true;
}
