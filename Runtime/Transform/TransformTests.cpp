/*
 * Exercises Transform against live objects: parent changes, path lookup, repair on load,
 * serialization and storage handling. The transforms of a built tree share one TransformHierarchy,
 * an array storage whose entries are chained depth first through nextIndex, with the root at entry
 * 0. Chain reads that order back as names, while ExpectConsistent compares the storage with the
 * links held by the transforms themselves. Messages delivered to a RecordingComponent are appended
 * to s_Messages, so a test that checks them adds its components first, then clears the list, then
 * makes the change.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include <cmath>
#include <limits>

namespace
{
// Outlives the single test, hence the clearing at registration. The order of the strings is the
// order of delivery, which lets a test compare the whole sequence at once.
std::vector<std::string> s_Messages;

// The unchecked cast relies on the registrations below, which name RecordingComponent as the
// receiving type. An entry reads like "Moved OnTransformParentChanged": receiver name, a space,
// message name.
void RecordMessage(Object* receiver, int messageID, MessageData&)
{
    s_Messages.push_back(std::string(static_cast<Zizav::Component*>(receiver)->GetName()) + " " +
                         GetMessageHandler().GetMessageForID(messageID).messageName);
}

class TransformTests : public GameObjectTest
{
protected:
    void RegisterMessageCallbacks() override
    {
        // Drops what an earlier test recorded; otherwise its messages would lead the list of the
        // next one.
        s_Messages.clear();
        MessageHandler& handler = GetMessageHandler();
        handler.RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnBeforeTransformParentChanged, &RecordMessage, nullptr);
        handler.RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnTransformParentChanged, &RecordMessage, nullptr);
        handler.RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnTransformChildrenChanged, &RecordMessage, nullptr);
    }

    Transform& Make(const char* name, Transform* parent = nullptr) { return MakeObject(name, parent).GetTransform(); }

    // Names along the used chain of the transform's storage.
    static std::vector<std::string> Chain(const Transform& transform)
    {
        std::vector<std::string> names;
        // Starting at entry 0 means the result covers the whole tree, whichever of its transforms
        // is passed in. A transform without a storage must not be passed, as the pointer is
        // dereferenced at once.
        const TransformHierarchy& h = *transform.GetHierarchyInternal();
        for (int entry = 0; entry != -1; entry = h.nextIndex[entry])
            names.push_back(h.transforms[entry]->GetName());
        return names;
    }
    // Free entries are linked through the same nextIndex array as the used ones, starting at
    // firstFreeIndex and ending at -1. An entry is therefore in one chain or the other, and a full
    // storage counts 0 here.
    static int FreeCount(const TransformHierarchy& h)
    {
        int count = 0;
        for (int entry = h.firstFreeIndex; entry != -1; entry = h.nextIndex[entry])
            ++count;
        return count;
    }
    // Every invariant of the storage of the tree of the transform.
    static void ExpectConsistent(Transform& transform)
    {
        // Climbing to the root first lets callers pass any transform of the tree, since entry 0 is
        // compared with the root below.
        Transform* root = transform.GetRoot();
        const TransformHierarchy& h = *root->GetHierarchyInternal();
        EXPECT_EQ(0, root->GetHierarchyIndexInternal());
        EXPECT_EQ(static_cast<uint32_t>(root->CountTransformsInSubtree()), h.subtreeSize[0]);
        int count = 0;
        for (int entry = 0; entry != -1; entry = h.nextIndex[entry], ++count)
        {
            const Transform* owner = h.transforms[entry];
            // Storage and transform point at each other, so both directions are checked: the entry
            // names its owner, and the owner must name this storage and this entry.
            EXPECT_EQ(&h, owner->GetHierarchyInternal());
            EXPECT_EQ(entry, owner->GetHierarchyIndexInternal());
            // The parent is stored as an entry index, with -1 for the root. Comparing it with the
            // owner's own parent link catches a move that updated one of the two and forgot the
            // other.
            EXPECT_EQ(owner->GetParent() != nullptr ? owner->GetParent()->GetHierarchyIndexInternal() : -1, h.parentIndex[entry]);
            EXPECT_EQ(static_cast<uint32_t>(owner->CountTransformsInSubtree()), h.subtreeSize[entry]);
        }
        // The walked chain has to be as long as the root's subtree, and used plus free entries
        // must add up to the capacity. An entry lost from both chains, or a free one still counted
        // as used, shows up here.
        EXPECT_EQ(static_cast<int>(h.subtreeSize[0]), count);
        EXPECT_EQ(h.capacity, count + FreeCount(h));
    }
};
}

TEST_F(TransformTests, ReparentingARootUnderAnotherTreeMovesItsBlock)
{
    Transform& a = Make("A");
    Transform& a1 = Make("A1", &a);
    Transform& b = Make("B");
    Make("B1", &b);
    Make("B2", &b);
    // Kept for comparing addresses only. It isn't dereferenced after the move, when b's entries
    // live in the storage of A.
    TransformHierarchy* oldStorage = b.GetHierarchyInternal();

    ASSERT_TRUE(b.SetParent(&a1, 0));
    EXPECT_NE(oldStorage, b.GetHierarchyInternal());
    EXPECT_EQ(a.GetHierarchyInternal(), b.GetHierarchyInternal());
    // Two entries of A's tree plus the three of B's.
    EXPECT_EQ(5u, a.GetHierarchyInternal()->subtreeSize[0]);
    // B comes directly after its new parent A1 and brings B1 and B2 along in their old order, so
    // the chain stays depth first.
    EXPECT_EQ((std::vector<std::string> {"A", "A1", "B", "B1", "B2"}), Chain(a));
    ExpectConsistent(a);
}

TEST_F(TransformTests, AttachingToAFullStorageReallocatesToTwiceTheNeed)
{
    Transform& root = Make("Root");
    Make("C1", &root);
    Make("C2", &root);
    Transform& c3 = Make("C3", &root);
    // Made for one entry, the storage grew to 2 x 2 when the first child joined.
    ASSERT_EQ(4, root.GetHierarchyInternal()->capacity);
    ASSERT_EQ(4u, root.GetHierarchyInternal()->subtreeSize[0]);
    // Other's three entries can't fit, because the storage of Root is full with 4 of 4 in use.
    Transform& other = Make("Other");
    Make("O1", &other);
    Make("O2", &other);

    ASSERT_TRUE(other.SetParent(&c3, 0));
    // 4 used entries plus 3 arriving make 7 needed, and the new capacity is twice that. The
    // existing entries must survive the reallocation in order, which the chain and the consistency
    // check confirm.
    EXPECT_EQ(14, root.GetHierarchyInternal()->capacity);
    EXPECT_EQ((std::vector<std::string> {"Root", "C1", "C2", "C3", "Other", "O1", "O2"}), Chain(root));
    ExpectConsistent(root);
}

TEST_F(TransformTests, DetachedChildGetsAStorageOfItsSubtreeSize)
{
    Transform& root = Make("Root");
    Transform& child = Make("Child", &root);
    Make("Grandchild", &child);
    Make("Sibling", &root);
    TransformHierarchy& old = *root.GetHierarchyInternal();
    // Taken before the detach, so the check measures the change and doesn't depend on how far the
    // storage had grown.
    const int freeBefore = FreeCount(old);

    ASSERT_TRUE(child.SetParent(nullptr, 0));
    // Child and Grandchild need two entries and get exactly two, without the doubling applied when
    // a storage grows.
    EXPECT_EQ(2, child.GetHierarchyInternal()->capacity);
    // The old storage stays with Root, so the reference is still valid. It keeps its capacity and
    // takes the two vacated entries into its free chain.
    EXPECT_EQ(freeBefore + 2, FreeCount(old));
    EXPECT_EQ((std::vector<std::string> {"Child", "Grandchild"}), Chain(child));
    EXPECT_EQ((std::vector<std::string> {"Root", "Sibling"}), Chain(root));
    ExpectConsistent(root);
    ExpectConsistent(child);
}

TEST_F(TransformTests, SameParentIsAcceptedQuietlyAndCyclesAreRefused)
{
    Transform& root = Make("Root");
    Transform& child = Make("Child", &root);
    AddComponentOf<RecordingComponent>(child.GetGameObject(), "child");
    // Adding the component and building the tree may have recorded something; from here on the
    // list must stay empty.
    s_Messages.clear();
    // Setting the present parent again counts as success but does no work, so child's component
    // hears nothing.
    EXPECT_TRUE(child.SetParent(&root));
    EXPECT_TRUE(s_Messages.empty());
    // A transform can be placed neither under its own descendant nor under itself, as either would
    // close a loop that walks up to the root could not leave. The refusal leaves root without a
    // parent.
    EXPECT_FALSE(root.SetParent(&child));
    EXPECT_FALSE(root.SetParent(&root));
    EXPECT_EQ(nullptr, root.GetParent());
}

TEST_F(TransformTests, LinksOnlyLeavesTheStorageForTheLoaderToRebuild)
{
    Transform& a = Make("A");
    Transform& b = Make("B");
    AddComponentOf<RecordingComponent>(b.GetGameObject(), "B");
    s_Messages.clear();
    // Remembered to show that the parent link changes while b stays in its old storage.
    TransformHierarchy* storage = b.GetHierarchyInternal();

    // With kLinksOnly the parent link is set and b stops being a scene root, but no message is
    // sent and no entry moves. Links and storage disagree from here until BuildHierarchyForRoot
    // runs, so ExpectConsistent must wait for that call.
    ASSERT_TRUE(b.SetParent(&a, Transform::kLinksOnly));
    EXPECT_TRUE(s_Messages.empty());
    EXPECT_EQ(storage, b.GetHierarchyInternal());
    EXPECT_EQ(&a, b.GetParent());
    EXPECT_FALSE(b.IsLinkedIntoScene());

    // Both old storages give their entries to the new one and go.
    a.BuildHierarchyForRoot();
    EXPECT_EQ((std::vector<std::string> {"A", "B"}), Chain(a));
    ExpectConsistent(a);
}

TEST_F(TransformTests, ReparentingATransformNotBuiltYetBuildsItsStorage)
{
    Transform& root = Make("Root");
    Transform* loose = CreateObjectOfType<Transform>();
    // Stores the values in the serialized fields, as a loaded transform would have them. No
    // storage has been built for this transform yet.
    loose->SetSerializedLocalValues(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    ASSERT_TRUE(loose->SetParent(&root, 0));
    // SetParent has to give loose an entry in Root's storage and fill it from the serialized
    // values; the live position read next would otherwise not be (1, 2, 3).
    EXPECT_EQ(root.GetHierarchyInternal(), loose->GetHierarchyInternal());
    EXPECT_EQ(Vector3f(1, 2, 3), loose->GetLocalPosition());
    ExpectConsistent(root);
}

TEST_F(TransformTests, ReparentingSendsTheMessagesInOrder)
{
    Transform& oldParent = Make("OldParent");
    Transform& newParent = Make("NewParent");
    Transform& moved = Make("Moved", &oldParent);
    Transform& below = Make("Below", &moved);
    // The four components go on after the tree is complete, and the clear below removes whatever
    // the setup recorded.
    for (Transform* t : {&oldParent, &newParent, &moved, &below})
        AddComponentOf<RecordingComponent>(t->GetGameObject(), t->GetName());
    s_Messages.clear();

    ASSERT_TRUE(moved.SetParent(&newParent));
    // The moved subtree hears the "before" message from the top down, then the "changed" message
    // in the same order. The two parents follow, the old one ahead of the new one. The list is
    // compared as a whole, so an extra or repeated message fails too.
    EXPECT_EQ((std::vector<std::string> {"Moved OnBeforeTransformParentChanged", "Below OnBeforeTransformParentChanged", "Moved OnTransformParentChanged",
                  "Below OnTransformParentChanged", "OldParent OnTransformChildrenChanged", "NewParent OnTransformChildrenChanged"}),
        s_Messages);
}

TEST_F(TransformTests, ReparentingIsRefusedWhileTheParentActivates)
{
    Transform& parent = Make("Parent");
    Transform& other = Make("Other");
    Transform& child = Make("Child", &parent);
    RecordingComponent& component = AddComponentOf<RecordingComponent>(parent.GetGameObject(), "parent");
    // The lambda below captures nothing, so it reaches the two transforms through statics. They
    // are assigned on each run because the objects belong to the current test.
    static Transform* s_Child = nullptr;
    static Transform* s_Other = nullptr;
    s_Child = &child;
    s_Other = &other;
    // Runs inside parent's SetActive(false), which is the moment when its child may not be moved
    // away.
    component.onDeactivate = [](RecordingComponent&) { EXPECT_FALSE(s_Child->SetParent(s_Other)); };
    ScopedLogCapture capture;
    parent.GetGameObject().SetActive(false);
    // Exactly one message also proves that the callback ran; had it been skipped, the list would
    // be empty and the expectation inside it never reached.
    EXPECT_EQ((std::vector<std::string> {"Cannot change GameObject hierarchy while activating or deactivating the parent."}), capture.Messages());
    // The log entry points at the transform that was to be moved, not at the parent that is
    // changing state.
    EXPECT_EQ(child.GetInstanceID(), capture.Logs()[0].instanceID);
    EXPECT_EQ(&parent, child.GetParent());
}

TEST_F(TransformTests, KeepingWorldValuesUnderNonUniformScale)
{
    Transform& parent = Make("Parent");
    // A quarter turn about z, as 0.70710678 is both the sine and the cosine of 45 degrees, half
    // the angle. The three scale factors differ so that mixed-up axes would show.
    parent.SetLocalPositionRotationAndScale(Vector3f(1, 2, 3), Quaternionf(0, 0, 0.70710678f, 0.70710678f), Vector3f(2, 3, 4));
    Transform& child = Make("Child");
    // Aligned with the parent's axes, so the world scale stays representable.
    child.SetLocalPositionRotationAndScale(Vector3f(5, -1, 2), Quaternionf(0, 0, 0.70710678f, 0.70710678f), Vector3f(1, 1, 1));
    // World values are read while child is still a root and compared after it has been attached.
    const Vector3f position = child.GetPosition();
    const Quaternionf rotation = child.GetRotation();

    ASSERT_TRUE(child.SetParent(&parent, Transform::kKeepWorldValues));
    EXPECT_TRUE(CompareApproximately(position, child.GetPosition(), 1e-4f));
    // A quaternion and its negation describe the same rotation, so the dot product may be 1 or -1.
    // Taking the absolute value accepts both.
    EXPECT_NEAR(1.0f, std::fabs(Dot(rotation, child.GetRotation())), 1e-5f);
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 1, 1), child.GetWorldScaleLossy(), 1e-5f));
    // The local scale makes up for that of the parent: 1/2 x 2, 1/3 x 3 and 1/4 x 4 each give the
    // world scale of 1.
    EXPECT_TRUE(CompareApproximately(Vector3f(1.0f / 2, 1.0f / 3, 1.0f / 4), child.GetLocalScale(), 1e-5f));

    ASSERT_TRUE(child.SetParent(nullptr, 0));
    EXPECT_EQ(child.GetLocalPosition(), child.GetPosition());
}

TEST_F(TransformTests, ReparentingAcrossScenesMovesTheRoots)
{
    RuntimeScene* other = GetSceneManager().CreateScene("Assets/Scenes/Other.zizav");
    Transform& host = Make("Host");
    // Host starts out as a root of the fixture's scene. It is unlinked there before being linked
    // into the other one, which leaves each scene with one root once Moved exists.
    host.UnlinkFromScene();
    host.LinkIntoScene(other);
    Transform& moved = Make("Moved");
    ASSERT_EQ(scene, moved.GetScene());
    EXPECT_EQ(1u, scene->GetRootCount());
    EXPECT_EQ(1u, other->GetRootCount());

    ASSERT_TRUE(moved.SetParent(&host));
    // As a child, Moved is no longer listed as a root and takes its scene from Host, so the first
    // scene runs out of roots.
    EXPECT_FALSE(moved.IsLinkedIntoScene());
    EXPECT_EQ(other, moved.GetScene());
    EXPECT_EQ(0u, scene->GetRootCount());

    // Detaching makes Moved a root of the scene it is in now. It doesn't return to the scene it
    // was created in, so the other scene has Host and Moved as roots.
    ASSERT_TRUE(moved.SetParent(nullptr));
    EXPECT_EQ(other, moved.GetScene());
    EXPECT_EQ(2u, other->GetRootCount());
}

TEST_F(TransformTests, SiblingIndexMovesTheSubtreeInTheChain)
{
    Transform& root = Make("Root");
    Transform& a = Make("A", &root);
    Make("A1", &a);
    Make("B", &root);
    Make("C", &root);
    EXPECT_EQ((std::vector<std::string> {"Root", "A", "A1", "B", "C"}), Chain(root));

    // An index past the end is limited to the last place: with three siblings it becomes 2. A1
    // travels with its parent, because a subtree is one unbroken run in the chain.
    a.SetSiblingIndex(0x7fffffff);
    EXPECT_EQ(2, a.GetSiblingIndex());
    EXPECT_EQ((std::vector<std::string> {"Root", "B", "C", "A", "A1"}), Chain(root));
    a.SetAsFirstSibling();
    EXPECT_EQ((std::vector<std::string> {"Root", "A", "A1", "B", "C"}), Chain(root));
    ExpectConsistent(root);
}

TEST_F(TransformTests, FindFollowsPathSegments)
{
    Transform& root = Make("Root");
    // The names "a" and "ab" share a prefix, so a search that compared too few characters would
    // take one for the other.
    Transform& a = Make("a", &root);
    Make("ab", &root);
    Transform& deep = Make("Deep", &a);
    Transform& inactive = Make("Hidden", &root);
    inactive.GetGameObject().SetActive(false);
    Transform& shade = Make("Shade", &a);
    shade.GetGameObject().SetActive(false);

    struct Case
    {
        const char* path;
        Transform* from;
        Transform* expected;
    };
    // Paths are relative to the starting transform unless they begin with a slash, in which case
    // the first segment names a root. Each ".." climbs one level and gives null above a root. A
    // trailing slash is tolerated. "../ab" from a goes up to Root and down to its child 1.
    const Case cases[] = {
        {"a/Deep", &root, &deep},
        {"a", &root, &a},
        {"ab/Deep", &root, nullptr},
        {"a/Missing", &root, nullptr},
        {"Missing/Deep", &root, nullptr},
        {"..", &deep, &a},
        {"../..", &deep, &root},
        {"../ab", &a, &root.GetChild(1)},
        {"..", &root, nullptr},
        {"", &deep, &deep},
        {"Hidden", &root, &inactive},
        {"/Root/a/Deep", &deep, &deep},
        {"/Root", &deep, &root},
        {"/Root/", &deep, &root},
        {"a/", &root, &a},
        {"/Root/Hidden", &deep, nullptr},
        // Below a root's first level, inactive children count.
        {"/Root/a/Shade", &deep, &shade},
        {"/Nobody", &deep, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.from->Find(c.path)) << c.path;
    // Without a leading slash the path may start below a root, so "a/Deep" matches although a is a
    // child. With the slash the first segment has to be a root, and a is none.
    EXPECT_EQ(&deep.GetGameObject(), GameObject::FindByPath("a/Deep"));
    EXPECT_EQ(nullptr, GameObject::FindByPath("/a/Deep"));
    // Shade is inactive. Transform::Find returned it for this same path, while this search passes
    // over inactive objects.
    EXPECT_EQ(nullptr, GameObject::FindByPath("/Root/a/Shade"));
}

// The search of the active objects takes whole names only, and only objects active in the
// hierarchy at every level below the first.
TEST_F(TransformTests, FindingAGameObjectByPathMatchesWholeNamesOfActiveObjects)
{
    Transform& player = Make("Player");
    Transform& x = Make("X", &player);
    Transform& a = Make("A", &player);
    Transform& b = Make("B", &a);
    // Inactive, so the path through its active ancestors down to it must find nothing.
    Make("C", &b).GetGameObject().SetActive(false);
    Make("");

    struct Case
    {
        const char* path;
        Transform* expected;
    };
    // "X" shows that a search may start at a non-root. In "/Player/A/B/../../X" the two ".." lead
    // from B over A back to Player, whose child X is then taken. A trailing slash is refused here,
    // unlike in Transform::Find.
    const Case cases[] = {
        {"Player/X", &x},
        {"X", &x},
        {"Player/A/B", &b},
        {"/Player/A/B/../../X", &x},
        {"PlayerX", nullptr},
        {"Player/", nullptr},
        {"Player/A/", nullptr},
        {"Player/A/B/C", nullptr},
        {"", nullptr},
        {"/", nullptr},
    };
    for (const Case& c : cases)
    {
        GameObject* found = GameObject::FindByPath(c.path);
        // Transforms are listed but game objects are returned, so the expected side is converted,
        // with null kept as null.
        EXPECT_EQ(c.expected != nullptr ? &c.expected->GetGameObject() : nullptr, found) << c.path;
    }
}

TEST_F(TransformTests, HierarchyPathStopsBelowTheGivenAncestor)
{
    Transform& root = Make("Root");
    Transform& parent = Make("Parent", &root);
    Transform& cube = Make("Cube", &parent);
    Transform& other = Make("Other");
    EXPECT_STREQ("Root/Parent/Cube", cube.GetHierarchyPath(nullptr).c_str());
    // The given ancestor is left out of the path, as are the names above it.
    EXPECT_STREQ("Parent/Cube", cube.GetHierarchyPath(&root).c_str());
    EXPECT_STREQ("", cube.GetHierarchyPath(&cube).c_str());
    // Other is not above Cube, so the climb never meets it and runs to the root, as it does with
    // null.
    EXPECT_STREQ("Root/Parent/Cube", cube.GetHierarchyPath(&other).c_str());
    // Counts the ancestors, Parent and Root, so a root has depth 0.
    EXPECT_EQ(2, cube.GetHierarchyDepth());
    EXPECT_TRUE(cube.IsChildOf(&root));
    EXPECT_FALSE(root.IsChildOf(&cube));
    EXPECT_FALSE(cube.IsChildOf(nullptr));
}

TEST_F(TransformTests, LoadedValuesAreMadeSound)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        Quaternionf rotation;
        Vector3f scale;
        Quaternionf expectedRotation;
        Vector3f expectedScale;
    };
    // A scale component that is NaN or infinite becomes 0 and the others stay. A zero quaternion
    // becomes the identity, and one of length 2 is normalized. In the last row the NaN component
    // turns into 0, leaving (0, 0, 0.6, 0.8), which already has length 1 since 0.36 + 0.64 = 1.
    const Case cases[] = {
        {Quaternionf(0, 0, 0, 0), Vector3f(nan, 1, 1), Quaternionf(0, 0, 0, 1), Vector3f(0, 1, 1)},
        {Quaternionf(0, 0, 0, 2), Vector3f(1, inf, 1), Quaternionf(0, 0, 0, 1), Vector3f(1, 0, 1)},
        {Quaternionf(nan, 0, 0.6f, 0.8f), Vector3f(1, 1, 1), Quaternionf(0, 0, 0.6f, 0.8f), Vector3f(1, 1, 1)},
    };
    for (const Case& c : cases)
    {
        Transform* transform = CreateObjectOfType<Transform>();
        transform->SetSerializedLocalValues(Vector3f(0, 0, 0), c.rotation, c.scale);
        transform->CheckConsistency();
        EXPECT_TRUE(CompareApproximately(c.expectedRotation, transform->GetSerializedLocalRotation(), 1e-6f));
        EXPECT_EQ(c.expectedScale, transform->GetSerializedLocalScale());
    }
}

TEST_F(TransformTests, ConsistencyRepairsTheChildList)
{
    Transform* parent = CreateObjectOfType<Transform>();
    Transform* child = CreateObjectOfType<Transform>();
    Transform* stranger = CreateObjectOfType<Transform>();
    Transform* adopted = CreateObjectOfType<Transform>();
    Transform* otherParent = CreateObjectOfType<Transform>();
    // Sets the child's side of the link only. The list of the parent is filled by hand below, so
    // the two sides can be made to disagree.
    child->SetParentInternal(parent);
    adopted->SetParentInternal(otherParent);
    stranger->SetParentInternal(parent);
    // The list becomes child, null, adopted, child: one good link, one empty, one whose child
    // names otherParent, and one duplicate. Stranger names parent but is missing from the list.
    parent->GetChildrenInternal().push_back(child);
    parent->GetChildrenInternal().push_back(nullptr);
    parent->GetChildrenInternal().push_back(adopted);
    parent->GetChildrenInternal().push_back(child);
    ScopedLogCapture capture;

    parent->CheckConsistency();
    EXPECT_EQ((std::vector<std::string> {"CheckConsistency: Transform child can't be loaded", "CheckConsistency: Transform child has another parent",
                  "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent"}),
        capture.Messages());
    // A missing child has no identity of its own, so that entry is logged against the parent. The
    // other two name the child concerned.
    EXPECT_EQ(parent->GetInstanceID(), capture.Logs()[0].instanceID);
    EXPECT_EQ(adopted->GetInstanceID(), capture.Logs()[1].instanceID);
    EXPECT_EQ(child->GetInstanceID(), capture.Logs()[2].instanceID);
    // Only the first link to child is left. Stranger is not added by this pass, since nothing in
    // the parent's list leads to it.
    ASSERT_EQ(1, parent->GetChildCount());
    EXPECT_EQ(child, &parent->GetChild(0));

    // The missing link is mended from the child's side: stranger finds itself absent from its
    // parent's list and adds itself, giving 2.
    stranger->CheckConsistency();
    EXPECT_EQ(2, parent->GetChildCount());
}

// The loader builds storages without the consistency pass. A stored child that names another
// parent must end up in its own parent's tree only, or both storages would own it.
TEST_F(TransformTests, LoadingDropsTheLinkToAChildWithAnotherParent)
{
    Transform* claimer = CreateObjectOfType<Transform>();
    Transform* parent = CreateObjectOfType<Transform>();
    Transform* child = CreateObjectOfType<Transform>();
    Transform* orphan = CreateObjectOfType<Transform>();
    child->SetParentInternal(parent);
    orphan->SetParentInternal(parent);
    // Both lists name child, but its own parent link says parent, and that link decides. Orphan is
    // in neither list although it names parent.
    claimer->GetChildrenInternal().push_back(child);
    parent->GetChildrenInternal().push_back(child);
    ScopedLogCapture capture;

    // Claimer goes first, so it meets the disputed child before the rightful parent has been
    // handled.
    for (Transform* transform : {claimer, parent, child, orphan})
        transform->OnLoaded(0);

    EXPECT_EQ(0, claimer->GetChildCount());
    // Orphan has been added behind the child that was listed already, and shares the storage of
    // parent.
    ASSERT_EQ(2, parent->GetChildCount());
    EXPECT_EQ(child, &parent->GetChild(0));
    EXPECT_EQ(orphan, &parent->GetChild(1));
    EXPECT_NE(claimer->GetHierarchyInternal(), child->GetHierarchyInternal());
    EXPECT_EQ(parent->GetHierarchyInternal(), orphan->GetHierarchyInternal());
    ExpectConsistent(*claimer);
    ExpectConsistent(*parent);
    ASSERT_FALSE(capture.Logs().empty());
    EXPECT_EQ("Transform child has another parent; the link is removed", capture.Messages()[0]);
    EXPECT_EQ(child->GetInstanceID(), capture.Logs()[0].instanceID);
}

TEST_F(TransformTests, SerializedFormWritesTheLiveValues)
{
    Transform& root = Make("Root");
    Transform& child = Make("Child", &root);
    root.SetLocalPosition(Vector3f(1, 2, 3));

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    root.TransferGenerateTypeTree(build);
    std::vector<std::string> fields;
    // Sibling nodes below the root node give the top-level fields in written order. That order is
    // the serialized layout, so moving a field changes the data.
    for (int node = tree.FirstChild(0); node != TypeTree::kNoNode; node = tree.NextSibling(node))
        fields.push_back(std::string(tree.Name(node)) + ":" + tree.Type(node));
    EXPECT_EQ((std::vector<std::string> {"m_GameObject:PPtr<GameObject>", "m_LocalRotation:Quaternionf", "m_LocalPosition:Vector3f",
                  "m_LocalScale:Vector3f", "m_Children:vector", "m_Father:PPtr<Transform>"}),
        fields);
    EXPECT_EQ(0x200000u, tree.Node(tree.FindChild(0, "m_LocalPosition")).m_MetaFlag & 0x200000u);

    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    root.TransferWrite(write);
    // Game object reference, 10 floats, one child reference with its count, the father.
    EXPECT_EQ(12u + 40u + 4u + 12u + 12u, bytes.size());
    // The position was set on the live storage. Writing first copies live values to the serialized
    // fields, which is why they match afterwards.
    EXPECT_EQ(Vector3f(1, 2, 3), root.GetSerializedLocalPosition());

    Transform* copy = CreateObjectOfType<Transform>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    copy->TransferRead(read);
    EXPECT_EQ(Vector3f(1, 2, 3), copy->GetSerializedLocalPosition());
    ASSERT_EQ(1, copy->GetChildCount());
    // Child links are stored as references, so the copy names the very same child object and does
    // not clone it.
    EXPECT_EQ(&child, &copy->GetChild(0));
    EXPECT_EQ(nullptr, copy->GetParent());

    dynamic_array<uint8_t> withoutLinks;
    BinaryWriteTransfer shortWrite(withoutLinks, Transform::kTransferWithoutHierarchy);
    root.TransferWrite(shortWrite);
    // The flag leaves out the child list and the father, 28 bytes, so 80 shrink to 52.
    EXPECT_EQ(12u + 40u, withoutLinks.size());
}

TEST_F(TransformTests, ReplacingTheTransformKeepsPlaceChildrenAndValues)
{
    Transform& parent = Make("Parent");
    Transform& old = Make("Panel", &parent);
    Transform& child = Make("Child", &old);
    old.SetLocalPosition(Vector3f(4, 5, 6));
    GameObject& panel = old.GetGameObject();
    // The ID is saved ahead of the replacement, because old is destroyed by it and its reference
    // may not be used after that.
    const int32_t oldID = old.GetInstanceID();

    // Adding this component to an object that has a Transform swaps the two. The new one takes
    // over component index 0, the place under the parent, the children and the local values.
    UI::RectTransform* rect = static_cast<UI::RectTransform*>(AddComponentByName(panel, "RectTransform"));
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ(nullptr, Object::IDToPointer(oldID));
    EXPECT_EQ(rect, &panel.GetComponentAtIndex(0));
    EXPECT_EQ(1, panel.GetComponentCount());
    EXPECT_EQ(&parent, rect->GetParent());
    EXPECT_EQ(rect, &parent.GetChild(0));
    EXPECT_EQ(rect, child.GetParent());
    EXPECT_EQ(4.0f, rect->GetLocalPosition().x);
    EXPECT_EQ(6.0f, rect->GetLocalPosition().z);
    ExpectConsistent(parent);

    EngineString error;
    // Adding a plain Transform where one exists is no replacement: nothing is returned and the
    // error text says why.
    EXPECT_EQ(nullptr, AddComponent(parent.GetGameObject(), TypeOf<Transform>(), &error));
    EXPECT_STREQ("Can't add a Transform component because one is already added.", error.c_str());
}

TEST_F(TransformTests, CopiesKeepOrFilterTheMasks)
{
    Transform& root = Make("Root");
    Make("Child", &root);
    TransformHierarchy& source = *root.GetHierarchyInternal();
    // The masks are chosen so that each filter below has a visible effect, and the handle differs
    // from the -1 that a filtered copy gets.
    source.interestMask[0] = 0xB;
    source.changedMask[0] = 0x1;
    source.hierarchyInterestMask[0] = 0x6;
    source.releaseHandle[0] = 7;

    TransformHierarchy* clone = CreateTransformHierarchy(3, kMemTransform);
    // With filtering on, 0xB cut down by 0x3 gives 0x3, and 0x6 cut down by 0x4 gives 0x4. The
    // changed mask works the other way and gains 0x2, so 0x1 becomes 0x3. The release handle is
    // not carried over.
    const CopiedBlock cloned = CopySubtree(source, 0, *clone, 0x3, 0x2, 0x4, true);
    EXPECT_EQ(0, cloned.first);
    EXPECT_EQ(1, cloned.last);
    // Root and Child fill entries 0 and 1 of three. The used chain must end at entry 1, and the
    // free chain begins at 2.
    EXPECT_EQ(-1, clone->nextIndex[cloned.last]);
    EXPECT_EQ(2, clone->firstFreeIndex);
    EXPECT_EQ(0x3u, clone->interestMask[0]);
    EXPECT_EQ(0x3u, clone->changedMask[0]);
    EXPECT_EQ(0x4u, clone->hierarchyInterestMask[0]);
    EXPECT_EQ(-1, clone->releaseHandle[0]);
    EXPECT_EQ(2u, clone->subtreeSize[0]);

    TransformHierarchy* plain = CreateTransformHierarchy(2, kMemTransform);
    // With filtering off the three mask arguments have no effect: the masks and the handle arrive
    // as they were. Two entries fill the capacity of 2, so no free entry is left.
    CopySubtree(source, 0, *plain, 0x3, 0x4, 0x4, false);
    EXPECT_EQ(0xBu, plain->interestMask[0]);
    EXPECT_EQ(0x1u, plain->changedMask[0]);
    EXPECT_EQ(0x6u, plain->hierarchyInterestMask[0]);
    EXPECT_EQ(7, plain->releaseHandle[0]);
    EXPECT_EQ(-1, plain->firstFreeIndex);
    // No transform was given these two storages by the test, so it destroys them itself.
    DestroyTransformHierarchy(clone);
    DestroyTransformHierarchy(plain);
}

TEST_F(TransformTests, CapacityGrowsToTwiceTheNeedAndDissolvingWritesValuesBack)
{
    Transform& root = Make("Root");
    Transform& child = Make("Child", &root);
    ASSERT_EQ(4, root.GetHierarchyInternal()->capacity);
    // The argument counts entries to be added, not the total. Two used plus 2 fit into 4, so
    // nothing changes; 2 plus 3 need 5, and the storage grows to 10.
    root.EnsureHierarchyCapacity(2);
    EXPECT_EQ(4, root.GetHierarchyInternal()->capacity);
    root.EnsureHierarchyCapacity(3);
    EXPECT_EQ(10, root.GetHierarchyInternal()->capacity);
    ExpectConsistent(root);

    child.SetLocalPosition(Vector3f(4, 5, 6));
    // Dissolving takes the storage away from the whole tree, so live values must be saved to the
    // serialized fields first. The rebuild below reads them from there.
    root.DissolveHierarchy();
    EXPECT_EQ(nullptr, root.GetHierarchyInternal());
    EXPECT_EQ(nullptr, child.GetHierarchyInternal());
    EXPECT_EQ(Vector3f(4, 5, 6), child.GetSerializedLocalPosition());
    root.BuildHierarchyForRoot();
    EXPECT_EQ(Vector3f(4, 5, 6), child.GetLocalPosition());
    ExpectConsistent(root);
}

TEST_F(TransformTests, DestroyingAChildFreesItsEntries)
{
    Transform& root = Make("Root");
    Transform& child = Make("Child", &root);
    Make("Grandchild", &child);
    Make("Sibling", &root);
    AddComponentOf<RecordingComponent>(root.GetGameObject(), "Root");
    s_Messages.clear();

    // Takes Grandchild along, so neither reference nor name below Child may be used afterwards.
    // Root is told once about its lost child, and both entries return to the free chain.
    DestroyGameObjectHierarchy(child.GetGameObject());
    EXPECT_EQ((std::vector<std::string> {"Root OnTransformChildrenChanged"}), s_Messages);
    EXPECT_EQ((std::vector<std::string> {"Root", "Sibling"}), Chain(root));
    ExpectConsistent(root);
}
