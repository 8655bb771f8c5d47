#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/CharacterControllerSupport.h"
#include "Modules/Physics/MeshCooking.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsTesting.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Input/TimeManager.h"
#include "Platform/Core/queues/Clock.h"
#include "PlatformDependent/iPhonePlayer/PlatformTime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
TEST_F(PhysicsTests, ABodyDroppedFromRestFallsAsGravitySaysUntilContact)
{
    Ground();
    GameObject& box = Box("Box", Vector3f(0, 20, 0), Vector3f(1, 1, 1), true);
    const int steps = 50;
    Steps(steps);
    const float t = steps * kStep;
    const float fallen = 0.5f * 9.81f * t * t;
    // The transform was written back from the simulation.
    EXPECT_NEAR(20.0f - fallen, box.GetTransform().GetPosition().y, 0.03f * fallen);
    EXPECT_NEAR(-9.81f * t, box.QueryComponent<Rigidbody>()->GetVelocity().y, 0.01f * 9.81f * t);
    Steps(150);
    EXPECT_NEAR(0.5f, box.GetTransform().GetPosition().y, 0.02f);
}

TEST_F(PhysicsTests, ABoxComesToRestOnAStaticBoxAndSleeps)
{
    Ground();
    GameObject& box = Box("Box", Vector3f(0, 1.5f, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    Steps(150);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_NEAR(0.5f, box.GetTransform().GetPosition().y, 0.02f);
    EXPECT_LT(std::fabs(body.GetVelocity().y), 0.1f);
    // A sleeping body's transform is left alone by the write-back.
    box.GetTransform().SetPosition(Vector3f(5, 0.5f, 0));
    manager->ClearTransformChanges();
    Steps(1);
    EXPECT_EQ(5.0f, box.GetTransform().GetPosition().x);
}

// Combine modes come from stored files and scripts; the SDK knows four.
TEST_F(PhysicsTests, ACombineModeTheSdkDoesNotKnowCombinesByTheAverage)
{
    PhysicMaterial* material = CreateObjectOfType<PhysicMaterial>();
    material->CreateOrUpdateSdkMaterial();
    material->SetFrictionCombine(4161536);
    material->SetBounceCombine(-1);
    ASSERT_NE(nullptr, material->GetSdkMaterial());
    EXPECT_EQ(physx::PxCombineMode::eAVERAGE, material->GetSdkMaterial()->getFrictionCombineMode());
    EXPECT_EQ(physx::PxCombineMode::eAVERAGE, material->GetSdkMaterial()->getRestitutionCombineMode());
    material->SetBounceCombine(PhysicMaterial::kMaximum);
    EXPECT_EQ(physx::PxCombineMode::eMAX, material->GetSdkMaterial()->getRestitutionCombineMode());
}

// A destroyed default material leaves nothing behind that a new material or the SDK reads.
TEST_F(PhysicsTests, ADestroyedDefaultMaterialStopsBeingTheDefault)
{
    PhysicMaterial* ice = CreateObjectOfType<PhysicMaterial>();
    ice->SetName("Ice");
    ice->SetDynamicFriction(0.05f);
    ice->SetBounciness(0.5f);
    manager->SetDefaultMaterial(ice);
    ASSERT_EQ(ice, manager->GetResolvedDefaultMaterial());
    ASSERT_EQ(0.05f, GetDefaultSDKMaterial()->getDynamicFriction());
    PhysicMaterial* copy = CreateObjectOfType<PhysicMaterial>();
    copy->Reset();
    EXPECT_STREQ("Ice (Instance)", copy->GetName());

    DestroySingleObject(ice);
    EXPECT_EQ(nullptr, manager->GetResolvedDefaultMaterial());
    EXPECT_EQ(0.6f, GetDefaultSDKMaterial()->getDynamicFriction());
    EXPECT_EQ(0.0f, GetDefaultSDKMaterial()->getRestitution());
    PhysicMaterial* fresh = CreateObjectOfType<PhysicMaterial>();
    fresh->Reset();
    EXPECT_EQ(0.6f, fresh->GetDynamicFriction());
    EXPECT_EQ(0.0f, fresh->GetBounciness());
    EXPECT_STRNE("Ice (Instance)", fresh->GetName());
    // Another material's end leaves the default alone.
    manager->SetDefaultMaterial(copy);
    DestroySingleObject(fresh);
    EXPECT_EQ(copy, manager->GetResolvedDefaultMaterial());
}

struct BounceCase
{
    float bounciness;
    int combine;
    bool bounces;
};

class BounceTests : public PhysicsTests, public testing::WithParamInterface<BounceCase>
{
};

TEST_P(BounceTests, RestitutionDecidesTheRebound)
{
    const BounceCase& c = GetParam();
    Ground();
    GameObject& ball = Ball("Ball", Vector3f(0, 3, 0), 0.5f);
    PhysicMaterial* material = CreateObjectOfType<PhysicMaterial>();
    material->SetBounciness(c.bounciness);
    material->SetBounceCombine(c.combine);
    ball.QueryComponent<SphereCollider>()->SetMaterial(material);
    // Fall, touch, then find the highest point after the first touch.
    float highest = -1.0f;
    bool touched = false;
    for (int i = 0; i < 150; ++i)
    {
        Steps(1);
        const float y = ball.GetTransform().GetPosition().y;
        touched = touched || y < 0.55f;
        if (touched)
            highest = std::max(highest, y);
    }
    ASSERT_TRUE(touched);
    if (c.bounces)
        EXPECT_GT(highest, 1.5f);
    else
        EXPECT_LT(highest, 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Materials, BounceTests,
    testing::Values(BounceCase {1.0f, PhysicMaterial::kMaximum, true}, BounceCase {0.0f, PhysicMaterial::kMaximum, false},
        BounceCase {1.0f, PhysicMaterial::kMinimum, false}, BounceCase {1.0f, PhysicMaterial::kMultiply, false}));

TEST_F(PhysicsTests, AKinematicBodyPushesADynamicOne)
{
    Ground();
    GameObject& pusher = Box("Pusher", Vector3f(-2, 0.5f, 0), Vector3f(1, 1, 1), true);
    Rigidbody& kinematic = *pusher.QueryComponent<Rigidbody>();
    kinematic.SetIsKinematic(true);
    GameObject& pushed = Box("Pushed", Vector3f(0, 0.5f, 0), Vector3f(1, 1, 1), true);
    Steps(10);
    for (int i = 1; i <= 50; ++i)
    {
        kinematic.MovePosition(Vector3f(-2.0f + i * 0.04f, 0.5f, 0.0f));
        Steps(1);
    }
    EXPECT_NEAR(0.0f, pusher.GetTransform().GetPosition().x, 1e-3f);
    EXPECT_GT(pushed.GetTransform().GetPosition().x, 0.9f);
}

TEST_F(PhysicsTests, AKinematicBodyMovedThroughItsTransformThenByMovePositionFollowsTheLatter)
{
    GameObject& object = Box("Kinematic", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *object.QueryComponent<Rigidbody>();
    body.SetIsKinematic(true);
    object.GetTransform().SetPosition(Vector3f(1, 5, 0));
    Steps(1);
    EXPECT_EQ(Vector3f(1, 5, 0), body.GetPosition());
    for (int i = 1; i <= 3; ++i)
    {
        body.MovePosition(Vector3f(1.0f + i, 5, 0));
        Steps(1);
        EXPECT_NEAR(1.0f + i, object.GetTransform().GetPosition().x, 1e-4f);
    }
}

TEST_F(PhysicsTests, AKinematicBodyTurnedAndMovedInOneFrameTakesBoth)
{
    GameObject& object = Box("Kinematic", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *object.QueryComponent<Rigidbody>();
    body.SetIsKinematic(true);
    const Quaternionf turned(0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f));
    for (bool turnFirst : {true, false})
    {
        const Vector3f target(turnFirst ? 2.0f : 3.0f, 5, 0);
        if (turnFirst)
        {
            body.MoveRotation(turned);
            body.MovePosition(target);
        }
        else
        {
            body.MovePosition(target);
            body.MoveRotation(Quaternionf(0, 0, 0, 1));
        }
        Steps(1);
        EXPECT_NEAR(target.x, body.GetPosition().x, 1e-4f) << turnFirst;
        EXPECT_NEAR(turnFirst ? turned.y : 0.0f, body.GetRotation().y, 1e-4f) << turnFirst;
    }
}

TEST_F(PhysicsTests, AZeroForceWakesNobodyAndAKinematicBodySetAfterAMoveStaysWhereItWasSet)
{
    Ground();
    GameObject& box = Box("Box", Vector3f(0, 1.5f, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    Steps(150);
    ASSERT_TRUE(body.IsSleeping());
    body.AddForce(Vector3f(0, 0, 0), kForceModeImpulse);
    body.AddTorque(Vector3f(0, 0, 0), kForceModeForce);
    body.AddForceAtPosition(Vector3f(0, 0, 0), Vector3f(1, 1, 1), kForceModeForce);
    EXPECT_TRUE(body.IsSleeping());

    GameObject& lift = Box("Lift", Vector3f(10, 5, 0), Vector3f(1, 1, 1), true);
    Rigidbody& kinematic = *lift.QueryComponent<Rigidbody>();
    kinematic.SetIsKinematic(true);
    kinematic.MovePosition(Vector3f(10, 7, 0));
    kinematic.SetPosition(Vector3f(10, 3, 0));
    EXPECT_EQ(Vector3f(10, 3, 0), kinematic.GetPosition());
    Steps(1);
    EXPECT_NEAR(3.0f, kinematic.GetPosition().y, 1e-4f);
    // Forces do not move a kinematic body.
    kinematic.AddForce(Vector3f(0, 100, 0), kForceModeImpulse);
    Steps(1);
    EXPECT_NEAR(3.0f, kinematic.GetPosition().y, 1e-4f);
}

TEST_F(PhysicsTests, ATriggerReportsEnterStayAndExitInOrder)
{
    GameObject& zone = Box("Zone", Vector3f(0, 5, 0), Vector3f(4, 1, 4), false);
    zone.QueryComponent<BoxCollider>()->SetIsTrigger(true);
    PhysicsRecorder& zoneRecorder = AddComponentOf<PhysicsRecorder>(zone);
    GameObject& ball = Ball("Ball", Vector3f(0, 8, 0), 0.25f);
    PhysicsRecorder& ballRecorder = AddComponentOf<PhysicsRecorder>(ball);
    Steps(60);
    for (PhysicsRecorder* recorder : {&zoneRecorder, &ballRecorder})
    {
        const std::string other = recorder == &zoneRecorder ? "Ball" : "Zone";
        EXPECT_EQ(1, recorder->Count("OnTriggerEnter"));
        EXPECT_EQ(1, recorder->Count("OnTriggerExit"));
        EXPECT_GT(recorder->Count("OnTriggerStay"), 0);
        ASSERT_FALSE(recorder->received.empty());
        EXPECT_EQ("OnTriggerEnter " + other, recorder->received.front());
        EXPECT_EQ("OnTriggerExit " + other, recorder->received.back());
    }
    // The trigger never touched the ball: it fell on.
    EXPECT_LT(ball.GetTransform().GetPosition().y, 3.0f);
    EXPECT_TRUE(ballRecorder.contacts.empty());
}

TEST_F(PhysicsTests, WithoutStayHandlersATriggerStillReportsEnterAndExit)
{
    GameObject& zone = Box("Zone", Vector3f(0, 5, 0), Vector3f(4, 1, 4), false);
    zone.QueryComponent<BoxCollider>()->SetIsTrigger(true);
    PhysicsRecorder& recorder = AddComponentOf<PhysicsRecorder>(zone);
    recorder.masked.clear();
    zone.UpdateMessageMask();
    Ball("Ball", Vector3f(0, 8, 0), 0.25f);
    Steps(60);
    EXPECT_EQ((std::vector<std::string> {"OnTriggerEnter Ball", "OnTriggerExit Ball"}), recorder.received);
}

TEST_F(PhysicsTests, AStayHandlerAddedWhileInsideATriggerHearsStayFromTheNextStep)
{
    for (const bool onTheBody : {false, true})
    {
        SCOPED_TRACE(onTheBody ? "handler added on the body" : "handler added on the trigger");
        GameObject& zone = Box("Zone", Vector3f(0, 0.5f, 0), Vector3f(4, 1, 4), false);
        zone.QueryComponent<BoxCollider>()->SetIsTrigger(true);
        GameObject& ground = Ground();
        GameObject& ball = Ball("Ball", Vector3f(0, 0.6f, 0), 0.25f);
        GameObject& listener = onTheBody ? ball : zone;
        PhysicsRecorder& recorder = AddComponentOf<PhysicsRecorder>(listener);
        recorder.masked.clear();
        listener.UpdateMessageMask();
        Steps(5);
        ASSERT_EQ((std::vector<std::string> {onTheBody ? "OnTriggerEnter Zone" : "OnTriggerEnter Ball"}), recorder.received);

        recorder.masked = {&kStayTrigger};
        listener.UpdateMessageMask();
        recorder.received.clear();
        Steps(2);
        EXPECT_EQ(2, recorder.Count("OnTriggerStay"));
        EXPECT_EQ(2u, recorder.received.size());
        for (GameObject* object : {&zone, &ground, &ball})
            DestroyObjectImmediate(object);
        Steps(1);
    }
}

TEST_F(PhysicsTests, DisablingATriggerWithAnObjectInsideSendsNoExit)
{
    GameObject& zone = Box("Zone", Vector3f(0, 0.5f, 0), Vector3f(4, 1, 4), false);
    BoxCollider& trigger = *zone.QueryComponent<BoxCollider>();
    trigger.SetIsTrigger(true);
    PhysicsRecorder& recorder = AddComponentOf<PhysicsRecorder>(zone);
    Ground();
    Ball("Ball", Vector3f(0, 0.6f, 0), 0.25f);
    Steps(5);
    ASSERT_EQ(1, recorder.Count("OnTriggerEnter"));
    trigger.SetEnabled(false);
    Steps(5);
    EXPECT_EQ(0, recorder.Count("OnTriggerExit"));
    EXPECT_EQ(nullptr, trigger.GetShape());
}

TEST_F(PhysicsTests, CollisionEnterGoesToTheBodyFirstThenToTheStaticCollider)
{
    GameObject& ground = Ground();
    PhysicsRecorder& groundRecorder = AddComponentOf<PhysicsRecorder>(ground);
    GameObject& box = Box("Box", Vector3f(0, 1, 0), Vector3f(1, 1, 1), true);
    PhysicsRecorder& boxRecorder = AddComponentOf<PhysicsRecorder>(box);
    std::vector<std::string> order;
    static std::vector<std::string>* s_Order;
    s_Order = &order;
    groundRecorder.onMessage = [](PhysicsRecorder& r) { s_Order->push_back("Ground " + r.received.back()); };
    boxRecorder.onMessage = [](PhysicsRecorder& r) { s_Order->push_back("Box " + r.received.back()); };
    Steps(30);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ("Box OnCollisionEnter Ground", order[0]);
    EXPECT_EQ("Ground OnCollisionEnter Box", order[1]);
    EXPECT_EQ(1, boxRecorder.Count("OnCollisionEnter"));
    EXPECT_GT(boxRecorder.Count("OnCollisionStay"), 0);

    // The body's record names the static collider without a body; the static side sees the
    // normals negated.
    const ContactRecord& seenByBox = boxRecorder.contacts.front();
    EXPECT_EQ(nullptr, seenByBox.GetOtherRigidbody());
    EXPECT_EQ(ground.QueryComponent<BoxCollider>(), seenByBox.GetOtherCollider());
    ASSERT_FALSE(seenByBox.points.empty());
    EXPECT_NEAR(1.0f, seenByBox.GetNormal(0).y, 1e-3f);
    const ContactRecord& seenByGround = groundRecorder.contacts.front();
    EXPECT_EQ(box.QueryComponent<Rigidbody>(), seenByGround.GetOtherRigidbody());
    EXPECT_NEAR(-1.0f, seenByGround.GetNormal(0).y, 1e-3f);
}

TEST_F(PhysicsTests, AContactReportsTheVelocityTheBodyHitWithNotTheOneLeftAfterTheStep)
{
    GameObject& ground = Ground();
    PhysicsRecorder& groundRecorder = AddComponentOf<PhysicsRecorder>(ground);
    GameObject& box = Box("Box", Vector3f(0, 3, 0), Vector3f(1, 1, 1), true);
    PhysicsRecorder& recorder = AddComponentOf<PhysicsRecorder>(box);
    for (int step = 0; step < 120 && recorder.Count("OnCollisionEnter") == 0; ++step)
        Steps(1);
    ASSERT_EQ(1, recorder.Count("OnCollisionEnter"));
    // Dropped 2.5 units, it lands at about 7 units a second; the step's solve stops it.
    const Vector3f seenByBox = recorder.contacts.front().GetRelativeVelocity();
    const float hit = std::fabs(seenByBox.y);
    EXPECT_GT(hit, 5.0f);
    EXPECT_LT(std::fabs(box.QueryComponent<Rigidbody>()->GetVelocity().y), 0.5f * hit);
    // Each side sees the other's velocity less its own: the falling box sees the ground come up
    // at it, the ground sees the box come down.
    EXPECT_GT(seenByBox.y, 5.0f);
    ASSERT_FALSE(groundRecorder.contacts.empty());
    const Vector3f seenByGround = groundRecorder.contacts.front().GetRelativeVelocity();
    EXPECT_LT(seenByGround.y, -5.0f);
    EXPECT_NEAR(seenByBox.y, -seenByGround.y, 1e-4f);
}

TEST_F(PhysicsTests, LayersTheMatrixSeparatesNeverTouch)
{
    GameObject& ground = Ground();
    ground.SetLayer(8);
    PhysicsRecorder& recorder = AddComponentOf<PhysicsRecorder>(ground);
    manager->IgnoreLayerCollision(8, 9, true);
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(9, 8));
    GameObject& box = Box("Box", Vector3f(0, 1, 0), Vector3f(1, 1, 1), true);
    box.SetLayer(9);
    Steps(60);
    EXPECT_LT(box.GetTransform().GetPosition().y, -1.0f);
    EXPECT_TRUE(recorder.received.empty());
}

TEST_F(PhysicsTests, IgnoredColliderPairsPassThroughEachOther)
{
    GameObject& ground = Ground();
    GameObject& box = Box("Box", Vector3f(0, 1, 0), Vector3f(1, 1, 1), true);
    BoxCollider& a = *ground.QueryComponent<BoxCollider>();
    BoxCollider& b = *box.QueryComponent<BoxCollider>();
    manager->IgnoreCollision(a, b, true);
    manager->IgnoreCollision(a, b, true);
    EXPECT_TRUE(a.IsIgnoring(&b));
    EXPECT_TRUE(b.IsIgnoring(&a));
    Steps(60);
    EXPECT_LT(box.GetTransform().GetPosition().y, -1.0f);
    manager->IgnoreCollision(a, b, false);
    EXPECT_FALSE(a.IsIgnoring(&b));
}

TEST_F(PhysicsTests, ARaycastHitsTheNearestColliderOfTheMask)
{
    GameObject& near = Box("Near", Vector3f(0, 0, 2), Vector3f(1, 1, 1), false);
    near.SetLayer(8);
    GameObject& far = Box("Far", Vector3f(0, 0, 5), Vector3f(1, 1, 1), false);
    far.SetLayer(9);
    Box("Farthest", Vector3f(0, 0, 8), Vector3f(1, 1, 1), false).SetLayer(9);
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    RaycastHit hit;
    ASSERT_TRUE(GetPhysXRaycast()->Raycast(ray, 100.0f, ~0, kQueryTriggerUseGlobal, hit));
    EXPECT_EQ(near.QueryComponent<BoxCollider>(), hit.collider);
    EXPECT_NEAR(1.5f, hit.distance, 1e-3f);
    ASSERT_TRUE(GetPhysXRaycast()->Raycast(ray, 100.0f, 1 << 9, kQueryTriggerUseGlobal, hit));
    EXPECT_EQ(far.QueryComponent<BoxCollider>(), hit.collider);
    EXPECT_NEAR(4.5f, hit.distance, 1e-3f);
    EXPECT_NEAR(-1.0f, hit.normal.z, 1e-4f);
    EXPECT_EQ(2u, GetPhysXRaycast()->RaycastAll(ray, 100.0f, 1 << 9, kQueryTriggerUseGlobal).size());
    EXPECT_FALSE(GetPhysXRaycast()->RaycastTest(ray, 1.0f, ~0, kQueryTriggerUseGlobal));
}

// More hits than one batch of the touch buffer: all of them, in the scene's order.
TEST_F(PhysicsTests, RaycastAllAndOverlapSphereReportHitsBeyondOneBatch)
{
    constexpr int kCount = 200;
    std::vector<Collider*> colliders;
    for (int i = 0; i < kCount; ++i)
        colliders.push_back(Box("Row", Vector3f(0, 0, 2.0f + i * 0.5f), Vector3f(0.25f, 0.25f, 0.25f), false).QueryComponent<BoxCollider>());
    PhysXRaycast& queries = *GetPhysXRaycast();
    const dynamic_array<RaycastHit>& all = queries.RaycastAll(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 1000.0f, ~0, kQueryTriggerUseGlobal);
    ASSERT_EQ(static_cast<size_t>(kCount), all.size());
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(colliders[i], all[i].collider) << i;
    const dynamic_array<Collider*>& overlapping = queries.OverlapSphere(Vector3f(0, 0, 52), 60.0f, ~0, kQueryTriggerUseGlobal);
    EXPECT_EQ(static_cast<size_t>(kCount), overlapping.size());
}

TEST_F(PhysicsTests, ARayStartingInsideAColliderReportsTheNextOneAlongIt)
{
    GameObject& around = Box("Around", Vector3f(0, 0, 0), Vector3f(2, 2, 2), false);
    GameObject& ahead = Box("Ahead", Vector3f(0, 0, 5), Vector3f(1, 1, 1), false);
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    PhysXRaycast& queries = *GetPhysXRaycast();
    RaycastHit hit;
    ASSERT_TRUE(queries.Raycast(ray, 100.0f, ~0, kQueryTriggerUseGlobal, hit));
    EXPECT_EQ(ahead.QueryComponent<BoxCollider>(), hit.collider);
    EXPECT_NEAR(4.5f, hit.distance, 1e-3f);
    EXPECT_TRUE(queries.RaycastTest(ray, 100.0f, ~0, kQueryTriggerUseGlobal));
    const dynamic_array<RaycastHit>& all = queries.RaycastAll(ray, 100.0f, ~0, kQueryTriggerUseGlobal);
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(ahead.QueryComponent<BoxCollider>(), all[0].collider);
    // The overlap tests do report the collider they start in.
    EXPECT_TRUE(queries.CheckSphere(Vector3f(0, 0, 0), 0.1f, ~0, kQueryTriggerUseGlobal));
    ASSERT_EQ(1u, queries.OverlapSphere(Vector3f(0, 0, 0), 0.1f, ~0, kQueryTriggerUseGlobal).size());
    EXPECT_EQ(around.QueryComponent<BoxCollider>(), queries.OverlapSphere(Vector3f(0, 0, 0), 0.1f, ~0, kQueryTriggerUseGlobal)[0]);
    // A sphere check is a query of its own kind: the overlap result stays as it was.
    const dynamic_array<Collider*>& overlaps = queries.OverlapSphere(Vector3f(0, 0, 0), 0.1f, ~0, kQueryTriggerUseGlobal);
    EXPECT_FALSE(queries.CheckSphere(Vector3f(0, 50, 0), 0.1f, ~0, kQueryTriggerUseGlobal));
    EXPECT_TRUE(queries.CheckSphere(Vector3f(0, 0, 5), 0.1f, ~0, kQueryTriggerUseGlobal));
    ASSERT_EQ(1u, overlaps.size());
    EXPECT_EQ(around.QueryComponent<BoxCollider>(), overlaps[0]);
}

TEST_F(PhysicsTests, QueriesFollowTheTriggerRule)
{
    GameObject& zone = Box("Zone", Vector3f(0, 0, 3), Vector3f(1, 1, 1), false);
    zone.QueryComponent<BoxCollider>()->SetIsTrigger(true);
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    PhysXRaycast& queries = *GetPhysXRaycast();
    EXPECT_TRUE(queries.RaycastTest(ray, 10.0f, ~0, kQueryTriggerUseGlobal));
    EXPECT_FALSE(queries.RaycastTest(ray, 10.0f, ~0, kQueryTriggerIgnore));
    manager->SetQueriesHitTriggers(false);
    EXPECT_FALSE(queries.RaycastTest(ray, 10.0f, ~0, kQueryTriggerUseGlobal));
    EXPECT_TRUE(queries.RaycastTest(ray, 10.0f, ~0, kQueryTriggerCollide));
    EXPECT_TRUE(queries.CheckSphere(Vector3f(0, 0, 3.4f), 0.5f, ~0, kQueryTriggerCollide));
    EXPECT_TRUE(queries.OverlapSphere(Vector3f(0, 0, 3.4f), 0.5f, ~0, kQueryTriggerIgnore).empty());
}

TEST_F(PhysicsTests, SphereAndCapsuleCastsFindTheFirstCollider)
{
    GameObject& wall = Box("Wall", Vector3f(0, 0, 5), Vector3f(10, 10, 1), false);
    RaycastHit hit;
    PhysXRaycast& queries = *GetPhysXRaycast();
    ASSERT_TRUE(queries.SphereCast(Vector3f(0, 0, 0), 0.5f, Vector3f(0, 0, 1), hit, 100.0f, ~0, kQueryTriggerUseGlobal));
    EXPECT_EQ(wall.QueryComponent<BoxCollider>(), hit.collider);
    EXPECT_NEAR(4.0f, hit.distance, 0.02f);
    ASSERT_TRUE(queries.CapsuleCast(Vector3f(0, -1, 0), Vector3f(0, 1, 0), 0.5f, Vector3f(0, 0, 1), hit, 100.0f, ~0, kQueryTriggerUseGlobal));
    EXPECT_NEAR(4.0f, hit.distance, 0.02f);
    EXPECT_FALSE(queries.SphereCast(Vector3f(0, 0, 0), 0.5f, Vector3f(0, 0, -1), hit, 100.0f, ~0, kQueryTriggerUseGlobal));
}

// A body that detects no collisions hides its colliders from every query.
TEST_F(PhysicsTests, ABodyThatDetectsNoCollisionsIsInvisibleToEveryQuery)
{
    GameObject& box = Box("Box", Vector3f(0, 0, 5), Vector3f(2, 2, 2), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    PhysXRaycast& queries = *GetPhysXRaycast();
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    const auto seen = [&]() {
        RaycastHit hit;
        return std::vector<bool> {queries.RaycastTest(ray, 100.0f, ~0, kQueryTriggerUseGlobal), queries.Raycast(ray, 100.0f, ~0, kQueryTriggerUseGlobal, hit),
            !queries.RaycastAll(ray, 100.0f, ~0, kQueryTriggerUseGlobal).empty(), queries.CheckSphere(Vector3f(0, 0, 5), 0.5f, ~0, kQueryTriggerUseGlobal),
            !queries.OverlapSphere(Vector3f(0, 0, 5), 0.5f, ~0, kQueryTriggerUseGlobal).empty(),
            queries.SphereCast(Vector3f(0, 0, 0), 0.5f, Vector3f(0, 0, 1), hit, 100.0f, ~0, kQueryTriggerUseGlobal),
            queries.CapsuleCast(Vector3f(0, -1, 0), Vector3f(0, 1, 0), 0.5f, Vector3f(0, 0, 1), hit, 100.0f, ~0, kQueryTriggerUseGlobal)};
    };
    EXPECT_EQ(std::vector<bool>(7, true), seen());
    body.SetDetectCollisions(false);
    EXPECT_EQ(std::vector<bool>(7, false), seen());
    body.SetDetectCollisions(true);
    EXPECT_EQ(std::vector<bool>(7, true), seen());
}

TEST_F(PhysicsTests, SimulateRefusesZeroStepsAndStepsFromCallbacks)
{
    ScopedLogCapture logs;
    manager->Simulate(0.0f);
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ(0u, logs.Messages()[0].find("Physics.Simulate(...) was called with a negative time."));

    GameObject& ground = Ground();
    PhysicsRecorder& recorder = AddComponentOf<PhysicsRecorder>(ground);
    recorder.onMessage = [](PhysicsRecorder&) { GetPhysicsManager().Simulate(0.02f); };
    GameObject& box = Box("Box", Vector3f(0, 0.52f, 0), Vector3f(1, 1, 1), true);
    logs.Clear();
    Steps(20);
    ASSERT_GE(logs.Count(), 1u);
    EXPECT_EQ(0u, logs.Messages()[0].find("Physics.Simulate(...) was called from a physics callback."));
    EXPECT_FALSE(manager->IsSimulating());
    EXPECT_NEAR(0.5f, box.GetTransform().GetPosition().y, 0.1f);
}

// Write-back goes parents first by depth; bodies deeper than 62 share the last list.
TEST_F(PhysicsTests, ABodyTooDeepInItsHierarchyIsWrittenBackInTheLastListAfterTheShallowerOnes)
{
    static std::vector<std::string> s_Order;
    s_Order.clear();
    ScopedLogCapture logs;
    const auto bodyAtDepth = [this](const char* name, int depth) -> GameObject& {
        Transform* parent = nullptr;
        for (int i = 0; i < depth; ++i)
        {
            GameObject& link = MakeObject("Link");
            link.GetTransform().SetParent(parent);
            parent = &link.GetTransform();
        }
        GameObject& object = MakeObject(name);
        object.GetTransform().SetParent(parent);
        EXPECT_EQ(depth, object.GetTransform().GetHierarchyDepth());
        AddComponentOf<Rigidbody>(object);
        PhysicsRecorder& recorder = AddComponentOf<PhysicsRecorder>(object);
        recorder.masked = {&kDidVelocityChange};
        recorder.onMessage = [](PhysicsRecorder& self) { s_Order.push_back(self.GetGameObject().GetName()); };
        object.UpdateMessageMask();
        return object;
    };
    // Filed in this order, so a shared list of depth 62 would put the deepest first.
    bodyAtDepth("Depth70", 70);
    // Each filing of the deep body logs the error; nothing else does.
    const size_t filings = logs.Count();
    ASSERT_GE(filings, 1u);
    for (const std::string& message : logs.Messages())
        EXPECT_EQ("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange", message);
    bodyAtDepth("Depth62", 62);
    bodyAtDepth("Root", 0);
    Steps(2);
    EXPECT_EQ((std::vector<std::string> {"Root", "Depth62", "Depth70", "Root", "Depth62", "Depth70"}), s_Order);
    EXPECT_EQ(filings, logs.Count());
}

TEST_F(PhysicsTests, AnEmptySceneIsNotStepped)
{
    ScopedLogCapture logs;
    Steps(3);
    EXPECT_EQ(0u, logs.Count());
    EXPECT_FALSE(manager->IsSimulating());
}

TEST_F(PhysicsTests, TheTransformMovesItsBodyAndColliders)
{
    GameObject& box = Box("Box", Vector3f(0, 10, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    box.GetTransform().SetPosition(Vector3f(3, 4, 5));
    manager->SyncTransforms();
    EXPECT_EQ(Vector3f(3, 4, 5), body.GetPosition());
    GameObject& wall = Box("Wall", Vector3f(0, 0, 0), Vector3f(1, 1, 1), false);
    wall.GetTransform().SetPosition(Vector3f(0, 0, 7));
    wall.GetTransform().SetLocalScale(Vector3f(2, 2, 2));
    RaycastHit hit;
    // Scene queries sync pending transform changes first.
    ASSERT_TRUE(GetPhysXRaycast()->Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 100.0f, ~0, kQueryTriggerUseGlobal, hit));
    EXPECT_EQ(wall.QueryComponent<BoxCollider>(), hit.collider);
    EXPECT_NEAR(6.0f, hit.distance, 1e-3f);
}

TEST_F(PhysicsTests, ConstraintsFreezeVelocityComponents)
{
    GameObject& box = Box("Box", Vector3f(0, 10, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetConstraints(Rigidbody::kFreezePositionX | Rigidbody::kFreezePositionZ);
    body.SetVelocity(Vector3f(1, 2, 3));
    EXPECT_EQ(Vector3f(0, 2, 0), body.GetVelocity());
    body.AddForce(Vector3f(50, 0, 50), kForceModeImpulse);
    Steps(10);
    EXPECT_NEAR(0.0f, box.GetTransform().GetPosition().x, 1e-4f);
    EXPECT_NEAR(0.0f, box.GetTransform().GetPosition().z, 1e-4f);
    EXPECT_EQ(0.0f, body.GetVelocity().x);
    EXPECT_EQ(0.0f, body.GetVelocity().z);
}

// A frozen rotation axis is made stiff once, in the mass frame: the inertia component goes to 0
// with the turn about it; while the component stays 0 nothing more is taken.
TEST_F(PhysicsTests, AFrozenRotationZeroesItsMassFrameAxisOnceAndAFrozenPositionFollowsTheTransform)
{
    GameObject& box = Box("Box", Vector3f(0, 10, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    // The mass frame turned a quarter about z: its x axis is the world's y axis.
    body.SetInertiaTensorRotation(Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f));
    physx::PxRigidDynamic& actor = *body.GetActor();
    actor.setAngularVelocity(physx::PxVec3(1.0f, 2.0f, 3.0f), false);
    // Setting the constraint recomputes the mass, which applies it.
    body.SetConstraints(Rigidbody::kFreezeRotationX);
    EXPECT_EQ(0.0f, actor.getMassSpaceInertiaTensor().x);
    EXPECT_GT(actor.getMassSpaceInertiaTensor().y, 0.0f);
    const physx::PxVec3 turned = actor.getAngularVelocity();
    EXPECT_NEAR(1.0f, turned.x, 1e-5f);
    EXPECT_NEAR(0.0f, turned.y, 1e-5f);
    EXPECT_NEAR(3.0f, turned.z, 1e-5f);
    // Already stiff: a later turn about the axis is left to the solver.
    actor.setAngularVelocity(physx::PxVec3(0.0f, 4.0f, 0.0f), false);
    body.UpdateConstraints();
    EXPECT_NEAR(4.0f, actor.getAngularVelocity().y, 1e-5f);

    // A frozen x position: the centre of mass goes back to the transform's x, keeps its
    // simulated y, z and rotation, and loses its speed along x.
    body.SetConstraints(Rigidbody::kFreezePositionX);
    const physx::PxQuat rotation = actor.getGlobalPose().q;
    actor.setGlobalPose(physx::PxTransform(physx::PxVec3(0.5f, 9.0f, 0.25f), rotation), false);
    actor.setLinearVelocity(physx::PxVec3(2.0f, 1.0f, 1.0f), false);
    body.UpdateConstraints();
    const physx::PxTransform pose = actor.getGlobalPose();
    EXPECT_NEAR(0.0f, pose.p.x, 1e-5f);
    EXPECT_NEAR(9.0f, pose.p.y, 1e-5f);
    EXPECT_NEAR(0.25f, pose.p.z, 1e-5f);
    EXPECT_EQ(rotation.w, pose.q.w);
    EXPECT_EQ(0.0f, actor.getLinearVelocity().x);
    EXPECT_EQ(1.0f, actor.getLinearVelocity().y);
}

// A kinematic body only takes its mass; its inertia is computed from its shapes once it turns
// dynamic.
TEST_F(PhysicsTests, AKinematicBodyKeepsItsInertiaUntilItTurnsDynamic)
{
    GameObject& box = Box("Box", Vector3f(0, 10, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetIsKinematic(true);
    physx::PxRigidDynamic& actor = *body.GetActor();
    actor.setMassSpaceInertiaTensor(physx::PxVec3(7.0f));
    body.SetMass(3.0f);
    EXPECT_EQ(3.0f, actor.getMass());
    EXPECT_EQ(7.0f, actor.getMassSpaceInertiaTensor().x);
    body.SetIsKinematic(false);
    // A unit box of mass 3: m (1 + 1) / 12 about each axis.
    EXPECT_NEAR(0.5f, actor.getMassSpaceInertiaTensor().x, 1e-4f);
    EXPECT_EQ(3.0f, actor.getMass());
}

struct ForceCase
{
    int mode;
    float expectedSpeed; // after one step of 0.02 s with mass 2 and a push of 10
};

class ForceModeTests : public PhysicsTests, public testing::WithParamInterface<ForceCase>
{
};

TEST_P(ForceModeTests, TheFourForceModes)
{
    GameObject& box = Box("Box", Vector3f(0, 10, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetMass(2.0f);
    body.AddForce(Vector3f(10, 0, 0), GetParam().mode);
    Steps(1);
    EXPECT_NEAR(GetParam().expectedSpeed, body.GetVelocity().x, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTests,
    testing::Values(ForceCase {kForceModeForce, 10.0f / 2.0f * 0.02f}, ForceCase {kForceModeAcceleration, 10.0f * 0.02f}, ForceCase {kForceModeImpulse, 10.0f / 2.0f},
        ForceCase {kForceModeVelocityChange, 10.0f}));

// A torque goes to the SDK in its own mode, never scaled by the mass: a velocity change turns
// the body by exactly that much, an impulse by its share over the inertia.
TEST_F(PhysicsTests, ATorqueKeepsItsModeAndIsNeverScaledByTheMass)
{
    struct Case
    {
        int mode;
        float expectedTurn;
    };
    // A 2 kg unit cube: inertia 2/6 about each axis.
    for (const Case c : {Case {kForceModeVelocityChange, 1.0f}, Case {kForceModeAcceleration, kStep}, Case {kForceModeImpulse, 3.0f},
             Case {kForceModeForce, 3.0f * kStep}})
    {
        GameObject& box = Box("Box", Vector3f(0, 10, 0), Vector3f(1, 1, 1), true);
        Rigidbody& body = *box.QueryComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetAngularDrag(0.0f);
        body.SetMass(2.0f);
        body.AddTorque(Vector3f(0, 0, 1), c.mode);
        Steps(1);
        EXPECT_NEAR(c.expectedTurn, body.GetAngularVelocity().z, 1e-3f * std::max(1.0f, c.expectedTurn)) << c.mode;
        DestroyObjectImmediate(&box);
    }
}

// Setting the pose restarts an interpolated body's blend from the new pose; moving it does not.
TEST_F(PhysicsTests, SetPositionRestartsTheInterpolationAndMovePositionDoesNot)
{
    GameObject& box = Box("Box", Vector3f(0, 10, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetInterpolation(1);
    Steps(1);
    ASSERT_NE(nullptr, body.GetInterpolationRecord());
    ASSERT_EQ(0, body.GetInterpolationRecord()->reset);
    body.MovePosition(Vector3f(1, 10, 0));
    EXPECT_EQ(0, body.GetInterpolationRecord()->reset);
    body.SetPosition(Vector3f(2, 10, 0));
    EXPECT_EQ(1, body.GetInterpolationRecord()->reset);
    EXPECT_EQ(physx::PxVec3(2, 10, 0), body.GetActor()->getGlobalPose().p);
}

// A velocity change at a point is an impulse of mass times the change: the turn it gives goes by
// the body's inertia, as the push of any impulse does.
TEST_F(PhysicsTests, AVelocityChangeAtAPointTurnsTheBodyAsItsImpulseDoes)
{
    GameObject& box = Box("Box", Vector3f(0, 10, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetMass(2.0f);
    body.AddForceAtPosition(Vector3f(0, 0, 1), Vector3f(1, 10, 0), kForceModeVelocityChange);
    Steps(1);
    EXPECT_NEAR(1.0f, body.GetVelocity().z, 1e-3f);
    // Impulse (0, 0, 2) one unit off the centre: torque (0, -2, 0) over the cube's inertia of 1/3.
    EXPECT_NEAR(-6.0f, body.GetAngularVelocity().y, 0.05f);
}

TEST_F(PhysicsTests, ARemovedBodyLeavesItsCollidersStatic)
{
    GameObject& box = Box("Box", Vector3f(0, 3, 0), Vector3f(1, 1, 1), true);
    BoxCollider& collider = *box.QueryComponent<BoxCollider>();
    ASSERT_NE(nullptr, collider.GetAttachedRigidbody());
    Rigidbody* body = box.QueryComponent<Rigidbody>();
    body->DeactivateComponent(2);
    box.RemoveComponentAtIndex(box.GetComponentIndex(body));
    DestroySingleObject(body);
    ASSERT_NE(nullptr, collider.GetShape());
    EXPECT_EQ(nullptr, collider.GetAttachedRigidbody());
    Steps(10);
    EXPECT_EQ(3.0f, box.GetTransform().GetPosition().y);
}

TEST_F(PhysicsTests, AChildColliderAttachesToTheBodyAbove)
{
    GameObject& parent = MakeObject("Parent");
    parent.GetTransform().SetPosition(Vector3f(0, 5, 0));
    AddComponentOf<Rigidbody>(parent);
    GameObject& child = MakeObject("Child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition(Vector3f(1, 0, 0));
    BoxCollider& collider = AddComponentOf<BoxCollider>(child);
    EXPECT_EQ(parent.QueryComponent<Rigidbody>(), collider.GetAttachedRigidbody());
    EXPECT_NEAR(1.0f, collider.GetShape()->getLocalPose().p.x, 1e-5f);
    // The centre of mass follows the only shape.
    EXPECT_NEAR(1.0f, parent.QueryComponent<Rigidbody>()->GetCenterOfMass().x, 1e-5f);
}

TEST_F(PhysicsTests, AColliderMovedUnderABodyJoinsIt)
{
    GameObject& parent = MakeObject("Parent");
    AddComponentOf<Rigidbody>(parent);
    GameObject& loose = Box("Loose", Vector3f(2, 0, 0), Vector3f(1, 1, 1), false);
    BoxCollider& collider = *loose.QueryComponent<BoxCollider>();
    ASSERT_EQ(nullptr, collider.GetAttachedRigidbody());
    loose.GetTransform().SetParent(&parent.GetTransform());
    EXPECT_EQ(parent.QueryComponent<Rigidbody>(), collider.GetAttachedRigidbody());
    loose.GetTransform().SetParent(nullptr);
    EXPECT_EQ(nullptr, collider.GetAttachedRigidbody());
    EXPECT_NE(nullptr, collider.GetShape());
}

// The warning is told at a later step, and only when the box is still there and still negative.
TEST_F(PhysicsTests, ANegativeBoxSizeIsWarnedOfOnlyWhileItLasts)
{
    const std::string warning = "BoxColliders does not support negative scale or size.\nThe effective box size has been forced positive and is likely to give "
                                "unexpected collision geometry.\nIf you absolutely need to use negative scaling you can use the convex MeshCollider.";
    const struct
    {
        const char* name;
        void (*change)(BoxCollider& box);
        int warnings;
    } cases[] = {
        {"negative", [](BoxCollider& box) { box.SetSize(Vector3f(1, -2, 1)); }, 1},
        {"negative twice", [](BoxCollider& box) {
             box.SetSize(Vector3f(1, -2, 1));
             box.SetSize(Vector3f(-1, -2, 1));
         },
            1},
        {"negative, then positive again", [](BoxCollider& box) {
             box.SetSize(Vector3f(1, -2, 1));
             box.SetSize(Vector3f(1, 2, 1));
         },
            0},
        {"negative, then destroyed", [](BoxCollider& box) {
             box.SetSize(Vector3f(1, -2, 1));
             DestroyObjectImmediate(&box);
         },
            0},
        {"zero", [](BoxCollider& box) { box.SetSize(Vector3f(0, 0, 0)); }, 0},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        ++index;
        GameObject& object = Box(("Box " + std::to_string(index)).c_str(), Vector3f(0, 10.0f * index, 0), Vector3f(1, 1, 1), false);
        ASSERT_NE(nullptr, object.QueryComponent<BoxCollider>()->GetShape()) << c.name;
        ScopedLogCapture log;
        c.change(*object.QueryComponent<BoxCollider>());
        Steps(2);
        const std::vector<std::string> messages = log.Messages();
        EXPECT_EQ(c.warnings, std::count_if(messages.begin(), messages.end(), [&](const std::string& m) { return m.compare(0, warning.size(), warning) == 0; }))
            << c.name;
    }
}

TEST_F(PhysicsTests, BoxAndCapsuleGeometryFollowSizeAndScale)
{
    GameObject& box = Box("Box", Vector3f(0, 0, 0), Vector3f(1, -2, 1), false);
    physx::PxBoxGeometry geometry;
    ASSERT_TRUE(box.QueryComponent<BoxCollider>()->GetShape()->getBoxGeometry(geometry));
    EXPECT_EQ(physx::PxVec3(0.5f, 1.0f, 0.5f), geometry.halfExtents);
    box.QueryComponent<BoxCollider>()->SetSize(Vector3f(0, 0, 0));
    box.QueryComponent<BoxCollider>()->GetShape()->getBoxGeometry(geometry);
    EXPECT_EQ(physx::PxVec3(1.1920929e-7f), geometry.halfExtents);

    GameObject& object = MakeObject("Capsule");
    object.GetTransform().SetLocalScale(Vector3f(1, 2, 3));
    CapsuleCollider& capsule = AddComponentOf<CapsuleCollider>(object);
    capsule.SetDirection(2);
    capsule.SetHeight(2.0f);
    physx::PxCapsuleGeometry capsuleGeometry;
    ASSERT_TRUE(capsule.GetShape()->getCapsuleGeometry(capsuleGeometry));
    EXPECT_FLOAT_EQ(1.0f, capsuleGeometry.radius);
    EXPECT_FLOAT_EQ((3.0f * 2.0f - 2.0f) * 0.5f, capsuleGeometry.halfHeight);
}

TEST_F(PhysicsTests, ASphereRadiusFollowsTheLargestScaleAxisAndNeverReachesZero)
{
    struct Case
    {
        float radius;
        Vector3f scale;
        float scaled;
        float doubled;
    };
    const Case cases[] = {
        {0.5f, Vector3f(2, -3, 1), 1.5f, 3.0f},
        {0.0f, Vector3f(1, 1, 1), 0.00001f, 0.00001f},
        {-1.0f, Vector3f(1, 0.5f, 1), 1.0f, 2.0f},
        {2.0f, Vector3f(0.25f, 0.5f, -0.125f), 1.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        GameObject& object = MakeObject("Sphere");
        object.GetTransform().SetLocalScale(c.scale);
        SphereCollider& sphere = AddComponentOf<SphereCollider>(object);
        sphere.SetRadius(c.radius);
        EXPECT_FLOAT_EQ(c.scaled, sphere.ScaledRadius()) << c.radius;
        physx::PxSphereGeometry geometry;
        ASSERT_TRUE(sphere.GetShape()->getSphereGeometry(geometry));
        EXPECT_FLOAT_EQ(c.scaled, geometry.radius) << c.radius;
        // A scale change rebuilds the shape's radius.
        object.GetTransform().SetLocalScale(c.scale * 2.0f);
        sphere.OnScaleChanged();
        sphere.GetShape()->getSphereGeometry(geometry);
        EXPECT_FLOAT_EQ(c.doubled, geometry.radius) << c.radius;
    }
}

// Setting the radius it already has still rebuilds a live shape's sphere.
TEST_F(PhysicsTests, ASphereRadiusSetAgainRebuildsTheShapeOnlyWhileOneExists)
{
    GameObject& object = MakeObject("Sphere");
    object.GetTransform().SetLocalScale(Vector3f(2, 2, 2));
    SphereCollider& sphere = AddComponentOf<SphereCollider>(object);
    ASSERT_NE(nullptr, sphere.GetShape());
    sphere.GetShape()->setGeometry(physx::PxSphereGeometry(7.0f));
    sphere.SetRadius(0.5f);
    physx::PxSphereGeometry geometry;
    ASSERT_TRUE(sphere.GetShape()->getSphereGeometry(geometry));
    EXPECT_FLOAT_EQ(1.0f, geometry.radius);

    sphere.SetEnabled(false);
    EXPECT_EQ(nullptr, sphere.GetShape());
    sphere.SetRadius(0.5f);
    EXPECT_EQ(nullptr, sphere.GetShape());
    EXPECT_EQ(0.5f, sphere.GetRadius());
}

// The shape's words and offsets are the same whether it joins a body or a static actor.
TEST_F(PhysicsTests, AnAttachedShapeCarriesTheFilterWordsOfItsActor)
{
    GameObject& still = Box("Still", Vector3f(0, 0, 0), Vector3f(1, 1, 1), false);
    GameObject& moving = Box("Moving", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true);
    moving.SetLayer(3);
    moving.QueryComponent<Rigidbody>()->SetCollisionDetectionMode(2);
    struct Case
    {
        GameObject* object;
        uint32_t word2;
    };
    const Case cases[] = {{&still, 1u}, {&moving, 2u | 0xCu}};
    for (const Case& c : cases)
    {
        physx::PxShape* shape = c.object->QueryComponent<BoxCollider>()->GetShape();
        ASSERT_NE(nullptr, shape);
        EXPECT_EQ(c.word2, shape->getSimulationFilterData().word2) << c.object->GetName();
        EXPECT_EQ(static_cast<uint32_t>(c.object->GetLayer()), shape->getQueryFilterData().word0 & 0xFF) << c.object->GetName();
        EXPECT_EQ(0u, shape->getQueryFilterData().word2);
        EXPECT_EQ(0.0f, shape->getRestOffset());
        EXPECT_EQ(c.object->QueryComponent<BoxCollider>(), shape->userData);
    }
}

TEST_F(PhysicsTests, ANonFiniteShapeFrameOnABodyIsReportedWithTheColliderPath)
{
    GameObject& root = Box("Root", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true);
    GameObject& child = MakeObject("Child", &root.GetTransform());
    SphereCollider& sphere = AddComponentOf<SphereCollider>(child);
    ASSERT_EQ(root.QueryComponent<Rigidbody>(), sphere.GetAttachedRigidbody());
    const physx::PxTransform before = sphere.GetShape()->getLocalPose();
    ScopedLogCapture logs;
    sphere.SetCenter(Vector3f(std::numeric_limits<float>::infinity(), 0, 0));
    ASSERT_EQ(1u, logs.Errors().size());
    EXPECT_EQ("Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. Scene hierarchy path \"Root/Child\"",
        logs.Errors()[0]);
    EXPECT_EQ(before.p, sphere.GetShape()->getLocalPose().p);
}

// Loading puts the body where its transform is and into the manager's order only while in the scene.
TEST_F(PhysicsTests, ALoadedBodyTakesItsTransformsPoseAndJoinsTheOrderOnlyInTheScene)
{
    struct Case
    {
        bool kinematic;
        bool active;
        bool inOrder;
        bool targetSet;
        bool moved;
    };
    const Case cases[] = {
        {false, true, true, false, false},
        {true, true, true, true, true},
        {true, false, false, false, false},
        {false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        GameObject& object = MakeObject("Body");
        Rigidbody& body = AddComponentOf<Rigidbody>(object);
        body.SetIsKinematic(c.kinematic);
        object.GetTransform().SetPosition(Vector3f(3, 4, 5));
        manager->ClearTransformChanges();
        if (!c.active)
            object.SetActive(false);
        body.ClearKinematicMoved();
        body.OnLoaded(0);
        ASSERT_NE(nullptr, body.GetActor());
        EXPECT_EQ(c.inOrder, body.GetOrderNode().IsInList()) << c.kinematic << c.active;
        physx::PxTransform target;
        EXPECT_EQ(c.targetSet, body.GetActor()->getKinematicTarget(target)) << c.kinematic << c.active;
        if (c.targetSet)
        {
            EXPECT_EQ(physx::PxVec3(3, 4, 5), target.p);
        }
        if (c.active)
        {
            EXPECT_EQ(physx::PxVec3(3, 4, 5), body.GetActor()->getGlobalPose().p);
        }
        EXPECT_EQ(c.moved, body.GetKinematicMoved()) << c.kinematic << c.active;
    }
}

TEST_F(PhysicsTests, ChangingTheLayerKeepsTheReportBits)
{
    GameObject& box = Box("Box", Vector3f(0, 0, 0), Vector3f(1, 1, 1), false);
    AddComponentOf<PhysicsRecorder>(box);
    physx::PxShape* shape = box.QueryComponent<BoxCollider>()->GetShape();
    EXPECT_EQ(Collider::kReportWithStay, shape->getSimulationFilterData().word0 & ~0xFFu);
    box.SetLayer(9);
    EXPECT_EQ(Collider::kReportWithStay | 9u, shape->getSimulationFilterData().word0);
    EXPECT_EQ(9u, shape->getQueryFilterData().word0 & 0xFF);
}

TEST_F(PhysicsTests, InterpolationBlendsThePreviousAndCurrentPoses)
{
    GameObject& box = Box("Box", Vector3f(0, 10, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetInterpolation(1);
    body.SetVelocity(Vector3f(1, 0, 0));
    Steps(2);
    const float previous = body.GetPosition().x;
    Steps(1);
    const float current = body.GetPosition().x;
    ASSERT_GT(current, previous);
    // Without a time manager no time has passed since the step: the blend is at its start.
    manager->InterpolatePoses();
    EXPECT_NEAR(previous, box.GetTransform().GetPosition().x, 1e-5f);
    manager->ResetInterpolatedPoses();
    EXPECT_NEAR(current, box.GetTransform().GetPosition().x, 1e-5f);
}
}

// The player loop's physics entries on the engine's clock.
class PhysicsLoopTests : public PhysicsTests
{
protected:
    void RegisterTestClasses() override
    {
        PhysicsTests::RegisterTestClasses();
        TimeManager::RegisterClass();
    }

    void SetUp() override
    {
        plat::SetClock(&clock);
        ResetTimeSinceStartup();
        PhysicsTests::SetUp();
        time = CreateObjectOfType<TimeManager>(kMemManager);
        time->Reset();
        SetGlobalManager(kTimeManagerSlot, time);
    }

    void TearDown() override
    {
        PhysicsTests::TearDown();
        plat::SetClock(nullptr);
        ResetTimeSinceStartup();
    }

    void Frame(double seconds)
    {
        clock.Advance(seconds);
        time->Update();
    }

    plat::ManualClock clock {1000.0};
    TimeManager* time = nullptr;
};

TEST_F(PhysicsLoopTests, TheFixedEntryStepsOnlyWithAutoSimulationAndTheFrameEntryBlendsByTheTimeSinceTheStep)
{
    GameObject& box = Box("Box", Vector3f(0, 10, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetInterpolation(1);
    body.SetVelocity(Vector3f(1, 0, 0));
    for (int i = 0; i < 3; ++i)
        Frame(0.02);

    manager->SetAutoSimulation(false);
    PhysicsFixedUpdate();
    PhysicsFixedUpdate();
    EXPECT_EQ(0.0f, body.GetPosition().x);
    manager->SetAutoSimulation(true);
    PhysicsFixedUpdate();
    const float previous = body.GetPosition().x;
    PhysicsFixedUpdate();
    const float current = body.GetPosition().x;
    ASSERT_GT(previous, 0.0f);
    ASSERT_GT(current, previous);
    const double stepTime = time->GetCurTime();

    struct Case
    {
        double later;
        float t;
    };
    // A quarter and three quarters of the step, then past its end: the blend stops at the pose.
    for (const Case c : {Case {0.005, 0.25f}, Case {0.01, 0.75f}, Case {0.02, 1.0f}})
    {
        Frame(c.later);
        const double elapsed = time->GetCurTime() - stepTime;
        ASSERT_NEAR(c.t, std::min(1.0, elapsed / kStep), 1e-4) << "the clock did not move as planned";
        PhysicsUpdateInterpolation();
        EXPECT_NEAR(previous * (1.0f - c.t) + current * c.t, box.GetTransform().GetPosition().x, 1e-4f) << c.t;
    }
}

// The animation's root motion on a body: the velocity in the body's own frame takes the
// animation's horizontal share and, by the gravity weight, keeps its own vertical one.
TEST_F(PhysicsLoopTests, RootMotionSetsTheVelocityInTheBodysFrameOrMovesAKinematicBody)
{
    for (int i = 0; i < 3; ++i)
        Frame(0.02);
    const float r = time->GetInvDeltaTime();
    ASSERT_GT(r, 1.0f);
    const Quaternionf rolled(0.0f, 0.0f, 0.70710678f, 0.70710678f); // local up is world -x
    const Quaternionf yawed(0.0f, 0.70710678f, 0.0f, 0.70710678f);

    // Weight 1: its own "up" velocity (world -x) stays, the animation's share (world y) comes
    // in, and no counter-force is added: gravity acts in full in the next step.
    {
        GameObject& box = Box("Rolled", Vector3f(0, 10, 0), Vector3f(1, 1, 1), true);
        Rigidbody& body = *box.QueryComponent<Rigidbody>();
        body.SetMass(2.0f);
        body.SetRotation(rolled);
        body.SetVelocity(Vector3f(-3, 0, 0));
        RootMotionData data {Vector3f(0, 0.02f, 0), rolled, 1.0f, 0};
        body.ApplyRootMotion(data);
        EXPECT_EQ(1, data.handled);
        const Vector3f v = body.GetVelocity();
        EXPECT_NEAR(-3.0f, v.x, 1e-4f);
        EXPECT_NEAR(0.02f * r, v.y, 1e-4f);
        EXPECT_NEAR(0.0f, v.z, 1e-4f);
        Steps(1);
        EXPECT_NEAR(0.02f * r - 9.81f * kStep, body.GetVelocity().y, 1e-3f);
        DestroyObjectImmediate(&box);
    }
    // Weight 0: the animation's vertical share replaces the body's, and a force of the
    // gravity's size, whatever the mass, holds up against it; the body turns to the target.
    {
        GameObject& box = Box("Upright", Vector3f(0, 10, 0), Vector3f(1, 1, 1), true);
        Rigidbody& body = *box.QueryComponent<Rigidbody>();
        body.SetMass(2.0f);
        body.SetVelocity(Vector3f(0, -3, 0));
        RootMotionData data {Vector3f(0.02f, 0.01f, 0), yawed, 0.0f, 0};
        body.ApplyRootMotion(data);
        EXPECT_NEAR(0.02f * r, body.GetVelocity().x, 1e-4f);
        EXPECT_NEAR(0.01f * r, body.GetVelocity().y, 1e-4f);
        EXPECT_NEAR(yawed.y, body.GetRotation().y, 1e-5f);
        Steps(1);
        // Gravity of 9.81 on 2 kg against a force of 9.81: half of gravity's pull is left.
        EXPECT_NEAR(0.01f * r - 0.5f * 9.81f * kStep, body.GetVelocity().y, 1e-3f);
        // A motion already taken by another body is left alone.
        const Vector3f before = body.GetVelocity();
        RootMotionData taken {Vector3f(5, 5, 5), Quaternionf::identity(), 0.0f, 1};
        body.ApplyRootMotion(taken);
        EXPECT_EQ(before, body.GetVelocity());
        DestroyObjectImmediate(&box);
    }
    // Kinematic: moved to its pose plus the delta and turned, its velocities untouched.
    {
        GameObject& box = Box("Kinematic", Vector3f(0, 10, 0), Vector3f(1, 1, 1), true);
        Rigidbody& body = *box.QueryComponent<Rigidbody>();
        body.SetIsKinematic(true);
        RootMotionData data {Vector3f(1, 2, 3), yawed, 0.0f, 0};
        body.ApplyRootMotion(data);
        EXPECT_EQ(1, data.handled);
        EXPECT_EQ(physx::PxVec3(1, 12, 3), body.GetActor()->getGlobalPose().p);
        EXPECT_NEAR(yawed.y, body.GetRotation().y, 1e-5f);
        EXPECT_EQ(Vector3f(0, 0, 0), body.GetVelocity());
        physx::PxTransform target;
        ASSERT_TRUE(body.GetActor()->getKinematicTarget(target));
        EXPECT_EQ(physx::PxVec3(1, 12, 3), target.p);
    }
}

TEST_F(PhysicsTests, AnEmptySceneIsMadeAgainAfterAnUnloadAndAFullOneIsKept)
{
    GameObject& crate = Box("Crate", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true);
    physx::PxScene* first = GetPhysicsScene();
    RecreatePhysicsSceneIfEmpty(0);
    EXPECT_EQ(first, GetPhysicsScene());

    DestroyGameObjectHierarchy(crate);
    RecreatePhysicsSceneIfEmpty(0);
    physx::PxScene* second = GetPhysicsScene();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(static_cast<physx::PxSimulationEventCallback*>(manager), second->getSimulationEventCallback());
    ASSERT_NE(nullptr, GetControllerManager());
    EXPECT_EQ(second, &GetControllerManager()->getScene());
    // The new scene simulates: a body falls onto new ground.
    Ground();
    GameObject& ball = Ball("Ball", Vector3f(0, 2, 0), 0.5f);
    Steps(150);
    EXPECT_NEAR(0.5f, ball.GetTransform().GetPosition().y, 0.03f);
}

TEST_F(PhysicsTests, AMultiBoxPruningSceneSplitsItsWorldBoundsIntoRegionsAcrossTheGround)
{
    const AABB world(Vector3f(10, 0, 0), Vector3f(100, 50, 100));
    ReleasePhysicsScene();
    CreatePhysicsScene(false, 1, 1, 0, world, 2);
    physx::PxScene* scene = GetPhysicsScene();
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(physx::PxBroadPhaseType::eMBP, scene->getBroadPhaseType());
    ASSERT_EQ(4u, scene->getNbBroadPhaseRegions());
    physx::PxBroadPhaseRegionInfo regions[4];
    ASSERT_EQ(4u, scene->getBroadPhaseRegions(regions, 4));
    struct Expected
    {
        float minX, minZ, maxX, maxZ;
    } const expected[] = {{-90, -100, 10, 0}, {10, -100, 110, 0}, {-90, 0, 10, 100}, {10, 0, 110, 100}};
    for (int i = 0; i < 4; ++i)
    {
        const physx::PxBounds3& bounds = regions[i].region.bounds;
        EXPECT_FLOAT_EQ(expected[i].minX, bounds.minimum.x) << i;
        EXPECT_FLOAT_EQ(expected[i].minZ, bounds.minimum.z) << i;
        EXPECT_FLOAT_EQ(expected[i].maxX, bounds.maximum.x) << i;
        EXPECT_FLOAT_EQ(expected[i].maxZ, bounds.maximum.z) << i;
        // Each region spans the whole height.
        EXPECT_FLOAT_EQ(-50, bounds.minimum.y) << i;
        EXPECT_FLOAT_EQ(50, bounds.maximum.y) << i;
    }

    ReleasePhysicsScene();
    CreatePhysicsScene(false, 1, 0, 0, world, 2);
    EXPECT_EQ(0u, GetPhysicsScene()->getNbBroadPhaseRegions());

    ReleasePhysicsScene();
    CreatePhysicsScene(false, 1, 0, 0, AABB::zero, 1);
    RecreateControllerManager();
    GetPhysicsScene()->setSimulationEventCallback(manager);
}

TEST_F(PhysicsTests, TheSharedCookingIsMadeAtStartUpForThePhonesPlatform)
{
    const physx::PxCookingParams* params = GetMeshCookingParams();
    ASSERT_NE(nullptr, params);
    EXPECT_EQ(static_cast<physx::PxU32>(physx::PxPlatform::eARM), params->targetPlatform);
    EXPECT_FLOAT_EQ(0.025f, params->skinWidth);
    EXPECT_FLOAT_EQ(0.06f, params->areaTestEpsilon);
    EXPECT_FLOAT_EQ(0.55f, params->meshSizePerformanceTradeOff);
}

TEST_F(PhysicsTests, ATransformMovedLessThanThePoseToleranceLeavesTheBodysPose)
{
    Ground();
    GameObject& box = Box("Box", Vector3f(0, 1.5f, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    Steps(150);
    ASSERT_TRUE(body.IsSleeping());
    const Vector3f held = body.GetPosition();
    // Position and rotation both change, by far less than the tolerance: the actor stays.
    Transform& transform = box.GetTransform();
    const Quaternionf r = transform.GetRotation();
    transform.SetPositionAndRotation(transform.GetPosition() + Vector3f(0, 2e-6f, 0), Normalize(Quaternionf(r.x, r.y + 2e-6f, r.z, r.w)));
    manager->SyncTransforms();
    EXPECT_EQ(held, body.GetPosition());
    // A real move is taken.
    transform.SetPositionAndRotation(transform.GetPosition() + Vector3f(0, 1, 0), r);
    manager->SyncTransforms();
    EXPECT_NEAR(held.y + 1.0f, body.GetPosition().y, 1e-4f);
}

TEST_F(PhysicsTests, AnExplicitInertiaTensorStaysThroughMassChangesAndANonPositiveOneIsRefused)
{
    GameObject& box = Box("Box", Vector3f(0, 5, 0), Vector3f(1, 2, 3), true);
    Rigidbody& body = *box.QueryComponent<Rigidbody>();
    const Vector3f implicit = body.GetInertiaTensor();
    body.SetMass(4.0f);
    EXPECT_NEAR(4.0f * implicit.x, body.GetInertiaTensor().x, 1e-3f);

    body.SetInertiaTensor(Vector3f(2, 3, 4));
    body.SetMass(8.0f);
    EXPECT_EQ(Vector3f(2, 3, 4), body.GetInertiaTensor());

    ScopedLogCapture logs;
    body.SetInertiaTensor(Vector3f(1, 0, 1));
    EXPECT_EQ(Vector3f(2, 3, 4), body.GetInertiaTensor());
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("Inertia tensor must be larger then zero in all coordinates.", logs.Messages()[0]);

    const Quaternionf turned(0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f));
    body.SetInertiaTensorRotation(turned);
    body.SetMass(2.0f);
    EXPECT_NEAR(turned.y, body.GetInertiaTensorRotation().y, 1e-5f);
    EXPECT_EQ(Vector3f(2, 3, 4), body.GetInertiaTensor());
}

namespace
{
// Lane 0 moves from start to end with the radius; the other lanes are past the end index.
ParticleCollisionQueryBlock OneParticle(const Vector3f& start, const Vector3f& end, float radius)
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
}

TEST_F(PhysicsTests, AParticlePushesADynamicBodyAlongItsMotionScaledByAngleSpeedAndVolume)
{
    GameObject& crate = Box("Crate", Vector3f(0, 1, 0), Vector3f(4, 2, 4), true);
    crate.QueryComponent<Rigidbody>()->SetUseGravity(false);
    // Down and sideways at 45 degrees onto the top face (y = 2), in half a second.
    const Vector3f start(0, 4, 0);
    const Vector3f end(2, 2, 0);
    const ParticleCollisionQueryBlock block = OneParticle(start, end, 0.5f);
    const float dt[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    ParticleCollisionOptions options {~0u, 16, 2.0f, true, true, true, true};
    std::vector<ParticleCollisionRecord> records;
    std::vector<ParticleColliderForce> forces;
    bool dirty = false;
    GetPhysXRaycast()->CollideParticles(dt, &block, 1, 1, options, records, forces, dirty);
    ASSERT_EQ(1u, records.size());
    // A sphere of 0.849 of the radius touches the face, and the contact is taken 0.151 of the
    // radius back along the motion.
    const float along = (4.0f - (2.0f + 0.849f * 0.5f)) / std::sqrt(0.5f) - 0.151f * 0.5f;
    EXPECT_NEAR(4.0f - along * std::sqrt(0.5f), records[0].point[1], 2e-3f);
    EXPECT_NEAR(along * std::sqrt(0.5f), records[0].point[0], 2e-3f);
    ASSERT_EQ(1u, forces.size());
    EXPECT_TRUE(dirty);
    const float speed = std::sqrt(8.0f) / 0.5f;
    const float angle = std::sqrt(0.5f);
    const float volume = 4.1887902f * 0.125f;
    const float magnitude = 2.0f * angle * speed * volume;
    EXPECT_NEAR(magnitude * std::sqrt(0.5f), forces[0].force[0], 1e-3f);
    EXPECT_NEAR(-magnitude * std::sqrt(0.5f), forces[0].force[1], 1e-3f);
    EXPECT_NEAR(0.0f, forces[0].force[2], 1e-5f);

    // Without dynamic colliders the body's collider is not hit at all.
    options.collidesWithDynamic = false;
    records.clear();
    forces.clear();
    GetPhysXRaycast()->CollideParticles(dt, &block, 1, 1, options, records, forces, dirty);
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(forces.empty());
}

// A particle falling from y = 10 to y = 0 through a trigger slab (y 6..7) onto a solid slab
// (y 2..3), with the settings of each case.
TEST_F(PhysicsTests, AFallingParticleIsReportedAgainstTheSolidColliderItsSettingsReach)
{
    struct Case
    {
        const char* name;
        uint32_t layerMask;
        int32_t maxShapes;
        bool solid;
        bool hits;
    };
    const Case cases[] = {
        {"the trigger is passed and the solid slab hit", ~0u, 16, true, true},
        {"no shapes allowed", ~0u, 0, true, false},
        {"a mask without the slab's layer", ~1u, 16, true, false},
        {"only the trigger on the path", ~0u, 16, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& zone = Box("Zone", Vector3f(0, 6.5f, 0), Vector3f(4, 1, 4), false);
        zone.QueryComponent<BoxCollider>()->SetIsTrigger(true);
        GameObject* slab = c.solid ? &Box("Slab", Vector3f(0, 2.5f, 0), Vector3f(4, 1, 4), false) : nullptr;
        const ParticleCollisionQueryBlock block = OneParticle(Vector3f(0, 10, 0), Vector3f(0, 0, 0), 1.0f);
        const float dt[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        const ParticleCollisionOptions options {c.layerMask, c.maxShapes, 0.0f, true, false, false, false};
        std::vector<ParticleCollisionRecord> records;
        std::vector<ParticleColliderForce> forces;
        bool dirty = false;
        GetPhysXRaycast()->CollideParticles(dt, &block, 1, 1, options, records, forces, dirty);
        ASSERT_EQ(c.hits ? 1u : 0u, records.size());
        if (c.hits)
        {
            EXPECT_EQ(slab->QueryComponent<BoxCollider>()->GetInstanceID(), records[0].colliderInstanceID);
            EXPECT_EQ(records[0].colliderInstanceID, records[0].bodyInstanceID);
            // The shrunk sphere (0.849) touches the top face at y = 3; the contact is 0.151 back.
            EXPECT_NEAR(3.0f + 0.849f + 0.151f, records[0].point[1], 2e-3f);
            EXPECT_NEAR(1.0f, records[0].normal[1], 1e-3f);
        }
        DestroyGameObjectHierarchy(zone);
        if (slab != nullptr)
            DestroyGameObjectHierarchy(*slab);
    }
}

// Lane 0 of a trigger block moves from start to end; every result slot starts at 7.
TEST_F(PhysicsTests, AParticleTriggerTestMarksOnlyPathsThatTouchTheListedColliders)
{
    GameObject& zone = Box("Zone", Vector3f(0, 5, 0), Vector3f(2, 2, 2), false);
    zone.QueryComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject& other = Box("Other", Vector3f(20, 5, 0), Vector3f(2, 2, 2), false);
    struct Case
    {
        const char* name;
        Vector3f start, end;
        bool crossingNeighbour; // lanes 1-3 cross the zone, so the block is near it
        bool deactivate;
        int32_t result;
    };
    const Case cases[] = {
        {"crosses the zone", Vector3f(0, 10, 0), Vector3f(0, 0, 0), false, false, 1},
        {"rests inside the zone", Vector3f(0, 5, 0), Vector3f(0, 5, 0), false, false, 1},
        {"misses the zone in a block near it", Vector3f(5, 10, 0), Vector3f(5, 0, 0), true, false, 0},
        {"crosses an unlisted collider far from the zone", Vector3f(20, 10, 0), Vector3f(20, 0, 0), false, false, 7},
        {"crosses an inactive zone", Vector3f(0, 10, 0), Vector3f(0, 0, 0), false, true, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zone.SetActive(!c.deactivate);
        ParticleTriggerBlock block {};
        for (int lane = 0; lane < 4; ++lane)
        {
            const bool neighbour = lane > 0 && c.crossingNeighbour;
            block.index[lane] = lane;
            for (int a = 0; a < 3; ++a)
            {
                block.previous[a][lane] = neighbour ? Vector3f(0, 10, 0)[a] : c.start[a];
                block.current[a][lane] = neighbour ? 0.0f : c.end[a];
            }
            block.radius[lane] = 0.25f;
            block.result[lane] = 7;
        }
        const Zizav::Component* listed[] = {zone.QueryComponent<BoxCollider>()};
        GetPhysXRaycast()->TestParticleTriggers(&block, 1, listed, 1);
        EXPECT_EQ(c.result, block.result[0]);
        if (c.crossingNeighbour)
        {
            EXPECT_EQ(1, block.result[1]);
        }
    }
    EXPECT_NE(nullptr, other.QueryComponent<BoxCollider>());
}

// Through the module interface: a ray along +x meets a static wall, then a collider on the
// child of a body, then nothing.
TEST_F(PhysicsTests, TheRaycastInterfaceNamesTheHitObjectAndAppendsEveryHit)
{
    GameObject& wall = Box("Wall", Vector3f(3, 0, 0), Vector3f(1, 4, 4), false);
    GameObject& body = MakeObject("Body");
    body.GetTransform().SetPosition(Vector3f(8, 0, 0));
    AddComponentOf<Rigidbody>(body).SetUseGravity(false);
    GameObject& part = Box("Part", Vector3f(8, 0, 0), Vector3f(1, 1, 1), false);
    part.GetTransform().SetParent(&body.GetTransform());
    IRaycast& raycast = *GetIRaycast();
    const Ray ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    struct Case
    {
        int layerMask;
        GameObject* object;
    };
    for (const Case& c : {Case {~0, &wall}, Case {0, nullptr}})
    {
        RaycastHit hit;
        EXPECT_EQ(c.object != nullptr, raycast.Raycast(ray, 100.0f, c.layerMask, kQueryTriggerUseGlobal, hit));
        EXPECT_EQ(c.object, raycast.GetHitGameObject(hit));
    }
    std::vector<RaycastHit> hits(1);
    raycast.RaycastAll(ray, 100.0f, ~0, kQueryTriggerUseGlobal, hits);
    ASSERT_EQ(3u, hits.size());
    EXPECT_EQ(nullptr, raycast.GetHitGameObject(hits[0]));
    std::vector<GameObject*> objects {raycast.GetHitGameObject(hits[1]), raycast.GetHitGameObject(hits[2])};
    std::sort(objects.begin(), objects.end());
    std::vector<GameObject*> expected {&wall, &body};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, objects);
}

// A collider destroyed between two steps while it touches another: the lost touch the next step
// reports must reach neither side, and nothing may read the destroyed collider.
TEST_F(PhysicsTests, DestroyingATouchingColliderBetweenStepsSendsNothingAndReadsNothingOfIt)
{
    struct Case
    {
        const char* name;
        bool triggerOnBody;
        bool destroyTrigger;
    };
    for (const Case& test : {Case {"static trigger destroyed", false, true}, Case {"trigger on a body destroyed", true, true}, Case {"other side destroyed", false, false}})
    {
        SCOPED_TRACE(test.name);
        GameObject& zone = Box("Zone", Vector3f(0, 0.5f, 0), Vector3f(4, 1, 4), false);
        zone.QueryComponent<BoxCollider>()->SetIsTrigger(true);
        if (test.triggerOnBody)
            AddComponentOf<Rigidbody>(zone).SetIsKinematic(true);
        PhysicsRecorder& zoneRecorder = AddComponentOf<PhysicsRecorder>(zone);
        GameObject& ground = Ground();
        GameObject& ball = Ball("Ball", Vector3f(0, 0.6f, 0), 0.25f);
        PhysicsRecorder& ballRecorder = AddComponentOf<PhysicsRecorder>(ball);
        Steps(5);
        ASSERT_EQ(1, zoneRecorder.Count("OnTriggerEnter"));
        ASSERT_EQ(1, ballRecorder.Count("OnTriggerEnter"));

        GameObject& gone = test.destroyTrigger ? zone : ball;
        PhysicsRecorder& survivor = test.destroyTrigger ? ballRecorder : zoneRecorder;
        GameObject& kept = test.destroyTrigger ? ball : zone;
        survivor.received.clear();
        DestroyObjectImmediate(&gone);
        Steps(5);
        EXPECT_EQ(0, survivor.Count("OnTriggerExit"));
        EXPECT_EQ(0, survivor.Count("OnTriggerStay"));
        DestroyObjectImmediate(&kept);
        DestroyObjectImmediate(&ground);
        Steps(1);
    }
}

// A collider destroyed after the step has queued its contact but before the reports go out (from
// a handler of the pose write-back): neither side hears of that contact, nothing reads it.
TEST_F(PhysicsTests, AColliderDestroyedBeforeTheDispatchLeavesTheQueuedContacts)
{
    static GameObject* s_Doomed = nullptr;
    for (const bool destroyBody : {false, true})
    {
        SCOPED_TRACE(destroyBody ? "the body destroyed" : "the static collider destroyed");
        GameObject& ground = Ground();
        PhysicsRecorder& groundRecorder = AddComponentOf<PhysicsRecorder>(ground);
        GameObject& ball = Ball("Ball", Vector3f(0, 0.3f, 0), 0.25f);
        PhysicsRecorder& ballRecorder = AddComponentOf<PhysicsRecorder>(ball);
        Steps(15);
        ASSERT_EQ(1, ballRecorder.Count("OnCollisionEnter"));
        ASSERT_EQ(1, groundRecorder.Count("OnCollisionEnter"));

        // A falling body elsewhere whose velocity handler does the destroying.
        GameObject& watcher = MakeObject("Watcher");
        watcher.GetTransform().SetPosition(Vector3f(100, 50, 0));
        AddComponentOf<Rigidbody>(watcher);
        PhysicsRecorder& watcherRecorder = AddComponentOf<PhysicsRecorder>(watcher);
        watcherRecorder.masked = {&kDidVelocityChange};
        watcher.UpdateMessageMask();
        s_Doomed = destroyBody ? &ball : &ground;
        watcherRecorder.onMessage = [](PhysicsRecorder& self) {
            if (s_Doomed != nullptr && self.received.back() == "OnDidVelocityChange")
            {
                GameObject* doomed = s_Doomed;
                s_Doomed = nullptr;
                DestroyObjectImmediate(doomed);
            }
        };
        PhysicsRecorder& survivor = destroyBody ? groundRecorder : ballRecorder;
        GameObject& kept = destroyBody ? ground : ball;
        survivor.received.clear();
        Steps(1);
        ASSERT_EQ(nullptr, s_Doomed);
        EXPECT_EQ(0, survivor.Count("OnCollision"));
        DestroyObjectImmediate(&kept);
        DestroyObjectImmediate(&watcher);
        Steps(1);
    }
}
