/*
 * Tests the indexed set and the object and list pools of the UI code. The set answers both by
 * position and by item, so the tests change it in various ways and then check that the two answers
 * still agree. The fixture supplies forty distinct objects, which tests refer to by number, so an
 * expected order reads as a list of integers. The pool tests check object identity, counts and the
 * order of the get and release callbacks.
 */
#include "Scripts/Engine/layout/UIGenerics.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <string>
#include <vector>

namespace
{
using ZizavEngine::UI::ListPool;
using ZizavEngine::UI::ObjectPool;
using ZizavEngine::UI::Collections::IndexedSet;
using Set = IndexedSet<System::Object*>;

// Takes a plain function pointer, so the lambdas passed in cannot capture and get the set as an
// argument.
std::string RaisedClassName(void (*call)(Set*), Set* set)
{
    try
    {
        call(set);
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return "";
}

class UIGenericsTests : public NuboTest
{
protected:
    void SetUp() override
    {
        NuboTest::SetUp();
        s_Items = plat::do2rur::NewArray<System::Object*>(kItems);
        for (std::int32_t k = 0; k < kItems; ++k)
            (*s_Items)[k] = plat::do2rur::New<System::Object>();
    }

    // Turns the set into item numbers, so that {0, 3, 2} means items 0, 3 and 2 in that order. An
    // item that is not in the fixture's array adds nothing, which shows as a shorter result.
    std::vector<int> Order(Set* set)
    {
        std::vector<int> order;
        for (std::int32_t i = 0; i < set->get_Count(); ++i)
            for (int k = 0; k < kItems; ++k)
                if (set->get_Item(i) == items[k])
                    order.push_back(k);
        return order;
    }
    // Every item answers its own position.
    void ExpectIndexAgrees(Set* set)
    {
        for (std::int32_t i = 0; i < set->get_Count(); ++i)
            EXPECT_EQ(set->IndexOf(set->get_Item(i)), i);
    }

    void TearDown() override
    {
        s_Items = nullptr;
        NuboTest::TearDown();
    }

    static constexpr int kItems = 40;
    // Static data, which the collector scans; the fixture itself is not.
    static inline plat::do2rur::Array<System::Object*>* s_Items = nullptr;
    // Reads s_Items at each access and holds no object itself, so the static array stays the one
    // place that keeps the objects alive.
    struct Items
    {
        System::Object* operator[](int k) const { return (*s_Items)[k]; }
    } items;
};

TEST_F(UIGenericsTests, RemovalMovesTheLastItemIntoTheHole)
{
    struct Case
    {
        int removed;
        std::vector<int> after;
    };
    // From 0, 1, 2, 3, removing 1 moves 3 into position 1; removing 3, the last, moves nothing;
    // removing 0 moves 3 to the front.
    const Case cases[] = {{1, {0, 3, 2}}, {3, {0, 1, 2}}, {0, {3, 1, 2}}};
    for (const Case& c : cases)
    {
        Set* set = plat::do2rur::New<Set>();
        for (int k = 0; k < 4; ++k)
            set->Add(items[k]);
        EXPECT_TRUE(set->Remove(items[c.removed]));
        EXPECT_EQ(Order(set), c.after) << c.removed;
        EXPECT_FALSE(set->Contains(items[c.removed]));
        EXPECT_EQ(set->IndexOf(items[c.removed]), -1);
        EXPECT_FALSE(set->Remove(items[c.removed]));
        ExpectIndexAgrees(set);
    }
}

TEST_F(UIGenericsTests, TheIndexFollowsManyAddsRemovalsReplacementsAndASort)
{
    Set* set = plat::do2rur::New<Set>();
    for (int k = 0; k < 30; ++k)
        EXPECT_TRUE(set->AddUnique(items[k]));
    EXPECT_FALSE(set->AddUnique(items[5]));
    EXPECT_EQ(set->get_Count(), 30);
    // Takes out items 0, 3, 6 and so on up to 27, ten in number, so 20 stay.
    for (int k = 0; k < 30; k += 3)
        set->Remove(items[k]);
    EXPECT_EQ(set->get_Count(), 20);
    ExpectIndexAgrees(set);
    for (int k = 0; k < 30; ++k)
        EXPECT_EQ(set->Contains(items[k]), k % 3 != 0) << k;

    // Item 35 was not added before, so this replaces an item without making a duplicate, and the
    // count stays 20.
    set->set_Item(0, items[35]);
    EXPECT_EQ(set->IndexOf(items[35]), 0);
    ExpectIndexAgrees(set);

    // Sorted by address, then every position is answered anew.
    set->Sort([](System::Object* a, System::Object* b) { return a < b ? -1 : (a > b ? 1 : 0); });
    for (std::int32_t i = 1; i < set->get_Count(); ++i)
        EXPECT_LT(set->get_Item(i - 1), set->get_Item(i));
    ExpectIndexAgrees(set);

    // With 20 items the array has 22 slots: the first item lands in slot 2 and the last in slot
    // 21.
    plat::do2rur::Array<System::Object*>* copy = plat::do2rur::NewArray<System::Object*>(set->get_Count() + 2);
    set->CopyTo(copy, 2);
    EXPECT_EQ((*copy)[2], set->get_Item(0));
    EXPECT_EQ((*copy)[copy->Length() - 1], set->get_Item(set->get_Count() - 1));

    set->Clear();
    EXPECT_EQ(set->get_Count(), 0);
    EXPECT_FALSE(set->Contains(items[1]));
    // Would be refused if Clear emptied the positions but still remembered the items.
    EXPECT_TRUE(set->AddUnique(items[1]));
}

TEST_F(UIGenericsTests, RefusedOperationsRaiseTheirExceptions)
{
    Set* set = plat::do2rur::New<Set>();
    set->Add(items[0]);
    EXPECT_EQ(RaisedClassName([](Set* s) { s->Insert(0, nullptr); }, set), "NotSupportedException");
    EXPECT_EQ(RaisedClassName([](Set* s) { s->GetEnumerator(); }, set), "NotImplementedException");
    // One item is in the set, so 1 is the first position past the end.
    EXPECT_EQ(RaisedClassName([](Set* s) { s->get_Item(1); }, set), "IndexOutOfRangeException");
    // An item already in the set, added or stored at another position, is refused.
    EXPECT_EQ(RaisedClassName([](Set* s) { s->Add(s->get_Item(0)); }, set), "ArgumentException");
    Set* pair = plat::do2rur::New<Set>();
    pair->Add(items[0]);
    pair->Add(items[1]);
    EXPECT_EQ(RaisedClassName([](Set* s) { s->set_Item(1, s->get_Item(0)); }, pair), "ArgumentException");
    EXPECT_EQ(set->get_Count(), 2);
}

std::vector<std::string>& PoolCalls()
{
    static std::vector<std::string> calls;
    return calls;
}
void OnGet(System::Object*)
{
    PoolCalls().push_back("get");
}
void OnRelease(System::Object*)
{
    PoolCalls().push_back("release");
}

TEST_F(UIGenericsTests, APoolReusesReleasedObjectsAndReportsARepeatedRelease)
{
    using Pool = ObjectPool<System::Object*>;
    // The list outlives a test, so calls from an earlier pool go first.
    PoolCalls().clear();
    Pool* pool = plat::do2rur::New<Pool>(Pool::Action::Bind<&OnGet>(), Pool::Action::Bind<&OnRelease>());
    System::Object* first = pool->Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool->get_countAll(), 1);
    pool->Release(first);
    EXPECT_EQ(pool->Get(), first);
    EXPECT_EQ(pool->get_countAll(), 1);
    EXPECT_NE(pool->Get(), first);
    EXPECT_EQ(pool->get_countAll(), 2);
    // The get callback runs for new and reused objects alike: create, release, reuse, create.
    EXPECT_EQ(PoolCalls(), (std::vector<std::string> {"get", "release", "get", "get"}));

    // A repeated release is reported and ignored: two later callers never share one object.
    log.Clear();
    PoolCalls().clear();
    pool->Release(first);
    pool->Release(first);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(pool->get_countInactive(), 1);
    EXPECT_EQ(PoolCalls(), (std::vector<std::string> {"release"}));
    // The pool holds this object once, so the next Get returns it and the one after creates a
    // third.
    EXPECT_EQ(pool->Get(), first);
    EXPECT_NE(pool->Get(), first);
    EXPECT_EQ(pool->get_countAll(), 3);
}

TEST_F(UIGenericsTests, AReleasedListComesBackEmptyFromItsPool)
{
    using Ints = ListPool<std::int32_t>;
    System::Collections::Generic::List<std::int32_t>* list = Ints::Get();
    list->Add(4);
    list->Add(5);
    Ints::Release(list);
    // Checked before the next Get: the list is emptied on release, not when it is handed out
    // again.
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(Ints::Get(), list);

    using Objects = ListPool<System::Object*>;
    System::Collections::Generic::List<System::Object*>* objects = Objects::Get();
    objects->Add(items[0]);
    Objects::Release(objects);
    System::Collections::Generic::List<System::Object*>* again = Objects::Get();
    EXPECT_EQ(again, objects);
    EXPECT_EQ(again->Count(), 0);
    // The list from the previous Get has not been released, so the pool has to hand out another.
    EXPECT_NE(Objects::Get(), objects);
}
}
