// Data of former class versions reads into the current fields.
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/ConfigurableJoint.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsTesting.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

namespace
{
// Writes the stored record with its type tree and reads it into the object.
template<class Stored>
void ReadInto(Stored& stored, Object& object)
{
    // The tree describes the stored record, not the object, so the checked read meets the old
    // layout and version and has to map them to the object's own fields.
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(stored, "Base");
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
    write.Transfer(stored, "Base");
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
    object.TransferSafeRead(read);
}

// One field of a former version.
template<int Version, class Value>
struct Former
{
    static const char* GetTypeString() { return "Former"; }
    const char* name;
    Value value;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is set on the record itself, which lets the reading class tell an old field
        // from one of the same name in current data.
        transfer.SetVersion(Version);
        transfer.Transfer(value, name);
    }
};

TEST_F(PhysicsTests, FormerBoxRigidbodyAndMeshColliderFieldsReadIntoTheCurrentOnes)
{
    BoxCollider& box = AddComponentOf<BoxCollider>(MakeObject("Box"));
    // Version 1 stored half the size, so (1, 2, 3) doubles to (2, 4, 6).
    Former<1, Vector3f> extents {"m_Extents", Vector3f(1, 2, 3)};
    ReadInto(extents, box);
    EXPECT_EQ(Vector3f(2, 4, 6), box.GetSize());
    // The current version has no half size.
    Former<2, Vector3f> current {"m_Extents", Vector3f(5, 5, 5)};
    // If the field were converted here too, the size would become (10, 10, 10).
    ReadInto(current, box);
    EXPECT_EQ(Vector3f(2, 4, 6), box.GetSize());

    for (bool frozen : {false, true})
    {
        Rigidbody& body = AddComponentOf<Rigidbody>(MakeObject("Body"));
        Former<1, bool> freeze {"m_FreezeRotation", frozen};
        ReadInto(freeze, body);
        // The one old flag turns into three bits, 16 + 32 + 64 = 112, and false leaves no bits
        // set.
        EXPECT_EQ(frozen ? 112 : 0, body.GetConstraints()) << frozen;
    }

    for (bool inflated : {false, true})
    {
        MeshCollider& mesh = AddComponentOf<MeshCollider>(MakeObject("Mesh"));
        const int before = mesh.GetCookingOptions();
        Former<2, bool> inflate {"m_InflateMesh", inflated};
        ReadInto(inflate, mesh);
        // True adds bit 1 and keeps the other options; false leaves the whole value as it was.
        EXPECT_EQ(inflated ? (before | 1) : before, mesh.GetCookingOptions()) << inflated;
    }
}

TEST_F(PhysicsTests, PhysicsClassesWriteTheirClassVersions)
{
    // The braced list below is evaluated in order, so the object already has its Rigidbody when
    // the spring joint is added as the last case.
    GameObject& gameObject = MakeObject("Versions");
    struct Case
    {
        Object* object;
        int version;
    } const cases[] = {
        {manager, 7},
        {&AddComponentOf<Rigidbody>(gameObject), 2},
        {&AddComponentOf<BoxCollider>(gameObject), 2},
        {&AddComponentOf<SphereCollider>(gameObject), 2},
        {&AddComponentOf<CapsuleCollider>(gameObject), 1},
        {&AddComponentOf<Zizav::SpringJoint>(gameObject), 2},
    };
    for (const Case& c : cases)
    {
        TypeTree tree;
        BuildTypeTreeOfObject(*c.object, tree, 0);
        ASSERT_FALSE(tree.Empty());
        // The root node carries the class version. The other tests rely on these numbers for data
        // that counts as current: 2 for the box and 7 for the manager.
        EXPECT_EQ(c.version, tree.Node(0).m_Version) << c.version;
    }
}

TEST_F(PhysicsTests, FormerSettingsReadUnderTheirFormerNamesAndTypes)
{
    // The stored value is the opposite of the present one, so the check passes only if the read
    // really changes the setting.
    const bool hitTriggers = manager->GetQueriesHitTriggers();
    Former<1, bool> raycasts {"m_RaycastsHitTriggers", !hitTriggers};
    ReadInto(raycasts, *manager);
    EXPECT_EQ(!hitTriggers, manager->GetQueriesHitTriggers());
    // Version 7 is the current one; if the old name still counted there, this read would flip the
    // setting back.
    Former<7, bool> current {"m_RaycastsHitTriggers", hitTriggers};
    ReadInto(current, *manager);
    EXPECT_EQ(!hitTriggers, manager->GetQueriesHitTriggers());

    for (bool persistent : {true, false})
    {
        Former<3, bool> pcm {"m_EnablePCM", persistent};
        ReadInto(pcm, *manager);
        EXPECT_EQ(persistent ? 1 : 0, manager->GetContactsGeneration()) << persistent;
    }
    // Absent in a version-3 file: off.
    Former<3, bool> without {"m_Other", true};
    // Sets the value to 1 first; otherwise the 0 expected at the end could simply be left over
    // from the loop above.
    Former<3, bool> pcm {"m_EnablePCM", true};
    ReadInto(pcm, *manager);
    ReadInto(without, *manager);
    EXPECT_EQ(0, manager->GetContactsGeneration());
}

TEST_F(PhysicsTests, ReadSettingsAreCheckedAsSetOnesAreFormerSolverCountsIncluded)
{
    struct Case
    {
        const char* name;
        int stored;
        // In the table, -1 marks the count that a case does not check.
        int iterations;
        int velocityIterations;
    } const cases[] = {
        {"m_SolverIterationCount", 0, 1, -1},
        {"m_SolverIterationCount", 300, 255, -1},
        {"m_DefaultSolverIterations", 12, 12, -1},
        {"m_SolverVelocityIterations", -4, -1, 1},
        {"m_DefaultSolverVelocityIterations", 1000, -1, 255},
    };
    for (const Case& c : cases)
    {
        // Counts are clamped to the range 1 to 255: 0 and -4 become 1, 300 and 1000 become 255,
        // and 12 stays. The cases share version 7, so the former names are accepted in current
        // data as well.
        Former<7, int32_t> field {c.name, c.stored};
        ReadInto(field, *manager);
        if (c.iterations >= 0)
        {
            EXPECT_EQ(c.iterations, manager->GetDefaultSolverIterations()) << c.name << " " << c.stored;
        }
        if (c.velocityIterations >= 0)
        {
            EXPECT_EQ(c.velocityIterations, manager->GetDefaultSolverVelocityIterations()) << c.name << " " << c.stored;
        }
    }

    const float offset = manager->GetDefaultContactOffset();
    // The capture starts after the loop, so messages from the solver counts can't add to the
    // single one expected here.
    ScopedLogCapture logs;
    Former<7, float> zero {"m_DefaultContactOffset", 0.0f};
    ReadInto(zero, *manager);
    // Unlike the counts, a zero offset is not moved into range: it is refused and the earlier
    // value stays.
    EXPECT_FLOAT_EQ(offset, manager->GetDefaultContactOffset());
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("The default contact offset must be greater than zero", logs.Messages()[0]);
    Former<7, float> larger {"m_DefaultContactOffset", 0.05f};
    ReadInto(larger, *manager);
    EXPECT_FLOAT_EQ(0.05f, manager->GetDefaultContactOffset());
}

struct FormerDrive
{
    static const char* GetTypeString() { return "JointDrive"; }
    // The finite 7 matters, because the joint test expects it to be replaced and not read through.
    float positionSpring = 5.0f, positionDamper = 1.0f, maximumForce = 7.0f;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(positionSpring, "positionSpring");
        transfer.Transfer(positionDamper, "positionDamper");
        transfer.Transfer(maximumForce, "maximumForce");
    }
};

struct FormerConfigurableJoint
{
    static const char* GetTypeString() { return "ConfigurableJoint"; }
    SoftJointLimitVersion1 linear {2.0f, 0.5f, 10.0f, 1.0f};
    // The low end has the larger damper (3 against 2) and the high end the larger spring (20
    // against 10), so a result of 20 and 3 shows that the two are chosen separately.
    SoftJointLimitVersion1 lowX {-30.0f, 0.0f, 10.0f, 3.0f};
    SoftJointLimitVersion1 highX {40.0f, 0.25f, 20.0f, 2.0f};
    SoftJointLimitVersion1 y {15.0f, 0.0f, 5.0f, 7.0f};
    SoftJointLimitVersion1 z {25.0f, 0.0f, 6.0f, 4.0f};
    FormerDrive drive;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(linear, "m_LinearLimit");
        transfer.Transfer(lowX, "m_LowAngularXLimit");
        transfer.Transfer(highX, "m_HighAngularXLimit");
        transfer.Transfer(y, "m_AngularYLimit");
        transfer.Transfer(z, "m_AngularZLimit");
        transfer.Transfer(drive, "m_XDrive");
    }
};

TEST_F(PhysicsTests, FirstConfigurableJointsGiveEachLimitPairTheLargerSpring)
{
    Zizav::ConfigurableJoint& joint = AddComponentOf<Zizav::ConfigurableJoint>(MakeObject("Joint"));
    FormerConfigurableJoint stored;
    ReadInto(stored, joint);
    EXPECT_EQ(2.0f, joint.GetLinearLimit().limit);
    EXPECT_EQ(0.5f, joint.GetLinearLimit().bounciness);
    EXPECT_EQ(0.0f, joint.GetLinearLimit().contactDistance);
    EXPECT_EQ(-30.0f, joint.GetLowAngularXLimit().limit);
    EXPECT_EQ(0.25f, joint.GetHighAngularXLimit().bounciness);
    EXPECT_EQ(25.0f, joint.GetAngularZLimit().limit);
    EXPECT_EQ(10.0f, joint.GetLinearLimitSpring().spring);
    EXPECT_EQ(1.0f, joint.GetLinearLimitSpring().damper);
    EXPECT_EQ(20.0f, joint.GetAngularXLimitSpring().spring);
    EXPECT_EQ(3.0f, joint.GetAngularXLimitSpring().damper);
    EXPECT_EQ(6.0f, joint.GetAngularYZLimitSpring().spring);
    EXPECT_EQ(7.0f, joint.GetAngularYZLimitSpring().damper);
    EXPECT_EQ(5.0f, joint.GetXDrive().positionSpring);
    // This is the largest finite float: for a version 1 drive the stored limit of 7 is dropped and
    // the drive is left practically uncapped.
    EXPECT_EQ(3.4028235e38f, joint.GetXDrive().maximumForce);
}
}
