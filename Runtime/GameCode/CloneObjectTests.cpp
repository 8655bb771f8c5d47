/*
 * Builds small scenes through the GameCodeTest fixture, clones objects in them and compares the
 * copies with their sources; the remap table is also tried on its own. ReferencingComponent stands
 * for a component that carries a reference and a value, TestAsset for an object without a game
 * object, which takes the path that copies one object alone. Several tests also look at the source
 * afterwards, because a copy must not change what it was made from. The position seen during
 * awakening reaches its test through a file-level variable.
 */
#include "Runtime/GameCode/CloneObject.h"

#include "Runtime/GameCode/GameCodeTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Written by whichever attached ReferencingComponent was last loaded with mode 4, and not reset
// between tests. A test that reads it has to cause such a load itself and expect a value that
// differs from the source's position.
Vector3f s_PositionSeenAtAwake;

// Holds a reference and a value; records where its transform was when it awoke.
class ReferencingComponent : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(ReferencingComponent, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    ReferencingComponent(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
    void OnLoaded(int mode) override
    {
        Super::OnLoaded(mode);
        // The pointer is tested first because a component can be loaded while it belongs to no
        // game object, and GetGameObject answers a reference, which needs one to exist.
        if (mode == 4 && GetGameObjectPtr() != nullptr)
            s_PositionSeenAtAwake = GetGameObject().GetTransform().GetPosition();
    }

    PPtr<Object> target;
    int32_t value = 0;
};

template<class TransferFunction>
void ReferencingComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Copies receive serialized state only, so a field left out here would keep its default in the
    // copy. The target is transferred as a PPtr, which lets the remap functor exchange its
    // instance ID for that of the copy.
    transfer.Transfer(target, "m_Target");
    transfer.Transfer(value, "m_Value");
}
IMPLEMENT_OBJECT_SERIALIZE(ReferencingComponent)

class TestAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(TestAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    TestAsset(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode) {}
    // Starts at 0, so a test has to set another value to tell a copied field from one that kept
    // its default.
    int32_t value = 0;
};

template<class TransferFunction>
void TestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "m_Value");
}
IMPLEMENT_OBJECT_SERIALIZE(TestAsset)
}
// The classes live in the unnamed namespace, but the language allows their static members to be
// defined here in the enclosing one. Without these definitions the link would fail.
RuntimeTypeInfo ReferencingComponent::s_RuntimeTypeInfo;
RuntimeTypeInfo TestAsset::s_RuntimeTypeInfo;

namespace
{
class CloneObjectTests : public GameCodeTest
{
protected:
    void RegisterMoreClasses() override
    {
        RegisterObjectClass<ReferencingComponent>(5401, "ReferencingComponent");
        RegisterObjectClass<TestAsset>(5402, "TestAsset");
    }

    // Attaches through AddComponentInternal rather than AddComponent, so the component rules are
    // not asked and one game object can hold several of these. Tests that fetch components by
    // index rely on the calling order being the component order.
    ReferencingComponent& AddReferencing(GameObject& gameObject, Object* target, int32_t value)
    {
        ReferencingComponent* component = CreateObjectOfType<ReferencingComponent>();
        component->target = target;
        component->value = value;
        gameObject.AddComponentInternal(component);
        return *component;
    }
    GameObject& Child(GameObject& parent, int index) { return parent.GetTransform().GetChild(index).GetGameObject(); }
    // Compares addresses along the scene's root list, so another root with the same name cannot
    // pass for the one asked about.
    bool IsRootOfScene(Transform& transform)
    {
        for (ListNode<Transform>* node = scene->GetRoots().begin(); node != scene->GetRoots().end(); node = node->GetNext())
            if (node->GetData() == &transform)
                return true;
        return false;
    }
};

TEST_F(CloneObjectTests, GameObjectIsCopiedWithItsSubtreeAsARoot)
{
    GameObject& world = MakeObject("World");
    GameObject& cube = MakeObject("Cube", &world.GetTransform());
    MakeObject("Sibling", &world.GetTransform());
    GameObject& child = MakeObject("Child", &cube.GetTransform());
    MakeObject("Grandchild", &child.GetTransform());
    child.GetTransform().SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // Layer and hide flags get non-zero values because the copy treats them differently: layer 5
    // comes over, while hide flags 2 end as 0.
    cube.SetLayer(5);
    cube.SetHideFlags(2);
    AddReferencing(child, nullptr, 42);

    Object* result = CloneObject(cube);
    ASSERT_NE(nullptr, result);
    ASSERT_TRUE(result->Is<GameObject>());
    GameObject& copy = *static_cast<GameObject*>(result);
    EXPECT_NE(&cube, &copy);
    EXPECT_STREQ("Cube(Clone)", copy.GetName());
    EXPECT_EQ(5u, copy.GetLayer());
    EXPECT_EQ(0u, copy.GetHideFlags());
    // The parent link is not kept like other outside references: World is not copied, and the copy
    // becomes a root instead of a second Cube under World.
    EXPECT_EQ(nullptr, copy.GetTransform().GetParent());
    EXPECT_TRUE(IsRootOfScene(copy.GetTransform()));
    ASSERT_EQ(1, copy.GetTransform().GetChildCount());
    GameObject& childCopy = Child(copy, 0);
    EXPECT_NE(&child, &childCopy);
    EXPECT_STREQ("Child", childCopy.GetName());
    EXPECT_EQ(&copy.GetTransform(), childCopy.GetTransform().GetParent());
    ASSERT_EQ(1, childCopy.GetTransform().GetChildCount());
    EXPECT_STREQ("Grandchild", Child(childCopy, 0).GetName());
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), childCopy.GetTransform().GetLocalPosition());
    // The transform and the ReferencingComponent.
    ASSERT_EQ(2, childCopy.GetComponentCount());
    ReferencingComponent* componentCopy = childCopy.QueryComponent<ReferencingComponent>();
    ASSERT_NE(nullptr, componentCopy);
    EXPECT_EQ(42, componentCopy->value);
    EXPECT_EQ(&childCopy, componentCopy->GetGameObjectPtr());
    EXPECT_TRUE(copy.IsActiveInHierarchy());
    // Cube and Sibling. A copy still listed under its source's parent would make this 3.
    EXPECT_EQ(2, world.GetTransform().GetChildCount());
    EXPECT_EQ(&cube, &Child(world, 0));
}

TEST_F(CloneObjectTests, ReferencesInsideTheCopyAreRemappedAndOthersKept)
{
    GameObject& outside = MakeObject("Outside");
    GameObject& root = MakeObject("Root");
    GameObject& child = MakeObject("Child", &root.GetTransform());
    TestAsset* asset = CreateObjectOfType<TestAsset>();
    // The four targets cover both sides of the remap: a child's transform and a sibling component
    // are copied along with root, while the asset and the outside object are not.
    ReferencingComponent& toChild = AddReferencing(root, &child.GetTransform(), 1);
    ReferencingComponent& toSibling = AddReferencing(root, &toChild, 2);
    ReferencingComponent& toAsset = AddReferencing(child, asset, 3);
    ReferencingComponent& toOutside = AddReferencing(child, &outside, 4);
    (void)toSibling;
    (void)toAsset;
    (void)toOutside;

    GameObject& copy = *static_cast<GameObject*>(CloneObject(root));
    GameObject& childCopy = Child(copy, 0);
    // Index 0 is the transform, so the added components start at 1.
    ReferencingComponent& first = static_cast<ReferencingComponent&>(copy.GetComponentAtIndex(1));
    ReferencingComponent& second = static_cast<ReferencingComponent&>(copy.GetComponentAtIndex(2));
    ReferencingComponent& third = static_cast<ReferencingComponent&>(childCopy.GetComponentAtIndex(1));
    ReferencingComponent& fourth = static_cast<ReferencingComponent&>(childCopy.GetComponentAtIndex(2));
    EXPECT_EQ(&childCopy.GetTransform(), static_cast<Object*>(first.target));
    EXPECT_EQ(&first, static_cast<Object*>(second.target));
    EXPECT_EQ(asset, static_cast<Object*>(third.target));
    EXPECT_EQ(&outside, static_cast<Object*>(fourth.target));
    // Remapping must write to the copy only; the source still names its own child.
    EXPECT_EQ(&child.GetTransform(), static_cast<Object*>(toChild.target));
}

TEST_F(CloneObjectTests, CopyingAComponentCopiesItsWholeGameObject)
{
    GameObject& root = MakeObject("Root");
    GameObject& child = MakeObject("Child", &root.GetTransform());
    MakeObject("Leaf", &child.GetTransform());
    ReferencingComponent& component = AddReferencing(child, nullptr, 7);
    // The answer is the counterpart of the object passed in, so a component yields a component,
    // although Child and Leaf were copied around it. The suffix goes to the owning game object's
    // name.
    Object* result = CloneObject(component);
    ASSERT_NE(nullptr, result);
    ASSERT_TRUE(result->Is<ReferencingComponent>());
    ReferencingComponent& copy = static_cast<ReferencingComponent&>(*result);
    EXPECT_NE(&component, &copy);
    EXPECT_EQ(7, copy.value);
    GameObject& owner = copy.GetGameObject();
    EXPECT_STREQ("Child(Clone)", owner.GetName());
    EXPECT_EQ(nullptr, owner.GetTransform().GetParent());
    EXPECT_EQ(1, owner.GetTransform().GetChildCount());

    // A transform is a component as well and follows the same path.
    Object* transformCopy = CloneObject(child.GetTransform());
    ASSERT_NE(nullptr, transformCopy);
    ASSERT_TRUE(transformCopy->Is<Transform>());
    EXPECT_STREQ("Child(Clone)", static_cast<Transform*>(transformCopy)->GetGameObject().GetName());
}

TEST_F(CloneObjectTests, CopiesOfCopiesCollectSuffixes)
{
    GameObject& cube = MakeObject("Cube");
    Object* first = CloneObject(cube);
    // The suffix is appended to whatever name the source has, without looking for an earlier one.
    Object* second = CloneObject(*first);
    EXPECT_STREQ("Cube(Clone)(Clone)", second->GetName());
}

TEST_F(CloneObjectTests, AssetIsCopiedAlone)
{
    TestAsset* material = CreateObjectOfType<TestAsset>();
    material->SetName("Mat");
    material->value = 11;
    material->SetHideFlags(4);
    Object* result = CloneObject(*material);
    ASSERT_NE(nullptr, result);
    ASSERT_TRUE(result->Is<TestAsset>());
    EXPECT_NE(material, result);
    EXPECT_STREQ("Mat(Clone)", result->GetName());
    EXPECT_EQ(11, static_cast<TestAsset*>(result)->value);
    EXPECT_EQ(0u, result->GetHideFlags());
    EXPECT_STREQ("Mat", material->GetName());
}

TEST_F(CloneObjectTests, PlacedCopyIsInPlaceBeforeItAwakes)
{
    GameObject& cube = MakeObject("Cube");
    cube.GetTransform().SetPosition(Vector3f(9.0f, 9.0f, 9.0f));
    AddReferencing(cube, nullptr, 0);
    // A turn of 90 degrees about y: the y and w parts are the sine and cosine of 45 degrees, both
    // about 0.7071.
    const Quaternionf quarterTurn(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    Object* result = CloneObjectAt(cube, Vector3f(1.0f, 2.0f, 3.0f), quarterTurn);
    ASSERT_NE(nullptr, result);
    // Had the placement come after awakening, the component would have recorded the source's (9,
    // 9, 9).
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), s_PositionSeenAtAwake);
    Transform& transform = static_cast<GameObject*>(result)->GetTransform();
    EXPECT_NEAR(0.70710677f, transform.GetRotation().y, 1e-6f);
    EXPECT_EQ(Vector3f(9.0f, 9.0f, 9.0f), cube.GetTransform().GetPosition());
}

TEST_F(CloneObjectTests, RectTransformIsCopiedThroughItsDataAndKeepsItsLinks)
{
    GameObject& canvas = MakeObject("Canvas", nullptr, "RectTransform");
    GameObject& panel = MakeObject("Panel", &canvas.GetTransform(), "RectTransform");
    MakeObject("Label", &panel.GetTransform(), "RectTransform");
    // The cast holds because MakeObject was asked for a RectTransform as the transform.
    UI::RectTransform& rect = static_cast<UI::RectTransform&>(panel.GetTransform());
    rect.SetSizeDelta(Vector2f(30.0f, 40.0f));
    GameObject& copy = *static_cast<GameObject*>(CloneObject(panel));
    UI::RectTransform& copyRect = static_cast<UI::RectTransform&>(copy.GetTransform());
    EXPECT_EQ(Vector2f(30.0f, 40.0f), copyRect.GetSizeDelta());
    EXPECT_EQ(nullptr, copyRect.GetParent());
    ASSERT_EQ(1, copyRect.GetChildCount());
    // Checks the link upwards as well as downwards: the copied label must name the copied panel,
    // not the source panel.
    EXPECT_EQ(&copyRect, copyRect.GetChild(0).GetParent());
    EXPECT_NE(&panel.GetTransform().GetChild(0), &copyRect.GetChild(0));
    EXPECT_EQ(1, canvas.GetTransform().GetChildCount());
}

TEST_F(CloneObjectTests, BehavioursOfTheCopyJoinTheManagers)
{
    GameObject& cube = MakeObject("Cube");
    AddBehaviour(cube, "original");
    GameObject& disabledHost = MakeObject("Host", &cube.GetTransform());
    AddBehaviour(disabledHost, "off").SetEnabled(false);
    CloneObject(cube);
    GetBehaviourManager().Update();
    // The second entry is the enabled copy, which reports "?" instead of "original". The disabled
    // behaviour on Host and its copy add no entry.
    EXPECT_EQ((std::vector<std::string> {"original.update", "?.update"}), BehaviourCalls());
}

TEST_F(CloneObjectTests, LargeAndSmallHierarchiesCopyAlike)
{
    // With a game object and a transform per node, 10 nodes give 20 table entries, within the
    // table's initial capacity of 64, and 600 nodes give 1200, far beyond it.
    for (int size : {10, 600})
    {
        GameObject& root = MakeObject("Root");
        Transform* parent = &root.GetTransform();
        for (int i = 1; i < size; ++i)
        {
            // Each third node hangs from the root and the others from the node before, giving
            // short chains. For size 10 the root's children are nodes 1, 3, 6 and 9; for size 600
            // there are 200, the last being node 597.
            GameObject& next = MakeObject("Node", i % 3 == 0 ? &root.GetTransform() : parent);
            next.GetTransform().SetLocalPosition(Vector3f(static_cast<float>(i), 0.0f, 0.0f));
            parent = &next.GetTransform();
        }
        GameObject& copy = *static_cast<GameObject*>(CloneObject(root));
        EXPECT_EQ(size, copy.GetTransform().CountTransformsInSubtree()) << size;
        EXPECT_EQ(root.GetTransform().GetChildCount(), copy.GetTransform().GetChildCount()) << size;
        // The last child is compared because a lost or reordered entry anywhere before it would
        // shift it.
        const Transform& lastSource = root.GetTransform().GetChild(root.GetTransform().GetChildCount() - 1);
        const Transform& lastCopy = copy.GetTransform().GetChild(copy.GetTransform().GetChildCount() - 1);
        EXPECT_EQ(lastSource.GetPosition(), lastCopy.GetPosition()) << size;
        EXPECT_EQ(lastSource.GetChildCount(), lastCopy.GetChildCount()) << size;
    }
}

TEST_F(CloneObjectTests, RemapTableFindsOnlyItsSources)
{
    TempRemapTable table;
    table.Add(-20, -120);
    table.Add(5, 105);
    table.Add(-40, -140);
    // Find needs the sorted order, and the entries were added out of order: -20, 5, -40 becomes
    // -40, -20, 5.
    table.Sort();
    EXPECT_EQ(-140, table.Find(-40));
    EXPECT_EQ(105, table.Find(5));
    EXPECT_EQ(0, table.Find(6));
    RemapFunctorTempRemapTable functor(table);
    EXPECT_EQ(-120, functor.GenerateInstanceID(-20, 0));
    // Find answers 0 for an unknown source, but the functor has to give the ID back unchanged, or
    // outside references would be cleared.
    EXPECT_EQ(77, functor.GenerateInstanceID(77, 0));
}
}
