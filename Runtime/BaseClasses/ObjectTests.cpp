/*
 * Exercises the object system through the fixture's small classes: instance IDs, the packed bits
 * word, the instance ID table, events, finding by type, execution restrictions and loading through
 * the fake persistent manager. Run-time objects take negative IDs from a counter that runs
 * downwards, while stored objects have positive ones, and many expected orders and results follow
 * from that split. Since the ID counter and the count of event entries are not assumed to start
 * afresh for each test, the checks compare with a value taken earlier in the same test. The one
 * exception is the very first ID, which is captured before main.
 */
#include "Runtime/BaseClasses/ExecutionRestrictionsScope.h"
#include "Runtime/BaseClasses/InstanceIDTable.h"
#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Nothing else in the program takes instance IDs before main.
const int32_t s_FirstInstanceID = TakeNextInstanceID();

// Passed as the user data of every callback. Its address also identifies an entry, because events
// are matched by function and user data together.
struct EventLog
{
    std::vector<std::string> calls;
    TestHolder* holder = nullptr;
};

// The object must be a TestHolder, as the cast is unchecked. Writing down its cleanup count shows
// whether PreDestroyCleanup had already run when the event came.
void RecordFirst(void* userData, Object* object, int kind)
{
    EventLog* log = static_cast<EventLog*>(userData);
    log->calls.push_back("first " + std::to_string(kind) + " predestroy " + std::to_string(static_cast<TestHolder*>(object)->preDestroyCalls));
}

void RecordSecond(void* userData, Object*, int kind)
{
    static_cast<EventLog*>(userData)->calls.push_back("second " + std::to_string(kind));
}

// Removes another entry while the event list is being walked. It works only if RecordSecond was
// added with the same user data.
void RemoveSecond(void* userData, Object* object, int)
{
    static_cast<EventLog*>(userData)->calls.push_back("remover");
    object->RemoveEvent(&RecordSecond, userData);
}

class ObjectTests : public ObjectSystemTest
{
};
}

TEST_F(ObjectTests, RunTimeObjectsGetNegativeEvenIDsFromOneCounter)
{
    // The first value the counter gives out; it was taken during static initialization, before a
    // test could create an object.
    EXPECT_EQ(-12, s_FirstInstanceID);
    TestPart* a = CreateObjectOfType<TestPart>();
    TestPart* b = CreateObjectOfType<TestPart>();
    ASSERT_NE(nullptr, a);
    EXPECT_LT(a->GetInstanceID(), 0);
    EXPECT_EQ(0, a->GetInstanceID() % 2);
    EXPECT_EQ(a->GetInstanceID() - 2, b->GetInstanceID());
    // Asking for the next ID uses one up: if a has ID n, b has n - 2 and this call takes n - 4.
    EXPECT_EQ(b->GetInstanceID() - 2, TakeNextInstanceID());
    EXPECT_EQ(a, Object::IDToPointer(a->GetInstanceID()));
}

TEST_F(ObjectTests, BitsWordHoldsLabelHideFlagsAndTypeIndex)
{
    // Built directly on the stack, so it never passes through creation: it has ID 0 and a type
    // index of 0x7FF, eleven set bits, in place of a real one.
    TestWheel unregistered(kMemTexture, kCreateObjectDefault);
    EXPECT_EQ(kMemTexture, unregistered.GetMemoryLabel());
    EXPECT_EQ(0x7FFu, unregistered.GetRuntimeTypeIndex());
    EXPECT_EQ(0, unregistered.GetInstanceID());

    TestWheel* wheel = CreateObjectOfType<TestWheel>(kMemBaseObject);
    EXPECT_EQ(TypeOf<TestWheel>()->typeIndex, wheel->GetRuntimeTypeIndex());
    EXPECT_EQ(TypeOf<TestWheel>(), wheel->GetTypeFromBits());
    // The memory label is read from the low twelve bits.
    EXPECT_EQ(static_cast<uint32_t>(kMemBaseObject), wheel->GetBits() & 0xFFF);
    EXPECT_TRUE(wheel->Is<TestPart>());
    EXPECT_FALSE(wheel->Is<TestMotor>());

    // 0x7F sets all seven hide flag bits, 13 to 19. An unchanged type index afterwards shows that
    // they do not spill into it.
    wheel->SetHideFlags(0x7F);
    EXPECT_EQ(0x7Fu, wheel->GetHideFlags());
    EXPECT_EQ(TypeOf<TestWheel>()->typeIndex, wheel->GetRuntimeTypeIndex());
    EXPECT_FALSE(wheel->IsPersistent());
    Object::SetPersistentFlag(wheel, true);
    // The persistent flag is bit 20, directly above the hide flags.
    EXPECT_EQ(0x100000u, wheel->GetBits() & 0x100000u);
    Object::SetPersistentFlag(wheel, false);
    // Clearing the persistent flag must leave the seven bits below it set.
    EXPECT_EQ(0x7Fu << 13, wheel->GetBits() & (0x7Fu << 13));
}

TEST_F(ObjectTests, CreatingAnUnrelatedClassGivesNullAndLeavesNoEntry)
{
    const size_t before = GetInstanceIDTable()->Size();
    // The first type is the base the caller requires, the second the class to make. TestWheel does
    // not derive from TestHolder, so nothing is made and the table keeps its size.
    EXPECT_EQ(nullptr, Object::CreateFromType(TypeOf<TestHolder>(), TypeOf<TestWheel>(), 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(before, GetInstanceIDTable()->Size());
    // Abstract classes and plain types produce nothing.
    EXPECT_EQ(nullptr, Object::CreateFromType(TypeOf<Object>(), TypeOf<GameManager>(), 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, Object::CreateFromType(TypeOf<Object>(), &PlainTypes::Int, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(before, GetInstanceIDTable()->Size());
}

TEST_F(ObjectTests, GivenInstanceIDsAreRegisteredExceptFromTheLoadingThread)
{
    Object* main = Object::CreateFromType(TypeOf<TestPart>(), TypeOf<TestPart>(), 40, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(main, Object::IDToPointer(40));
    // The non-main-thread mode sets the ID and the type index but makes no table entry, so a
    // lookup by 42 gives null until the object is inserted by hand.
    Object* loading = Object::CreateFromType(TypeOf<TestPart>(), TypeOf<TestPart>(), 42, kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_NE(nullptr, loading);
    EXPECT_EQ(42, loading->GetInstanceID());
    EXPECT_EQ(TypeOf<TestPart>()->typeIndex, loading->GetRuntimeTypeIndex());
    EXPECT_EQ(nullptr, Object::IDToPointer(42));
    Object::InsertIntoInstanceIDTable(loading);
    EXPECT_EQ(loading, Object::IDToPointer(42));
    // Entering an ID again, the highest one or a lower one, keeps the one entry.
    const size_t entries = GetInstanceIDTable()->Size();
    Object::InsertIntoInstanceIDTable(loading);
    Object::InsertIntoInstanceIDTable(main);
    // An insertion that added instead of replacing would make this two larger.
    EXPECT_EQ(entries, GetInstanceIDTable()->Size());
}

// A stored ID above every live one is answered without a lookup: the highest live one itself,
// the lower ones and the non-stored (negative) ones are still found, and one destroyed is not.
TEST_F(ObjectTests, StoredIDsAboveEveryLiveOneAreAbsentTheOthersFound)
{
    auto make = [](int32_t id) { return Object::CreateFromType(TypeOf<TestPart>(), TypeOf<TestPart>(), id, kMemBaseObject, kCreateObjectDefault); };
    Object* low = make(40);
    Object* high = make(50);
    // A negative ID lies below every stored one, so it must be looked up whatever the highest
    // stored ID is.
    Object* unstored = CreateObjectOfType<TestHolder>();
    ASSERT_LT(unstored->GetInstanceID(), 0);
    EXPECT_EQ(high, Object::IDToPointer(50));
    EXPECT_EQ(low, Object::IDToPointer(40));
    EXPECT_EQ(unstored, Object::IDToPointer(unstored->GetInstanceID()));
    // 51 is just above the highest live stored ID, 50.
    EXPECT_EQ(nullptr, Object::IDToPointer(51));
    DestroySingleObject(high);
    EXPECT_EQ(nullptr, Object::IDToPointer(50));
    // 45 lies above the remaining 40 but below the destroyed 50, so it becomes the highest stored
    // ID whether or not the old limit was lowered.
    Object* between = make(45);
    EXPECT_EQ(between, Object::IDToPointer(45));
    DestroySingleObject(low);
    DestroySingleObject(between);
    // With no stored object left, a lower stored ID than before is found again.
    Object* later = make(30);
    // 30 is lower than every stored ID used before, and is found although all of those are gone.
    EXPECT_EQ(later, Object::IDToPointer(30));
    EXPECT_EQ(unstored, Object::IDToPointer(unstored->GetInstanceID()));
    DestroySingleObject(later);
    DestroySingleObject(unstored);
}

TEST_F(ObjectTests, DestructionRaisesDestroyEventsBeforePreDestroyCleanup)
{
    TestHolder* holder = CreateObjectOfType<TestHolder>();
    const int32_t id = holder->GetInstanceID();
    EventLog log;
    // Added first but called second: the newest entry runs first.
    holder->AddEvent(&RecordSecond, &log);
    holder->AddEvent(&RecordFirst, &log);
    EXPECT_TRUE(holder->HasEvent(&RecordFirst, &log));
    // The same function with other user data is a different entry.
    EXPECT_FALSE(holder->HasEvent(&RecordFirst, nullptr));

    DestroySingleObject(holder);
    // Destruction raises event kind 2. The count of 0 shows that both callbacks ran before
    // PreDestroyCleanup.
    EXPECT_EQ((std::vector<std::string> {"first 2 predestroy 0", "second 2"}), log.calls);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_FALSE(IsObjectAvailable(id));
    // Destroying null is allowed and does nothing.
    DestroySingleObject(nullptr);
}

TEST_F(ObjectTests, CallbackThatRemovesALaterEntryPreventsItsCall)
{
    // Entries are counted across all objects, so the test compares with the count at its start.
    const size_t nodesBefore = GetLiveEventEntryCount();
    TestHolder* holder = CreateObjectOfType<TestHolder>();
    EventLog log;
    holder->AddEvent(&RecordSecond, &log);
    holder->AddEvent(&RemoveSecond, &log);
    // RemoveSecond was added last and so runs first; it unlinks RecordSecond before the walk gets
    // there. The 7 is passed on as the event kind, which neither callback needs here.
    holder->InvokeEvent(7);
    EXPECT_EQ((std::vector<std::string> {"remover"}), log.calls);
    EXPECT_FALSE(holder->HasEvent(&RecordSecond, &log));
    // The unlinked node went back to the pool once the walk let go of it.
    EXPECT_EQ(nodesBefore + 1, GetLiveEventEntryCount());

    holder->RemoveEvent(&RemoveSecond, &log);
    // Removing an entry that is already gone changes nothing; the count must not drop below where
    // it began.
    holder->RemoveEvent(&RemoveSecond, &log);
    EXPECT_FALSE(holder->HasEvents());
    EXPECT_EQ(nodesBefore, GetLiveEventEntryCount());
}

TEST_F(ObjectTests, FindObjectsOfTypeIncludesDerivedClasses)
{
    TestWheel* wheel = CreateObjectOfType<TestWheel>();
    TestMotor* motor = CreateObjectOfType<TestMotor>();
    TestPart* part = CreateObjectOfType<TestPart>();
    // Not a TestPart, so it must be missing from the result.
    CreateObjectOfType<TestHolder>();

    dynamic_array<Object*> found;
    Object::FindObjectsOfType(TypeOf<TestPart>(), found, true);
    ASSERT_EQ(3u, found.size());
    // A sorted find gives ascending IDs. Run-time IDs count down, so the part, created last, has
    // the lowest ID and comes first, and the wheel comes last.
    EXPECT_EQ(part, found[0]);
    EXPECT_EQ(motor, found[1]);
    EXPECT_EQ(wheel, found[2]);

    dynamic_array<int32_t> ids;
    Object::FindInstanceIDsOfType(TypeOf<TestWheel>(), ids, true);
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ(wheel->GetInstanceID(), ids[0]);
}

// Finding by type walks a packed list that removals reorder: after creations and deletions in a
// mixed order it still gives every live object of the type exactly once, the first of a sorted
// find is still the lowest ID, and a deleted one is never given.
TEST_F(ObjectTests, FindObjectsOfTypeAfterMixedCreationsAndDeletionsGivesExactlyTheLiveOnes)
{
    std::vector<Object*> made;
    // Wheels, motors and holders take turns, 100 of each, so removing a run of neighbours touches
    // all three classes.
    for (int i = 0; i < 300; ++i)
        made.push_back(i % 3 == 0 ? static_cast<Object*>(CreateObjectOfType<TestWheel>()) : i % 3 == 1 ? static_cast<Object*>(CreateObjectOfType<TestMotor>())
                                                                                                       : static_cast<Object*>(CreateObjectOfType<TestHolder>()));
    // The first, the last, every seventh and a run in the middle go.
    std::vector<bool> gone(made.size(), false);
    // Marks 79 of the 300: 43 multiples of seven including 0, the 40 from 100 to 139 less the 5
    // already counted, and the last one.
    for (size_t i = 0; i < made.size(); ++i)
        gone[i] = i == 0 || i + 1 == made.size() || i % 7 == 0 || (i >= 100 && i < 140);
    // Even places go from the back and odd ones from the front, so the removal order matches
    // neither the creation order nor its reverse.
    for (size_t i = made.size(); i-- > 0;)
        if (gone[i] && i % 2 == 0)
            DestroySingleObject(made[i]);
    for (size_t i = 0; i < made.size(); ++i)
        if (gone[i] && i % 2 == 1)
            DestroySingleObject(made[i]);
    // More come after the removals, into the freed places.
    for (int i = 0; i < 20; ++i)
        made.push_back(CreateObjectOfType<TestWheel>()), gone.push_back(false);

    struct Case
    {
        const RuntimeTypeInfo* type;
        const char* name;
    };
    for (const Case& c : {Case {TypeOf<TestPart>(), "parts"}, Case {TypeOf<TestWheel>(), "wheels"}, Case {TypeOf<TestHolder>(), "holders"}})
    {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> expected;
        // The pointers of destroyed objects stay in the list and must not be followed, so gone is
        // tested before the object is touched.
        for (size_t i = 0; i < made.size(); ++i)
            if (!gone[i] && made[i]->IsDerivedFromType(c.type))
                expected.push_back(made[i]->GetInstanceID());
        std::sort(expected.begin(), expected.end());

        dynamic_array<Object*> found;
        // Without the sort argument no order is promised, so both ID lists are sorted before they
        // are compared. A missing or repeated object would still show.
        Object::FindObjectsOfType(c.type, found);
        std::vector<int32_t> ids;
        for (Object* object : found)
            ids.push_back(object->GetInstanceID());
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(expected, ids);

        dynamic_array<Object*> sorted;
        Object::FindObjectsOfType(c.type, sorted, true);
        // Sizes are asserted first because the next lines read element 0.
        ASSERT_EQ(expected.size(), sorted.size());
        EXPECT_EQ(expected.front(), sorted[0]->GetInstanceID());
        EXPECT_EQ(Object::IDToPointer(expected.front()), sorted[0]);

        dynamic_array<int32_t> foundIDs;
        Object::FindInstanceIDsOfType(c.type, foundIDs, true);
        // Compared without sorting, so this checks the whole ascending order as well as the
        // contents.
        EXPECT_EQ(expected, std::vector<int32_t>(foundIDs.begin(), foundIDs.end()));
    }
}

TEST_F(ObjectTests, ExecutionRestrictionsNest)
{
    // The call replaces the whole set and returns the previous one: outer holds 0 and inner holds
    // kDisableImmediateDestruction. They must be put back in reverse order.
    uint32_t outer = SetExecutionRestrictions(kDisableImmediateDestruction);
    uint32_t inner = SetExecutionRestrictions(kDisableImmediateDestruction | kDisableSendMessage);
    EXPECT_EQ(kDisableImmediateDestruction | kDisableSendMessage, GetExecutionRestrictions());
    SetExecutionRestrictions(inner);
    EXPECT_EQ(kDisableImmediateDestruction, GetExecutionRestrictions());
    SetExecutionRestrictions(outer);
    EXPECT_EQ(0u, GetExecutionRestrictions());
}

TEST_F(ObjectTests, ExecutionRestrictionsScopeAddsBitsAndRestoresHoweverLeft)
{
    // Restrictions set beforehand, bits the scope adds, the set expected inside it, and whether an
    // exception ends it.
    struct Case
    {
        uint32_t before;
        uint32_t bits;
        uint32_t inside;
        bool throws;
    };
    // In the third row the bit is already set before the scope opens. It must still be set
    // afterwards, so a scope that simply cleared its own bits would fail here.
    const Case cases[] = {
        {kNoRestriction, kDisableImmediateDestruction, kDisableImmediateDestruction, false},
        {kDisableSendMessage, kDisableImmediateDestruction, kDisableImmediateDestruction | kDisableSendMessage, false},
        {kDisableImmediateDestruction, kDisableImmediateDestruction, kDisableImmediateDestruction, true},
        {kDisableSendMessage, kDisableImmediateDestruction, kDisableImmediateDestruction | kDisableSendMessage, true},
    };
    for (const Case& c : cases)
    {
        SetExecutionRestrictions(c.before);
        // Declared outside the try block so that the value read inside the scope survives the
        // exception.
        uint32_t seen = 0;
        try
        {
            // The scope needs a name: an unnamed temporary would end with this statement, before
            // the restrictions are read.
            const ExecutionRestrictionsScope scope(c.bits);
            seen = GetExecutionRestrictions();
            if (c.throws)
                throw std::runtime_error("left by an exception");
        }
        catch (const std::runtime_error&)
        {
        }
        EXPECT_EQ(c.inside, seen);
        // When an exception is thrown, unwinding destroys the scope before the handler runs, so
        // the earlier set is back by now.
        EXPECT_EQ(c.before, GetExecutionRestrictions());
    }
    // The last row leaves kDisableSendMessage set and the fixture does not reset restrictions, so
    // they are cleared here for the next test.
    SetExecutionRestrictions(kNoRestriction);
}

TEST_F(ObjectTests, ExecutionRestrictionsScopesNest)
{
    {
        const ExecutionRestrictionsScope outer(kDisableImmediateDestruction);
        {
            const ExecutionRestrictionsScope inner(kDisableSendMessage);
            // The inner scope adds to what the outer one set, and its end takes away only its own
            // addition.
            EXPECT_EQ(kDisableImmediateDestruction | kDisableSendMessage, GetExecutionRestrictions());
        }
        EXPECT_EQ(kDisableImmediateDestruction, GetExecutionRestrictions());
    }
    EXPECT_EQ(kNoRestriction, GetExecutionRestrictions());
}

TEST_F(ObjectTests, PersistentObjectsLeaveTheirFileWhenDestroyed)
{
    const int32_t id = persistentManager.AddStoredObject("test.assets", 3, [] { return MakeUnregisteredObject<TestPart>(); });
    // Having a maker is enough to be available; nothing has been loaded yet.
    EXPECT_TRUE(IsObjectAvailable(id));
    Object* loaded = FindObjectOrLoad(id);
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(loaded->IsPersistent());
    // The second request finds the live object in the table, so the load count below stays at 1.
    EXPECT_EQ(loaded, FindObjectOrLoad(id));
    EXPECT_EQ(1, persistentManager.loadCalls);

    DestroySingleObject(loaded);
    ASSERT_EQ(1u, persistentManager.droppedIdentities.size());
    // Destroying a live persistent object drops its file identity with mode 1.
    EXPECT_EQ(std::make_pair(id, 1), persistentManager.droppedIdentities[0]);

    // No object has this ID, yet the manager is still told, with mode 0 although the call passes
    // 1.
    DestroyObjectByInstanceID(-2000, 1);
    EXPECT_EQ(std::make_pair(-2000, 0), persistentManager.droppedIdentities[1]);
}

TEST_F(ObjectTests, OnlyPositiveIDsAreLoaded)
{
    EXPECT_EQ(nullptr, FindObjectOrLoad(0));
    // Zero and negative IDs are turned away before they reach the manager, as the load count of 0
    // shows.
    EXPECT_EQ(nullptr, LoadObjectByInstanceID(-12));
    EXPECT_EQ(nullptr, LoadObjectByInstanceID(0));
    EXPECT_EQ(0, persistentManager.loadCalls);
    // 4 is positive, so the manager is asked. It has no maker for it and returns null, but the
    // attempt is counted.
    EXPECT_EQ(nullptr, FindObjectOrLoad(4));
    EXPECT_EQ(1, persistentManager.loadCalls);

    int32_t ids[] = {0, -1, 0};
    TestPart* part = CreateObjectOfType<TestPart>();
    ids[1] = part->GetInstanceID();
    // IDs of live objects are overwritten with 0 in place, and entries that are already 0 stay 0.
    ClearLoadedInstanceIDs(ids, 3);
    EXPECT_EQ(0, ids[1]);
}

TEST_F(ObjectTests, ClearingLoadedIDsFindsEveryLiveStoredObjectAsOthersComeAndGo)
{
    auto stored = [](int32_t id) { return Object::CreateFromType(TypeOf<TestPart>(), TypeOf<TestPart>(), id, kMemBaseObject, kCreateObjectDefault); };
    // Takes the list by value and returns the changed copy, so each check can compare a whole list
    // at once.
    auto cleared = [](std::vector<int32_t> ids) {
        ClearLoadedInstanceIDs(ids.data(), static_cast<int>(ids.size()));
        return ids;
    };
    TestPart* runtime = CreateObjectOfType<TestPart>();
    Object* high = stored(100);
    Object* low = stored(50);
    ASSERT_NE(nullptr, high);
    ASSERT_NE(nullptr, low);
    // 50, 100 and the run-time object are live and become 0. 102, above every stored ID, and 48,
    // below them, belong to no object and are kept.
    EXPECT_EQ((std::vector<int32_t> {0, 0, 102, 0, 48}), cleared({50, 100, 102, runtime->GetInstanceID(), 48}));
    // The highest goes while a lower one stays.
    DestroySingleObject(high);
    // 100 now lies above the highest live stored ID, 50, and is kept because its object is gone.
    EXPECT_EQ((std::vector<int32_t> {0, 100}), cleared({50, 100}));
    // None left, then one more.
    DestroySingleObject(low);
    Object* again = stored(60);
    ASSERT_NE(nullptr, again);
    // After the table has held no stored object at all, 60 is found again, while the destroyed 50
    // and 100 stay as they are.
    EXPECT_EQ((std::vector<int32_t> {0, 50, 100}), cleared({60, 50, 100}));
    Object* higher = stored(200);
    // A new highest ID must not hide the lower one that is still live.
    EXPECT_EQ((std::vector<int32_t> {0, 0}), cleared({200, 60}));
    DestroySingleObject(again);
    DestroySingleObject(higher);
    DestroySingleObject(runtime);
}
