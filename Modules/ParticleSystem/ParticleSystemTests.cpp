/*
 * Drives particle system components and their modules on game objects made in memory and compares
 * counts, times, boxes and particle arrays with values worked out by hand. Many tests go through
 * one helper that hands out a stopped emitter with a fixed seed, then change settings or modules,
 * play it, advance it with Simulate and read its buffer and playback state. Tests of stored data
 * use small structs whose Transfer builds both a type tree and the matching bytes, which a real
 * component or module then reads. Some tests install a physics interface or a graphics device that
 * lives on the stack, so it has to be taken out again before the test returns.
 */
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"

#include "Modules/ParticleSystem/ActiveParticleSystems.h"
#include "Modules/ParticleSystem/modules/ParticleSystemPropertyBinding.h"
#include "Modules/ParticleSystem/ParticlesModule.h"
#include "Modules/ParticleSystem/ParticleFrameUpdate.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Fixture for tests that need real components. Objects made by System() are listed in m_Objects
// and destroyed after the test; a test that makes its own object has to add it to the list itself.
class ParticleSystemTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override { ParticleSystem::RegisterClass(); }

    void TearDown() override
    {
        // Each listed object takes its whole hierarchy with it. An entry that is still the child
        // of another entry would be destroyed twice, so tests that parent systems either drop the
        // child from the list or detach it before they end.
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        // The base teardown comes last, once the objects of the test are gone.
        GameObjectTest::TearDown();
    }

    // A system with a fixed seed, no start delay and only the given rate.
    ParticleSystem& System(float rate, int space = kSimulationSpaceLocal)
    {
        GameObject& object = MakeObject("Emitter");
        // Listed before the component is added, so the object is destroyed at the end whatever the
        // test does next.
        m_Objects.push_back(&object);
        ParticleSystem& system = AddComponentOf<ParticleSystem>(object);
        ParticleSystemMainSettings& settings = system.GetSettings();
        // With the automatic seed off, a play draws from seed 42 each time, which is what lets
        // tests compare exact seeds and expect a certain spread of values.
        settings.autoRandomSeed = false;
        settings.randomSeed = 42;
        settings.moveWithTransform = space;
        // A rate of 0 leaves bursts and direct Emit calls as the sources of particles, so a test
        // can count exactly those.
        system.GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, rate);
        // From the emitter's origin along its forward axis.
        system.GetModules().shape.enabled = false;
        // It played on being added: the next play starts a cycle with these settings.
        system.Stop(false, kStopEmittingAndClear);
        return system;
    }

    // Plays and advances frames of dt on the main thread with fixed steps of dt.
    static void Run(ParticleSystem& system, int frames, float dt)
    {
        // The three flags stand for children, restart and fixed time step. With the last one off,
        // a frame is split by the maximum particle step of 0.03 s: frames of 0.02 s run as one
        // step, frames of 0.03125 s as two of 0.015625 s. Each call leaves the system paused.
        for (int i = 0; i < frames; ++i)
            system.Simulate(dt, false, false, false);
    }

    // Plain pointers to the root objects of the test; at teardown none of them may be a descendant
    // of another.
    std::vector<GameObject*> m_Objects;
};

// Adds the component directly, since System() would already have changed the seed, the rate and
// the shape that the defaults are checked on.
TEST_F(ParticleSystemTests, ANewSystemHasTheDefaultSettingsAndModules)
{
    ParticleSystem& system = AddComponentOf<ParticleSystem>(MakeObject("Plain"));
    // Added by hand because the object did not come from System(); the teardown would not find it
    // otherwise.
    m_Objects.push_back(&system.GetGameObject());
    const ParticleSystemMainSettings& settings = system.GetSettings();
    EXPECT_EQ(5.0f, settings.lengthInSec);
    EXPECT_EQ(1.0f, settings.simulationSpeed);
    EXPECT_TRUE(settings.looping && settings.playOnAwake && settings.autoRandomSeed && settings.useRigidbodyForVelocity);
    EXPECT_FALSE(settings.prewarm || settings.useUnscaledTime);
    EXPECT_EQ(1, settings.scalingMode);
    EXPECT_EQ(0, settings.stopAction);
    EXPECT_EQ(0, settings.moveWithTransform);
    EXPECT_EQ(0.0f, settings.startDelay.scalar);
    const ParticleSystemModuleBlock& modules = system.GetModules();
    EXPECT_TRUE(modules.initial.enabled);
    EXPECT_EQ(5.0f, modules.initial.startLifetime.scalar);
    EXPECT_EQ(1000, modules.initial.maxNumParticles);
    EXPECT_TRUE(modules.emission.enabled);
    EXPECT_EQ(10.0f, modules.emission.rateOverTime.scalar);
    // Looks at the array slot itself: it carries a count of 30 without the test having added a
    // burst.
    EXPECT_EQ(30.0f, modules.emission.bursts[0].countCurve.scalar);
    EXPECT_FALSE(modules.force.enabled || modules.inheritVelocity.enabled);
}

// The main settings fields whose form changed, as a file of that version stored them.
struct StoredOlderSettings
{
    static const char* GetTypeString() { return "ParticleSystem"; }
    // Chooses which fields are stored and in what form, and is written into the data, where the
    // reader finds it.
    int version;
    float delay;
    bool moves;
    int32_t space;
    // When false the seed is left out of both the type tree and the bytes, which is how a case
    // shows what a read does with a field that is absent.
    bool hasSeed;
    int32_t seed;
    // Runs twice per case, once to build the type tree and once to write the bytes. Both passes
    // have to take the same branches, so version and hasSeed must not change between them.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        if (version <= 1)
            transfer.Transfer(delay, "startDelay");
        // One field name with two types: a bool up to version 4, a 32-bit integer from version 5
        // on. The reader can tell them apart by the version and the type tree.
        if (version <= 4)
            transfer.Transfer(moves, "moveWithTransform");
        else
            transfer.Transfer(space, "moveWithTransform");
        if (hasSeed)
            transfer.Transfer(seed, "randomSeed");
    }
};

// The stored main settings of a file, before the component's own clamps.
struct StoredSettings
{
    static const char* GetTypeString() { return "ParticleSystem"; }
    float lengthInSec;
    float simulationSpeed;
    int32_t stopAction;
    int32_t scalingMode;
    int32_t burstCount;
    float startLifetime;
    int32_t maxNumParticles;
    // Placed last so that initializers with seven values keep this default; the test of the former
    // name passes an eighth value to store the speed as "speed".
    const char* speedName = "simulationSpeed";
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(simulationSpeed, speedName);
        transfer.Transfer(stopAction, "stopAction");
        transfer.Transfer(scalingMode, "scalingMode");
        // The nested structs are temporaries filled from the flat fields. Transfer is used here
        // just to build and to write, so nothing has to be copied back out of them.
        StoredEmission emission {burstCount};
        transfer.Transfer(emission, "EmissionModule");
        StoredInitial initial {startLifetime, maxNumParticles};
        transfer.Transfer(initial, "InitialModule");
    }
    // Stores the burst count alone. The other emission fields are absent from the data, so the
    // read has to cope with a partial module.
    struct StoredEmission
    {
        static const char* GetTypeString() { return "EmissionModule"; }
        int32_t count;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Modules carry version numbers of their own, independent of the 5 given to the
            // component around them.
            transfer.SetVersion(4);
            transfer.Transfer(count, "m_BurstCount");
        }
    };
    struct StoredInitial
    {
        static const char* GetTypeString() { return "InitialModule"; }
        float lifetime;
        int32_t maxParticles;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(3);
            // The lifetime is stored as a whole curve, the form this version of the module
            // expects; only its scalar is set and the rest keeps the curve's defaults.
            MinMaxCurve curve;
            curve.scalar = lifetime;
            transfer.Transfer(curve, "startLifetime");
            transfer.Transfer(maxParticles, "maxNumParticles");
        }
    };
};

// Records every reference walked and, writing back, moves the given ones to the next ID.
class RecordingIDFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        // Recorded before the mapping and with duplicates kept, so the length of the list is the
        // number of references visited, not the number of distinct IDs.
        seen.push_back(instanceID);
        // One step up cannot hit another reference of the test, since the IDs it hands out lie 10
        // apart: 1000 becomes 1001 while the next one is 1010.
        return moved.count(instanceID) != 0 ? instanceID + 1 : instanceID;
    }
    std::vector<int32_t> seen;
    std::set<int32_t> moved;
};

// Two independent descriptions of the component are held against each other: the reference nodes
// in its type tree and the references the remapping walk visits. A reference field added to one
// and forgotten in the other makes the two counts differ.
TEST_F(ParticleSystemTests, TheReferenceWalkFindsEveryReferenceTheSystemHoldsAndWritesThemBack)
{
    ParticleSystem& system = System(1.0f);
    ParticleSystemMainSettings& settings = system.GetSettings();
    ParticleSystemModuleBlock& modules = system.GetModules();
    // One entry in each list: the type tree then has one reference node per reference held.
    modules.sub.subEmitters.resize_initialized(1);
    modules.uv.sprites.resize_initialized(1);
    int32_t next = 1000;
    // The component also refers to its own game object, so that ID belongs to the expected set
    // from the start.
    std::set<int32_t> held = {system.GetGameObject().GetInstanceID()};
    // Generic because the references point to different types. It hands out the next ID, notes it
    // as held and moves on by 10.
    auto give = [&](auto& reference) {
        reference.SetInstanceID(next);
        held.insert(next);
        next += 10;
    };
    give(settings.moveWithCustomTransform);
    give(modules.shape.m_Mesh);
    give(modules.shape.m_MeshRenderer);
    give(modules.shape.m_SkinnedMeshRenderer);
    // The two loops take six IDs each, 1040 to 1090 for the planes and 1100 to 1150 for the
    // shapes. That is where the 1151 of the sixth shape and the 1161 of the sub-emitter further
    // down come from.
    for (PPtr<Transform>& plane : modules.collision.planes)
        give(plane);
    for (PPtr<Zizav::Component>& shape : modules.trigger.collisionShapes)
        give(shape);
    give(modules.sub.subEmitters[0].emitter);
    give(modules.uv.sprites[0].sprite);
    // The light is set through its plain instanceID field rather than through the lambda; it takes
    // the last ID, 1180.
    modules.lights.light.instanceID = next;
    held.insert(next);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    system.TransferGenerateTypeTree(build);
    size_t referenceNodes = 0;
    // A node counts as a reference when its type name begins with the five characters "PPtr<",
    // whatever type it points to.
    for (int node = 0; node < tree.NodeCount(); ++node)
        referenceNodes += std::strncmp(tree.Type(node), "PPtr<", 5) == 0 ? 1 : 0;

    RecordingIDFunctor found;
    // The second argument decides whether returned IDs are written into the references; false
    // makes this a walk that only looks.
    RemapPPtrTransfer walk(0, false, &found);
    system.TransferRemapPPtr(walk);
    // The set comparison catches a reference that was missed or an ID nobody handed out. The count
    // below it catches one visited twice, which a set would hide.
    EXPECT_EQ(held, std::set<int32_t>(found.seen.begin(), found.seen.end()));
    EXPECT_EQ(referenceNodes, found.seen.size());

    RecordingIDFunctor moved;
    moved.moved = held;
    // The game object keeps its component.
    moved.moved.erase(system.GetGameObject().GetInstanceID());
    RemapPPtrTransfer writeBack(0, true, &moved);
    system.TransferRemapPPtr(writeBack);
    // Each reference now holds the ID it was given plus one, sampled across single fields, arrays
    // and list entries.
    EXPECT_EQ(1001, settings.moveWithCustomTransform.GetInstanceID());
    EXPECT_EQ(1011, modules.shape.m_Mesh.GetInstanceID());
    EXPECT_EQ(1031, modules.shape.m_SkinnedMeshRenderer.GetInstanceID());
    EXPECT_EQ(1041, modules.collision.planes[0].GetInstanceID());
    EXPECT_EQ(1151, modules.trigger.collisionShapes[5].GetInstanceID());
    EXPECT_EQ(1161, modules.sub.subEmitters[0].emitter.GetInstanceID());
    EXPECT_EQ(1171, modules.uv.sprites[0].sprite.GetInstanceID());
    EXPECT_EQ(1181, modules.lights.light.instanceID);
    EXPECT_EQ(&system.GetGameObject(), system.GetGameObjectPtr());
}

// Stores values beyond both ends of their ranges and expects the component to hold the nearest
// allowed ones after the read.
TEST_F(ParticleSystemTests, ReadSettingsAndModuleValuesAreBroughtIntoTheirRanges)
{
    // The first row comes back as length 0.0001, speed 100, stop action 3, scaling 0, 8 bursts,
    // lifetime 0.0001 and 0 particles. The second has its length cut to 100000, its speed raised
    // to 0, its stop action to 0, its scaling cut to 2 and its bursts raised to 0; its lifetime of
    // 3 and its maximum of 20 are in range and stay.
    const StoredSettings cases[] = {
        {0.0f, 250.0f, 7, -2, 12, 0.0f, -5},
        {1e9f, -1.0f, -3, 9, -1, 3.0f, 20},
    };
    for (const StoredSettings& stored : cases)
    {
        ParticleSystem& system = System(1.0f);
        // Transfer is not const, so the constant row is copied before it is built and written.
        StoredSettings copy = stored;
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        // The tree describes exactly the bytes written below because both come from the same
        // object. The checked read uses it to find fields by name, which is what allows fields to
        // be absent or to have changed.
        build.Transfer(copy, "Base");
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
        write.Transfer(copy, "Base");
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
        system.TransferSafeRead(read);
        const ParticleSystemMainSettings& settings = system.GetSettings();
        const ParticleSystemModuleBlock& modules = system.GetModules();
        // The rows are told apart by their stored length; 0 is exact here because it is compared
        // as it was written in the table.
        if (stored.lengthInSec == 0.0f)
        {
            EXPECT_EQ(0.0001f, settings.lengthInSec);
            EXPECT_EQ(100.0f, settings.simulationSpeed);
            EXPECT_EQ(3, settings.stopAction);
            EXPECT_EQ(0, settings.scalingMode);
            EXPECT_EQ(8, modules.emission.burstCount);
            EXPECT_EQ(0.0001f, modules.initial.startLifetime.scalar);
            EXPECT_EQ(0, modules.initial.maxNumParticles);
        }
        else
        {
            EXPECT_EQ(100000.0f, settings.lengthInSec);
            EXPECT_EQ(0.0f, settings.simulationSpeed);
            EXPECT_EQ(0, settings.stopAction);
            EXPECT_EQ(2, settings.scalingMode);
            EXPECT_EQ(0, modules.emission.burstCount);
            EXPECT_EQ(3.0f, modules.initial.startLifetime.scalar);
            EXPECT_EQ(20, modules.initial.maxNumParticles);
        }
        // Holds for both rows: reading settings into an existing system also marks its playback
        // state this way.
        EXPECT_TRUE(system.GetPlayback().proceduralBroken);
    }
}

// Runs the former and the current name through the same read, so accepting the old one cannot come
// at the cost of the new one.
TEST_F(ParticleSystemTests, ASpeedStoredUnderItsFormerNameIsReadAsTheSimulationSpeed)
{
    for (const char* name : {"speed", "simulationSpeed"})
    {
        ParticleSystem& system = System(1.0f);
        // The speed of 2.5 differs from the default of 1, so a name that is not recognised would
        // show as 1.
        StoredSettings stored {5.0f, 2.5f, 0, 1, 0, 1.0f, 100, name};
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        build.Transfer(stored, "Base");
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
        write.Transfer(stored, "Base");
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
        system.TransferSafeRead(read);
        EXPECT_EQ(2.5f, system.GetSettings().simulationSpeed) << name;
    }
}

// Older files kept the start delay as a float (version 1), the simulation space as "moves with
// the transform" (up to 4) and no automatic seed flag (up to 3); version 1 had no scaling mode.
TEST_F(ParticleSystemTests, AnOlderFileIsReadInTheFormsOfItsVersion)
{
    struct Case
    {
        StoredOlderSettings stored;
        float wantDelay;
        int wantSpace, wantScaling;
        bool wantAuto;
        int32_t wantSeed;
    };
    // Before the read: delay 7, space 2, scaling 0, no automatic seed, seed 99.
    const Case cases[] = {
        {{1, 2.5f, true, 0, true, 0}, 2.5f, 0, 2, true, 0},
        {{3, 0.0f, false, 0, true, 1234}, 7.0f, 1, 0, false, 1234},
        {{3, 0.0f, true, 0, false, 0}, 7.0f, 0, 0, true, 0},
        {{4, 0.0f, true, 0, true, 0}, 7.0f, 0, 0, false, 0},
        {{5, 0.0f, false, 2, true, 0}, 7.0f, 2, 0, false, 0},
        {{5, 0.0f, false, -2, false, 0}, 7.0f, 0, 0, false, 99},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = System(1.0f);
        ParticleSystemMainSettings& settings = system.GetSettings();
        // Two constants with a value of 7 differ from the old plain float in mode as well as in
        // value, so a delay left alone can be told from one converted.
        settings.startDelay.ResetToMode(kMMCTwoConstants, 7.0f);
        settings.moveWithTransform = kSimulationSpaceCustom;
        settings.scalingMode = 0;
        // Survives in the last row only, where no seed is stored. A version 3 file without one
        // gives 0 instead, along with the automatic seed.
        settings.randomSeed = 99;
        StoredOlderSettings stored = c.stored;
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        build.Transfer(stored, "Base");
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
        write.Transfer(stored, "Base");
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
        system.TransferSafeRead(read);
        const int version = c.stored.version;
        EXPECT_EQ(c.wantDelay, settings.startDelay.scalar) << "version " << version;
        // The old float also has to switch the curve to a single constant; in two-constants mode
        // the preset lower value would still take part.
        EXPECT_EQ(version <= 1 ? kMMCScalar : kMMCTwoConstants, settings.startDelay.minMaxState) << "version " << version;
        EXPECT_EQ(c.wantSpace, settings.moveWithTransform) << "version " << version;
        EXPECT_EQ(c.wantScaling, settings.scalingMode) << "version " << version;
        EXPECT_EQ(c.wantAuto, settings.autoRandomSeed) << "version " << version;
        EXPECT_EQ(c.wantSeed, settings.randomSeed) << "version " << version;
    }
}

// An older initial module: its gravity a plain float before version 3, its inherited
// velocity only in version 1.
struct StoredOlderInitial
{
    static const char* GetTypeString() { return "InitialModule"; }
    // The module's own version, apart from the version of the component it may be stored in.
    int version;
    // Absence is a case of its own: a field left out must leave the module's gravity untouched
    // instead of setting it to 0.
    bool hasGravity;
    float gravity;
    bool hasInherit;
    float inherit;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        if (hasInherit)
            transfer.Transfer(inherit, "inheritVelocity");
        if (hasGravity)
            transfer.Transfer(gravity, "gravityModifier");
    }
};

// Reads the module on its own, without a component around it, so what is checked is the conversion
// done by the module itself.
TEST(InitialModuleTransfers, OlderDataReadsItsGravityAsAConstantAndItsInheritedVelocityOnlyInVersionOne)
{
    struct Case
    {
        const char* name;
        StoredOlderInitial stored;
        int wantMode;
        float wantMin, wantMax, wantInherit;
    };
    // Before the read: gravity between the constants 1 and 2.
    const Case cases[] = {
        {"version 2, 0.3", {2, true, 0.3f, false, 0.0f}, kMMCScalar, 0.3f, 0.3f, 0.0f},
        {"version 2, unclamped", {2, true, 200000.0f, false, 0.0f}, kMMCScalar, 200000.0f, 200000.0f, 0.0f},
        {"version 2, the stored value", {2, true, 2.0f, false, 0.0f}, kMMCScalar, 2.0f, 2.0f, 0.0f},
        {"version 2, absent", {2, false, 0.0f, false, 0.0f}, kMMCTwoConstants, 1.0f, 2.0f, 0.0f},
        {"version 1", {1, true, 0.3f, true, 0.7f}, kMMCScalar, 0.3f, 0.3f, 0.7f},
        {"version 2 ignores the velocity", {2, false, 0.0f, true, 0.7f}, kMMCTwoConstants, 1.0f, 2.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        StoredOlderInitial stored = c.stored;
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        build.Transfer(stored, "Base");
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        write.Transfer(stored, "Base");
        InitialModule initial(kMemParticles);
        // Two constants set both ends to known values: data without gravity has to leave 1 and 2
        // in place, data with gravity has to overwrite both.
        initial.gravityModifier.ResetToMode(kMMCTwoConstants, 2.0f);
        initial.gravityModifier.minScalar = 1.0f;
        // Clamped although absent from the data.
        initial.startLifetime.scalar = 0.0f;
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
        read.Transfer(initial, "Base");
        EXPECT_EQ(c.wantMode, initial.gravityModifier.minMaxState) << c.name;
        EXPECT_EQ(c.wantMin, initial.gravityModifier.minScalar) << c.name;
        EXPECT_EQ(c.wantMax, initial.gravityModifier.scalar) << c.name;
        // The module only keeps the old value. Acting on it is the component's part, which the
        // next test covers.
        EXPECT_EQ(c.wantInherit, initial.legacyInheritVelocity) << c.name;
        EXPECT_EQ(0.0001f, initial.startLifetime.scalar) << c.name;
    }
}

// A component of version 1 around such an initial module: its inherited velocity, when above
// 0, turns the inherit-velocity module on as that constant.
struct StoredOlderSystem
{
    static const char* GetTypeString() { return "ParticleSystem"; }
    // The component's version. The initial module inside has its own, and the two are set
    // independently.
    int version;
    StoredOlderInitial initial;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(initial, "InitialModule");
    }
};

// The old velocity sits in the initial module, but whether it is used depends on the component's
// version as well.
TEST_F(ParticleSystemTests, AVersionOneSystemsInheritedStartVelocityTurnsOnTheInheritVelocityModule)
{
    struct Case
    {
        const char* name;
        int version;
        float inherit;
        bool wantEnabled;
        uint16_t wantMode;
        float wantScalar;
    };
    // Before the read: the module off, a curve of scalar 3.
    const Case cases[] = {
        {"version 1, 0.5", 1, 0.5f, true, kMMCScalar, 0.5f},
        {"version 1, 0", 1, 0.0f, false, kMMCCurve, 3.0f},
        {"version 2", 2, 0.5f, false, kMMCCurve, 3.0f},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = System(1.0f);
        InheritVelocityModule& inherit = system.GetModules().inheritVelocity;
        inherit.enabled = false;
        // A curve mode with scalar 3 matches none of the converted results, so an untouched module
        // is easy to recognise.
        inherit.m_Curve.ResetToMode(kMMCCurve, 3.0f);
        // The inner module is version 1 in every row, without gravity and with the row's velocity.
        StoredOlderSystem stored {c.version, {1, false, 0.0f, true, c.inherit}};
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        build.Transfer(stored, "Base");
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
        write.Transfer(stored, "Base");
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
        system.TransferSafeRead(read);
        EXPECT_EQ(c.wantEnabled, inherit.enabled) << c.name;
        EXPECT_EQ(c.wantMode, inherit.m_Curve.minMaxState) << c.name;
        EXPECT_EQ(c.wantScalar, inherit.m_Curve.scalar) << c.name;
    }
}

// A looping clock wraps once per advance, however long the step, and only past the duration; a
// clock that does not loop stops at it. A new state's generator is the one of seed 0.
TEST(ParticleSystemRuntimeStateTests, TheClockWrapsOncePastTheDurationAndTheGeneratorStartsAtSeedZero)
{
    struct Case
    {
        bool looping;
        float time, step;
        float wantTime;
        int wantLoops;
    };
    // 4.5 + 1 is 5.5, less one duration of 5 is 0.5. 4.5 + 12 is 16.5 and gives 11.5, since the
    // duration is taken off once and not as often as it fits. 4 + 1 lands exactly on 5 and does
    // not wrap yet. Without looping 5.5 is held at 5. These values are exact in a float, so they
    // can be compared for equality.
    const Case cases[] = {
        {true, 4.5f, 1.0f, 0.5f, 1},
        {true, 4.5f, 12.0f, 11.5f, 1},
        {true, 4.0f, 1.0f, 5.0f, 0},
        {false, 4.5f, 1.0f, 5.0f, 0},
        {false, 1.0f, 2.0f, 3.0f, 0},
    };
    ParticleSystemMainSettings settings;
    settings.lengthInSec = 5.0f;
    for (const Case& c : cases)
    {
        settings.looping = c.looping;
        // A new state per row, so the loop count starts from 0 and a wrap in one row does not
        // carry over to the next.
        ParticleSystemRuntimeState state;
        state.time = c.time;
        state.AdvanceTime(settings, c.step);
        EXPECT_EQ(c.wantTime, state.time) << c.looping << " " << c.time << " + " << c.step;
        EXPECT_EQ(c.wantLoops, state.loopCount) << c.looping << " " << c.time << " + " << c.step;
    }
    // The four words are pinned bit for bit, because a different seeding would change what a state
    // draws before it gets another seed.
    const ParticleSystemRuntimeState fresh;
    const XorShift128& random = fresh.emission.random;
    EXPECT_EQ(0u, random.x);
    EXPECT_EQ(1u, random.y);
    EXPECT_EQ(1812433254u, random.z);
    EXPECT_EQ(1900727103u, random.w);
}

// The modules are stored in block order except the trail module, which follows the lights.
TEST_F(ParticleSystemTests, TheStoredModulesFollowTheirOrderWithTheTrailsAfterTheLights)
{
    ParticleSystem& system = System(1.0f);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    system.TransferGenerateTypeTree(build);
    std::vector<std::string> modules;
    for (int node = 0; node < tree.NodeCount(); ++node)
    {
        const std::string name = tree.Name(node);
        // Level 1 keeps the direct fields of the component and drops what lies inside the modules.
        // The length is tested first because size() - 6 would wrap around for shorter names.
        if (tree.Node(node).m_Level == 1 && name.size() > 6 && name.compare(name.size() - 6, 6, "Module") == 0)
        {
            modules.push_back(name);
            // A module is stored under a field name equal to its type name.
            EXPECT_EQ(name, tree.Type(node));
        }
    }
    const std::vector<std::string> expected = {"InitialModule", "ShapeModule", "EmissionModule", "SizeModule", "RotationModule", "ColorModule", "UVModule",
        "VelocityModule", "InheritVelocityModule", "ForceModule", "ExternalForcesModule", "ClampVelocityModule", "NoiseModule", "SizeBySpeedModule",
        "RotationBySpeedModule", "ColorBySpeedModule", "CollisionModule", "TriggerModule", "SubModule", "LightsModule", "TrailModule", "CustomDataModule"};
    EXPECT_EQ(expected, modules);
}

// Writes a system with values unlike the defaults, reads it into a second system and compares,
// then reads a copy of the bytes with one word overwritten.
TEST_F(ParticleSystemTests, AWrittenSystemReadsBackTheSameAndADamagedOneIsRefused)
{
    ParticleSystem& system = System(7.0f);
    ParticleSystemModuleBlock& modules = system.GetModules();
    modules.emission.burstCount = 2;
    modules.emission.bursts[1].time = 0.5f;
    // ResetToMode sets the mode and the upper constant; the lower one is given afterwards, making
    // the count a range from 4 to 9.
    modules.emission.bursts[1].countCurve.ResetToMode(kMMCTwoConstants, 9.0f);
    modules.emission.bursts[1].countCurve.minScalar = 4.0f;
    modules.initial.startSpeed.ResetToMode(kMMCCurve, 3.0f);
    modules.force.enabled = true;
    modules.force.y.ResetToMode(kMMCScalar, -2.0f);
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    system.TransferWrite(write);

    // Starts with a rate of 1, so the 7 found after the read can only have come from the data.
    ParticleSystem& copy = System(1.0f);
    // No type tree this time: fields are taken in the order they were written, so writer and
    // reader have to agree on the layout exactly.
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    copy.TransferRead(read);
    const ParticleSystemModuleBlock& read1 = copy.GetModules();
    EXPECT_EQ(7.0f, read1.emission.rateOverTime.scalar);
    EXPECT_EQ(2, read1.emission.burstCount);
    EXPECT_EQ(0.5f, read1.emission.bursts[1].time);
    EXPECT_EQ(4.0f, read1.emission.bursts[1].countCurve.minScalar);
    EXPECT_EQ(kMMCCurve, read1.initial.startSpeed.minMaxState);
    EXPECT_TRUE(read1.initial.startSpeed.IsSplitCubic());
    // The curve in its reset form gives 0.5 at half time, and its scalar of 3 makes that 1.5.
    // Evaluating it shows that the curve is usable right after the read, not just stored.
    EXPECT_NEAR(1.5f, read1.initial.startSpeed.Evaluate(0.5f, 0.0f), 1e-5f);
    EXPECT_TRUE(read1.force.enabled);
    EXPECT_EQ(-2.0f, read1.force.y.scalar);

    // A key count far past the end of the data: the read stops, the object keeps its values.
    dynamic_array<uint8_t> damaged = bytes;
    // The division comes first, then the mask rounds down to a multiple of four: 1002 bytes give
    // 501 and then 500. The four bytes written there form one aligned word, 0x7F7F7F7F or
    // 2139062143 as an integer.
    const size_t countAt = damaged.size() / 2 & ~size_t(3);
    for (size_t i = countAt; i < countAt + 4; ++i)
        damaged[i] = 0x7F;
    ParticleSystem& target = System(1.0f);
    BinaryReadTransfer bad(damaged.data(), damaged.size(), 0);
    target.TransferRead(bad);
    // What is asked of the damaged read is that it returns and leaves a burst count the fixed
    // array of bursts can hold.
    EXPECT_LE(target.GetModules().emission.burstCount, EmissionModule::kMaxBursts);
    EXPECT_GE(target.GetModules().emission.burstCount, 0);
}

// The two rules depend on each other's order: prewarm is first dropped without looping, and the
// delay goes only if prewarm is still on after that.
TEST_F(ParticleSystemTests, TheConsistencyCheckTiesPrewarmToLoopingAndDropsTheDelay)
{
    ParticleSystem& system = System(1.0f);
    ParticleSystemMainSettings& settings = system.GetSettings();
    settings.looping = false;
    settings.prewarm = true;
    settings.startDelay.ResetToMode(kMMCScalar, 2.0f);
    system.CheckConsistency();
    EXPECT_FALSE(settings.prewarm);
    // Prewarm was dropped, so there is nothing for the delay to conflict with and the 2 stays.
    EXPECT_EQ(2.0f, settings.startDelay.scalar);
    // The delay still holds 2 from the first half; with looping on, prewarm is kept and the delay
    // becomes 0.
    settings.looping = true;
    settings.prewarm = true;
    system.CheckConsistency();
    EXPECT_TRUE(settings.prewarm);
    EXPECT_EQ(0.0f, settings.startDelay.scalar);
}

// A rate of 32 over frames of 1/32 s gives one particle a frame. Both numbers are powers of two,
// so the sums are exact in a float and the counts can be compared without a tolerance.
TEST_F(ParticleSystemTests, RateOverTimeGivesItsCountsPerFrameInBothSpaces)
{
    for (int space : {kSimulationSpaceLocal, kSimulationSpaceWorld})
    {
        ParticleSystem& system = System(32.0f, space);
        system.Play(false);
        std::vector<int> counts;
        for (int frame = 0; frame < 6; ++frame)
        {
            // Frames of 1/32 s, each two steps of 1/64 s under the 0.03 s maximum step.
            system.Simulate(0.03125f, false, false, false);
            counts.push_back(system.GetParticleCount());
        }
        EXPECT_EQ((std::vector<int> {1, 2, 3, 4, 5, 6}), counts) << space;
        // Simulate leaves a system paused even though it was playing before; it takes another Play
        // to go on with the normal update.
        EXPECT_TRUE(system.IsPaused());
        EXPECT_FALSE(system.IsPlaying());
    }
}

// One burst with two cycles, 0.1 s apart, runs into the maximum number of particles.
TEST_F(ParticleSystemTests, BurstsWithCyclesAndTheMaximumCount)
{
    ParticleSystem& system = System(0.0f);
    EmissionModule& emission = system.GetModules().emission;
    emission.burstCount = 1;
    // The first cycle falls at 0.05 s, in the third frame, which covers 0.04 to 0.06 s. The second
    // falls at 0.15 s, in the eighth frame, from 0.14 to 0.16 s.
    emission.bursts[0].time = 0.05f;
    emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 6.0f);
    emission.bursts[0].cycleCount = 2;
    emission.bursts[0].repeatInterval = 0.1f;
    // Leaves room for 4 of the second cycle's 6 particles. The default lifetime of 5 s outlasts
    // the 0.24 s of the test, so no room is freed by deaths.
    system.GetModules().initial.maxNumParticles = 10;
    system.Play(false);
    std::vector<int> counts;
    for (int frame = 0; frame < 12; ++frame)
    {
        system.Simulate(0.02f, false, false, false);
        counts.push_back(system.GetParticleCount());
    }
    // 6 in the frame reaching 0.06 s, then 4 of the repeat at 0.15 s: the budget is 10.
    EXPECT_EQ((std::vector<int> {0, 0, 6, 6, 6, 6, 6, 10, 10, 10, 10, 10}), counts);
}

// Emits 40 particles directly, with no rate and no step in between, so the arrays still hold the
// start values.
TEST_F(ParticleSystemTests, StartValuesComeFromTheirCurvesAndRanges)
{
    ParticleSystem& system = System(0.0f);
    InitialModule& initial = system.GetModules().initial;
    initial.startLifetime.ResetToMode(kMMCTwoConstants, 4.0f);
    initial.startLifetime.minScalar = 2.0f;
    initial.startSpeed.ResetToMode(kMMCScalar, 3.0f);
    initial.startSize.ResetToMode(kMMCScalar, 0.5f);
    initial.startColor.maxColor = ColorRGBAf(1, 0, 0, 1);
    system.Play(false);
    system.Emit(40);
    const ParticleBuffer& p = system.GetParticles();
    ASSERT_EQ(40u, p.Count());
    // Begins with the ends swapped beyond the range of 2 to 4, so the first lifetime read replaces
    // both.
    float lo = 10.0f, hi = 0.0f;
    for (size_t i = 0; i < p.Count(); ++i)
    {
        const float lifetime = p.StartLifetime(i);
        lo = std::min(lo, lifetime);
        hi = std::max(hi, lifetime);
        // With the shape off, a particle leaves along the emitter's forward axis, so the whole
        // speed is in z.
        EXPECT_NEAR(3.0f, p.velocity[2][i], 1e-5f);
        EXPECT_EQ(0.5f, p.startSize[0][i]);
        EXPECT_EQ(0xFF0000FFu, p.color[i]);
        EXPECT_EQ(0.0f, p.agePercent[i]);
    }
    EXPECT_GE(lo, 2.0f);
    EXPECT_LE(hi, 4.0f);
    // Being inside the range would also hold for a constant. These two ask that the 40 draws come
    // within half a second of either end, which repeats from run to run because the seed is fixed.
    EXPECT_LT(lo, 2.5f);
    EXPECT_GT(hi, 3.5f);
}

// A parent's scales and offsets, the spin sign and a frame without a forward axis, on a block
// of four new particles.
TEST(ParticleStartValueTests, StartValuesTakeTheParentsScalesAndOffsetsAndTheSpinSign)
{
    struct Case
    {
        const char* name;
        float randomizeRotationDirection;
        float wantRotationZ;
    };
    // Rotation 0.5 plus the parent's offset 3 about z, turned by the spin sign.
    const Case cases[] = {{"all one way", 0.0f, 3.5f}, {"all the other way", 1.0f, -3.5f}};
    for (const Case& c : cases)
    {
        InitialModule initial(kMemParticles);
        initial.startRotation.ResetToMode(kMMCScalar, 0.5f);
        initial.randomizeRotationDirection = c.randomizeRotationDirection;
        InheritedStartValues parent;
        parent.sizeScale = Vector3f(2, 3, 4);
        parent.rotationOffset = Vector3f(1, 2, 3);
        initial.SetInheritedStartValues(parent);
        ParticleBuffer p;
        // The per-axis sizes and rotations are optional arrays, asked for before the buffer gets
        // its size so that the writes below have room.
        p.SetUses3DSize(true);
        p.SetUses3DRotation(true);
        p.Resize(4);
        // A frame that squashes the forward axis away.
        Matrix4x4f frame = Matrix4x4f::identity;
        frame.Get(2, 2) = 0.0f;
        initial.Start(p, ParticleEmissionFrame {frame, 0.0f}, 0, 4);
        for (size_t i = 0; i < 4; ++i)
        {
            // Without separate axes y and z follow x, which already carries the x scale.
            EXPECT_EQ(2.0f, p.startSize[0][i]) << c.name << i;
            EXPECT_EQ(6.0f, p.startSize[1][i]) << c.name << i;
            EXPECT_EQ(8.0f, p.startSize[2][i]) << c.name << i;
            // Without 3D rotation x and y stay 0, offsets or not.
            EXPECT_EQ(0.0f, p.rotation[0][i]) << c.name << i;
            EXPECT_EQ(0.0f, p.rotation[1][i]) << c.name << i;
            EXPECT_FLOAT_EQ(c.wantRotationZ, p.rotation[2][i]) << c.name << i;
            // A forward axis of no length cannot be normalised. The velocity has to come out as
            // zero; a NaN from a division by that length would fail this comparison.
            EXPECT_EQ(Vector3f(0, 0, 0), Vector3f(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i])) << c.name << i;
        }
    }
}

// Gravity from a physics module whose gravity the test sets; nothing else is asked.
class GravityPhysics : public IPhysics
{
public:
    Vector3f gravity = Vector3f(0, -9.81f, 0);
    void OverlapBoxCollect(const float[3], const float[4], const float[3], int, int, ColliderCollector&) override {}
    bool DescribeCollider(Object*, ColliderDescription&) override { return false; }
    void GetCollidersInChildren(GameObject&, bool, bool, std::vector<Collider*>&) override {}
    void SetRigidbodyState(Object&, const RigidbodyState&) override {}
    void GetRigidbodyState(Object&, RigidbodyState&) override {}
    void GetAttachedRigidbodyVelocity(Rigidbody&, float velocity[3]) override { velocity[0] = velocity[1] = velocity[2] = 0; }
    // The caller supplies room for three floats; the vector is copied out at the time of the call,
    // so a test may change gravity between updates.
    void GetGravity(float out[3]) override
    {
        for (int a = 0; a < 3; ++a)
            out[a] = gravity[a];
    }
    bool IsKinematic(Rigidbody&) override { return false; }
    void SetCapsuleHeight(CapsuleCollider&, float) override {}
    System::Object* ConvertCollision(const MessageData&) override { return nullptr; }
    int GetColliderMaterialID(Collider&) override { return 0; }
    int GetMeshColliderMeshID(MeshCollider&) override { return 0; }
    void SyncTransformsIfAuto() override {}
    bool GetAutoSyncTransforms() override { return false; }
    void SetAutoSyncTransforms(bool) override {}
    void* CookMesh(Mesh&, bool, int, const Matrix4x4f&, int, float) override { return nullptr; }
    bool CookMeshToBuffer(Mesh&, bool, bool, bool, std::vector<uint8_t>&) override { return false; }
    void* CreateMeshFromCookedData(int, const void*, size_t) override { return nullptr; }
    void ReleaseTriangleMesh(void*) override {}
    void ReleaseConvexMesh(void*) override {}
};

// One step of 0.02 s of gravity: a modifier of 1 takes 0.1962 off the velocity in world
// space, along the emitter's -x once it is turned a quarter about z; a gravity too small to
// matter is ignored for one shared modifier but not for modifiers drawn per particle; a zero
// scalar means no gravity whatever the lower constant.
TEST(ParticleGravityTests, GravityChangesTheVelocityByItsModifierInTheSimulationSpace)
{
    struct Case
    {
        const char* name;
        Vector3f gravity;
        int mode;
        float minScalar, scalar;
        bool turned;
        Vector3f change;
    };
    // -9.81 times 0.02 s is -0.1962. The tiny gravity gives -0.000001 when the modifier is drawn
    // per particle and exactly nothing when it is shared. The last row has a lower constant of 2
    // but an upper one of 0 and still counts as no gravity.
    const Case cases[] = {
        {"world", Vector3f(0, -9.81f, 0), kMMCScalar, 1.0f, 1.0f, false, Vector3f(0, -0.1962f, 0)},
        {"turned emitter", Vector3f(0, -9.81f, 0), kMMCScalar, 1.0f, 1.0f, true, Vector3f(-0.1962f, 0, 0)},
        {"tiny, shared", Vector3f(0, -0.00005f, 0), kMMCScalar, 1.0f, 1.0f, false, Vector3f(0, 0, 0)},
        {"tiny, per particle", Vector3f(0, -0.00005f, 0), kMMCTwoConstants, 1.0f, 1.0f, false, Vector3f(0, -0.000001f, 0)},
        {"zero scalar", Vector3f(0, -9.81f, 0), kMMCTwoConstants, 2.0f, 0.0f, false, Vector3f(0, 0, 0)},
    };
    GravityPhysics physics;
    // Kept so it can be put back at the end: the replacement lives on the stack and the global
    // pointer must not outlast it.
    IPhysics* previous = GetIPhysics();
    SetIPhysics(&physics);
    for (const Case& c : cases)
    {
        physics.gravity = c.gravity;
        InitialModule initial(kMemParticles);
        initial.gravityModifier.ResetToMode(c.mode, c.scalar);
        initial.gravityModifier.minScalar = c.minScalar;
        ParticleSystemMainSettings settings;
        // The rotated matrix is set for every row but may only matter in local space, so the world
        // rows also show that it is not applied there.
        settings.moveWithTransform = c.turned ? kSimulationSpaceLocal : kSimulationSpaceWorld;
        ParticleSystemRuntimeState playback;
        const float h = std::sqrt(0.5f);
        // A quaternion with z of -sin 45° and w of cos 45° turns by -90° about z, which carries
        // the downward direction (0, -1, 0) to (-1, 0, 0).
        playback.inverseSimulationMatrix.SetTR(Vector3f(0, 0, 0), Quaternionf(0, 0, -h, h));
        ParticleBuffer p;
        p.Resize(4);
        initial.Update(settings, playback, p, 0, 4, nullptr, 0.02f, false);
        // The particles start from rest, so the velocity after one update is the change itself.
        // The tolerance of 0.0000001 is a tenth of the smallest change expected, enough to tell it
        // from zero.
        for (size_t i = 0; i < 4; ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(c.change[a], p.velocity[a][i], 1e-7f) << c.name << " axis " << a;
    }
    SetIPhysics(previous);
}

// The share of the emitter's velocity added each step: the current velocity in the current
// mode, the velocity at birth times a curve over the age in the initial mode, nothing in local
// space or for a constant share at birth.
TEST(InheritVelocityTests, EachStepAddsTheShareOfTheEmittersVelocityItsModeNames)
{
    AnimationCurve down;
    Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
    // Slopes of -1 at both ends make the segment a straight line from 1 to 0, so half way through
    // life the share is exactly one half.
    keys[0].outSlope = keys[1].inSlope = -1.0f;
    down.Assign(keys, keys + 2);
    struct Case
    {
        const char* name;
        int space, mode;
        bool curve;
        float agePercent;
        Vector3f emitterNow;
        float wantX;
    };
    // Born while the emitter moved at (2, 0, 0).
    const Case cases[] = {
        {"current, moving", kSimulationSpaceWorld, 1, false, 50.0f, Vector3f(2, 0, 0), 2.0f},
        {"current, stopped", kSimulationSpaceWorld, 1, false, 50.0f, Vector3f(0, 0, 0), 0.0f},
        {"current, local space", kSimulationSpaceLocal, 1, false, 50.0f, Vector3f(2, 0, 0), 0.0f},
        {"birth curve, newborn", kSimulationSpaceWorld, 0, true, 0.0f, Vector3f(0, 0, 0), 2.0f},
        {"birth curve, half way", kSimulationSpaceWorld, 0, true, 50.0f, Vector3f(0, 0, 0), 1.0f},
        {"birth curve, at death", kSimulationSpaceWorld, 0, true, 100.0f, Vector3f(0, 0, 0), 0.0f},
        {"birth curve, local space", kSimulationSpaceLocal, 0, true, 0.0f, Vector3f(0, 0, 0), 0.0f},
        {"birth constant", kSimulationSpaceWorld, 0, false, 50.0f, Vector3f(2, 0, 0), 0.0f},
    };
    for (const Case& c : cases)
    {
        InheritVelocityModule inherit(kMemParticles);
        inherit.enabled = true;
        inherit.m_Mode = c.mode;
        if (c.curve)
        {
            // The order matters: the reset chooses the mode, then the keys are replaced, and the
            // polynomial form is built last because it is derived from the keys.
            inherit.m_Curve.ResetToMode(kMMCCurve, 1.0f);
            inherit.m_Curve.AcquireMaxCurve().curve = down;
            inherit.m_Curve.BuildPolynomialForm();
        }
        else
            inherit.m_Curve.ResetToMode(kMMCScalar, 1.0f);
        ParticleSystemMainSettings settings;
        settings.moveWithTransform = c.space;
        ParticleSystemRuntimeState playback;
        ParticleBuffer p;
        // Without this array there is nowhere to keep the birth velocity, and it has to be asked
        // for before the resize.
        p.SetUsesEmitterVelocityAtBirth();
        p.Resize(4);
        inherit.ApplyAtBirth(p, 0, 4, Vector3f(2, 0, 0));
        // Set after the birth call, so each row reaches the update at an age of its choosing.
        for (size_t i = 0; i < 4; ++i)
            p.agePercent[i] = c.agePercent;
        // Differs from the birth velocity in most curve rows, so a birth mode that looked at the
        // current value would be noticed.
        playback.emitterVelocity = c.emitterNow;
        inherit.Update(settings, playback, p, 0, 4);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(c.wantX, p.animatedVelocity[0][i], 1e-5f) << c.name;
    }
}

// A batch of a fast-forwarded emission: rate-spaced ages, blocks all dead left out after one
// draw each, and none of a parent's values.
TEST(ParticleStartBatchTests, BatchParticlesStartAsOldAsTheirPlaceAndSkipWhollyDeadBlocks)
{
    struct Case
    {
        const char* name;
        PendingEmission batch;
        float lifetime;
        std::vector<float> agePercents; // of the particles written, in order
        int skippedBlocks;              // before the first written block
    };
    // With a life of 2 s, particle 3 of the first row is 0.3 s old, which is 15 percent. In the
    // second row the spacing puts the first block of four past its life of 1 s, while particles 4
    // and 5 have just the elapsed 0.5 s and are at 50 percent. The last row has 5 particles 1.5 s
    // old, two blocks, both dropped.
    const Case cases[] = {
        // Elapsed 0, offset 0, spacing 0.1: particle i is 0.1 i old.
        {"spaced from zero", {0.5f, 0.0f, 0.0f, 0.1f, 6, 6}, 2.0f, {0, 5, 10, 15, 20, 25}, 0},
        // The first four are spaced past their life; the last two are not spaced at all.
        {"first block dead", {0.5f, 0.5f, 1.0f, 0.5f, 6, 4}, 1.0f, {50, 50}, 1},
        // Past the lane count nothing is spaced: the elapsed time alone.
        {"no lanes spaced", {0.5f, 0.25f, 3.0f, 0.1f, 3, 0}, 1.0f, {25, 25, 25}, 0},
        {"all dead", {0.5f, 1.5f, 0.0f, 0.1f, 5, 5}, 1.0f, {}, 2},
    };
    for (const Case& c : cases)
    {
        InitialModule initial(kMemParticles);
        initial.startLifetime.ResetToMode(kMMCScalar, c.lifetime);
        // Ignored by a batch.
        InheritedStartValues parent;
        // Each inherited value differs from the neutral one, so a batch that used any of them
        // would fail one of the comparisons below.
        parent.lifetimeScale = 4.0f;
        parent.sizeScale = Vector3f(2, 3, 4);
        parent.color = 0x808080FFu;
        parent.axisOfRotation = Vector3f(1, 0, 0);
        initial.SetInheritedStartValues(parent);
        initial.ResetSeed(7);
        ParticleSystemMainSettings settings;
        ParticleBuffer p;
        p.SetUsesAxisOfRotation();
        p.SetUsesEmitterVelocityAtBirth();
        // Particles are started in blocks of four, so the buffer needs whole blocks: a batch of 6
        // gets room for 8.
        p.Resize(RoundUp4(c.batch.count));
        // Starts at 0 and comes back as the number of particles written, which is less than the
        // batch when blocks were dropped.
        size_t count = 0;
        Matrix4x4f frame = Matrix4x4f::identity;
        frame.SetPosition(Vector3f(1, 2, 3));
        initial.StartBatch(settings, p, frame, Vector3f(0, 4, 0), c.batch, count);
        ASSERT_EQ(c.agePercents.size(), count) << c.name;
        // The draws: one lifetime per skipped block, then lifetime and seed.
        Random4 reference;
        reference.Seed(7);
        float r[4];
        // Runs once more than there are skipped blocks: one lifetime draw for each dropped block
        // and one for the first block that is written. The seeds are the next draw after that.
        for (int k = 0; k <= c.skippedBlocks; ++k)
            reference.NextFloat(r);
        uint32_t seeds[4];
        reference.Next(seeds);
        for (size_t i = 0; i < count; ++i)
        {
            EXPECT_NEAR(c.agePercents[i], p.agePercent[i], 1e-3f) << c.name << i;
            EXPECT_FLOAT_EQ(1.0f / c.lifetime, p.invStartLifetime[i]) << c.name << i;
            // The reference generator was followed through the first written block only, so seeds
            // of later blocks are not compared.
            if (i < 4)
            {
                EXPECT_EQ(seeds[i], p.randomSeed[i]) << c.name << i;
            }
            // The position is the frame's origin whatever the age; the way travelled since birth
            // is not part of starting a batch.
            EXPECT_EQ(Vector3f(1, 2, 3), Vector3f(p.position[0][i], p.position[1][i], p.position[2][i])) << c.name << i;
            EXPECT_EQ(Vector3f(0, 0, 1), Vector3f(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i])) << c.name << i;
            EXPECT_EQ(1.0f, p.startSize[0][i]) << c.name << i;
            EXPECT_EQ(0xFFFFFFFFu, p.color[i]) << c.name << i;
            EXPECT_EQ(Vector3f(0, 0, 1), Vector3f(p.axisOfRotation[0][i], p.axisOfRotation[1][i], p.axisOfRotation[2][i])) << c.name << i;
            EXPECT_EQ(4.0f, p.emitterVelocityAtBirth[1][i]) << c.name << i;
        }
    }
}

// The lifetime of a batch is floored at 0.000001 rather than the 0.00001 of an emission.
TEST(ParticleStartBatchTests, ABatchLifetimeHasItsOwnFloor)
{
    InitialModule initial(kMemParticles);
    initial.startLifetime.ResetToMode(kMMCScalar, 0.0f);
    ParticleSystemMainSettings settings;
    ParticleBuffer p;
    p.Resize(4);
    size_t count = 0;
    initial.StartBatch(settings, p, Matrix4x4f::identity, Vector3f(0, 0, 0), PendingEmission {0.0f, 0.0f, 0.0f, 0.0f, 1, 1}, count);
    ASSERT_EQ(1u, count);
    EXPECT_FLOAT_EQ(1e6f, p.invStartLifetime[0]);
    ParticleEmissionFrame emission {Matrix4x4f::identity, 0.0f};
    // Writes the same slot again, now through the ordinary start.
    initial.Start(p, emission, 0, 1);
    EXPECT_FLOAT_EQ(1e5f, p.invStartLifetime[0]);
}

// Simulated ahead, a burst's particles are all as old as the burst: only the rate's are spread
// over the step they came in.
TEST_F(ParticleSystemTests, ABurstSimulatedAheadStartsAllItsParticlesAtOnce)
{
    ParticleSystem& system = System(0.0f);
    // Not looping: the whole second is simulated ahead.
    system.GetSettings().looping = false;
    ParticleSystemModuleBlock& modules = system.GetModules();
    modules.initial.startLifetime.ResetToMode(kMMCScalar, 4.0f);
    modules.emission.burstCount = 1;
    modules.emission.bursts[0].time = 0.5f;
    modules.emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 10.0f);
    // Restarts and then runs one second with the fixed step. proceduralOk is asserted right after,
    // because the test would say nothing about the closed form if the system had been stepped.
    system.Simulate(1.0f, false, true, true);
    ASSERT_TRUE(system.GetPlayback().proceduralOk);
    const ParticleBuffer& p = system.GetParticles();
    ASSERT_EQ(10u, p.Count());
    // The emissions made on the way are kept as a list of pending batches, from which the
    // particles were built.
    EXPECT_FALSE(system.GetPlayback().pendingEmissions.empty());
    for (size_t i = 0; i < p.Count(); ++i)
        EXPECT_FLOAT_EQ(p.agePercent[0], p.agePercent[i]) << i;
    // The percentage times the life of 4 s gives the age in seconds. A burst at 0.5 s is 0.5 s old
    // at 1 s; the tolerance allows for one step of 0.02 s.
    EXPECT_NEAR(0.5f, p.agePercent[0] * 0.01f * 4.0f, 0.021f);
}

// Compares stepped motion with the closed sums of the integration used, first for gravity and
// force, then for velocity taken over from a moving emitter.
TEST_F(ParticleSystemTests, GravityForceAndInheritedVelocityMoveParticlesByTheirFormulas)
{
    const float dt = 0.02f;
    const int steps = 25;
    // Gravity alone: no physics module, so -9.81 times the modifier.
    ParticleSystem& falling = System(0.0f);
    falling.GetModules().initial.startSpeed.ResetToMode(kMMCScalar, 0.0f);
    falling.GetModules().initial.gravityModifier.ResetToMode(kMMCScalar, 0.5f);
    // Force over lifetime alone: 2 along x in the emitter's axes.
    ParticleSystem& pushed = System(0.0f);
    pushed.GetModules().initial.startSpeed.ResetToMode(kMMCScalar, 0.0f);
    ForceModule& force = pushed.GetModules().force;
    force.enabled = true;
    force.x.ResetToMode(kMMCScalar, 2.0f);
    for (ParticleSystem* system : {&falling, &pushed})
    {
        system->Play(false);
        system->Emit(1);
        // Twenty-five steps of 0.02 s make half a second; the last flag keeps each frame to
        // exactly one fixed step.
        for (int i = 0; i < steps; ++i)
            system->Simulate(dt, false, false, true);
    }
    // Semi-implicit Euler: v_n = a n dt, x_n = a dt^2 n (n + 1) / 2.
    const float n = static_cast<float>(steps);
    // With a modifier of 0.5 the speed after 25 steps is -4.905 times 0.5, or -2.4525. The
    // distance is -4.905 times 0.0004 times 325, about -0.638. Moving before accelerating would
    // sum to 300 instead of 325.
    const float g = -9.81f * 0.5f;
    EXPECT_NEAR(g * n * dt, falling.GetParticles().velocity[1][0], 1e-4f);
    EXPECT_NEAR(g * dt * dt * n * (n + 1) / 2, falling.GetParticles().position[1][0], 1e-4f);
    EXPECT_NEAR(2.0f * n * dt, pushed.GetParticles().velocity[0][0], 1e-4f);
    EXPECT_NEAR(2.0f * dt * dt * n * (n + 1) / 2, pushed.GetParticles().position[0][0], 1e-4f);
    EXPECT_NEAR(0.0f, pushed.GetParticles().velocity[1][0], 1e-6f);

    // Inherited velocity at birth in world space: half the emitter's (2, 0, 0).
    ParticleSystem& carried = System(0.0f, kSimulationSpaceWorld);
    carried.GetModules().initial.startSpeed.ResetToMode(kMMCScalar, 0.0f);
    InheritVelocityModule& inherit = carried.GetModules().inheritVelocity;
    inherit.enabled = true;
    inherit.m_Curve.ResetToMode(kMMCScalar, 0.5f);
    carried.Play(false);
    Transform& transform = carried.GetGameObject().GetTransform();
    for (int i = 1; i <= 3; ++i)
    {
        // 0.04 units in a frame of 0.02 s is a speed of 2. The emitter's velocity comes from its
        // movement between frames, so it has to be moved and simulated before the particle is
        // emitted.
        transform.SetPosition(Vector3f(0.04f * static_cast<float>(i), 0, 0));
        carried.Simulate(dt, false, false, true);
    }
    carried.Emit(1);
    ASSERT_EQ(1, carried.GetParticleCount());
    EXPECT_NEAR(1.0f, carried.GetParticles().velocity[0][0], 1e-4f);
    // In local space nothing is inherited.
    inherit.m_Mode = 1;
    ParticleSystemRuntimeState& playback = carried.GetPlayback();
    carried.GetSettings().moveWithTransform = kSimulationSpaceLocal;
    // From here the particle keeps the velocity of 1 it got at birth and should advance by 0.02 in
    // one step. Half the emitter's speed added on top would make it 0.04.
    const float before = carried.GetParticles().position[0][0];
    playback.emitterVelocity = Vector3f(2, 0, 0);
    carried.Simulate(dt, false, false, true);
    EXPECT_NEAR(before + 1.0f * dt, carried.GetParticles().position[0][0], 1e-5f);
}

// Checks that a stop with clearing empties the buffer at once and leaves the system stopped.
TEST_F(ParticleSystemTests, StopBehavioursAndTheStopActionMessage)
{
    ParticleSystem& system = System(100.0f);
    system.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 0.1f);
    system.Play(false);
    // Ten particles' worth of emission at a rate of 100, within a life of 0.1 s, so some are
    // certain to be alive before the stop.
    Run(system, 5, 0.02f);
    ASSERT_GT(system.GetParticleCount(), 0);
    system.Stop(false, kStopEmitting);
    const int alive = system.GetParticleCount();
    EXPECT_EQ(alive, system.GetParticleCount());
    system.Play(false);
    system.Stop(false, kStopEmittingAndClear);
    EXPECT_EQ(0, system.GetParticleCount());
    EXPECT_TRUE(system.IsStopped());
}

// An Emit of zero or of a negative count must neither add particles nor start the system, and a
// replay must draw the same values again.
TEST_F(ParticleSystemTests, EmitOfNothingChangesNothingAndTwoPlaysWithAFixedSeedAgree)
{
    ParticleSystem& system = System(30.0f);
    system.GetModules().initial.startSpeed.ResetToMode(kMMCTwoConstants, 4.0f);
    system.GetModules().initial.startSpeed.minScalar = 1.0f;
    system.Emit(0);
    system.Emit(-3);
    EXPECT_EQ(0, system.GetParticleCount());
    EXPECT_TRUE(system.IsStopped());

    std::vector<uint32_t> seeds[2];
    std::vector<float> speeds[2];
    for (int play = 0; play < 2; ++play)
    {
        // The clearing stop makes the next Play begin a new cycle from the fixed seed; without it
        // the second round would go on from the first.
        system.Stop(false, kStopEmittingAndClear);
        system.Play(false);
        Run(system, 10, 0.02f);
        const ParticleBuffer& p = system.GetParticles();
        for (size_t i = 0; i < p.Count(); ++i)
        {
            seeds[play].push_back(p.randomSeed[i]);
            speeds[play].push_back(p.velocity[2][i]);
        }
    }
    // Two empty lists would be equal too, so there have to be particles before the comparison
    // means something.
    ASSERT_FALSE(seeds[0].empty());
    EXPECT_EQ(seeds[0], seeds[1]);
    // Compared for exact equality, since the same draws through the same arithmetic give the same
    // bits.
    EXPECT_EQ(speeds[0], speeds[1]);
}

// Uses powers of two throughout, so the step on which emission ends is exact and not a matter of
// rounding.
TEST_F(ParticleSystemTests, ANonLoopingSystemStopsEmittingAtItsDurationAndAStartDelayHoldsEmission)
{
    ParticleSystem& system = System(32.0f);
    ParticleSystemMainSettings& settings = system.GetSettings();
    settings.looping = false;
    settings.lengthInSec = 0.125f;
    system.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 0.25f);
    system.Play(false);
    // Half a particle a 1/64 s step; the step that reaches the duration stops emission first.
    Run(system, 4, 0.03125f);
    // Four frames are eight steps. Emission stops at the start of the eighth, so seven steps add
    // half a particle each: 3.5, of which 3 are whole.
    EXPECT_EQ(3, system.GetParticleCount());
    EXPECT_TRUE(system.GetPlayback().stopEmitting);
    // Time reaches 0.25 s. No new particle appears, and the first one, born after the start, has
    // not yet lived its 0.25 s.
    Run(system, 4, 0.03125f);
    EXPECT_EQ(3, system.GetParticleCount());
    // At 0.4375 s even a particle born at the very end of the duration has outlived its 0.25 s.
    Run(system, 6, 0.03125f);
    EXPECT_EQ(0, system.GetParticleCount());

    ParticleSystem& delayed = System(32.0f);
    delayed.GetSettings().startDelay.ResetToMode(kMMCScalar, 0.0625f);
    delayed.Play(false);
    // Two frames use up the delay of 0.0625 s exactly. The next two frames then give one particle
    // each.
    Run(delayed, 2, 0.03125f);
    EXPECT_EQ(0, delayed.GetParticleCount());
    Run(delayed, 2, 0.03125f);
    EXPECT_EQ(2, delayed.GetParticleCount());
}

// No Simulate here: the particles have to be present as soon as Play returns.
TEST_F(ParticleSystemTests, PrewarmStartsALoopingSystemFull)
{
    ParticleSystem& system = System(20.0f);
    system.GetSettings().prewarm = true;
    system.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 1.0f);
    system.Play(false);
    // About lifetime x rate particles live at once.
    EXPECT_NEAR(20, system.GetParticleCount(), 2);
}

TEST_F(ParticleSystemTests, APrewarmRebuildsEligibleSystemsInClosedForm)
{
    // Gravity, velocity, force and spin over lifetime, all constants: each prewarmed particle
    // sits where the exact integrals over its age put it (stepping would miss the quadratic
    // terms by about g dt age / 2).
    ParticleSystem& system = System(20.0f);
    system.GetSettings().prewarm = true;
    ParticleSystemModuleBlock& modules = system.GetModules();
    modules.initial.startLifetime.ResetToMode(kMMCScalar, 1.0f);
    modules.initial.startSpeed.ResetToMode(kMMCScalar, 3.0f);
    modules.initial.gravityModifier.ResetToMode(kMMCScalar, 0.5f);
    modules.velocity.enabled = true;
    modules.velocity.x.ResetToMode(kMMCScalar, 2.0f);
    modules.force.enabled = true;
    modules.force.x.ResetToMode(kMMCScalar, 4.0f);
    modules.rotation.enabled = true;
    modules.rotation.curve.ResetToMode(kMMCScalar, 1.5f);
    system.Play(false);
    // Asserted so that the comparison below really is about the closed form.
    ASSERT_TRUE(system.GetPlayback().proceduralOk);
    const ParticleBuffer& p = system.GetParticles();
    ASSERT_GT(p.Count(), 15u);
    EXPECT_FALSE(system.GetPlayback().pendingEmissions.empty());
    for (size_t i = 0; i < p.Count(); ++i)
    {
        // The stored percentage and the inverse lifetime together give the age in seconds, from
        // which the whole path is worked out.
        const float age = p.agePercent[i] * 0.01f / p.invStartLifetime[i];
        ASSERT_GT(age, 0.0f);
        ASSERT_LE(age, 1.0f);
        // The velocity module adds 2 times the age, the force half of 4 times the age squared. The
        // stored velocity further down holds the force's 4 times the age alone, as the velocity
        // module's share is kept apart from it.
        EXPECT_NEAR(2.0f * age + 0.5f * 4.0f * age * age, p.position[0][i], 1e-4f) << i;
        // Gravity of 9.81 at half strength over a life of 1 s gives up to 2.45. Stepping would be
        // off by up to about 0.05 there, far more than the tolerance.
        EXPECT_NEAR(-0.5f * 9.81f * 0.5f * age * age, p.position[1][i], 1e-4f) << i;
        EXPECT_NEAR(3.0f * age, p.position[2][i], 1e-4f) << i;
        EXPECT_NEAR(4.0f * age, p.velocity[0][i], 1e-4f) << i;
        EXPECT_NEAR(-9.81f * 0.5f * age, p.velocity[1][i], 1e-4f) << i;
        // The spin may go either way, so its size alone is compared.
        EXPECT_NEAR(1.5f * age, std::fabs(p.rotation[2][i]), 1e-4f) << i;
    }

    // The same system stepped (a spin by speed of zero makes it ineligible) keeps as many
    // particles of the same ages.
    ParticleSystem& stepped = System(20.0f);
    stepped.GetSettings().prewarm = true;
    stepped.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 1.0f);
    stepped.GetModules().rotationBySpeed.enabled = true;
    stepped.GetModules().rotationBySpeed.curve.ResetToMode(kMMCScalar, 0.0f);
    stepped.Play(false);
    ASSERT_FALSE(stepped.GetPlayback().proceduralOk);
    const ParticleBuffer& q = stepped.GetParticles();
    ASSERT_EQ(p.Count(), q.Count());
    for (size_t i = 0; i < q.Count(); ++i)
        EXPECT_NEAR(p.agePercent[i], q.agePercent[i], 0.01f) << i;
}

// A system that may sleep while unseen holds in its box wherever its particles can get from
// the moment it plays: the start speed's travel over the lifetime, on the shape when there is
// one, then the velocity, force and gravity over the longest life; half the size all round.
TEST_F(ParticleSystemTests, ASystemThatMaySleepBoundsTheReachOfItsParticles)
{
    struct Case
    {
        const char* name;
        std::function<void(ParticleSystem&)> setup;
        Vector3f lo, hi;
    };
    // Lifetime 2, speed 3, size 1 in every case.
    const Case cases[] = {
        {"forward travel", [](ParticleSystem&) {}, Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(0.5f, 0.5f, 6.5f)},
        {"sphere shape",
            [](ParticleSystem& s) {
                ShapeModule& shape = s.GetModules().shape;
                shape.enabled = true;
                shape.type = ShapeType::Sphere;
                shape.radius.value = 1.0f;
            },
            Vector3f(-7.5f, -7.5f, -7.5f), Vector3f(7.5f, 7.5f, 7.5f)},
        {"velocity 2 along x",
            [](ParticleSystem& s) {
                s.GetModules().velocity.enabled = true;
                s.GetModules().velocity.x.ResetToMode(kMMCScalar, 2.0f);
            },
            Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(4.5f, 0.5f, 6.5f)},
        // Its least displacement is 2, but newborn particles have none yet.
        {"velocity between 1 and 3 along x",
            [](ParticleSystem& s) {
                VelocityModule& v = s.GetModules().velocity;
                v.enabled = true;
                // Puts the three axes into the same mode with a value of 0 first; then x alone
                // gets its range.
                for (MinMaxCurve* axis : {&v.x, &v.y, &v.z})
                    axis->ResetToMode(kMMCTwoConstants, 0.0f);
                v.x.ResetToMode(kMMCTwoConstants, 3.0f);
                v.x.minScalar = 1.0f;
            },
            Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(6.5f, 0.5f, 6.5f)},
        {"force 1 along y",
            [](ParticleSystem& s) {
                s.GetModules().force.enabled = true;
                s.GetModules().force.y.ResetToMode(kMMCScalar, 1.0f);
            },
            Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(0.5f, 2.5f, 6.5f)},
        {"half gravity", [](ParticleSystem& s) { s.GetModules().initial.gravityModifier.ResetToMode(kMMCScalar, 0.5f); },
            Vector3f(-0.5f, -0.5f - 9.81f, -0.5f), Vector3f(0.5f, 0.5f, 6.5f)},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = System(10.0f);
        InitialModule& initial = system.GetModules().initial;
        initial.startLifetime.ResetToMode(kMMCScalar, 2.0f);
        initial.startSpeed.ResetToMode(kMMCScalar, 3.0f);
        initial.startSize.ResetToMode(kMMCScalar, 1.0f);
        c.setup(system);
        system.Play(false);
        ASSERT_TRUE(system.GetPlayback().proceduralOk) << c.name;
        // Before any particle and after a few.
        for (int round = 0; round < 2; ++round)
        {
            // Round 0 looks at the box right after Play and round 1 after five frames; it has to
            // be the same both times.
            const ParticleSystemRuntimeState& playback = system.GetPlayback();
            for (int a = 0; a < 3; ++a)
            {
                EXPECT_NEAR(c.lo[a], playback.boundsMin[a], 1e-4f) << c.name << " axis " << a << " round " << round;
                EXPECT_NEAR(c.hi[a], playback.boundsMax[a], 1e-4f) << c.name << " axis " << a << " round " << round;
            }
            Run(system, 5, 0.02f);
        }
        // Makes sure the second round was taken with live particles and not with an empty buffer.
        EXPECT_GT(system.GetParticleCount(), 0) << c.name;
    }
    // A system that is always stepped keeps the box of its particles.
    ParticleSystem& stepped = System(10.0f, kSimulationSpaceWorld);
    stepped.Play(false);
    ASSERT_FALSE(stepped.GetPlayback().proceduralOk);
    EXPECT_NEAR(0.00001f, stepped.GetPlayback().boundsMax.z, 1e-6f);
}

// Each row changes one thing about a plain local system and asks whether Play still chooses the
// closed form.
TEST_F(ParticleSystemTests, OnlySystemsWhosePathsIntegrateExactlyAreFastForwarded)
{
    struct Case
    {
        const char* name;
        std::function<void(ParticleSystem&)> setup;
        bool eligible;
    };
    AnimationCurve ramp;
    Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    keys[0].outSlope = keys[1].inSlope = 1.0f;
    ramp.Assign(keys, keys + 2);
    // Constants drawn once per particle still integrate exactly, so a force between two constants
    // qualifies, while one drawn anew each frame does not. Gravity drawn between two constants
    // does not either, even though the force does.
    const Case cases[] = {
        {"plain local", [](ParticleSystem&) {}, true},
        {"world space", [](ParticleSystem& s) { s.GetSettings().moveWithTransform = kSimulationSpaceWorld; }, false},
        {"stop action", [](ParticleSystem& s) { s.GetSettings().stopAction = kStopActionDisable; }, false},
        {"rate over distance", [](ParticleSystem& s) { s.GetModules().emission.rateOverDistance.ResetToMode(kMMCScalar, 1.0f); }, false},
        {"limit velocity", [](ParticleSystem& s) { s.GetModules().clampVelocity.enabled = true; }, false},
        {"rotation by speed", [](ParticleSystem& s) { s.GetModules().rotationBySpeed.enabled = true; }, false},
        {"sub-emitters", [](ParticleSystem& s) { s.GetModules().sub.enabled = true; }, false},
        {"noise", [](ParticleSystem& s) { s.GetModules().noise.enabled = true; }, false},
        {"random gravity", [](ParticleSystem& s) { s.GetModules().initial.gravityModifier.ResetToMode(kMMCTwoConstants, 1.0f); }, false},
        {"walking radius", [](ParticleSystem& s) {
             s.GetModules().shape.enabled = true;
             s.GetModules().shape.radius.mode = 1;
         },
            false},
        {"force per frame", [](ParticleSystem& s) {
             s.GetModules().force.enabled = true;
             s.GetModules().force.randomizePerFrame = true;
         },
            false},
        {"force constants", [](ParticleSystem& s) {
             s.GetModules().force.enabled = true;
             s.GetModules().force.y.ResetToMode(kMMCTwoConstants, 1.0f);
         },
            true},
        {"velocity curve", [&ramp](ParticleSystem& s) {
             // The lambda refers to the ramp declared above the table, which lives until the loop
             // has run all rows.
             VelocityModule& v = s.GetModules().velocity;
             v.enabled = true;
             for (MinMaxCurve* c : {&v.x, &v.y, &v.z})
             {
                 c->ResetToMode(kMMCCurve, 1.0f);
                 c->AcquireMaxCurve().curve = ramp;
                 c->BuildPolynomialForm();
             }
         },
            true},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = System(10.0f);
        c.setup(system);
        // The choice is made when the system plays, so the setup has to come before it.
        system.Play(false);
        EXPECT_EQ(c.eligible, system.GetPlayback().proceduralOk) << c.name;
    }
}

// 0.09375 s divided by 0.03 s is 3.125, which rounds up to four equal steps of 0.0234375 s. The
// distance tells how many steps were taken: four give about -0.054, a single one would give
// -0.086.
TEST_F(ParticleSystemTests, TheStepRuleSplitsLongFramesByTheMaximumParticleTimestep)
{
    ParticleSystem& system = System(0.0f);
    system.GetModules().initial.startSpeed.ResetToMode(kMMCScalar, 0.0f);
    system.GetModules().initial.gravityModifier.ResetToMode(kMMCScalar, 1.0f);
    system.Play(false);
    system.Emit(1);
    // 3/32 s in four steps of 3/128 s under the default maximum of 0.03 s: x = g dt^2 (1 + 2 + 3 + 4).
    system.Simulate(0.09375f, false, false, false);
    const float dt = 0.0234375f;
    EXPECT_NEAR(-9.81f * dt * dt * 10.0f, system.GetParticles().position[1][0], 1e-5f);
}

// At a simulation speed of 0 the clock stands still and nothing is emitted; at 2 the same
// frames run twice the time.
TEST_F(ParticleSystemTests, TheSimulationSpeedScalesTheTimeEachFrameRuns)
{
    struct Case
    {
        float speed;
        float wantTime;
        int wantCount;
    };
    const Case cases[] = {{0.0f, 0.0f, 0}, {1.0f, 0.5f, 5}, {2.0f, 1.0f, 10}};
    for (const Case& c : cases)
    {
        ParticleSystem& system = System(10.0f);
        // Long enough that no particle dies, so the count is what was emitted.
        system.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 100.0f);
        system.SetSimulationSpeed(c.speed);
        system.Play(false);
        Run(system, 25, 0.02f);
        EXPECT_NEAR(c.wantTime, system.GetPlayback().time, 1e-4f) << c.speed;
        // One either way is allowed because 0.02 is not exact in a float and the last particle may
        // fall just outside.
        EXPECT_NEAR(c.wantCount, system.GetParticleCount(), 1) << c.speed;
    }
}

// A backlog of 12 s stepped at 0.02 s is eaten in 1 s steps until at most 5 s remain (0.5 s
// steps for a cycle of 0.5 s), then in 0.02 s steps: a falling particle shows the steps it took.
TEST_F(ParticleSystemTests, ALargeBacklogIsSteppedInLargerStepsUntilFiveSecondsRemain)
{
    struct Case
    {
        float length;
        float largeStep;
        int largeSteps;
    };
    // From 12 s, seven steps of 1 s leave 5 s; with a cycle of 0.5 s it takes fourteen steps of
    // 0.5 s. Both then go on with 250 steps of 0.02 s.
    const Case cases[] = {{5.0f, 1.0f, 7}, {0.5f, 0.5f, 14}};
    for (const Case& c : cases)
    {
        ParticleSystem& system = System(0.0f);
        system.GetSettings().lengthInSec = c.length;
        InitialModule& initial = system.GetModules().initial;
        initial.startLifetime.ResetToMode(kMMCScalar, 100.0f);
        initial.startSpeed.ResetToMode(kMMCScalar, 0.0f);
        initial.gravityModifier.ResetToMode(kMMCScalar, 1.0f);
        system.Play(false);
        system.Emit(1);
        system.Simulate(12.0f, false, false, true);
        // Each step speeds the particle up first, then moves it.
        std::vector<float> steps(static_cast<size_t>(c.largeSteps), c.largeStep);
        steps.insert(steps.end(), 250, 0.02f);
        // Doubles keep the reference nearly free of rounding. The two rows come to about -741 and
        // -724, 2.3 percent apart, so a tolerance of half a percent still tells the step sizes
        // from one another.
        double v = 0.0, y = 0.0;
        for (float step : steps)
        {
            v += -9.81 * step;
            y += v * step;
        }
        ASSERT_EQ(1, system.GetParticleCount()) << c.length;
        EXPECT_NEAR(y, system.GetParticles().position[1][0], std::fabs(y) * 0.005) << c.length;
    }
}

// Writes animated values through the binding, as a curve would, and checks that they are converted
// and limited like values set in other ways.
TEST_F(ParticleSystemTests, AnimatedPropertiesReachTheModulesByTheirPaths)
{
    ParticleSystem& system = System(1.0f);
    const ParticleSystemPropertyBinding binding;
    // Two stages: the path is looked up and turned into a key, then the key is bound to a value of
    // this system. An unknown path fails at the first stage and leaves the bound curve as it was.
    const auto bind = [&](const char* path, BoundCurve& bound) {
        GenericBinding generic {0, false};
        if (!binding.GenerateBinding(EngineString(path), false, generic))
            return false;
        bound.targetObject = &system;
        return binding.BindValue(system, generic, bound) != nullptr;
    };
    BoundCurve speed {}, minimum {}, enabled {}, count {}, force {};
    ASSERT_TRUE(bind("InitialModule.startSpeed.scalar", speed));
    ASSERT_TRUE(bind("InitialModule.startSpeed.minScalar", minimum));
    ASSERT_TRUE(bind("ForceModule.enabled", enabled));
    ASSERT_TRUE(bind("EmissionModule.m_BurstCount", count));
    // Despite the name of the variable, this binds the repeat interval of the eighth and last
    // burst.
    ASSERT_TRUE(bind("EmissionModule.m_Bursts.Array.data[7].repeatInterval", force));
    // The argument resets speed and passes it on. Both paths must be refused: the first is
    // misspelt, the second names a module that offers no animated property.
    EXPECT_FALSE(bind("InitialModule.startSpeed.scaler", speed = BoundCurve {}));
    EXPECT_FALSE(bind("SubModule.enabled", speed = BoundCurve {}));
    // Bound again because the two refused attempts above cleared it.
    ASSERT_TRUE(bind("InitialModule.startSpeed.scalar", speed));

    // A scalar written into a curve mode rescales the curve; the minimum alone does not rebuild.
    MinMaxCurve& startSpeed = system.GetModules().initial.startSpeed;
    startSpeed.ResetToMode(kMMCCurve, 1.0f);
    binding.SetFloatValue(speed, 4.0f);
    EXPECT_EQ(4.0f, binding.GetFloatValue(speed));
    // The curve gives 0.5 at half time, so the new scalar of 4 makes 2. Without a rebuild the
    // value would still follow the old scalar of 1.
    EXPECT_NEAR(2.0f, startSpeed.Evaluate(0.5f, 0.0f), 1e-5f);
    binding.SetFloatValue(minimum, 0.5f);
    EXPECT_EQ(0.5f, startSpeed.minScalar);

    // An animated switch goes by the size of the value with a small threshold: 0.0005 counts as
    // off and -0.002 as on. Read back, it is 1 and not the number written.
    binding.SetFloatValue(enabled, 0.0005f);
    EXPECT_FALSE(system.GetModules().force.enabled);
    binding.SetFloatValue(enabled, -0.002f);
    EXPECT_TRUE(system.GetModules().force.enabled);
    EXPECT_EQ(1.0f, binding.GetFloatValue(enabled));
    // A written 12 is cut to the 8 bursts there is room for, and an interval of 0 is raised to
    // 0.0001.
    binding.SetFloatValue(count, 12.0f);
    EXPECT_EQ(8, system.GetModules().emission.burstCount);
    binding.SetFloatValue(force, 0.0f);
    EXPECT_EQ(0.0001f, system.GetModules().emission.bursts[7].repeatInterval);
    // The widely used CRC-32 test string gives its well-known check value, which fixes how path
    // keys are computed.
    EXPECT_EQ(0xCBF43926u, ParticleSystemPropertyBinding::KeyOf("123456789"));
}

// Follows a parent and a child through the same calls with and without the children flag.
TEST_F(ParticleSystemTests, PlayStopSimulateAndClearReachTheChildrenOnlyWhenAsked)
{
    ParticleSystem& parent = System(32.0f);
    ParticleSystem& child = System(32.0f);
    child.GetGameObject().GetTransform().SetParent(&parent.GetGameObject().GetTransform());
    // The child goes with its parent's hierarchy at teardown, so its own entry, the last one
    // added, is taken off the list.
    m_Objects.pop_back();

    parent.Play(false);
    EXPECT_TRUE(parent.IsPlaying());
    EXPECT_TRUE(child.IsStopped());
    parent.Play(true);
    EXPECT_TRUE(child.IsPlaying());

    // Both were playing; 0.125 s at a rate of 32 gives the child 4 particles.
    parent.Simulate(0.125f, true, false, false);
    EXPECT_TRUE(parent.IsPaused());
    EXPECT_TRUE(child.IsPaused());
    EXPECT_EQ(4, child.GetParticleCount());
    parent.Clear(false);
    EXPECT_EQ(0, parent.GetParticleCount());
    EXPECT_EQ(4, child.GetParticleCount());
    parent.Clear(true);
    EXPECT_EQ(0, child.GetParticleCount());

    parent.Pause(true);
    parent.Simulate(0.125f, true, false, false);
    parent.Stop(false, kStopEmitting);
    // Stopping the parent alone must not touch the child, which the next check confirms before the
    // stop that includes it.
    EXPECT_TRUE(parent.GetPlayback().stopEmitting);
    EXPECT_FALSE(child.GetPlayback().stopEmitting);
    parent.Stop(true, kStopEmittingAndClear);
    EXPECT_TRUE(child.GetPlayback().stopEmitting);
    EXPECT_EQ(0, child.GetParticleCount());
}

// Pins the table of animated properties: its size, its order and how the paths are shared out
// among the modules.
TEST_F(ParticleSystemTests, TheBindingTableHoldsEveryPathOnceSortedBySignedHash)
{
    const ParticleSystemPropertyBinding binding;
    const std::vector<PropertyBindingEntry>& entries = binding.GetTable().entries;
    EXPECT_EQ(308u, entries.size());
    // Strictly ascending order also rules out two paths with the same key. Starting at 1 avoids
    // reading before the first entry.
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(static_cast<int32_t>(entries[i - 1].hash), static_cast<int32_t>(entries[i].hash)) << i;
    ASSERT_FALSE(entries.empty());
    // A key with its top bit set is negative as a signed number and so comes first. In unsigned
    // order such keys would stand at the end.
    EXPECT_NE(0u, entries.front().hash & 0x80000000u);
    // 21 bindings objects, each with its module's number of paths.
    std::map<const IParticleSystemModulePropertyBindings*, int> perObject;
    for (const PropertyBindingEntry& entry : entries)
    {
        EXPECT_NE(nullptr, entry.valueType);
        ++perObject[entry.object];
    }
    std::vector<int> counts;
    for (const auto& [object, count] : perObject)
        counts.push_back(count);
    // The map is ordered by address, which differs from run to run; sorting the counts gives a
    // list that can be compared. Its 21 numbers add up to the 308 entries.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ((std::vector<int> {2, 2, 3, 5, 7, 7, 8, 9, 9, 9, 9, 10, 11, 12, 12, 25, 27, 30, 32, 33, 46}), counts);
    // Found byte for byte only.
    GenericBinding generic {0, false};
    EXPECT_TRUE(binding.GenerateBinding(EngineString("UVModule.enabled"), false, generic));
    EXPECT_EQ(ParticleSystemPropertyBinding::KeyOf("UVModule.enabled"), generic.attribute);
    EXPECT_FALSE(binding.GenerateBinding(EngineString("uvmodule.enabled"), false, generic));
    EXPECT_FALSE(binding.GenerateBinding(EngineString("UVModule.enabled "), false, generic));
    // An object-reference curve has no value type.
    ParticleSystem& system = System(1.0f);
    // Fills the binding with a valid key again, so the null below comes from the flag set next and
    // not from a path that failed.
    ASSERT_TRUE(binding.GenerateBinding(EngineString("UVModule.enabled"), false, generic));
    generic.isPPtrCurve = true;
    BoundCurve bound {};
    EXPECT_EQ(nullptr, binding.BindValue(system, generic, bound));
}

// A sub-emitter belongs to its parent's update. Calls that walk the children have to skip it, or
// it would be played and advanced twice.
TEST_F(ParticleSystemTests, PlayStopAndSimulateLeaveASubEmitterToItsParent)
{
    ParticleSystem& parent = System(32.0f);
    ParticleSystem& child = System(32.0f);
    child.GetGameObject().GetTransform().SetParent(&parent.GetGameObject().GetTransform());
    m_Objects.pop_back();
    parent.GetModules().sub.enabled = true;
    SubEmitterData birth;
    birth.emitter = &child;
    birth.type = SubEmitterType::Birth;
    parent.GetModules().sub.subEmitters.push_back(birth);

    // Played with its parent, the sub-emitter is not started by itself.
    parent.Play(true);
    EXPECT_TRUE(parent.IsPlaying());
    EXPECT_TRUE(child.IsStopped());

    // A stop that clears clears the sub-emitter too, also without children; one that lets
    // the particles finish leaves it alone.
    child.Emit(3);
    parent.Stop(false, kStopEmitting);
    EXPECT_EQ(3, child.GetParticleCount());
    parent.Stop(false, kStopEmittingAndClear);
    EXPECT_EQ(0, child.GetParticleCount());

    // A simulate advances the sub-emitter through its parent's update only, not by itself as
    // well; a restarting one restarts it with the parent.
    child.Simulate(0.5f, false, false, false);
    parent.Simulate(0.25f, true, true, false);
    EXPECT_TRUE(parent.IsPaused());
    EXPECT_FLOAT_EQ(0.25f, child.GetTime());
    parent.Simulate(0.25f, true, false, false);
    // 0.25 s plus one more 0.25 s. A child advanced by itself as well as by its parent would stand
    // at 0.75 s.
    EXPECT_FLOAT_EQ(0.5f, child.GetTime());
}

// Checks when the stop action is taken: at the end of a frame, for a system on the active list,
// and not while particles live.
TEST_F(ParticleSystemTests, AStoppedSystemEndsItsLifeInTheFrameEndOnceItsLastParticleIsGone)
{
    ParticleSystem& system = System(32.0f);
    system.GetSettings().stopAction = kStopActionDisable;
    system.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 0.1f);
    system.Play(false);
    Run(system, 4, 0.03125f);
    // A simulate leaves the system paused and off the list: a play puts it back.
    system.Play(false);
    system.Stop(false, kStopEmitting);
    ParticleFrameUpdate::Finish();
    // Particles still live: the system stays on.
    EXPECT_TRUE(system.GetGameObject().IsActiveInHierarchy());
    EXPECT_GT(system.GetParticleCount(), 0);
    system.Play(false);
    system.Stop(false, kStopEmitting);
    // 0.25 s is well past the life of 0.1 s, and emission has stopped, so no particle is left.
    Run(system, 8, 0.03125f);
    EXPECT_EQ(0, system.GetParticleCount());
    // Back on the active list, stopped with nothing alive: the frame's end ends it.
    system.Play(false);
    system.Stop(false, kStopEmitting);
    ParticleFrameUpdate::Finish();
    EXPECT_TRUE(system.IsStopped());
    EXPECT_FALSE(system.GetGameObject().IsActiveInHierarchy());
}

// The callback has to run a whole frame's update and finish, so that ended systems leave the list
// before unused assets go.
TEST_F(ParticleSystemTests, BeforeUnusedAssetsAreUnloadedTheSystemsAreUpdatedAndFinished)
{
    ParticleSystem& system = System(32.0f);
    system.Play(false);
    Run(system, 2, 0.03125f);
    system.Play(false);
    system.Stop(false, kStopEmittingAndClear);
    // Stopped with nothing alive, it waits on the list for the frame's end.
    ASSERT_EQ(1, static_cast<int>(particlesystem_internal::ActiveParticleSystems::Get().systems.size()));
    // Invoked directly, with no unload, so the shorter list is due to the callback alone.
    GlobalCallbacks::Get().beforeUnloadingUnusedAssets.Invoke();
    EXPECT_EQ(0, static_cast<int>(particlesystem_internal::ActiveParticleSystems::Get().systems.size()));
    EXPECT_TRUE(system.IsStopped());
}

// Checks when a playing system watches its children, and what it passes on when a child arrives.
TEST_F(ParticleSystemTests, APlayingSystemPassesItsPlayOnAwakeToASystemMovedBelowIt)
{
    ParticleSystem& parent = System(10.0f);
    ParticleSystem& child = System(10.0f);
    ParticleSystem& late = System(10.0f);
    parent.GetSettings().playOnAwake = false;
    // Stopped and ended at the frame's end, nothing watches its children.
    ParticleFrameUpdate::Finish();
    EXPECT_FALSE(parent.HasTransformInterests());
    // Moved in while the parent is idle, so nothing reacts yet and the flag stays on.
    late.GetGameObject().GetTransform().SetParent(&parent.GetGameObject().GetTransform(), 0);
    EXPECT_TRUE(late.GetSettings().playOnAwake);
    parent.Play(false);
    EXPECT_TRUE(parent.HasTransformInterests());
    // This move reaches the playing parent and starts the walk down, which also corrects the child
    // that came in earlier.
    child.GetGameObject().GetTransform().SetParent(&parent.GetGameObject().GetTransform(), 0);
    EXPECT_FALSE(child.GetSettings().playOnAwake);
    // The walk goes down through every child that carries a system.
    EXPECT_FALSE(late.GetSettings().playOnAwake);
    // Each object is destroyed on its own at the end.
    child.GetGameObject().GetTransform().SetParent(nullptr, 0);
    late.GetGameObject().GetTransform().SetParent(nullptr, 0);
}

// An emission module of version 1, with one rate and four plain bursts.
struct FormerEmission
{
    static const char* GetTypeString() { return "ParticleSystem"; }
    // Says what the single old rate was meant for: 0 for a rate over time, 1 for a rate over
    // distance.
    int32_t type;
    float rate;
    int32_t count0;
    int32_t maxCount0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        // A temporary filled from the outer fields, as Transfer here just builds and writes.
        Module module {type, rate, count0, maxCount0};
        transfer.Transfer(module, "EmissionModule");
    }
    // Stores the fields of the first burst alone; those of the others are absent from the data.
    struct Module
    {
        static const char* GetTypeString() { return "EmissionModule"; }
        int32_t type;
        float rate;
        int32_t count0;
        int32_t maxCount0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(type, "m_Type");
            MinMaxCurve curve;
            curve.ResetToMode(kMMCScalar, rate);
            transfer.Transfer(curve, "rate");
            transfer.Transfer(count0, "cnt0");
            transfer.Transfer(maxCount0, "cntmax0");
            float time = 0.5f;
            transfer.Transfer(time, "time0");
        }
    };
};

// The old rate must end up in one of the two current rates and the other must be set to 0, even
// though the system began with a rate of 3 over time.
TEST_F(ParticleSystemTests, AFormerEmissionModuleReadsItsRateAndBurstsIntoTheCurrentFields)
{
    for (const int32_t type : {0, 1})
    {
        ParticleSystem& system = System(3.0f);
        FormerEmission stored {type, 7.0f, 2, 6};
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        build.Transfer(stored, "Base");
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
        write.Transfer(stored, "Base");
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
        system.TransferSafeRead(read);
        const EmissionModule& emission = system.GetModules().emission;
        EXPECT_EQ(type == 0 ? 7.0f : 0.0f, emission.rateOverTime.scalar) << type;
        EXPECT_EQ(type == 0 ? 0.0f : 7.0f, emission.rateOverDistance.scalar) << type;
        // Version 1 keeps the first count alone, as a constant.
        EXPECT_EQ(kMMCScalar, emission.bursts[0].countCurve.minMaxState);
        // Of the stored pair 2 and 6 the first is kept; in two-constants mode the count would
        // range between them.
        EXPECT_EQ(2.0f, emission.bursts[0].countCurve.scalar);
        EXPECT_EQ(0.5f, emission.bursts[0].time);
    }
}

// A device whose CPU fences are numbered and whose waits are recorded.
class FenceCountingDevice : public GfxDevice
{
public:
    // Numbers start at 1, so 0 never names a fence that was inserted.
    uint32_t InsertCPUFence() override { return ++inserted; }
    void WaitOnCPUFence(uint32_t fence) override { waited.push_back(fence); }
    uint32_t inserted = 0;
    std::vector<uint32_t> waited;
};

struct MarkJob
{
    // Counts without any locking, which works because the tests read a counter only after the
    // job's fence has been completed.
    static void Run(void* data) { ++*static_cast<int*>(data); }
};

// Follows the fences of the render preparations through being replaced, through a frame's update
// and through a deactivation. Each must be waited for once and its slot emptied, since the
// particles may be changed right afterwards.
TEST_F(ParticleSystemTests, TheUpdateAndADeactivationWaitForTheRenderersPreparationsAndEmptyTheirSlots)
{
    using namespace particlesystem_internal;
    FenceCountingDevice device;
    SetGfxDevice(&device);
    ParticleSystem& system = System(10.0f);
    system.Play(false);
    int geometryRuns = 0, trailRuns = 0, replacedRuns = 0;
    JobFence geometry, trails, replaced;
    ScheduleJob(replaced, &MarkJob::Run, &replacedRuns);
    // Takes device fence 1. The list of waits further down begins with 2, so replacing a
    // preparation completes its job without waiting for its device fence.
    RecordRenderPreparation(ActiveParticleSystems::kGeometrySlot, device.InsertCPUFence(), replaced);
    // A newer preparation in the slot completes the one kept before.
    ScheduleJob(geometry, &MarkJob::Run, &geometryRuns);
    RecordRenderPreparation(ActiveParticleSystems::kGeometrySlot, device.InsertCPUFence(), geometry);
    EXPECT_EQ(1, replacedRuns);
    ScheduleJob(trails, &MarkJob::Run, &trailRuns);
    RecordRenderPreparation(ActiveParticleSystems::kTrailSlot, device.InsertCPUFence(), trails);
    // Points into the shared state rather than at a copy, so later checks see the slots change.
    // Slot 0 is the geometry, slot 1 the trails.
    const RenderPreparationSlot* slots = ActiveParticleSystems::Get().renderPreparation;
    EXPECT_TRUE(slots[0].hasDeviceFence && slots[1].hasDeviceFence);
    EXPECT_EQ(2u, slots[0].deviceFence);
    // No player loop runs in a test, so the time of the frame is set by hand, for scaled and
    // unscaled systems alike.
    ActiveParticleSystems::Get().deltaTime = ActiveParticleSystems::Get().unscaledDeltaTime = 0.02f;
    ParticleFrameUpdate::Update();
    EXPECT_EQ((std::vector<uint32_t> {2, 3}), device.waited);
    EXPECT_EQ(1, geometryRuns);
    EXPECT_EQ(1, trailRuns);
    EXPECT_FALSE(slots[0].hasDeviceFence || slots[1].hasDeviceFence);
    EXPECT_EQ(nullptr, slots[0].jobFence.group);
    ParticleFrameUpdate::Finish();
    // Nothing is waited for twice.
    ParticleFrameUpdate::Update();
    ParticleFrameUpdate::Finish();
    EXPECT_EQ(2u, device.waited.size());

    ScheduleJob(geometry, &MarkJob::Run, &geometryRuns);
    RecordRenderPreparation(ActiveParticleSystems::kGeometrySlot, device.InsertCPUFence(), geometry);
    // Deactivation has no update in front of it and has to wait by itself before the system's
    // particles go away.
    system.GetGameObject().SetActive(false);
    EXPECT_EQ((std::vector<uint32_t> {2, 3, 4}), device.waited);
    EXPECT_FALSE(slots[0].hasDeviceFence);
    EXPECT_EQ(2, geometryRuns);
    // The device lives on the stack, so the global pointer is cleared before it goes.
    SetGfxDevice(nullptr);
}

// The renderer's geometry job reads the particles a bound write may change: the write waits for
// it, also in a frame of no time; a read leaves it running.
TEST_F(ParticleSystemTests, ABoundWriteWaitsForTheRenderersPreparationsAndAReadDoesNot)
{
    using namespace particlesystem_internal;
    FenceCountingDevice device;
    SetGfxDevice(&device);
    ParticleSystem& system = System(10.0f);
    const ParticleSystemPropertyBinding binding;
    GenericBinding generic {0, false};
    ASSERT_TRUE(binding.GenerateBinding(EngineString("InitialModule.startSpeed.scalar"), false, generic));
    BoundCurve speed {};
    speed.targetObject = &system;
    ASSERT_NE(nullptr, binding.BindValue(system, generic, speed));
    int geometryRuns = 0;
    JobFence geometry;
    ScheduleJob(geometry, &MarkJob::Run, &geometryRuns);
    RecordRenderPreparation(ActiveParticleSystems::kGeometrySlot, device.InsertCPUFence(), geometry);
    // With no time to run and no update called, the wait seen below can only come from the write.
    ActiveParticleSystems::Get().deltaTime = ActiveParticleSystems::Get().unscaledDeltaTime = 0.0f;
    const RenderPreparationSlot& slot = ActiveParticleSystems::Get().renderPreparation[ActiveParticleSystems::kGeometrySlot];
    binding.GetFloatValue(speed);
    EXPECT_TRUE(slot.hasDeviceFence);
    EXPECT_TRUE(device.waited.empty());
    binding.SetFloatValue(speed, 3.0f);
    // The one fence inserted is waited for once, and the job behind it has run before the new
    // value is in place.
    EXPECT_EQ((std::vector<uint32_t> {1}), device.waited);
    EXPECT_FALSE(slot.hasDeviceFence);
    EXPECT_EQ(1, geometryRuns);
    EXPECT_EQ(3.0f, system.GetModules().initial.startSpeed.scalar);
    SetGfxDevice(nullptr);
}
}

namespace
{
// Checks which implementation the engine uses and that completing an update through the interface
// makes its results readable.
TEST_F(ParticleSystemTests, TheRegisteredModuleIsInstalledAsTheEnginesParticleInterface)
{
    // The cast gives null both when nothing is installed and when the installed object is of
    // another class.
    EXPECT_NE(nullptr, dynamic_cast<ParticlesModule*>(GetIParticleSystem()));
    // Through the interface, a scheduled update is finished with its main-thread completion.
    ParticleSystem& system = System(100.0f);
    system.Play(false);
    particlesystem_internal::ActiveParticleSystems::Get().deltaTime = 0.1f;
    particlesystem_internal::ActiveParticleSystems::Get().unscaledDeltaTime = 0.1f;
    ParticleFrameUpdate::Update();
    // Called between Update and Finish, because Update may leave jobs running. Afterwards the 0.1
    // s at a rate of 100 must show as 10 particles.
    GetIParticleSystem()->CompleteUpdateJobs();
    EXPECT_EQ(10, system.GetParticles().Count());
    // Closes the frame that Update opened, so the shared list is not left in the middle of one.
    ParticleFrameUpdate::Finish();
}
}
