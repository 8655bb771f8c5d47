/*
 * Drives the script-side Transform and checks the results against numbers worked out by hand. Each
 * test makes its objects with Make, which returns script wrappers; Native goes back to the
 * engine's transform where a parent or an instance ID is needed. Calls on a wrapper change the
 * engine object behind it, so the steps of a test build on each other and their order matters.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Transform.h"

#include <string>
#include <vector>

namespace
{
using ZizavEngine::Quaternion;
using ZizavEngine::QuaternionMath;
using ZizavEngine::Space;
using ZizavEngine::Vector3;
using ScriptTransform = ZizavEngine::Transform;

// Compares component by component, so a failure names the axis that is off; the default tolerance
// of 1e-5 absorbs float rounding from the quaternion maths.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TransformApiTests : public NuboTest
{
protected:
    // The cast of the wrapper is unchecked: transformClass must name Transform or a class deriving
    // from it, as RectTransform does.
    ScriptTransform* Make(const char* name, Transform* parent = nullptr, const char* transformClass = "Transform")
    {
        GameObject& gameObject = MakeObject(name, parent, transformClass);
        return static_cast<ScriptTransform*>(Scripting::ScriptingWrapperFor(&gameObject.GetTransform()));
    }
    static Transform& Native(ScriptTransform* wrapper) { return *static_cast<Transform*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper)); }
};

TEST_F(TransformApiTests, TranslationsMoveAlongTheTransformsAxesUnlessTheWorldIsAsked)
{
    ScriptTransform* box = Make("Box");
    box->set_rotation(QuaternionMath::Euler(0, 90, 0));
    box->set_localScale(Vector3 {2, 2, 2});
    // Turned a quarter about y, its own x axis points along world -z; the scale is not applied.
    box->Translate(Vector3 {1, 0, 0});
    ExpectNear(box->get_position(), Vector3 {0, 0, -1});
    box->Translate(Vector3 {1, 0, 0}, Space::World);
    ExpectNear(box->get_position(), Vector3 {1, 0, -1});
    box->Translate(0, 1, 0, static_cast<Space>(7)); // anything but World is Self
    ExpectNear(box->get_position(), Vector3 {1, 1, -1});
    // Its own z axis points along world x after the turn, so two units forward take x from 1 to 3.
    box->Translate(0, 0, 2);
    ExpectNear(box->get_position(), Vector3 {3, 1, -1});
    ExpectNear(box->get_right(), Vector3 {0, 0, -1});
    ExpectNear(box->get_forward(), Vector3 {1, 0, 0});
    ExpectNear(box->get_up(), Vector3 {0, 1, 0});
}

TEST_F(TransformApiTests, RotationsTurnInTheirFrameAndEulerAnglesReadBackInDegrees)
{
    ScriptTransform* base = Make("Base");
    ScriptTransform* arm = Make("Arm", &Native(base));
    arm->Rotate(Vector3 {0, 90, 0});
    arm->Rotate(Vector3 {0, 90, 0});
    EXPECT_NEAR(QuaternionMath::Angle(arm->get_localRotation(), QuaternionMath::Euler(0, 180, 0)), 0.0f, 0.05f);

    // Under a parent turned about z, a world turn about y is not the same as a local one.
    base->set_rotation(QuaternionMath::Euler(0, 0, 90));
    // Back to identity, so the arm's world rotation is just its parent's when the next turn is
    // applied.
    arm->set_localRotation(QuaternionMath::get_identity());
    arm->Rotate(Vector3 {0, 30, 0}, Space::World);
    // A world turn multiplies from the left of the world rotation, here the parent's 90 degrees
    // about z; a local turn would multiply from the right and give another result.
    EXPECT_NEAR(QuaternionMath::Angle(arm->get_rotation(), QuaternionMath::Euler(0, 30, 0) * QuaternionMath::Euler(0, 0, 90)), 0.0f, 0.05f);
    arm->set_localRotation(QuaternionMath::get_identity());
    arm->Rotate(Vector3 {0, 1, 0}, 30.0f); // about its own up axis
    EXPECT_NEAR(QuaternionMath::Angle(arm->get_localRotation(), QuaternionMath::Euler(0, 30, 0)), 0.0f, 0.05f);
    const Quaternion before = arm->get_rotation();
    arm->Rotate(Vector3 {1, 0, 0}, 0.0f, Space::World);
    EXPECT_NEAR(QuaternionMath::Angle(arm->get_rotation(), before), 0.0f, 0.01f);

    // 450 degrees is one full turn and 90 more, and reads back as 90.
    base->set_eulerAngles(Vector3 {0, 450, 0});
    ExpectNear(base->get_eulerAngles(), Vector3 {0, 90, 0}, 0.01f);
    arm->set_localEulerAngles(Vector3 {10, 0, 0});
    ExpectNear(arm->get_localEulerAngles(), Vector3 {10, 0, 0}, 0.01f);
}

TEST_F(TransformApiTests, PointsAndDirectionsCrossBetweenLocalAndWorldSpace)
{
    ScriptTransform* base = Make("Base");
    base->set_position(Vector3 {10, 0, 0});
    base->set_rotation(QuaternionMath::Euler(0, 90, 0));
    base->set_localScale(Vector3 {2, 2, 2});
    // Scale, then rotation, then position: (1, 0, 0) becomes (2, 0, 0), then (0, 0, -2), then (10,
    // 0, -2).
    ExpectNear(base->TransformPoint(Vector3 {1, 0, 0}), Vector3 {10, 0, -2});
    ExpectNear(base->InverseTransformPoint(Vector3 {10, 0, -2}), Vector3 {1, 0, 0});
    ExpectNear(base->InverseTransformPoint(10, 0, -2), Vector3 {1, 0, 0});
    // A direction takes the rotation alone: the length stays 1 in spite of the scale of 2, and the
    // position adds nothing.
    ExpectNear(base->TransformDirection(Vector3 {1, 0, 0}), Vector3 {0, 0, -1});
    ExpectNear(base->InverseTransformDirection(Vector3 {0, 0, -1}), Vector3 {1, 0, 0});
}

TEST_F(TransformApiTests, SiblingsReorderAndTheEnumeratorRereadsTheChildCount)
{
    ScriptTransform* base = Make("Base");
    ScriptTransform* a = Make("A", &Native(base));
    ScriptTransform* b = Make("B", &Native(base));
    ScriptTransform* c = Make("C", &Native(base));
    // A, B, C becomes C, A, B, and then C, B, A once A goes last.
    c->SetAsFirstSibling();
    a->SetAsLastSibling();
    std::vector<ScriptTransform*> order;
    System::Collections::IEnumerator* children = base->GetEnumerator();
    EXPECT_STREQ(do2rur_class_get_name(do2rur_object_get_class(dynamic_cast<System::Object*>(children))), "Enumerator");
    while (children->MoveNext())
        order.push_back(static_cast<ScriptTransform*>(children->get_Current()));
    EXPECT_EQ((std::vector<ScriptTransform*> {c, b, a}), order);
    // Past the end, the current child is out of bounds; after a reset the walk starts again.
    EXPECT_THROW(children->get_Current(), plat::do2rur::ManagedException);
    children->Reset();
    ASSERT_TRUE(children->MoveNext());
    EXPECT_EQ(children->get_Current(), c);
    System::Collections::IEnumerator* none = a->GetEnumerator();
    EXPECT_FALSE(none->MoveNext());
}

TEST_F(TransformApiTests, ARectTransformsParentPropertyWarnsAndStillKeepsTheWorldValues)
{
    ScriptTransform* base = Make("Base");
    // Away from the origin, so that keeping local values would show: the panel would end at (5, 0,
    // 0) and not stay at (0, 0, 0).
    base->set_position(Vector3 {5, 0, 0});
    ScriptTransform* plain = Make("Plain");
    ScriptTransform* panel = Make("Panel", nullptr, "RectTransform");
    ASSERT_EQ(do2rur_object_get_class(panel), ZizavEngine::RectTransform::StaticClass());
    // Drops messages logged while the objects were made, so the counts below belong to set_parent.
    log.Clear();
    plain->set_parent(base);
    EXPECT_EQ(log.Count(), 0u);
    panel->set_parent(base);
    // Has to stop the test on a mismatch, as back() on the next line needs at least one entry.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Logs().back().instanceID, Native(panel).GetInstanceID());
    EXPECT_EQ(panel->get_parent(), base);
    ExpectNear(panel->get_position(), Vector3 {0, 0, 0});
}
}
