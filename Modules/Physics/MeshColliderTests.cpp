/*
 * Checks mesh colliders from both ends: the shape a collider ends up with, and the cooking code
 * beneath it. The fixture builds small meshes and colliders whose corners, heights and triangle
 * order are known, so the expected numbers can be worked out by hand. Some tests step the
 * simulation and look at where bodies come to rest. Others read the SDK shape, the mesh's
 * collision cache, ray hits or captured log messages directly. Several depend on the order of
 * calls, because a refused shape is reported at the next step and not at the call that caused it.
 */
#include "Modules/Physics/MeshCooking.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsTesting.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class MeshColliderTests : public PhysicsTests
{
protected:
    // Fills submesh 0 only. The mesh is recorded for TearDown, which destroys it, so a test must
    // not destroy it as well.
    Mesh& MakeMesh(const char* name, const std::vector<Vector3f>& positions, const std::vector<uint32_t>& triangles)
    {
        Mesh& mesh = *CreateObjectOfType<Mesh>();
        mesh.SetName(name);
        mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
        mesh.SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0, true);
        meshes.push_back(&mesh);
        return mesh;
    }

    // A square of the given half size in the XZ plane, facing up: triangle 0 has x < z,
    // triangle 1 has x > z.
    Mesh& Floor(float half)
    {
        // The corner order decides which way the triangles face. With half = 1, triangle 0 has
        // edges (0, 0, 2) and (2, 0, 2) from its first corner, and their cross product is (0, 4,
        // 0), which points up. Both triangles share the diagonal x = z.
        return MakeMesh("Floor", {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}}, {0, 3, 2, 0, 2, 1});
    }

    // A closed unit cube around the origin, with 8 shared corners and 12 triangles.
    Mesh& Cube()
    {
        std::vector<Vector3f> corners;
        // The bits of i pick the sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary
        // 101) is therefore (0.5, -0.5, 0.5).
        for (int i = 0; i < 8; ++i)
            corners.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        // Two triangles per side, wound to face outward: 0, 2, 1 has the normal (0, 0, -1) on the
        // side at z = -0.5. The backface test relies on this winding.
        return MakeMesh("Cube", corners, {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    }

    // The mesh is assigned last, when the position and the convex switch are already in place, so
    // the shape is built from it as the wanted kind.
    MeshCollider& Collider(const char* name, Mesh& mesh, const Vector3f& position, bool convex = false)
    {
        GameObject& gameObject = MakeObject(name);
        gameObject.GetTransform().SetPosition(position);
        MeshCollider& collider = AddComponentOf<MeshCollider>(gameObject);
        collider.SetConvex(convex);
        collider.SetSharedMesh(&mesh);
        return collider;
    }

    void TearDown() override
    {
        // The meshes go first: their colliders let go of the shapes built from them.
        for (Mesh* mesh : meshes)
            DestroySingleObject(mesh);
        PhysicsTests::TearDown();
    }

    // Each mesh made by MakeMesh, kept until TearDown destroys them.
    std::vector<Mesh*> meshes;
};

TEST_F(MeshColliderTests, CollisionMeshDataMergesVerticesAtEqualPositionsUnlessWeldingIsSkipped)
{
    const float nan = std::nanf("");
    struct Case
    {
        const char* name;
        std::vector<Vector3f> positions;
        bool skipWelding;
        std::vector<Vector3f> vertices;
        // One entry per input vertex: the index of the output vertex that stands for it.
        std::vector<uint32_t> remap;
        std::vector<uint32_t> indices;
    };
    // All cases use the same triangles, 0 3 1, 2 3 4 and 4 3 5. In the first case input vertex 2
    // equals vertex 0 and vertex 4 equals vertex 1, so the remap is 0 1 0 2 1 3 and the triangle 2
    // 3 4 becomes 0 2 1. Output vertices keep the order in which their positions first appear.
    const Case cases[] = {
        {"repeated corners", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}, false, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}},
            {0, 1, 0, 2, 1, 3}, {0, 2, 1, 0, 2, 1, 1, 2, 3}},
        {"welding skipped", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}, true,
            {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}, {0, 1, 2, 3, 4, 5}, {0, 3, 1, 2, 3, 4, 4, 3, 5}},
        // Equal as numbers though their bits differ: one vertex.
        {"signed zero", {{0.0f, 1, 2}, {1, 0, 0}, {-0.0f, 1, 2}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}, false, {{0, 1, 2}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}},
            {0, 1, 0, 2, 1, 3}, {0, 2, 1, 0, 2, 1, 1, 2, 3}},
        // A NaN equals nothing, not even its own bits: every such vertex stays.
        {"not a number", {{nan, 0, 0}, {1, 0, 0}, {nan, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}, false,
            {{nan, 0, 0}, {1, 0, 0}, {nan, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {0, 1, 2, 3, 1, 4}, {0, 3, 1, 2, 3, 1, 1, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& mesh = MakeMesh(c.name, c.positions, {0, 3, 1, 2, 3, 4, 4, 3, 5});
        dynamic_array<Vector3f> vertices;
        dynamic_array<uint32_t> indices, remap;
        ASSERT_TRUE(GetCollisionMeshData(mesh, vertices, indices, remap, c.skipWelding));
        ASSERT_EQ(c.vertices.size(), vertices.size());
        // Compared by bytes, since a NaN would fail a comparison by value even when it was kept
        // correctly. This also pins down that the first of two merged vertices survives: the
        // signed zero case must keep the positive zero.
        for (size_t i = 0; i < vertices.size(); ++i)
            EXPECT_EQ(0, std::memcmp(&c.vertices[i], &vertices[i], sizeof(Vector3f))) << "vertex " << i;
        EXPECT_EQ(c.remap, std::vector<uint32_t>(remap.begin(), remap.end()));
        EXPECT_EQ(c.indices, std::vector<uint32_t>(indices.begin(), indices.end()));
    }
}

// The ball starts at x = 1, z = 1, right above the diagonal shared by the floor's two triangles,
// so it lands on an inner edge of the mesh.
TEST_F(MeshColliderTests, ABallFallsOntoATriangleMeshFloorAndRestsOnIt)
{
    MeshCollider& floor = Collider("Floor", Floor(10.0f), Vector3f(0, 0, 0));
    ASSERT_NE(nullptr, floor.GetShape());
    EXPECT_EQ(physx::PxGeometryType::eTRIANGLEMESH, floor.GetShape()->getGeometryType());
    GameObject& ball = Ball("Ball", Vector3f(1, 2, 1), 0.5f);
    float lowest = 2.0f;
    for (int i = 0; i < 200; ++i)
    {
        Steps(1);
        // The final height alone would not show a ball that sank in and was pushed out again. With
        // a radius of 0.5 its centre belongs at 0.5, so a lowest point above 0.4 limits the
        // sinking to less than 0.1.
        lowest = std::min(lowest, ball.GetTransform().GetPosition().y);
    }
    EXPECT_NEAR(0.5f, ball.GetTransform().GetPosition().y, 0.03f);
    EXPECT_GT(lowest, 0.4f);
}

TEST_F(MeshColliderTests, AConvexMeshBodyComesToRestOnTheGround)
{
    Ground();
    MeshCollider& crate = Collider("Crate", Cube(), Vector3f(0, 3, 0), true);
    AddComponentOf<Rigidbody>(crate.GetGameObject());
    ASSERT_NE(nullptr, crate.GetShape());
    EXPECT_EQ(physx::PxGeometryType::eCONVEXMESH, crate.GetShape()->getGeometryType());
    Steps(250);
    EXPECT_NEAR(0.5f, crate.GetGameObject().GetTransform().GetPosition().y, 0.03f);
}

TEST_F(MeshColliderTests, TwoTriangleMeshesAreNeverPairedWhileAMeshAndABoxAre)
{
    MeshCollider& floor = Collider("Floor", Floor(10.0f), Vector3f(0, 0, 0));
    MeshCollider& ledge = Collider("Ledge", Floor(4.0f), Vector3f(0, 0.1f, 0));
    MeshCollider& crate = Collider("Crate", Cube(), Vector3f(0, 3, 0), true);
    GameObject& box = Box("Box", Vector3f(0, 1, 0), Vector3f(1, 1, 1), false);
    ASSERT_NE(nullptr, floor.GetShape());
    ASSERT_NE(nullptr, ledge.GetShape());
    ASSERT_NE(nullptr, crate.GetShape());
    const physx::PxFilterData floorData = floor.GetShape()->getSimulationFilterData();
    // The concave floor has the bit 0x20 in addition to the 0x1 that the convex crate carries too.
    EXPECT_EQ(0x21u, floorData.word2);
    EXPECT_EQ(0x1u, crate.GetShape()->getSimulationFilterData().word2);
    physx::PxShape* boxShape = box.QueryComponent<BoxCollider>()->GetShape();
    ASSERT_NE(nullptr, boxShape);
    struct Pair
    {
        physx::PxFilterData other;
        bool suppressed;
    };
    // The floor is tested against another triangle mesh, a hull and a box. Only the first pair may
    // be suppressed.
    for (const Pair& pair : {Pair {ledge.GetShape()->getSimulationFilterData(), true}, Pair {crate.GetShape()->getSimulationFilterData(), false},
             Pair {boxShape->getSimulationFilterData(), false}})
    {
        physx::PxPairFlags flags;
        // The filter function is called directly, so the result depends only on the two shapes'
        // filter data and not on a simulation step finding the pair.
        const physx::PxFilterFlags result = PhysicsFilterShader(0, floorData, 0, pair.other, flags, nullptr, 0);
        EXPECT_EQ(pair.suppressed, result == physx::PxFilterFlags(physx::PxFilterFlag::eSUPPRESS)) << pair.other.word2;
    }
}

TEST_F(MeshColliderTests, CollidersOnOneMeshShareOneCookedMeshUntilTheMeshChanges)
{
    Mesh& mesh = Floor(2.0f);
    MeshCollider& a = Collider("A", mesh, Vector3f(0, 0, 0));
    MeshCollider& b = Collider("B", mesh, Vector3f(10, 0, 0));
    physx::PxTriangleMeshGeometry ga, gb;
    ASSERT_TRUE(a.GetShape()->getTriangleMeshGeometry(ga));
    ASSERT_TRUE(b.GetShape()->getTriangleMeshGeometry(gb));
    EXPECT_TRUE(a.UsesSharedMesh());
    EXPECT_EQ(ga.triangleMesh, gb.triangleMesh);
    EXPECT_EQ(mesh.GetCollisionMeshCache().triangleMesh, ga.triangleMesh);

    // Scaled along one axis, the SDK scales the shared mesh.
    b.GetGameObject().GetTransform().SetLocalScale(Vector3f(2, 1, 1));
    // Carries the new scale over to the shape without a simulation step. The geometry is then
    // fetched again, because gb holds a copy from before the change.
    manager->SyncTransforms();
    ASSERT_TRUE(b.GetShape()->getTriangleMeshGeometry(gb));
    EXPECT_TRUE(b.UsesSharedMesh());
    EXPECT_EQ(ga.triangleMesh, gb.triangleMesh);
    EXPECT_EQ(2.0f, gb.scale.scale.x);

    // Once the data moved on, new shapes cook their own.
    const Vector3f moved[] = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-3, 0, 2}};
    // By now the mesh has been cooked for A and B, so new vertices leave the cached collision mesh
    // out of date and the cache is marked as changed. C must not pick up that old data.
    mesh.SetVertices(moved, 4);
    EXPECT_TRUE(mesh.GetCollisionMeshCache().IsChanged());
    MeshCollider& c = Collider("C", mesh, Vector3f(20, 0, 0));
    physx::PxTriangleMeshGeometry gc;
    ASSERT_TRUE(c.GetShape()->getTriangleMeshGeometry(gc));
    EXPECT_FALSE(c.UsesSharedMesh());
    EXPECT_NE(ga.triangleMesh, gc.triangleMesh);
}

// The counterpart of the test above: no collider has cooked this mesh yet, so there is no cached
// data that the new vertices could outdate.
TEST_F(MeshColliderTests, AMeshThatChangesBeforeCookingStaysUnmarked)
{
    Mesh& mesh = Floor(1.0f);
    const Vector3f moved[] = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-3, 0, 2}};
    mesh.SetVertices(moved, 4);
    EXPECT_FALSE(mesh.GetCollisionMeshCache().IsChanged());
}

// Preparing a mesh cooks ahead only the kinds its usage flags name: 0x4 triangles, 0x2 a hull.
TEST_F(MeshColliderTests, PreparingAMeshCooksOnlyTheKindsItsUsageFlagsName)
{
    struct Case
    {
        int32_t flags;
        bool triangles;
        bool hull;
    };
    for (const Case c : {Case {0, false, false}, Case {0x4, true, false}, Case {0x2, false, true}, Case {0x6, true, true}})
    {
        // A new cube for each case, so nothing cooked for an earlier set of flags can satisfy this
        // one.
        Mesh& mesh = Cube();
        CollisionMeshCache& cache = mesh.GetCollisionMeshCache();
        cache.Prepare(mesh, c.flags);
        EXPECT_EQ(c.triangles, cache.triangleMesh != nullptr) << c.flags;
        EXPECT_EQ(c.hull, cache.convexMesh != nullptr) << c.flags;
        cache.Release();
        EXPECT_EQ(nullptr, cache.triangleMesh);
        EXPECT_EQ(nullptr, cache.convexMesh);
    }
}

TEST_F(MeshColliderTests, AMirroredConcaveColliderCooksItsOwnMeshWhichNeedsAReadableMesh)
{
    Mesh& mesh = Floor(2.0f);
    MeshCollider& mirrored = Collider("Mirrored", mesh, Vector3f(0, 0, 0));
    // Negating one axis reverses the winding: the floor's triangles would face down if their
    // corner order were taken as it is.
    mirrored.GetGameObject().GetTransform().SetLocalScale(Vector3f(-1, 1, 1));
    // Clearing the mesh and assigning it again builds the shape anew, now with the mirrored scale
    // already in place.
    mirrored.SetSharedMesh(nullptr);
    mirrored.SetSharedMesh(&mesh);
    ASSERT_NE(nullptr, mirrored.GetShape());
    EXPECT_FALSE(mirrored.UsesSharedMesh());
    // Still a floor facing up: a ball lands on it.
    GameObject& ball = Ball("Ball", Vector3f(0.5f, 1, 0.5f), 0.25f);
    Steps(100);
    EXPECT_NEAR(0.25f, ball.GetTransform().GetPosition().y, 0.03f);

    // A private mesh is cooked from the mesh's own vertices, and GetCollisionMeshData refuses to
    // read those from a mesh that is not readable. The collider is then left without a shape.
    mesh.SetIsReadable(false);
    ScopedLogCapture log;
    mirrored.SetSharedMesh(nullptr);
    mirrored.SetSharedMesh(&mesh);
    EXPECT_EQ(nullptr, mirrored.GetShape());
    // Only the first message is compared, and further ones may follow it.
    ASSERT_GE(log.Count(), 1u);
    EXPECT_EQ("This MeshCollider requires the mesh to be marked as readable in order to be usable with the given transform.", log.Messages()[0]);
}

TEST_F(MeshColliderTests, RefusedCombinationsHaveNoShapeAndSayWhy)
{
    Mesh& mesh = Floor(1.0f);
    ScopedLogCapture log;
    MeshCollider& onBody = Collider("OnBody", mesh, Vector3f(0, 5, 0));
    AddComponentOf<Rigidbody>(onBody.GetGameObject());
    onBody.SetSharedMesh(nullptr);
    onBody.SetSharedMesh(&mesh);
    EXPECT_EQ(nullptr, onBody.GetShape());
    // The shape is refused at once, but the message is held back until the next step.
    EXPECT_EQ(0u, log.Count());
    Steps(1);
    ASSERT_EQ(1u, log.Count());
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the message begins with this text.
    EXPECT_EQ(0u, log.Messages()[0].rfind("Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Zizav 5.", 0));
    EXPECT_NE(std::string::npos, log.Messages()[0].find("Mesh name \"Floor\""));

    MeshCollider& concave = Collider("Concave", mesh, Vector3f(5, 0, 0));
    // Unlike the refusal above, this one is logged during the call, and the trigger switch stays
    // off.
    concave.SetIsTrigger(true);
    EXPECT_FALSE(concave.GetIsTrigger());
    // The capture still holds the earlier message about the body, so the newest one is read from
    // the back.
    EXPECT_EQ("Triggers on concave MeshColliders are not supported", log.Messages().back());

    // A flat mesh has no hull.
    MeshCollider& flat = Collider("Flat", mesh, Vector3f(10, 0, 0), true);
    // All four corners lie in one plane, so there is no volume to build a hull around.
    EXPECT_EQ(nullptr, flat.GetShape());
    EXPECT_EQ(0u, log.Messages().back().rfind("Failed to create Convex Mesh from source mesh \"Floor\".", 0));
}

// A concave shape may sit only on a kinematic actor: it goes when its body turns dynamic and
// comes back when the body turns kinematic again.
TEST_F(MeshColliderTests, AConcaveColliderFollowsItsBodysKinematicSwitch)
{
    Mesh& mesh = Floor(1.0f);
    MeshCollider& concave = Collider("Concave", mesh, Vector3f(0, 5, 0));
    Rigidbody& body = AddComponentOf<Rigidbody>(concave.GetGameObject());
    body.SetUseGravity(false);
    // A body added without further settings is dynamic, which already removes the shape the
    // collider had on its own.
    EXPECT_EQ(nullptr, concave.GetShape());
    body.SetIsKinematic(true);
    ASSERT_NE(nullptr, concave.GetShape());
    EXPECT_EQ(physx::PxGeometryType::eTRIANGLEMESH, concave.GetShape()->getGeometryType());
    EXPECT_EQ(&body, concave.GetAttachedRigidbody());

    ScopedLogCapture log;
    body.SetIsKinematic(false);
    EXPECT_EQ(nullptr, concave.GetShape());
    EXPECT_FALSE(body.GetIsKinematic());
    Steps(1);
    // The shape was refused twice before this step, when the body was added and when it turned
    // dynamic again, yet only one message is expected.
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(0u, log.Messages()[0].rfind("Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Zizav 5.", 0));
    body.SetIsKinematic(true);
    ASSERT_NE(nullptr, concave.GetShape());
    EXPECT_EQ(&body, concave.GetAttachedRigidbody());
}

// Reports wait for the next step, so a queued one can outlive its collider. Destroying the
// collider has to drop it.
TEST_F(MeshColliderTests, ARefusalQueuedByAColliderThatIsDestroyedBeforeTheStepIsNotReported)
{
    Mesh& mesh = Floor(1.0f);
    MeshCollider& concave = Collider("Concave", mesh, Vector3f(0, 5, 0));
    AddComponentOf<Rigidbody>(concave.GetGameObject());
    ASSERT_EQ(nullptr, concave.GetShape());
    // Started after the refusal, which is early enough because nothing is logged before the step.
    ScopedLogCapture log;
    DestroyObjectImmediate(&concave);
    Steps(1);
    EXPECT_EQ(0u, log.Count());
}

TEST_F(MeshColliderTests, RaysNameTheTriangleOfConcaveMeshesOnly)
{
    Collider("Floor", Floor(2.0f), Vector3f(0, 0, 0));
    Collider("Crate", Cube(), Vector3f(10, 0.5f, 0), true);
    PhysXRaycast& queries = *GetPhysXRaycast();
    RaycastHit hit;
    // The hit's barycentric coordinates on its triangle: weights of the second and third corner.
    struct Case
    {
        float x, z;
        int faceID;
        float u, v;
    };
    // The first ray meets triangle 0, with corners (-2, -2), (-2, 2) and (2, 2) in x and z. From
    // the first corner the point is (-2 + 4v, -2 + 4u + 4v), and (-1, 1) gives v = 0.25 and u =
    // 0.5. In triangle 1 the last two corners are (2, 2) and (2, -2), so (1, -1) gives u = 0.25
    // and v = 0.5. The crate is a hull, so it reports face -1 and zero coordinates.
    for (const Case c : {Case {-1.0f, 1.0f, 0, 0.5f, 0.25f}, Case {1.0f, -1.0f, 1, 0.25f, 0.5f}, Case {10.0f, 0.0f, -1, 0.0f, 0.0f}})
    {
        ASSERT_TRUE(queries.Raycast(Ray(Vector3f(c.x, 5, c.z), Vector3f(0, -1, 0)), 100.0f, ~0, kQueryTriggerUseGlobal, hit)) << c.x;
        EXPECT_EQ(c.faceID, hit.faceID) << c.x;
        EXPECT_NEAR(c.u, hit.uv.x, 1e-4f) << c.x;
        EXPECT_NEAR(c.v, hit.uv.y, 1e-4f) << c.x;
        const dynamic_array<RaycastHit>& all = queries.RaycastAll(Ray(Vector3f(c.x, 5, c.z), Vector3f(0, -1, 0)), 100.0f, ~0, kQueryTriggerUseGlobal);
        // The floor ends at x = 2 and the crate starts at x = 9.5, so each ray can meet only one
        // collider.
        ASSERT_EQ(1u, all.size()) << c.x;
        EXPECT_NEAR(c.u, all[0].uv.x, 1e-4f) << c.x;
        EXPECT_NEAR(c.v, all[0].uv.y, 1e-4f) << c.x;
    }
}

// The cube is left concave on purpose, so its triangles have a front and a back. From the centre,
// each triangle is seen from behind.
TEST_F(MeshColliderTests, ARayFromInsideAClosedMeshHitsItsInnerFacesOnlyWhenQueriesHitBackfaces)
{
    Collider("Box", Cube(), Vector3f(0, 0, 0));
    PhysXRaycast& queries = *GetPhysXRaycast();
    const Ray inside(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    const Ray outside(Vector3f(-5, 0, 0), Vector3f(1, 0, 0));
    RaycastHit hit;
    EXPECT_FALSE(queries.Raycast(inside, 10.0f, ~0, kQueryTriggerUseGlobal, hit));
    EXPECT_TRUE(queries.RaycastAll(inside, 10.0f, ~0, kQueryTriggerUseGlobal).empty());
    ASSERT_TRUE(queries.Raycast(outside, 10.0f, ~0, kQueryTriggerUseGlobal, hit));
    EXPECT_NEAR(4.5f, hit.distance, 1e-3f);

    manager->SetQueriesHitBackfaces(true);
    ASSERT_TRUE(queries.Raycast(inside, 10.0f, ~0, kQueryTriggerUseGlobal, hit));
    EXPECT_NEAR(0.5f, hit.distance, 1e-3f);
    // From outside, the front face at x = -0.5 is still the nearest hit, 5 - 0.5 = 4.5 away, so
    // turning the setting on must not change this result.
    ASSERT_TRUE(queries.Raycast(outside, 10.0f, ~0, kQueryTriggerUseGlobal, hit));
    EXPECT_NEAR(4.5f, hit.distance, 1e-3f);
    manager->SetQueriesHitBackfaces(false);
}

TEST_F(MeshColliderTests, CookedBytesRoundTripAndDamagedOnesAreRefused)
{
    Mesh& cube = Cube();
    std::vector<uint8_t> convexBytes, triangleBytes;
    ASSERT_TRUE(CookCollisionMesh(cube, true, false, false, convexBytes));
    ASSERT_TRUE(CookCollisionMesh(cube, false, false, false, triangleBytes));
    // Kind 1 reads a hull and kind 0 a triangle mesh. The caller owns the result and has to cast
    // it to the matching SDK type before releasing it.
    void* convex = CreateMeshFromCookedBytes(1, convexBytes.data(), convexBytes.size());
    ASSERT_NE(nullptr, convex);
    EXPECT_EQ(8u, static_cast<physx::PxConvexMesh*>(convex)->getNbVertices());
    static_cast<physx::PxConvexMesh*>(convex)->release();
    void* triangles = CreateMeshFromCookedBytes(0, triangleBytes.data(), triangleBytes.size());
    ASSERT_NE(nullptr, triangles);
    EXPECT_EQ(12u, static_cast<physx::PxTriangleMesh*>(triangles)->getNbTriangles());
    static_cast<physx::PxTriangleMesh*>(triangles)->release();

    std::vector<uint8_t> badIndex = triangleBytes;
    const uint32_t outside = 99;
    // Byte 112: the first 16 bytes and then eight positions of 12 bytes each, which leads to the
    // first triangle index. Index 99 is out of range for a mesh with 8 vertices.
    std::memcpy(badIndex.data() + 16 + 8 * 12, &outside, 4);
    std::vector<uint8_t> hugeCount = triangleBytes;
    const uint32_t huge = 0x7FFFFFFF;
    std::memcpy(hugeCount.data() + 12, &huge, 4);
    std::vector<uint8_t> truncated(triangleBytes.begin(), triangleBytes.end() - 4);
    // The hull's bytes are undamaged but of the wrong kind, and must be refused here just like the
    // damaged ones.
    for (std::vector<uint8_t>* bytes : {&badIndex, &hugeCount, &truncated, &convexBytes})
        EXPECT_EQ(nullptr, CreateMeshFromCookedBytes(0, bytes->data(), bytes->size()));
    EXPECT_EQ(nullptr, CreateMeshFromCookedBytes(1, triangleBytes.data(), triangleBytes.size()));
    // With no data the stream supplies 64 zero bytes, which are not a cooked mesh.
    EXPECT_EQ(nullptr, CreateMeshFromCookedBytes(1, nullptr, 64));

    // A flat mesh cooks no hull and leaves no bytes.
    std::vector<uint8_t> none = {1, 2, 3};
    ScopedLogCapture log;
    EXPECT_FALSE(CookCollisionMesh(Floor(1.0f), true, false, false, none));
    // The vector held three bytes before the call, so this shows that a failed cooking clears its
    // target.
    EXPECT_TRUE(none.empty());
}

TEST(MemoryStreamTests, FillingTheFreeSpaceExactlyStillGrows)
{
    MemoryStream stream;
    std::vector<uint8_t> bytes(4096, 7);
    stream.write(bytes.data(), 100);
    EXPECT_EQ(4096u, stream.GetCapacity());
    // 100 + 3996 fills the 4096 bytes exactly. The stream grows as soon as the end is reached and
    // not only when it is passed, so another 4096 bytes are added.
    stream.write(bytes.data(), 3996);
    EXPECT_EQ(8192u, stream.GetCapacity());
    std::vector<uint8_t> large(10000, 1);
    stream.write(large.data(), static_cast<uint32_t>(large.size()));
    // A write of more than 4096 bytes adds twice its own size: 8192 + 2 * 10000 = 28192.
    EXPECT_EQ(8192u + 20000u, stream.GetCapacity());
    std::vector<uint8_t> back(stream.GetSize() + 10);
    // Ten bytes more are requested than were written. The read returns the 14096 that exist, and
    // the next one returns 0.
    EXPECT_EQ(stream.GetSize(), stream.read(back.data(), static_cast<uint32_t>(back.size())));
    EXPECT_EQ(0u, stream.read(back.data(), 1));
}
}
