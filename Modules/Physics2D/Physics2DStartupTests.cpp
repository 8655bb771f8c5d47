// The player on the default data set: the level's greeter beetle carries its bounding box on a
// kinematic 2D body and a rig of two hinged antennae that the fixed update swings under gravity
// to rest within their limits; scripts find it with 2D ray casts; and a box dropped into the
// running world lands where a bare Box2D world stepped as often puts it; a ball falls through a
// trigger onto a polygon floor cut into convex pieces and its script hears the trigger and
// collision messages in order, while a ball on a layer the settings' matrix separates falls
// through; and a lamp hung on a hinge too weak for it breaks loose, its script told which joint
// broke. Runs in a process of its own (the engine starts once).
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/SceneComponents.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/Physics2DModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace physics2d_startup_tests
{
namespace contact2d
{
// What the ball's script heard, in order: "<message> <other game object>".
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

std::string NameOf(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->Is<Collider2D>() ? static_cast<Collider2D*>(object)->GetGameObject().GetName() : std::string("?");
}

// "?" too for a collider the engine handed over wrapped in another script class.
std::string NameOf(ZizavEngine::Collider2D* collider)
{
    return plat::do2rur::As<ZizavEngine::Collider2D>(collider) != nullptr ? NameOf(collider->GetInstanceID()) : std::string("?");
}

class ContactListener : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ContactListener, ZizavEngine::NuboBehaviour)
public:
    void OnCollisionEnter2D(ZizavEngine::Collision2D* collision) { Heard().push_back("OnCollisionEnter2D " + Other(collision)); }
    void OnCollisionStay2D(ZizavEngine::Collision2D* collision)
    {
        // One line for a run of stays.
        const std::string line = "OnCollisionStay2D " + Other(collision);
        if (Heard().empty() || Heard().back() != line)
            Heard().push_back(line);
    }
    void OnCollisionExit2D(ZizavEngine::Collision2D* collision) { Heard().push_back("OnCollisionExit2D " + Other(collision)); }
    void OnTriggerEnter2D(ZizavEngine::Collider2D* other) { Heard().push_back("OnTriggerEnter2D " + NameOf(other)); }
    void OnTriggerExit2D(ZizavEngine::Collider2D* other) { Heard().push_back("OnTriggerExit2D " + NameOf(other)); }
    void OnJointBreak2D(ZizavEngine::Joint2D* joint)
    {
        ::Object* object = joint != nullptr ? ::Object::IDToPointer(joint->GetInstanceID()) : nullptr;
        Heard().push_back(std::string("OnJointBreak2D ") + (object != nullptr && object->Is<HingeJoint2D>() ? "HingeJoint2D" : "?"));
    }

private:
    static std::string Other(ZizavEngine::Collision2D* collision) { return collision != nullptr ? NameOf(collision->m_Collider) : std::string("?"); }
    DO2RUR_END
};

// What each side's collision record held at the first touch, as that side sees it.
struct EnterRecord
{
    std::string receiver;
    std::string other;
    std::string self;
    int32_t rigidbody;
    int32_t otherRigidbody;
    float relativeVelocityY;
};

std::vector<EnterRecord>& Entered()
{
    static std::vector<EnterRecord> entered;
    return entered;
}

class CollisionWitness : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CollisionWitness, ZizavEngine::NuboBehaviour)
public:
    void OnCollisionEnter2D(ZizavEngine::Collision2D* collision)
    {
        if (collision == nullptr)
            return;
        auto* self = dynamic_cast<Zizav::Component*>(::Object::IDToPointer(GetInstanceID()));
        Entered().push_back({self != nullptr ? self->GetGameObject().GetName() : std::string("?"), NameOf(collision->m_Collider), NameOf(collision->m_OtherCollider), collision->m_Rigidbody,
            collision->m_OtherRigidbody, collision->m_RelativeVelocity.y});
    }
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterContact2DScripts, "Contact2DScripts.dll")
{
    a.Reg<ContactListener>();
    a.Reg<CollisionWitness>();
}
}

DO2RUR_DEFINE(contact2d::ContactListener, "Contact2DScripts.dll", "Contact2DScripts", "ContactListener")
DO2RUR_DEFINE(contact2d::CollisionWitness, "Contact2DScripts.dll", "Contact2DScripts", "CollisionWitness")

namespace
{
void AddScript(GameObject& object, const char* name)
{
    NuboScript* script = CreateObjectOfType<NuboScript>();
    script->SetNames("Contact2DScripts.dll", "Contact2DScripts", name);
    script->OnLoaded(0);
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    object.AddComponentInternal(behaviour);
    behaviour->SetScript(PPtr<NuboScript>(script), nullptr);
    behaviour->OnLoaded(4);
}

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
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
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

TEST_F(Physics2DStartup, ABallFallsThroughATriggerOntoAPolygonFloorAndItsScriptHearsEachMessageInOrder)
{
    GameObject* floor = nullptr;
    GameObject* zone = nullptr;
    GameObject* ball = nullptr;
    GameObject* ghost = nullptr;
    PolygonCollider2D* polygon = nullptr;
    contact2d::Heard().clear();
    contact2d::Entered().clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        contact2d::RegisterContact2DScripts();
        // An L whose foot is the floor: no single convex piece holds it.
        floor = &CreateGameObjectWithComponents("PolygonFloor2D", "Transform", nullptr);
        floor->GetTransform().SetPosition(Vector3f(700, 0, 0));
        polygon = static_cast<PolygonCollider2D*>(AddComponent(*floor, TypeOf<PolygonCollider2D>()));
        const Vector2f outline[] = {{-4, -1}, {4, -1}, {4, 0}, {-3, 0}, {-3, 4}, {-4, 4}};
        polygon->GetPointsForEdit().Clear();
        polygon->GetPointsForEdit().SetPathCount(1);
        polygon->GetPointsForEdit().SetPath(0, outline, 6);
        polygon->OnPathsChanged();
        zone = &CreateGameObjectWithComponents("Zone2D", "Transform", nullptr);
        zone->GetTransform().SetPosition(Vector3f(701, 2, 0));
        auto* trigger = static_cast<BoxCollider2D*>(AddComponent(*zone, TypeOf<BoxCollider2D>()));
        trigger->SetSize(Vector2f(2, 0.5f));
        trigger->SetIsTrigger(true);
        ball = &CreateGameObjectWithComponents("Ball2D", "Transform", nullptr);
        ball->GetTransform().SetPosition(Vector3f(701, 4, 0));
        AddComponent(*ball, TypeOf<Rigidbody2D>());
        static_cast<CircleCollider2D*>(AddComponent(*ball, TypeOf<CircleCollider2D>()))->SetRadius(0.25f);
        AddScript(*ball, "ContactListener");
        AddScript(*ball, "CollisionWitness");
        AddScript(*floor, "CollisionWitness");
        // A layer the project's matrix is told to keep apart from the default one.
        ghost = &CreateGameObjectWithComponents("Ghost2D", "Transform", nullptr);
        ghost->SetLayer(13);
        ghost->GetTransform().SetPosition(Vector3f(702.5f, 2, 0));
        AddComponent(*ghost, TypeOf<Rigidbody2D>());
        AddComponent(*ghost, TypeOf<CircleCollider2D>());
        GetPhysics2DSettings()->IgnoreLayerCollision(13, 0, true);
    }));
    EXPECT_GE(polygon->GetFixtures().size(), 2u);
    EXPECT_EQ(Collider2D::kShapesBuilt, polygon->GetShapeErrorState());
    ASSERT_TRUE(s_Harness->Frames(150));

    // At rest on the floor's top at 0, under the settings' gravity.
    EXPECT_EQ(-9.81f, GetPhysics2DWorld()->GetGravity().y);
    EXPECT_NEAR(0.25f, ball->GetTransform().GetPosition().y, 0.03f);
    EXPECT_LT(ghost->GetTransform().GetPosition().y, -2.0f);
    const std::vector<std::string> landed = {"OnTriggerEnter2D Zone2D", "OnTriggerExit2D Zone2D", "OnCollisionEnter2D PolygonFloor2D",
        "OnCollisionStay2D PolygonFloor2D"};
    EXPECT_EQ(landed, contact2d::Heard());
    // Each side reads the other collider first and the other side's velocity minus its own:
    // the falling ball sees the floor coming up, the floor sees the ball coming down.
    ASSERT_EQ(2u, contact2d::Entered().size());
    const int32_t ballBody = ball->QueryComponent<Rigidbody2D>()->GetInstanceID();
    for (const contact2d::EnterRecord& record : contact2d::Entered())
    {
        const bool ballSide = record.receiver == "Ball2D";
        EXPECT_EQ(ballSide ? "PolygonFloor2D" : "Ball2D", record.other);
        EXPECT_EQ(record.receiver, record.self);
        EXPECT_EQ(ballSide ? 0 : ballBody, record.rigidbody);
        EXPECT_EQ(ballSide ? ballBody : 0, record.otherRigidbody);
        if (ballSide)
            EXPECT_GT(record.relativeVelocityY, 1.0f);
        else
            EXPECT_LT(record.relativeVelocityY, -1.0f);
    }
    EXPECT_NEAR(contact2d::Entered()[0].relativeVelocityY, -contact2d::Entered()[1].relativeVelocityY, 1e-5f);

    // Disabling the floor ends the touch at once (the settings send callbacks on disable).
    ASSERT_TRUE(s_Harness->Step([&] { polygon->SetEnabled(false); }));
    ASSERT_FALSE(contact2d::Heard().empty());
    EXPECT_EQ("OnCollisionExit2D PolygonFloor2D", contact2d::Heard().back());
    ASSERT_TRUE(s_Harness->Step([&] {
        GetPhysics2DSettings()->IgnoreLayerCollision(13, 0, false);
        for (GameObject* object : {ball, ghost, zone, floor})
            DestroyGameObjectHierarchy(*object);
    }));
}

TEST_F(Physics2DStartup, ALampOnAHingeTooWeakForItBreaksLooseAndItsScriptHearsWhichJointBroke)
{
    GameObject* lamp = nullptr;
    contact2d::Heard().clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        contact2d::RegisterContact2DScripts();
        lamp = &CreateGameObjectWithComponents("Lamp2D", "Transform", nullptr);
        lamp->GetTransform().SetPosition(Vector3f(800, 10, 0));
        AddComponent(*lamp, TypeOf<Rigidbody2D>());
        AddComponent(*lamp, TypeOf<BoxCollider2D>());
        // Held at its top to the world; a unit mass pulls with about 9.81 on it.
        auto* hinge = static_cast<HingeJoint2D*>(AddComponent(*lamp, TypeOf<HingeJoint2D>()));
        hinge->SetAnchor(Vector2f(0, 0.5f));
        hinge->SetBreakForce(2.0f);
        AddScript(*lamp, "ContactListener");
    }));
    ASSERT_NE(nullptr, lamp->QueryComponent<HingeJoint2D>());
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_EQ(std::vector<std::string> {"OnJointBreak2D HingeJoint2D"}, contact2d::Heard());
    EXPECT_EQ(nullptr, lamp->QueryComponent<HingeJoint2D>());
    // Free: fallen well below where the hinge held it.
    EXPECT_LT(lamp->GetTransform().GetPosition().y, 8.0f);
    ASSERT_TRUE(s_Harness->Step([&] { DestroyGameObjectHierarchy(*lamp); }));
}
}
}
