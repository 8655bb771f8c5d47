/*
 * Turns each particle into a copy of a mesh: transformed vertices in one buffer, and that mesh's
 * indices shifted past the earlier copies in another. PrepareMeshParticleDraw runs first: it takes
 * references on the mesh data, picks the index width, and fixes the vertex and index totals that
 * the writers must stay within. WriteMeshParticles or WriteMeshParticlesMulti then fills buffers
 * of those totals, and ReleaseMeshParticleDraw gives the references back last. MeshChoice links
 * the two stages, since both must pick the same mesh for a particle for the totals to hold. The
 * vertex layout comes from the renderer settings, either as fixed channels or as a custom list
 * staged in one record per particle.
 */
#include "Modules/ParticleSystem/rendering/ParticleMeshGeometry.h"

#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/rendering/ParticleGeometry.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/rendering/ParticleVertexStreams.h"
#include "Modules/ParticleSystem/modules/UVModule.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Lengths up to 1e-5 give the fallback, so a zero vector is never divided by its length. A length
// that is not a number fails the comparison too and also gives the fallback.
Vector3f UnitOr(const Vector3f& v, const Vector3f& fallback)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : fallback;
}

// One mesh's channels as the writer reads them: missing normals and tangents are zero, missing
// colours white, and a missing texture-coordinate set repeats the set below it (zeros for the
// first).
struct MeshSource
{
    // Load sizes each array for the full vertex count whether or not the mesh has the channel, so
    // the vertex loop can index them without asking.
    std::vector<Vector3f> positions, normals;
    std::vector<float> tangents;
    std::vector<ColorRGBA32> colors;
    std::vector<float> uvs[4];

    // One channel into a tight array of the format; false when the mesh lacks it.
    static bool Extract(const VertexData& source, int channel, void* out, ChannelFormat format)
    {
        // On false the destination is left untouched, which is how the defaults Load puts in
        // beforehand survive. On true the view lies directly over the caller's memory, so out must
        // have room for every vertex in the given format.
        if (!source.HasChannel(channel) || source.GetDataPtr() == nullptr)
            return false;
        VertexData view;
        view.WrapChannel(out, source.GetVertexCount(), channel, format);
        CopyVertexChannels(source.GetVertexCount(), 1u << channel, source, view);
        return true;
    }

    void Load(const MeshSharedData& mesh)
    {
        const VertexData& data = mesh.vertexData;
        const uint32_t n = data.GetVertexCount();
        positions.assign(n, Vector3f(0, 0, 0));
        normals.assign(n, Vector3f(0, 0, 0));
        tangents.assign(size_t(n) * 4, 0.0f);
        colors.assign(n, ColorRGBA32(255, 255, 255, 255));
        Extract(data, kShaderChannelVertex, positions.data(), ChannelFormat(kVertexFormatFloat, 3));
        Extract(data, kShaderChannelNormal, normals.data(), ChannelFormat(kVertexFormatFloat, 3));
        Extract(data, kShaderChannelTangent, tangents.data(), ChannelFormat(kVertexFormatFloat, 4));
        // Both formats with four components fill one ColorRGBA32 per vertex. A source already in
        // kVertexFormatColorUNorm8 keeps its format, and any other is read out as plain
        // kVertexFormatUNorm8.
        const uint8_t colorFormat = data.GetChannel(kShaderChannelColor).format == kVertexFormatColorUNorm8 ? kVertexFormatColorUNorm8 : kVertexFormatUNorm8;
        Extract(data, kShaderChannelColor, colors.data(), ChannelFormat(colorFormat, 4));
        for (int k = 0; k < 4; ++k)
        {
            // The sets must be filled in rising order, because a missing one copies its finished
            // neighbour below. A mesh with only sets 0 and 2 ends up with 0, 0, 2, 2.
            std::vector<float> set(size_t(n) * 2, 0.0f);
            if (Extract(data, kShaderChannelTexCoord0 + k, set.data(), ChannelFormat(kVertexFormatFloat, 2)))
                uvs[k] = std::move(set);
            else if (k > 0)
                uvs[k] = uvs[k - 1];
            else
                uvs[k].assign(size_t(n) * 2, 0.0f);
        }
    }
};

// The (u, v) of stream k mapped into the particle's texture-sheet frame, the frame being n for
// stream 0 and n + 1 for later ones.
void MapToSheetFrame(const ParticleRenderConstants& c, const UVModule& uv, uint32_t n, int k, float& u, float& v)
{
    // In sprite mode the frame is held to the last one twice, by the frame count and by the list's
    // length. With 4 frames and n = 3, a later stream asks for frame 4 and gets frame 3 again, so
    // the blend at the end stays on the last sprite.
    uint32_t frame = k == 0 ? n : n + 1;
    if (uv.mode == 1 && !uv.spriteFrames.empty())
    {
        const uint32_t last = uint32_t(std::max(int(c.frameCount) - 1, 0));
        const SpriteFrameInfo& sprite = uv.spriteFrames[std::min<size_t>(std::min(frame, last), uv.spriteFrames.size() - 1)];
        u = sprite.uvMin[0] + (sprite.uvMax[0] - sprite.uvMin[0]) * u;
        v = sprite.uvMin[1] + (sprite.uvMax[1] - sprite.uvMin[1]) * v;
        return;
    }
    // The low 12 bits hold the number of columns; at least 1 is used, as the remainder and
    // division below cannot take zero.
    const uint32_t tilesX = std::max(c.sheetInfo & 0xFFFu, 1u);
    const float column = float(frame % tilesX), row = float(frame / tilesX);
    // Row 0 is the strip with the highest v, so rows count downwards. On a sheet of 4 by 2 tiles,
    // frame 5 is column 1, row 1: the point (0.5, 0.5) becomes u = 0.125 + 0.25 = 0.375 and v =
    // 0.25 + 0.5 - 0.5 = 0.25.
    u = u * c.inverseTilesX + column * c.inverseTilesX;
    v = v * c.inverseTilesY + (1.0f - c.inverseTilesY) - row * c.inverseTilesY;
}

// Multiplies the two colours byte by byte, with red in the lowest byte of the packed value. Adding
// 1 to the mesh's byte lets the shift by 8 stand in for a division by 255: a mesh value of 255
// keeps a particle value of 200 exactly, 0 gives 0, and 128 gives 200 * 129 >> 8 = 100.
uint32_t ModulateMeshColor(uint32_t particle, const ColorRGBA32& mesh)
{
    const uint8_t m[4] = {mesh.r, mesh.g, mesh.b, mesh.a};
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
        out |= ((((particle >> (8 * c)) & 0xFFu) * (uint32_t(m[c]) + 1u)) >> 8) << (8 * c);
    return out;
}

// What every copy of one writer call shares.
struct MeshFrame
{
    // The references and pointers are borrowed from the writer call, so a MeshFrame must not
    // outlive it.
    const ParticleRenderConstants& c;
    const ParticleRendererSettings& s;
    const UVModule& uv;
    // One entry per stream kind. A null entry means that the layout lacks the stream; the others
    // point at particle 0's value inside the staging records.
    uint8_t* const* slots;
    bool custom;
    uint32_t recordStride;
    int uvStreams;
    // Bit k asks for texture-coordinate set k to be mapped into the sheet frame. It is 0 when
    // there are no animation frames.
    uint32_t uvMask;
};

// One particle's copy: its matrices, mesh, colour and sheet frame.
struct MeshCopy
{
    // Both matrices hold the same rotation, but only m carries the particle's size. Normals and
    // tangents go through the other one, so the size does not change their length.
    const Matrix4x4f& m;
    const Matrix4x4f& normalMatrix;
    const Vector3f& offset;
    const MeshSource& source;
    uint32_t particleColor;
    // The position on the sheet with its fraction, while frame is its whole part, never below
    // zero.
    float frames;
    uint32_t frame;
    size_t particle;
    // Null unless the layout is a custom list.
    const uint8_t* record;
};

// The vertices of one copy, one loop per set of channels the layout has, so that no vertex asks
// which ones; Animated maps the texture coordinates into the sheet frame.
template<bool Normal, bool Tangent, bool Color, bool Animated>
void WriteMeshCopy(const MeshFrame& f, const MeshCopy& p, uint32_t vertexCount, uint8_t* dest)
{
    // The fixed order inside a vertex is position, normal, colour, texture coordinates, tangent.
    // With a custom list the particle's record takes the place of the texture coordinates. The out
    // pointer moves on by each part written, so a part added or moved here also shifts those
    // behind it and must agree with the vertex stride.
    const MeshSource& source = p.source;
    uint8_t* const* slots = f.slots;
    const size_t recordOffset = p.particle * f.recordStride;
    // The slot points at the first particle's value, and the record offset moves it to this
    // particle's. Streams the layout lacks are skipped.
    const auto putSlot = [&](ParticleVertexStream stream, const float* values, int count) {
        if (slots[StreamByte(stream)] != nullptr)
            std::memcpy(slots[StreamByte(stream)] + recordOffset, values, size_t(count) * 4);
    };
    // The blend is the fraction of the sheet position and the index is the whole position: 2.75
    // gives 0.75 and 2.75. Both stay 0 unless bit 1 of the mask asks for the second set, the one
    // that is blended in.
    const float frameBlend = Animated && (f.uvMask & 2u) != 0 ? p.frames - std::trunc(p.frames) : 0.0f;
    const float frameIndex = Animated && (f.uvMask & 2u) != 0 ? p.frames : 0.0f;
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        uint8_t* out = dest + size_t(v) * f.s.vertexStride;
        const Vector3f world = p.m.MultiplyPoint3(source.positions[v] + p.offset);
        std::memcpy(out, &world, 12);
        out += 12;
        if constexpr (Normal)
        {
            const Vector3f normal = p.normalMatrix.MultiplyVector3(source.normals[v]);
            std::memcpy(out, &normal, 12);
            out += 12;
        }
        if constexpr (Color)
        {
            const uint32_t color = ModulateMeshColor(p.particleColor, source.colors[v]);
            std::memcpy(out, &color, 4);
            out += 4;
        }
        for (int k = 0; k < f.uvStreams; ++k)
        {
            float uvk[2] = {source.uvs[k][2 * v], source.uvs[k][2 * v + 1]};
            if constexpr (Animated)
                if ((f.uvMask & (1u << k)) != 0)
                    MapToSheetFrame(f.c, f.uv, p.frame, k, uvk[0], uvk[1]);
            // Custom lists take the coordinates through the staging record, which is overwritten
            // for each vertex and copied out below; fixed layouts take them straight into the
            // vertex.
            if (f.custom)
                putSlot(ParticleVertexStream(StreamByte(ParticleVertexStream::UV0) + k), uvk, 2);
            else
            {
                std::memcpy(out, uvk, 8);
                out += 8;
                // The second set is followed by these two floats, which makes up the 16 bytes that
                // MeshParticleLayoutSupported counts for it.
                if (k == 1)
                {
                    const float blend[2] = {frameBlend, frameIndex};
                    std::memcpy(out, blend, 8);
                    out += 8;
                }
            }
        }
        // The record is copied only after this vertex's coordinates and index are in it. Copied
        // any earlier, it would carry the values of the vertex before.
        if (f.custom)
        {
            const float index = float(v);
            putSlot(ParticleVertexStream::VertexIndex, &index, 1);
            std::memcpy(out, p.record, f.s.texcoordStride);
            out += f.s.texcoordStride;
        }
        if constexpr (Tangent)
        {
            // Only the direction is turned; the fourth component, the sign of the bitangent,
            // passes through as it is. The tangent closes the vertex, so out need not move on.
            const Vector3f t = p.normalMatrix.MultiplyVector3(Vector3f(source.tangents[4 * v], source.tangents[4 * v + 1], source.tangents[4 * v + 2]));
            const float tangent[4] = {t.x, t.y, t.z, source.tangents[4 * v + 3]};
            std::memcpy(out, tangent, 16);
        }
    }
}

// One copy with the mesh's own texture coordinates, and one with them mapped into the particle's
// texture-sheet frame.
template<bool Normal, bool Tangent, bool Color>
void WriteMeshVertices(const MeshFrame& f, const MeshCopy& p, uint32_t vertexCount, uint8_t* dest)
{
    WriteMeshCopy<Normal, Tangent, Color, false>(f, p, vertexCount, dest);
}

template<bool Normal, bool Tangent, bool Color>
void WriteMeshVerticesAnimated(const MeshFrame& f, const MeshCopy& p, uint32_t vertexCount, uint8_t* dest)
{
    WriteMeshCopy<Normal, Tangent, Color, true>(f, p, vertexCount, dest);
}

using MeshVertexRoutine = void (*)(const MeshFrame&, const MeshCopy&, uint32_t, uint8_t*);

// The vertex routine of one set of channels, with or without the sheet mapping.
template<bool Animated, bool Normal, bool Tangent, bool Color>
constexpr MeshVertexRoutine VertexRoutine()
{
    if constexpr (Animated)
        return &WriteMeshVerticesAnimated<Normal, Tangent, Color>;
    else
        return &WriteMeshVertices<Normal, Tangent, Color>;
}

// The table's order must follow the bits of the index: normal is 4, tangent 2 and colour 1. Normal
// and colour without tangent give 5, the entry <true, false, true>.
template<bool Animated>
MeshVertexRoutine ChooseMeshVertexRoutineOf(bool normal, bool tangent, bool color)
{
    static constexpr MeshVertexRoutine kRoutines[8] = {
        VertexRoutine<Animated, false, false, false>(),
        VertexRoutine<Animated, false, false, true>(),
        VertexRoutine<Animated, false, true, false>(),
        VertexRoutine<Animated, false, true, true>(),
        VertexRoutine<Animated, true, false, false>(),
        VertexRoutine<Animated, true, false, true>(),
        VertexRoutine<Animated, true, true, false>(),
        VertexRoutine<Animated, true, true, true>(),
    };
    return kRoutines[(normal ? 4 : 0) | (tangent ? 2 : 0) | (color ? 1 : 0)];
}

MeshVertexRoutine ChooseMeshVertexRoutine(bool normal, bool tangent, bool color, bool animated)
{
    return animated ? ChooseMeshVertexRoutineOf<true>(normal, tangent, color) : ChooseMeshVertexRoutineOf<false>(normal, tangent, color);
}

// The orientation the render alignment gives every particle before its own rotation.
Matrix4x4f MeshBaseOrientation(const ParticleRenderConstants& c, const ParticleRendererSettings& s, const Vector3f& centre, const Vector3f& velocity)
{
    // Starts from the identity, which alignment 1 keeps, so those meshes stand along the world's
    // axes. The other cases replace the three axis columns.
    Matrix4x4f b = Matrix4x4f::identity;
    const auto setColumns = [&b](const Vector3f& r, const Vector3f& u, const Vector3f& f) {
        for (int row = 0; row < 3; ++row)
        {
            b.Get(row, 0) = r[row];
            b.Get(row, 1) = u[row];
            b.Get(row, 2) = f[row];
        }
    };
    switch (s.m_RenderAlignment)
    {
    case 1:
        break;
    case 2:
        b = c.localBasis;
        break;
    case 3:
    {
        // The depth axis points from the particle to the view's position, and the side axis stands
        // at right angles to it and to the view's up. A particle right at the view's position, or
        // straight along its up axis, would give a zero vector, so fixed axes step in.
        const Vector3f f = UnitOr(c.viewBasis.GetPosition() - centre, Vector3f(0, 0, 1));
        const Vector3f r = UnitOr(Cross(c.viewBasis.GetAxisY(), f), Vector3f(1, 0, 0));
        setColumns(r, Cross(f, r), f);
        break;
    }
    case 4:
    {
        // The velocity is taken into world space first, as the result is a world orientation. A
        // particle at rest faces along z. One moving straight up has no cross product with the up
        // vector, so its side axis is (1, 0, 0), and Cross(f, r) gives (0, 0, -1) as the third.
        const Vector3f f = UnitOr(c.simulationToWorld.MultiplyVector3(velocity), Vector3f(0, 0, 1));
        const Vector3f r = UnitOr(Cross(Vector3f(0, 1, 0), f), Vector3f(1, 0, 0));
        setColumns(r, Cross(f, r), f);
        break;
    }
    default:
        // The view's axes, the depth axis turned towards the camera.
        setColumns(c.viewBasis.GetAxisX(), c.viewBasis.GetAxisY(), -c.viewBasis.GetAxisZ());
        break;
    }
    // Only the axes are wanted, and localBasis may bring a translation. The caller puts in the
    // particle's centre itself.
    b.Get(0, 3) = b.Get(1, 3) = b.Get(2, 3) = 0.0f;
    return b;
}
}

bool MeshParticleLayoutSupported(const ParticleRendererSettings& settings)
{
    // Custom lists are written through the per-particle staging records.
    if (settings.m_UseCustomVertexStreams != 0)
        return settings.vertexStride != 0;
    // Adds up the bytes WriteMeshCopy would write for the listed streams and accepts the layout
    // only when the sum is the renderer's stride. Position, Normal, Color and UV0 make 12 + 12 + 4
    // + 8 = 36. An empty list is refused.
    uint32_t stride = 0;
    for (int k = 0; k < kParticleMaxVertexStreams && settings.activeStreams[k] != StreamByte(ParticleVertexStream::StreamListEnd); ++k)
    {
        switch (ParticleVertexStream(settings.activeStreams[k]))
        {
        case ParticleVertexStream::Position:
        case ParticleVertexStream::Normal:
            stride += 12;
            break;
        case ParticleVertexStream::Color:
            stride += 4;
            break;
        case ParticleVertexStream::UV0:
        case ParticleVertexStream::UV2:
        case ParticleVertexStream::UV3:
            stride += 8;
            break;
        case ParticleVertexStream::UV1:
            // The second set is followed by the sheet blend and frame.
            stride += 16;
            break;
        case ParticleVertexStream::Tangent:
            stride += 16;
            break;
        default:
            // The fixed layout has no place for any other stream; such lists are written only as
            // custom ones.
            return false;
        }
    }
    return stride != 0 && stride == settings.vertexStride;
}

// The result depends on nothing but the seed and the mesh count, so preparation and writing agree
// without storing the choice. The range 0 to 1 is cut into equal steps: with 4 meshes, a hash of
// 0.6 falls between 0.5 and 0.75 and gives mesh 2. A hash right on a border goes to the lower
// mesh.
int MeshChoice(uint32_t randomSeed, int meshCount)
{
    if (meshCount <= 1)
        return 0;
    const float r = ParticleRandomHash(randomSeed + 0xBC524E5Fu);
    const float step = 1.0f / float(meshCount);
    for (int l = 0; l < meshCount; ++l)
        if (float(l) * step <= r && r <= float(l + 1) * step)
            return l;
    // Reached when rounding of the steps leaves the hash outside every interval.
    return meshCount - 1;
}

// False means that the draw needs 32-bit indices which the device lacks. The references taken on
// the meshes are held in that case too, so out still has to be released.
bool PrepareMeshParticleDraw(const ParticleRendererSettings& settings, const dynamic_array<uint32_t>* triangleLists, const ParticleBuffer& particles,
    ParticleMeshDrawInfo& out, int32_t context)
{
    out = ParticleMeshDrawInfo();
    // The first empty slot ends the list, so a mesh in slot 2 is not used when slot 1 is empty or
    // its mesh has no vertices.
    for (int slot = 0; slot < 4 && out.meshCount < 4; ++slot)
    {
        const Mesh* mesh = settings.m_CachedMeshes[slot];
        if (mesh == nullptr || mesh->GetVertexCount() == 0)
            break;
        ParticleMeshEntry& entry = out.meshes[out.meshCount++];
        entry.sharedMesh = HeldMeshData(mesh->AcquireSharedMeshData());
        entry.vertexCount = mesh->GetVertexCount();
        // Index lists come from three places in this order: the renderer's own triangle list, a
        // strip turned into triangles, or the mesh's index buffer. The first two are copied into
        // the entry, and an empty list counts as none.
        const bool listed = triangleLists != nullptr && !triangleLists[slot].empty();
        if (listed)
        {
            entry.converted.assign(triangleLists[slot].begin(), triangleLists[slot].end());
            entry.indexFormat = kIndexFormat32;
            entry.indexCount = uint32_t(entry.converted.size());
        }
        // A mesh made a strip after the renderer loaded has no list of the renderer's yet.
        else if (mesh->GetSubMeshCount() != 0 && mesh->GetSubMesh(0).topology == kPrimitiveTriangleStrip)
        {
            dynamic_array<uint32_t> triangles(kMemTempAlloc);
            mesh->GetTriangles(triangles, 0, false);
            entry.converted.assign(triangles.begin(), triangles.end());
            entry.indexFormat = kIndexFormat32;
            entry.indexCount = uint32_t(entry.converted.size());
        }
        else
        {
            // The indices are not copied here: indexData points into the shared data, which is why
            // the entry must hold its reference until the indices are written. The count comes
            // from the buffer's size in bytes, so 600 bytes of 16-bit indices are 300.
            const MeshSharedData& shared = *entry.sharedMesh.Get();
            entry.indexFormat = shared.indexFormat == kIndexFormat32 ? 1 : 0;
            entry.indexCount = uint32_t(shared.indexBuffer.size() / shared.GetIndexSize());
            entry.indexData = shared.indexBuffer.data();
        }
    }
    const size_t n = particles.Count();
    const bool supports32 = GetGraphicsCaps().has32BitIndexBuffer;
    // One mesh that needs 32 bits decides for the whole draw, as all copies share one index
    // buffer. Each mesh is tested as if every particle had chosen it, so the largest one covers
    // any mix: 500 vertices times 200 particles is 100000, past the 65536 that 16 bits can
    // address. The product is formed in 64 bits so that it cannot wrap.
    for (int m = 0; m < out.meshCount && out.uses32BitIndices == 0; ++m)
    {
        const ParticleMeshEntry& entry = out.meshes[m];
        out.uses32BitIndices = entry.indexFormat;
        if ((supports32 && uint64_t(entry.vertexCount) * n >= 65536u) || !entry.converted.empty())
            out.uses32BitIndices = 1;
    }
    const uint64_t limit = supports32 ? kMeshParticleVertexLimit32 : kMeshParticleVertexLimit;
    uint64_t vertices = 0, indices = 0;
    size_t drawn = 0;
    // Goes through the particles in buffer order and stops at the first whose mesh would bring the
    // total up to the limit. The total therefore stays below the limit, and no later particle is
    // counted, even one with a smaller mesh.
    for (; drawn < n && out.meshCount != 0; ++drawn)
    {
        const ParticleMeshEntry& entry = out.meshes[MeshChoice(particles.randomSeed[drawn], out.meshCount)];
        if (vertices + entry.vertexCount >= limit)
            break;
        vertices += entry.vertexCount;
        indices += entry.indexCount;
    }
    out.vertexTotal = uint32_t(vertices);
    out.indexTotal = uint32_t(indices);
    // The warning needs at least one particle that fitted; when the very first is too large,
    // nothing is drawn and nothing is logged.
    if (drawn < n && vertices != 0)
    {
        const uint32_t first = out.meshes[0].vertexCount;
        const uint32_t estimate = uint32_t(first * uint32_t(out.meshCount) * uint32_t(n)) / uint32_t(out.meshCount);
        char message[160];
        // The number shown is at least one above the limit, whatever the estimate comes to.
        std::snprintf(message, sizeof(message), "Mesh particle system has too many vertices - some particles will be ignored (%zu exceeds limit of %d)",
            size_t(std::max<uint64_t>(limit + 1, estimate)), int(limit));
        LogString(message, 0, __FILE__, __LINE__, kLogModeWarning, context);
    }
    return out.uses32BitIndices == 0 || supports32;
}

// Each holder owns one reference of its own, so a copied draw has to be released separately.
HeldMeshData::HeldMeshData(const HeldMeshData& other)
    : m_Data(other.m_Data)
{
    if (m_Data != nullptr)
        m_Data->AddRef();
}

HeldMeshData& HeldMeshData::operator=(const HeldMeshData& other)
{
    if (other.m_Data != nullptr)
        other.m_Data->AddRef();
    Release();
    m_Data = other.m_Data;
    return *this;
}

// The reference changes hands without touching the count, and other is left empty. The test for
// self-assignment is needed because Release would clear the very pointer about to be taken.
HeldMeshData& HeldMeshData::operator=(HeldMeshData&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_Data = other.m_Data;
        other.m_Data = nullptr;
    }
    return *this;
}

// Clearing the pointer makes a second call harmless, and an empty holder is passed over.
void HeldMeshData::Release()
{
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
}

// Goes through all the slots, used or not. Afterwards an indexData pointer into a mesh's shared
// buffer must not be read any more.
void ReleaseMeshParticleDraw(ParticleMeshDrawInfo& draw)
{
    for (ParticleMeshEntry& entry : draw.meshes)
        entry.sharedMesh.Release();
}

namespace
{
// Shifts whole triangles by base and sets the one or two indices behind the last of them to base
// itself: of 8 indices, 6 are copied and 2 become base. For a 16-bit destination the cast keeps
// only the low 16 bits, so index plus base has to fit. Returns the place right after the count
// written.
template<class Dest, class Source>
Dest* CopyIndicesWithBaseImpl(Dest* dest, const Source* source, uint32_t count, uint32_t base)
{
    const uint32_t whole = count > 2 ? count / 3 * 3 : 0;
    for (uint32_t k = 0; k < whole; ++k)
        dest[k] = Dest(uint32_t(source[k]) + base);
    for (uint32_t k = whole; k < count; ++k)
        dest[k] = Dest(base);
    return dest + count;
}

// The converted list is looked at first, because entries that have one never get their indexData
// set. Otherwise the entry's format tells how wide the source indices are.
template<class Dest>
Dest* CopyEntryIndices(Dest* dest, const ParticleMeshEntry& entry, uint32_t base)
{
    if (!entry.converted.empty())
        return CopyIndicesWithBase(dest, entry.converted.data(), entry.indexCount, base);
    if (entry.indexFormat == 1)
        return CopyIndicesWithBase(dest, static_cast<const uint32_t*>(entry.indexData), entry.indexCount, base);
    return CopyIndicesWithBase(dest, static_cast<const uint16_t*>(entry.indexData), entry.indexCount, base);
}
}

uint32_t* CopyIndicesWithBase(uint32_t* dest, const uint32_t* source, uint32_t count, uint32_t base)
{
    return CopyIndicesWithBaseImpl(dest, source, count, base);
}

uint16_t* CopyIndicesWithBase(uint16_t* dest, const uint32_t* source, uint32_t count, uint32_t base)
{
    return CopyIndicesWithBaseImpl(dest, source, count, base);
}

uint32_t* CopyIndicesWithBase(uint32_t* dest, const uint16_t* source, uint32_t count, uint32_t base)
{
    return CopyIndicesWithBaseImpl(dest, source, count, base);
}

uint16_t* CopyIndicesWithBase(uint16_t* dest, const uint16_t* source, uint32_t count, uint32_t base)
{
    return CopyIndicesWithBaseImpl(dest, source, count, base);
}

namespace
{
// One mesh for every particle, or each particle's own choice among two to four.
template<bool kMulti>
void WriteMeshParticlesOf(const ParticleMeshDrawInfo& meshDraw, const ParticleRenderConstants& c, const ParticleRendererSettings& s, const UVModule& uv,
    const ParticleBuffer& p, const ParticleScratchArrays& scratch, uint8_t* vertexDest, void* indexDest, const ParticleSystemModuleBlock* modules)
{
    // The per-particle staging records of the texture-coordinate area and the slot table that
    // says which channels the layout has.
    const bool custom = s.m_UseCustomVertexStreams != 0;
    // Without a custom list the records are never read afterwards, so a stride of 1 will do. The
    // call below is then made for its slot table alone, which tells whether the layout has
    // normals, tangents and colours.
    const uint32_t recordStride = custom ? s.texcoordStride : 1;
    CustomStreamStaging staging;
    uint8_t* const records = staging.Reserve(RoundUp4(p.Count()) * recordStride);
    // Starts out all null, so a stream that gets no slot reads as missing.
    uint8_t* slots[45] = {};
    WriteCustomStreams(s.activeStreams, records, recordStride, p.uses3DRotation, c, p, scratch, slots);
    const bool hasNormal = slots[StreamByte(ParticleVertexStream::Normal)] != nullptr, hasTangent = slots[StreamByte(ParticleVertexStream::Tangent)] != nullptr, hasColor = slots[StreamByte(ParticleVertexStream::Color)] != nullptr;
    const bool hasAnimationFrames = (c.sheetInfo & (1u << 30)) != 0 && scratch.animationFrames != nullptr;
    // Bits 24 to 29 of sheetInfo, the wanted sets. A value of 3 maps the first two and turns on
    // the blend between frames.
    const uint32_t uvMask = hasAnimationFrames ? (c.sheetInfo >> 24) & 63u : 0u;
    const int uvStreams = std::min<int>(s.uvStreamCount, 4);
    // The channels are unpacked once per call and shared by all copies, rather than converted
    // again for every particle.
    MeshSource sources[4];
    for (int m = 0; m < meshDraw.meshCount; ++m)
        sources[m].Load(*meshDraw.meshes[m].sharedMesh.Get());
    const size_t n = p.Count();
    const ParticleBuffer::FloatArray* sizes = p.usesCurrentSize ? p.currentSize : p.startSize;
    const bool size3D = p.uses3DSize;
    const bool rotation3D = p.uses3DRotation;
    // Aligned to their direction, the particles' 3D rotations turn the other way.
    const float turn = modules != nullptr && modules->shape.enabled && modules->shape.alignToDirection ? -1.0f : 1.0f;
    uint16_t* indices16 = static_cast<uint16_t*>(indexDest);
    uint32_t* indices32 = static_cast<uint32_t*>(indexDest);
    // One routine serves every particle, since the set of channels and the sheet mapping cannot
    // change within a call.
    const MeshFrame frame {c, s, uv, slots, custom, recordStride, uvStreams, uvMask};
    const MeshVertexRoutine vertexRoutine = ChooseMeshVertexRoutine(hasNormal, hasTangent, hasColor, hasAnimationFrames);
    uint32_t written = 0, indexed = 0;
    for (size_t order = 0; order < n; ++order)
    {
        // Sorting changes only the order in which copies go into the buffers. The particle's own
        // arrays, colours and staging record are still found by i, its place in the particle
        // buffer.
        const size_t i = scratch.sortedEntries != nullptr ? scratch.sortedEntries[order].index : order;
        const int chosen = kMulti ? MeshChoice(p.randomSeed[i], meshDraw.meshCount) : 0;
        const ParticleMeshEntry& entry = meshDraw.meshes[chosen];
        // The preparation made the same cut.
        if (written + entry.vertexCount > meshDraw.vertexTotal || indexed + entry.indexCount > meshDraw.indexTotal)
            break;
        const Vector3f position(p.position[0][i], p.position[1][i], p.position[2][i]);
        const Vector3f centre = c.simulationToWorld.MultiplyPoint3(position);
        Vector3f size(sizes[0][i], sizes[0][i], sizes[0][i]);
        if (size3D)
            size = Vector3f(sizes[0][i], sizes[1][i], sizes[2][i]);
        // A particle at the end of its life shrinks to a point at its centre but still writes its
        // vertices and indices, because the preparation counted them.
        if (p.agePercent[i] >= 100.0f)
            size = Vector3f(0, 0, 0);
        const Vector3f offset(s.m_Pivot.x * size.x, -s.m_Pivot.z * size.y, s.m_Pivot.y * size.z);
        const Vector3f velocity(p.velocity[0][i] + p.animatedVelocity[0][i], p.velocity[1][i] + p.animatedVelocity[1][i],
            p.velocity[2][i] + p.animatedVelocity[2][i]);
        Quaternionf q;
        if (rotation3D)
        {
            const auto axisTurn = [turn](float angle, int axis) {
                float v[3] = {0, 0, 0};
                // The quaternion takes half the angle, which is in radians: pi about y gives (0,
                // 1, 0, 0).
                v[axis] = std::sin(turn * angle * 0.5f);
                return Quaternionf(v[0], v[1], v[2], std::cos(turn * angle * 0.5f));
            };
            // About z first, then x, then y.
            q = axisTurn(p.rotation[1][i], 1) * axisTurn(p.rotation[0][i], 0) * axisTurn(p.rotation[2][i], 2);
        }
        else
        {
            // With a single angle only the z rotation is used, about the particle's own axis if it
            // has one and otherwise about y. A zero axis also falls back to y. The turn sign is
            // not applied here.
            const Vector3f axis = p.UsesAxisOfRotation() ? UnitOr(Vector3f(p.axisOfRotation[0][i], p.axisOfRotation[1][i], p.axisOfRotation[2][i]), Vector3f(0, 1, 0))
                                                         : Vector3f(0, 1, 0);
            const float half = p.rotation[2][i] * 0.5f;
            q = Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
        }
        Matrix4x4f rotation;
        QuaternionToMatrix(q, rotation);
        // The right-hand matrix acts first, so the particle's own rotation happens in the mesh's
        // space and the alignment turns the result.
        Matrix4x4f m = MeshBaseOrientation(c, s, centre, velocity) * rotation;
        m.Get(0, 3) = centre.x;
        m.Get(1, 3) = centre.y;
        m.Get(2, 3) = centre.z;
        // Must be taken before the columns are scaled below; otherwise the size would stretch the
        // normals and tangents.
        const Matrix4x4f normalMatrix = m;
        // Scaling the columns sizes the mesh along its own axes before it is rotated, so an uneven
        // size does not skew a turned mesh.
        const float columnScale[3] = {size.x * c.axisScale.x, size.y * c.axisScale.y, size.z * c.axisScale.z};
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
                m.Get(row, col) *= columnScale[col];
        // The scratch colours already carry the module tints; without them the particle's own
        // colour is used.
        const uint32_t particleColor = scratch.colors != nullptr ? scratch.colors[i] : p.color[i];
        const MeshSource& source = sources[chosen];
        const uint8_t* record = custom ? records + i * recordStride : nullptr;
        const auto putSlot = [&](ParticleVertexStream stream, const float* values, int count) {
            if (custom && slots[StreamByte(stream)] != nullptr)
                std::memcpy(slots[StreamByte(stream)] + i * recordStride, values, size_t(count) * 4);
        };
        // Values that are the same for the whole copy go into the record once, before the vertex
        // routine starts copying it out.
        if (custom)
        {
            const float modifier = p.usesSpeedMultiplier ? p.speedMultiplier[i] : 1.0f;
            const Vector3f moving = normalMatrix.MultiplyVector3(velocity * modifier);
            const float speed = Magnitude(moving);
            putSlot(ParticleVertexStream::Velocity, &moving.x, 3);
            putSlot(ParticleVertexStream::Speed, &speed, 1);
            putSlot(ParticleVertexStream::Center, &centre.x, 3);
        }
        // The stored frame is a share of the whole sheet: 0.4 of 8 frames is 3.2, which is frame 3
        // with a blend of 0.2.
        const float frames = hasAnimationFrames ? scratch.animationFrames[i] * c.frameCount : 0.0f;
        // Holds references to locals of this pass through the loop, so it must be used up before
        // the next one. The lower bound of 0 is needed because converting a negative float to an
        // unsigned integer is undefined.
        const MeshCopy copy {m, normalMatrix, offset, source, particleColor, frames, uint32_t(std::max(frames, 0.0f)), i, record};
        vertexRoutine(frame, copy, entry.vertexCount, vertexDest + size_t(written) * s.vertexStride);
        // Each index past the copies before this one.
        if (meshDraw.uses32BitIndices != 0)
            CopyEntryIndices(indices32 + indexed, entry, written);
        else
            CopyEntryIndices(indices16 + indexed, entry, written);
        // Moves on only after the indices are copied, as they need the number of vertices before
        // this copy as their base.
        written += entry.vertexCount;
        indexed += entry.indexCount;
    }
    // Whatever the cut left over draws nothing.
    for (uint32_t k = indexed; k < meshDraw.indexTotal; ++k)
    {
        // Triangles whose three corners are all vertex 0 have no area, so the full index count can
        // be drawn even when the loop stopped early.
        if (meshDraw.uses32BitIndices != 0)
            indices32[k] = 0;
        else
            indices16[k] = 0;
    }
}
}

// Gives every particle mesh 0. The totals must therefore come from a preparation that found one
// mesh; with more, they were counted from each particle's own choice, and the Multi version has to
// be used.
void WriteMeshParticles(const ParticleMeshDrawInfo& meshDraw, const ParticleRenderConstants& c, const ParticleRendererSettings& s, const UVModule& uv,
    const ParticleBuffer& p, const ParticleScratchArrays& scratch, uint8_t* vertexDest, void* indexDest, const ParticleSystemModuleBlock* modules)
{
    WriteMeshParticlesOf<false>(meshDraw, c, s, uv, p, scratch, vertexDest, indexDest, modules);
}

// Repeats the choice by seed that the preparation counted with, so the random seeds must not
// change between the two.
void WriteMeshParticlesMulti(const ParticleMeshDrawInfo& meshDraw, const ParticleRenderConstants& c, const ParticleRendererSettings& s, const UVModule& uv,
    const ParticleBuffer& p, const ParticleScratchArrays& scratch, uint8_t* vertexDest, void* indexDest, const ParticleSystemModuleBlock* modules)
{
    WriteMeshParticlesOf<true>(meshDraw, c, s, uv, p, scratch, vertexDest, indexDest, modules);
}
