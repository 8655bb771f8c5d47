/*
 * Checks draw order, hit tests, layer masks and delayed registration, using an element with a
 * fixed rectangle whose draw only logs its instance ID. A new element is known to the layer only
 * after a draw, so the tests call Draw before they expect a hit. The log is shared by the tests
 * and emptied during set-up.
 */
#include "Runtime/Camera/effects/GUILayer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoopTesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int32_t>& DrawOrder()
{
    static std::vector<int32_t> order;
    return order;
}

// Covers a fixed pixel rectangle; records its draws.
class BoxElement : public GUIElement
{
    DECLARE_OBJECT_CLASS(BoxElement, GUIElement)
public:
    BoxElement(MemLabelId label, ObjectCreationMode mode)
        : GUIElement(label, mode) {}
    void DrawElement(const Rectf&) override { DrawOrder().push_back(GetInstanceID()); }
    Rectf ComputeScreenRect(const Rectf&) override { return rect; }
    // Covers 10 to 30 on both axes whatever the camera. Boxes left at this value overlap fully, so
    // z alone decides between them.
    Rectf rect = Rectf(10, 10, 20, 20);
};
RuntimeTypeInfo BoxElement::s_RuntimeTypeInfo;

class GUILayerTests : public CameraScreenTests
{
protected:
    void RegisterTestClasses() override
    {
        CameraScreenTests::RegisterTestClasses();
        GUIElement::RegisterClass();
        GUILayer::RegisterClass();
        RegisterObjectClass<BoxElement>(5401, "BoxElement");
    }
    void SetUp() override
    {
        CameraScreenTests::SetUp();
        // The log is static and outlives the fixture; IDs from an earlier test would otherwise
        // spoil the comparisons.
        DrawOrder().clear();
        GameObject& eye = CreateGameObjectWithComponents("Eye", "Transform", "Camera", "GUILayer", nullptr);
        camera = eye.QueryComponent<Camera>();
        layer = eye.QueryComponent<GUILayer>();
    }
    BoxElement& MakeElement(float z, int gameObjectLayer = 0)
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Element", "Transform", "BoxElement", nullptr);
        gameObject.SetLayer(gameObjectLayer);
        gameObject.GetTransform().SetLocalPosition(Vector3f(0, 0, z));
        return *gameObject.QueryComponent<BoxElement>();
    }
    // The default mask has all bits set, so elements of every layer are drawn.
    void Draw(uint32_t mask = ~0u) { GUILayer::DrawElements(Rectf(0, 0, 320, 200), mask); }

    Camera* camera = nullptr;
    GUILayer* layer = nullptr;
};

TEST_F(GUILayerTests, HigherZDrawsLastAndWinsTheHitTest)
{
    // Made in the opposite order to their z, so drawing by order of creation would fail the check.
    BoxElement& front = MakeElement(2);
    BoxElement& back = MakeElement(1);
    Draw();
    EXPECT_EQ((std::vector<int32_t> {back.GetInstanceID(), front.GetInstanceID()}), DrawOrder());
    EXPECT_EQ(&front, layer->HitTest(Vector3f(15, 15, 0)));
    // Left and bottom edges are inside, right and top ones outside.
    EXPECT_EQ(&front, layer->HitTest(Vector3f(10, 10, 0)));
    EXPECT_EQ(nullptr, layer->HitTest(Vector3f(30, 15, 0)));
    EXPECT_EQ(nullptr, layer->HitTest(Vector3f(15, 30, 0)));
    // Outside the camera's view nothing is hit.
    EXPECT_EQ(nullptr, layer->HitTest(Vector3f(-5, 15, 0)));
}

TEST_F(GUILayerTests, LayerTwoIsDrawnButNeverHitAndAnEmptyMaskDrawsNothing)
{
    BoxElement& ignored = MakeElement(1, 2);
    Draw();
    EXPECT_EQ(std::vector<int32_t> {ignored.GetInstanceID()}, DrawOrder());
    // The hit test strips layer 2 from the camera's mask, while the draw above used its mask as
    // given.
    EXPECT_EQ(nullptr, layer->HitTest(Vector3f(15, 15, 0)));
    DrawOrder().clear();
    // No layer's bit is in a mask of 0; the element is still registered but skipped.
    Draw(0);
    EXPECT_TRUE(DrawOrder().empty());
}

TEST_F(GUILayerTests, ChangesWaitForTheNextDraw)
{
    BoxElement& element = MakeElement(1);
    // The add is still queued, and a hit test does not apply it.
    EXPECT_EQ(nullptr, layer->HitTest(Vector3f(15, 15, 0)));
    Draw();
    EXPECT_EQ(&element, layer->HitTest(Vector3f(15, 15, 0)));
    // Off and on again within a frame: still registered.
    element.SetEnabled(false);
    // Queues an add behind the remove; applied in that order, they leave the element registered.
    element.SetEnabled(true);
    Draw();
    EXPECT_EQ(&element, layer->HitTest(Vector3f(15, 15, 0)));
    element.SetEnabled(false);
    // The remove is only queued, so the disabled element can still be hit until the next draw.
    EXPECT_EQ(&element, layer->HitTest(Vector3f(15, 15, 0)));
    Draw();
    EXPECT_EQ(nullptr, layer->HitTest(Vector3f(15, 15, 0)));
}
}
