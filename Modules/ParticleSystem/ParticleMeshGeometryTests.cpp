/*
 * Runs the preparation and the writing of mesh particles on small hand-made meshes and checks the
 * raw vertex bytes, the indices and the logged warning. The tests that write geometry follow one
 * order: settings with a cached mesh, BuildParticleVertexFormat for streams and stride, particle
 * data, PrepareMeshParticleDraw, then WriteMeshParticles into buffers sized for the expected
 * copies. The fixture supplies the meshes, the default particles and a reader for floats at a byte
 * offset. The remaining tests cover the vertex limit and the choice of a mesh by seed.
 */
#include "Modules/ParticleSystem/ParticleData.h"
#include "Modules/ParticleSystem/ParticleGeometry.h"
#include "Modules/ParticleSystem/ParticleMeshGeometry.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleVertexStreams.h"
#include "Modules/ParticleSystem/UVModule.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
class MeshParticleTests : public GameObjectTest
{
protected:
    // The helpers below create Mesh objects, so the fixture registers that class.
    void RegisterTestClasses() override { Mesh::RegisterClass(); }

    // One triangle in the x-y plane: (0, 0, 0), (1, 0, 0), (0, 1, 0).
    Mesh& Triangle()
    {
        Mesh& mesh = *CreateObjectOfType<Mesh>();
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const Vector3f normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        const uint32_t triangle[] = {0, 1, 2};
        mesh.SetVertices(positions, 3);
        mesh.SetNormals(normals, 3);
        mesh.SetTriangles(triangle, 3, 0, true);
        return mesh;
    }

    // A mesh of n vertices, all at the origin, with one triangle.
    Mesh& Points(uint32_t n)
    {
        // Only the vertex count matters to the limit test, so the positions may coincide. The
        // triangle uses vertices 0 to 2, so n must be at least 3.
        Mesh& mesh = *CreateObjectOfType<Mesh>();
        const std::vector<Vector3f> positions(n, Vector3f(0, 0, 0));
        const uint32_t triangle[] = {0, 1, 2};
        mesh.SetVertices(positions.data(), n);
        mesh.SetTriangles(triangle, 3, 0, false);
        return mesh;
    }

    // Sizes the data for n particles and gives them size 1 and one common colour. Tests change
    // single values only after this call, as it would overwrite their sizes and colours.
    static void Particles(ParticleData& p, size_t n)
    {
        p.Resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            // Without 3D sizes the writer takes the first component for all three axes.
            p.startSize[0][i] = 1.0f;
            p.invStartLifetime[i] = 1.0f;
            p.color[i] = 0x80402010u;
        }
    }

    // Copies the four bytes out, because a float cannot be read directly from a byte buffer at an
    // arbitrary offset. The caller keeps offset + 4 within the buffer.
    static float At(const std::vector<uint8_t>& bytes, size_t offset)
    {
        float f;
        std::memcpy(&f, bytes.data() + offset, 4);
        return f;
    }
};

// Places one triangle at (1, 2, 3) and compares its three corners with positions worked out by
// hand.
TEST_F(MeshParticleTests, EachParticleTakesACopyPlacedSizedTurnedAndShiftedByItsPivot)
{
    Mesh& mesh = Triangle();
    struct Case
    {
        const char* name;
        float size, rotation;
        Vector3f pivot;
        // The expected world positions. At size 2 the corner (1, 0, 0) lands on (1 + 2, 2, 3). A
        // quarter turn about y sends x to -z, so the same corner lands on (1, 2, 3 - 2). Pivot x
        // 0.5 shifts by 0.5 * 2 in the mesh, scaled by 2 again, so the first corner moves from x 1
        // to x 3.
        Vector3f corners[3];
    } const cases[] = {
        {"sized", 2, 0, {0, 0, 0}, {{1, 2, 3}, {3, 2, 3}, {1, 4, 3}}},
        {"turned about the default axis y", 2, 1.5707964f, {0, 0, 0}, {{1, 2, 3}, {1, 2, 1}, {1, 4, 3}}},
        {"pivot x", 2, 0, {0.5f, 0, 0}, {{3, 2, 3}, {5, 2, 3}, {3, 4, 3}}},
    };
    for (const Case& c : cases)
    {
        ParticleRendererSettings settings;
        settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
        // Alignment 1 keeps the world's axes, so the expected corners do not depend on a camera.
        settings.m_RenderAlignment = 1;
        settings.m_Pivot = c.pivot;
        settings.m_CachedMeshes[0] = &mesh;
        // Position, normal and colour: the channels the triangle has.
        BuildParticleVertexFormat(settings, 0, true, false);
        ASSERT_TRUE(MeshParticleLayoutSupported(settings));
        const size_t stride = settings.vertexStride;
        // 12 bytes of position, 12 of normal and 4 of colour; the offsets used further down rest
        // on this packing.
        ASSERT_EQ(28u, stride);
        ParticleData p;
        Particles(p, 1);
        p.position[0][0] = 1;
        p.position[1][0] = 2;
        p.position[2][0] = 3;
        p.startSize[0][0] = c.size;
        // The writer reads a single angle from the third rotation array, although it turns the
        // copy about y here.
        p.rotation[2][0] = c.rotation;
        ParticleMeshDrawInfo draw;
        ASSERT_TRUE(PrepareMeshParticleDraw(settings, p, draw, 0));
        ASSERT_EQ(3u, draw.vertexTotal);
        ASSERT_EQ(3u, draw.indexTotal);
        ParticleRenderConstants constants;
        ParticleScratchArrays scratch;
        std::vector<uint8_t> vertices(stride * 3);
        std::vector<uint16_t> indices(3);
        WriteMeshParticles(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data());
        for (size_t v = 0; v < 3; ++v)
        {
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(c.corners[v][a], At(vertices, stride * v + 4 * size_t(a)), 1e-5f) << c.name << " vertex " << v << " axis " << a;
            // The normal turns with the copy.
            const float nz = At(vertices, stride * v + 20);
            // The normal starts at byte 12, so its z is at byte 20. The quarter turn moves (0, 0,
            // 1) onto the x axis and leaves z at 0. The unturned cases expect exactly 1 at size 2,
            // which shows that the size does not stretch normals.
            EXPECT_NEAR(c.rotation == 0.0f ? 1.0f : 0.0f, nz, 1e-5f) << c.name;
            uint32_t colour;
            std::memcpy(&colour, vertices.data() + stride * v + 24, 4);
            // A mesh without colours is white: the particle's colour comes through.
            EXPECT_EQ(0x80402010u, colour) << c.name;
        }
        EXPECT_EQ((std::vector<uint16_t> {0, 1, 2}), indices) << c.name;
    }
}

// Two particles share one mesh: the second copy's indices must start at 3, behind the first copy's
// vertices.
TEST_F(MeshParticleTests, CopiesFollowEachOtherWithTheirVertexBase)
{
    Mesh& mesh = Triangle();
    ParticleRendererSettings settings;
    settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
    settings.m_RenderAlignment = 1;
    settings.m_CachedMeshes[0] = &mesh;
    BuildParticleVertexFormat(settings, 0, true, false);
    ParticleData p;
    Particles(p, 2);
    p.position[0][1] = 10.0f;
    ParticleMeshDrawInfo draw;
    ASSERT_TRUE(PrepareMeshParticleDraw(settings, p, draw, 0));
    ParticleRenderConstants constants;
    ParticleScratchArrays scratch;
    std::vector<uint8_t> vertices(size_t(settings.vertexStride) * 6);
    std::vector<uint16_t> indices(6);
    WriteMeshParticles(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data());
    EXPECT_EQ((std::vector<uint16_t> {0, 1, 2, 3, 4, 5}), indices);
    // Vertex 4 is the second copy's corner (1, 0, 0); with the particle at x 10 it lies at 11.
    EXPECT_FLOAT_EQ(11.0f, At(vertices, size_t(settings.vertexStride) * 4));
}

// Expects per-particle values, such as centre and custom data, to repeat on every vertex of a
// copy, while texture coordinates and vertex index vary within it.
TEST_F(MeshParticleTests, CustomStreamsAndSheetFramesReachEveryVertexOfACopy)
{
    // The triangle with texture coordinates at its corners.
    Mesh& mesh = Triangle();
    const float uvs[] = {0, 0, 1, 0, 0, 1};
    ASSERT_TRUE(mesh.SetUVs(0, uvs, 2, 3));
    ParticleRendererSettings settings;
    settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
    settings.m_RenderAlignment = 1;
    settings.m_CachedMeshes[0] = &mesh;
    settings.m_UseCustomVertexStreams = 1;
    const uint8_t streams[] = {kStreamPosition, kStreamColor, kStreamUV0, kStreamCenter, kStreamVertexIndex, kStreamCustomData1X + 1, kStreamListEnd};
    // The end marker is copied with the list and closes it; entries behind it do not count.
    std::memcpy(settings.m_VertexStreams, streams, sizeof(streams));
    BuildParticleVertexFormat(settings);
    ASSERT_TRUE(MeshParticleLayoutSupported(settings));
    // 12 + 4, then the record: uv (2), centre (3), vertex index (1), custom data xy (2).
    const size_t stride = settings.vertexStride;
    ASSERT_EQ(48u, stride);
    ParticleData p;
    // Custom data is switched on before the particles are sized, and its arrays are filled
    // afterwards.
    p.SetUsesCustomData(0);
    Particles(p, 2);
    for (size_t i = 0; i < 2; ++i)
    {
        p.position[0][i] = 10.0f * float(i);
        p.customData[0][0][i] = 7.0f + float(i);
        p.customData[0][1][i] = -1.0f;
    }
    // A 2 x 2 sheet animating set 0: halfway through its four frames is frame 2, the lower left;
    // the second particle at the start shows frame 0, the upper left.
    ParticleRenderConstants constants;
    constants.sheetInfo = 2u | (2u << 12) | (1u << 24) | (1u << 30);
    constants.frameCount = 4.0f;
    constants.inverseTilesX = constants.inverseTilesY = 0.5f;
    // The value is a fraction of the sheet: 0.5 * 4 frames is frame 2.
    float frames[4] = {0.5f, 0.0f, 0.0f, 0.0f};
    ParticleScratchArrays scratch;
    scratch.animationFrames = frames;
    ParticleMeshDrawInfo draw;
    ASSERT_TRUE(PrepareMeshParticleDraw(settings, p, draw, 0));
    std::vector<uint8_t> vertices(stride * 6);
    std::vector<uint16_t> indices(6);
    WriteMeshParticles(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data());
    struct Expected
    {
        // A tile is 0.5 wide and high. Corner (1, 0) becomes (0.5, 0) in the lower left tile and
        // (0.5, 0.5) in the upper left one, whose v runs from 0.5 to 1. The index starts again at
        // 0 with the second copy.
        float u, v, centreX, index, custom;
    } const expected[6] = {
        {0.0f, 0.0f, 0, 0, 7}, {0.5f, 0.0f, 0, 1, 7}, {0.0f, 0.5f, 0, 2, 7}, {0, 0.5f, 10, 0, 8}, {0.5f, 0.5f, 10, 1, 8}, {0, 1.0f, 10, 2, 8}};
    for (size_t v = 0; v < 6; ++v)
    {
        // The record begins at byte 16, behind position and colour: texture coordinates at 16,
        // centre at 24, vertex index at 36 and custom data at 40 and 44.
        const size_t base = stride * v;
        EXPECT_NEAR(expected[v].u, At(vertices, base + 16), 1e-6f) << v;
        EXPECT_NEAR(expected[v].v, At(vertices, base + 20), 1e-6f) << v;
        EXPECT_NEAR(expected[v].centreX, At(vertices, base + 24), 1e-6f) << v;
        EXPECT_EQ(expected[v].index, At(vertices, base + 36)) << v;
        EXPECT_EQ(expected[v].custom, At(vertices, base + 40)) << v;
        EXPECT_EQ(-1.0f, At(vertices, base + 44)) << v;
    }
}

// Covers a cut in the middle of the particles, a system that fits whole, and a mesh too large for
// even one copy.
TEST_F(MeshParticleTests, TheVertexLimitDropsTheParticlesPastItWithAWarning)
{
    struct Case
    {
        // 65520 is 2730 copies of 24 vertices; one more would pass 65535. The warning's 72000 is
        // 24 * 3000. A mesh of 65535 vertices reaches the limit with its first copy, so the total
        // is 0 and nothing is logged.
        uint32_t meshVertices, particles, vertexTotal;
        const char* warning;
    } const cases[] = {
        {24, 3000, 65520, "Mesh particle system has too many vertices - some particles will be ignored (72000 exceeds limit of 65535)"},
        {24, 100, 2400, nullptr},
        {65535, 2, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = Points(c.meshVertices);
        ParticleRendererSettings settings;
        settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
        settings.m_CachedMeshes[0] = &mesh;
        ParticleData p;
        Particles(p, c.particles);
        // The capture starts before the preparation, which is the call that logs.
        ScopedLogCapture log;
        ParticleMeshDrawInfo draw;
        EXPECT_EQ(c.vertexTotal != 0, PrepareMeshParticleDraw(settings, p, draw, 0));
        EXPECT_EQ(c.vertexTotal, draw.vertexTotal) << c.particles;
        // Three indices per copy: 65520 / 24 * 3 = 8190.
        EXPECT_EQ(c.vertexTotal / c.meshVertices * 3, draw.indexTotal) << c.particles;
        if (c.warning != nullptr)
            EXPECT_EQ(std::vector<std::string> {c.warning}, log.Messages());
        else
            EXPECT_TRUE(log.Messages().empty());
    }
}

// The choice has to depend on the seed alone, or a particle would change its mesh from frame to
// frame.
TEST_F(MeshParticleTests, SeveralMeshesAreChosenByTheSeedTheSameEveryFrame)
{
    int counts[2] = {0, 0};
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        const int chosen = ChooseParticleMesh(seed, 2);
        ASSERT_TRUE(chosen == 0 || chosen == 1);
        EXPECT_EQ(chosen, ChooseParticleMesh(seed, 2));
        ++counts[chosen];
    }
    // A loose bound: both meshes must get a fair share of the 200 seeds, not exactly half.
    EXPECT_GT(counts[0], 50);
    EXPECT_GT(counts[1], 50);
    EXPECT_EQ(0, ChooseParticleMesh(12345, 1));
}
}
