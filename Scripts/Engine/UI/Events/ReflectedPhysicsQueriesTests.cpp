/*
 * Checks the lookups against a program with only one physics module registered: that module's
 * queries are bound and the others stay null.
 */
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/UI/Events/ReflectedPhysicsQueries.h"

#include <gtest/gtest.h>

namespace
{
using ZizavEngine::EventSystems::ReflectedPhysicsQueries;

// This program registers the 3D physics module's classes and not the 2D module's.
TEST(ReflectedPhysicsQueriesTests, OnlyTheQueriesOfTheRegisteredPhysicsModuleAreFoundAndTheInstanceStaysTheSame)
{
    // Registration comes first because the lookups run when the instance is first requested.
    RegisterZizavEnginePhysicsModule();
    ReflectedPhysicsQueries* queries = ReflectedPhysicsQueries::get_instance();
    EXPECT_EQ(queries, ReflectedPhysicsQueries::get_instance());
    EXPECT_NE(nullptr, queries->raycast3D);
    EXPECT_NE(nullptr, queries->raycastAll3D);
    EXPECT_NE(nullptr, queries->raycastNonAlloc3D);
    // Null is the expected answer for a module that is absent, not an error.
    EXPECT_EQ(nullptr, queries->raycast2D);
    EXPECT_EQ(nullptr, queries->rayIntersectionAll2D);
    EXPECT_EQ(nullptr, queries->rayIntersectionNonAlloc2D);
}
}
