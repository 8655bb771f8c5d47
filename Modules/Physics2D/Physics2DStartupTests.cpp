// The player on the default data set: the level's greeter beetle carries its bounding box on a
// kinematic 2D body and a rig of two hinged antennae that the fixed update swings under gravity
// to rest within their limits; scripts find it with 2D ray casts; and a box dropped into the
// running world lands where a bare Box2D world stepped as often puts it. Runs in a process of
// its own (the engine starts once).
#include "Content/Manifest/Level.h"
#include "Content/Manifest/SceneComponents.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/Physics2DModule.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
GameObject* FindRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

float AngleOf(const b2Body& body)
{
    return body.GetAngle() * 57.29578f;
}

class Physics2DStartup : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-physics2d-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootPlayer(*s_Harness));
        ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Level::kSceneName));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* Physics2DStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* Physics2DStartup::s_Harness = nullptr;

TEST_F(Physics2DStartup, TheGreetersBoundsAndAntennaRigLiveInTheWorldAndSwingToRestWithinTheirLimits)
{
    namespace Greeter = Manifest::Greeter;
    ASSERT_NE(nullptr, GetPhysics2DSettings());
    ASSERT_NE(nullptr, GetPhysicsManager2D());
    GameObject* greeter = FindRoot(Greeter::kObject);
    ASSERT_NE(nullptr, greeter);
    Rigidbody2D* body = greeter->QueryComponent<Rigidbody2D>();
    BoxCollider2D* bounds = greeter->QueryComponent<BoxCollider2D>();
    ASSERT_NE(nullptr, body);
    ASSERT_NE(nullptr, bounds);
    ASSERT_NE(nullptr, body->GetBody());
    EXPECT_EQ(b2_kinematicBody, body->GetBody()->GetType());
    ASSERT_EQ(1u, bounds->GetFixtures().size());
    EXPECT_EQ(body->GetBody(), bounds->GetFirstBody());
    EXPECT_EQ(-9.81f, GetPhysics2DWorld()->GetGravity().y);

    Rigidbody2D* antennae[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* antenna = FindRoot(Greeter::kAntennae[i]);
        ASSERT_NE(nullptr, antenna) << Greeter::kAntennae[i];
        antennae[i] = antenna->QueryComponent<Rigidbody2D>();
        ASSERT_NE(nullptr, antennae[i]);
        HingeJoint2D* hinge = antenna->QueryComponent<HingeJoint2D>();
        ASSERT_NE(nullptr, hinge);
        ASSERT_NE(nullptr, hinge->GetBox2DJoint());
        EXPECT_EQ(body, hinge->GetConnectedBody());
        EXPECT_EQ(b2_dynamicBody, antennae[i]->GetBody()->GetType());
    }
    const Vector3f greeterAt = greeter->GetTransform().GetPosition();
    ASSERT_TRUE(s_Harness->Frames(240));
    for (int i = 0; i < 2; ++i)
    {
        const b2Body& antenna = *antennae[i]->GetBody();
        // Tipped over by gravity from the pose it was made in, and held within the hinge's swing.
        const float swung = AngleOf(antenna) - AngleOf(*body->GetBody()) - Greeter::kAntennaTilts[i];
        EXPECT_LE(std::fabs(swung), Greeter::kAntennaSwing + 4.0f) << i;
        EXPECT_GT(std::fabs(swung), 5.0f) << i;
        const b2Vec2 base = antenna.GetPosition();
        // The hinge sits on the head, which moves with the beetle's breathing scale.
        EXPECT_NEAR(greeterAt.x + Greeter::kAntennaBases[i][0], base.x, 0.1f) << i;
        EXPECT_NEAR(greeterAt.y + Greeter::kAntennaBases[i][1], base.y, 0.1f) << i;
        EXPECT_LT(antenna.GetAngularVelocity(), 0.5f) << i;
        // The transform shows the body's pose.
        const Vector3f shown = antennae[i]->GetGameObject().GetTransform().GetPosition();
        EXPECT_NEAR(base.x, shown.x, 1e-3f) << i;
        EXPECT_NEAR(base.y, shown.y, 1e-3f) << i;
    }
}

TEST_F(Physics2DStartup, ScriptsFindTheGreeterWithRaysAndTheCameraRay)
{
    namespace Greeter = Manifest::Greeter;
    GameObject* greeter = FindRoot(Greeter::kObject);
    ASSERT_NE(nullptr, greeter);
    const Vector3f at = greeter->GetTransform().GetPosition();
    ZizavEngine::RaycastHit2D hit {};
    System::Object* expected = Scripting::ScriptingWrapperFor(greeter->QueryComponent<BoxCollider2D>());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Vector2 origin {at.x, at.y + 5.0f};
        ZizavEngine::Vector2 down {0.0f, -1.0f};
        hit = ZizavEngine::Physics2D::Raycast(origin, down);
    }));
    EXPECT_EQ(expected, hit.get_collider());
    // The box's top, give or take the breathing of the idle clip's scale.
    EXPECT_NEAR(at.y + Greeter::kBoundsOffset[1] + 0.5f * Greeter::kBoundsSize[1], hit.get_point().y, 0.15f);
    EXPECT_NEAR(1.0f, hit.get_normal().y, 1e-4f);

    plat::do2rur::Array<ZizavEngine::RaycastHit2D>* hits = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Ray ray {};
        ray.m_Origin = ZizavEngine::Vector3 {at.x, at.y + Greeter::kBoundsOffset[1], at.z - 10.0f};
        ray.m_Direction = ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f};
        hits = ZizavEngine::Physics2D::GetRayIntersectionAll(ray);
    }));
    ASSERT_NE(nullptr, hits);
    ASSERT_GE(hits->Length(), 1);
    EXPECT_EQ(expected, (*hits)[0].get_collider());
    EXPECT_NEAR(10.0f, (*hits)[0].get_distance(), 1e-3f);
}

TEST_F(Physics2DStartup, ABoxDroppedIntoTheRunningWorldLandsWhereABareBox2DWorldPutsIt)
{
    GameObject* floor = nullptr;
    GameObject* crate = nullptr;
    double startTime = 0.0;
    ASSERT_TRUE(s_Harness->Step([&] {
        floor = &CreateGameObjectWithComponents("Floor2D", "Transform", nullptr);
        floor->GetTransform().SetPosition(Vector3f(500, -0.5f, 0));
        static_cast<BoxCollider2D*>(AddComponent(*floor, TypeOf<BoxCollider2D>()))->SetSize(Vector2f(20, 1));
        crate = &CreateGameObjectWithComponents("Crate2D", "Transform", nullptr);
        crate->GetTransform().SetPosition(Vector3f(500.3f, 3, 0));
        AddComponent(*crate, TypeOf<Rigidbody2D>());
        AddComponent(*crate, TypeOf<BoxCollider2D>());
        startTime = GetTimeManager().GetFixedTime();
    }));
    ASSERT_TRUE(s_Harness->Frames(120));
    const float dt = GetTimeManager().GetFixedDeltaTime();
    const int steps = static_cast<int>(std::lround((GetTimeManager().GetFixedTime() - startTime) / dt));
    ASSERT_GT(steps, 30);

    b2World bare(b2Vec2(0.0f, -9.81f));
    const auto boxShape = [](float cx, float cy, float hx, float hy) {
        b2PolygonShape shape;
        const b2Vec2 corners[4] = {{cx - hx, cy - hy}, {cx + hx, cy - hy}, {cx + hx, cy + hy}, {cx - hx, cy + hy}};
        shape.Set(corners, 4);
        shape.m_radius = 0.01f;
        return shape;
    };
    const b2PolygonShape floorShape = boxShape(500, -0.5f, 10, 0.5f), crateShape = boxShape(0, 0, 0.5f, 0.5f);
    b2BodyDef groundDef;
    b2FixtureDef fixture;
    fixture.friction = 0.4f;
    fixture.shape = &floorShape;
    bare.CreateBody(&groundDef)->CreateFixture(&fixture);
    b2BodyDef crateDef;
    crateDef.type = b2_dynamicBody;
    crateDef.position.Set(500.3f, 3.0f);
    crateDef.angularDamping = 0.05f;
    b2Body* bareCrate = bare.CreateBody(&crateDef);
    fixture.shape = &crateShape;
    fixture.density = 1.0f;
    bareCrate->CreateFixture(&fixture);
    for (int i = 0; i < steps; ++i)
        bare.Step(dt, 8, 3);

    const b2Vec2 engine = crate->QueryComponent<Rigidbody2D>()->GetBody()->GetPosition();
    EXPECT_EQ(bareCrate->GetPosition().x, engine.x);
    EXPECT_EQ(bareCrate->GetPosition().y, engine.y);
    // At rest on the floor's top at 0.
    EXPECT_NEAR(0.5f, crate->GetTransform().GetPosition().y, 0.03f);
    ASSERT_TRUE(s_Harness->Step([&] {
        DestroyGameObjectHierarchy(*crate);
        DestroyGameObjectHierarchy(*floor);
    }));
}
}
