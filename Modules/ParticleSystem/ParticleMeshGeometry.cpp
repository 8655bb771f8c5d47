/*
 * Turns the particles of a mesh renderer into plain vertex and 16-bit index data, one transformed
 * copy of a mesh per particle. PrepareMeshParticleDraw comes first: it collects the meshes and
 * counts the vertices and indices that fit under the limit. WriteMeshParticles then fills buffers
 * of that size, building a matrix per particle and running the mesh's vertices through it. Both
 * pick the mesh with ChooseParticleMesh from the particle's seed, so the counted and the written
 * copies agree. MeshParticleLayoutSupported compares the renderer's streams with those the writer
 * can pack.
 */
#include "Modules/ParticleSystem/ParticleMeshGeometry.h"

#include "Modules/ParticleSystem/ParticleData.h"
#include "Modules/ParticleSystem/ParticleGeometry.h"
#include "Modules/ParticleSystem/ParticleVertexStreams.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Quaternionf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Normalizes v, or returns the fallback when v is too short to give a direction. Zero velocities
// and cross products of parallel vectors end up here, and dividing by their length would fill the
// matrix with infinities or NaNs.
Vector3f UnitOr(const Vector3f& v, const Vector3f& fallback)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : fallback;
}

// One mesh's channels as the writer reads them: missing normals are zero, missing colours white.
struct MeshSource
{
    std::vector<Vector3f> positions, normals;
    std::vector<ColorRGBA32> colors;
    std::vector<float> uvs;

    // The arrays are filled with defaults before the optional channels are read, so a mesh without
    // normals, colours or texture coordinates still gives one valid entry per vertex and the
    // writer needs no checks of its own.
    void Load(const Mesh& mesh)
    {
        const uint32_t n = mesh.GetVertexCount();
        positions.assign(n, Vector3f(0, 0, 0));
        normals.assign(n, Vector3f(0, 0, 0));
        colors.assign(n, ColorRGBA32(255, 255, 255, 255));
        // Two floats per vertex: the pair of vertex v starts at 2 * v.
        uvs.assign(size_t(n) * 2, 0.0f);
        mesh.ExtractPositions(positions.data());
        if (mesh.IsAvailable(kShaderChannelNormal))
            mesh.ExtractNormals(normals.data());
        if (mesh.IsAvailable(kShaderChannelColor))
            mesh.ExtractColors32(colors.data());
        if (mesh.IsAvailable(kShaderChannelTexCoord0))
            mesh.ExtractTexCoords(0, uvs.data(), 2);
    }
};

// Multiplies two colours byte by byte, red in the lowest byte. Adding 1 to the mesh's channel
// makes 255 an exact identity: 0x80 * 256 >> 8 is 0x80 again, while a channel of 0 gives 0x80 * 1
// >> 8 = 0.
uint32_t ModulateMeshColor(uint32_t particle, const ColorRGBA32& mesh)
{
    const uint8_t m[4] = {mesh.r, mesh.g, mesh.b, mesh.a};
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
        out |= ((((particle >> (8 * c)) & 0xFFu) * (uint32_t(m[c]) + 1u)) >> 8) << (8 * c);
    return out;
}

// The orientation the render alignment gives every particle before its own rotation.
Matrix4x4f MeshBaseOrientation(const ParticleRenderConstants& c, const ParticleRendererSettings& s, const Vector3f& centre, const Vector3f& velocity)
{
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
    // The identity stays: the copy keeps the world's axes and is turned by its own rotation alone.
    case 1:
        break;
    case 2:
        b = c.localBasis;
        break;
    case 3:
    {
        // Forward runs from the particle to the position held in the view basis, so particles at
        // different places get different orientations, unlike the default case, where all share
        // the view's axes.
        const Vector3f f = UnitOr(c.viewBasis.GetPosition() - centre, Vector3f(0, 0, 1));
        const Vector3f r = UnitOr(Cross(c.viewBasis.GetAxisY(), f), Vector3f(1, 0, 0));
        // With r perpendicular to f, crossing f with r completes a right-handed basis, so the mesh
        // is turned and not mirrored.
        setColumns(r, Cross(f, r), f);
        break;
    }
    case 4:
    {
        // The velocity is in simulation space and has to be taken to world space before it can
        // serve as an axis. A particle at rest faces along z.
        const Vector3f f = UnitOr(c.simulationToWorld.MultiplyVector3(velocity), Vector3f(0, 0, 1));
        // A vertical velocity is parallel to the up vector, so the cross product vanishes and x
        // steps in: f = (0, 1, 0) gives r = (1, 0, 0) and an up column of (0, 0, -1).
        const Vector3f r = UnitOr(Cross(Vector3f(0, 1, 0), f), Vector3f(1, 0, 0));
        setColumns(r, Cross(f, r), f);
        break;
    }
    default:
        // The view's axes, the depth axis turned towards the camera.
        setColumns(c.viewBasis.GetAxisX(), c.viewBasis.GetAxisY(), -c.viewBasis.GetAxisZ());
        break;
    }
    // Drops any translation that came with a copied basis; the writer puts the particle's centre
    // there itself.
    b.Get(0, 3) = b.Get(1, 3) = b.Get(2, 3) = 0.0f;
    return b;
}
}

// Adds up the bytes of the active streams as the writer packs them and compares the sum with the
// renderer's stride. Position, normal and colour give 12 + 12 + 4 = 28.
bool MeshParticleLayoutSupported(const ParticleRendererSettings& settings)
{
    uint32_t stride = 0;
    for (int k = 0; k < kParticleMaxVertexStreams && settings.activeStreams[k] != kParticleStreamListEnd; ++k)
    {
        switch (settings.activeStreams[k])
        {
        case kStreamPosition:
        case kStreamNormal:
            stride += 12;
            break;
        case kStreamColor:
            stride += 4;
            break;
        case kStreamUV0:
            stride += 8;
            break;
        case kStreamTangent:
            stride += 16;
            break;
        // An unknown stream has to be refused here, because the writer's switch treats whatever it
        // does not list as a tangent and would write 16 bytes for it.
        default:
            return false;
        }
    }
    // The writer steps from vertex to vertex by the stride but packs the streams without gaps, so
    // both sizes must match. An empty list sums to 0 and is refused.
    return settings.m_UseCustomVertexStreams == 0 && stride != 0 && stride == settings.vertexStride;
}

// Cuts the range 0 to 1 into equal parts, one per mesh, and returns the part the seed's hash falls
// into. With four meshes a hash of 0.6 lies between 0.5 and 0.75 and picks mesh 2; a hash on a
// border, such as 0.5, goes to the lower part, here mesh 1.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount)
{
    // Also keeps a count of zero away from the division below.
    if (meshCount <= 1)
        return 0;
    const float r = ParticleRandomHash(randomSeed + 0xBC524E5Fu);
    const float step = 1.0f / float(meshCount);
    for (int l = 0; l < meshCount; ++l)
        if (float(l) * step <= r && r <= float(l + 1) * step)
            return l;
    // Reached when rounding leaves the hash outside every part; the last mesh keeps the index
    // valid.
    return meshCount - 1;
}

bool PrepareMeshParticleDraw(const ParticleRendererSettings& settings, const ParticleData& particles, ParticleMeshDrawInfo& out, int32_t context)
{
    out = ParticleMeshDrawInfo();
    for (int slot = 0; slot < 4 && out.meshCount < 4; ++slot)
    {
        const Mesh* mesh = settings.m_CachedMeshes[slot];
        // The first empty slot ends the list, so meshes in later slots are not used and the chosen
        // index always points at a filled entry.
        if (mesh == nullptr || mesh->GetVertexCount() == 0)
            break;
        ParticleMeshEntry& entry = out.meshes[out.meshCount++];
        // A plain pointer: WriteMeshParticles reads the mesh's channels through it, so the mesh
        // must live until the writing is done.
        entry.mesh = mesh;
        entry.vertexCount = mesh->GetVertexCount();
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        mesh->GetTrianglesAll(triangles);
        entry.triangles.assign(triangles.begin(), triangles.end());
    }
    if (out.meshCount == 0)
        return false;
    const size_t n = particles.Count();
    uint32_t vertices = 0, indices = 0;
    size_t drawn = 0;
    for (; drawn < n; ++drawn)
    {
        const ParticleMeshEntry& entry = out.meshes[ChooseParticleMesh(particles.randomSeed[drawn], out.meshCount)];
        // The total stays below the limit, so every index fits 16 bits. Counting ends at the first
        // particle that does not fit, even if a later one with a smaller mesh would. Copies of 24
        // vertices stop after 2730, at 65520.
        if (vertices + entry.vertexCount >= kMeshParticleVertexLimit)
            break;
        vertices += entry.vertexCount;
        indices += uint32_t(entry.triangles.size());
    }
    out.vertexTotal = vertices;
    out.indexTotal = indices;
    // Warns only when some particles are drawn and others are not. If even the first one does not
    // fit, the result is false without a message.
    if (drawn < n && vertices != 0)
    {
        const uint32_t first = out.meshes[0].vertexCount;
        // An estimate for the message alone, as if all particles took the first mesh: 24 vertices
        // and 3000 particles give 72000. The maximum below keeps the reported number above the
        // limit when the estimate falls short of it.
        const uint32_t estimate = uint32_t(first * uint32_t(out.meshCount) * uint32_t(n)) / uint32_t(out.meshCount);
        char message[160];
        std::snprintf(message, sizeof(message), "Mesh particle system has too many vertices - some particles will be ignored (%zu exceeds limit of %d)",
            size_t(std::max(kMeshParticleVertexLimit + 1, estimate)), int(kMeshParticleVertexLimit));
        LogString(message, 0, __FILE__, __LINE__, kLogModeWarning, context);
    }
    return vertices != 0;
}

// The particles must be those the preparation counted, and the destinations must hold vertexTotal
// vertices of the renderer's stride and indexTotal indices.
void WriteMeshParticles(const ParticleMeshDrawInfo& draw, const ParticleRenderConstants& c, const ParticleRendererSettings& s, const ParticleData& p,
    const ParticleScratchArrays& scratch, uint8_t* vertexDest, uint16_t* indexDest)
{
    MeshSource sources[4];
    // The channels are extracted once per mesh, not once per particle.
    for (int m = 0; m < draw.meshCount; ++m)
        sources[m].Load(*draw.meshes[m].mesh);
    const size_t n = p.Count();
    const ParticleData::FloatArray* sizes = p.UsesCurrentSize() ? p.currentSize : p.startSize;
    const bool size3D = p.UsesSize3D();
    const bool rotation3D = p.UsesRotation3D();
    uint32_t written = 0, indexed = 0;
    for (size_t order = 0; order < n; ++order)
    {
        // Sorted drawing visits the particles in another order than the preparation counted them,
        // so the running totals decide where the writing stops. Seeds, sizes and colours are all
        // looked up by i, not by order.
        const size_t i = scratch.sortedEntries != nullptr ? scratch.sortedEntries[order].index : order;
        const int chosen = ChooseParticleMesh(p.randomSeed[i], draw.meshCount);
        const ParticleMeshEntry& entry = draw.meshes[chosen];
        // The preparation made the same cut.
        if (written + entry.vertexCount > draw.vertexTotal || indexed + entry.triangles.size() > draw.indexTotal)
            break;
        const Vector3f position(p.position[0][i], p.position[1][i], p.position[2][i]);
        const Vector3f centre = c.simulationToWorld.MultiplyPoint3(position);
        Vector3f size(sizes[0][i], sizes[0][i], sizes[0][i]);
        if (size3D)
            size = Vector3f(sizes[0][i], sizes[1][i], sizes[2][i]);
        // A particle at the end of its life was counted as well, so it keeps its vertices and
        // indices but collapses to a point at its centre and covers no area.
        if (p.aliveTimePercent[i] >= 100.0f)
            size = Vector3f(0, 0, 0);
        // The shift is added to the mesh's vertices before the matrix scales them, so the size
        // counts twice: pivot x 0.5 at size 2 gives an offset of 1 and moves the copy by 2. The
        // pivot's y acts on the mesh's z, and its z, negated, on the mesh's y.
        const Vector3f offset(s.m_Pivot.x * size.x, -s.m_Pivot.z * size.y, s.m_Pivot.y * size.z);
        const Vector3f velocity(p.velocity[0][i] + p.animatedVelocity[0][i], p.velocity[1][i] + p.animatedVelocity[1][i],
            p.velocity[2][i] + p.animatedVelocity[2][i]);
        Quaternionf q;
        if (rotation3D)
        {
            // The quaternion of a turn about one coordinate axis, the angle in radians.
            const auto axisTurn = [](float angle, int axis) {
                float v[3] = {0, 0, 0};
                v[axis] = std::sin(angle * 0.5f);
                return Quaternionf(v[0], v[1], v[2], std::cos(angle * 0.5f));
            };
            // About z first, then x, then y.
            q = axisTurn(p.rotation[1][i], 1) * axisTurn(p.rotation[0][i], 0) * axisTurn(p.rotation[2][i], 2);
        }
        else
        {
            // Without 3D rotation a single angle, kept in the z array, turns the copy about the
            // particle's own axis; a missing or zero axis becomes y.
            const Vector3f axis = p.UsesAxisOfRotation() ? UnitOr(Vector3f(p.axisOfRotation[0][i], p.axisOfRotation[1][i], p.axisOfRotation[2][i]), Vector3f(0, 1, 0))
                                                         : Vector3f(0, 1, 0);
            const float half = p.rotation[2][i] * 0.5f;
            q = Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
        }
        Matrix4x4f rotation;
        QuaternionToMatrix(q, rotation);
        // The particle's rotation stands on the right and acts on the mesh first; the alignment
        // then turns the result.
        Matrix4x4f m = MeshBaseOrientation(c, s, centre, velocity) * rotation;
        m.Get(0, 3) = centre.x;
        m.Get(1, 3) = centre.y;
        m.Get(2, 3) = centre.z;
        // Copied before the scale goes in, so normals and tangents turn with the copy without
        // being stretched by the particle's size.
        const Matrix4x4f normalMatrix = m;
        // Each column is the image of one mesh axis, so scaling columns sizes the mesh along its
        // own axes, whatever its orientation.
        const float columnScale[3] = {size.x * c.axisScale.x, size.y * c.axisScale.y, size.z * c.axisScale.z};
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
                m.Get(row, col) *= columnScale[col];
        const uint32_t particleColor = scratch.colors != nullptr ? scratch.colors[i] : p.color[i];
        const MeshSource& source = sources[chosen];
        for (uint32_t v = 0; v < entry.vertexCount; ++v)
        {
            uint8_t* out = vertexDest + size_t(written + v) * s.vertexStride;
            // The streams are packed in list order, each case moving out past its bytes; those
            // widths must stay equal to the ones MeshParticleLayoutSupported adds up.
            for (int k = 0; k < kParticleMaxVertexStreams && s.activeStreams[k] != kParticleStreamListEnd; ++k)
            {
                switch (s.activeStreams[k])
                {
                case kStreamPosition:
                {
                    const Vector3f world = m.MultiplyPoint3(source.positions[v] + offset);
                    std::memcpy(out, &world, 12);
                    out += 12;
                    break;
                }
                case kStreamNormal:
                {
                    const Vector3f normal = normalMatrix.MultiplyVector3(source.normals[v]);
                    std::memcpy(out, &normal, 12);
                    out += 12;
                    break;
                }
                case kStreamColor:
                {
                    const uint32_t color = ModulateMeshColor(particleColor, source.colors[v]);
                    std::memcpy(out, &color, 4);
                    out += 4;
                    break;
                }
                case kStreamUV0:
                    std::memcpy(out, &source.uvs[2 * v], 8);
                    out += 8;
                    break;
                default:
                {
                    // The tangent: the mesh's are not kept, so along the copy's x axis.
                    const Vector3f x = normalMatrix.GetAxisX();
                    const float tangent[4] = {x.x, x.y, x.z, 1.0f};
                    std::memcpy(out, tangent, 16);
                    out += 16;
                    break;
                }
                }
            }
        }
        // Whole triangles only, each index past the copies before this one.
        const size_t whole = entry.triangles.size() / 3 * 3;
        // The base of a second triangle copy is 3, turning 0, 1, 2 into 3, 4, 5. Of 7 indices the
        // last belongs to no whole triangle and points at the copy's first vertex.
        for (size_t k = 0; k < entry.triangles.size(); ++k)
            indexDest[indexed + k] = uint16_t(k < whole ? entry.triangles[k] + written : written);
        written += entry.vertexCount;
        indexed += uint32_t(entry.triangles.size());
    }
    // Whatever the cut left over draws nothing.
    for (uint32_t k = indexed; k < draw.indexTotal; ++k)
        indexDest[k] = 0;
}
