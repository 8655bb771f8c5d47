#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererGroupManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Transform/Transform.h"

#include <map>
#include <string>
#include <vector>

namespace
{
class GroupedRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(GroupedRenderer, Renderer)
public:
    GroupedRenderer(MemLabelId label, ObjectCreationMode mode)
        : Renderer(label, mode, kRendererMesh)
    {
    }
};
// The class macro declares this static member, so it needs its one definition here.
RuntimeTypeInfo GroupedRenderer::s_RuntimeTypeInfo;

std::vector<std::string>& RefreshLog()
{
    static std::vector<std::string> log;
    return log;
}

// A group on a game object that notes its refreshes.
class TestGroup : public RendererGroup
{
public:
    TestGroup(const char* name, GameObject* owner)
        : name(name)
        , owner(owner)
    {
    }
    void Refresh() override { RefreshLog().push_back(name); }
    bool IsGroupEnabled() const override { return enabled; }
    bool IsGroupActive() const override { return true; }
    Transform* GetGroupTransform() const override { return owner != nullptr ? owner->QueryTransform() : nullptr; }

    std::string name;
    GameObject* owner;
    bool enabled = true;
};

// Global because GroupLookup is a plain function pointer and cannot carry a fixture with it.
std::map<GameObject*, TestGroup*>& GroupsByObject()
{
    static std::map<GameObject*, TestGroup*> groups;
    return groups;
}

RendererGroup* LookUpGroup(GameObject& gameObject)
{
    auto it = GroupsByObject().find(&gameObject);
    return it != GroupsByObject().end() ? it->second : nullptr;
}
}

class RendererGroupManagerTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Renderer::RegisterClass();
        RegisterObjectClass<GroupedRenderer>(5311, "GroupedRenderer");
    }
    void SetUp() override
    {
        GameObjectTest::SetUp();
        RefreshLog().clear();
        GroupsByObject().clear();
        RendererGroupManager::SetGroupLookup(&LookUpGroup);
        // The fixture does not create the manager, and Manager() dereferences it unchecked.
        ASSERT_NE(nullptr, RendererGroupManager::Get());
    }
    void TearDown() override
    {
        // The manager holds the addresses of these fixture members, so they must leave it before
        // the fixture goes. Unregistering one that a test did not register does nothing.
        for (TestGroup* group : {&outer, &inner, &other})
            Manager().Unregister(*group);
        RendererGroupManager::SetGroupLookup(nullptr);
        GroupsByObject().clear();
        GameObjectTest::TearDown();
    }
    static RendererGroupManager& Manager() { return *RendererGroupManager::Get(); }

    TestGroup outer {"outer", nullptr};
    TestGroup inner {"inner", nullptr};
    TestGroup other {"other", nullptr};
};

TEST_F(RendererGroupManagerTests, TheManagerRefreshesFromItsPlayerLoopSlotAndWithoutGroupsPublishesNothing)
{
    EXPECT_EQ(&RendererGroupManager::Update, gPlayerLoopCallbacks.entries[RendererGroupManager::kPlayerLoopSlot]);
    RendererGroupManager::Update();
    dynamic_array<RendererGroupRecord> records;
    // A leftover entry shows that CopyRecords empties its output first and does not append to it.
    records.push_back(RendererGroupRecord {});
    Manager().CopyRecords(records);
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(RefreshLog().empty());
}

TEST_F(RendererGroupManagerTests, SortKeysBiasBothHalvesAndSwapThem)
{
    // Case two is layer -1 with order 0: the low half 0xFFFF becomes 0x7FFF and lands on top, the
    // high half becomes 0x8000. Case three has the -1 in the order, so its key falls just below
    // that of zero.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0u, 0x80008000u},
        {0x0000FFFFu, 0x7FFF8000u},
        {0xFFFF0000u, 0x80007FFFu},
        {0x00050002u, 0x80028005u},
    };
    for (const auto& [value, key] : cases)
        EXPECT_EQ(key, RendererGroupManager::SortKeyOf(value)) << std::hex << value;
}

TEST_F(RendererGroupManagerTests, TopLevelGroupsPublishTheirPositionAndSortKeyAndNestedOnesNothing)
{
    GameObject& top = MakeObject("Top");
    top.GetTransform().SetPosition(Vector3f(1, 2, 3));
    outer.owner = &top;
    // Order 1 in layer 0: the halves become 0x8001 and 0x8000, and the swap gives the key
    // 0x80008001 expected below.
    outer.sortValue = 0x00010000u;
    GameObject& nested = MakeObject("Nested", &top.GetTransform());
    inner.owner = &nested;
    Manager().Register(outer);
    Manager().Register(inner);
    // This field alone keeps a group out of the records. The transform parent set above plays no
    // part in that check.
    inner.parentGroupIndex = outer.groupIndex;

    RendererGroupManager::Update();
    EXPECT_EQ((std::vector<std::string> {"outer", "inner"}), RefreshLog());
    dynamic_array<RendererGroupRecord> records;
    Manager().CopyRecords(records);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(Vector3f(1, 2, 3), records[0].position);
    EXPECT_EQ(Vector3f(1, 1, 1), records[0].size);
    EXPECT_EQ(0x80008001u, records[0].sortKey);
    // A published group with sort value 0 would have the key 0x80008000, so a zero key shows that
    // nothing was written for the nested one.
    EXPECT_EQ(0u, records[1].sortKey);
}

// When outer leaves, other moves from index 1 to index 0 and the records shrink to one. When other
// leaves too, Refresh takes its early return, which has to clear the records itself.
TEST_F(RendererGroupManagerTests, RecordsFollowTheGroupsThatLeave)
{
    Manager().Register(outer);
    Manager().Register(other);
    RendererGroupManager::Update();
    dynamic_array<RendererGroupRecord> records;
    Manager().CopyRecords(records);
    EXPECT_EQ(2u, records.size());
    // One left, then the last one.
    for (TestGroup* group : {&outer, &other})
    {
        const size_t left = group == &outer ? 1u : 0u;
        Manager().Unregister(*group);
        RendererGroupManager::Update();
        Manager().CopyRecords(records);
        EXPECT_EQ(left, records.size()) << group->name;
    }
}

TEST_F(RendererGroupManagerTests, ANestedGroupMarkedDirtyRefreshesFirst)
{
    Manager().Register(outer);
    Manager().Register(other);
    Manager().Register(inner);
    // The move to the front depends on enclosingGroup, not on parentGroupIndex, which stays unset
    // here.
    inner.enclosingGroup = &outer;
    Manager().MarkGroupDirty(inner.groupIndex);
    EXPECT_EQ(1, inner.dirty);
    // A top-level group is only marked; indices out of range do nothing.
    Manager().MarkGroupDirty(other.groupIndex);
    Manager().MarkGroupDirty(kNoRendererGroup);
    // Three groups are registered with the indices 0 to 2, so 7 is past the end.
    Manager().MarkGroupDirty(7);
    EXPECT_EQ(1, other.dirty);
    RendererGroupManager::Update();
    EXPECT_EQ((std::vector<std::string> {"inner", "outer", "other"}), RefreshLog());
    // The first one stays first.
    Manager().MoveToFront(inner.listNode);
    RefreshLog().clear();
    RendererGroupManager::Update();
    EXPECT_EQ((std::vector<std::string> {"inner", "outer", "other"}), RefreshLog());
}

TEST_F(RendererGroupManagerTests, TheEnclosingGroupIsTheNearestEnabledRegisteredOneAbove)
{
    GameObject& root = MakeObject("Root");
    GameObject& middle = MakeObject("Middle", &root.GetTransform());
    GameObject& leaf = MakeObject("Leaf", &middle.GetTransform());
    Renderer& renderer = *static_cast<Renderer*>(AddComponent(leaf, TypeOf<GroupedRenderer>()));
    // The lookup finds no group on any of the three objects, so the search climbs past the root
    // and ends with null.
    EXPECT_EQ(nullptr, FindEnclosingRendererGroup(renderer));

    GroupsByObject()[&root] = &outer;
    GroupsByObject()[&middle] = &inner;
    // Unregistered groups are passed over.
    EXPECT_EQ(nullptr, FindEnclosingRendererGroup(renderer));
    Manager().Register(outer);
    EXPECT_EQ(&outer, FindEnclosingRendererGroup(renderer));
    Manager().Register(inner);
    EXPECT_EQ(&inner, FindEnclosingRendererGroup(renderer));
    // Still registered, but a disabled group is passed over and the search goes on to the root's
    // group.
    inner.enabled = false;
    EXPECT_EQ(&outer, FindEnclosingRendererGroup(renderer));

    // A renderer in no group finds its group dirty through the search.
    renderer.UpdateRendererGroup();
    EXPECT_EQ(1, outer.dirty);
    // A renderer in a group marks it dirty when its sorting changes.
    renderer.SetRendererGroupIndex(inner.groupIndex);
    renderer.SetSortingOrder(3);
    EXPECT_EQ(1, inner.dirty);
}

TEST_F(RendererGroupManagerTests, ReparentingARendererClearsItsGroup)
{
    GameObject& parent = MakeObject("Parent");
    GameObject& child = MakeObject("Child");
    Renderer& renderer = *static_cast<Renderer*>(AddComponent(child, TypeOf<GroupedRenderer>()));
    Manager().Register(outer);
    renderer.SetRendererGroupIndex(outer.groupIndex);
    // Neither object has a group in the lookup, so the index set above can only be lost, not
    // replaced by another.
    child.GetTransform().SetParent(&parent.GetTransform());
    EXPECT_EQ(kNoRendererGroup, renderer.GetRendererGroupIndex());
}
