#include "Modules/Physics2D/Physics2DScriptClasses.h"

#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// This program has no 2D physics assembly: every entry is null, the required ones are reported
// once each by kind, the optional ones ("find") not at all.
TEST(Physics2DScriptClasses, WithoutTheAssemblyTheRequiredEntriesAreReportedAndTheOptionalOnesAreNot)
{
    CleanupPhysics2DScriptClasses();
    ScopedLogCapture logs;
    const Physics2DScriptClasses& table = GetPhysics2DScriptClasses();
    EXPECT_EQ(&table, &GetPhysics2DScriptClasses());
    EXPECT_EQ(nullptr, table.collision2D);
    EXPECT_EQ(nullptr, table.contactPoint2D);
    EXPECT_EQ(nullptr, table.physics2DRaycast);
    EXPECT_EQ(nullptr, table.physics2DGetRayIntersectionAll);
    EXPECT_EQ(nullptr, table.raycastHit2D);
    EXPECT_EQ((std::vector<std::string> {"Unable to find type [ZizavEngine.Physics2DModule.dll]ZizavEngine.Collision2D",
                  "Unable to find method Raycast in [ZizavEngine.Physics2DModule.dll]ZizavEngine.Physics2D",
                  "Unable to find method GetRayIntersectionAll in [ZizavEngine.Physics2DModule.dll]ZizavEngine.Physics2D"}),
        logs.Errors());
    CleanupPhysics2DScriptClasses();
}
}
