/*
 * Drives the script-side RectTransform and RectOffset classes through their bindings and checks
 * the geometry, the exceptions raised and who frees the offset block. The fixture builds native
 * objects and hands back their script wrappers, so a test calls what a script would call. Handlers
 * and the list of noted events are static and outlive a test, so the fixture removes the handler
 * after each test and the list is cleared before use.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Transform/RectTransform.h"
#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"

#include <string>
#include <vector>

namespace
{
using ZizavEngine::RectTransform;
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;

// A list created on first use and shared by the tests, because the plain function that fills it
// has no access to a fixture.
std::vector<std::string>& Reapplied()
{
    static std::vector<std::string> reapplied;
    return reapplied;
}

// Notes whether the event arrived with an object or with null, so a lost argument would show in
// the comparison.
void NoteReapply(RectTransform* driven)
{
    Reapplied().push_back(driven != nullptr ? "driven" : "null");
}

// Runs the call and gives the class name of the script exception it raised, or an empty string
// when it raised none. The target is passed as an argument because a lambda converts to a plain
// function pointer only when it captures nothing.
std::string RaisedClassName(void (*call)(RectTransform*), RectTransform* target)
{
    try
    {
        call(target);
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return "";
}

class RectTransformBindingsTests : public NuboTest
{
protected:
    void TearDown() override
    {
        // The event is a static field, so a handler left here would also be called in later tests.
        RectTransform::reapplyDrivenProperties = nullptr;
        NuboTest::TearDown();
    }

    // The object is made with a RectTransform in place of the plain transform, and the cast of the
    // wrapper relies on that. The parent is the native transform, not its script wrapper.
    RectTransform* MakeRect(const char* name, Transform* parent = nullptr)
    {
        GameObject& gameObject = MakeObject(name, parent, "RectTransform");
        return static_cast<RectTransform*>(Scripting::ScriptingWrapperFor(&gameObject.GetTransform()));
    }
};

TEST_F(RectTransformBindingsTests, LocalCornersRunClockwiseFromTheBottomLeft)
{
    RectTransform* rect = MakeRect("Panel");
    ASSERT_NE(rect, nullptr);
    // With the pivot in the middle, a 100 by 50 rectangle reaches from -50 to 50 across and from
    // -25 to 25 up.
    rect->set_sizeDelta(Vector2 {100, 50});
    rect->set_pivot(Vector2 {0.5f, 0.5f});
    plat::do2rur::Array<Vector3>* corners = plat::do2rur::NewArray<Vector3>(4);
    rect->GetLocalCorners(corners);
    const float expected[4][2] = {{-50, -25}, {-50, 25}, {50, 25}, {50, -25}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ((*corners)[i].x, expected[i][0]) << i;
        EXPECT_EQ((*corners)[i].y, expected[i][1]) << i;
        EXPECT_EQ((*corners)[i].z, 0.0f) << i;
    }
    // An array with fewer than four places is refused as a whole: one message is logged and the
    // first element keeps its initial zero.
    log.Clear();
    plat::do2rur::Array<Vector3>* shortArray = plat::do2rur::NewArray<Vector3>(3);
    rect->GetLocalCorners(shortArray);
    EXPECT_EQ((*shortArray)[0].x, 0.0f);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(RectTransformBindingsTests, WorldCornersGoThroughTheParentsPlacementAndScale)
{
    RectTransform* parent = MakeRect("Canvas");
    parent->set_position(Vector3 {10, 20, 5});
    parent->set_localScale(Vector3 {2, 3, 1});
    // The parent is at hand as a script wrapper, so its native pointer is taken out first.
    RectTransform* rect = MakeRect("Panel", static_cast<Transform*>(Scripting::GetCachedPtrFromScriptingWrapper(parent)));
    rect->set_localPosition(Vector3 {1, 0, 0});
    rect->set_sizeDelta(Vector2 {100, 50});
    rect->set_pivot(Vector2 {0.5f, 0.5f});
    plat::do2rur::Array<Vector3>* corners = plat::do2rur::NewArray<Vector3>(4);
    rect->GetWorldCorners(corners);
    // Each corner is moved by the local position, scaled by the parent, then moved by the parent's
    // position. The bottom left is (-50 + 1) * 2 + 10 = -88 and -25 * 3 + 20 = -55; the top right
    // is 51 * 2 + 10 = 112 and 25 * 3 + 20 = 95.
    const float expected[4][2] = {{-88, -55}, {-88, 95}, {112, 95}, {112, -55}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ((*corners)[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ((*corners)[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ((*corners)[i].z, 5.0f) << i;
    }
    // The x translation is 10 + 1 * 2 = 12, and the inverse matrix undoes the scale of 2 with 0.5.
    EXPECT_EQ(rect->get_localToWorldMatrix().m03, 12.0f);
    EXPECT_EQ(rect->get_worldToLocalMatrix().m00, 0.5f);

    log.Clear();
    plat::do2rur::Array<Vector3>* shortArray = plat::do2rur::NewArray<Vector3>(2);
    (*shortArray)[0] = Vector3 {7, 7, 7};
    // The short array and the null array log one message each. The 7 put in beforehand would
    // reveal even a write of zero.
    rect->GetWorldCorners(shortArray);
    rect->GetWorldCorners(nullptr);
    EXPECT_EQ((*shortArray)[0].x, 7.0f);
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(RectTransformBindingsTests, InsetFromAnEdgeAndSizeWithTheCurrentAnchors)
{
    RectTransform* parent = MakeRect("Parent");
    parent->set_sizeDelta(Vector2 {400, 300});
    RectTransform* child = MakeRect("Child", static_cast<Transform*>(Scripting::GetCachedPtrFromScriptingWrapper(parent)));
    child->set_pivot(Vector2 {0.5f, 0.5f});
    // Both x anchors go to the right edge. The pivot sits half the size further in than the inset:
    // -(10 + 40 * 0.5) = -30.
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, 40);
    EXPECT_EQ(child->get_anchorMin().x, 1.0f);
    EXPECT_EQ(child->get_anchorMax().x, 1.0f);
    EXPECT_EQ(child->get_sizeDelta().x, 40.0f);
    EXPECT_EQ(child->get_anchoredPosition().x, -30.0f);
    EXPECT_EQ(child->get_rect().m_Width, 40.0f);

    child->set_anchorMin(Vector2 {0.25f, 0});
    child->set_anchorMax(Vector2 {0.75f, 1});
    // The anchors span half of the parent's 400, which already gives the wanted 200, so the size
    // delta comes out as 0.
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 200);
    EXPECT_EQ(child->get_sizeDelta().x, 0.0f);
    EXPECT_EQ(child->get_rect().m_Width, 200.0f);
    // An axis outside the vector raises before anything is written.
    EXPECT_EQ(RaisedClassName([](RectTransform* r) { r->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(2), 5); }, child), "IndexOutOfRangeException");
    EXPECT_EQ(child->get_sizeDelta().x, 0.0f);
}

TEST_F(RectTransformBindingsTests, ADestroyedRectTransformRaisesAndTheEnginesReapplyReachesScripts)
{
    RectTransform* rect = MakeRect("Driven");
    RectTransform::add_reapplyDrivenProperties(RectTransform::ReapplyDrivenProperties::Bind<&NoteReapply>());
    Reapplied().clear();
    // What the engine's hook calls by name.
    ScriptCall call("ZizavEngine.CoreModule.dll", "ZizavEngine", "RectTransform", "SendReapplyDrivenProperties");
    call.AddObject(rect);
    call.Invoke(nullptr);
    EXPECT_EQ(Reapplied(), (std::vector<std::string> {"driven"}));
    // Clearing the cached pointer gives the wrapper the look of a destroyed object while the
    // native one stays for the fixture to remove.
    rect->m_CachedPtr.m_value = nullptr;
    EXPECT_EQ(RaisedClassName([](RectTransform* r) { r->get_rect(); }, rect), "NullReferenceException");
}
}

namespace
{
TEST_F(RectTransformBindingsTests, RectOffsetsShrinkRectanglesAndRefuseAMissingBlock)
{
    using ZizavEngine::RectOffset;
    RectOffset* offset = plat::do2rur::New<RectOffset>();
    offset->set_left(5);
    offset->set_right(3);
    offset->set_top(2);
    offset->set_bottom(4);
    EXPECT_EQ(offset->get_horizontal(), 8);
    EXPECT_EQ(offset->get_vertical(), 6);
    // The width is 100 - 5 - 3 = 92 and the height 50 - 2 - 4 = 44.
    const ZizavEngine::Rect shrunk = offset->Remove(ZizavEngine::Rect {0, 0, 100, 50});
    EXPECT_EQ(shrunk.m_XMin, 5.0f);
    EXPECT_EQ(shrunk.m_YMin, 2.0f);
    EXPECT_EQ(shrunk.m_Width, 92.0f);
    EXPECT_EQ(shrunk.m_Height, 44.0f);
    // Larger than the rectangle: negative, unclamped.
    EXPECT_EQ(offset->Remove(ZizavEngine::Rect {0, 0, 4, 4}).m_Width, -4.0f);
    EXPECT_EQ(offset->ToString()->ToUtf8(), "RectOffset (l:5 r:3 t:2 b:4)");
    // The second call finds the address already cleared and must not free the block again.
    offset->Cleanup();
    offset->Cleanup();

    // A style's block is its own; a block never made, or freed, raises "GetRef".
    RectOffset* borrowed = plat::do2rur::New<RectOffset>(static_cast<System::Object*>(offset), System::IntPtr {nullptr});
    try
    {
        borrowed->get_left();
        ADD_FAILURE() << "no exception";
    }
    catch (plat::do2rur::ManagedException& e)
    {
        EXPECT_EQ(e.Get()->get_Message()->ToUtf8(), "GetRef");
    }
    EXPECT_THROW(offset->get_top(), plat::do2rur::ManagedException);
}

// The native code reads the block address from the first field, so the declared order of the two
// fields matters.
TEST_F(RectTransformBindingsTests, ARectOffsetHoldsItsBlockThenItsOwnerAndFreesOnlyAnOwnedBlock)
{
    using ZizavEngine::RectOffset;
    std::vector<std::string> names;
    void* iterator = nullptr;
    // The iterator starts as null, is moved on by each call, and the loop ends when a null field
    // comes back.
    while (Do2rurField* field = do2rur_class_get_fields(RectOffset::StaticClass(), &iterator))
        names.push_back(do2rur_field_get_name(field));
    EXPECT_EQ(names, (std::vector<std::string> {"nativeOffsets", "sourceStyle"}));

    RectOffset* owner = plat::do2rur::New<RectOffset>();
    owner->set_left(7);
    RectOffset* borrowed = plat::do2rur::New<RectOffset>(static_cast<System::Object*>(owner), owner->nativeOffsets);
    // With an owner set, finalizing leaves the shared block alone, so the owner still reads 7.
    // Finalizing the owner then frees the block and clears its address.
    borrowed->Finalize();
    EXPECT_EQ(owner->get_left(), 7);
    owner->Finalize();
    EXPECT_EQ(owner->nativeOffsets.m_value, nullptr);
}
}
