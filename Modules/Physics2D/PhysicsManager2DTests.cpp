#include "Modules/Physics2D/Physics2DTesting.h"

#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Platform/Core/queues/Clock.h"
#include "PlatformDependent/iPhonePlayer/PlatformTime.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class PhysicsManager2DTests : public Physics2DTests
{
protected:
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
        int32_t index;
    };
    const Case cases[] = {
        {"a tiny particle never collides", 0.0001f, 16, 1, 0, 0},
        {"no candidates allowed", 0.1f, 0, 1, 0, 0},
        {"a lane past the live count", 0.1f, 16, 0, 0, 0},
        {"a normal particle", 0.1f, 16, 1, 1, 0},
        {"an index with the top bit set is past every count", 0.1f, 16, 1, 0, -1},
        {"a negative live count", 0.1f, 16, -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        ParticleCollisionOptions options = Options();
        options.maxCollisionShapes = c.maxShapes;
        ParticleCollisionQueryBlock block = Drop(Vector3f(0.5f, 3, 0), Vector3f(0.5f, 0, 0), c.radius);
        block.index[0] = c.index;
        EXPECT_EQ(c.records, Query(block, options, c.endIndex).records.size()) << c.what;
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

TEST_F(PhysicsManager2DTests, ParticleBlocksOverlapSolidCollidersTheyStartInOrCrossWhateverTheirRadius)
{
    BoxCollider2D& box = Box("Gate", Vector3f(0, 0, 0), Vector2f(2, 2));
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
    // A trigger collider never counts, and a disabled one has no shapes to be in.
    const Zizav::Component* onlyBox[] = {&box};
    ParticleTriggerBlock resting {};
    resting.previous[0][0] = resting.current[0][0] = 0.5f;
    Manager().TestParticleTriggers(&resting, 1, onlyBox, 1);
    EXPECT_EQ(1, resting.result[0]);
    box.SetIsTrigger(true);
    ParticleTriggerBlock asTrigger {};
    asTrigger.previous[0][0] = asTrigger.current[0][0] = 0.5f;
    Manager().TestParticleTriggers(&asTrigger, 1, onlyBox, 1);
    EXPECT_EQ(0, asTrigger.result[0]);
    box.SetIsTrigger(false);
    box.SetEnabled(false);
    ParticleTriggerBlock inside {};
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

namespace
{
class PhysicsStep2DTests : public Physics2DTests
{
protected:
    void RegisterTestClasses() override
    {
        Physics2DTests::RegisterTestClasses();
        TimeManager::RegisterClass();
    }
};

TEST_F(PhysicsStep2DTests, BodiesAfterFixedStepsAreWhereABareBox2DWorldPutsThem)
{
    BoxCollider2D& floor = Box("Floor", Vector3f(0, -1, 0), Vector2f(20, 1));
    BoxCollider2D& crate = Box("Crate", Vector3f(0.3f, 4, 0), Vector2f(1, 1), Rigidbody2D::kDynamic);
    CircleCollider2D& ball = Ball("Ball", Vector3f(-2, 6, 0), 0.5f, Rigidbody2D::kDynamic);
    (void)floor;

    // The same scene in a world of its own, built as the colliders build theirs.
    b2World bare(b2Vec2(0.0f, -9.81f));
    const auto boxShape = [](float hx, float hy, float y) {
        b2PolygonShape shape;
        const b2Vec2 corners[4] = {{-hx, y - hy}, {hx, y - hy}, {hx, y + hy}, {-hx, y + hy}};
        shape.Set(corners, 4);
        shape.m_radius = 0.01f;
        return shape;
    };
    const auto addBody = [&](b2BodyType type, b2Vec2 at, const b2Shape& shape, float density) {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        def.angularDamping = type == b2_dynamicBody ? 0.05f : 0.0f;
        def.awake = type != b2_staticBody;
        b2Body* body = bare.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = density;
        fixture.friction = 0.4f;
        body->CreateFixture(&fixture);
        return body;
    };
    // The floor has no rigid body: its shape sits on a ground body at the origin. The dynamic
    // bodies weigh their rigid bodies' mass of 1.
    const b2PolygonShape floorShape = boxShape(10, 0.5f, -1), crateShape = boxShape(0.5f, 0.5f, 0);
    b2CircleShape ballShape;
    ballShape.m_radius = 0.5f;
    addBody(b2_staticBody, b2Vec2(0, 0), floorShape, 1.0f);
    b2Body* bareCrate = addBody(b2_dynamicBody, b2Vec2(0.3f, 4), crateShape, 1.0f);
    b2Body* bareBall = addBody(b2_dynamicBody, b2Vec2(-2, 6), ballShape, 1.0f / (b2_pi * 0.25f));

    for (int step = 0; step < 150; ++step)
    {
        Manager().Simulate(kStep);
        bare.Step(kStep, 8, 3);
    }
    // The bodies match exactly; the transforms show the last pose written before they slept.
    const b2Vec2 crateBody = BodyOf(crate).GetBody()->GetPosition();
    const b2Vec2 ballBody = BodyOf(ball).GetBody()->GetPosition();
    EXPECT_EQ(bareCrate->GetPosition().x, crateBody.x);
    EXPECT_EQ(bareCrate->GetPosition().y, crateBody.y);
    EXPECT_EQ(bareCrate->GetAngle(), BodyOf(crate).GetBody()->GetAngle());
    EXPECT_EQ(bareBall->GetPosition().x, ballBody.x);
    EXPECT_EQ(bareBall->GetPosition().y, ballBody.y);
    EXPECT_EQ(bareCrate->IsAwake(), BodyOf(crate).GetBody()->IsAwake());
    const Vector3f cratePosition = crate.GetGameObject().GetTransform().GetPosition();
    const Vector3f ballPosition = ball.GetGameObject().GetTransform().GetPosition();
    EXPECT_NEAR(crateBody.x, cratePosition.x, 1e-5f);
    EXPECT_NEAR(crateBody.y, cratePosition.y, 1e-5f);
    EXPECT_NEAR(ballBody.y, ballPosition.y, 1e-5f);
    // Both came to rest on the floor's top at y = -0.5.
    EXPECT_NEAR(0.0f, cratePosition.y, 0.03f);
    EXPECT_NEAR(0.0f, ballPosition.y, 0.03f);
}

TEST_F(PhysicsStep2DTests, TheStepIsRefusedBackwardsAndFromInsideAStepAndSkippedForAnEmptyWorld)
{
    ScopedLogCapture logs;
    // Only the ground body: nothing to step, still a success.
    EXPECT_TRUE(Manager().IsWorldEmpty());
    EXPECT_TRUE(Manager().Simulate(-1.0f));
    EXPECT_EQ(0u, logs.Count());

    CircleCollider2D& ball = Ball("Ball", Vector3f(0, 0, 0), 0.5f, Rigidbody2D::kDynamic);
    EXPECT_FALSE(Manager().Simulate(-0.01f));
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("Physics2D.Simulate(...) was called with a negative time.  This is not supported therefore the simulation was not run.", logs.Messages()[0]);
    EXPECT_EQ(0.0f, ball.GetGameObject().GetTransform().GetPosition().y);

    // A trigger callback that steps again is refused with the callback message.
    CircleCollider2D& zone = Ball("Zone", Vector3f(0, -0.2f, 0), 1.0f);
    zone.SetIsTrigger(true);
    Physics2DRecorder& recorder = AddComponentOf<Physics2DRecorder>(ball.GetGameObject());
    bool nested = true;
    static bool* s_Nested;
    s_Nested = &nested;
    recorder.onMessage = [](Physics2DRecorder&) { *s_Nested = GetPhysicsManager2D()->Simulate(0.02f); };
    logs.Clear();
    EXPECT_TRUE(Manager().Simulate(kStep));
    EXPECT_EQ(1, recorder.Count("OnTriggerEnter2D Zone"));
    EXPECT_FALSE(nested);
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ(
        "Physics2D.Simulate(...) was called from a physics callback.  This is not supported as it can cause many side effects therefore the simulation was not run.",
        logs.Messages()[0]);
}

TEST_F(PhysicsStep2DTests, TheFixedSlotStepsOnlyWithAutoSimulationAndTheFrameSlotInterpolates)
{
    TimeManager* time = CreateObjectOfType<TimeManager>();
    SetGlobalManager(kTimeManagerSlot, time);
    time->Reset();
    CircleCollider2D& ball = Ball("Ball", Vector3f(0, 10, 0), 0.5f, Rigidbody2D::kDynamic);
    Rigidbody2D& body = BodyOf(ball);
    SetPlayingThisFrame(true);
    settings->SetAutoSimulation(false);
    CallPlayerLoopEntry(46);
    EXPECT_EQ(10.0f, ball.GetGameObject().GetTransform().GetPosition().y);
    // A script's own step still runs.
    EXPECT_TRUE(Manager().Simulate(kStep));
    const float stepped = ball.GetGameObject().GetTransform().GetPosition().y;
    EXPECT_LT(stepped, 10.0f);
    settings->SetAutoSimulation(true);
    CallPlayerLoopEntry(46);
    const float afterOne = ball.GetGameObject().GetTransform().GetPosition().y;
    EXPECT_LT(afterOne, stepped);

    // Interpolation blends the last two steps by the frame's time since the last step.
    body.SetInterpolation(Rigidbody2D::kInterpolate);
    Manager().Simulate(kStep);
    Manager().Simulate(kStep);
    const PoseHistory& history = body.GetPoseHistory();
    ASSERT_TRUE(history.valid);
    EXPECT_LT(history.currentPosition.y, history.previousPosition.y);
    CallPlayerLoopEntry(53);
    const float shown = ball.GetGameObject().GetTransform().GetPosition().y;
    EXPECT_GE(shown, history.currentPosition.y - 1e-5f);
    EXPECT_LE(shown, history.previousPosition.y + 1e-5f);
    // The engine's own write is no teleport: the next step carries on from the body.
    const float bodyY = body.GetBody()->GetPosition().y;
    Manager().Simulate(kStep);
    EXPECT_LT(body.GetBody()->GetPosition().y, bodyY);

    // A user move teleports the body and drops the history.
    ball.GetGameObject().GetTransform().SetPosition(Vector3f(5, 20, 0));
    Manager().SyncTransforms();
    EXPECT_EQ(5.0f, body.GetBody()->GetPosition().x);
    EXPECT_FALSE(body.GetPoseHistory().valid);
    SetPlayingThisFrame(false);
}

// The frame slot on the engine's clock: fixed steps catch up with the frame, then the frame
// shows the bodies between or past their last two steps.
class PhysicsClock2DTests : public PhysicsStep2DTests
{
protected:
    void SetUp() override
    {
        plat::SetClock(&clock);
        ResetTimeSinceStartup();
        PhysicsStep2DTests::SetUp();
        time = CreateObjectOfType<TimeManager>();
        time->Reset();
        SetGlobalManager(kTimeManagerSlot, time);
    }

    void TearDown() override
    {
        PhysicsStep2DTests::TearDown();
        plat::SetClock(nullptr);
        ResetTimeSinceStartup();
    }

    // One frame; the fixed steps run only when asked, as when a frame outruns them.
    void Frame(double seconds, bool fixedSteps)
    {
        clock.Advance(seconds);
        time->Update();
        while (fixedSteps && time->StepFixedTime())
            Manager().FixedUpdate();
    }

    plat::ManualClock clock {1000.0};
    TimeManager* time = nullptr;
};

TEST_F(PhysicsClock2DTests, FramesBlendTheLastTwoStepsUpToTheCurrentPoseOrRunOnByTheVelocity)
{
    CircleCollider2D& ball = Ball("Ball", Vector3f(0, 0, 0), 0.5f, Rigidbody2D::kDynamic);
    Rigidbody2D& body = BodyOf(ball);
    body.SetGravityScale(0.0f);
    body.SetVelocity(Vector2f(1, 0));
    body.SetInterpolation(Rigidbody2D::kInterpolate);
    const Transform& transform = ball.GetGameObject().GetTransform();
    const PoseHistory& history = body.GetPoseHistory();
    for (int i = 0; i < 4; ++i)
        Frame(0.02, true);
    Frame(0.025, true);
    ASSERT_TRUE(history.valid);
    ASSERT_GT(history.currentPosition.x, history.previousPosition.x);
    double elapsed = time->GetCurTime() - time->GetFixedTime();
    ASSERT_GT(elapsed, 0.001);
    ASSERT_LT(elapsed, kStep - 0.001) << "the clock did not move as planned";
    float t = static_cast<float>(elapsed / kStep);
    Manager().DynamicUpdate();
    EXPECT_NEAR(history.previousPosition.x * (1.0f - t) + history.currentPosition.x * t, transform.GetPosition().x, 1e-4f);

    // A frame later than a whole step after the last one shows the current pose, no further.
    Frame(0.03, false);
    ASSERT_GT(time->GetCurTime() - time->GetFixedTime(), kStep + 0.001) << "the clock did not move as planned";
    Manager().DynamicUpdate();
    EXPECT_NEAR(history.currentPosition.x, transform.GetPosition().x, 1e-5f);

    // Extrapolation runs on from the current pose by the velocity for the whole time since the step.
    body.SetInterpolation(Rigidbody2D::kExtrapolate);
    Frame(0.02, true);
    ASSERT_TRUE(history.valid);
    elapsed = time->GetCurTime() - time->GetFixedTime();
    Manager().DynamicUpdate();
    EXPECT_NEAR(history.currentPosition.x + body.GetVelocity().x * elapsed, transform.GetPosition().x, 1e-4f);
    Frame(0.03, false);
    elapsed = time->GetCurTime() - time->GetFixedTime();
    ASSERT_GT(elapsed, kStep + 0.001);
    Manager().DynamicUpdate();
    EXPECT_NEAR(history.currentPosition.x + body.GetVelocity().x * elapsed, transform.GetPosition().x, 1e-4f);
}

TEST_F(PhysicsStep2DTests, ChildBodiesAreWrittenAfterTheirParentsAndBlownUpBodiesComeBackToRest)
{
    BoxCollider2D& parent = Box("Parent", Vector3f(0, 5, 0), Vector2f(1, 1), Rigidbody2D::kDynamic);
    BoxCollider2D& child = Box("Child", Vector3f(3, 5, 0), Vector2f(1, 1), Rigidbody2D::kDynamic, &parent.GetGameObject().GetTransform());
    Steps(10);
    // Each body ends where its own body is, whatever the parent's write did to the child.
    EXPECT_FLOAT_EQ(BodyOf(child).GetBody()->GetPosition().y, child.GetGameObject().GetTransform().GetPosition().y);
    EXPECT_FLOAT_EQ(BodyOf(parent).GetBody()->GetPosition().y, parent.GetGameObject().GetTransform().GetPosition().y);
    EXPECT_EQ(&BodyOf(parent), BodyOf(child).GetParentRigidbody());

    // A body driven to NaN is put back at the origin at rest instead of poisoning the world.
    b2Body* body = BodyOf(parent).GetBody();
    body->SetLinearVelocity(b2Vec2(NAN, 0.0f));
    Steps(1);
    EXPECT_EQ(0.0f, body->GetPosition().x);
    EXPECT_EQ(0.0f, body->GetPosition().y);
    EXPECT_EQ(0.0f, body->GetLinearVelocity().x);
    EXPECT_TRUE(std::isfinite(parent.GetGameObject().GetTransform().GetPosition().x));
}

TEST_F(PhysicsStep2DTests, AWorldWithNothingInItIsMadeAgainAfterAnUnloadWithTheSettingsGravity)
{
    b2World* before = Manager().GetWorld();
    settings->SetGravity(Vector2f(1, -2));
    Manager().RecreateWorldIfEmpty();
    ASSERT_NE(nullptr, Manager().GetWorld());
    EXPECT_EQ(1.0f, Manager().GetWorld()->GetGravity().x);
    EXPECT_EQ(-2.0f, Manager().GetWorld()->GetGravity().y);
    (void)before;
    // A world that holds a body stays.
    Ball("Ball", Vector3f(0, 0, 0), 0.5f, Rigidbody2D::kDynamic);
    b2World* kept = Manager().GetWorld();
    Manager().RecreateWorldIfEmpty();
    EXPECT_EQ(kept, Manager().GetWorld());
}
}

namespace
{
class ContactMessages2DTests : public Physics2DTests
{
};

TEST_F(ContactMessages2DTests, CollisionsSendEnterStayAndExitToBothSidesOnceEach)
{
    BoxCollider2D& floor = Box("Floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1));
    CircleCollider2D& ball = Ball("Ball", Vector3f(0, 0.6f, 0), 0.5f, Rigidbody2D::kDynamic);
    Physics2DRecorder& ballRecorder = AddComponentOf<Physics2DRecorder>(ball.GetGameObject());
    Physics2DRecorder& floorRecorder = AddComponentOf<Physics2DRecorder>(floor.GetGameObject());
    Steps(10);
    ASSERT_FALSE(ballRecorder.received.empty());
    EXPECT_EQ("OnCollisionEnter2D Floor", ballRecorder.received[0]);
    EXPECT_EQ("OnCollisionEnter2D Ball", floorRecorder.received.at(0));
    EXPECT_EQ(1, ballRecorder.Count("OnCollisionEnter2D"));
    EXPECT_GE(ballRecorder.Count("OnCollisionStay2D"), 1);
    EXPECT_EQ(1, ballRecorder.pointCounts[0]);
    EXPECT_EQ(1u, Manager().GetContactPairCount());

    // Lifted away: one exit each, then nothing.
    ball.GetGameObject().GetTransform().SetPosition(Vector3f(0, 10, 0));
    Steps(2);
    EXPECT_EQ(1, ballRecorder.Count("OnCollisionExit2D Floor"));
    EXPECT_EQ(1, floorRecorder.Count("OnCollisionExit2D Ball"));
    EXPECT_EQ(0u, Manager().GetContactPairCount());
}

TEST_F(ContactMessages2DTests, AStayPairBetweenSleepingOrAbsentBodiesSendsNothingUntilABodyWakes)
{
    Box("Floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1));
    BoxCollider2D& crate = Box("Crate", Vector3f(0, 0.6f, 0), Vector2f(1, 1), Rigidbody2D::kDynamic);
    Physics2DRecorder& recorder = AddComponentOf<Physics2DRecorder>(crate.GetGameObject());
    Steps(100);
    ASSERT_TRUE(BodyOf(crate).IsSleeping());
    ASSERT_EQ(1u, Manager().GetContactPairCount());
    const int stays = recorder.Count("OnCollisionStay2D Floor");
    EXPECT_GE(stays, 1);
    Steps(5);
    EXPECT_EQ(stays, recorder.Count("OnCollisionStay2D Floor"));
    EXPECT_EQ(1u, Manager().GetContactPairCount());
    BodyOf(crate).SetSleeping(false);
    Steps(1);
    EXPECT_EQ(stays + 1, recorder.Count("OnCollisionStay2D Floor"));
}

// A collider destroyed between two steps while it touches another leaves the pair cache at
// once: the next steps send the other side nothing and read nothing of it.
TEST_F(ContactMessages2DTests, DestroyingATouchingColliderBetweenStepsLeavesNothingBehind)
{
    for (const bool trigger : {false, true})
        for (const bool destroyBall : {false, true})
        {
            SCOPED_TRACE(std::string(trigger ? "trigger" : "collision") + (destroyBall ? ", ball destroyed" : ", floor destroyed"));
            BoxCollider2D& floor = Box("Floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1));
            floor.SetIsTrigger(trigger);
            CircleCollider2D& ball = Ball("Ball", Vector3f(0, trigger ? -0.2f : 0.6f, 0), 0.5f, Rigidbody2D::kDynamic);
            Physics2DRecorder& ballRecorder = AddComponentOf<Physics2DRecorder>(ball.GetGameObject());
            Physics2DRecorder& floorRecorder = AddComponentOf<Physics2DRecorder>(floor.GetGameObject());
            Steps(10);
            ASSERT_EQ(1, ballRecorder.Count(trigger ? "OnTriggerEnter2D Floor" : "OnCollisionEnter2D Floor"));
            ASSERT_EQ(1u, Manager().GetContactPairCount());

            GameObject& gone = destroyBall ? ball.GetGameObject() : floor.GetGameObject();
            GameObject& kept = destroyBall ? floor.GetGameObject() : ball.GetGameObject();
            Physics2DRecorder& survivor = destroyBall ? floorRecorder : ballRecorder;
            DestroyObjectImmediate(&gone);
            EXPECT_EQ(0u, Manager().GetContactPairCount());
            survivor.received.clear();
            Steps(5);
            EXPECT_TRUE(survivor.received.empty()) << survivor.received.front();
            DestroyObjectImmediate(&kept);
        }
}

TEST_F(ContactMessages2DTests, TriggersCarryTheOtherColliderAndABodyOnItsOwnObjectHearsOnce)
{
    CircleCollider2D& zone = Ball("Zone", Vector3f(0, 0, 0), 2.0f);
    zone.SetIsTrigger(true);
    // A body whose collider sits on a child: the body's object hears the child's messages too.
    GameObject& carrier = MakeObject("Carrier");
    carrier.GetTransform().SetPosition(Vector3f(0, 0.5f, 0));
    AddComponentOf<Rigidbody2D>(carrier).SetGravityScale(0.0f);
    GameObject& part = MakeObject("Part", &carrier.GetTransform());
    AddComponentOf<CircleCollider2D>(part).SetRadius(0.25f);
    Physics2DRecorder& carrierRecorder = AddComponentOf<Physics2DRecorder>(carrier);
    Physics2DRecorder& partRecorder = AddComponentOf<Physics2DRecorder>(part);
    Physics2DRecorder& zoneRecorder = AddComponentOf<Physics2DRecorder>(zone.GetGameObject());
    Steps(1);
    EXPECT_EQ(std::vector<std::string>({"OnTriggerEnter2D Zone"}), partRecorder.received);
    EXPECT_EQ(std::vector<std::string>({"OnTriggerEnter2D Zone"}), carrierRecorder.received);
    EXPECT_EQ(std::vector<std::string>({"OnTriggerEnter2D Part"}), zoneRecorder.received);
    Steps(1);
    EXPECT_EQ(1, zoneRecorder.Count("OnTriggerStay2D Part"));
    carrier.GetTransform().SetPosition(Vector3f(10, 0, 0));
    Steps(1);
    EXPECT_EQ(1, zoneRecorder.Count("OnTriggerExit2D Part"));
}

TEST_F(ContactMessages2DTests, TheLayerMatrixAndIgnoredPairsKeepPairsFromEverBeginning)
{
    BoxCollider2D& floor = Box("Floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1));
    CircleCollider2D& ghost = Ball("Ghost", Vector3f(-3, 0.6f, 0), 0.5f, Rigidbody2D::kDynamic);
    CircleCollider2D& ignored = Ball("Ignored", Vector3f(3, 0.6f, 0), 0.5f, Rigidbody2D::kDynamic);
    ghost.GetGameObject().SetLayer(9);
    settings->IgnoreLayerCollision(9, 0, true);
    Manager().SetIgnoreCollision(&floor, &ignored, true);
    EXPECT_TRUE(Manager().IsCollisionIgnored(&ignored, &floor));
    Physics2DRecorder& ghostRecorder = AddComponentOf<Physics2DRecorder>(ghost.GetGameObject());
    Physics2DRecorder& ignoredRecorder = AddComponentOf<Physics2DRecorder>(ignored.GetGameObject());
    Steps(30);
    EXPECT_TRUE(ghostRecorder.received.empty());
    EXPECT_TRUE(ignoredRecorder.received.empty());
    EXPECT_LT(ghost.GetGameObject().GetTransform().GetPosition().y, -0.5f);
    EXPECT_LT(ignored.GetGameObject().GetTransform().GetPosition().y, -0.5f);
    // A collider with itself is never a pair.
    Manager().SetIgnoreCollision(&floor, &floor, true);
    EXPECT_FALSE(Manager().IsCollisionIgnored(&floor, &floor));
}

TEST_F(ContactMessages2DTests, StaticAndKinematicBodiesNeverTouchEachOtherButADynamicBodyTouchesBoth)
{
    BoxCollider2D& wall = Box("Wall", Vector3f(0, 0, 0), Vector2f(1, 1), Rigidbody2D::kStatic);
    BoxCollider2D& mover = Box("Mover", Vector3f(0.5f, 0, 0), Vector2f(1, 1), Rigidbody2D::kKinematic);
    Physics2DRecorder& recorder = AddComponentOf<Physics2DRecorder>(mover.GetGameObject());
    Steps(1);
    EXPECT_TRUE(recorder.received.empty());
    CircleCollider2D& ball = Ball("Ball", Vector3f(0.5f, 0.9f, 0), 0.5f, Rigidbody2D::kDynamic);
    Physics2DRecorder& ballRecorder = AddComponentOf<Physics2DRecorder>(ball.GetGameObject());
    Steps(1);
    EXPECT_EQ(1, ballRecorder.Count("OnCollisionEnter2D Wall"));
    EXPECT_EQ(1, ballRecorder.Count("OnCollisionEnter2D Mover"));
    EXPECT_EQ(1, recorder.Count("OnCollisionEnter2D Ball"));
    (void)wall;
}

// Two bodies neither of which is dynamic still touch when either collider is a trigger, or when
// the kinematic one asks for full kinematic contacts: enter, then stay while they touch, then exit
// once apart; a collider destroyed while touching leaves nothing of the pair.
TEST_F(ContactMessages2DTests, AKinematicBodyTouchesStaticAndKinematicCollidersThroughATriggerOrFullContacts)
{
    struct Case
    {
        const char* name;
        int otherBody;
        bool moverTrigger, otherTrigger, fullKinematic;
    };
    const Case cases[] = {
        {"kinematic trigger over a static wall", -1, true, false, false},
        {"kinematic trigger over a static body", Rigidbody2D::kStatic, true, false, false},
        {"kinematic body into a static trigger", -1, false, true, false},
        {"kinematic trigger over a kinematic body", Rigidbody2D::kKinematic, true, false, false},
        {"full kinematic contacts with a static wall", -1, false, false, true},
        {"full kinematic contacts with a kinematic body", Rigidbody2D::kKinematic, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string kind = c.moverTrigger || c.otherTrigger ? "OnTrigger" : "OnCollision";
        BoxCollider2D& other = Box("Other", Vector3f(0, 0, 0), Vector2f(1, 1), c.otherBody);
        other.SetIsTrigger(c.otherTrigger);
        BoxCollider2D& mover = Box("Mover", Vector3f(0.5f, 0, 0), Vector2f(1, 1), Rigidbody2D::kKinematic);
        mover.SetIsTrigger(c.moverTrigger);
        mover.GetGameObject().QueryComponent<Rigidbody2D>()->SetUseFullKinematicContacts(c.fullKinematic);
        Physics2DRecorder& moverRecorder = AddComponentOf<Physics2DRecorder>(mover.GetGameObject());
        Physics2DRecorder& otherRecorder = AddComponentOf<Physics2DRecorder>(other.GetGameObject());
        Steps(2);
        EXPECT_EQ(1, moverRecorder.Count(kind + "Enter2D Other"));
        EXPECT_EQ(1, otherRecorder.Count(kind + "Enter2D Mover"));
        EXPECT_EQ(1u, Manager().GetContactPairCount());
        EXPECT_GE(otherRecorder.Count(kind + "Stay2D Mover"), 1);
        if (kind == "OnCollision")
        {
            // The two boxes overlap by half: the contact has its points.
            EXPECT_TRUE(!moverRecorder.pointCounts.empty() && moverRecorder.pointCounts.front() >= 1);
        }
        mover.GetGameObject().GetTransform().SetPosition(Vector3f(5, 0, 0));
        Steps(2);
        EXPECT_EQ(1, otherRecorder.Count(kind + "Exit2D Mover"));
        EXPECT_EQ(1, moverRecorder.Count(kind + "Exit2D Other"));
        EXPECT_EQ(0u, Manager().GetContactPairCount());
        // Back over it and destroyed while they touch: nothing is left of the pair.
        mover.GetGameObject().GetTransform().SetPosition(Vector3f(0.5f, 0, 0));
        Steps(2);
        EXPECT_EQ(2, otherRecorder.Count(kind + "Enter2D Mover"));
        DestroyObjectImmediate(&mover.GetGameObject());
        EXPECT_EQ(0u, Manager().GetContactPairCount());
        Steps(1);
        DestroyObjectImmediate(&other.GetGameObject());
    }
}

TEST_F(ContactMessages2DTests, ATouchThatBeginsAndEndsInOneStepSendsEnterThenExit)
{
    BoxCollider2D& plate = Box("Plate", Vector3f(0, 0, 0), Vector2f(2, 0.1f));
    // Fast enough to pass through the thin plate within the step after the one that touches it.
    CircleCollider2D& ball = Ball("Ball", Vector3f(0, 0.3f, 0), 0.25f, Rigidbody2D::kDynamic);
    plate.SetIsTrigger(true);
    BodyOf(ball).SetVelocity(Vector2f(0, -30));
    Physics2DRecorder& recorder = AddComponentOf<Physics2DRecorder>(ball.GetGameObject());
    Steps(3);
    ASSERT_GE(recorder.received.size(), 2u);
    EXPECT_EQ("OnTriggerEnter2D Plate", recorder.received[0]);
    EXPECT_EQ("OnTriggerExit2D Plate", recorder.received.back());
}
TEST_F(ContactMessages2DTests, PairsThatComeAndGoInLargeNumbersKeepTheirRecordsAndMessages)
{
    // Enough resting pairs that the pair records are moved while they live, then half of them
    // end and begin again in the places the ended ones left.
    constexpr int kBalls = 80;
    BoxCollider2D& floor = Box("Floor", Vector3f(0, -0.5f, 0), Vector2f(400, 1));
    std::vector<CircleCollider2D*> balls;
    std::vector<Physics2DRecorder*> recorders;
    for (int i = 0; i < kBalls; ++i)
    {
        balls.push_back(&Ball("Ball", Vector3f(i * 2.0f - kBalls, 0.49f, 0), 0.5f, Rigidbody2D::kDynamic));
        recorders.push_back(&AddComponentOf<Physics2DRecorder>(balls.back()->GetGameObject()));
    }
    Steps(3);
    ASSERT_EQ(static_cast<size_t>(kBalls), Manager().GetContactPairCount());
    for (int i = 0; i < kBalls; ++i)
    {
        EXPECT_NE(nullptr, Manager().FindContactPair(balls[i], &floor)) << i;
        EXPECT_EQ(1, recorders[i]->Count("OnCollisionEnter2D Floor")) << i;
    }

    for (int i = 0; i < kBalls; i += 2)
        balls[i]->GetGameObject().GetTransform().SetPosition(Vector3f(i * 2.0f - kBalls, 20, 0));
    Steps(1);
    EXPECT_EQ(static_cast<size_t>(kBalls / 2), Manager().GetContactPairCount());
    for (int i = 0; i < kBalls; ++i)
    {
        const bool lifted = i % 2 == 0;
        EXPECT_EQ(lifted, Manager().FindContactPair(balls[i], &floor) == nullptr) << i;
        EXPECT_EQ(lifted ? 1 : 0, recorders[i]->Count("OnCollisionExit2D Floor")) << i;
    }

    for (int i = 0; i < kBalls; i += 2)
    {
        balls[i]->GetGameObject().GetTransform().SetPosition(Vector3f(i * 2.0f - kBalls, 0.49f, 0));
        BodyOf(*balls[i]).SetVelocity(Vector2f(0, 0));
    }
    Steps(2);
    EXPECT_EQ(static_cast<size_t>(kBalls), Manager().GetContactPairCount());
    for (int i = 0; i < kBalls; ++i)
    {
        EXPECT_NE(nullptr, Manager().FindContactPair(balls[i], &floor)) << i;
        EXPECT_EQ(i % 2 == 0 ? 2 : 1, recorders[i]->Count("OnCollisionEnter2D Floor")) << i;
        EXPECT_EQ("OnCollisionStay2D Floor", recorders[i]->received.back()) << i;
    }
}
}

namespace
{
TEST_F(ContactMessages2DTests, ContactsKeepReachingTheirOwnPairsWhenTheTableGrowsUnderThem)
{
    // Sixty balls land on one floor a step or two apart, so the pair table doubles while the
    // first ones already rest: each contact's solver data must still reach its own pair.
    BoxCollider2D& floor = Box("Floor", Vector3f(0, -0.5f, 0), Vector2f(400, 1));
    std::vector<CircleCollider2D*> balls;
    for (int i = 0; i < 60; ++i)
        balls.push_back(&Ball("Ball", Vector3f(i * 3.0f - 90.0f, 0.5f + i * 0.05f, 0), 0.5f, Rigidbody2D::kDynamic));
    Steps(60);
    ASSERT_EQ(60u, Manager().GetContactPairCount());
    for (size_t i = 0; i < balls.size(); ++i)
    {
        const ContactPair2D* pair = Manager().FindContactPair(&floor, balls[i]);
        ASSERT_NE(nullptr, pair) << i;
        ASSERT_EQ(1u, pair->contacts.size()) << i;
        const ContactEntry2D& entry = pair->contacts[0];
        Collider2D* const ball = balls[i];
        const bool floorFirst = pair->firstCollider == &floor;
        EXPECT_EQ(floorFirst ? static_cast<Collider2D*>(&floor) : ball, GetFixtureCollider(entry.firstFixture)) << i;
        EXPECT_EQ(floorFirst ? ball : static_cast<Collider2D*>(&floor), GetFixtureCollider(entry.secondFixture)) << i;
        EXPECT_GT(entry.normalImpulses[0], 0.0f) << i;
    }
}

TEST_F(ContactMessages2DTests, ThePairTableFillsTwoThirdsOfItsSlotsAndDropsErasedMarksInPlace)
{
    // Pairs of one collider with each of 64 others, in a table of its own.
    BoxCollider2D& hub = Box("Hub", Vector3f(0, 0, 0), Vector2f(1, 1));
    std::vector<ColliderPair2D> keys;
    for (int i = 0; i < 64; ++i)
        keys.push_back(MakeColliderPair2D(&hub, &Box("Spoke", Vector3f(i * 3.0f + 3, 0, 0), Vector2f(1, 1))));
    ContactPairMap2D table;
    const auto add = [&](int i) {
        ContactPair2D& pair = *table.TryEmplace(keys[i]).first;
        pair.touchCount = i;
        pair.firstCollider = keys[i].first;
    };
    for (int i = 0; i < 42; ++i)
        add(i);
    EXPECT_EQ(64u, table.SlotCount()); // 42 records: two thirds of 64
    add(42);
    EXPECT_EQ(128u, table.SlotCount());
    for (int i = 0; i < 43; ++i)
    {
        ASSERT_NE(nullptr, table.Find(keys[i])) << i;
        EXPECT_EQ(i, table.Find(keys[i])->touchCount) << i;
        EXPECT_FALSE(table.TryEmplace(keys[i]).second) << i;
    }
    EXPECT_EQ(nullptr, table.Find(keys[43]));

    // Erasing leaves marks the walk skips; the rebuild they cause keeps the size while fewer
    // than a third of the slots hold records. The records added here are erased at once.
    for (size_t slot = 0; slot < table.SlotCount(); ++slot)
        if (table.IsFull(slot) && table.ValueAt(slot).touchCount >= 10)
            table.EraseAt(slot);
    EXPECT_EQ(10u, table.Size());
    for (int round = 0; round < 4; ++round)
        for (int i = 10; i < 64; ++i)
        {
            EXPECT_TRUE(table.TryEmplace(keys[i]).second);
            for (size_t slot = 0; slot < table.SlotCount(); ++slot)
                if (table.IsFull(slot) && table.ValueAt(slot).firstCollider == nullptr)
                    table.EraseAt(slot);
        }
    EXPECT_EQ(128u, table.SlotCount());
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(i < 10, table.Find(keys[i]) != nullptr) << i;

    // A slot answers for its own pair only, in either order, and for none once erased.
    for (int j = 0; j < 64; ++j)
    {
        size_t at = table.SlotCount();
        ContactPair2D* record = table.Find(keys[j], at);
        EXPECT_EQ(j < 10, record != nullptr) << j;
        for (size_t slot = 0; slot <= table.SlotCount(); ++slot)
        {
            ContactPair2D* expected = slot == at ? record : nullptr;
            EXPECT_EQ(expected, table.AtSlot(slot, keys[j].first, keys[j].second)) << slot << " " << j;
            EXPECT_EQ(expected, table.AtSlot(slot, keys[j].second, keys[j].first)) << slot << " " << j;
        }
    }
    size_t first = 0;
    table.Find(keys[0], first);
    table.EraseAt(first);
    EXPECT_EQ(nullptr, table.AtSlot(first, keys[0].first, keys[0].second));
}
}

namespace
{
class ContactEntries2DTests : public Physics2DTests
{
};

// A chain fixture (built by code: no collider of this program makes chains) touches a box with
// two children at once; each child's contact keeps its own entry and its own impulses, and the
// end of one leaves the other's entry alone.
TEST_F(ContactEntries2DTests, EachChildOfAChainKeepsItsOwnContactEntry)
{
    // The chain's owner sits far away so that only the chain fixture touches the box.
    BoxCollider2D& owner = Box("Track", Vector3f(100, 100, 0), Vector2f(1, 1));
    // Chains are one-sided: they face the right of their direction, here up.
    b2ChainShape chain;
    const b2Vec2 vertices[] = {{5, 0}, {0, 0}, {-5, 0}};
    chain.CreateChain(vertices, 3, b2Vec2(6, 0), b2Vec2(-6, 0));
    b2FixtureDef def;
    def.shape = &chain;
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<Collider2D*>(&owner));
    b2Fixture* track = Manager().GetGroundBody()->CreateFixture(&def);
    // The collider does not know the fixture: it goes before the collider does.
    struct Remove
    {
        b2Fixture* fixture;
        ~Remove() { fixture->GetBody()->DestroyFixture(fixture); }
    } remove {track};

    // Resting across the joint of the two children (child 0 to the right of x = 0), most of its
    // weight on child 0.
    BoxCollider2D& crate = Box("Crate", Vector3f(0.8f, 0.5f, 0), Vector2f(2, 1), Rigidbody2D::kDynamic);
    Steps(30);
    const ContactPair2D* pair = Manager().FindContactPair(&owner, &crate);
    ASSERT_NE(nullptr, pair);
    ASSERT_EQ(2u, pair->contacts.size());
    const ContactEntry2D* first = nullptr;
    const ContactEntry2D* second = nullptr;
    for (const ContactEntry2D& entry : pair->contacts)
    {
        const int32_t child = entry.firstFixture == track ? entry.firstChild : entry.secondChild;
        (child == 0 ? first : second) = &entry;
    }
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    const auto load = [](const ContactEntry2D& entry) {
        float sum = 0.0f;
        for (int i = 0; i < entry.pointCount; ++i)
            sum += entry.normalImpulses[i];
        return sum;
    };
    EXPECT_GT(load(*second), 0.0f);
    EXPECT_GT(load(*first), load(*second) + 1e-4f);

    // Slid off child 1: its entry goes, child 0's stays.
    crate.GetGameObject().GetTransform().SetPosition(Vector3f(3, 0.5f, 0));
    Steps(1);
    pair = Manager().FindContactPair(&owner, &crate);
    ASSERT_NE(nullptr, pair);
    ASSERT_EQ(1u, pair->contacts.size());
    const ContactEntry2D& left = pair->contacts[0];
    EXPECT_EQ(0, left.firstFixture == track ? left.firstChild : left.secondChild);
}
}
