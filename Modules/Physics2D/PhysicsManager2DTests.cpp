#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class PhysicsManager2DTests : public GameObjectTest
{
protected:
    void TearDown() override
    {
        DestroyRootGameObjects();
        GameObjectTest::TearDown();
    }

    void RegisterTestClasses() override
    {
        Behaviour::RegisterClass();
        Rigidbody2D::RegisterClass();
        Collider2D::RegisterClass();
        BoxCollider2D::RegisterClass();
        CircleCollider2D::RegisterClass();
    }

    PhysicsManager2D& Manager() { return *GetPhysicsManager2D(); }

    // A box of the size centred at the position, with a body of the given type unless type < 0.
    BoxCollider2D& Box(const char* name, const Vector3f& at, const Vector2f& size, int bodyType = -1)
    {
        GameObject& object = CreateGameObjectWithComponents(name, "Transform", nullptr);
        object.GetTransform().SetPosition(at);
        if (bodyType >= 0)
        {
            auto* body = static_cast<Rigidbody2D*>(AddComponent(object, TypeOf<Rigidbody2D>()));
            body->SetBodyType(bodyType);
        }
        auto* box = static_cast<BoxCollider2D*>(AddComponent(object, TypeOf<BoxCollider2D>()));
        box->SetSize(size);
        return *box;
    }

    // One block: lane 0 moves from start to end with the radius, the other lanes are past the end.
    static ParticleCollisionQueryBlock Drop(const Vector3f& start, const Vector3f& end, float radius)
    {
        ParticleCollisionQueryBlock block {};
        for (int lane = 0; lane < 4; ++lane)
        {
            block.index[lane] = lane == 0 ? 0 : 1;
            for (int a = 0; a < 3; ++a)
            {
                block.start[a][lane] = start[a];
                block.end[a][lane] = end[a];
            }
            block.radius[lane] = radius;
        }
        return block;
    }

    static ParticleCollisionOptions Options()
    {
        ParticleCollisionOptions options {};
        options.collidesWith = 0xFFFFFFFFu;
        options.maxCollisionShapes = 16;
        return options;
    }

    struct Result
    {
        std::vector<ParticleCollisionRecord> records;
        std::vector<ParticleColliderForce> forces;
        bool dirty = false;
    };

    Result Query(const ParticleCollisionQueryBlock& block, const ParticleCollisionOptions& options, int32_t endIndex = 1)
    {
        Result result;
        const float dt[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        Manager().ParticleCollisionQuery(dt, &block, 1, endIndex, options, result.records, result.forces, result.dirty);
        return result;
    }
};

TEST_F(PhysicsManager2DTests, ParticlesHitTheFirstUsableColliderOnTheirWayWithTheContactPushedOut)
{
    // A floor whose top is at y = 1; a particle of radius 0.1 falls from 3 to 0.
    BoxCollider2D& floor = Box("Floor", Vector3f(0, 0, 0), Vector2f(4, 2));
    const ParticleCollisionQueryBlock fall = Drop(Vector3f(0.5f, 3, 7), Vector3f(0.5f, 0, 7), 0.1f);
    Result hit = Query(fall, Options());
    ASSERT_EQ(1u, hit.records.size());
    const ParticleCollisionRecord& r = hit.records[0];
    EXPECT_EQ(0, r.particle);
    EXPECT_NEAR(0.0f, r.normal[0], 1e-5f);
    EXPECT_NEAR(1.0f, r.normal[1], 1e-5f);
    EXPECT_EQ(0.0f, r.normal[2]);
    EXPECT_NEAR(0.5f, r.point[0], 1e-4f);
    // The centre one radius above the top, within Box2D's slop.
    EXPECT_NEAR(1.1f, r.point[1], 0.02f);
    EXPECT_EQ(7.0f, r.point[2]);
    EXPECT_NEAR(-1.0f, r.motion[1], 1e-5f);
    EXPECT_EQ(floor.GetInstanceID(), r.colliderInstanceID);
    EXPECT_EQ(floor.GetInstanceID(), r.bodyInstanceID);
    EXPECT_TRUE(hit.forces.empty());

    struct Case
    {
        const char* what;
        float radius;
        int maxShapes;
        int32_t endIndex;
        size_t records;
    };
    const Case cases[] = {
        {"a tiny particle never collides", 0.0001f, 16, 1, 0},
        {"no candidates allowed", 0.1f, 0, 1, 0},
        {"a lane past the live count", 0.1f, 16, 0, 0},
        {"a normal particle", 0.1f, 16, 1, 1},
    };
    for (const Case& c : cases)
    {
        ParticleCollisionOptions options = Options();
        options.maxCollisionShapes = c.maxShapes;
        EXPECT_EQ(c.records, Query(Drop(Vector3f(0.5f, 3, 0), Vector3f(0.5f, 0, 0), c.radius), options, c.endIndex).records.size()) << c.what;
    }
    // A particle that misses the floor's side finds nothing.
    EXPECT_TRUE(Query(Drop(Vector3f(5, 3, 0), Vector3f(5, 0, 0), 0.1f), Options()).records.empty());

    // A second floor higher up is met first.
    BoxCollider2D& shelf = Box("Shelf", Vector3f(0.5f, 2, 0), Vector2f(1, 0.5f));
    hit = Query(fall, Options());
    ASSERT_EQ(1u, hit.records.size());
    EXPECT_EQ(shelf.GetInstanceID(), hit.records[0].colliderInstanceID);
    EXPECT_NEAR(2.35f, hit.records[0].point[1], 0.02f);

    // Triggers and layers outside the mask are passed through.
    shelf.SetIsTrigger(true);
    EXPECT_EQ(floor.GetInstanceID(), Query(fall, Options()).records.at(0).colliderInstanceID);
    shelf.SetIsTrigger(false);
    shelf.GetGameObject().SetLayer(5);
    ParticleCollisionOptions masked = Options();
    masked.collidesWith = ~(1u << 5);
    EXPECT_EQ(floor.GetInstanceID(), Query(fall, masked).records.at(0).colliderInstanceID);
    EXPECT_EQ(shelf.GetInstanceID(), Query(fall, Options()).records.at(0).colliderInstanceID);
}

TEST_F(PhysicsManager2DTests, OnlyDynamicBodiesAreHitWhenAskedAndOnlyTheyArePushed)
{
    BoxCollider2D& crate = Box("Crate", Vector3f(0, 0, 0), Vector2f(2, 2), Rigidbody2D::kDynamic);
    Rigidbody2D& body = *crate.GetGameObject().QueryComponent<Rigidbody2D>();
    ASSERT_EQ(&body, crate.GetAttachedRigidbody());
    const ParticleCollisionQueryBlock fall = Drop(Vector3f(0, 3, 0), Vector3f(0, 0, 0), 0.1f);
    ParticleCollisionOptions options = Options();
    options.colliderForce = 2.0f;
    EXPECT_TRUE(Query(fall, options).records.empty());

    options.collidesWithDynamic = true;
    Result hit = Query(fall, options);
    ASSERT_EQ(1u, hit.records.size());
    EXPECT_EQ(crate.GetInstanceID(), hit.records[0].colliderInstanceID);
    EXPECT_EQ(body.GetInstanceID(), hit.records[0].bodyInstanceID);
    ASSERT_EQ(1u, hit.forces.size());
    EXPECT_TRUE(hit.dirty);
    // Along the motion: straight down with the collider force, at the contact below the centre.
    EXPECT_EQ(body.GetInstanceID(), hit.forces[0].bodyInstanceID);
    EXPECT_NEAR(0.0f, hit.forces[0].force[0], 1e-5f);
    EXPECT_NEAR(-2.0f, hit.forces[0].force[1], 1e-5f);
    EXPECT_NEAR(1.0f, hit.forces[0].point[1], 0.02f);

    // Speed (6 per second) and size (pi r^2) scale it; the angle of a head-on hit keeps it.
    options.multiplyColliderForceByParticleSpeed = true;
    options.multiplyColliderForceByParticleSize = true;
    options.multiplyColliderForceByCollisionAngle = true;
    EXPECT_NEAR(-2.0f * 6.0f * 3.14159265f * 0.01f, Query(fall, options).forces.at(0).force[1], 1e-4f);

    // The pushes move the body once the world steps.
    std::vector<ParticleColliderForce> forces = hit.forces;
    Manager().ApplyColliderForces(forces);
    EXPECT_TRUE(forces.empty());
    // One step of 0.02: gravity gives -0.1962, the push of 2 on the mass of 1 another -0.04.
    Manager().GetWorld()->Step(0.02f, 8, 3);
    EXPECT_NEAR(-0.2362f, body.GetVelocity().y, 1e-3f);

    // A kinematic body is hit but not pushed; a destroyed body's push is dropped.
    body.SetBodyType(Rigidbody2D::kKinematic);
    ASSERT_NE(nullptr, body.GetBody());
    hit = Query(fall, options);
    ASSERT_EQ(1u, hit.records.size());
    EXPECT_TRUE(hit.forces.empty());
    EXPECT_TRUE(Manager().IsRigidbodyKinematic(body));
    std::vector<ParticleColliderForce> stale = {{body.GetInstanceID() + 1000, {1, 1, 0}, {0, 0, 0}}};
    Manager().ApplyColliderForces(stale);
    EXPECT_TRUE(stale.empty());
}

TEST_F(PhysicsManager2DTests, BodiesAndCollidersFollowTheirTransformsWhenSynced)
{
    BoxCollider2D& floor = Box("Floor", Vector3f(0, 0, 0), Vector2f(2, 2));
    const ParticleCollisionQueryBlock fall = Drop(Vector3f(10, 3, 0), Vector3f(10, 0, 0), 0.1f);
    EXPECT_TRUE(Query(fall, Options()).records.empty());
    floor.GetGameObject().GetTransform().SetPosition(Vector3f(10, 0, 0));
    // Without a sync the world still has the old pose.
    Manager().SetAutoSyncTransforms(false);
    Manager().AutoSyncTransforms();
    EXPECT_TRUE(Query(fall, Options()).records.empty());
    Manager().SetAutoSyncTransforms(true);
    Manager().AutoSyncTransforms();
    EXPECT_EQ(1u, Query(fall, Options()).records.size());

    // A rigid body added later carries the collider and moves with its transform.
    auto* body = static_cast<Rigidbody2D*>(AddComponent(floor.GetGameObject(), TypeOf<Rigidbody2D>()));
    body->SetBodyType(Rigidbody2D::kStatic);
    ASSERT_EQ(body, floor.GetAttachedRigidbody());
    ASSERT_EQ(1u, floor.GetFixtures().size());
    floor.GetGameObject().GetTransform().SetPosition(Vector3f(20, 0, 0));
    EXPECT_EQ(20.0f, body->GetPosition().x);
    EXPECT_TRUE(Query(fall, Options()).records.empty());
    EXPECT_EQ(1u, Query(Drop(Vector3f(20, 3, 0), Vector3f(20, 0, 0), 0.1f), Options()).records.size());

    // Disabled, the collider leaves the world.
    floor.SetEnabled(false);
    EXPECT_TRUE(floor.GetFixtures().empty());
    EXPECT_TRUE(Query(Drop(Vector3f(20, 3, 0), Vector3f(20, 0, 0), 0.1f), Options()).records.empty());
}

TEST_F(PhysicsManager2DTests, ParticleBlocksOverlapCollidersTheyStartInOrCrossWhateverTheirRadius)
{
    BoxCollider2D& box = Box("Gate", Vector3f(0, 0, 0), Vector2f(2, 2));
    box.SetIsTrigger(true);
    CircleCollider2D& ring = *static_cast<CircleCollider2D*>(AddComponent(CreateGameObjectWithComponents("Ring", "Transform", nullptr), TypeOf<CircleCollider2D>()));
    ring.GetGameObject().GetTransform().SetPosition(Vector3f(10, 0, 0));
    ring.SetRadius(1.0f);
    struct Case
    {
        Vector2f previous, current;
        int32_t inBox, inRing;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, 1, 0}, // resting inside
        {{0, 3}, {0, -3}, 1, 0},            // crossing
        {{0, 3}, {0, 1.5f}, 0, 0},          // stopping short: the radius does not count
        {{1.5f, 0}, {8.5f, 0}, 0, 0},       // moving away from the box, short of the ring
        {{0.5f, 0}, {8.5f, 0}, 1, 0},       // leaving the box
        {{8, 0}, {9.5f, 0}, 0, 1},          // into the ring
        {{12, 0}, {11.2f, 0}, 0, 0},        // short of the ring
    };
    for (const Case& c : cases)
    {
        ParticleTriggerBlock block {};
        for (int lane = 0; lane < 4; ++lane)
        {
            block.previous[0][lane] = c.previous.x;
            block.previous[1][lane] = c.previous.y;
            block.current[0][lane] = c.current.x;
            block.current[1][lane] = c.current.y;
            block.radius[lane] = 5.0f;
        }
        const Zizav::Component* onlyBox[] = {&box};
        const Zizav::Component* onlyRing[] = {&ring};
        ParticleTriggerBlock forBox = block, forRing = block;
        Manager().OverlapParticleBlocks(&forBox, 1, onlyBox, 1);
        Manager().OverlapParticleBlocks(&forRing, 1, onlyRing, 1);
        EXPECT_EQ(c.inBox, forBox.result[3]) << c.previous.x << "," << c.previous.y;
        EXPECT_EQ(c.inRing, forRing.result[3]) << c.previous.x << "," << c.previous.y;
    }
    // A disabled collider has no shapes to be in.
    box.SetEnabled(false);
    ParticleTriggerBlock inside {};
    const Zizav::Component* onlyBox[] = {&box};
    Manager().OverlapParticleBlocks(&inside, 1, onlyBox, 1);
    EXPECT_EQ(0, inside.result[0]);
}

TEST_F(PhysicsManager2DTests, TheInterfaceGivesABodysVelocityAndKindAndIsGoneAfterCleanUp)
{
    ASSERT_EQ(GetPhysicsManager2D(), GetIPhysics2D());
    GameObject& object = CreateGameObjectWithComponents("Body", "Transform", nullptr);
    auto* body = static_cast<Rigidbody2D*>(AddComponent(object, TypeOf<Rigidbody2D>()));
    body->SetVelocity(Vector2f(3, -4));
    float v[2] = {0, 0};
    GetIPhysics2D()->GetRigidbodyVelocity(*body, v);
    EXPECT_EQ(3.0f, v[0]);
    EXPECT_EQ(-4.0f, v[1]);
    EXPECT_FALSE(GetIPhysics2D()->IsRigidbodyKinematic(*body));
    body->SetBodyType(Rigidbody2D::kKinematic);
    EXPECT_TRUE(GetIPhysics2D()->IsRigidbodyKinematic(*body));
    // Components outlive the world safely.
    BoxCollider2D& box = Box("Box", Vector3f(0, 0, 0), Vector2f(1, 1));
    Manager().DestroyWorld();
    EXPECT_EQ(nullptr, body->GetBody());
    EXPECT_TRUE(box.GetFixtures().empty());
    box.SetSize(Vector2f(2, 2));
    DestroyGameObjectHierarchy(object);
    const ParticleCollisionQueryBlock fall = Drop(Vector3f(0, 3, 0), Vector3f(0, 0, 0), 0.1f);
    EXPECT_TRUE(Query(fall, Options()).records.empty());
}
}
