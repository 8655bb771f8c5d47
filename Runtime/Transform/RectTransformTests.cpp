/*
 * Checks rect transforms on small hierarchies: placement by anchors and pivot, folding of
 * transform moves, message order, re-parenting, serialization and the animation binding. Most
 * tests hang a panel under a 200 by 100 canvas and compare with values worked out by hand.
 * Recording components log the messages they receive into one shared list, which a test clears
 * once its setup is done so that only the step under test shows up.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Transform/RectTransformPropertyBinding.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>

namespace
{
// Filled by both recorders in order of arrival, so comparing the whole list checks the order of
// messages as well as their receivers.
std::vector<std::string> s_Dimensions;

void RecordDimensions(Object* receiver, int, MessageData&)
{
    s_Dimensions.push_back(static_cast<Zizav::Component*>(receiver)->GetName());
}

void RecordRemoved(Object* receiver, int, MessageData&)
{
    s_Dimensions.push_back(std::string(static_cast<Zizav::Component*>(receiver)->GetName()) + " removed");
}

class RectTransformTests : public GameObjectTest
{
protected:
    void RegisterMessageCallbacks() override
    {
        // The list is static and outlives a fixture, so entries of an earlier test are dropped
        // here.
        s_Dimensions.clear();
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnRectTransformDimensionsChange, &RecordDimensions, nullptr);
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnRectTransformRemoved, &RecordRemoved, nullptr);
    }

    // The recording component gets the same name as its game object, which lets a log entry tell
    // whose message it was. The object is made with a RectTransform as its transform, which the
    // cast relies on.
    UI::RectTransform& MakeRect(const char* name, Transform* parent = nullptr)
    {
        GameObject& gameObject = MakeObject(name, parent, "RectTransform");
        AddComponentOf<RecordingComponent>(gameObject, name);
        return static_cast<UI::RectTransform&>(gameObject.GetTransform());
    }

    // A parent whose rect is (0, 0, 200, 100).
    UI::RectTransform& MakeCanvas()
    {
        UI::RectTransform& canvas = MakeRect("Canvas");
        // A pivot of zero puts the rect's lower corner at the local origin; the default pivot of
        // 0.5 would give (-100, -50) instead.
        canvas.SetPivot(Vector2f(0, 0));
        canvas.SetSizeDelta(Vector2f(200, 100));
        return canvas;
    }
};

void ExpectRect(const Rectf& expected, const Rectf& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.width, actual.width);
    EXPECT_FLOAT_EQ(expected.height, actual.height);
}
}

TEST_F(RectTransformTests, AnchoredPositionPlacesThePivot)
{
    UI::RectTransform& canvas = MakeCanvas();
    ExpectRect(Rectf(0, 0, 200, 100), canvas.GetRect());
    UI::RectTransform& panel = MakeRect("Panel", &canvas);
    EXPECT_TRUE(panel.SetAnchoredPosition(Vector2f(10, 20)));
    // The default anchors meet at the middle of the parent rect, (100, 50), and the anchored
    // position (10, 20) is added to that.
    EXPECT_EQ(Vector3f(110, 70, 0), panel.GetLocalPosition());
    // The rect is relative to the pivot: a size of 100 with a pivot of 0.5 starts at -50.
    ExpectRect(Rectf(-50, -50, 100, 100), panel.GetRect());
}

TEST_F(RectTransformTests, StretchedAnchorsSpanTheParent)
{
    UI::RectTransform& canvas = MakeCanvas();
    UI::RectTransform& panel = MakeRect("Panel", &canvas);
    panel.SetAnchorMin(Vector2f(0, 0));
    panel.SetAnchorMax(Vector2f(1, 1));
    panel.SetSizeDelta(Vector2f(0, 0));
    // The anchors span 200 by 100 and the size delta adds nothing. The centred pivot puts the
    // lower corner at -0.5 * 200 = -100 and -0.5 * 100 = -50.
    ExpectRect(Rectf(-100, -50, 200, 100), panel.GetRect());
    EXPECT_EQ(Vector3f(100, 50, 0), panel.GetLocalPosition());
}

TEST_F(RectTransformTests, SettingTheSameValueReportsNoChange)
{
    UI::RectTransform& canvas = MakeCanvas();
    UI::RectTransform& panel = MakeRect("Panel", &canvas);
    EXPECT_TRUE(panel.SetSizeDelta(Vector2f(30, 40)));
    // The first set did change the size and sent messages, so they are dropped before the repeat.
    s_Dimensions.clear();
    EXPECT_FALSE(panel.SetSizeDelta(Vector2f(30, 40)));
    EXPECT_TRUE(s_Dimensions.empty());
    EXPECT_TRUE(panel.SetAnchoredPosition(Vector2f(1, 1)));
    EXPECT_FALSE(panel.SetAnchoredPosition(Vector2f(1, 1)));
    // Within ten units in the last place counts as equal.
    EXPECT_FALSE(panel.SetAnchoredPosition(Vector2f(std::nextafter(1.0f, 2.0f), 1)));
}

TEST_F(RectTransformTests, TransformMovesFoldIntoTheAnchoredPosition)
{
    UI::RectTransform& canvas = MakeCanvas();
    UI::RectTransform& panel = MakeRect("Panel", &canvas);
    panel.SetLocalPosition(Vector3f(150, 60, 5));
    // The anchor point (100, 50) is subtracted from (150, 60); z has no part in it. The getter
    // must already see the move, as no update is called in between.
    EXPECT_EQ(Vector2f(50, 10), panel.GetAnchoredPosition());
    panel.SetPosition(Vector3f(20, 30, 0));
    UI::RectTransform::UpdateRectTransforms();
    // The canvas sits at the world origin with no scale, so the world position is also the local
    // one: (20, 30) minus (100, 50).
    EXPECT_EQ(Vector2f(-80, -20), panel.GetAnchoredPosition());
}

TEST_F(RectTransformTests, ChildrenHearOfTheParentsRectFirst)
{
    UI::RectTransform& canvas = MakeCanvas();
    UI::RectTransform& panel = MakeRect("Panel", &canvas);
    panel.SetAnchorMin(Vector2f(0, 0));
    panel.SetAnchorMax(Vector2f(1, 1));
    UI::RectTransform& child = MakeRect("Child", &panel);
    child.SetAnchorMin(Vector2f(0, 0));
    child.SetAnchorMax(Vector2f(1, 1));
    s_Dimensions.clear();

    canvas.SetSizeDelta(Vector2f(300, 100));
    // The deepest rect hears first and the canvas last, because each level updates its children
    // before it sends its own message.
    EXPECT_EQ((std::vector<std::string> {"Child", "Panel", "Canvas"}), s_Dimensions);
    // The size delta is still the default 100 and adds to the anchor span: 300 + 100 for the
    // panel, then 400 + 100 for the child.
    EXPECT_FLOAT_EQ(400.0f, panel.GetRect().width);
    EXPECT_FLOAT_EQ(500.0f, child.GetRect().width);
}

TEST_F(RectTransformTests, RemovalIsAnnouncedToTheWholeSubtree)
{
    UI::RectTransform& canvas = MakeCanvas();
    MakeRect("Panel", &canvas);
    s_Dimensions.clear();
    // Argument 0 announces nothing; with 1 the message goes from the canvas down, the opposite
    // order to a dimensions change.
    canvas.DeactivateComponent(0);
    EXPECT_TRUE(s_Dimensions.empty());
    canvas.DeactivateComponent(1);
    EXPECT_EQ((std::vector<std::string> {"Canvas removed", "Panel removed"}), s_Dimensions);
}

TEST_F(RectTransformTests, KeepingWorldValuesKeepsSizeAndPlace)
{
    UI::RectTransform& canvas = MakeCanvas();
    UI::RectTransform& other = MakeRect("Other", &canvas);
    // Both anchors at zero tie this rect to the canvas's lower corner, so its pivot lands at
    // exactly (30, 30).
    other.SetAnchorMin(Vector2f(0, 0));
    other.SetAnchorMax(Vector2f(0, 0));
    other.SetAnchoredPosition(Vector2f(30, 30));
    other.SetLocalScale(Vector3f(2, 2, 1));
    UI::RectTransform& panel = MakeRect("Panel", &canvas);
    panel.SetAnchoredPosition(Vector2f(40, -10));
    const Vector3f world = panel.GetPosition();

    ASSERT_TRUE(panel.SetParent(&other, Transform::kKeepWorldValues));
    EXPECT_TRUE(CompareApproximately(world, panel.GetPosition(), 1e-4f));
    // The new parent scales by 2, so a local scale of 0.5 keeps the world scale at 1.
    EXPECT_TRUE(CompareApproximately(Vector3f(0.5f, 0.5f, 1), panel.GetLocalScale(), 1e-5f));
    const Rectf rect = panel.GetRect();
    // The width is in the panel's own units and stays 100, as the local scale alone makes up for
    // the parent's.
    EXPECT_FLOAT_EQ(100.0f, rect.width);
    // The parent's anchors meet at its pivot, so the anchored position is the local position.
    EXPECT_TRUE(CompareApproximately(Vector2f(55, 5), panel.GetAnchoredPosition(), 1e-4f));
    // The panel was at (100 + 40, 50 - 10) = (140, 40) in the world. Taking off the parent's (30,
    // 30) and dividing by its scale of 2 gives (55, 5).
    EXPECT_TRUE(CompareApproximately(Vector3f(55, 5, 0), panel.GetLocalPosition(), 1e-4f));
}

TEST_F(RectTransformTests, SerializedFormFollowsTheTransformFields)
{
    UI::RectTransform& panel = MakeRect("Panel");
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    panel.TransferGenerateTypeTree(build);
    std::vector<std::string> fields;
    // Walks the root's direct children only, so the x and y inside each vector are not listed.
    for (int node = tree.FirstChild(0); node != TypeTree::kNoNode; node = tree.NextSibling(node))
        fields.push_back(tree.Name(node));
    EXPECT_EQ((std::vector<std::string> {"m_GameObject", "m_LocalRotation", "m_LocalPosition", "m_LocalScale", "m_Children", "m_Father", "m_AnchorMin",
                  "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta", "m_Pivot"}),
        fields);

    panel.SetAnchoredPosition(Vector2f(7, 8));
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, Transform::kTransferWithoutHierarchy);
    panel.TransferWrite(write);
    // 12 bytes for the game object reference, 40 for rotation (16), position (12) and scale (12),
    // and 40 for five vectors of 8. The flag leaves out the children and the father.
    EXPECT_EQ(12u + 40u + 40u, bytes.size());
    UI::RectTransform* copy = CreateObjectOfType<UI::RectTransform>();
    // The reader must get the same flag as the writer, or it would expect hierarchy fields that
    // are not in the bytes.
    BinaryReadTransfer read(bytes.data(), bytes.size(), Transform::kTransferWithoutHierarchy);
    copy->TransferRead(read);
    EXPECT_EQ(Vector2f(7, 8), copy->GetAnchoredPosition());
    EXPECT_EQ(Vector2f(100, 100), copy->GetSizeDelta());
}

TEST_F(RectTransformTests, OlderFilesNameTheAnchoredPositionPosition)
{
    UI::RectTransform& panel = MakeRect("Panel");
    panel.SetAnchoredPosition(Vector2f(-3, 9));
    TypeTree stored;
    // Built with the flag used for writing, since the checked read takes the layout of the bytes
    // from this tree.
    TypeTreeBuildTransfer build(stored, Transform::kTransferWithoutHierarchy);
    panel.TransferGenerateTypeTree(build);
    const int node = stored.FindChild(0, "m_AnchoredPosition");
    ASSERT_NE(TypeTree::kNoNode, node);
    // Only the name in the tree changes; the bytes keep their layout. The read can then find the
    // value only by accepting m_Position for the anchored position.
    stored.SetNodeNames(node, "Vector2f", "m_Position");
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, Transform::kTransferWithoutHierarchy);
    panel.TransferWrite(write);

    UI::RectTransform* copy = CreateObjectOfType<UI::RectTransform>();
    CheckedReadTransfer read(stored, bytes.data(), bytes.size(), Transform::kTransferWithoutHierarchy);
    copy->TransferSafeRead(read);
    EXPECT_EQ(Vector2f(-3, 9), copy->GetAnchoredPosition());
}

TEST(RectTransformCompare, TenUnitsInTheLastPlace)
{
    struct Case
    {
        float a;
        float b;
        bool equal;
    };
    float tenAbove = 1.0f;
    float elevenAbove = 1.0f;
    for (int i = 0; i < 10; ++i)
        tenAbove = std::nextafter(tenAbove, 2.0f);
    // One more step from the tenth neighbour of 1.0 gives the eleventh, the first that must count
    // as different.
    elevenAbove = std::nextafter(tenAbove, 2.0f);
    // The zeros differ in their sign bit but compare equal. The tiny pair lies one step either
    // side of zero, yet its signs differ and its values are unequal, so closeness does not help.
    const Case cases[] = {{1.0f, tenAbove, true}, {1.0f, elevenAbove, false}, {0.0f, -0.0f, true}, {1e-45f, -1e-45f, false}, {-2.0f, -2.0f, true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, UI::CompareApproximatelyULP(c.a, c.b)) << c.a << " " << c.b;
}

// Each of the eleven animatable values is found by its path, bound on a rect transform, and
// written and read back through the binding; a write moves the rect value it names only.
TEST_F(RectTransformTests, ThePropertyBindingWritesAndReadsEachAnimatableValue)
{
    UI::RectTransform& canvas = MakeCanvas();
    UI::RectTransform& panel = MakeRect("Panel", &canvas);
    // Made directly instead of through the initialization, so the test needs no animation module.
    const UI::RectTransformPropertyBinding binding;
    struct Case
    {
        const char* path;
        float value;
        float (*read)(UI::RectTransform&);
    };
    // Each reader calls the rect transform's own getter, so a path wired to the wrong component or
    // value fails even if the binding reads back what it wrote. The values differ from the
    // defaults, so a write that does nothing fails too.
    const Case cases[] = {
        {"m_LocalPosition.z", 7.0f, [](UI::RectTransform& r) { return r.GetLocalPosition().z; }},
        {"m_AnchoredPosition.x", 12.0f, [](UI::RectTransform& r) { return r.GetAnchoredPosition().x; }},
        {"m_AnchoredPosition.y", -4.0f, [](UI::RectTransform& r) { return r.GetAnchoredPosition().y; }},
        {"m_AnchorMin.x", 0.25f, [](UI::RectTransform& r) { return r.GetAnchorMin().x; }},
        {"m_AnchorMin.y", 0.125f, [](UI::RectTransform& r) { return r.GetAnchorMin().y; }},
        {"m_AnchorMax.x", 0.75f, [](UI::RectTransform& r) { return r.GetAnchorMax().x; }},
        {"m_AnchorMax.y", 0.625f, [](UI::RectTransform& r) { return r.GetAnchorMax().y; }},
        {"m_SizeDelta.x", 30.0f, [](UI::RectTransform& r) { return r.GetSizeDelta().x; }},
        {"m_SizeDelta.y", 20.0f, [](UI::RectTransform& r) { return r.GetSizeDelta().y; }},
        {"m_Pivot.x", 0.0f, [](UI::RectTransform& r) { return r.GetPivot().x; }},
        {"m_Pivot.y", 1.0f, [](UI::RectTransform& r) { return r.GetPivot().y; }},
    };
    for (const Case& c : cases)
    {
        GenericBinding record {0, false};
        ASSERT_TRUE(binding.GenerateBinding(EngineString(c.path), false, record)) << c.path;
        BoundCurve bound;
        bound.targetObject = &panel;
        // The bind answers with the type of the bound value; a case that fails to bind ends the
        // test before anything is written.
        ASSERT_EQ(&PlainTypes::Float, binding.BindValue(panel, record, bound)) << c.path;
        const Vector2f sizeBefore = panel.GetSizeDelta();
        binding.SetFloatValue(bound, c.value);
        EXPECT_FLOAT_EQ(c.value, c.read(panel)) << c.path;
        EXPECT_FLOAT_EQ(c.value, binding.GetFloatValue(bound)) << c.path;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. Anchor and pivot writes may change the rect, but must leave the size delta as it
        // was.
        if (std::string(c.path).rfind("m_SizeDelta", 0) != 0)
        {
            EXPECT_FLOAT_EQ(sizeBefore.x, panel.GetSizeDelta().x) << c.path;
            EXPECT_FLOAT_EQ(sizeBefore.y, panel.GetSizeDelta().y) << c.path;
        }
    }
    GenericBinding unknown {0, false};
    // Of the local position only z is bound; x and y follow from the anchored position and have no
    // path of their own.
    EXPECT_FALSE(binding.GenerateBinding(EngineString("m_LocalPosition.x"), false, unknown));
    // The path is a known one, so the refusal comes from asking for an object reference curve on a
    // float.
    EXPECT_FALSE(binding.GenerateBinding(EngineString("m_Pivot.x"), true, unknown)) << "no object references";
    EXPECT_TRUE(binding.BoundCurveToPropertyPath(BoundCurve {}).empty());
}
