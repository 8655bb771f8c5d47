// The player on the default data set: the crates of the first scene fall onto the ground, come
// to rest and report their collisions, to native receivers and to their scripts; the rover
// drives off on its wheels. Runs in a process of its own (the engine starts once).
#include "Classes/ShellMain.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Garage.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/ConstantForce.h"
#include "Modules/Physics/FixedJoint.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/Mesh/CombineMeshes.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Content/CrateImpact.h"
#include "Scripts/Engine/modules/PhysicsModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace physics_startup_tests
{
namespace
{
// Stands in for a script that handles "OnCollisionEnter": counts the messages and names the
// other collider's object.
class CollisionProbe : public Zizav::Component
{
    // Adds the class's static type info, which is defined below the class and lets TypeOf and
    // AddComponent work with this type.
    DECLARE_OBJECT_CLASS(CollisionProbe, Zizav::Component)
public:
    CollisionProbe(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
    // Sets the one bit of the message the probe handles. The shift needs a message ID below 32,
    // the width of the mask.
    uint32_t QueryMessageMask() override { return 1u << kEnterContact.messageID; }

    static void InitializeClass()
    {
        // Binds the static handler to this class. The Collision parameter type declares that the
        // message's data carries a contact record.
        GetMessageHandler().RegisterMessageCallback(TypeOf<CollisionProbe>(), kEnterContact, &OnEnter, &PlainTypes::Collision);
    }
    static void OnEnter(Object* receiver, int, MessageData& data)
    {
        // The data holds a pointer to the record rather than the record itself, hence the extra
        // dereference.
        const ContactRecord& record = *data.GetData<const ContactRecord*>();
        // The name is stored as a string of its own, so the list can be read many frames after the
        // contact record was delivered.
        static_cast<CollisionProbe*>(receiver)->others.push_back(record.GetOtherCollider()->GetGameObject().GetName());
    }

    // Names in order of arrival, so front() is the first thing the object touched. The same name
    // can appear more than once.
    std::vector<std::string> others;
};
RuntimeTypeInfo CollisionProbe::s_RuntimeTypeInfo;

GameObject* FindRoot(const char* name)
{
    // With no active scene the lookup gives null instead of dereferencing it; the test asserts the
    // objects it depends on before using them.
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

// Scripts reach the same components through the physics script API.
void CheckTheScriptAPIReachesTheRover(plat::testing::LifecycleHarness& harness, GameObject* rover, GameObject* topCrate)
{
    // The wheel, its hinge and the rover's body are used unchecked here, because the test has
    // asserted or compared them before it calls this helper.
    GameObject* backWheel = FindRoot(Manifest::Garage::kRoverWheels[0]);
    Zizav::HingeJoint* backAxle = backWheel->QueryComponent<Zizav::HingeJoint>();
    Rigidbody* roverBody = rover->QueryComponent<Rigidbody>();
    // A failed ASSERT inside the lambda leaves just the lambda. The native checks after the step
    // would still run, and the caller's ASSERT_NO_FATAL_FAILURE then ends the test.
    ASSERT_TRUE(harness.Step([&] {
        auto* axle = plat::do2rur::As<ZizavEngine::HingeJoint>(Scripting::ScriptingWrapperFor(backAxle));
        auto* body = plat::do2rur::As<ZizavEngine::Rigidbody>(Scripting::ScriptingWrapperFor(roverBody));
        ASSERT_NE(nullptr, axle);
        ASSERT_NE(nullptr, body);
        EXPECT_TRUE(axle->get_useMotor());
        // The motor is a local copy: changing its target velocity does nothing to the joint until
        // set_motor hands the whole struct back.
        ZizavEngine::JointMotor motor = axle->get_motor();
        EXPECT_EQ(-360.0f, motor.m_TargetVelocity);
        motor.m_TargetVelocity = 90.0f;
        axle->set_motor(motor);
        axle->set_breakForce(1234.0f);
        ZizavEngine::Rigidbody* connected = axle->get_connectedBody();
        ASSERT_NE(nullptr, connected);
        // The wrapper for the connected body must lead back to the very native Rigidbody the test
        // holds, so the addresses are compared as untyped pointers.
        EXPECT_EQ(static_cast<void*>(roverBody), connected->GetCachedPtr());
        EXPECT_EQ(roverBody->GetMass(), body->get_mass());
        // Set after the comparison above, and left in place: the rover weighs 3 for the rest of
        // the test.
        body->set_mass(3.0f);
        // Straight down onto the ground from above the first crate.
        EXPECT_TRUE(ZizavEngine::Physics::Raycast(ZizavEngine::Vector3 {-6.0f, 10.0f, 0.0f}, ZizavEngine::Vector3 {0.0f, -2.0f, 0.0f}));
        // The same origin with the direction turned upwards finds nothing, so the hit above
        // depends on the direction and not on the start point.
        EXPECT_FALSE(ZizavEngine::Physics::Raycast(ZizavEngine::Vector3 {-6.0f, 10.0f, 0.0f}, ZizavEngine::Vector3 {0.0f, 2.0f, 0.0f}));
        // The overload that takes a Ray also fills in a hit, which tells which collider was met
        // and not just that there was one.
        ZizavEngine::Ray down {};
        down.m_Origin = ZizavEngine::Vector3 {-6.0f, 10.0f, 0.0f};
        down.m_Direction = ZizavEngine::Vector3 {0.0f, -1.0f, 0.0f};
        ZizavEngine::RaycastHit hit {};
        ASSERT_TRUE(ZizavEngine::Physics::Raycast(down, &hit));
        // The crates are stacked at x = -6 and the caller passes the topmost one, so a ray falling
        // from y = 10 must meet that crate's box first.
        EXPECT_EQ(plat::do2rur::As<ZizavEngine::Collider>(Scripting::ScriptingWrapperFor(topCrate->QueryComponent<BoxCollider>())), hit.get_collider());
    }));
    // Read back on the native side after the step: the values written through the script wrappers
    // must have reached the components themselves.
    EXPECT_EQ(90.0f, backAxle->GetMotor().targetVelocity);
    EXPECT_EQ(1234.0f, backAxle->GetBreakForce());
    EXPECT_EQ(3.0f, roverBody->GetMass());
}

// A small pellet shot at the ground four units a step stops on it when its body sweeps
// continuously, and passes through without.
void CheckAFastPelletStopsOnlyWhenSwept(plat::testing::LifecycleHarness& harness, float groundTop)
{
    // Indexed by the detection mode: 0 is the plain pellet, 1 the swept one.
    GameObject* pellets[2];
    for (int continuous = 0; continuous < 2; ++continuous)
    {
        // The component list is variadic and ends at nullptr.
        GameObject& pellet = CreateGameObjectWithComponents(continuous != 0 ? "SweptPellet" : "PlainPellet", "Transform", "SphereCollider", "Rigidbody", nullptr);
        // The pellets fall side by side, 3 units apart in z. With a radius of 0.1 they cannot
        // touch each other.
        pellet.GetTransform().SetPosition(Vector3f(15.0f, 5.0f, continuous != 0 ? 1.5f : -1.5f));
        pellet.QueryComponent<SphereCollider>()->SetRadius(0.1f);
        Rigidbody& body = *pellet.QueryComponent<Rigidbody>();
        body.SetCollisionDetectionMode(continuous);
        // At 200 units a second a step of 0.02 s covers 4 units, twenty times the pellet's width
        // of 0.2, so it can skip past a surface between two steps.
        body.SetVelocity(Vector3f(0.0f, -200.0f, 0.0f));
        pellets[continuous] = &pellet;
    }
    ASSERT_TRUE(harness.Frames(10));
    // The plain pellet must be well below the surface, 2 units or more, so a shallow overlap with
    // the ground does not count as passing through.
    EXPECT_LT(pellets[0]->GetTransform().GetPosition().y, groundTop - 2.0f);
    // The swept pellet rests with its centre one radius, 0.1, above the ground.
    EXPECT_NEAR(groundTop + 0.1f, pellets[1]->GetTransform().GetPosition().y, 0.05f);
}

// A constant force pushes its body in each fixed step of the player's loop: with 4 units of
// force on 2 of mass and no gravity the body gains 2 units of speed per second of fixed time,
// as long as the component is enabled.
void CheckAConstantForcePushesItsBodyEveryFixedStep(plat::testing::LifecycleHarness& harness)
{
    GameObject& pushed = CreateGameObjectWithComponents("PushedBox", "Transform", "BoxCollider", "Rigidbody", nullptr);
    // High up and far to the side of the crates at x = -6, so that no contact disturbs the speed
    // being measured.
    pushed.GetTransform().SetPosition(Vector3f(40.0f, 40.0f, 0.0f));
    Rigidbody& body = *pushed.QueryComponent<Rigidbody>();
    // Without this the fall would add a speed along y, which is checked to stay at zero.
    body.SetUseGravity(false);
    body.SetMass(2.0f);
    ConstantForce& push = *static_cast<ConstantForce*>(AddComponent(pushed, TypeOf<ConstantForce>()));
    push.SetForce(Vector3f(4.0f, 0.0f, 0.0f));

    // Speed is compared with elapsed fixed time, not with a number of frames, because a frame may
    // hold no fixed step or several.
    const double start = GetTimeManager().GetFixedTime();
    ASSERT_TRUE(harness.Frames(30));
    const double pushedFor = GetTimeManager().GetFixedTime() - start;
    const float step = GetTimeManager().GetFixedDeltaTime();
    // Guards against an empty result: if hardly any fixed steps had run, a speed near zero would
    // pass the next check.
    ASSERT_GT(pushedFor, 5.0 * step);
    // Acceleration is 4 / 2 = 2, so 0.6 s of pushing gives a speed of 1.2. The tolerance is one
    // step's gain, 2 * step, in case the first or last step falls outside the measured span.
    EXPECT_NEAR(2.0 * pushedFor, body.GetVelocity().x, 2.0 * step + 1e-3);
    EXPECT_NEAR(0.0f, body.GetVelocity().y, 1e-4f);

    push.SetEnabled(false);
    // A new body has no drag, so once the push is disabled the speed must stay where it is. A drop
    // would point to drag, a rise to a force still applied.
    const float coasting = body.GetVelocity().x;
    ASSERT_TRUE(harness.Frames(10));
    EXPECT_NEAR(coasting, body.GetVelocity().x, 1e-4f);
}

// Colliders added at run time fit their object's renderer: the crate's cube stretched to extents
// (1, 2, 3) around (1, 2, 3). Without a renderer, or with one that draws nothing, they keep their
// defaults.
void CheckCollidersFitTheirRenderer(plat::testing::LifecycleHarness& harness, GameObject& crate)
{
    ASSERT_TRUE(harness.Step([&] {
        CombineInstance part {};
        part.mesh = crate.QueryComponent<MeshFilter>()->GetSharedMesh();
        ASSERT_NE(nullptr, part.mesh);
        // A unit cube spans -0.5 to 0.5. Scaled by (2, 4, 6) and moved by (1, 2, 3) it spans (0,
        // 0, 0) to (2, 4, 6), which gives the centre and extents expected below.
        part.transform.SetTRS(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf::identity(), Vector3f(2.0f, 4.0f, 6.0f));
        Mesh* stretched = CreateObjectOfType<Mesh>();
        CombineMeshes(&part, 1, *stretched, true, true);
        // Made without colliders on purpose: the mesh has to be in place before they are added,
        // since it is the adding that fits them.
        GameObject& fitted = CreateGameObjectWithComponents("FittedColliders", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        fitted.GetTransform().SetPosition(Vector3f(40.0f, 20.0f, 0.0f));
        fitted.QueryComponent<MeshFilter>()->SetSharedMesh(stretched->GetInstanceID());
        fitted.QueryComponent<MeshRenderer>()->UpdateCachedMesh();
        BoxCollider* box = static_cast<BoxCollider*>(AddComponent(fitted, TypeOf<BoxCollider>()));
        SphereCollider* sphere = static_cast<SphereCollider*>(AddComponent(fitted, TypeOf<SphereCollider>()));
        CapsuleCollider* capsule = static_cast<CapsuleCollider*>(AddComponent(fitted, TypeOf<CapsuleCollider>()));
        // The box takes the full size, twice the extents, where the sphere and capsule work from
        // the extents themselves.
        EXPECT_TRUE(CompareApproximately(Vector3f(2.0f, 4.0f, 6.0f), box->GetSize(), 1e-4f));
        EXPECT_TRUE(CompareApproximately(Vector3f(1.0f, 2.0f, 3.0f), box->GetCenter(), 1e-4f));
        // The sphere's radius is the largest extent, max(1, 2, 3) = 3.
        EXPECT_NEAR(3.0f, sphere->GetRadius(), 1e-4f);
        EXPECT_TRUE(CompareApproximately(Vector3f(1.0f, 2.0f, 3.0f), sphere->GetCenter(), 1e-4f));
        // The capsule stands along y (direction 1): its radius is the larger of the x and z
        // extents, max(1, 3) = 3, and its height is twice the y extent, 4.
        EXPECT_NEAR(3.0f, capsule->GetRadius(), 1e-4f);
        EXPECT_NEAR(4.0f, capsule->GetHeight(), 1e-4f);
        EXPECT_EQ(1, capsule->GetDirection());
        EXPECT_TRUE(CompareApproximately(Vector3f(1.0f, 2.0f, 3.0f), capsule->GetCenter(), 1e-4f));
        // A joint added at run time anchors on top of the drawn object (centre 2 + extent 2);
        // a fixed joint keeps its anchor at the origin.
        GameObject& hinged = CreateGameObjectWithComponents("FittedJoints", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        hinged.GetTransform().SetPosition(Vector3f(50.0f, 20.0f, 0.0f));
        hinged.QueryComponent<MeshFilter>()->SetSharedMesh(stretched->GetInstanceID());
        hinged.QueryComponent<MeshRenderer>()->UpdateCachedMesh();
        Zizav::HingeJoint* hinge = static_cast<Zizav::HingeJoint*>(AddComponent(hinged, TypeOf<Zizav::HingeJoint>()));
        // The anchor moves along y alone; x and z stay at 0 although the mesh is centred at x = 1
        // and z = 3.
        EXPECT_TRUE(CompareApproximately(Vector3f(0.0f, 4.0f, 0.0f), hinge->GetAnchor(), 1e-4f));
        Zizav::FixedJoint* fixed = static_cast<Zizav::FixedJoint*>(AddComponent(hinged, TypeOf<Zizav::FixedJoint>()));
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), fixed->GetAnchor());
        // Fitted again once the mesh is statically combined, the box warns.
        fitted.QueryComponent<MeshRenderer>()->SetStaticBatchInfo(0, 1);
        // The fit is repeated on a box that already has a physics shape, so its existence is
        // settled first.
        ASSERT_NE(nullptr, box->GetShape());
        box->ResetFromRenderer();

        // No renderer at all: the box keeps its unit size and the sphere its radius of 0.5, both
        // centred on the object.
        GameObject& bare = CreateGameObjectWithComponents("UnfittedColliders", "Transform", "BoxCollider", "SphereCollider", nullptr);
        EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), bare.QueryComponent<BoxCollider>()->GetSize());
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), bare.QueryComponent<BoxCollider>()->GetCenter());
        EXPECT_EQ(0.5f, bare.QueryComponent<SphereCollider>()->GetRadius());
        // A renderer with nothing to draw has no bounds to fit to: the defaults again.
        GameObject& undrawn = CreateGameObjectWithComponents("UndrawnColliders", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        undrawn.GetTransform().SetPosition(Vector3f(70.0f, 20.0f, 0.0f));
        // This object has a MeshFilter and a MeshRenderer but was given no mesh, so the renderer
        // is present while its bounds are not usable.
        BoxCollider* undrawnBox = static_cast<BoxCollider*>(AddComponent(undrawn, TypeOf<BoxCollider>()));
        SphereCollider* undrawnSphere = static_cast<SphereCollider*>(AddComponent(undrawn, TypeOf<SphereCollider>()));
        CapsuleCollider* undrawnCapsule = static_cast<CapsuleCollider*>(AddComponent(undrawn, TypeOf<CapsuleCollider>()));
        Zizav::HingeJoint* undrawnHinge = static_cast<Zizav::HingeJoint*>(AddComponent(undrawn, TypeOf<Zizav::HingeJoint>()));
        EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), undrawnBox->GetSize());
        EXPECT_EQ(0.5f, undrawnSphere->GetRadius());
        EXPECT_EQ(0.5f, undrawnCapsule->GetRadius());
        EXPECT_EQ(1.0f, undrawnCapsule->GetHeight());
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), undrawnHinge->GetAnchor());
        // A joint on an object without a renderer leaves its anchor at the origin as well.
        GameObject& bareJoint = CreateGameObjectWithComponents("UnfittedJoint", "Transform", nullptr);
        bareJoint.GetTransform().SetPosition(Vector3f(60.0f, 20.0f, 0.0f));
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), static_cast<Zizav::HingeJoint*>(AddComponent(bareJoint, TypeOf<Zizav::HingeJoint>()))->GetAnchor());
    }));
    ASSERT_TRUE(harness.Frames(2));
    // Looks for the literal text that the second fit of the box printed, so rewording the warning
    // in the collider fails this check.
    EXPECT_NE(std::string::npos, harness.StdoutText().find("BoxColliders created at Runtime does not work well with Statically Combined meshes."));
}

// Runs in phases that depend on their order: boot, checks while everything is still in the air,
// 240 frames to settle, checks of the resting state and of both collision records, then the
// helpers, which change the scene and so come last.
TEST(PhysicsStartup, TheCratesOfTheFirstSceneSettleReportTheirCollisionsToScriptsAndTheRoverDrivesOff)
{
    // Declared outside the inner block, so the bundle outlives the harness that runs on its
    // options.
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    // The probe class is registered before the boot, with its own initializer that installs the
    // message callback.
    ObjectClassOptions options;
    options.initializeClass = &CollisionProbe::InitializeClass;
    RegisterObjectClass<CollisionProbe>(5201, "CollisionProbe", options);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(1));

        // ASSERT is used where later lines would dereference the result; EXPECT lets the test go
        // on and report more.
        ASSERT_NE(nullptr, GetPhysicsManagerPtr());
        EXPECT_NE(nullptr, GetIPhysics());
        EXPECT_NE(nullptr, GetIRaycast());
        GameObject* ground = FindRoot(Manifest::Garage::kGround);
        ASSERT_NE(nullptr, ground);
        BoxCollider* groundBox = ground->QueryComponent<BoxCollider>();
        ASSERT_NE(nullptr, groundBox);
        ASSERT_NE(nullptr, groundBox->GetShape());
        // Heights below are measured from the top of the ground's collider bounds, so the test
        // does not repeat the ground's position and size.
        const float groundTop = groundBox->GetWorldBounds().GetMax().y;

        // The two lists run in parallel: index i is the same crate in both, counted from the
        // bottom of the stack.
        std::vector<GameObject*> crates;
        std::vector<CollisionProbe*> probes;
        for (const char* name : Manifest::Garage::kCrates)
        {
            GameObject* crate = FindRoot(name);
            ASSERT_NE(nullptr, crate) << name;
            ASSERT_NE(nullptr, crate->QueryComponent<Rigidbody>()) << name;
            // Still in the air: the first contact is to come.
            EXPECT_GT(crate->GetTransform().GetPosition().y - 0.5f, groundTop + 0.001f + static_cast<float>(crates.size()));
            // Pushed after the height check, which uses the list's size as this crate's index.
            // Crate 1, for example, must start with its underside above groundTop + 1.001, clear
            // of the place where crate 0 comes to rest.
            crates.push_back(crate);
            // Attached while the crate is still falling, so the probe cannot miss the first
            // contact.
            probes.push_back(static_cast<CollisionProbe*>(AddComponent(*crate, TypeOf<CollisionProbe>())));
        }

        GameObject* rover = FindRoot(Manifest::Garage::kRover);
        ASSERT_NE(nullptr, rover);
        // Taken before the long run; the drive is judged by the distance from here.
        const float roverStart = rover->GetTransform().GetPosition().x;
        for (const char* name : Manifest::Garage::kRoverWheels)
        {
            GameObject* wheel = FindRoot(name);
            ASSERT_NE(nullptr, wheel) << name;
            Zizav::HingeJoint* axle = wheel->QueryComponent<Zizav::HingeJoint>();
            ASSERT_NE(nullptr, axle) << name;
            // The joint must exist in the SDK too, not just as a component, or the motor would
            // have nothing to act on.
            ASSERT_NE(nullptr, axle->GetSDKJoint()) << name;
            EXPECT_EQ(rover->QueryComponent<Rigidbody>(), axle->GetConnectedBody()) << name;
        }

        // The ledge stands on its mesh's triangles, shared with the mesh and scaled by the SDK.
        GameObject* ledge = FindRoot(Manifest::Garage::kLedge);
        ASSERT_NE(nullptr, ledge);
        MeshCollider* ledgeCollider = ledge->QueryComponent<MeshCollider>();
        ASSERT_NE(nullptr, ledgeCollider);
        ASSERT_NE(nullptr, ledgeCollider->GetShape());
        EXPECT_EQ(physx::PxGeometryType::eTRIANGLEMESH, ledgeCollider->GetShape()->getGeometryType());
        EXPECT_TRUE(ledgeCollider->UsesSharedMesh());
        GameObject* ledgeBall = FindRoot(Manifest::Garage::kLedgeBall);
        ASSERT_NE(nullptr, ledgeBall);
        // Like the crates' probes, attached before the frames in which the ball lands.
        CollisionProbe* ballProbe = static_cast<CollisionProbe*>(AddComponent(*ledgeBall, TypeOf<CollisionProbe>()));

        // Time for the stack to land, settle and fall asleep, and for the rover to cover its
        // distance.
        ASSERT_TRUE(harness.Frames(240));

        // The ball hit the ledge and rests on its top face.
        const float ledgeTop = Manifest::Garage::kLedgePosition[1] + 0.5f * Manifest::Garage::kLedgeScale[1];
        EXPECT_NEAR(ledgeTop + Manifest::Garage::kLedgeBallRadius, ledgeBall->GetTransform().GetPosition().y, 0.03f);
        // front() on an empty vector is undefined, so emptiness ends the test here.
        ASSERT_FALSE(ballProbe->others.empty());
        EXPECT_EQ(Manifest::Garage::kLedge, ballProbe->others.front());

        for (size_t i = 0; i < crates.size(); ++i)
        {
            const Vector3f position = crates[i]->GetTransform().GetPosition();
            // Unit crates stacked on the ground: the centre of crate i rests at groundTop + 0.5 +
            // i, so crate 2 lies at groundTop + 2.5.
            EXPECT_NEAR(groundTop + 0.5f + static_cast<float>(i), position.y, 0.05f) << crates[i]->GetName();
            // An x that has stayed at -6 shows that the stack did not slide or topple on landing.
            EXPECT_NEAR(-6.0f, position.x, 0.05f) << crates[i]->GetName();
            EXPECT_TRUE(crates[i]->QueryComponent<Rigidbody>()->IsSleeping()) << crates[i]->GetName();
            ASSERT_FALSE(probes[i]->others.empty()) << crates[i]->GetName();
        }
        // The lowest crate's first touch is the ground.
        EXPECT_EQ(Manifest::Garage::kGround, probes[0]->others.front());

        // The crates' scripts heard of it too: each crate's collider began a collision, the
        // lowest one's first with the ground.
        const std::vector<Garage::ImpactNote>& impacts = Garage::GetImpactJournal();
        for (size_t i = 0; i < crates.size(); ++i)
        {
            // The journal names colliders by instance ID, so a crate is found through its
            // BoxCollider and not through its game object.
            const int32_t own = crates[i]->QueryComponent<BoxCollider>()->GetInstanceID();
            // Takes the earliest note of this collider; the check of the lowest crate relies on
            // the journal's order.
            const auto first = std::find_if(impacts.begin(), impacts.end(), [own](const Garage::ImpactNote& note) { return note.ownCollider == own; });
            ASSERT_NE(impacts.end(), first) << crates[i]->GetName();
            if (i == 0)
            {
                EXPECT_EQ(groundBox->GetInstanceID(), first->otherCollider);
                // Besides the ID, the object the script was handed must resolve to the native
                // ground collider.
                EXPECT_EQ(static_cast<void*>(groundBox), first->otherColliderObject);
            }
        }

        // The wheels' motors roll the rover forward.
        EXPECT_GT(rover->GetTransform().GetPosition().x, roverStart + 1.0f);

        // An ASSERT inside a helper returns from that helper alone; this wrapper makes it end the
        // test too. The call comes after the driving check because it changes the wheel motor and
        // the rover's mass.
        ASSERT_NO_FATAL_FAILURE(CheckTheScriptAPIReachesTheRover(harness, rover, crates.back()));
        ASSERT_NO_FATAL_FAILURE(CheckAFastPelletStopsOnlyWhenSwept(harness, groundTop));

        ASSERT_NO_FATAL_FAILURE(CheckCollidersFitTheirRenderer(harness, *crates[0]));
        ASSERT_NO_FATAL_FAILURE(CheckAConstantForcePushesItsBodyEveryFixedStep(harness));

        // Shut down explicitly while the bundle still exists, so that an abort during termination
        // is seen by the check that follows.
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
