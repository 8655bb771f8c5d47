/*
 * Drives the script-side physics classes from native code and checks what reaches the engine and
 * what comes back. The fixture registers the bindings, Wrap turns a native object into its script
 * counterpart, and the tests call script members on that counterpart. Results are compared with
 * native state or with wrapper pointers, and failures are caught as managed exceptions and reduced
 * to text. Covered are queries, body and collider members, enumerations, collision data, null
 * handling and the list of methods the classes offer.
 */
#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicsTesting.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace Script = ZizavEngine;
using plat::do2rur::New;

class PhysicsScriptApiTests : public PhysicsTests
{
protected:
    // The base set-up runs first, and both registrations are made before a test body touches a
    // script class.
    void SetUp() override
    {
        PhysicsTests::SetUp();
        RegisterZizavEnginePhysicsModule();
        RegisterGameObjectInternalCalls();
    }

    // Looks up the script wrapper of a native object and casts it to the requested script class.
    // Checks that compare two Wrap results, or a Wrap result with a returned reference, rely on an
    // object keeping the same wrapper between calls.
    template<class ScriptClass>
    static ScriptClass* Wrap(Object* native)
    {
        return plat::do2rur::As<ScriptClass>(Scripting::ScriptingWrapperFor(native));
    }
    static Script::Vector3 V(float x, float y, float z) { return Script::Vector3 {x, y, z}; }
};

// Runs the callable and gives the class name of the managed exception it raises, or an empty
// string when it raises none. Other C++ exceptions are not caught here and end the test as
// failures.
template<class Body>
std::string RaisedClassName(Body body)
{
    try
    {
        body();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return "";
}

// The class and message of the exception a call raises; empty when it raises none.
template<class Body>
std::pair<std::string, std::string> Raised(Body body)
{
    try
    {
        body();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        // A null message and an empty one both come back as an empty string, so this helper does
        // not tell them apart.
        System::String* message = static_cast<System::Exception*>(e.Get())->get_Message();
        return {do2rur_class_get_name(do2rur_object_get_class(e.Get())), message != nullptr ? message->ToUtf8() : std::string()};
    }
    return {};
}

TEST_F(PhysicsScriptApiTests, RayQueriesNormaliseTheirDirectionAndReportNothingForAZeroOne)
{
    GameObject& wall = Box("Wall", Vector3f(0, 0, 5), Vector3f(4, 4, 1), false);
    Script::RaycastHit hit {};
    // The hit starts out with a collider in it, so finding null after the failed query proves that
    // the query cleared the structure.
    hit.m_Collider = Wrap<Script::Collider>(wall.QueryComponent<BoxCollider>());
    EXPECT_FALSE(Script::Physics::Raycast(V(0, 0, 0), V(0, 0, 0), &hit));
    EXPECT_EQ(nullptr, hit.get_collider());
    EXPECT_FALSE(Script::Physics::Raycast(V(0, 0, 0), V(0, 0, 0)));
    plat::do2rur::Array<Script::RaycastHit>* none = Script::Physics::RaycastAll(V(0, 0, 0), V(0, 0, 0));
    // A query for all hits that finds nothing returns an empty array and not null, so scripts can
    // read its length without a test.
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->Length());
    EXPECT_FALSE(Script::Physics::SphereCast(V(0, 0, 0), 0.5f, V(0, 0, 0), &hit, 100.0f, -1));

    // Both direction lengths must give the same distance. The wall is 1 thick and centred at z =
    // 5, so its near face lies at 4.5; a direction used without normalising would be expected to
    // change that for length 5.
    for (float length : {1.0f, 5.0f})
    {
        ASSERT_TRUE(Script::Physics::Raycast(V(0, 0, 0), V(0, 0, length), &hit)) << length;
        EXPECT_NEAR(4.5f, hit.get_distance(), 1e-3f) << length;
        EXPECT_EQ(-1, hit.m_FaceID) << length;
        // A static collider: no body, the collider's own transform.
        EXPECT_EQ(nullptr, hit.get_rigidbody()) << length;
        EXPECT_EQ(Wrap<Script::Transform>(&wall.GetTransform()), hit.get_transform()) << length;
        plat::do2rur::Array<Script::RaycastHit>* all = Script::Physics::RaycastAll(V(0, 0, 0), V(0, 0, length));
        ASSERT_EQ(1, all->Length()) << length;
        EXPECT_EQ(hit.get_collider(), (*all)[0].get_collider()) << length;
        EXPECT_NEAR(4.5f, (*all)[0].get_distance(), 1e-3f) << length;
    }
    // The sphere touches when its centre is one radius short of the face: 4.5 - 0.5 = 4. The wider
    // tolerance allows for the sweep's precision.
    ASSERT_TRUE(Script::Physics::SphereCast(V(0, 0, 0), 0.5f, V(0, 0, 3), &hit, 100.0f, -1));
    EXPECT_NEAR(4.0f, hit.get_distance(), 0.02f);

    // A miss leaves every accessor null.
    EXPECT_FALSE(Script::Physics::Raycast(V(0, 0, 0), V(0, 0, -1), &hit));
    EXPECT_EQ(nullptr, hit.get_collider());
    EXPECT_EQ(nullptr, hit.get_rigidbody());
    EXPECT_EQ(nullptr, hit.get_transform());
}

TEST_F(PhysicsScriptApiTests, DefaultMasksSkipLayerTwoForRaysButNotForOverlaps)
{
    GameObject& hidden = Box("IgnoreRaycast", Vector3f(0, 0, 5), Vector3f(1, 1, 1), false);
    hidden.SetLayer(2);
    EXPECT_FALSE(Script::Physics::Raycast(V(0, 0, 0), V(0, 0, 1)));
    // The mask -1 includes every layer and so also layer 2, which the default mask of the call
    // above leaves out.
    EXPECT_TRUE(Script::Physics::Raycast(V(0, 0, 0), V(0, 0, 1), 100.0f, -1));
    plat::do2rur::Array<Script::Collider*>* found = Script::Physics::OverlapSphere(V(0, 0, 5), 0.25f);
    ASSERT_EQ(1, found->Length());
    EXPECT_EQ(Wrap<Script::Collider>(hidden.QueryComponent<BoxCollider>()), (*found)[0]);
    // This sphere is ten units above the box, so the result is an empty array.
    EXPECT_EQ(0, Script::Physics::OverlapSphere(V(0, 10, 5), 0.25f)->Length());
    EXPECT_TRUE(Script::Physics::CheckSphere(V(0, 0, 5), 0.25f, -1));
    // The mask ~(1 << 2) has every bit set but the one of layer 2, so the one box in reach is
    // filtered out.
    EXPECT_FALSE(Script::Physics::CheckSphere(V(0, 0, 5), 0.25f, ~(1 << 2)));
}

TEST_F(PhysicsScriptApiTests, RaycastAllReturnsEveryHitBeyondTheBatchSize)
{
    // The slabs are 0.2 thick and one unit apart, from z = 2 to z = 141, so the ray enters 140
    // separate colliders.
    for (int i = 0; i < 140; ++i)
        Box("Slab", Vector3f(0, 0, 2.0f + i), Vector3f(1, 1, 0.2f), false);
    plat::do2rur::Array<Script::RaycastHit>* all = Script::Physics::RaycastAll(V(0, 0, 0), V(0, 0, 1));
    EXPECT_EQ(140, all->Length());
    // The count alone would not reveal entries left unfilled, so each entry must also name a
    // collider.
    for (int i = 0; i < all->Length(); ++i)
        ASSERT_NE(nullptr, (*all)[i].get_collider()) << i;
}

TEST_F(PhysicsScriptApiTests, RigidbodyMembersReachTheBody)
{
    GameObject& crate = Box("Crate", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true);
    Rigidbody& native = *crate.QueryComponent<Rigidbody>();
    Script::Rigidbody* body = Wrap<Script::Rigidbody>(&native);
    ASSERT_NE(nullptr, body);

    // Values outside 1 to 255 are clamped, not refused: 0 becomes 1, 1000 becomes 255 and 12 stays
    // as it is.
    for (auto [given, stored] : {std::pair {0, 1}, std::pair {1000, 255}, std::pair {12, 12}})
    {
        body->set_solverIterations(given);
        EXPECT_EQ(stored, body->get_solverIterations()) << given;
    }
    body->set_position(V(1, 2, 3));
    const Script::Vector3 p = body->get_position();
    EXPECT_EQ(Vector3f(1, 2, 3), Vector3f(p.x, p.y, p.z));

    const Script::Quaternion turned {0.0f, 0.70710678f, 0.0f, 0.70710678f};
    body->set_rotation(turned);
    ScopedLogCapture log;
    // One quaternion has length 2 and the other contains a NaN. The second matters because
    // comparisons with NaN are false, so a test written as "too far from one" would let it
    // through.
    body->MoveRotation(Script::Quaternion {0, 0, 0, 2});
    body->set_rotation(Script::Quaternion {0, 0, __builtin_nanf(""), 1});
    // Each refused call logs one message, and the rotation read afterwards is still the one set
    // before them.
    ASSERT_EQ(2u, log.Count());
    EXPECT_EQ("Rotation quaternions must be unit length.", log.Messages()[0]);
    EXPECT_NEAR(turned.y, body->get_rotation().y, 1e-5f);

    body->set_useGravity(false);
    body->set_angularVelocity(V(0, 2, 0));
    body->set_velocity(V(1, 0, 0));
    // One unit out along x, turning about y at 2 rad/s: the point moves at -2 along z.
    const Script::Vector3 v = body->GetPointVelocity(V(2, 2, 3));
    // The x part is the linear velocity of 1 alone, because the spin adds nothing along x for an
    // offset that lies on that axis.
    EXPECT_NEAR(1.0f, v.x, 1e-4f);
    EXPECT_NEAR(-2.0f, v.z, 1e-4f);

    body->set_interpolation(1);
    body->set_collisionDetectionMode(2);
    body->set_detectCollisions(false);
    // The values are read from the native body and not through the script getters, so a setter and
    // getter that shared the same mistake could not hide it.
    EXPECT_EQ(1, native.GetInterpolation());
    EXPECT_EQ(2, native.GetCollisionDetectionMode());
    EXPECT_FALSE(native.GetDetectCollisions());
    body->set_isKinematic(true);
    // The move of a kinematic body is carried out by the simulation, so one step has to run before
    // the transform shows the target.
    body->MovePosition(V(4, 5, 6));
    Steps(1);
    EXPECT_NEAR(4.0f, crate.GetTransform().GetPosition().x, 1e-4f);
}

// Scripts number the physics enumerations as the engine does: each value given through a member
// is the one the engine acts on.
TEST_F(PhysicsScriptApiTests, TheScriptEnumerationsCarryTheEnginesValues)
{
    // Each row pairs a script constant with the native constant it must equal. The numbers cross
    // the binding as plain integers, so a mismatch would select another behaviour without an
    // error.
    const std::pair<std::int32_t, int> same[] = {
        {Script::QueryTriggerInteraction_UseGlobal, kQueryTriggerUseGlobal},
        {Script::QueryTriggerInteraction_Ignore, kQueryTriggerIgnore},
        {Script::QueryTriggerInteraction_Collide, kQueryTriggerCollide},
        {Script::ForceMode_Force, kForceModeForce},
        {Script::ForceMode_Impulse, kForceModeImpulse},
        {Script::ForceMode_VelocityChange, kForceModeVelocityChange},
        {Script::ForceMode_Acceleration, kForceModeAcceleration},
        {Script::RigidbodyConstraints_FreezePositionX, Rigidbody::kFreezePositionX},
        {Script::RigidbodyConstraints_FreezePositionY, Rigidbody::kFreezePositionY},
        {Script::RigidbodyConstraints_FreezePositionZ, Rigidbody::kFreezePositionZ},
        {Script::RigidbodyConstraints_FreezeRotationX, Rigidbody::kFreezeRotationX},
        {Script::RigidbodyConstraints_FreezeRotationY, Rigidbody::kFreezeRotationY},
        {Script::RigidbodyConstraints_FreezeRotationZ, Rigidbody::kFreezeRotationZ},
        {Script::RigidbodyConstraints_FreezeRotation, Rigidbody::kFreezeRotationX | Rigidbody::kFreezeRotationY | Rigidbody::kFreezeRotationZ},
        {Script::ConfigurableJointMotion_Locked, Zizav::ConfigurableJoint::kLocked},
        {Script::ConfigurableJointMotion_Limited, Zizav::ConfigurableJoint::kLimited},
        {Script::ConfigurableJointMotion_Free, Zizav::ConfigurableJoint::kFree},
    };
    for (auto [script, native] : same)
        EXPECT_EQ(native, script);

    GameObject& crate = Box("Crate", Vector3f(0, 5, 0), Vector3f(1, 1, 1), true);
    Rigidbody& native = *crate.QueryComponent<Rigidbody>();
    Script::Rigidbody* body = Wrap<Script::Rigidbody>(&native);
    ASSERT_NE(nullptr, body);
    // The constraints are bit flags, and the script's combined rotation flag must arrive as the
    // three separate rotation bits next to the one for position Y.
    body->set_constraints(Script::RigidbodyConstraints_FreezePositionY | Script::RigidbodyConstraints_FreezeRotation);
    EXPECT_EQ(Rigidbody::kFreezePositionY | Rigidbody::kFreezeRotationX | Rigidbody::kFreezeRotationY | Rigidbody::kFreezeRotationZ,
        native.GetConstraints());
    body->set_interpolation(Script::RigidbodyInterpolation_Extrapolate);
    EXPECT_EQ(2, native.GetInterpolation());
    body->set_collisionDetectionMode(Script::CollisionDetectionMode_ContinuousDynamic);
    EXPECT_EQ(2, native.GetCollisionDetectionMode());

    // A velocity change of 3 moves the body of mass 2 at 3; an impulse of 3 at 1.5.
    body->set_constraints(Script::RigidbodyConstraints_None);
    // With gravity off and the constraints cleared, the two pushes below are what changes the
    // velocity.
    body->set_useGravity(false);
    body->set_mass(2.0f);
    // The pushes use different axes so that a single step can check both modes: x must ignore the
    // mass, while z is divided by it, 3 / 2 = 1.5.
    body->AddForce(V(3, 0, 0), Script::ForceMode_VelocityChange);
    body->AddForce(V(0, 0, 3), Script::ForceMode_Impulse);
    Steps(1);
    EXPECT_NEAR(3.0f, body->get_velocity().x, 1e-3f);
    EXPECT_NEAR(1.5f, body->get_velocity().z, 1e-3f);

    // A trigger is seen or passed by as the query asks.
    GameObject& zone = Box("Zone", Vector3f(0, 0, 10), Vector3f(1, 1, 1), false);
    // The crate stays near y = 5 and the ray runs at y = 0, so the trigger is the one collider in
    // its path and the answer depends on the trigger argument alone.
    zone.QueryComponent<BoxCollider>()->SetIsTrigger(true);
    EXPECT_FALSE(Script::Physics::Raycast(V(0, 0, 0), V(0, 0, 1), 100.0f, -1, Script::QueryTriggerInteraction_Ignore));
    EXPECT_TRUE(Script::Physics::Raycast(V(0, 0, 0), V(0, 0, 1), 100.0f, -1, Script::QueryTriggerInteraction_Collide));
}

TEST_F(PhysicsScriptApiTests, ColliderMembersReachTheColliders)
{
    GameObject& pill = MakeObject("Pill");
    CapsuleCollider& nativeCapsule = AddComponentOf<CapsuleCollider>(pill);
    // The test changes the capsule through this wrapper and reads some values back from the native
    // collider, so both sides of the binding are checked.
    Script::CapsuleCollider* capsule = Wrap<Script::CapsuleCollider>(&nativeCapsule);
    capsule->set_center(V(0, 1, 0));
    capsule->set_radius(0.25f);
    capsule->set_height(2.0f);
    capsule->set_direction(2);
    EXPECT_EQ(1.0f, capsule->get_center().y);
    EXPECT_EQ(0.25f, capsule->get_radius());
    EXPECT_EQ(2.0f, capsule->get_height());
    EXPECT_EQ(2, capsule->get_direction());
    EXPECT_EQ(2, nativeCapsule.GetDirection());
    // Along z: extents 0.25, 0.25, 1 about the centre.
    const Script::Bounds bounds = capsule->get_bounds();
    EXPECT_NEAR(1.0f, bounds.m_Center.y, 1e-4f);
    // The height of 2 includes the round ends, so the half extent along z is 1, while across the
    // axis it is the radius. The extents get a wider tolerance than the centre.
    EXPECT_NEAR(1.0f, bounds.m_Extents.z, 0.02f);
    EXPECT_NEAR(0.25f, bounds.m_Extents.x, 0.02f);

    capsule->set_enabled(false);
    EXPECT_FALSE(capsule->get_enabled());
    // The script getter and the native flag are both read, since the getter alone could echo a
    // value that never reached the collider.
    EXPECT_FALSE(nativeCapsule.GetEnabled());

    GameObject& ball = MakeObject("Ball");
    SphereCollider& nativeSphere = AddComponentOf<SphereCollider>(ball);
    Script::SphereCollider* sphere = Wrap<Script::SphereCollider>(&nativeSphere);
    sphere->set_center(V(0, 0, 3));
    EXPECT_EQ(3.0f, sphere->get_center().z);
    PhysicMaterial& rubber = *CreateObjectOfType<PhysicMaterial>();
    sphere->set_sharedMaterial(Wrap<Script::PhysicMaterial>(&rubber));
    EXPECT_EQ(&rubber, nativeSphere.GetMaterial());
    sphere->set_sharedMaterial(nullptr);
    // Setting null must detach the given material. The check does not say what the collider
    // reports instead, just that it is no longer this one.
    EXPECT_NE(&rubber, nativeSphere.GetMaterial());
}

TEST_F(PhysicsScriptApiTests, IgnoreCollisionDefaultsToIgnoringAndRefusesNullColliders)
{
    BoxCollider& a = *Box("A", Vector3f(0, 0, 0), Vector3f(1, 1, 1), true).QueryComponent<BoxCollider>();
    BoxCollider& b = *Box("B", Vector3f(0, 3, 0), Vector3f(1, 1, 1), true).QueryComponent<BoxCollider>();
    Script::Collider* scriptA = Wrap<Script::Collider>(&a);
    Script::Collider* scriptB = Wrap<Script::Collider>(&b);
    // Leaving out the third argument means ignore; passing false below restores collisions for the
    // pair.
    Script::Physics::IgnoreCollision(scriptA, scriptB);
    EXPECT_TRUE(a.IsIgnoring(&b));
    Script::Physics::IgnoreCollision(scriptA, scriptB, false);
    EXPECT_FALSE(a.IsIgnoring(&b));
    EXPECT_EQ("NullReferenceException", RaisedClassName([&] { Script::Physics::IgnoreCollision(scriptA, nullptr); }));
}

// A member whose body or collider is missing (a null reference, or one whose game object was
// destroyed) raises a null reference with an empty message and does nothing.
TEST_F(PhysicsScriptApiTests, MembersOfAMissingBodyOrColliderRaiseANullReferenceWithAnEmptyMessage)
{
    GameObject& crate = Box("Crate", Vector3f(0, 3, 0), Vector3f(1, 1, 1), true);
    // The wrappers are fetched while the natives still exist. After the destruction they remain as
    // non-null references with no native object behind them, which is the second case tested.
    Script::Rigidbody* destroyedBody = Wrap<Script::Rigidbody>(crate.QueryComponent<Rigidbody>());
    Script::Collider* destroyedCollider = Wrap<Script::Collider>(crate.QueryComponent<BoxCollider>());
    DestroyGameObjectHierarchy(crate);
    // Each entry receives both references and uses the one its member belongs to. The lambdas
    // capture nothing, which is what lets them convert to plain function pointers.
    const struct
    {
        const char* member;
        void (*call)(Script::Rigidbody*, Script::Collider*);
    } members[] = {
        {"AddForce", [](Script::Rigidbody* body, Script::Collider*) { body->AddForce(V(1, 0, 0), Script::ForceMode_Impulse); }},
        {"AddTorque", [](Script::Rigidbody* body, Script::Collider*) { body->AddTorque(V(1, 0, 0), Script::ForceMode_Force); }},
        {"set_velocity", [](Script::Rigidbody* body, Script::Collider*) { body->set_velocity(V(1, 0, 0)); }},
        {"get_mass", [](Script::Rigidbody* body, Script::Collider*) { body->get_mass(); }},
        {"set_isKinematic", [](Script::Rigidbody* body, Script::Collider*) { body->set_isKinematic(true); }},
        {"Sleep", [](Script::Rigidbody* body, Script::Collider*) { body->Sleep(); }},
        {"MovePosition", [](Script::Rigidbody* body, Script::Collider*) { body->MovePosition(V(1, 0, 0)); }},
        {"set_solverIterations", [](Script::Rigidbody* body, Script::Collider*) { body->set_solverIterations(4); }},
        {"get_attachedRigidbody", [](Script::Rigidbody*, Script::Collider* collider) { collider->get_attachedRigidbody(); }},
        {"set_isTrigger", [](Script::Rigidbody*, Script::Collider* collider) { collider->set_isTrigger(true); }},
        {"set_enabled", [](Script::Rigidbody*, Script::Collider* collider) { collider->set_enabled(false); }},
        {"IgnoreCollision", [](Script::Rigidbody*, Script::Collider* collider) { Script::Physics::IgnoreCollision(collider, collider); }},
    };
    // Comparing the message too means that a null reference raised with some default text would
    // fail, even though its class is right.
    const std::pair<std::string, std::string> emptyNullReference {"NullReferenceException", ""};
    for (const auto& member : members)
    {
        // Null references come first, then wrappers of destroyed objects; scripts must see the
        // same exception for both. The member name in the output tells which entry failed.
        EXPECT_EQ(emptyNullReference, Raised([&] { member.call(nullptr, nullptr); }))
            << member.member << " on null";
        EXPECT_EQ(emptyNullReference, Raised([&] { member.call(destroyedBody, destroyedCollider); }))
            << member.member << " on a destroyed one";
    }
}

TEST_F(PhysicsScriptApiTests, CollisionAndContactAccessorsNameTheOtherSide)
{
    GameObject& ground = Ground();
    BoxCollider& groundCollider = *ground.QueryComponent<BoxCollider>();
    GameObject& crate = Box("Crate", Vector3f(0, 3, 0), Vector3f(1, 1, 1), true);

    // Instance ID 0 stands for no collider and gives null instead of raising an exception.
    EXPECT_EQ(nullptr, Script::ContactPoint::ColliderFromInstanceId(0));
    Script::ContactPoint contact {};
    // A contact stores the other collider's instance ID and not a reference, so the accessor has
    // to look the object up.
    contact.m_OtherColliderInstanceID = groundCollider.GetInstanceID();
    EXPECT_EQ(Wrap<Script::Collider>(&groundCollider), contact.get_otherCollider());

    Script::Collision* collision = New<Script::Collision>();
    // With no body set, the collider's object answers for the other side.
    collision->m_Collider = Wrap<Script::Collider>(&groundCollider);
    EXPECT_EQ(Wrap<Script::Transform>(&ground.GetTransform()), collision->get_transform());
    EXPECT_EQ(Wrap<Script::GameObject>(&ground), collision->get_gameObject());
    // Once a body is set it takes precedence: the answer changes from the ground to the crate
    // although the collider stays the same.
    collision->m_Rigidbody = Wrap<Script::Rigidbody>(crate.QueryComponent<Rigidbody>());
    EXPECT_EQ(Wrap<Script::Transform>(&crate.GetTransform()), collision->get_transform());
    // A destroyed body compares equal to null: the collider's side answers.
    DestroyGameObjectHierarchy(crate);
    // The body field still refers to the destroyed wrapper, so a plain pointer test would pick the
    // wrong side here.
    EXPECT_EQ(Wrap<Script::GameObject>(&ground), collision->get_gameObject());
    // Now neither side is left, and the accessor raises an exception instead of returning null.
    collision->m_Collider = nullptr;
    EXPECT_EQ("NullReferenceException", RaisedClassName([&] { collision->get_transform(); }));
}

TEST_F(PhysicsScriptApiTests, RayFormsQueryAlongTheRaysOriginAndDirection)
{
    Box("Wall", Vector3f(0, 0, 5), Vector3f(4, 4, 1), false);
    // The hidden box has its near face at 2.5 and the wall at 4.5, so the distance reveals which
    // of the two a query reached.
    GameObject& hidden = Box("IgnoreRaycast", Vector3f(0, 0, 3), Vector3f(1, 1, 1), false);
    hidden.SetLayer(2);
    Script::Ray ray {};
    ray.m_Origin = V(0, 0, 0);
    // The direction has length 2 on purpose, so the distances and limits below show whether the
    // length is normalised away.
    ray.m_Direction = V(0, 0, 2);
    Script::RaycastHit hit {};

    // Defaults: no distance limit, every layer but layer 2.
    EXPECT_TRUE(Script::Physics::Raycast(ray));
    ASSERT_TRUE(Script::Physics::Raycast(ray, &hit));
    EXPECT_NEAR(4.5f, hit.get_distance(), 1e-3f);
    EXPECT_EQ(1, Script::Physics::RaycastAll(ray)->Length());
    // The limit is in world units: 4 falls short of the wall at 4.5. Were it multiplied by the
    // direction's length, it would reach 8 and the wall would be hit.
    EXPECT_FALSE(Script::Physics::Raycast(ray, 4.0f));
    EXPECT_FALSE(Script::Physics::Raycast(ray, &hit, 4.0f));
    EXPECT_EQ(0, Script::Physics::RaycastAll(ray, 4.0f)->Length());

    // With every layer included, the hidden box at 2.5 lies within the same limit of 4 that kept
    // the wall out.
    EXPECT_TRUE(Script::Physics::Raycast(ray, 4.0f, -1));
    ASSERT_TRUE(Script::Physics::Raycast(ray, &hit, 100.0f, -1));
    EXPECT_NEAR(2.5f, hit.get_distance(), 1e-3f);
    EXPECT_EQ(2, Script::Physics::RaycastAll(ray, 100.0f, -1)->Length());
    // The extra trigger argument must not change the results, since both boxes are solid.
    EXPECT_TRUE(Script::Physics::Raycast(ray, 4.0f, -1, 1));
    ASSERT_TRUE(Script::Physics::Raycast(ray, &hit, 100.0f, -1, 1));
    EXPECT_NEAR(2.5f, hit.get_distance(), 1e-3f);
    EXPECT_EQ(2, Script::Physics::RaycastAll(ray, 100.0f, -1, 1)->Length());

    // A ray without a direction behaves like the vector forms: no hit for the single query and an
    // empty array for the other.
    ray.m_Direction = V(0, 0, 0);
    EXPECT_FALSE(Script::Physics::Raycast(ray, &hit));
    EXPECT_EQ(0, Script::Physics::RaycastAll(ray)->Length());
}

TEST_F(PhysicsScriptApiTests, ACollisionEnumeratesItsContactsInOrder)
{
    Script::Collision* collision = New<Script::Collision>();
    // A new collision has no contact array, and asking for its enumerator raises an exception
    // before any iteration begins.
    EXPECT_EQ("NullReferenceException", RaisedClassName([&] { collision->GetEnumerator(); }));
    collision->m_Contacts = plat::do2rur::NewArray<Script::ContactPoint>(3);
    // The separations 0, 0.5 and 1 tell the contacts apart and are exact in binary, so the
    // comparison at the end needs no tolerance.
    for (int i = 0; i < 3; ++i)
        (*collision->m_Contacts)[i].m_Separation = 0.5f * i;
    plat::do2rur::Iterator each = collision->GetEnumerator();
    std::vector<float> seen;
    // MoveNext comes before the first read, as with other enumerators. Current hands back each
    // contact as a boxed object, so it must be unboxed before its field can be read.
    while (each.enumerator->MoveNext())
        seen.push_back(static_cast<Script::ContactPoint*>(do2rur_object_unbox(each.enumerator->get_Current()))->m_Separation);
    EXPECT_EQ((std::vector<float> {0.0f, 0.5f, 1.0f}), seen);
}
}

namespace
{
// The script classes offer the members the script API lists: the force at a position always
// takes its mode, the spring joint's spring is written only, a mesh collider's mesh is a mesh.
TEST_F(PhysicsScriptApiTests, TheScriptClassesOfferTheListedMembersOnly)
{
    // The last argument is the parameter count, so this pair of checks demands the form with three
    // parameters and the absence of one with two.
    EXPECT_NE(nullptr, do2rur_class_get_method_from_name(Script::Rigidbody::StaticClass(), "AddForceAtPosition", 3));
    EXPECT_EQ(nullptr, do2rur_class_get_method_from_name(Script::Rigidbody::StaticClass(), "AddForceAtPosition", 2));
    EXPECT_NE(nullptr, do2rur_class_get_method_from_name(Script::SpringJoint::StaticClass(), "set_spring", 1));
    // A lookup that fails returns null, which is how the absence of a getter is shown.
    EXPECT_EQ(nullptr, do2rur_class_get_method_from_name(Script::SpringJoint::StaticClass(), "get_spring", 0));
    Do2rurMethod* getter = do2rur_class_get_method_from_name(Script::MeshCollider::StaticClass(), "get_sharedMesh", 0);
    ASSERT_NE(nullptr, getter);
    // Goes from the method to its return type and then to that type's class name, so a getter
    // declared with a broader type would fail although it exists.
    EXPECT_STREQ("Mesh", do2rur_class_get_name(do2rur_class_from_type(do2rur_method_get_return_type(getter))));
}
}
