#include "Modules/Physics/PhysicsScriptingClasses.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Scripts/Engine/modules/PhysicsModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A physics assembly without "ContactPoint", "RaycastHit", "Collider" and without a class
// "Physics", and one whose "Physics" inherits "RaycastAll" and declares two "Raycast".
namespace phystable
{
class BoxCollider : public System::Object
{
    DO2RUR_CLASS(BoxCollider, System::Object)
    DO2RUR_END
};
class Collision : public System::Object
{
    DO2RUR_CLASS(Collision, System::Object)
    DO2RUR_END
};
class PhysicsBase : public System::Object
{
    DO2RUR_CLASS(PhysicsBase, System::Object)
public:
    static int RaycastAll() { return 0; }
    DO2RUR_METHOD(RaycastAll)
    DO2RUR_END
};
class Physics : public PhysicsBase
{
    DO2RUR_CLASS(Physics, PhysicsBase)
public:
    static bool Raycast(float distance) { return distance > 0.0f; }
    DO2RUR_METHOD_AS(Raycast, bool (*)(float))
    static bool Raycast(float distance, int mask) { return distance > 0.0f && mask != 0; }
    DO2RUR_METHOD_AS(Raycast, bool (*)(float, int))
    DO2RUR_END
};
}

DO2RUR_DEFINE(phystable::BoxCollider, "PhysicsTableTests.dll", "ZizavEngine", "BoxCollider")
DO2RUR_DEFINE(phystable::Collision, "PhysicsTableTests.dll", "ZizavEngine", "Collision")
DO2RUR_DEFINE(phystable::PhysicsBase, "PhysicsTableMethods.dll", "ZizavEngine", "PhysicsBase")
DO2RUR_DEFINE(phystable::Physics, "PhysicsTableMethods.dll", "ZizavEngine", "Physics")

namespace
{
DO2RUR_ASSEMBLY(RegisterPhysicsTableTests, "PhysicsTableTests.dll")
{
    a.Reg<phystable::BoxCollider>().Reg<phystable::Collision>();
}
DO2RUR_ASSEMBLY(RegisterPhysicsTableMethods, "PhysicsTableMethods.dll")
{
    a.Reg<phystable::PhysicsBase>().Reg<phystable::Physics>();
}

bool Reports(const std::vector<std::string>& errors, const std::string& text)
{
    for (const std::string& error : errors)
        if (error == text)
            return true;
    return false;
}

TEST(PhysicsScriptingClasses, MissingClassesAndMethodsAreReportedByKind)
{
    RegisterPhysicsTableTests();
    PhysicsScriptingClasses table {};
    ScopedLogCapture logs;
    FillPhysicsScriptingClasses(table, "PhysicsTableTests.dll");
    const std::vector<std::string> errors = logs.Errors();
    EXPECT_TRUE(Reports(errors, "Unable to find type [PhysicsTableTests.dll]ZizavEngine.Collider"));
    EXPECT_TRUE(Reports(errors, "Unable to find method Raycast in [PhysicsTableTests.dll]ZizavEngine.Physics"));
    EXPECT_TRUE(Reports(errors, "Unable to find method RaycastAll in [PhysicsTableTests.dll]ZizavEngine.Physics"));
    EXPECT_FALSE(Reports(errors, "Unable to find type [PhysicsTableTests.dll]ZizavEngine.Physics"));
    EXPECT_FALSE(Reports(errors, "Unable to find type [PhysicsTableTests.dll]ZizavEngine.ContactPoint"));
    EXPECT_FALSE(Reports(errors, "Unable to find type [PhysicsTableTests.dll]ZizavEngine.RaycastHit"));
    EXPECT_EQ(nullptr, table.collider);
    EXPECT_EQ(nullptr, table.contactPoint);
    EXPECT_EQ(nullptr, table.raycastHit);
    EXPECT_EQ(nullptr, table.raycast);
    EXPECT_EQ(nullptr, table.raycastAll);
    EXPECT_EQ(FindClass("PhysicsTableTests.dll", "ZizavEngine", "Collision"), table.collision);
}

TEST(PhysicsScriptingClasses, TheFirstRaycastIsTakenAndABaseClassMethodIsFound)
{
    RegisterPhysicsTableMethods();
    PhysicsScriptingClasses table {};
    ScopedLogCapture logs;
    FillPhysicsScriptingClasses(table, "PhysicsTableMethods.dll");
    ASSERT_NE(nullptr, table.raycast);
    EXPECT_EQ(1, scripting_method_get_param_count(table.raycast));
    ASSERT_NE(nullptr, table.raycastAll);
    EXPECT_EQ(FindClass("PhysicsTableMethods.dll", "ZizavEngine", "PhysicsBase"), scripting_method_get_class(table.raycastAll));
    EXPECT_FALSE(Reports(logs.Errors(), "Unable to find method Raycast in [PhysicsTableMethods.dll]ZizavEngine.Physics"));
}

TEST(PhysicsScriptingClasses, TheModuleAssemblyFillsEveryEntryAndAClearMakesTheNextCallBuildAgain)
{
    RegisterZizavEnginePhysicsModule();
    ClearPhysicsScriptingClasses();
    ScopedLogCapture logs;
    PhysicsScriptingClasses& table = GetPhysicsScriptingClasses();
    EXPECT_TRUE(logs.Errors().empty());
    const ScriptingClassPtr collision = FindClass("ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Collision");
    EXPECT_EQ(collision, table.collision);
    EXPECT_NE(nullptr, table.contactPoint);
    EXPECT_NE(nullptr, table.controllerColliderHit);
    EXPECT_NE(nullptr, table.raycastHit);
    EXPECT_NE(nullptr, table.raycastAll);
    ClearPhysicsScriptingClasses();
    EXPECT_EQ(collision, GetPhysicsScriptingClasses().collision);
}
}
