/*
 * Tests build small meshes and hand-filled particle buffers, run them through the preparation and
 * the writers, and compare the resulting bytes and indices with values worked out by hand. A
 * typical test fills the renderer settings, builds the vertex format from them, prepares the draw,
 * sizes its buffers from the totals and only then writes. That order matters: the stride comes
 * from the format, the buffer sizes from the preparation, and the writers take bare pointers with
 * no sizes. The platform's index capability is global state, so a scoped object sets it and puts
 * it back. Other tests stop at the preparation's totals, or call the index copy, the mesh choice
 * or the format build directly.
 */
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/rendering/ParticleGeometry.h"
#include "Modules/ParticleSystem/rendering/ParticleMeshGeometry.h"
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/rendering/ParticleVertexStreams.h"
#include "Modules/ParticleSystem/modules/UVModule.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The platform's index sizes for one test, put back after it.
struct ScopedIndexSupport
{
    // The default initializer runs before the constructor's body, so this takes the old value
    // before it is overwritten.
    bool saved = GetGraphicsCaps().has32BitIndexBuffer;
    explicit ScopedIndexSupport(bool supports32) { GetGraphicsCaps().has32BitIndexBuffer = supports32; }
    // Nested instances unwind in reverse order: one inside a test gives back the fixture's value,
    // and the fixture's own then gives back the value from before the test.
    ~ScopedIndexSupport() { GetGraphicsCaps().has32BitIndexBuffer = saved; }
};

// GoogleTest constructs a new fixture for each test, so each begins with 16-bit indices only,
// whatever the test before it chose.
class MeshParticleTests : public GameObjectTest
{
protected:
    // Mesh is the class the helpers below and several tests create through CreateObjectOfType.
    void RegisterTestClasses() override { Mesh::RegisterClass(); }

    // 16-bit indices unless a test says otherwise.
    ScopedIndexSupport m_Indices {false};

    // One triangle in the x-y plane: (0, 0, 0), (1, 0, 0), (0, 1, 0).
    Mesh& Triangle()
    {
        // The reference is to an object the helper creates and does not destroy; the tests do not
        // delete it either.
        Mesh& mesh = *CreateObjectOfType<Mesh>();
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        // The normals point along z, out of the triangle's plane, so a turn about y shows in a
        // normal's z component as well as in the positions.
        const Vector3f normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        const uint32_t triangle[] = {0, 1, 2};
        // The positions go in first, so the normals and indices that follow refer to vertices that
        // are already there.
        mesh.SetVertices(positions, 3);
        mesh.SetNormals(normals, 3);
        mesh.SetTriangles(triangle, 3, 0, true);
        return mesh;
    }

    // A mesh of n vertices, all at the origin, with one triangle.
    Mesh& Points(uint32_t n)
    {
        // n has to be at least 3, because the triangle names vertices 0, 1 and 2. The mesh gets no
        // normals, colours or texture coordinates, which makes it useful for counting and for
        // channels a mesh lacks.
        Mesh& mesh = *CreateObjectOfType<Mesh>();
        const std::vector<Vector3f> positions(n, Vector3f(0, 0, 0));
        const uint32_t triangle[] = {0, 1, 2};
        mesh.SetVertices(positions.data(), n);
        mesh.SetTriangles(triangle, 3, 0, false);
        return mesh;
    }

    // Gives n particles size 1, an inverse lifetime of 1 and one colour. The tests rely on the
    // other values, such as position and rotation, being zero after Resize. Optional arrays (3D
    // rotation, custom data) are switched on by the tests before this call.
    static void Particles(ParticleBuffer& p, size_t n)
    {
        p.Resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            p.startSize[0][i] = 1.0f;
            p.invStartLifetime[i] = 1.0f;
            // The four bytes all differ, so a swapped or scaled colour channel changes the value.
            p.color[i] = 0x80402010u;
        }
    }

    // Reads a float through memcpy because the bytes have no float type or promised alignment.
    // There is no bounds check: offset + 4 must lie within the buffer.
    static float At(const std::vector<uint8_t>& bytes, size_t offset)
    {
        float f;
        std::memcpy(&f, bytes.data() + offset, 4);
        return f;
    }
};

// The build hands the geometry writers' layout to the device as one shared format: channels in
// channel order at running offsets, the tangent after the texcoord area.
TEST_F(MeshParticleTests, TheLayoutBuildGetsTheSharedFormatOfItsChannels)
{
    struct Channel
    {
        // The offset is in bytes and the dimension in components. In the table below format 0
        // takes four bytes a component (a 3-component position runs from 0 to 12) and format 2 one
        // byte (a 4-component colour runs from 24 to 28).
        int channel, offset, format, dimension;
    };
    struct FormatCase
    {
        const char* name;
        ParticleRendererSettings settings;
        int meshUVSets;
        std::vector<Channel> channels;
    };
    ParticleRendererSettings billboard;
    ParticleRendererSettings mesh;
    mesh.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
    mesh.m_CachedMeshes[0] = &Triangle();
    ParticleRendererSettings custom;
    custom.m_UseCustomVertexStreams = 1;
    // The three streams between colour and tangent share one packed record of 2 + 1 + 4 = 7
    // floats. It starts at 12 + 4 = 16 and is described to the device as a 4-component channel at
    // 16 and a 3-component one at 32, which puts the tangent at 16 + 28 = 44.
    const ParticleVertexStream list[] = {ParticleVertexStream::Position, ParticleVertexStream::Color, ParticleVertexStream::UV0,
        ParticleVertexStream::NormalizedAge, ParticleVertexStream::StableRandomXYZW, ParticleVertexStream::Tangent, ParticleVertexStream::StreamListEnd};
    // The end marker is copied along with the streams and closes the list.
    std::memcpy(custom.m_VertexStreams, list, sizeof(list));
    // The normal and tangent flags are true for all three cases, yet the billboard expects no
    // tangent and the custom list no normal: there the flags alone do not add a channel.
    const FormatCase cases[] = {
        {"default billboard", billboard, 0,
            {{kShaderChannelVertex, 0, 0, 3}, {kShaderChannelNormal, 12, 0, 3}, {kShaderChannelColor, 24, 2, 4}, {kShaderChannelTexCoord0, 28, 0, 2}}},
        {"default mesh, normals, two uv sets, tangents", mesh, 2,
            {{kShaderChannelVertex, 0, 0, 3}, {kShaderChannelNormal, 12, 0, 3}, {kShaderChannelColor, 24, 2, 4}, {kShaderChannelTexCoord0, 28, 0, 2},
                {kShaderChannelTexCoord1, 36, 0, 4}, {kShaderChannelTangent, 52, 0, 4}}},
        {"custom list with a packed record", custom, 0, {{kShaderChannelVertex, 0, 0, 3}, {kShaderChannelColor, 12, 2, 4}, {kShaderChannelTexCoord0, 16, 0, 4}, {kShaderChannelTexCoord1, 32, 0, 3}, {kShaderChannelTangent, 44, 0, 4}}},
    };
    for (const FormatCase& c : cases)
    {
        // The table is const and the build writes into the settings, so each case works on a copy.
        ParticleRendererSettings s = c.settings;
        BuildParticleVertexFormat(s, c.meshUVSets, true, true);
        // Stops the test here, since the next line dereferences the format.
        ASSERT_NE(nullptr, s.vertexFormat) << c.name;
        const ChannelLayout& layout = s.vertexFormat->GetLayout();
        // Collects one bit per expected channel. Comparing the whole mask afterwards also catches
        // a channel that is present but not expected, which the loop alone would miss.
        uint32_t present = 0;
        for (const Channel& expected : c.channels)
        {
            const ChannelInfo& info = layout.channels[expected.channel];
            EXPECT_EQ(expected.offset, info.offset) << c.name << " channel " << expected.channel;
            EXPECT_EQ(expected.format, info.format) << c.name << " channel " << expected.channel;
            EXPECT_EQ(expected.dimension, info.dimension) << c.name << " channel " << expected.channel;
            present |= 1u << expected.channel;
        }
        EXPECT_EQ(present, s.vertexFormat->GetAvailableChannels()) << c.name;
        // One format per distinct layout.
        ParticleRendererSettings again = c.settings;
        // Building again from untouched settings has to give the same pointer, not merely an equal
        // layout.
        BuildParticleVertexFormat(again, c.meshUVSets, true, true);
        EXPECT_EQ(s.vertexFormat, again.vertexFormat) << c.name;
    }
}

// One particle at (1, 2, 3) copies the triangle under a size, a turn or a pivot, and position,
// normal and colour are read back at fixed offsets.
TEST_F(MeshParticleTests, EachParticleTakesACopyPlacedSizedTurnedAndShiftedByItsPivot)
{
    Mesh& mesh = Triangle();
    // Corner 1 starts as (1, 0, 0). Sized by 2 and moved to (1, 2, 3) it lands on (3, 2, 3). A
    // quarter turn about y first takes (2, 0, 0) to (0, 0, -2), giving (1, 2, 1). A pivot of 0.5
    // on x at size 2 moves each corner by 2 along x, so corner 0 goes from (1, 2, 3) to (3, 2, 3).
    struct Case
    {
        const char* name;
        float size, rotation;
        Vector3f pivot;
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
        // Alignment 1 is the world case of the alignment test further down, so the expected
        // corners do not depend on a camera.
        settings.m_RenderAlignment = 1;
        settings.m_Pivot = c.pivot;
        settings.m_CachedMeshes[0] = &mesh;
        // Position, normal and colour: the channels the triangle has.
        BuildParticleVertexFormat(settings, 0, true, false);
        ASSERT_TRUE(MeshParticleLayoutSupported(settings));
        const size_t stride = settings.vertexStride;
        // 12 bytes of position, 12 of normal and 4 of colour. The reads below depend on this: the
        // normal's z sits at 12 + 8 = 20 and the colour at 24.
        ASSERT_EQ(28u, stride);
        ParticleBuffer p;
        Particles(p, 1);
        p.position[0][0] = 1;
        p.position[1][0] = 2;
        p.position[2][0] = 3;
        p.startSize[0][0] = c.size;
        // With 3D rotation off, this slot holds the particle's single angle, which turns about the
        // default axis y here. With 3D rotation on, as in a later test, the same slot turns about
        // z.
        p.rotation[2][0] = c.rotation;
        ParticleMeshDrawInfo draw;
        ASSERT_TRUE(PrepareMeshParticleDraw(settings, nullptr, p, draw, 0));
        // The totals are asserted rather than expected because the buffers below hold exactly
        // three vertices and three indices, and the writer would run past them if the draw took
        // more.
        ASSERT_EQ(3u, draw.vertexTotal);
        ASSERT_EQ(3u, draw.indexTotal);
        ParticleRenderConstants constants;
        ParticleScratchArrays scratch;
        std::vector<uint8_t> vertices(stride * 3);
        std::vector<uint16_t> indices(3);
        // The index destination is untyped. The 16-bit vector fits because the fixture allows only
        // 16-bit indices, so the draw's 32-bit flag stays off.
        WriteMeshParticles(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data());
        for (size_t v = 0; v < 3; ++v)
        {
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(c.corners[v][a], At(vertices, stride * v + 4 * size_t(a)), 1e-5f) << c.name << " vertex " << v << " axis " << a;
            // The normal turns with the copy.
            const float nz = At(vertices, stride * v + 20);
            // The quarter turn about y takes the normal (0, 0, 1) to (1, 0, 0), so its z drops
            // from 1 to 0.
            EXPECT_NEAR(c.rotation == 0.0f ? 1.0f : 0.0f, nz, 1e-5f) << c.name;
            uint32_t colour;
            std::memcpy(&colour, vertices.data() + stride * v + 24, 4);
            // A mesh without colours is white: the particle's colour comes through.
            EXPECT_EQ(0x80402010u, colour) << c.name;
        }
        EXPECT_EQ((std::vector<uint16_t> {0, 1, 2}), indices) << c.name;
    }
}

// A copy of the triangle (1, 0, 0), (0, 1, 0), (0, 0, 1) per render alignment, against vertices
// worked out by hand for a camera at the origin with the world's axes: the view keeps its x and
// y axes and turns its depth axis towards the camera; the local axes are the system's (a quarter
// turn about z here); facing takes its depth axis from the particle to the camera; velocity
// along the travel. A dead particle keeps its vertices, all at its centre.
TEST_F(MeshParticleTests, EachAlignmentOrientsTheCopy)
{
    Mesh& mesh = *CreateObjectOfType<Mesh>();
    // One vertex sits at unit distance on each axis, so a written vertex minus the particle's
    // position reads out one axis of the orientation directly.
    const Vector3f positions[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const uint32_t triangle[] = {0, 1, 2};
    mesh.SetVertices(positions, 3);
    mesh.SetTriangles(triangle, 3, 0, true);
    // In the view case the z vertex goes from -5 to -6, so the depth axis is (0, 0, -1). In the
    // facing case the particle is at x = 5 with the camera at the origin, so the depth axis is
    // (-1, 0, 0) and vertex 2 lands on (4, 0, 0). Travel along +x makes the depth axis (1, 0, 0),
    // taking vertex 2 from x = 1 to x = 2.
    struct Case
    {
        const char* name;
        int alignment;
        Vector3f position, velocity;
        float age;
        Vector3f vertices[3];
    } const cases[] = {
        {"view", 0, {1, 2, -5}, {0, 0, 0}, 10, {{2, 2, -5}, {1, 3, -5}, {1, 2, -6}}},
        {"world", 1, {1, 2, -5}, {0, 0, 0}, 10, {{2, 2, -5}, {1, 3, -5}, {1, 2, -4}}},
        {"local", 2, {1, 2, -5}, {0, 0, 0}, 10, {{1, 3, -5}, {0, 2, -5}, {1, 2, -4}}},
        {"facing", 3, {5, 0, 0}, {0, 0, 0}, 10, {{5, 0, 1}, {5, 1, 0}, {4, 0, 0}}},
        {"velocity", 4, {1, 2, -5}, {3, 0, 0}, 10, {{1, 2, -6}, {1, 3, -5}, {2, 2, -5}}},
        {"dead", 1, {1, 2, -5}, {0, 0, 0}, 100, {{1, 2, -5}, {1, 2, -5}, {1, 2, -5}}},
    };
    for (const Case& c : cases)
    {
        ParticleRendererSettings settings;
        settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
        settings.m_RenderAlignment = c.alignment;
        settings.m_CachedMeshes[0] = &mesh;
        // Built without normals and tangents. Only the positions are checked, and they start at
        // offset 0 of each vertex.
        BuildParticleVertexFormat(settings, 0, false, false);
        ASSERT_TRUE(MeshParticleLayoutSupported(settings)) << c.name;
        ParticleBuffer p;
        Particles(p, 1);
        for (int a = 0; a < 3; ++a)
        {
            p.position[a][0] = c.position[a];
            p.velocity[a][0] = c.velocity[a];
        }
        // The age is in percent: 10 is a living particle, and 100 is the dead case, whose three
        // vertices collapse onto its position.
        p.agePercent[0] = c.age;
        ParticleMeshDrawInfo draw;
        ASSERT_TRUE(PrepareMeshParticleDraw(settings, nullptr, p, draw, 0));
        ParticleRenderConstants constants;
        // The system turned a quarter about z.
        constants.localBasis.Get(0, 0) = 0;
        constants.localBasis.Get(0, 1) = -1;
        constants.localBasis.Get(1, 0) = 1;
        constants.localBasis.Get(1, 1) = 0;
        ParticleScratchArrays scratch;
        std::vector<uint8_t> vertices(size_t(settings.vertexStride) * 3);
        std::vector<uint16_t> indices(3);
        WriteMeshParticles(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data());
        for (size_t v = 0; v < 3; ++v)
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(c.vertices[v][a], At(vertices, settings.vertexStride * v + 4 * size_t(a)), 1e-5f) << c.name << " vertex " << v << " axis " << a;
    }
}

// The texture-coordinate streams are positional: a list asking for three sets of a mesh that has
// only the first gives every stream the first set.
TEST_F(MeshParticleTests, MissingTextureSetsRepeatTheSetBelow)
{
    Mesh& mesh = Triangle();
    // Three (u, v) pairs, one per vertex, all different, so coordinates taken from the wrong
    // vertex show up.
    const float uvs[] = {0.25f, 0.5f, 1, 0, 0, 1};
    ASSERT_TRUE(mesh.SetUVs(0, uvs, 2, 3));
    ParticleRendererSettings settings;
    settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
    settings.m_RenderAlignment = 1;
    settings.m_CachedMeshes[0] = &mesh;
    settings.m_UseCustomVertexStreams = 1;
    const ParticleVertexStream streams[] = {ParticleVertexStream::Position, ParticleVertexStream::UV0, ParticleVertexStream::UV1, ParticleVertexStream::UV2, ParticleVertexStream::StreamListEnd};
    std::memcpy(settings.m_VertexStreams, streams, sizeof(streams));
    // The layout keeps all three sets the list asks for although the mesh has one, hence the
    // stride of 12 + 3 * 8 = 36 below.
    BuildParticleVertexFormat(settings);
    ASSERT_TRUE(MeshParticleLayoutSupported(settings));
    const size_t stride = settings.vertexStride;
    ASSERT_EQ(12u + 3 * 8, stride);
    ParticleBuffer p;
    Particles(p, 1);
    ParticleMeshDrawInfo draw;
    ASSERT_TRUE(PrepareMeshParticleDraw(settings, nullptr, p, draw, 0));
    ParticleRenderConstants constants;
    ParticleScratchArrays scratch;
    std::vector<uint8_t> vertices(stride * 3);
    std::vector<uint16_t> indices(3);
    WriteMeshParticles(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data());
    for (size_t v = 0; v < 3; ++v)
        for (size_t set = 0; set < 3; ++set)
        {
            // Set k starts at 12 + 8k within a vertex. For vertex 0 the third set is read at 28
            // and 32 and must again be 0.25 and 0.5. The comparison is exact because no sheet is
            // animated and the values pass through unchanged.
            EXPECT_EQ(uvs[2 * v], At(vertices, stride * v + 12 + 8 * set)) << "vertex " << v << " set " << set;
            EXPECT_EQ(uvs[2 * v + 1], At(vertices, stride * v + 16 + 8 * set)) << "vertex " << v << " set " << set;
        }
}

// With two meshes each particle copies the one its seed picks, at the vertex base after the
// copies before it.
TEST_F(MeshParticleTests, SeveralMeshesAreChosenPerParticleAndPackedInDrawingOrder)
{
    // Different vertex counts make a wrong pick visible: it shifts the vertex base of the copies
    // after it.
    Mesh& three = Points(3);
    Mesh& five = Points(5);
    ParticleRendererSettings settings;
    settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
    settings.m_RenderAlignment = 1;
    settings.m_CachedMeshes[0] = &three;
    settings.m_CachedMeshes[1] = &five;
    BuildParticleVertexFormat(settings, 0, true, false);
    ParticleBuffer p;
    Particles(p, 12);
    // The large multiplier spreads the seeds over the 32-bit range, and the cast keeps the low 32
    // bits of the product.
    for (size_t i = 0; i < 12; ++i)
        p.randomSeed[i] = uint32_t(i * 2654435761u + 17u);
    ParticleMeshDrawInfo draw;
    ASSERT_TRUE(PrepareMeshParticleDraw(settings, nullptr, p, draw, 0));
    ASSERT_EQ(2, draw.meshCount);
    const uint32_t counts[2] = {3, 5};
    uint32_t total = 0;
    // Each particle's expected vertex base is the sum of the counts picked before it. If the first
    // three picks were the meshes of 3, 5 and 3 vertices, their bases would be 0, 3 and 8.
    std::vector<uint32_t> bases;
    int chosen[2] = {0, 0};
    for (size_t i = 0; i < 12; ++i)
    {
        const int m = MeshChoice(p.randomSeed[i], 2);
        ++chosen[m];
        bases.push_back(total);
        total += counts[m];
    }
    // Both meshes have to occur among the twelve picks, otherwise the packing of mixed sizes would
    // go untested.
    ASSERT_GT(chosen[0], 0);
    ASSERT_GT(chosen[1], 0);
    EXPECT_EQ(total, draw.vertexTotal);
    ParticleRenderConstants constants;
    ParticleScratchArrays scratch;
    std::vector<uint8_t> vertices(size_t(settings.vertexStride) * total);
    std::vector<uint16_t> indices(draw.indexTotal);
    WriteMeshParticlesMulti(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data());
    // Both meshes have one triangle, so the index total is 12 * 3 whatever the picks are; only the
    // vertex total depends on them.
    ASSERT_EQ(36u, draw.indexTotal);
    for (size_t i = 0; i < 12; ++i)
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(bases[i] + k, indices[3 * i + k]) << "particle " << i;
    // The draw holds a reference to each mesh's shared data until this call or until its entries
    // are destroyed.
    ReleaseMeshParticleDraw(draw);
}

// The preparation holds each mesh's shared data until the draw lets go: a mesh changed after it
// still writes the copies it was prepared with.
TEST_F(MeshParticleTests, TheDrawHoldsTheMeshDataItWasPreparedWith)
{
    Mesh& mesh = Triangle();
    ParticleRendererSettings settings;
    settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
    settings.m_RenderAlignment = 1;
    settings.m_CachedMeshes[0] = &mesh;
    BuildParticleVertexFormat(settings, 0, true, false);
    ParticleBuffer p;
    Particles(p, 1);
    // The test takes a reference of its own, so the count can still be read after the mesh and the
    // draw have both let go. The last line of the test gives it back.
    MeshSharedData* shared = mesh.AcquireSharedMeshData();
    const int32_t before = shared->refCount.load();
    ParticleMeshDrawInfo draw;
    ASSERT_TRUE(PrepareMeshParticleDraw(settings, nullptr, p, draw, 0));
    // Preparing adds exactly one reference, the one the draw's mesh entry holds.
    EXPECT_EQ(before + 1, shared->refCount.load());
    // Moved away from under the draw.
    const Vector3f moved[] = {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}};
    // The data is shared at this point, so the mesh has to move to data of its own instead of
    // changing the vertices the draw will read.
    mesh.SetVertices(moved, 3);
    ParticleRenderConstants constants;
    ParticleScratchArrays scratch;
    std::vector<uint8_t> vertices(size_t(settings.vertexStride) * 3);
    std::vector<uint16_t> indices(3);
    WriteMeshParticles(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data());
    // Vertex 1 is still the old (1, 0, 0), not the moved (6, 5, 5).
    EXPECT_EQ(1.0f, At(vertices, settings.vertexStride + 0));
    EXPECT_EQ(0.0f, At(vertices, settings.vertexStride + 4));
    ReleaseMeshParticleDraw(draw);
    // From the starting count the draw added one, the mesh dropped one when it was changed, and
    // the draw has now dropped its own: +1 - 1 - 1 = -1.
    EXPECT_EQ(before - 1, shared->refCount.load()) << "the mesh has data of its own now";
    shared->Release();
}

// Two particles with a single mesh: the second copy's vertices follow the first's, and its indices
// are raised by the three vertices before it.
TEST_F(MeshParticleTests, CopiesFollowEachOtherWithTheirVertexBase)
{
    Mesh& mesh = Triangle();
    ParticleRendererSettings settings;
    settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
    settings.m_RenderAlignment = 1;
    settings.m_CachedMeshes[0] = &mesh;
    BuildParticleVertexFormat(settings, 0, true, false);
    ParticleBuffer p;
    Particles(p, 2);
    p.position[0][1] = 10.0f;
    ParticleMeshDrawInfo draw;
    ASSERT_TRUE(PrepareMeshParticleDraw(settings, nullptr, p, draw, 0));
    ParticleRenderConstants constants;
    ParticleScratchArrays scratch;
    std::vector<uint8_t> vertices(size_t(settings.vertexStride) * 6);
    std::vector<uint16_t> indices(6);
    WriteMeshParticles(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data());
    EXPECT_EQ((std::vector<uint16_t> {0, 1, 2, 3, 4, 5}), indices);
    // Vertex 4 is vertex 1 of the second copy: x = 1 from the mesh plus the particle's 10.
    EXPECT_FLOAT_EQ(11.0f, At(vertices, size_t(settings.vertexStride) * 4));
}

// Per-particle values (centre, custom data) must repeat on each vertex of a copy, while texture
// coordinates and the vertex index change from vertex to vertex.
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
    const ParticleVertexStream streams[] = {ParticleVertexStream::Position, ParticleVertexStream::Color, ParticleVertexStream::UV0, ParticleVertexStream::Center, ParticleVertexStream::VertexIndex, ParticleVertexStream::CustomData1XY, ParticleVertexStream::StreamListEnd};
    std::memcpy(settings.m_VertexStreams, streams, sizeof(streams));
    BuildParticleVertexFormat(settings);
    ASSERT_TRUE(MeshParticleLayoutSupported(settings));
    // 12 + 4, then the record: uv (2), centre (3), vertex index (1), custom data xy (2).
    const size_t stride = settings.vertexStride;
    // The record of 2 + 3 + 1 + 2 = 8 floats adds 32 bytes to the 16 before it. Its parts start at
    // 16 (uv), 24 (centre), 36 (vertex index) and 40 (custom data), the offsets read at the end.
    ASSERT_EQ(48u, stride);
    ParticleBuffer p;
    // Switches on the first custom data set before the buffer is resized and its arrays are
    // filled.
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
    // Two tiles on each axis make a frame half as wide and half as high as the sheet.
    constants.inverseTilesX = constants.inverseTilesY = 0.5f;
    float frames[4] = {0.5f, 0.0f, 0.0f, 0.0f};
    ParticleScratchArrays scratch;
    // The scratch arrays only point at the local frames, so these have to live until the write is
    // done.
    scratch.animationFrames = frames;
    ParticleMeshDrawInfo draw;
    ASSERT_TRUE(PrepareMeshParticleDraw(settings, nullptr, p, draw, 0));
    std::vector<uint8_t> vertices(stride * 6);
    std::vector<uint16_t> indices(6);
    WriteMeshParticles(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data());
    // Frame 2 is at the lower left, so the first copy's coordinates are just halved: (1, 0)
    // becomes (0.5, 0). Frame 0 is above it, which adds 0.5 to v: (0, 1) becomes (0, 1.0).
    struct Expected
    {
        float u, v, centreX, index, custom;
    } const expected[6] = {
        {0.0f, 0.0f, 0, 0, 7}, {0.5f, 0.0f, 0, 1, 7}, {0.0f, 0.5f, 0, 2, 7}, {0, 0.5f, 10, 0, 8}, {0.5f, 0.5f, 10, 1, 8}, {0, 1.0f, 10, 2, 8}};
    for (size_t v = 0; v < 6; ++v)
    {
        const size_t base = stride * v;
        EXPECT_NEAR(expected[v].u, At(vertices, base + 16), 1e-6f) << v;
        EXPECT_NEAR(expected[v].v, At(vertices, base + 20), 1e-6f) << v;
        EXPECT_NEAR(expected[v].centreX, At(vertices, base + 24), 1e-6f) << v;
        // The index counts within a copy and restarts at 0 for the second particle, so vertex 4 of
        // the buffer holds 1.
        EXPECT_EQ(expected[v].index, At(vertices, base + 36)) << v;
        EXPECT_EQ(expected[v].custom, At(vertices, base + 40)) << v;
        EXPECT_EQ(-1.0f, At(vertices, base + 44)) << v;
    }
}

// Under 16-bit indices the preparation keeps only whole copies, and leaving particles out is not a
// failure: it still returns true.
TEST_F(MeshParticleTests, TheVertexLimitDropsTheParticlesPastItWithAWarning)
{
    // 3000 copies of 24 vertices want 72000, but only 2730 fit, which makes 2730 * 24 = 65520. A
    // mesh of 65535 vertices gets no copy in at all, so its totals are 0 and no warning is
    // expected.
    struct Case
    {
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
        // No vertex format is built here, since only the preparation runs and its totals are
        // counts of vertices and indices, not bytes.
        settings.m_CachedMeshes[0] = &mesh;
        ParticleBuffer p;
        Particles(p, c.particles);
        // The capture begins before the preparation so that it sees the warning logged there.
        ScopedLogCapture log;
        ParticleMeshDrawInfo draw;
        EXPECT_TRUE(PrepareMeshParticleDraw(settings, nullptr, p, draw, 0));
        EXPECT_EQ(c.vertexTotal, draw.vertexTotal) << c.particles;
        // The vertex total over the mesh's vertex count gives the copies kept, each with one
        // triangle: 65520 / 24 * 3 = 8190.
        EXPECT_EQ(c.vertexTotal / c.meshVertices * 3, draw.indexTotal) << c.particles;
        if (c.warning != nullptr)
            EXPECT_EQ(std::vector<std::string> {c.warning}, log.Messages());
        else
            EXPECT_TRUE(log.Messages().empty());
    }
}

// The choice depends on nothing but the seed and the mesh count, so a particle keeps its mesh from
// frame to frame, and the preparation and the writer agree on it.
TEST_F(MeshParticleTests, SeveralMeshesAreChosenByTheSeedTheSameEveryFrame)
{
    int counts[2] = {0, 0};
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        const int chosen = MeshChoice(seed, 2);
        ASSERT_TRUE(chosen == 0 || chosen == 1);
        EXPECT_EQ(chosen, MeshChoice(seed, 2));
        ++counts[chosen];
    }
    // An even split would be 100 each; more than 50 asks for a fair spread without fixing the
    // exact picks.
    EXPECT_GT(counts[0], 50);
    EXPECT_GT(counts[1], 50);
    // With a single mesh the only valid choice is entry 0.
    EXPECT_EQ(0, MeshChoice(12345, 1));
}

// Each form copies the whole triangles with the base added, truncated in the 16-bit forms, and
// takes exactly count slots; what is left of a count not a multiple of three holds the base.
TEST(MeshParticleIndices, CopiesWholeTrianglesWithTheirBase)
{
    // A base of 70000 leaves 70000 - 65536 = 4464 in the 16-bit forms. In the trailing pair, the
    // left-over indices 3 and 4 do not become 8 and 9: both slots hold the base, 5.
    struct Case
    {
        const char* name;
        std::vector<uint32_t> source;
        uint32_t base;
        std::vector<uint32_t> expected32, expected16;
    } const cases[] = {
        {"two triangles", {0, 1, 2, 2, 1, 3}, 10, {10, 11, 12, 12, 11, 13}, {10, 11, 12, 12, 11, 13}},
        {"a base past 16 bits", {0, 1, 2}, 70000, {70000, 70001, 70002}, {4464, 4465, 4466}},
        {"a trailing pair", {0, 1, 2, 3, 4}, 5, {5, 6, 7, 5, 5}, {5, 6, 7, 5, 5}},
        {"no whole triangle", {4, 5}, 3, {3, 3}, {3, 3}},
    };
    for (const Case& c : cases)
    {
        const uint32_t n = uint32_t(c.source.size());
        // The cases' source indices are small, so narrowing them loses nothing and both source
        // widths describe the same triangles.
        const std::vector<uint16_t> source16(c.source.begin(), c.source.end());
        // One sentinel slot past the copy.
        std::vector<uint32_t> a(n + 1, 0xDEADu), b(n + 1, 0xDEADu);
        std::vector<uint16_t> d(n + 1, 0xDEAD), e(n + 1, 0xDEAD);
        // The returned pointer is one past the slots written, which lets a caller continue with
        // the next copy from there.
        EXPECT_EQ(a.data() + n, CopyIndicesWithBase(a.data(), c.source.data(), n, c.base)) << c.name;
        EXPECT_EQ(b.data() + n, CopyIndicesWithBase(b.data(), source16.data(), n, c.base)) << c.name;
        EXPECT_EQ(d.data() + n, CopyIndicesWithBase(d.data(), c.source.data(), n, c.base)) << c.name;
        EXPECT_EQ(e.data() + n, CopyIndicesWithBase(e.data(), source16.data(), n, c.base)) << c.name;
        // The sentinel is appended to copies of the expected values, so comparing whole vectors
        // also proves that the slot past the copy was left alone.
        std::vector<uint32_t> want32 = c.expected32, want16 = c.expected16;
        want32.push_back(0xDEADu);
        want16.push_back(0xDEADu);
        EXPECT_EQ(want32, a) << c.name << " 32 to 32";
        EXPECT_EQ(want32, b) << c.name << " 16 to 32";
        // The 16-bit results are widened for the comparison only, so one expected vector serves
        // both source widths.
        EXPECT_EQ(want16, std::vector<uint32_t>(d.begin(), d.end())) << c.name << " 32 to 16";
        EXPECT_EQ(want16, std::vector<uint32_t>(e.begin(), e.end())) << c.name << " 16 to 16";
    }
}

// The index size follows the meshes, the particle count and what the platform supports; a
// platform with 32-bit indices has no 65535-vertex limit.
TEST_F(MeshParticleTests, TheIndexSizeFollowsTheMeshesAndThePlatform)
{
    enum Shape
    {
        kList16,
        kList32,
        kStrip
    };
    // 3000 copies of 24 vertices make 72000, past 16 bits, so the indices widen and none are
    // dropped. The strip's four indices make two triangles, six list indices a copy and 12 for two
    // particles; it is 32-bit although only 8 vertices are used. On the platform without 32-bit
    // indices the call returns false, yet the flag and totals are filled in all the same.
    struct Case
    {
        const char* name;
        bool supports32;
        Shape shape;
        uint32_t meshVertices, particles;
        bool prepared;
        int uses32;
        uint32_t vertexTotal, indexTotal;
    } const cases[] = {
        {"few vertices stay 16-bit", true, kList16, 24, 100, true, 0, 2400, 300},
        {"65536 vertices or more take 32-bit", true, kList16, 24, 3000, true, 1, 72000, 9000},
        {"a 32-bit mesh on a 32-bit platform", true, kList32, 24, 1, true, 1, 24, 3},
        {"a 32-bit mesh on a 16-bit platform", false, kList32, 24, 1, false, 1, 24, 3},
        {"a strip becomes a 32-bit list", true, kStrip, 4, 2, true, 1, 8, 12},
    };
    for (const Case& c : cases)
    {
        // Overrides the fixture's 16-bit setting for one pass of the loop and restores it at the
        // end of that pass.
        ScopedIndexSupport support(c.supports32);
        Mesh& mesh = Points(c.meshVertices);
        if (c.shape == kList32)
        {
            // The format change empties the indices.
            const uint32_t triangle[] = {0, 1, 2};
            mesh.SetIndexFormat(kIndexFormat32);
            ASSERT_TRUE(mesh.SetTriangles(triangle, 3, 0, false));
            ASSERT_EQ(kIndexFormat32, mesh.GetIndexFormat());
        }
        if (c.shape == kStrip)
        {
            const uint32_t strip[] = {0, 1, 2, 3};
            // Replaces the single triangle from Points. No converted list is handed to the
            // preparation, so it has to turn the strip into one itself.
            ASSERT_TRUE(mesh.SetIndices(strip, 4, 0, kPrimitiveTriangleStrip, 0, 0));
        }
        ParticleRendererSettings settings;
        settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
        settings.m_CachedMeshes[0] = &mesh;
        ParticleBuffer p;
        Particles(p, c.particles);
        ScopedLogCapture log;
        ParticleMeshDrawInfo draw;
        EXPECT_EQ(c.prepared, PrepareMeshParticleDraw(settings, nullptr, p, draw, 0)) << c.name;
        EXPECT_EQ(c.uses32, draw.uses32BitIndices) << c.name;
        EXPECT_EQ(c.vertexTotal, draw.vertexTotal) << c.name;
        EXPECT_EQ(c.indexTotal, draw.indexTotal) << c.name;
        // Nothing is logged in any case, including the one that fails: the caller learns of it
        // from the return value alone.
        EXPECT_TRUE(log.Messages().empty()) << c.name;
    }
}

// With 32-bit indices the copies past vertex 65535 keep their own vertices.
TEST_F(MeshParticleTests, ThirtyTwoBitIndicesReachCopiesPastSixteenBits)
{
    ScopedIndexSupport support(true);
    // One copy already has more vertices than 16 bits can address, so the second starts at 70000;
    // cut to 16 bits that base would be 4464, inside the first copy.
    Mesh& mesh = Points(70000);
    ParticleRendererSettings settings;
    settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
    settings.m_RenderAlignment = 1;
    settings.m_CachedMeshes[0] = &mesh;
    BuildParticleVertexFormat(settings, 0, false, false);
    ParticleBuffer p;
    Particles(p, 2);
    ParticleMeshDrawInfo draw;
    ASSERT_TRUE(PrepareMeshParticleDraw(settings, nullptr, p, draw, 0));
    ASSERT_EQ(1, draw.uses32BitIndices);
    ASSERT_EQ(140000u, draw.vertexTotal);
    ParticleRenderConstants constants;
    ParticleScratchArrays scratch;
    std::vector<uint8_t> vertices(size_t(settings.vertexStride) * draw.vertexTotal);
    // The element type has to match the draw's flag asserted above, since the writer receives the
    // destination as an untyped pointer.
    std::vector<uint32_t> indices(draw.indexTotal);
    WriteMeshParticles(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data());
    EXPECT_EQ((std::vector<uint32_t> {0, 1, 2, 70000, 70001, 70002}), indices);
}

// Particles aligned to their direction by the shape module turn their 3D rotation the other way.
TEST_F(MeshParticleTests, AlignedToTheirDirectionThreeDRotationsTurnBack)
{
    Mesh& mesh = Triangle();
    for (const bool aligned : {false, true})
    {
        ParticleRendererSettings settings;
        settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
        settings.m_RenderAlignment = 1;
        settings.m_CachedMeshes[0] = &mesh;
        BuildParticleVertexFormat(settings, 0, true, false);
        ParticleBuffer p;
        // Makes the three rotation arrays separate angles about x, y and z, so the angle set below
        // turns about z.
        p.SetUses3DRotation(true);
        Particles(p, 1);
        p.rotation[2][0] = 1.5707964f;
        ParticleSystemModuleBlock modules(kMemParticles);
        // The shape module is on in both passes and only its align flag differs, so the reversed
        // turn can come from that flag alone.
        modules.shape.enabled = true;
        modules.shape.alignToDirection = aligned;
        ParticleMeshDrawInfo draw;
        ASSERT_TRUE(PrepareMeshParticleDraw(settings, nullptr, p, draw, 0));
        ParticleRenderConstants constants;
        ParticleScratchArrays scratch;
        std::vector<uint8_t> vertices(size_t(settings.vertexStride) * 3);
        std::vector<uint16_t> indices(3);
        WriteMeshParticles(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data(), &modules);
        // Vertex 1 at (1, 0, 0) turned a quarter about z.
        EXPECT_NEAR(0.0f, At(vertices, settings.vertexStride + 0), 1e-5f) << aligned;
        // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), and the reversed one to (0, -1, 0).
        // The x component is 0 either way, so the sign of y tells the two apart.
        EXPECT_NEAR(aligned ? -1.0f : 1.0f, At(vertices, settings.vertexStride + 4), 1e-5f) << aligned;
    }
}
}

// Each set of normal, tangent and colour channels in the layout has its own vertex loop: every
// one writes its channels in the layout's order, from the mesh or, where the mesh lacks one, as
// zeros (normal, tangent) and white (colour, leaving the particle's colour as it is).
TEST_F(MeshParticleTests, EveryChoiceOfNormalTangentAndColourChannelsIsWrittenInLayoutOrder)
{
    // This mesh gets all three optional channels and the other has positions only, so each layout
    // is written once from real data and once from the defaults.
    Mesh& full = Triangle();
    const Vector4f tangents[] = {{1, 0, 0, -1}, {1, 0, 0, -1}, {1, 0, 0, -1}};
    const ColorRGBA32 colors[] = {{255, 128, 0, 255}, {255, 128, 0, 255}, {255, 128, 0, 255}};
    ASSERT_TRUE(full.SetTangents(tangents, 3));
    ASSERT_TRUE(full.SetColors32(colors, 3));
    Mesh& bare = Points(3);
    // Each bit of the counter stands for one channel: 4 for the normal, 2 for the tangent, 1 for
    // the colour. Combination 5 is thus normal and colour without tangent.
    for (int combination = 0; combination < 8; ++combination)
        for (Mesh* mesh : {&full, &bare})
        {
            const bool normal = (combination & 4) != 0, tangent = (combination & 2) != 0, color = (combination & 1) != 0;
            const bool fromMesh = mesh == &full;
            SCOPED_TRACE(testing::Message() << "normal " << normal << " tangent " << tangent << " colour " << color << (fromMesh ? " full" : " bare"));
            ParticleRendererSettings settings;
            settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
            settings.m_RenderAlignment = 1;
            settings.m_CachedMeshes[0] = mesh;
            settings.m_UseCustomVertexStreams = 1;
            std::vector<ParticleVertexStream> streams {ParticleVertexStream::Position};
            if (normal)
                streams.push_back(ParticleVertexStream::Normal);
            if (color)
                streams.push_back(ParticleVertexStream::Color);
            if (tangent)
                streams.push_back(ParticleVertexStream::Tangent);
            streams.push_back(ParticleVertexStream::StreamListEnd);
            // The number of entries serves as the byte count, which holds for one-byte stream
            // values. The end marker is among the entries copied.
            std::memcpy(settings.m_VertexStreams, streams.data(), streams.size());
            BuildParticleVertexFormat(settings);
            ASSERT_TRUE(MeshParticleLayoutSupported(settings));
            const size_t stride = settings.vertexStride;
            ASSERT_EQ(12u + (normal ? 12u : 0u) + (color ? 4u : 0u) + (tangent ? 16u : 0u), stride);
            ParticleBuffer p;
            Particles(p, 1);
            p.position[0][0] = 2.0f;
            ParticleMeshDrawInfo draw;
            ASSERT_TRUE(PrepareMeshParticleDraw(settings, nullptr, p, draw, 0));
            ParticleRenderConstants constants;
            ParticleScratchArrays scratch;
            // Filled with a non-zero pattern so that a channel left unwritten is noticed; in a
            // zeroed buffer it would pass for the zeros expected from the bare mesh.
            std::vector<uint8_t> vertices(stride * 3, 0xCD);
            std::vector<uint16_t> indices(3);
            WriteMeshParticles(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data());
            ReleaseMeshParticleDraw(draw);
            // Vertex 1 of the triangle, (1, 0, 0), moved to the particle at x = 2.
            const size_t base = stride;
            EXPECT_EQ(fromMesh ? 3.0f : 2.0f, At(vertices, base + 0));
            // Walks the channels in the layout's order, advancing only past those that are
            // present. Reaching exactly the stride at the end shows that all bytes of the vertex
            // are accounted for.
            size_t offset = 12;
            if (normal)
            {
                EXPECT_EQ(0.0f, At(vertices, base + offset));
                EXPECT_EQ(fromMesh ? 1.0f : 0.0f, At(vertices, base + offset + 8));
                offset += 12;
            }
            if (color)
            {
                uint32_t written;
                std::memcpy(&written, vertices.data() + base + offset, 4);
                // Each byte times (mesh byte + 1) / 256.
                EXPECT_EQ(fromMesh ? 0x80001010u : 0x80402010u, written);
                offset += 4;
            }
            if (tangent)
            {
                EXPECT_EQ(fromMesh ? 1.0f : 0.0f, At(vertices, base + offset));
                // The fourth component is the mesh's -1 carried over unchanged; neither the
                // particle's size nor its position touches it.
                EXPECT_EQ(fromMesh ? -1.0f : 0.0f, At(vertices, base + offset + 12));
                offset += 16;
            }
            EXPECT_EQ(stride, offset);
        }
}

// Records too big for the stack are staged on the heap and reach every copy all the same.
TEST_F(MeshParticleTests, ManyParticlesStageTheirRecordsOffTheStackAlike)
{
    // Both sides of the boundary: a request of exactly kStackBytes still stays on the stack, and
    // one byte more goes to the heap.
    CustomStreamStaging small, large;
    EXPECT_TRUE(small.OnStack(small.Reserve(CustomStreamStaging::kStackBytes)));
    EXPECT_FALSE(large.OnStack(large.Reserve(CustomStreamStaging::kStackBytes + 1)));

    Mesh& mesh = Triangle();
    ParticleRendererSettings settings;
    settings.m_RenderMode = ParticleSystemRenderer::kRenderMesh;
    settings.m_RenderAlignment = 1;
    settings.m_CachedMeshes[0] = &mesh;
    settings.m_UseCustomVertexStreams = 1;
    const ParticleVertexStream streams[] = {ParticleVertexStream::Position, ParticleVertexStream::Center, ParticleVertexStream::VertexIndex, ParticleVertexStream::StreamListEnd};
    std::memcpy(settings.m_VertexStreams, streams, sizeof(streams));
    BuildParticleVertexFormat(settings);
    // A centre of three floats and one float of vertex index.
    ASSERT_EQ(16u, settings.texcoordStride);
    // 200 records of 16 bytes: past the stack's room.
    constexpr size_t kCount = 200;
    // 200 * 16 = 3200 bytes of records. The assertion keeps the test meaningful: should the stack
    // room grow past that, it fails instead of quietly testing the stack path.
    ASSERT_GT(kCount * settings.texcoordStride, CustomStreamStaging::kStackBytes);
    ParticleBuffer p;
    Particles(p, kCount);
    // A different height for each particle marks its record, so one that reaches the wrong copy is
    // recognised.
    for (size_t i = 0; i < kCount; ++i)
        p.position[1][i] = float(i);
    ParticleMeshDrawInfo draw;
    ASSERT_TRUE(PrepareMeshParticleDraw(settings, nullptr, p, draw, 0));
    ParticleRenderConstants constants;
    ParticleScratchArrays scratch;
    const size_t stride = settings.vertexStride;
    std::vector<uint8_t> vertices(stride * 3 * kCount);
    std::vector<uint16_t> indices(3 * kCount);
    WriteMeshParticles(draw, constants, settings, UVModule(kMemTempAlloc), p, scratch, vertices.data(), indices.data());
    ReleaseMeshParticleDraw(draw);
    for (size_t i = 0; i < kCount; ++i)
        for (size_t v = 0; v < 3; ++v)
        {
            // Copy i starts at vertex 3 * i. The record follows the 12 bytes of position, so the
            // centre's y is 4 bytes into it and the vertex index 12 bytes into it.
            const size_t base = stride * (3 * i + v);
            ASSERT_EQ(float(i), At(vertices, base + 12 + 4)) << i;
            ASSERT_EQ(float(v), At(vertices, base + 12 + 12)) << i;
        }
}
