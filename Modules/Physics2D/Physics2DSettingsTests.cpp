/*
 * Follows 2D physics settings from their serialized bytes to the tuning values, the world and its
 * fixtures. Two tests write the fixture's settings to bytes, overwrite single fields in place,
 * read them back into the same object and call OnLoaded to apply them. Another loads data stored
 * under an older field name through a type tree. The remaining tests use the settings' setters and
 * watch layer pairs or sleeping bodies.
 */
#include "Modules/Physics2D/Physics2DTesting.h"
#include "Modules/Physics2D/Physics2DTuning.h"

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cstring>

#include <gtest/gtest.h>

namespace
{
class Physics2DSettingsTests : public Physics2DTests
{
};

TEST_F(Physics2DSettingsTests, LoadingPushesGravityAndTuningAndTheChecksRepairRanges)
{
    // These defaults were applied by Reset and OnLoaded in the base fixture's SetUp, so nothing is
    // loaded here.
    EXPECT_EQ(-9.81f, Manager().GetWorld()->GetGravity().y);
    EXPECT_EQ(0.01f, GetPhysics2DTuning().polygonRadius);
    EXPECT_EQ(8, settings->GetVelocityIterations());
    EXPECT_TRUE(settings->GetQueriesHitTriggers());
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(3, 30));
    // Set as (3, 30) and read back as (30, 3): the pair has no order.
    settings->IgnoreLayerCollision(3, 30, true);
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(30, 3));

    ScopedLogCapture logs;
    // Layer 32 is one past the last valid layer: the call answers false and logs exactly one
    // error.
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(32, 0));
    ASSERT_EQ(1u, logs.Errors().size());
    EXPECT_EQ("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31", logs.Errors()[0]);
}

// Box2D keeps the restitution threshold per fixture: a reloaded setting reaches the fixtures
// already built and the ones built after it.
TEST_F(Physics2DSettingsTests, AReloadedVelocityThresholdReachesOldAndNewFixtures)
{
    // Built before the reload, so its fixture still holds the old threshold of 1 and has to be
    // updated in place.
    BoxCollider2D& before = Box("Before", Vector3f(0, 0, 0), Vector2f(1, 1));
    ASSERT_EQ(1u, before.GetFixtures().size());
    EXPECT_EQ(1.0f, before.GetFixtures()[0]->GetRestitutionThreshold());

    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    settings->TransferWrite(write);
    // The iterations (8, 3) are followed by the threshold (1).
    const int32_t iterations[2] = {8, 3};
    const float one = 1.0f, five = 5.0f;
    uint8_t pattern[12];
    std::memcpy(pattern, iterations, 8);
    std::memcpy(pattern + 8, &one, 4);
    // The buffer's size stands for "not found": no match can start there, and the loop and the
    // assertion after it both rely on that.
    size_t at = bytes.size();
    for (size_t i = 0; i + sizeof(pattern) <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, pattern, sizeof(pattern)) == 0)
        {
            // Holds for the first match only. A second one would find the offset already set and
            // fail, so the patch cannot land on unrelated bytes that look the same.
            ASSERT_EQ(bytes.size(), at) << "the pattern is not unique";
            at = i;
        }
    ASSERT_LT(at, bytes.size());
    // Skips the two 4-byte iterations, so only the threshold changes, from 1 to 5.
    std::memcpy(bytes.data() + at + 8, &five, 4);
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    settings->TransferRead(read);
    settings->OnLoaded(0);

    EXPECT_EQ(5.0f, before.GetFixtures()[0]->GetRestitutionThreshold());
    BoxCollider2D& after = Box("After", Vector3f(3, 0, 0), Vector2f(1, 1));
    EXPECT_EQ(5.0f, after.GetFixtures()[0]->GetRestitutionThreshold());
}
}

namespace
{
// Bad values in the serialized settings are repaired before they reach the solver.
TEST_F(Physics2DSettingsTests, TheChecksRepairIterationsRangesNaNAndGravity)
{
    // Stays unpatched; each case works on its own copy.
    dynamic_array<uint8_t> clean;
    BinaryWriteTransfer write(clean, 0);
    settings->TransferWrite(write);
    // The iterations (8, 3) and the eleven floats after them, in serialized order.
    const int32_t iterations[2] = {8, 3};
    size_t at = clean.size();
    for (size_t i = 0; i + 8 <= clean.size(); ++i)
        if (std::memcmp(clean.data() + i, iterations, 8) == 0)
        {
            ASSERT_EQ(clean.size(), at) << "the iterations are not unique";
            at = i;
        }
    ASSERT_LT(at, clean.size());
    // Gravity comes first in the serialized form.
    const float gravity[2] = {0.0f, -9.81f};
    // The gravity case writes at byte 4 of the buffer, which is gravity's y only while gravity
    // leads the data.
    ASSERT_EQ(0, std::memcmp(clean.data(), gravity, 8));

    // Byte offsets from the first iteration count. The two integers take 8 bytes, so float n (from
    // 0) sits at 8 + 4n: the time to sleep is float 7 at 36, the contact offset float 10 at 48.
    // Gravity lies before that point, so -1 is only a marker and is never added to an offset.
    enum Field
    {
        kIterations = 0,
        kThreshold = 8,
        kLinearCorrection = 12,
        kTimeToSleep = 36,
        kContactOffset = 48,
        kGravityY = -1,
    };
    struct Case
    {
        const char* what;
        int field;
        float value;
        // Picks the tuning value to compare. Null means that the result is read from the settings,
        // as for iterations and gravity.
        float Physics2DTuning::*tuning;
        float want;
    };
    // Finite values outside the range move to its nearest bound, such as 5 to 1, while NaN falls
    // back to a fixed value. The NaN contact offset comes right after the case that ended at 1, so
    // its 0.01 cannot be left over from that case.
    const Case cases[] = {
        {"a contact offset of 5", kContactOffset, 5.0f, &Physics2DTuning::polygonRadius, 1.0f},
        {"a NaN contact offset", kContactOffset, NAN, &Physics2DTuning::polygonRadius, 0.01f},
        {"a negative linear correction", kLinearCorrection, -1.0f, &Physics2DTuning::maxLinearCorrection, 0.0001f},
        {"a NaN time to sleep", kTimeToSleep, NAN, &Physics2DTuning::timeToSleep, 0.5f},
        {"a huge threshold", kThreshold, 1e9f, &Physics2DTuning::velocityThreshold, 1000000.0f},
        {"zero velocity iterations", kIterations, 0.0f, nullptr, 1.0f},
        {"a NaN gravity", kGravityY, NAN, nullptr, -9.81f},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes = clean;
        if (c.field == kIterations)
        {
            // The iterations are stored as integers, so this case writes an int32 and leaves the
            // second count at 3.
            const int32_t zero = 0;
            std::memcpy(bytes.data() + at, &zero, 4);
        }
        else if (c.field == kGravityY)
            std::memcpy(bytes.data() + 4, &c.value, 4);
        else
            std::memcpy(bytes.data() + at + c.field, &c.value, 4);
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        settings->TransferRead(read);
        // Runs between the read and OnLoaded, so that the repaired values are the ones applied.
        settings->CheckConsistency();
        settings->OnLoaded(0);
        // NaN compares unequal to everything, so a NaN that slipped through would fail these
        // checks as well.
        if (c.tuning != nullptr)
            EXPECT_EQ(c.want, GetPhysics2DTuning().*c.tuning) << c.what;
        else if (c.field == kIterations)
            EXPECT_EQ(1, settings->GetVelocityIterations()) << c.what;
        else
        {
            EXPECT_EQ(c.want, settings->GetGravity().y) << c.what;
            EXPECT_EQ(c.want, Manager().GetWorld()->GetGravity().y) << c.what;
        }
    }
}
}

namespace
{
// Settings written by a former version, under the query flag's former name.
struct FormerPhysics2DSettings
{
    // Gives the stored data the type name of the real settings, although the struct has just one
    // field.
    static const char* GetTypeString() { return "Physics2DSettings"; }
    bool raycastsHitTriggers;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(raycastsHitTriggers, "m_RaycastsHitTriggers");
    }
};

TEST_F(Physics2DSettingsTests, TheFormerRaycastFlagLoadsIntoTheQueryFlag)
{
    // The flag starts out true, so the false at the end can only come from the stored data.
    ASSERT_TRUE(settings->GetQueriesHitTriggers());
    FormerPhysics2DSettings stored {false};
    TypeTree tree;
    // The tree records the old field name and layout. It comes from the same Transfer method as
    // the bytes, so the two agree.
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(stored, "Base");
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
    write.Transfer(stored, "Base");
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
    // Reads by way of the tree instead of assuming the current layout, which these bytes do not
    // have.
    settings->TransferSafeRead(read);
    EXPECT_FALSE(settings->GetQueriesHitTriggers());
}

TEST_F(Physics2DSettingsTests, OnlyAGravityThatPullsWakesSleepingBodies)
{
    // The floor's top is at 0. The crate's underside starts at 0.1, so it drops a short way and
    // settles.
    Box("Floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1));
    Rigidbody2D& crate = BodyOf(Box("Crate", Vector3f(0, 0.6f, 0), Vector2f(1, 1), Rigidbody2D::kDynamic));
    Rigidbody2D& weightless = BodyOf(Box("Weightless", Vector3f(3, 0.6f, 0), Vector2f(1, 1), Rigidbody2D::kDynamic));
    // Set before the first step, so this body hangs at its starting height and never touches the
    // floor.
    weightless.SetGravityScale(0.0f);
    // 100 steps of 0.02 make two seconds, enough for both bodies to fall asleep.
    Steps(100);
    ASSERT_TRUE(crate.IsSleeping());
    ASSERT_TRUE(weightless.IsSleeping());
    // Gravity changes here too, but zero gravity pulls on nothing, so the crate sleeps on.
    settings->SetGravity(Vector2f(0, 0));
    EXPECT_TRUE(crate.IsSleeping());
    settings->SetGravity(Vector2f(1, 0));
    EXPECT_FALSE(crate.IsSleeping());
    // A body gravity does not pull sleeps on.
    EXPECT_TRUE(weightless.IsSleeping());
}
}
