// Mesh shapes: particles start on a mesh's vertices, edges or triangles, the surface follows the
// mesh's changes, and unusable meshes warn.
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/modules/ShapeMesh.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Shared between the callback and the test because the callback is a plain function without a user
// pointer. A test has to clear it before it registers the callback.
std::vector<std::string> s_ShapeLog;
void CollectShapeLog(const LogEntryData& entry, LogType, bool)
{
    s_ShapeLog.emplace_back(entry.message);
}

// Adds the particle, shader, material and skinned renderer classes to the mesh fixture, and
// supplies a ready-made emitter, a mesh with two unequal triangles and a reader for particle
// positions.
class ShapeMeshTests : public MeshTests
{
protected:
    void RegisterTestClasses() override
    {
        MeshTests::RegisterTestClasses();
        ParticleSystem::RegisterClass();
        Shader::RegisterClass();
        Material::RegisterClass();
        SkinnedMeshRenderer::RegisterClass();
    }

    // A local-space system at the origin whose shape is the mesh.
    ParticleSystem& System(Mesh& mesh, int placement)
    {
        GameObject& object = CreateGameObjectWithComponents("Emitter", "Transform", nullptr);
        ParticleSystem& system = *static_cast<ParticleSystem*>(AddComponent(object, TypeOf<ParticleSystem>()));
        // A fixed seed makes the random placement repeat, so the statistical checks give the same
        // result on each run.
        system.GetSettings().autoRandomSeed = false;
        system.GetSettings().randomSeed = 17;
        ParticleSystemModuleBlock& modules = system.GetModules();
        // With no emission over time, the particles in a test come from its own Emit calls.
        modules.emission.rateOverTime.ResetToMode(kMMCScalar, 0.0f);
        // Leaves room for the largest request in these tests, 10000 particles.
        modules.initial.maxNumParticles = 20000;
        // At speed 1 a particle's velocity equals its start direction, so tests can compare it
        // with the mesh normal.
        modules.initial.startSpeed.ResetToMode(kMMCScalar, 1.0f);
        ShapeModule& shape = modules.shape;
        shape.type = ShapeType::Mesh;
        shape.placementMode = placement;
        shape.m_Mesh.SetInstanceID(mesh.GetInstanceID());
        // The settings were changed on an existing system, so it is stopped, emptied and started
        // again with them.
        system.Stop(false, kStopEmittingAndClear);
        system.Play(false);
        return system;
    }

    // Two triangles in the z = 0 plane facing +z: areas 0.5 (x below 1) and 3 (x from 2).
    Mesh& TwoTriangles()
    {
        // The second triangle has legs of 3 and 2, hence the area 3. The gap between x 1 and x 2
        // lets tests tell from x alone which triangle a particle is on.
        Mesh& mesh = NewMesh();
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {5, 0, 0}, {2, 2, 0}};
        const Vector3f normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        const uint32_t triangles[] = {0, 1, 2, 3, 4, 5};
        mesh.SetVertices(positions, 6);
        mesh.SetNormals(normals, 6);
        mesh.SetTriangles(triangles, 6, 0, true);
        return mesh;
    }

    static std::vector<Vector3f> Positions(ParticleSystem& system)
    {
        // Positions are stored as one array per axis and are gathered into vectors here.
        ParticleBuffer& p = system.GetParticles();
        std::vector<Vector3f> out;
        for (size_t i = 0; i < p.Count(); ++i)
            out.emplace_back(p.position[0][i], p.position[1][i], p.position[2][i]);
        return out;
    }
};

// Checks that triangle placement stays inside both triangles, divides particles by area, and
// applies the normal offset and start speed along the normal.
TEST_F(ShapeMeshTests, TrianglePlacementSpreadsParticlesByAreaAlongTheNormals)
{
    Mesh& mesh = TwoTriangles();
    ParticleSystem& system = System(mesh, 2);
    // Set after the system was started; emission reads the offset directly, so no rebuild is
    // needed for it.
    system.GetModules().shape.m_MeshNormalOffset = 0.5f;
    system.Emit(10000);
    const std::vector<Vector3f> positions = Positions(system);
    ASSERT_EQ(10000u, positions.size());
    size_t large = 0;
    for (const Vector3f& p : positions)
    {
        // The mesh lies at z 0 with normals along +z, so the offset of 0.5 is the whole height.
        ASSERT_NEAR(0.5f, p.z, 1e-5f);
        if (p.x >= 1.5f)
        {
            ++large;
            // The slanted side runs from (5, 0) to (2, 2): at x 2 the limit is 2, at x 5 it is 0.
            ASSERT_LE(p.y, 2.0f * (5.0f - p.x) / 3.0f + 1e-4f);
        }
        else
            ASSERT_LE(p.x + p.y, 1.0f + 1e-4f);
    }
    // The expected share is about 0.857. With 10000 particles its standard deviation is about
    // 0.0035, so the tolerance is roughly four of them.
    EXPECT_NEAR(3.0 / 3.5, static_cast<double>(large) / 10000.0, 0.015);
    // Along the normal, at the start speed.
    ParticleBuffer& p = system.GetParticles();
    EXPECT_NEAR(1.0f, p.velocity[2][0], 1e-5f);
    const ShapeMeshSurface* surface = system.GetModules().shape.GetSurface();
    ASSERT_NE(nullptr, surface);
    // One bucket per primitive, as there are fewer than 50.
    EXPECT_EQ(2u, surface->buckets.size());
    EXPECT_FLOAT_EQ(3.5f, surface->totalWeight);
    // The large triangle comes second in the index list, so finding it first shows the sort by
    // weight.
    EXPECT_FLOAT_EQ(3.0f, surface->primitives[0].weight);
}

// Follows a tint from the renderer's material through the sub-mesh slot to the particle colours,
// then checks that switching mesh colours off leaves them white.
TEST_F(ShapeMeshTests, AMeshRenderersMaterialTintsTheParticlesOfItsSubMesh)
{
    Mesh& mesh = TwoTriangles();
    // The renderer's material carries "_TintColor" only; its colour reaches the start colours.
    Material& material = *CreateObjectOfType<Material>();
    const float tint[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    material.SetColor(ShaderLab::FastPropertyName("_TintColor").index, tint);
    GameObject& holder = CreateGameObjectWithComponents("Source", "Transform", "MeshRenderer", nullptr);
    MeshRenderer& renderer = *holder.QueryComponent<MeshRenderer>();
    renderer.SetSharedMesh(mesh.GetInstanceID());
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material.GetInstanceID(), 0);
    ParticleSystem& system = System(mesh, 2);
    ShapeModule& shape = system.GetModules().shape;
    // System sets up a plain mesh shape, so the type and source are changed here and the system is
    // restarted below.
    shape.type = ShapeType::MeshRenderer;
    shape.m_MeshRenderer.SetInstanceID(renderer.GetInstanceID());
    shape.m_UseMeshColors = true;
    system.Stop(false, kStopEmittingAndClear);
    system.Play(false);
    system.Emit(20);
    const ParticleBuffer& p = system.GetParticles();
    ASSERT_EQ(20u, p.Count());
    // The packed colour has red in the lowest byte and alpha in the highest, so opaque red is
    // 0xFF0000FF.
    for (size_t i = 0; i < p.Count(); ++i)
        EXPECT_EQ(0xFF0000FFu, p.color[i]) << std::hex << p.color[i];

    // Without mesh colours the material is not read.
    shape.m_UseMeshColors = false;
    // The changed flag is one of the surface's keys, so the next emission rebuilds it, and the
    // slots keep their initial white.
    system.Stop(false, kStopEmittingAndClear);
    system.Play(false);
    system.Emit(4);
    for (size_t i = 0; i < system.GetParticles().Count(); ++i)
        EXPECT_EQ(0xFFFFFFFFu, system.GetParticles().color[i]);
}

// Checks that a skinned shape uses the bones' position at the moment of emission, both after the
// renderer has skinned and after a later bone move that it has not processed.
TEST_F(ShapeMeshTests, ASkinnedMeshRendererShapeEmitsFromTheCurrentSkinning)
{
    // Every vertex follows one bone, raised 10 along y: the skin moves the triangles there.
    Mesh& mesh = TwoTriangles();
    // Full weight on bone 0 and an identity bind pose make the bone's position the exact shift of
    // every vertex.
    BoneWeights4 weights[6];
    for (BoneWeights4& w : weights)
        w = BoneWeights4 {{1, 0, 0, 0}, {0, 0, 0, 0}};
    mesh.SetBoneWeights(weights, 6);
    const Matrix4x4f bindPose = Matrix4x4f::identity;
    mesh.SetBindposes(&bindPose, 1);
    GameObject& holder = CreateGameObjectWithComponents("Skinned", "Transform", "SkinnedMeshRenderer", nullptr);
    GameObject& bone = CreateGameObjectWithComponents("Bone", "Transform", nullptr);
    bone.GetTransform().SetPosition(Vector3f(0, 10, 0));
    SkinnedMeshRenderer& renderer = *holder.QueryComponent<SkinnedMeshRenderer>();
    renderer.SetMesh(&mesh);
    const Transform* bones[] = {&bone.GetTransform()};
    renderer.SetBones(bones, 1);
    ASSERT_TRUE(renderer.SkinNow());
    ParticleSystem& system = System(mesh, 2);
    ShapeModule& shape = system.GetModules().shape;
    shape.type = ShapeType::SkinnedMeshRenderer;
    shape.m_SkinnedMeshRenderer.SetInstanceID(renderer.GetInstanceID());
    system.Stop(false, kStopEmittingAndClear);
    system.Play(false);
    system.Emit(50);
    const std::vector<Vector3f> placed = Positions(system);
    ASSERT_EQ(50u, placed.size());
    for (const Vector3f& p : placed)
    {
        // The mesh spans y 0 to 2, so with the bone at 10 the particles must lie between 10 and
        // 12. Rest-pose positions would fail the lower limit.
        EXPECT_GE(p.y, 10.0f - 1e-4f);
        EXPECT_LE(p.y, 12.0f + 1e-4f);
    }

    // The pose of the moment, though the renderer has not skinned it (on the device's path it
    // never skins into memory).
    bone.GetTransform().SetPosition(Vector3f(0, 20, 0));
    system.Stop(false, kStopEmittingAndClear);
    system.Play(false);
    system.Emit(50);
    const std::vector<Vector3f> moved = Positions(system);
    ASSERT_EQ(50u, moved.size());
    for (const Vector3f& p : moved)
    {
        // The same span with the bone at 20; a pose left over from the first emission would stay
        // at or below 12.
        EXPECT_GE(p.y, 20.0f - 1e-4f);
        EXPECT_LE(p.y, 22.0f + 1e-4f);
    }
}

// Checks the path from an edited mesh to a new surface through the change message.
TEST_F(ShapeMeshTests, TheSurfaceIsRebuiltWhenTheMeshChanges)
{
    Mesh& mesh = TwoTriangles();
    ParticleSystem& system = System(mesh, 2);
    system.Emit(100);
    for (const Vector3f& p : Positions(system))
        ASSERT_LE(p.x, 5.0f + 1e-4f);
    // The mesh moves 10 along y: the next particles start there.
    const Vector3f moved[] = {{0, 10, 0}, {1, 10, 0}, {0, 11, 0}, {2, 10, 0}, {5, 10, 0}, {2, 12, 0}};
    // The mesh object and the shape settings stay the same, so the comparison in PrepareSurface
    // sees no difference; the rebuild has to come from the message.
    mesh.SetVertices(moved, 6);
    system.Stop(false, kStopEmittingAndClear);
    system.Play(false);
    system.Emit(200);
    // The old vertices reach no higher than y 2, so a single particle from the old surface would
    // fail.
    for (const Vector3f& p : Positions(system))
        ASSERT_GE(p.y, 10.0f - 1e-4f);
}

// Compares the two placements that ignore size: vertex placement picks primitives by count, and
// edge placement gives the sides of a triangle equal shares.
TEST_F(ShapeMeshTests, VertexAndEdgePlacementFollowTheirRules)
{
    // Vertex placement: exactly the vertices, primitives chosen alike.
    Mesh& mesh = TwoTriangles();
    ParticleSystem& vertices = System(mesh, 0);
    vertices.Emit(3000);
    const Vector3f corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {5, 0, 0}, {2, 2, 0}};
    size_t onLarge = 0;
    for (const Vector3f& p : Positions(vertices))
    {
        bool found = false;
        for (const Vector3f& c : corners)
            found = found || (p == c);
        ASSERT_TRUE(found);
        // x from 2 upwards belongs to the large triangle. Both triangles should receive half the
        // particles although their areas are 0.5 and 3.
        onLarge += p.x >= 2.0f ? 1 : 0;
    }
    EXPECT_NEAR(0.5, static_cast<double>(onLarge) / 3000.0, 0.04);
    // Buckets serve the choice by weight, which vertex placement does not use.
    EXPECT_TRUE(vertices.GetModules().shape.GetSurface()->buckets.empty());

    // Edge placement on a 3-4-5 triangle: a third on each side whatever its length.
    Mesh& right = NewMesh();
    // This mesh has no normals. The surface fills in zeros, which leave the positions unchanged.
    const Vector3f positions[] = {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}};
    const uint32_t triangle[] = {0, 1, 2};
    right.SetVertices(positions, 3);
    right.SetTriangles(triangle, 3, 0, true);
    ParticleSystem& edges = System(right, 1);
    edges.Emit(3000);
    size_t sides[3] = {0, 0, 0};
    for (const Vector3f& p : Positions(edges))
    {
        // The sides are told apart by position: y 0 is the side of length 3, x 0 the side of
        // length 4, and the rest must satisfy y + 4x / 3 = 4, the side of length 5.
        if (std::fabs(p.y) < 1e-4f)
            ++sides[0];
        else if (std::fabs(p.x) < 1e-4f)
            ++sides[2];
        else
        {
            ASSERT_NEAR(4.0f, p.y + p.x * 4.0f / 3.0f, 1e-3f);
            ++sides[1];
        }
    }
    // Shares by length would be 0.25, 0.42 and 0.33; the tolerance of 0.04 is tight enough to rule
    // that out.
    for (size_t side : sides)
        EXPECT_NEAR(1.0 / 3.0, static_cast<double>(side) / 3000.0, 0.04);
}

// Covers the handling of degenerate strip triangles and the upper limit on the number of buckets.
TEST_F(ShapeMeshTests, StripsBecomeTrianglesAndManyTrianglesFiftyBuckets)
{
    Mesh& strip = NewMesh();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    strip.SetVertices(positions, 4);
    // The windows are (0,1,2), (1,2,2) and (2,2,3). The last two repeat an index and are dropped,
    // so one triangle remains.
    const uint32_t indices[] = {0, 1, 2, 2, 3};
    ASSERT_TRUE(strip.SetIndices(indices, 5, 0, kPrimitiveTriangleStrip, 0, 0));
    ParticleSystem& system = System(strip, 2);
    system.Emit(4);
    const ShapeMeshSurface* surface = system.GetModules().shape.GetSurface();
    ASSERT_EQ(1u, surface->primitives.size());
    EXPECT_EQ(0u, surface->primitives[0].index0);
    EXPECT_EQ(2u, surface->primitives[0].index2);

    Mesh& many = NewMesh();
    std::vector<Vector3f> grid;
    std::vector<uint32_t> triangles;
    // Makes 120 separate triangles of area 0.5, more than the limit of 50, so the bucket count
    // must stop there.
    for (uint32_t i = 0; i < 120; ++i)
    {
        const float x = static_cast<float>(i);
        grid.insert(grid.end(), {Vector3f(x, 0, 0), Vector3f(x + 1, 0, 0), Vector3f(x, 1, 0)});
        triangles.insert(triangles.end(), {3 * i, 3 * i + 1, 3 * i + 2});
    }
    many.SetVertices(grid.data(), static_cast<uint32_t>(grid.size()));
    many.SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0, true);
    ParticleSystem& large = System(many, 2);
    large.Emit(4);
    EXPECT_EQ(50u, large.GetModules().shape.GetSurface()->buckets.size());
}

// Checks that an unreadable mesh gives its warning a single time, clears the setting and leaves
// the particles at the origin.
TEST_F(ShapeMeshTests, AnUnreadableMeshWarnsOnceAndEmitsNothingFromTheShape)
{
    Mesh& mesh = TwoTriangles();
    mesh.SetName("Rock");
    mesh.SetIsReadable(false);
    ParticleSystem& system = System(mesh, 2);
    // Clearing and registering after System keeps messages from the setup out of the check.
    s_ShapeLog.clear();
    RegisterLogCallback(&CollectShapeLog);
    system.Emit(8);
    system.Emit(8);
    UnregisterLogCallback(&CollectShapeLog);
    ASSERT_GE(s_ShapeLog.size(), 1u);
    EXPECT_EQ("Mesh Rock requires Read/Write Enabled to be set in the importer to work on the particle system shape module", s_ShapeLog[0]);
    // Starts after the first entry: the import warning must not come again, because the mesh
    // setting was cleared. The zero-area message may follow, since triangle placement still finds
    // no weight.
    for (size_t i = 1; i < s_ShapeLog.size(); ++i)
        EXPECT_EQ("Particle System is trying to spawn on a mesh with zero surface area", s_ShapeLog[i]);
    // The cleared reference is what keeps the second Emit from finding the unreadable mesh again.
    EXPECT_TRUE(system.GetModules().shape.m_Mesh.IsNull());
    // The particles keep the emitter's origin.
    for (const Vector3f& p : Positions(system))
        EXPECT_EQ(Vector3f(0, 0, 0), p);
}
}
