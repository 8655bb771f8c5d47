/*
 * Drives the physics library through its public interface and checks numbers that follow from
 * simple mechanics, plus the order and count of events. A fixture builds foundation, physics,
 * material and one scene for each test. Its helpers add ground and boxes, and Step pairs each
 * simulate with a blocking fetch. Filter shaders choose what a pair reports or solves, and one
 * Events object, shared by the scenes the fixture makes, records what the fetch delivers. Objects
 * handed to Track or Keep are released at teardown, joints before actors and actors before the
 * main scene, while a test that makes further scenes releases them itself.
 */
#include "Platform/PhysX/PxJoint.h"
#include "Platform/PhysX/PxPhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace physx;

namespace
{
// Keeps reports in memory so that a test can count them: a refused call is expected to leave
// exactly one entry.
class NullErrors : public PxErrorCallback
{
public:
    // The entry is the code, a space and the message. The source file and line arguments are
    // dropped.
    void reportError(int code, const char* message, const char*, int) override { reports.push_back(std::to_string(code) + " " + message); }
    std::vector<std::string> reports;
};

// Gives out 16-byte aligned blocks from the C library, so allocate and deallocate must stay a
// matching pair.
class PlainAllocator : public PxAllocatorCallback
{
public:
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up to
    // the next 16: 20 becomes (20 + 15) & ~15 = 32, and 32 stays 32.
    void* allocate(size_t size, const char*, const char*, int) override { return std::aligned_alloc(16, (size + 15) & ~size_t(15)); }
    void deallocate(void* pointer) override { std::free(pointer); }
};

// Reports touches of every pair, and solves contacts of non-trigger pairs.
PxFilterFlags ReportEverything(PxFilterObjectAttributes a0, PxFilterData, PxFilterObjectAttributes a1, PxFilterData, PxPairFlags& flags, const void*, PxU32)
{
    // The attributes are merged first, so one trigger in the pair is enough, whichever side it is
    // on. Such a pair asks for no persisting reports and no contact points.
    if ((a0 | a1) & PxFilterObjectFlag::eTRIGGER)
        flags = PxPairFlags(static_cast<PxU16>(PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST));
    else
        flags = PxPairFlags(static_cast<PxU16>(PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS |
                                               PxPairFlag::eNOTIFY_TOUCH_LOST | PxPairFlag::eNOTIFY_CONTACT_POINTS));
    // Empty filter flags keep the pair, which is then handled as the pair flags written above ask.
    return PxFilterFlags();
}

// Suppresses pairs whose word0 values are equal.
PxFilterFlags SuppressSameWord(PxFilterObjectAttributes, PxFilterData d0, PxFilterObjectAttributes, PxFilterData d1, PxPairFlags& flags, const void*, PxU32)
{
    // A suppressed pair returns before its pair flags are written. The words are compared per
    // shape, so two shapes of one body can be treated differently.
    if (d0.word0 == d1.word0)
        return PxFilterFlags(PxFilterFlag::eSUPPRESS);
    // Contacts are solved but no notification is asked for, so tests with this shader judge by the
    // poses and not by recorded events.
    flags = PxPairFlags(PxPairFlag::eSOLVE_CONTACT);
    return PxFilterFlags();
}

// Solves every pair, continuously too.
PxFilterFlags SolveContinuously(PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData, PxPairFlags& flags, const void*, PxU32)
{
    // The pair flag is one of three switches for continuous detection. The scene needs eENABLE_CCD
    // and the body needs its own eENABLE_CCD flag as well.
    flags = PxPairFlags(static_cast<PxU16>(PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT | PxPairFlag::eDETECT_CCD_CONTACT));
    return PxFilterFlags();
}

// Records callbacks for later checks. Tests reset it by assigning a new Events or clearing one
// list; the object keeps its address, so scenes that hold a pointer to it go on reporting here.
struct Events : PxSimulationEventCallback
{
    void onConstraintBreak(PxConstraintInfo* constraints, PxU32 count) override
    {
        // The external reference is an untyped pointer that for a joint's constraint leads back to
        // the joint, so a test can compare it with the pointer it got at creation.
        for (PxU32 i = 0; i < count; ++i)
            brokenJoints.push_back(static_cast<PxJoint*>(constraints[i].externalReference));
    }
    void onWake(PxActor**, PxU32) override {}
    void onSleep(PxActor**, PxU32) override {}
    void onContact(const PxContactPairHeader&, const PxContactPair* pairs, PxU32 count) override
    {
        // Each pair adds one entry holding its whole event mask, so the length of contactEvents is
        // the number of pair reports and not of single bits.
        for (PxU32 i = 0; i < count; ++i)
        {
            contactEvents.push_back(pairs[i].events);
            points += pairs[i].contactCount;
            // Touches are picked out by testing a bit, so a mask with further bits set still
            // counts here, unlike in Count.
            if (pairs[i].events & PxPairFlag::eNOTIFY_TOUCH_FOUND)
            {
                touchedShapes.push_back(pairs[i].shapes[0]);
                touchedShapes.push_back(pairs[i].shapes[1]);
            }
            if (pairs[i].events & PxPairFlag::eNOTIFY_TOUCH_LOST)
            {
                lostShapes.push_back(pairs[i].shapes[0]);
                lostShapes.push_back(pairs[i].shapes[1]);
            }
        }
    }
    void onTrigger(PxTriggerPair* pairs, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
            triggerEvents.push_back(pairs[i].status);
    }
    // Compares whole masks, not bits: an entry that combines two events matches neither of them.
    // An expected count of 1 therefore also says that the event came alone.
    int Count(std::vector<PxU16>& list, PxU16 event) const
    {
        int n = 0;
        for (PxU16 e : list)
            n += e == event;
        return n;
    }
    // Masks in order of delivery, mixed from whichever scenes report here.
    std::vector<PxU16> contactEvents;
    // Kept apart from contactEvents so that a test can show that a trigger raises no contact
    // report.
    std::vector<PxU16> triggerEvents;
    std::vector<PxJoint*> brokenJoints;
    // Both shapes of every pair that began touching, and of every pair that stopped.
    std::vector<PxShape*> touchedShapes;
    // Two entries per pair, in the order the pair lists its shapes. That order is not fixed, so
    // tests sort or swap before they compare.
    std::vector<PxShape*> lostShapes;
    // A running sum over the reports, so a contact that persists for many steps is counted again
    // at each.
    int points = 0;
};

// Base fixture. It owns the main scene and the tracked actors. GoogleTest makes a new fixture
// object for each test, so no state passes from one test to the next.
class PhysXTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // The foundation keeps using the allocator and the error callback until its release. Both
        // are members of the fixture and so outlive it.
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
        scene = MakeScene(&ReportEverything);
    }
    void TearDown() override
    {
        // Release runs from the dependants down: actors, scene, physics, and last the foundation
        // that the others were created from. Actors whose own scene a test has already released
        // are still in this list and go here too.
        for (PxRigidActor* actor : actors)
            actor->release();
        scene->release();
        physics->release();
        foundation->release();
    }

    // Registers an actor for release at teardown and hands it back, so a creation call can be
    // wrapped in place. A tracked actor must not be released by the test unless it is also taken
    // out of the list.
    template<class Actor>
    Actor* Track(Actor* actor)
    {
        actors.push_back(actor);
        return actor;
    }

    // The caller releases the scene, except for the main one. A null shader is accepted too, and
    // tests that pass it still rely on contacts being solved.
    PxScene* MakeScene(PxSimulationFilterShader shader, PxSceneFlags flags = PxSceneFlags())
    {
        PxSceneDesc desc(physics->getTolerancesScale());
        desc.gravity = PxVec3(0.0f, -9.81f, 0.0f);
        desc.filterShader = shader;
        desc.flags = flags;
        // The same recorder serves each scene made here, so a test with several scenes clears it
        // before counting.
        desc.simulationEventCallback = &events;
        return physics->createScene(desc);
    }

    // The slab is 1 thick and centred at y = -0.5, so its top is the plane y = 0. A default box
    // therefore rests with its centre at y = 0.5. It reaches 20 units from the origin along X and
    // Z.
    PxRigidStatic* Ground(PxScene& target)
    {
        PxRigidStatic* ground = Track(physics->createRigidStatic(PxTransform(PxVec3(0.0f, -0.5f, 0.0f))));
        ground->createShape(PxBoxGeometry(PxVec3(20.0f, 0.5f, 20.0f)), *material, PxShapeFlags(static_cast<PxU8>(PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE)));
        target.addActor(*ground);
        return ground;
    }

    // Makes a cube with edge 2 * half, already in the scene when returned. The mass is 1 kg
    // whatever the size, so a force in newtons equals the acceleration it gives.
    PxRigidDynamic* Box(PxScene& target, const PxVec3& position, float half = 0.5f)
    {
        PxRigidDynamic* box = Track(physics->createRigidDynamic(PxTransform(position)));
        box->createShape(PxBoxGeometry(PxVec3(half)), *material, PxShapeFlags(static_cast<PxU8>(PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE)));
        // Mass properties are worked out from the attached shapes, so the shape has to be created
        // first.
        PxRigidBodyExt::setMassAndUpdateInertia(*box, 1.0f);
        target.addActor(*box);
        return box;
    }

    // Runs complete steps. The blocking fetch ends each one and delivers its events, so on return
    // the scene is idle and the recorder is up to date. The default of 0.02 s makes 50 steps one
    // second.
    void Step(PxScene& target, int steps, float dt = 0.02f)
    {
        for (int i = 0; i < steps; ++i)
        {
            target.simulate(dt);
            target.fetchResults(true);
        }
    }

    // A leaning stack of boxes on the ground, stepped; the boxes' poses after.
    std::vector<PxTransform> DropStack(PxScene& target, int count, int steps)
    {
        Ground(target);
        std::vector<PxRigidDynamic*> boxes;
        // Unit boxes spaced 1.05 apart start with gaps of 0.05, and each is shifted by 0.1 in X
        // and 0.05 in Z. The tenth box (i = 9) starts at (0.9, 9.95, 0.45). The lean brings many
        // uneven contacts into play.
        for (int i = 0; i < count; ++i)
            boxes.push_back(Box(target, PxVec3(0.1f * i, 0.5f + 1.05f * i, 0.05f * i)));
        Step(target, steps);
        std::vector<PxTransform> poses;
        // Poses keep the order of creation, so two runs can be compared element by element.
        for (PxRigidDynamic* box : boxes)
            poses.push_back(box->getGlobalPose());
        return poses;
    }

    NullErrors errors;
    PlainAllocator allocator;
    Events events;
    PxFoundation* foundation = nullptr;
    PxPhysics* physics = nullptr;
    PxMaterial* material = nullptr;
    PxScene* scene = nullptr;
    // Actors owed a release at teardown. A test that releases them early must clear the list, or
    // they would be released twice.
    std::vector<PxRigidActor*> actors;
};

TEST_F(PhysXTests, SettersStoreValuesExactly)
{
    // Not tracked, because the test releases the body itself to watch the shape count fall.
    PxRigidDynamic* body = physics->createRigidDynamic(PxTransform(PxVec3(1.0f, 2.0f, 3.0f)));
    PxShape* shape = body->createShape(PxBoxGeometry(PxVec3(0.3f)), *material, PxShapeFlags(PxShapeFlag::eSIMULATION_SHAPE));
    body->setLinearDamping(0.1f);
    body->setAngularDamping(0.7f);
    body->setMass(3.3f);
    body->setSleepThreshold(0.0123f);
    body->setMassSpaceInertiaTensor(PxVec3(0.1f, 0.2f, 0.3f));
    body->setLinearVelocity(PxVec3(0.1f, -0.2f, 0.3f));
    shape->setContactOffset(0.011f);
    shape->setSimulationFilterData(PxFilterData(1, 2, 3, 4));
    shape->setQueryFilterData(PxFilterData(5, 6, 7, 8));
    const PxTransform local(PxVec3(0.1f, 0.2f, 0.3f), PxQuat(0.5f, PxVec3(0.0f, 1.0f, 0.0f)));
    shape->setLocalPose(local);
    // The mass frame is moved before the actor is posed. The pose read back must still be that of
    // the actor's frame, not of the mass centre.
    body->setCMassLocalPose(PxTransform(PxVec3(0.0f, 0.25f, 0.0f)));
    const PxTransform pose(PxVec3(4.0f, 5.0f, 6.0f), PxQuat(0.3f, PxVec3(1.0f, 0.0f, 0.0f)));
    body->setGlobalPose(pose);
    material->setRestitution(0.42f);
    material->setRestitutionCombineMode(PxCombineMode::eMAX);

    // EXPECT_EQ on floats demands the identical value. A setter that stored a derived number, such
    // as an inverse mass, and converted it back could miss it by a rounding error.
    EXPECT_EQ(0.1f, body->getLinearDamping());
    EXPECT_EQ(0.7f, body->getAngularDamping());
    EXPECT_EQ(3.3f, body->getMass());
    EXPECT_EQ(0.0123f, body->getSleepThreshold());
    EXPECT_EQ(PxVec3(0.1f, 0.2f, 0.3f), body->getMassSpaceInertiaTensor());
    EXPECT_EQ(PxVec3(0.1f, -0.2f, 0.3f), body->getLinearVelocity());
    EXPECT_EQ(0.011f, shape->getContactOffset());
    EXPECT_EQ(PxFilterData(1, 2, 3, 4), shape->getSimulationFilterData());
    EXPECT_EQ(PxFilterData(5, 6, 7, 8), shape->getQueryFilterData());
    EXPECT_EQ(local, shape->getLocalPose());
    EXPECT_EQ(pose, body->getGlobalPose());
    EXPECT_EQ(0.42f, material->getRestitution());
    EXPECT_EQ(PxCombineMode::eMAX, material->getRestitutionCombineMode());
    EXPECT_EQ(1u, physics->getNbShapes());
    body->release();
    // The shape was created through the body and nothing else holds it, so it goes with the body.
    EXPECT_EQ(0u, physics->getNbShapes());
}

TEST_F(PhysXTests, ABodyDroppedFromRestFallsAsGravitySays)
{
    PxRigidDynamic* body = Box(*scene, PxVec3(0.0f, 100.0f, 0.0f));
    const int steps = 50;
    const float dt = 0.02f;
    Step(*scene, steps, dt);
    const float t = steps * dt;
    // With t = 1 s the fall is 4.905, which puts the body at y = 95.095.
    const float expected = 100.0f - 0.5f * 9.81f * t * t;
    // The margin is 3 % of the fall, about 0.147. Stepping is not exact: an integrator that
    // updates velocity before position falls 4.905 * 1.02 = 5.003 in 50 steps, 0.098 too far but
    // within the margin.
    EXPECT_NEAR(expected, body->getGlobalPose().p.y, 0.03f * (100.0f - expected));
    EXPECT_NEAR(-9.81f * t, body->getLinearVelocity().y, 0.01f * 9.81f * t);
}

TEST_F(PhysXTests, TheActorFrameStaysOffTheCentreOfMassByTheMassPose)
{
    PxRigidDynamic* body = Track(physics->createRigidDynamic(PxTransform(PxVec3(0.0f, 10.0f, 0.0f))));
    // The shape is moved before the mass is computed, since the mass centre is taken from where
    // the shape lies at that moment.
    body->createShape(PxBoxGeometry(PxVec3(0.5f)), *material, PxShapeFlags(PxShapeFlag::eSIMULATION_SHAPE))->setLocalPose(PxTransform(PxVec3(0.0f, 1.0f, 0.0f)));
    ASSERT_TRUE(PxRigidBodyExt::setMassAndUpdateInertia(*body, 2.0f));
    // The centre of mass is the box's centre, one unit above the actor's frame.
    EXPECT_NEAR(1.0f, body->getCMassLocalPose().p.y, 1e-5f);
    // Moving the mass centre must leave the actor's frame where it was.
    EXPECT_EQ(PxVec3(0.0f, 10.0f, 0.0f), body->getGlobalPose().p);
    scene->addActor(*body);
    Step(*scene, 10);
    // Falling without rotation moves the frame as the centre of mass moves.
    const float t = 0.2f;
    // Ten steps make 0.2 s and a fall of 0.196, so the frame should be near y = 9.804.
    EXPECT_NEAR(10.0f - 0.5f * 9.81f * t * t, body->getGlobalPose().p.y, 0.02f);
    EXPECT_NEAR(0.0f, body->getGlobalPose().p.x, 1e-5f);
}

TEST_F(PhysXTests, ContactsAreFoundPersistAndAreLostOnce)
{
    Ground(*scene);
    PxRigidDynamic* box = Box(*scene, PxVec3(0.0f, 1.0f, 0.0f));
    // The box starts half a unit above the ground and lands after about 0.32 s, some 16 steps. The
    // remaining steps of the 60 give persisting touches.
    Step(*scene, 60);
    EXPECT_EQ(1, events.Count(events.contactEvents, PxPairFlag::eNOTIFY_TOUCH_FOUND));
    EXPECT_GT(events.Count(events.contactEvents, PxPairFlag::eNOTIFY_TOUCH_PERSISTS), 0);
    EXPECT_GT(events.points, 0);
    EXPECT_EQ(0, events.Count(events.contactEvents, PxPairFlag::eNOTIFY_TOUCH_LOST));
    // Teleporting upwards ends the touch without a bounce. Two steps of falling from y = 10 cannot
    // bring the box back to the ground, so the loss stays a single event.
    box->setGlobalPose(PxTransform(PxVec3(0.0f, 10.0f, 0.0f)));
    Step(*scene, 2);
    EXPECT_EQ(1, events.Count(events.contactEvents, PxPairFlag::eNOTIFY_TOUCH_LOST));
}

// Reports every pair's touches unless the shapes' word0 values are equal (then suppressed).
PxFilterFlags ReportUnlessSameWord(PxFilterObjectAttributes a0, PxFilterData d0, PxFilterObjectAttributes a1, PxFilterData d1, PxPairFlags& flags, const void* block,
    PxU32 size)
{
    // Suppression is decided first. For the remaining pairs the work is passed on, so the flags
    // match those of ReportEverything.
    if (d0.word0 == d1.word0)
        return PxFilterFlags(PxFilterFlag::eSUPPRESS);
    return ReportEverything(a0, d0, a1, d1, flags, block, size);
}

// A box resting on the ground touches it from step to step; what changes on its shape between
// two steps decides the next step's touch, however long the pair has touched before.
TEST_F(PhysXTests, AShapeChangedBetweenStepsEndsTheTouchAtTheNextStep)
{
    // The change is a plain function pointer, which works because the lambdas capture nothing.
    struct Case
    {
        const char* name;
        void (*change)(PxShape& shape);
    };
    const Case cases[] = {
        // The point no longer lies within the two contact offsets.
        {"contact offset", [](PxShape& shape) { shape.setContactOffset(-1.0f); }},
        // The filter now suppresses the pair.
        {"filter data", [](PxShape& shape) { shape.setSimulationFilterData(PxFilterData(1, 0, 0, 0)); }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // A new scene for each case, so that the second does not inherit a pair the first has
        // already broken.
        PxScene* filtered = MakeScene(&ReportUnlessSameWord);
        PxShape* groundShape = nullptr;
        Ground(*filtered)->getShapes(&groundShape, 1);
        // Ground 1 and box 2 differ, so the pair is reported at first. The filter data case later
        // sets the box to 1 as well, which makes the words equal and the pair suppressed.
        groundShape->setSimulationFilterData(PxFilterData(1, 0, 0, 0));
        PxRigidDynamic* box = Box(*filtered, PxVec3(0.0f, 0.5f, 0.0f));
        // A zero threshold keeps the resting box awake. If it slept, its pair would no longer be
        // worked on each step and the change might go unnoticed.
        box->setSleepThreshold(0.0f);
        PxShape* shape = nullptr;
        box->getShapes(&shape, 1);
        shape->setSimulationFilterData(PxFilterData(2, 0, 0, 0));
        // Drops what the previous case recorded, so the counts of exactly one below belong to this
        // case.
        events = Events();
        Step(*filtered, 20);
        // A fatal check: without one touch that has begun and not ended, the loss tested below
        // would mean nothing.
        ASSERT_EQ(1, events.Count(events.contactEvents, PxPairFlag::eNOTIFY_TOUCH_FOUND));
        ASSERT_EQ(0, events.Count(events.contactEvents, PxPairFlag::eNOTIFY_TOUCH_LOST));
        test.change(*shape);
        Step(*filtered, 1);
        EXPECT_EQ(1, events.Count(events.contactEvents, PxPairFlag::eNOTIFY_TOUCH_LOST));
        // The list is emptied after the releases because TearDown would otherwise release these
        // actors again. The actors go before their scene here as well.
        for (PxRigidActor* actor : actors)
            actor->release();
        actors.clear();
        filtered->release();
    }
}

// One pair stops touching and another begins in the same step: as many pairs touch as before,
// in another order, and each is reported as its own.
TEST_F(PhysXTests, APairThatEndsAndOneThatBeginsInOneStepAreEachReportedOnce)
{
    PxRigidStatic* ground = Ground(*scene);
    // The three boxes stand 3 apart in X, so they touch the ground but never each other. The
    // middle one goes on touching throughout and adds only persisting reports.
    PxRigidDynamic* leaving = Box(*scene, PxVec3(-3.0f, 0.5f, 0.0f));
    Box(*scene, PxVec3(0.0f, 0.5f, 0.0f));
    PxRigidDynamic* arriving = Box(*scene, PxVec3(3.0f, 30.0f, 0.0f));
    // In 0.6 s the arriving box falls less than 2 from y = 30, so it is still far above the ground
    // when the swap is made.
    Step(*scene, 30);
    // Forgets the first touches of the two resting boxes, which leaves only the events of the swap
    // to count.
    events = Events();
    leaving->setGlobalPose(PxTransform(PxVec3(-3.0f, 10.0f, 0.0f)));
    arriving->setGlobalPose(PxTransform(PxVec3(3.0f, 0.5f, 0.0f)));
    // After 0.6 s of falling the box moves at nearly 6 m/s. Without this reset it would hit the
    // ground hard instead of being set down on it.
    arriving->setLinearVelocity(PxVec3(0.0f, 0.0f, 0.0f));
    Step(*scene, 2);
    PxShape* groundShape = nullptr;
    PxShape* leavingShape = nullptr;
    PxShape* arrivingShape = nullptr;
    ground->getShapes(&groundShape, 1);
    leaving->getShapes(&leavingShape, 1);
    arriving->getShapes(&arrivingShape, 1);
    EXPECT_EQ(1, events.Count(events.contactEvents, PxPairFlag::eNOTIFY_TOUCH_FOUND));
    EXPECT_EQ(1, events.Count(events.contactEvents, PxPairFlag::eNOTIFY_TOUCH_LOST));
    // Takes a copy, so sorting does not disturb the recorded lists. It removes the question of
    // which shape a pair names first.
    const auto sorted = [](std::vector<PxShape*> shapes) {
        std::sort(shapes.begin(), shapes.end());
        return shapes;
    };
    EXPECT_EQ(sorted({groundShape, arrivingShape}), sorted(events.touchedShapes));
    EXPECT_EQ(sorted({groundShape, leavingShape}), sorted(events.lostShapes));
}

TEST_F(PhysXTests, ABoxComesToRestOnAStaticBoxAndSleeps)
{
    Ground(*scene);
    PxRigidDynamic* box = Box(*scene, PxVec3(0.0f, 2.0f, 0.0f));
    // Four seconds: about 0.55 s for the fall of 1.5, and the rest for settling and falling
    // asleep.
    Step(*scene, 200);
    EXPECT_TRUE(box->isSleeping());
    EXPECT_NEAR(0.5f, box->getGlobalPose().p.y, 0.02f);
    // A sleeping pair reports no persisting touch.
    const size_t before = events.contactEvents.size();
    Step(*scene, 5);
    EXPECT_EQ(before, events.contactEvents.size());
}

TEST_F(PhysXTests, ATriggerReportsEnterAndExitOnceWithoutPushing)
{
    PxRigidStatic* zone = Track(physics->createRigidStatic(PxTransform(PxVec3(0.0f, 5.0f, 0.0f))));
    // The zone spans y = 4.5 to 5.5. The small box enters when its centre passes 5.75 and has left
    // it below 4.25.
    zone->createShape(PxBoxGeometry(PxVec3(2.0f, 0.5f, 2.0f)), *material, PxShapeFlags(static_cast<PxU8>(PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE)));
    scene->addActor(*zone);
    PxRigidDynamic* ball = Box(*scene, PxVec3(0.0f, 8.0f, 0.0f), 0.25f);
    // From y = 8 the box has left the zone after about 0.87 s. At 1.2 s it has fallen about 7,
    // well below the bound of 3, which a zone that held or slowed it much would prevent.
    Step(*scene, 60);
    EXPECT_EQ((std::vector<PxU16> {PxPairFlag::eNOTIFY_TOUCH_FOUND, PxPairFlag::eNOTIFY_TOUCH_LOST}), events.triggerEvents);
    EXPECT_LT(ball->getGlobalPose().p.y, 3.0f);
    // Trigger pairs arrive through onTrigger, so the contact list must stay empty.
    EXPECT_TRUE(events.contactEvents.empty());
}

TEST_F(PhysXTests, TheFilterShaderReadsTheStoredWords)
{
    PxScene* filtered = MakeScene(&SuppressSameWord);
    PxRigidStatic* ground = Ground(*filtered);
    PxShape* groundShape;
    ground->getShapes(&groundShape, 1);
    // Filter words are set before the first step, so the very first filtering of each pair already
    // sees them.
    groundShape->setSimulationFilterData(PxFilterData(7, 0, 0, 0));
    PxRigidDynamic* same = Box(*filtered, PxVec3(-3.0f, 1.0f, 0.0f));
    PxRigidDynamic* other = Box(*filtered, PxVec3(3.0f, 1.0f, 0.0f));
    PxShape* shape;
    same->getShapes(&shape, 1);
    // The same word as the ground: this pair is suppressed and the box falls through. In one
    // second it drops about 4.9, from y = 1 to about -3.9.
    shape->setSimulationFilterData(PxFilterData(7, 0, 0, 0));
    other->getShapes(&shape, 1);
    // Unlike the ground's 7, so this box is stopped and settles at half its height.
    shape->setSimulationFilterData(PxFilterData(8, 0, 0, 0));
    Step(*filtered, 50);
    EXPECT_LT(same->getGlobalPose().p.y, -1.0f);
    EXPECT_NEAR(0.5f, other->getGlobalPose().p.y, 0.02f);
    // The actors outlive this scene; they are still tracked and go at teardown.
    filtered->release();
}

TEST_F(PhysXTests, AKinematicBodyPushesADynamicOne)
{
    PxScene* plain = MakeScene(nullptr);
    Ground(*plain);
    PxRigidDynamic* pusher = Box(*plain, PxVec3(-2.0f, 0.5f, 0.0f));
    // From here on the body follows its targets and ignores gravity and contacts, while it still
    // pushes dynamic bodies.
    pusher->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    PxRigidDynamic* pushed = Box(*plain, PxVec3(0.0f, 0.5f, 0.0f));
    Step(*plain, 10);
    for (int i = 1; i <= 50; ++i)
    {
        // A new target for each step, 0.04 further, which is 2 m/s. The faces start 1 apart, so
        // the push begins at about the 25th target, and the 50th is x = 0.
        pusher->setKinematicTarget(PxTransform(PxVec3(-2.0f + i * 0.04f, 0.5f, 0.0f)));
        Step(*plain, 1);
    }
    EXPECT_NEAR(0.0f, pusher->getGlobalPose().p.x, 1e-4f);
    // The pusher ends with its right face at x = 0.5, so the centre of the other box must be near
    // 1.0 or beyond. The bound of 0.9 allows for slight overlap.
    EXPECT_GT(pushed->getGlobalPose().p.x, 0.9f);
    plain->release();
}

TEST_F(PhysXTests, ARaycastAnswersTheNearestShape)
{
    Ground(*scene);
    PxRigidDynamic* near = Box(*scene, PxVec3(0.0f, 5.0f, 0.0f));
    Box(*scene, PxVec3(0.0f, 8.0f, 0.0f));
    PxRaycastBuffer hits;
    // No step has run yet: shapes must be open to queries as soon as their actor is added.
    ASSERT_TRUE(scene->raycast(PxVec3(0.0f, 20.0f, 0.0f), PxVec3(0.0f, -1.0f, 0.0f), 100.0f, hits));
    ASSERT_TRUE(hits.hasBlock);
    EXPECT_NE(near, hits.block.actor);
    // The upper box has its top at 8.5, and 20 - 8.5 = 11.5.
    EXPECT_NEAR(11.5f, hits.block.distance, 1e-3f);
    EXPECT_NEAR(1.0f, hits.block.normal.y, 1e-4f);
    PxRaycastBuffer fromBelow;
    // The origin at y = 2 lies between ground and boxes, so the upward ray meets the lower box
    // first, at its underside: 4.5 - 2 = 2.5.
    ASSERT_TRUE(scene->raycast(PxVec3(0.0f, 2.0f, 0.0f), PxVec3(0.0f, 1.0f, 0.0f), 100.0f, fromBelow));
    EXPECT_EQ(near, fromBelow.block.actor);
    EXPECT_NEAR(2.5f, fromBelow.block.distance, 1e-3f);
}

// A callback hears every touch, a full buffer at a time and the rest at the end; a plain buffer
// keeps its first buffer's worth.
TEST_F(PhysXTests, TouchesReachACallbackInBatchesOfItsBuffer)
{
    // Notes the size of each batch and the actors in order of arrival. The hits are read during
    // the call because the buffer is reused for the next batch.
    struct Batches : PxRaycastCallback
    {
        Batches(PxRaycastHit* buffer, PxU32 size)
            : PxRaycastCallback(buffer, size) {}
        bool processTouches(const PxRaycastHit* buffer, PxU32 count) override
        {
            sizes.push_back(count);
            for (PxU32 i = 0; i < count; ++i)
                actors.push_back(buffer[i].actor);
            // Returning true asks for the query to go on; false would end it early.
            return true;
        }
        std::vector<PxU32> sizes;
        std::vector<const PxRigidActor*> actors;
    };
    std::vector<const PxRigidActor*> boxes;
    for (int i = 0; i < 5; ++i)
        boxes.push_back(Box(*scene, PxVec3(0.0f, 3.0f + 3.0f * i, 0.0f)));
    PxQueryFilterData touching;
    // eNO_BLOCK turns each hit into a touch, so the ray passes through the boxes instead of
    // stopping at the first.
    touching.flags = PxQueryFlags(PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::eNO_BLOCK);
    PxRaycastHit touches[2];
    Batches batches(touches, 2);
    ASSERT_TRUE(scene->raycast(PxVec3(0.0f, 0.0f, 0.0f), PxVec3(0.0f, 1.0f, 0.0f), 100.0f, batches, PxHitFlags(PxHitFlag::eDEFAULT), touching));
    // Five hits through a buffer of two: two full batches and a last one with the single hit left
    // over.
    EXPECT_EQ((std::vector<PxU32> {2, 2, 1}), batches.sizes);
    // The boxes were made from bottom to top along the ray, so equal lists also show that the hits
    // came nearest first.
    EXPECT_EQ(boxes, batches.actors);
    // The hit array is used again. This is fine because the batches above copied the actors they
    // needed.
    PxRaycastBuffer first(touches, 2);
    ASSERT_TRUE(scene->raycast(PxVec3(0.0f, 0.0f, 0.0f), PxVec3(0.0f, 1.0f, 0.0f), 100.0f, first, PxHitFlags(PxHitFlag::eDEFAULT), touching));
    ASSERT_EQ(2u, first.nbTouches);
    EXPECT_EQ(boxes[0], first.touches[0].actor);
    EXPECT_EQ(boxes[1], first.touches[1].actor);
}

TEST_F(PhysXTests, TheCompletionTaskRunsAfterTheStepAndEventsWaitForTheFetch)
{
    // Only sets flags. It lives on the stack, so release must not delete it.
    struct Task : PxBaseTask
    {
        void run() override { ran = true; }
        const char* getName() const override { return "completion"; }
        void release() override { released = true; }
        bool ran = false;
        bool released = false;
    } task;
    Ground(*scene);
    Box(*scene, PxVec3(0.0f, 0.5f, 0.0f));
    scene->simulate(0.02f, &task);
    // Both flags are already set when simulate returns, so the task ran within the call.
    EXPECT_TRUE(task.ran);
    EXPECT_TRUE(task.released);
    EXPECT_TRUE(events.contactEvents.empty());
    EXPECT_TRUE(scene->fetchResults(true));
    // The box starts exactly on the ground, so the first step finds one touch. It is handed over
    // by the fetch, not by simulate.
    EXPECT_EQ(1u, events.contactEvents.size());
    // No step is outstanding after the first fetch, so a second one has nothing to return even
    // though it may block.
    EXPECT_FALSE(scene->fetchResults(true));
}

// A light task runs when its last reference goes (on the spot: the scene has no dispatcher), and its
// release lets go of its continuation, which then runs in turn.
TEST_F(PhysXTests, ALightCompletionTaskRunsOnceTheStepAndItsOwnerLetGoAndThenFreesItsContinuation)
{
    // Declared before the tasks because they hold a reference to it, and it must outlive them.
    struct Order
    {
        std::vector<std::string> ran;
    } order;
    struct Light : PxLightCpuTask
    {
        explicit Light(Order& o, const char* n)
            : order(o), name(n) {}
        void run() override { order.ran.push_back(name); }
        const char* getName() const override { return name; }
        Order& order;
        const char* name;
    };
    Light after(order, "after");
    Light completion(order, "completion");
    PxTaskManager& manager = *scene->getTaskManager();
    // Setting a continuation gives the task its first reference, which belongs to the caller.
    // Until that is removed the task cannot run.
    after.setContinuation(manager, nullptr);
    completion.setContinuation(manager, &after);
    // One reference is the owner's, and the other is held by completion, which has after as its
    // continuation.
    EXPECT_EQ(2, after.getReference());
    EXPECT_EQ(1, completion.getReference());
    scene->simulate(0.02f, &completion);
    // The step held a reference of its own and gave it back; the owner's is still there.
    EXPECT_TRUE(order.ran.empty());
    EXPECT_EQ(1, completion.getReference());
    // Removes the last reference, so completion runs inside this call. Its release then takes one
    // reference from after: 2 becomes 1, and after still waits for its owner.
    completion.removeReference();
    EXPECT_EQ(std::vector<std::string>({"completion"}), order.ran);
    EXPECT_EQ(1, after.getReference());
    after.removeReference();
    EXPECT_EQ(std::vector<std::string>({"completion", "after"}), order.ran);
    // The step must still be fetched even though its completion task has run, so that the scene is
    // idle when teardown releases it.
    EXPECT_TRUE(scene->fetchResults(true));
}

TEST_F(PhysXTests, TheSameStepsGiveTheSamePoses)
{
    PxScene* first = MakeScene(&ReportEverything);
    PxScene* second = MakeScene(&ReportEverything);
    // Poses are compared for exact equality, with no margin. Each stack has a scene of its own, so
    // both can occupy the same place.
    EXPECT_EQ(DropStack(*first, 10, 120), DropStack(*second, 10, 120));
    first->release();
    second->release();
}

// A scene made after one that held touching bodies was released starts from that scene's
// collision pools; it steps exactly as a scene made beside it from nothing.
TEST_F(PhysXTests, ASceneMadeAfterATouchingOneWasReleasedStepsAsAFreshOne)
{
    PxScene* used = MakeScene(&ReportEverything);
    const std::vector<PxTransform> first = DropStack(*used, 6, 90);
    // Released while its boxes lie in contact and before the next scene is made, so that whatever
    // it gives back can be taken up by remade.
    used->release();
    PxScene* remade = MakeScene(&ReportEverything);
    // Created while remade is alive, so the two cannot share the same released storage.
    PxScene* fresh = MakeScene(&ReportEverything);
    EXPECT_EQ(first, DropStack(*remade, 6, 90));
    EXPECT_EQ(first, DropStack(*fresh, 6, 90));
    remade->release();
    fresh->release();
}

TEST_F(PhysXTests, AWrongVersionIsRefused)
{
    // A separate recorder, so the report of the refusal does not mix with those of the fixture's
    // foundation.
    NullErrors refused;
    EXPECT_EQ(nullptr, PxCreateFoundation(0x03040000, allocator, refused));
    ASSERT_EQ(1u, refused.reports.size());
}
}

namespace
{
// Uses no fixture because the order of release is itself the subject: scene, physics, body,
// foundation. The foundation has to be last, since the body still depends on it while being
// released.
TEST(PhysXLifetime, ActorsMayOutliveTheirSceneAndPhysics)
{
    NullErrors errors;
    PlainAllocator allocator;
    PxFoundation* foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
    PxPhysics* physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
    PxMaterial* material = physics->createMaterial(0.5f, 0.5f, 0.0f);
    PxSceneDesc desc(physics->getTolerancesScale());
    Events events;
    desc.simulationEventCallback = &events;
    PxScene* scene = physics->createScene(desc);
    PxRigidDynamic* body = physics->createRigidDynamic(PxTransform());
    body->createShape(PxSphereGeometry(0.5f), *material, PxShapeFlags(PxShapeFlag::eSIMULATION_SHAPE));
    scene->addActor(*body);
    // There is deliberately no fetch, so the step's results are still pending when the scene goes.
    scene->simulate(0.02f);
    // Releasing the scene with undelivered events and a live actor drops the events.
    scene->release();
    // The release detaches the body, which can then be released later without reaching for a scene
    // that is gone.
    EXPECT_EQ(nullptr, body->getScene());
    EXPECT_TRUE(events.contactEvents.empty());
    physics->release();
    body->release();
    foundation->release();
}
}

// Joints

class PhysXJointTests : public PhysXTests
{
protected:
    // Joints are released while their actors still exist, and the base then releases the actors,
    // scene and physics.
    void TearDown() override
    {
        for (PxJoint* joint : joints)
            joint->release();
        PhysXTests::TearDown();
    }
    // Registers a joint for release at teardown and returns it. It is for creations that must
    // succeed; the calls expected to return null do not go through it.
    template<class Joint>
    Joint* Keep(Joint* joint)
    {
        EXPECT_NE(nullptr, joint);
        joints.push_back(joint);
        return joint;
    }
    std::vector<PxJoint*> joints;
};

TEST_F(PhysXJointTests, JointValuesReadBackExactly)
{
    PxRigidDynamic* body = Box(*scene, PxVec3(0, 2, 0));
    PxRevoluteJoint* hinge = Keep(PxRevoluteJointCreate(*physics, body, PxTransform(PxVec3(0.1f, 0.2f, 0.3f)), nullptr, PxTransform(PxVec3(1, 2, 3))));
    // 3.4028235e38 is the largest finite float and stands for no limit on the torque. It has to
    // survive storage without turning into infinity.
    hinge->setBreakForce(12.5f, 3.4028235e38f);
    // The limits are -60 and 30 degrees in radians.
    hinge->setLimit(PxJointAngularLimitPair(-1.0471976f, 0.5235988f, 0.00001f));
    hinge->setDriveVelocity(-1.5707964f);
    hinge->setDriveForceLimit(7.0f);
    hinge->setRevoluteJointFlags(PxRevoluteJointFlags(static_cast<PxU16>(PxRevoluteJointFlag::eLIMIT_ENABLED | PxRevoluteJointFlag::eDRIVE_FREESPIN)));
    hinge->setConstraintFlag(PxConstraintFlag::eCOLLISION_ENABLED, true);
    hinge->setInvMassScale0(0.25f);
    hinge->setInvInertiaScale1(4.0f);
    float force = 0, torque = 0;
    hinge->getBreakForce(force, torque);
    EXPECT_EQ(12.5f, force);
    EXPECT_EQ(3.4028235e38f, torque);
    EXPECT_EQ(-1.0471976f, hinge->getLimit().lower);
    EXPECT_EQ(0.5235988f, hinge->getLimit().upper);
    EXPECT_EQ(0.00001f, hinge->getLimit().contactDistance);
    EXPECT_EQ(-1.5707964f, hinge->getDriveVelocity());
    EXPECT_EQ(7.0f, hinge->getDriveForceLimit());
    // The two flags are bits 1 and 4, so the stored word is 5.
    EXPECT_EQ(5, hinge->getRevoluteJointFlags().bits);
    EXPECT_TRUE(hinge->getConstraintFlags().isSet(PxConstraintFlag::eCOLLISION_ENABLED));
    EXPECT_EQ(0.25f, hinge->getInvMassScale0());
    EXPECT_EQ(4.0f, hinge->getInvInertiaScale1());
    EXPECT_TRUE(hinge->getLocalPose(PxJointActorIndex::eACTOR1) == PxTransform(PxVec3(1, 2, 3)));
    // The drive has a velocity and a force limit but is not enabled, so stepping only gives the
    // joint a chance to overwrite its own settings.
    Step(*scene, 3);
    // Stepping changes none of them.
    EXPECT_EQ(-1.5707964f, hinge->getDriveVelocity());
    EXPECT_TRUE(hinge->getLocalPose(PxJointActorIndex::eACTOR0) == PxTransform(PxVec3(0.1f, 0.2f, 0.3f)));

    PxD6Joint* d6 = Keep(PxD6JointCreate(*physics, body, PxTransform(), nullptr, PxTransform()));
    d6->setMotion(PxD6Axis::eSWING1, PxD6Motion::eFREE);
    d6->setDrive(PxD6Drive::eTWIST, PxD6JointDrive(10.0f, 2.0f, 3.4028235e38f));
    d6->setDrivePosition(PxTransform(PxVec3(0.5f, 0, 0)));
    d6->setDriveVelocity(PxVec3(1, 2, 3), PxVec3(4, 5, 6));
    EXPECT_EQ(PxD6Motion::eFREE, d6->getMotion(PxD6Axis::eSWING1));
    // The X axis was never set: a new D6 joint starts with its axes locked, and freeing one swing
    // leaves the others alone.
    EXPECT_EQ(PxD6Motion::eLOCKED, d6->getMotion(PxD6Axis::eX));
    EXPECT_EQ(10.0f, d6->getDrive(PxD6Drive::eTWIST).stiffness);
    EXPECT_EQ(3.4028235e38f, d6->getDrive(PxD6Drive::eTWIST).forceLimit);
    PxVec3 linear, angular;
    d6->getDriveVelocity(linear, angular);
    EXPECT_TRUE(linear == PxVec3(1, 2, 3) && angular == PxVec3(4, 5, 6));
}

TEST_F(PhysXJointTests, CreationNeedsADynamicActorAndTwoDifferentActors)
{
    PxRigidStatic* ground = Ground(*scene);
    PxRigidDynamic* body = Box(*scene, PxVec3(0, 2, 0));
    // A static actor and the world: neither side could move, so the joint is refused.
    EXPECT_EQ(nullptr, PxFixedJointCreate(*physics, ground, PxTransform(), nullptr, PxTransform()));
    EXPECT_EQ(nullptr, PxFixedJointCreate(*physics, body, PxTransform(), body, PxTransform()));
    // Each refusal returns null and leaves exactly one report.
    EXPECT_EQ(2u, errors.reports.size());
    // The static actor may come first as long as the other one is dynamic.
    Keep(PxFixedJointCreate(*physics, ground, PxTransform(), body, PxTransform()));
}

// A small box on a massless rod of length 1 about a world hinge along Z.
TEST_F(PhysXJointTests, PendulumKeepsItsLengthAndSwingsWithThePeriodItsLengthGives)
{
    const float length = 1.0f;
    const float start = 0.15f; // radians: small swings
    const PxVec3 pivot(0, 3, 0);
    PxRigidDynamic* bob = Box(*scene, pivot + PxVec3(length * std::sin(start), -length * std::cos(start), 0), 0.02f);
    // Damping would draw energy from the swing and disturb the period that is measured.
    bob->setAngularDamping(0.0f);
    // The hinge axis (the frame's X) along world Z.
    const PxQuat alongZ(0.0f, -0.70710678f, 0.0f, 0.70710678f);
    // transformInv expresses the pivot in the bob's frame, so both anchors coincide in the world
    // at the start. The bob is unrotated, so the same axis rotation serves both sides.
    Keep(PxRevoluteJointCreate(*physics, bob, PxTransform(bob->getGlobalPose().transformInv(pivot), alongZ), nullptr, PxTransform(pivot, alongZ)));

    const float dt = 1.0f / 240.0f;
    std::vector<float> crossings;
    float previousX = bob->getGlobalPose().p.x;
    // Six seconds in steps of 1/240 s. The expected period is about 2.006 s, so the bob passes the
    // middle at about 0.5 s and then about every second, six times in all.
    for (int i = 1; i <= 240 * 6; ++i)
    {
        Step(*scene, 1, dt);
        const PxVec3 p = bob->getGlobalPose().p;
        ASSERT_NEAR(length, (p - pivot).magnitude(), 0.01f) << "step " << i;
        // A change of sign of x between two steps marks a pass through the lowest point.
        if ((previousX > 0.0f) != (p.x > 0.0f))
            crossings.push_back(i * dt);
        previousX = p.x;
    }
    ASSERT_GE(crossings.size(), 6u);
    // Neighbouring crossings are half a period apart. Six crossings span five halves: 2 * 5.015 /
    // 5 = 2.006. Averaging over the span hides the error of one step in each crossing time.
    const float period = 2.0f * (crossings.back() - crossings.front()) / static_cast<float>(crossings.size() - 1);
    EXPECT_NEAR(2.0f * 3.14159265f * std::sqrt(length / 9.81f), period, 0.03f);
}

TEST_F(PhysXJointTests, RevoluteDriveReachesItsTargetVelocity)
{
    // Without gravity the drive is the one thing that acts on the wheel.
    scene->setGravity(PxVec3(0, 0, 0));
    PxRigidDynamic* wheel = Box(*scene, PxVec3(0, 2, 0));
    wheel->setAngularDamping(0.0f);
    PxRevoluteJoint* hinge = Keep(PxRevoluteJointCreate(*physics, wheel, PxTransform(), nullptr, PxTransform(PxVec3(0, 2, 0))));
    hinge->setDriveVelocity(3.0f);
    hinge->setDriveForceLimit(50.0f);
    // The velocity and force limit have no effect until the drive is enabled by this flag.
    hinge->setRevoluteJointFlag(PxRevoluteJointFlag::eDRIVE_ENABLED, true);
    Step(*scene, 120);
    // Actor 1 (the world) turns at 3 rad/s relative to actor 0: the wheel at -3 rad/s.
    EXPECT_NEAR(-3.0f, wheel->getAngularVelocity().x, 0.05f);
    EXPECT_NEAR(0.0f, wheel->getAngularVelocity().y, 0.01f);
    EXPECT_NEAR(3.0f, hinge->getVelocity(), 0.05f);
    EXPECT_NEAR(0.0f, (wheel->getGlobalPose().p - PxVec3(0, 2, 0)).magnitude(), 0.01f);
}

TEST_F(PhysXJointTests, RevoluteLimitHoldsTheAngleOnBothSides)
{
    scene->setGravity(PxVec3(0, 0, 0));
    // One door for each direction, at x = 8 and x = -8. The first stays in the scene while the
    // second is tested, so they need the distance.
    for (float torque : {4.0f, -4.0f})
    {
        const PxVec3 place(torque * 2.0f, 2.0f, 0.0f);
        PxRigidDynamic* door = Box(*scene, place);
        PxRevoluteJoint* hinge = Keep(PxRevoluteJointCreate(*physics, door, PxTransform(), nullptr, PxTransform(place)));
        hinge->setLimit(PxJointAngularLimitPair(-0.3f, 0.6f));
        hinge->setRevoluteJointFlag(PxRevoluteJointFlag::eLIMIT_ENABLED, true);
        float lowest = 0.0f, highest = 0.0f;
        for (int i = 0; i < 100; ++i)
        {
            // An applied torque lasts for one step, so it is added again before each.
            door->addTorque(PxVec3(torque, 0, 0));
            Step(*scene, 1);
            // The extremes are kept over the whole run, since the final angle alone would not show
            // an overshoot that came back.
            lowest = std::min(lowest, hinge->getAngle());
            highest = std::max(highest, hinge->getAngle());
        }
        // A positive torque on actor 0 turns actor 1 backwards relative to it.
        if (torque > 0.0f)
            EXPECT_NEAR(-0.3f, hinge->getAngle(), 0.05f);
        else
            EXPECT_NEAR(0.6f, hinge->getAngle(), 0.05f);
        // Allows 0.06 rad beyond either limit at any step.
        EXPECT_GT(lowest, -0.36f);
        EXPECT_LT(highest, 0.66f);
    }
}

TEST_F(PhysXJointTests, FixedJointBreaksWhenTheLoadExceedsItsBreakForceAndNotBelow)
{
    // A 1 kg box hangs from the world: a load of 9.81 N.
    struct Case
    {
        float breakForce;
        bool breaks;
    };
    // The load of 9.81 N lies between the two break forces, so the joint with 20 must hold and the
    // one with 5 must give way.
    for (const Case& c : {Case {20.0f, false}, Case {5.0f, true}})
    {
        // The list is shared by both cases, and each expects its own count.
        events.brokenJoints.clear();
        // The break force doubles as the x position, which sets the two boxes 15 apart.
        const float x = c.breakForce;
        PxRigidDynamic* box = Box(*scene, PxVec3(x, 5, 0));
        // The anchor is the middle of the box's top: 5 + 0.5 in the world matches 0.5 in the box's
        // frame, so the joint starts without strain.
        PxFixedJoint* joint = Keep(PxFixedJointCreate(*physics, box, PxTransform(PxVec3(0, 0.5f, 0)), nullptr, PxTransform(PxVec3(x, 5.5f, 0))));
        joint->setBreakForce(c.breakForce, 3.4028235e38f);
        Step(*scene, 60);
        EXPECT_EQ(c.breaks, joint->getConstraintFlags().isSet(PxConstraintFlag::eBROKEN)) << c.breakForce;
        EXPECT_EQ(c.breaks ? 1u : 0u, events.brokenJoints.size()) << c.breakForce;
        if (c.breaks)
        {
            EXPECT_EQ(joint, events.brokenJoints.front());
            // After breaking the box falls for up to 1.2 s, about 7 units, and there is no ground
            // to stop it.
            EXPECT_LT(box->getGlobalPose().p.y, 2.0f);
        }
        else
        {
            EXPECT_NEAR(5.0f, box->getGlobalPose().p.y, 0.01f);
            PxVec3 linear, angular;
            joint->getConstraintForce(linear, angular);
            // The force a holding joint reports at rest is the weight it carries.
            EXPECT_NEAR(9.81f, linear.magnitude(), 0.2f);
        }
    }
}

TEST_F(PhysXJointTests, D6JointWithOneLimitedLinearAxisSlidesWithinItsLimit)
{
    // The joint's X axis points down: the box slides along it under gravity.
    const PxQuat down(0.0f, 0.0f, -0.70710678f, 0.70710678f);
    PxRigidDynamic* box = Box(*scene, PxVec3(0, 5, 0));
    PxD6Joint* joint = Keep(PxD6JointCreate(*physics, box, PxTransform(PxVec3(), down), nullptr, PxTransform(PxVec3(0, 5, 0), down)));
    // The other axes keep their locked state, so the box can neither turn nor leave the line.
    joint->setMotion(PxD6Axis::eX, PxD6Motion::eLIMITED);
    joint->setLinearLimit(PxJointLinearLimit(0.5f, 0.01f));
    float lowest = 5.0f;
    for (int i = 0; i < 120; ++i)
    {
        // A sideways push on a locked axis, renewed at each step. The check on x shows that the
        // box slides straight down all the same.
        box->addForce(PxVec3(2.0f, 0, 0));
        Step(*scene, 1);
        lowest = std::min(lowest, box->getGlobalPose().p.y);
        ASSERT_NEAR(0.0f, box->getGlobalPose().p.x, 0.01f);
    }
    // The box starts at 5 with a limit of 0.5, so it comes to rest at 4.5. The bound below allows
    // 0.05 of overshoot on the way.
    EXPECT_NEAR(4.5f, box->getGlobalPose().p.y, 0.02f);
    EXPECT_GT(lowest, 4.45f);
}

TEST_F(PhysXJointTests, DistanceSpringOscillatesAboutItsRestDistance)
{
    PxRigidDynamic* weight = Box(*scene, PxVec3(0, 4, 0), 0.1f);
    PxDistanceJoint* spring = Keep(PxDistanceJointCreate(*physics, weight, PxTransform(), nullptr, PxTransform(PxVec3(0, 5, 0))));
    // Equal minimum and maximum with zero tolerance leave no slack, so the spring acts both when
    // stretched and when pressed.
    spring->setMaxDistance(1.0f);
    spring->setMinDistance(1.0f);
    spring->setTolerance(0.0f);
    spring->setStiffness(100.0f);
    spring->setDistanceJointFlags(
        PxDistanceJointFlags(static_cast<PxU16>(PxDistanceJointFlag::eSPRING_ENABLED | PxDistanceJointFlag::eMAX_DISTANCE_ENABLED | PxDistanceJointFlag::eMIN_DISTANCE_ENABLED)));
    // Rest under its weight: 1 + m g / k below the anchor; it oscillates about that point.
    const float rest = 1.0f + 9.81f / 100.0f;
    float shortest = 10.0f, longest = 0.0f, sum = 0.0f;
    // 300 steps of 1/120 s are 2.5 s. The period is 2 pi * sqrt(1 / 100) = 0.63 s, so this covers
    // almost exactly four swings and the mean falls on the rest distance.
    const int steps = 300;
    for (int i = 0; i < steps; ++i)
    {
        Step(*scene, 1, 1.0f / 120.0f);
        const float d = spring->getDistance();
        shortest = std::min(shortest, d);
        longest = std::max(longest, d);
        sum += d;
    }
    EXPECT_NEAR(rest, sum / steps, 0.02f);
    EXPECT_LT(shortest, rest - 0.05f);
    EXPECT_GT(longest, rest + 0.05f);
}

TEST_F(PhysXJointTests, ReleasedActorLeavesItsJointWithoutActor)
{
    // The box hangs from a kinematic body until that goes.
    PxRigidDynamic* a = Box(*scene, PxVec3(0, 2, 0));
    // Not tracked, because the test releases this body itself.
    PxRigidDynamic* b = physics->createRigidDynamic(PxTransform(PxVec3(0, 3, 0)));
    b->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    scene->addActor(*b);
    PxFixedJoint* joint = Keep(PxFixedJointCreate(*physics, a, PxTransform(PxVec3(0, 0.5f, 0)), b, PxTransform(PxVec3(0, -0.5f, 0))));
    Step(*scene, 20);
    EXPECT_NEAR(2.0f, a->getGlobalPose().p.y, 0.01f);
    b->release();
    PxRigidActor* actors[2];
    joint->getActors(actors[0], actors[1]);
    EXPECT_EQ(a, actors[0]);
    // The slot turns null, but this does not tie the box to the world as a null actor at creation
    // does.
    EXPECT_EQ(nullptr, actors[1]);
    // The box falls freely: the joint holds nothing now.
    const float before = a->getGlobalPose().p.y;
    EXPECT_FALSE(a->isSleeping());
    Step(*scene, 1);
    // The box must not stay asleep in mid-air when its support disappears, so its wakefulness is
    // checked before and after the first step.
    EXPECT_FALSE(a->isSleeping());
    // One step of gravity gives 9.81 * 0.02 = 0.196 m/s downwards.
    EXPECT_LT(a->getLinearVelocity().y, -0.1f);
    Step(*scene, 9);
    EXPECT_LT(a->getGlobalPose().p.y, before - 0.1f);
}

TEST_F(PhysXTests, ARayOfTheLargestLengthStillHits)
{
    Ground(*scene);
    PxRaycastBuffer hits;
    // The largest finite float as length: an end point or a box around the path computed from it
    // can easily overflow, and the hit must still be exact.
    ASSERT_TRUE(scene->raycast(PxVec3(0, 10, 0), PxVec3(0, -1, 0), 3.4028235e38f, hits));
    EXPECT_NEAR(10.0f, hits.block.distance, 1e-3f);
    PxSweepBuffer swept;
    ASSERT_TRUE(scene->sweep(PxSphereGeometry(0.5f), PxTransform(PxVec3(0, 10, 0)), PxVec3(0, -1, 0), 3.4028235e38f, swept));
    // The sphere's surface leads its centre by 0.5, so it meets the ground after 9.5.
    EXPECT_NEAR(9.5f, swept.block.distance, 1e-2f);
}

TEST_F(PhysXTests, ContinuousDetectionStopsAFastSmallSphereAtAThinBox)
{
    // Continuous detection off, on, and on for a step and then off again before the fall.
    struct Case
    {
        bool continuous;
        bool switchedOff;
    };
    for (const Case c : {Case {false, false}, Case {true, false}, Case {true, true}})
    {
        // What the last 20 steps run with, and so what decides the expected outcome. A body
        // switched off again must behave like one that never had the flag.
        const bool continuous = c.continuous && !c.switchedOff;
        PxScene* fast = MakeScene(&SolveContinuously, PxSceneFlags(PxSceneFlag::eENABLE_CCD));
        PxRigidStatic* plate = Track(physics->createRigidStatic(PxTransform(PxVec3(0.0f, 0.0f, 0.0f))));
        plate->createShape(PxBoxGeometry(PxVec3(5.0f, 0.05f, 5.0f)), *material, PxShapeFlags(PxShapeFlag::eSIMULATION_SHAPE));
        fast->addActor(*plate);
        PxRigidDynamic* ball = Track(physics->createRigidDynamic(PxTransform(PxVec3(0.0f, 3.0f, 0.0f))));
        ball->createShape(PxSphereGeometry(0.1f), *material, PxShapeFlags(PxShapeFlag::eSIMULATION_SHAPE));
        PxRigidBodyExt::setMassAndUpdateInertia(*ball, 1.0f);
        ball->setRigidBodyFlag(PxRigidBodyFlag::eENABLE_CCD, c.continuous);
        fast->addActor(*ball);
        if (c.switchedOff)
        {
            // One step with the flag set lets the scene take up the body as continuous before the
            // flag is cleared.
            Step(*fast, 1);
            ball->setRigidBodyFlag(PxRigidBodyFlag::eENABLE_CCD, false);
        }
        // Two metres a step against a plate a tenth of a metre thick.
        ball->setLinearVelocity(PxVec3(0.0f, -100.0f, 0.0f));
        Step(*fast, 20);
        if (continuous)
            EXPECT_GT(ball->getGlobalPose().p.y, 0.0f) << c.switchedOff;
        else
            EXPECT_LT(ball->getGlobalPose().p.y, -1.0f) << c.switchedOff;
        fast->release();
    }
}

TEST_F(PhysXTests, StaticFrictionHoldsABoxOnASlopeThatItSlidesDownWithout)
{
    // A quaternion holds the sine and cosine of half the angle, hence the 0.5.
    const PxQuat tilt(0.0f, 0.0f, std::sin(0.5f * 0.5235988f), std::cos(0.5f * 0.5235988f)); // 30 degrees: tan 0.577
    const PxVec3 up = tilt.rotate(PxVec3(0.0f, 1.0f, 0.0f));
    struct Case
    {
        float staticFriction;
        bool holds;
    };
    // A box holds while static friction exceeds the tangent of the slope: 0.8 is above 0.577 and
    // 0.3 below.
    for (const Case& c : {Case {0.8f, true}, Case {0.3f, false}})
    {
        PxMaterial* surface = physics->createMaterial(c.staticFriction, 0.3f, 0.0f);
        PxScene* slope = MakeScene(nullptr);
        PxRigidStatic* ramp = Track(physics->createRigidStatic(PxTransform(PxVec3(), tilt)));
        ramp->createShape(PxBoxGeometry(PxVec3(20.0f, 0.5f, 20.0f)), *surface, PxShapeFlags(PxShapeFlag::eSIMULATION_SHAPE));
        slope->addActor(*ramp);
        // Half the ramp's thickness plus half the box is 1.0 along the slope's normal, so the box
        // starts in contact and any distance travelled is sliding.
        const PxVec3 start = up * 1.0f;
        PxRigidDynamic* box = Track(physics->createRigidDynamic(PxTransform(start, tilt)));
        box->createShape(PxBoxGeometry(PxVec3(0.5f)), *surface, PxShapeFlags(PxShapeFlag::eSIMULATION_SHAPE));
        PxRigidBodyExt::setMassAndUpdateInertia(*box, 1.0f);
        slope->addActor(*box);
        Step(*slope, 100);
        const float travelled = (box->getGlobalPose().p - start).magnitude();
        if (c.holds)
            EXPECT_LT(travelled, 0.05f) << c.staticFriction;
        else
            EXPECT_GT(travelled, 1.0f) << c.staticFriction;
        slope->release();
        surface->release();
    }
}

TEST_F(PhysXTests, TheFilterShaderSeparatesTheShapesOfOneBody)
{
    PxScene* filtered = MakeScene(&SuppressSameWord);
    PxShape* groundShape;
    Ground(*filtered)->getShapes(&groundShape, 1);
    groundShape->setSimulationFilterData(PxFilterData(7, 0, 0, 0));
    PxRigidDynamic* bar = Track(physics->createRigidDynamic(PxTransform(PxVec3(0.0f, 0.5f, 0.0f))));
    // Has the ground's word, so this half of the bar meets no resistance.
    PxShape* passes = bar->createShape(PxBoxGeometry(PxVec3(0.5f)), *material, PxShapeFlags(PxShapeFlag::eSIMULATION_SHAPE));
    passes->setLocalPose(PxTransform(PxVec3(-1.0f, 0.0f, 0.0f)));
    passes->setSimulationFilterData(PxFilterData(7, 0, 0, 0));
    PxShape* rests = bar->createShape(PxBoxGeometry(PxVec3(0.5f)), *material, PxShapeFlags(PxShapeFlag::eSIMULATION_SHAPE));
    rests->setLocalPose(PxTransform(PxVec3(1.0f, 0.0f, 0.0f)));
    rests->setSimulationFilterData(PxFilterData(8, 0, 0, 0));
    // Called with both shapes in place, so the mass centre lies midway at x = 0. The supporting
    // box covers x = 0.5 to 1.5 and is not under it, which is why the bar tips.
    PxRigidBodyExt::setMassAndUpdateInertia(*bar, 2.0f);
    filtered->addActor(*bar);
    Step(*filtered, 60);
    // The bar tips over the resting box's edge: the other box sinks into the ground.
    const PxTransform pose = bar->getGlobalPose();
    // The body's pose times the shape's local pose is the shape's place in the world.
    EXPECT_LT((pose * passes->getLocalPose()).p.y, 0.0f);
    EXPECT_GT((pose * rests->getLocalPose()).p.y, 0.2f);
    filtered->release();
}

namespace
{
// Light links hanging from a world anchor with a heavy weight at the end: the joints stretch.
struct HangingChain
{
    std::vector<PxRigidDynamic*> links;
    // Same order as links, from the top down: joints[i] holds links[i] to the link above it, or to
    // the world for the first.
    std::vector<PxFixedJoint*> joints;

    // The largest distance between the two anchors of any joint.
    float Gap() const
    {
        float gap = 0.0f;
        for (PxFixedJoint* joint : joints)
        {
            PxRigidActor* actors[2];
            joint->getActors(actors[0], actors[1]);
            PxVec3 anchors[2];
            for (int i = 0; i < 2; ++i)
            {
                const PxTransform local = joint->getLocalPose(static_cast<PxJointActorIndex::Enum>(i));
                // For the world side the local pose already is a world pose, so it is used as it
                // stands.
                anchors[i] = actors[i] != nullptr ? (actors[i]->getGlobalPose() * local).p : local.p;
            }
            gap = std::max(gap, (anchors[1] - anchors[0]).magnitude());
        }
        return gap;
    }
};
}

// Adds the chain builder on top of the joint fixture, so joints are still released before the
// links they hold.
class PhysXChainTests : public PhysXJointTests
{
protected:
    // Builds four links at y = -1 to -4 in the main scene. The cubes are 0.4 wide and 1 apart, so
    // only the joints connect them.
    HangingChain Chain(PxU32 iterations, bool projected)
    {
        HangingChain chain;
        PxRigidActor* above = nullptr;
        for (int k = 1; k <= 4; ++k)
        {
            PxRigidDynamic* link = Box(*scene, PxVec3(0.0f, -static_cast<float>(k), 0.0f), 0.2f);
            // Replaces the 1 kg from Box. The 50 kg at the end hangs from links of 0.1 kg, a ratio
            // of 500 that an iterative solver settles slowly, which makes the joints stretch.
            PxRigidBodyExt::setMassAndUpdateInertia(*link, k == 4 ? 50.0f : 0.1f);
            // The first count is for position iterations and is what the tests vary; velocity
            // iterations stay at 1.
            link->setSolverIterationCounts(iterations, 1);
            // Half a unit below the link above (or the world's origin).
            PxFixedJoint* joint = Keep(PxFixedJointCreate(*physics, above, PxTransform(PxVec3(0.0f, -0.5f, 0.0f)), link, PxTransform(PxVec3(0.0f, 0.5f, 0.0f))));
            // The tolerances are set in either case and take effect only when the projection flag
            // is on.
            joint->setProjectionLinearTolerance(0.01f);
            joint->setProjectionAngularTolerance(0.01f);
            joint->setConstraintFlag(PxConstraintFlag::ePROJECTION, projected);
            chain.links.push_back(link);
            chain.joints.push_back(joint);
            above = link;
        }
        return chain;
    }
};

TEST_F(PhysXChainTests, MoreSolverIterationsStretchAHeavyChainLess)
{
    HangingChain few = Chain(2, false);
    Step(*scene, 50);
    const float fewGap = few.Gap();
    // The second chain is built in the same place, so the first has to leave the scene or the two
    // would collide. The links stay tracked and are released at teardown.
    for (PxRigidDynamic* link : few.links)
        scene->removeActor(*link);
    HangingChain many = Chain(60, false);
    Step(*scene, 50);
    // Confirms that two iterations do stretch the chain; otherwise the comparison below would
    // prove little.
    EXPECT_GT(fewGap, 0.02f);
    EXPECT_LT(many.Gap(), 0.5f * fewGap) << fewGap;
}

TEST_F(PhysXChainTests, ProjectionKeepsEveryJointWithinItsTolerance)
{
    HangingChain loose = Chain(2, false);
    float looseGap = 0.0f;
    for (int i = 0; i < 50; ++i)
    {
        Step(*scene, 1);
        // The largest gap over all steps, since the tolerance has to hold at each step and not
        // just at the end.
        looseGap = std::max(looseGap, loose.Gap());
    }
    for (PxRigidDynamic* link : loose.links)
        scene->removeActor(*link);
    HangingChain projected = Chain(2, true);
    float projectedGap = 0.0f;
    for (int i = 0; i < 50; ++i)
    {
        Step(*scene, 1);
        projectedGap = std::max(projectedGap, projected.Gap());
    }
    EXPECT_GT(looseGap, 0.02f);
    // The tolerance of 0.01 plus one percent for rounding.
    EXPECT_LT(projectedGap, 0.0101f) << looseGap;
}

TEST_F(PhysXTests, ContactsAndRaysNameTheChildShapeThatTouches)
{
    // A body of one shape at its centre is that shape's own geometry; one offset from the mass
    // centre, or two shapes, are compounds; a shape given a new geometry keeps being named.
    struct Case
    {
        const char* name;
        bool offset;
        bool twoShapes;
        bool newGeometry;
    };
    const Case kCases[] = {
        {"one shape", false, false, false},
        {"one shape off the mass centre", true, false, false},
        {"two shapes", false, true, false},
        {"two shapes, the lower given a new geometry", false, true, true},
    };
    for (const Case& c : kCases)
    {
        PxScene* own = MakeScene(&ReportEverything);
        PxShape* groundShape;
        Ground(*own)->getShapes(&groundShape, 1);
        PxRigidDynamic* body = Track(physics->createRigidDynamic(PxTransform(PxVec3(0.0f, 1.0f, 0.0f))));
        const PxShapeFlags flags(static_cast<PxU8>(PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE));
        PxShape* upper = nullptr;
        // The upper shape is created first, so the touching one is the second of the body. Code
        // that named the first shape regardless would fail here.
        if (c.twoShapes)
        {
            upper = body->createShape(PxBoxGeometry(PxVec3(0.25f)), *material, flags);
            upper->setLocalPose(PxTransform(PxVec3(0.0f, 1.0f, 0.0f)));
        }
        PxShape* lower = body->createShape(PxBoxGeometry(PxVec3(0.5f)), *material, flags);
        PxRigidBodyExt::setMassAndUpdateInertia(*body, 1.0f);
        // Set after the mass is computed, which would otherwise put the mass centre back at the
        // shape's centre.
        if (c.offset)
            body->setCMassLocalPose(PxTransform(PxVec3(0.0f, 0.2f, 0.0f)));
        own->addActor(*body);
        // Changed while the body is already in the scene. The half height stays 0.5, so the body
        // lands as in the other cases.
        if (c.newGeometry)
            lower->setGeometry(PxBoxGeometry(PxVec3(0.6f, 0.5f, 0.6f)));
        // The recorder is shared by the cases, and each expects exactly one touching pair.
        events.touchedShapes.clear();
        Step(*own, 30);
        const std::vector<PxShape*> expected = {lower, groundShape};
        std::vector<PxShape*> touched = events.touchedShapes;
        // Puts the pair into the order of the expected list, because either shape may be named
        // first.
        if (touched.size() == 2 && touched[0] == groundShape)
            std::swap(touched[0], touched[1]);
        EXPECT_EQ(expected, touched) << c.name;
        // A ray from above meets the top shape first.
        PxRaycastBuffer hit;
        ASSERT_TRUE(own->raycast(PxVec3(0.0f, 20.0f, 0.0f), PxVec3(0.0f, -1.0f, 0.0f), 100.0f, hit)) << c.name;
        EXPECT_EQ(c.twoShapes ? upper : lower, hit.block.shape) << c.name;
        // The body leaves the scene before its release but stays tracked, so teardown still
        // releases it.
        own->removeActor(*body);
        own->release();
    }
}
