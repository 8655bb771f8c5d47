/*
 * Checks how the generated lists and the dictionary refuse bad use, as tables of rows giving
 * member, condition, expected failure and call. The expected text has the form
 * "kind|parameter|message", or is kNoFailure where the call must succeed. Small helpers build the
 * same two-element collections again for each row, so no row sees another's changes. Where a
 * refused call must leave things as they were, the row sets after.check first, because the call
 * that follows throws and ends the row.
 */
#include "Scripts/Binding/storage/AssetsInfoDict.h"
#include "Scripts/Binding/commerce/BillingLists.h"
#include "Scripts/Binding/privacy/ConsentsLists.h"
#include "Scripts/Binding/FailurePathsTesting.h"
#include "Scripts/Binding/MlnSdkList.h"
#include "Scripts/Binding/commerce/PaymentLists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// How the lists and the dictionary of the assets, billing, consents and payment services fail:
// disposal as each list's shape says, the native side's refusals with their texts, the argument
// tests of CopyTo and Capacity, and the enumerators' state errors. One row per member and condition.
namespace MlnBinding
{
namespace collection_failure_paths
{
namespace
{
using testing::DisposedOf;
using testing::ExpectFailureTable;
using testing::FailureAfter;
using testing::kNoFailure;

// Only the message. The rows put the kind and the parameter name in front of it, as in
// "argument-out-of-range|count|" + kNegative.
const std::string kNegative = MlnSdkListTexts::kNegative;
// The place between the two bars is empty because this refusal names no parameter.
const std::string kTooMany = std::string("argument||") + MlnSdkListTexts::kTooMany;
const std::string kNotStarted = std::string("invalid-operation|") + MlnSdkListTexts::kNotStarted;
// One text serves two states: Current after the walk has passed the end, and Reset after the
// collection has changed.
const std::string kNoCurrent = std::string("invalid-operation|") + MlnSdkListTexts::kModified;
const std::string kIndex = "argument-out-of-range|index|";
// The reason stands where a parameter name normally does, and the message is empty.
const std::string kKeyNotFound = "argument-out-of-range|key not found|";

// Builds the native side's text for a null reference: "mln::Payment::Product" gives
// "argument-null||mln::Payment::Product const & type is null". The type has to be spelled as the
// native side reports it, spaces inside the angle brackets included.
std::string NullOf(const std::string& type)
{
    return "argument-null||" + type + " const & type is null";
}

// Serves the dictionary as well as the lists. A row can call a member straight on the result, as
// the returned pointer lives until the end of that expression.
template<class List>
std::shared_ptr<List> DisposedList()
{
    auto list = std::make_shared<List>();
    list->Dispose();
    return list;
}

// Only the id differs between sections, so the checks can tell elements apart by id alone.
Consents::Section Section(const std::string& id)
{
    return Consents::Section(id, "text", "en", "https://x");
}

// With the two elements "a" and "b", the indexes 0 and 1 can be read, while Insert also accepts 2.
std::shared_ptr<ConsentSections> TwoSections()
{
    auto list = std::make_shared<ConsentSections>();
    list->Add(Section("a"));
    list->Add(Section("b"));
    return list;
}

// Takes the bytes by value, so a braced list can be passed and there is still a vector whose
// address the constructor can be given.
std::shared_ptr<ByteList> Bytes(std::vector<std::uint8_t> values)
{
    return std::make_shared<ByteList>(&values);
}

Assets::Info Named(const std::string& name)
{
    Assets::Info info;
    info.SetName(name);
    return info;
}

// The keys "a" and "b" hold infos named "first" and "second", so a value that was overwritten
// shows in its name.
std::shared_ptr<AssetsInfoDict> TwoInfos()
{
    auto infos = std::make_shared<AssetsInfoDict>();
    infos->Add("a", Named("first"));
    infos->Add("b", Named("second"));
    return infos;
}

// A list of two sections kept as it was.
void KeepsTwo(FailureAfter& after, const std::shared_ptr<ConsentSections>& list)
{
    // The check shares ownership of the list, which would otherwise be gone once the row has
    // thrown. The count is asserted first, so the reads below it do not go past the end.
    after.check = [list] {
        ASSERT_EQ(2, list->Count());
        EXPECT_EQ("a", list->Get(0).GetId());
        EXPECT_EQ("b", list->Get(1).GetId());
    };
}

// An array of two "x" sections no element of which was written.
void Untouched(FailureAfter& after, const std::shared_ptr<std::vector<Consents::Section>>& array)
{
    // The ids "a" and "b" of TwoSections differ from "x", so even one element copied before the
    // refusal would be seen.
    after.check = [array] {
        for (const Consents::Section& entry : *array)
            EXPECT_EQ("x", entry.GetId());
    };
}

// Two places, as many as TwoSections has elements: a full copy fits only from array start 0.
std::shared_ptr<std::vector<Consents::Section>> TwoEntries()
{
    return std::make_shared<std::vector<Consents::Section>>(std::vector<Consents::Section> {Section("x"), Section("x")});
}

// Holds the null records as members, so the rows of a table can capture them through the fixture.
class CollectionFailurePaths : public ::testing::Test
{
protected:
    // Runs before each test, so the binding is set up before a row touches a list.
    void SetUp() override { MlnSdkPInvoke::Ensure(); }

    // Records the exports would see as address 0.
    const Billing::Product noProduct = Billing::Product(nullptr, false);
    const Payment::Product noCatalogProduct = Payment::Product(nullptr, false);
    const Billing::Consumable::Item noItem = Billing::Consumable::Item(nullptr, false);
    const Consents::Consent noConsent = Consents::Consent(nullptr, false);
    const Consents::Section noSection = Consents::Section(nullptr, false);
};

// The strict lists refuse from every member once disposed, their constant properties included;
// the plain ones answer those and refuse from the members that reach the native side.
TEST_F(CollectionFailurePaths, ADisposedListRefusesAsItsShapeSays)
{
    // The same question gets different answers by type: IsFixedSize on a disposed ByteList is
    // refused, on a disposed AvailableProducts it is simply false. Where a row has two faults at
    // once, the expected text shows which is tested first.
    ExpectFailureTable({
        {"ByteList.IsFixedSize", "disposed", DisposedOf("ByteList"), [](auto&) { DisposedList<ByteList>()->IsFixedSize(); }},
        {"ByteList.Contains", "disposed", DisposedOf("ByteList"), [](auto&) { DisposedList<ByteList>()->Contains(1); }},
        {"ByteList.CopyTo (four)", "disposed, missing array", DisposedOf("ByteList"),
            [](auto&) { DisposedList<ByteList>()->CopyTo(0, nullptr, 0, 0); }},
        {"CatalogProducts.IsFixedSize", "disposed", DisposedOf("CatalogProducts"), [](auto&) { DisposedList<CatalogProducts>()->IsFixedSize(); }},
        {"CatalogProducts.GetEnumerator", "disposed", DisposedOf("CatalogProducts"), [](auto&) { DisposedList<CatalogProducts>()->GetEnumerator(); }},
        {"AvailableProducts.IsFixedSize", "disposed", kNoFailure, [](auto&) { EXPECT_FALSE(DisposedList<AvailableProducts>()->IsFixedSize()); }},
        {"AvailableProducts.Count", "disposed", DisposedOf("AvailableProducts"), [](auto&) { DisposedList<AvailableProducts>()->Count(); }},
        {"AvailableProducts indexer get", "disposed", DisposedOf("AvailableProducts"), [](auto&) { DisposedList<AvailableProducts>()->Get(0); }},
        {"AvailableProducts.GetEnumerator", "disposed", DisposedOf("AvailableProducts"), [](auto&) { DisposedList<AvailableProducts>()->GetEnumerator(); }},
        {"ConsentItems.IsReadOnly", "disposed", kNoFailure, [](auto&) { EXPECT_FALSE(DisposedList<ConsentItems>()->IsReadOnly()); }},
        {"ConsentItems.Clear", "disposed", DisposedOf("ConsentItems"), [](auto&) { DisposedList<ConsentItems>()->Clear(); }},
        {"ConsentSections.IsSynchronized", "disposed", kNoFailure, [](auto&) { EXPECT_FALSE(DisposedList<ConsentSections>()->IsSynchronized()); }},
        {"ConsentSections.Capacity get", "disposed", DisposedOf("ConsentSections"), [](auto&) { DisposedList<ConsentSections>()->GetCapacity(); }},
        {"ConsumableItems.IsFixedSize", "disposed", kNoFailure, [](auto&) { EXPECT_FALSE(DisposedList<ConsumableItems>()->IsFixedSize()); }},
        // A plain list tests the arguments of the four-argument CopyTo before its first native read.
        {"ConsumableItems.CopyTo (four)", "disposed, missing array", "argument-null|array|",
            [](auto&) { DisposedList<ConsumableItems>()->CopyTo(0, nullptr, 0, 0); }},
        {"ConsumableItems.CopyTo (four)", "disposed", DisposedOf("ConsumableItems"), [](auto&) {
             // An empty array with zero starts and a zero count passes the argument tests, so the
             // call gets as far as the list itself and is refused there as disposed.
             std::vector<Billing::Consumable::Item> array;
             DisposedList<ConsumableItems>()->CopyTo(0, &array, 0, 0);
         }},
        {"ConsumableItems.CopyTo (array)", "disposed, missing array", DisposedOf("ConsumableItems"), [](auto&) { DisposedList<ConsumableItems>()->CopyTo(nullptr); }},
        {"ConsentSections.Capacity set", "disposed, below zero", DisposedOf("ConsentSections"), [](auto&) { DisposedList<ConsentSections>()->SetCapacity(-1); }},
        {"AssetsInfoDict.Count", "disposed", DisposedOf("AssetsInfoDict"), [](auto&) { DisposedList<AssetsInfoDict>()->Count(); }},
        {"AssetsInfoDict.IsReadOnly", "disposed", DisposedOf("AssetsInfoDict"), [](auto&) { DisposedList<AssetsInfoDict>()->IsReadOnly(); }},
        {"AssetsInfoDict.GetEnumerator", "disposed", DisposedOf("AssetsInfoDict"), [](auto&) { DisposedList<AssetsInfoDict>()->GetEnumerator(); }},
        {"AssetsInfoDict.CopyTo", "disposed, missing array", DisposedOf("AssetsInfoDict"), [](auto&) { DisposedList<AssetsInfoDict>()->CopyTo(nullptr, 0); }},
        {"ByteList.Repeat", "every list disposed", kNoFailure, [](auto&) { ByteList::Repeat(1, 2); }},
    });
}

// These refusals come from the native side, so the rows compare its own wording. Several calls are
// wrong in two ways, which fixes the order of the tests: a null element or list is reported before
// a bad index.
TEST_F(CollectionFailurePaths, TheNativeSidesRefusalsCarryItsTextsAndLeaveTheListAsItWas)
{
    ExpectFailureTable({
        // What the native side refuses, with the texts it reports; a refused call leaves the list as it was.
        {"AvailableProducts.Add", "released element", NullOf("mln::Billing::Product"), [&](auto&) { AvailableProducts().Add(noProduct); }},
        {"CatalogProducts.Add", "released element", NullOf("mln::Payment::Product"), [&](auto&) { CatalogProducts().Add(noCatalogProduct); }},
        {"ConsentItems.Add", "released element", NullOf("mln::Consents::Consent"), [&](auto&) { ConsentItems().Add(noConsent); }},
        {"ConsumableItems.Add", "released element", NullOf("mln::Billing::Consumable::Item"), [&](auto&) { ConsumableItems().Add(noItem); }},
        {"AvailableProducts constructor (collection)", "released element", NullOf("mln::Billing::Product"), [&](auto&) {
             // The collection itself is valid; its one element is a null record, and filling the
             // new list from it has to fail as Add does.
             const std::vector<Billing::Product> products {Billing::Product(nullptr, false)};
             AvailableProducts made(&products);
         }},
        {"ConsentSections constructor (collection)", "missing collection", "argument-null|c|", [](auto&) { ConsentSections made(static_cast<const std::vector<Consents::Section>*>(nullptr)); }},
        {"ByteList constructor (other)", "missing other", NullOf("std::vector< unsigned char >"), [](auto&) { ByteList made(static_cast<const ByteList*>(nullptr)); }},
        {"AvailableProducts constructor (other)", "disposed other", NullOf("std::vector< mln::Billing::Product >"), [](auto&) { AvailableProducts made(DisposedList<AvailableProducts>().get()); }},
        {"ConsumableItems constructor (capacity)", "below zero", "argument-out-of-range|capacity|", [](auto&) { ConsumableItems made(-1); }},
        // The missing element is tested before the index.
        {"ConsentSections indexer set", "released element, index past the end", NullOf("mln::Consents::Section"), [&](FailureAfter& after) {
             // Index 5 is past the end too, but the null section is what gets reported.
             auto list = TwoSections();
             KeepsTwo(after, list);
             list->Set(5, noSection);
         }},
        {"ConsentSections indexer set", "index past the end", kIndex, [&](FailureAfter& after) {
             // Index 2 equals the count and so is one past the last element. Set replaces and
             // never appends.
             auto list = TwoSections();
             KeepsTwo(after, list);
             list->Set(2, Section("c"));
         }},
        {"ConsentSections indexer get", "index below zero", kIndex, [](auto&) { TwoSections()->Get(-1); }},
        {"ConsentSections.getitemcopy", "index at the count", kIndex, [](auto&) { TwoSections()->getitemcopy(2); }},
        {"ConsentSections.Insert", "released element, index past the end", NullOf("mln::Consents::Section"), [&](auto&) { TwoSections()->Insert(3, noSection); }},
        {"ConsentSections.Insert", "index past the end", kIndex, [&](FailureAfter& after) {
             // Insert accepts an index up to the count: 2 would append to this list, and 3 is
             // refused.
             auto list = TwoSections();
             KeepsTwo(after, list);
             list->Insert(3, Section("c"));
         }},
        {"ConsentSections.Insert", "index at the count", kNoFailure, [](auto&) { TwoSections()->Insert(2, Section("c")); }},
        {"ConsentSections.RemoveAt", "index at the count", kIndex, [&](FailureAfter& after) {
             // The count is a valid place for Insert but not for RemoveAt, as no element stands
             // there.
             auto list = TwoSections();
             KeepsTwo(after, list);
             list->RemoveAt(2);
         }},
        {"ConsentSections.AddRange", "missing list", NullOf("std::vector< mln::Consents::Section >"), [](auto&) { TwoSections()->AddRange(nullptr); }},
        {"ConsentSections.InsertRange", "missing list, index below zero", NullOf("std::vector< mln::Consents::Section >"), [](auto&) { TwoSections()->InsertRange(-1, nullptr); }},
        {"ConsentSections.SetRange", "longer than the rest", kIndex, [&](FailureAfter& after) {
             // Two sections from index 1 would end at 3 in a list of two. The call reports the
             // index and writes nothing, not even the element that would have fitted.
             auto list = TwoSections();
             KeepsTwo(after, list);
             list->SetRange(1, TwoSections().get());
         }},
        {"ConsentSections.GetRange", "index below zero", kIndex, [](auto&) { TwoSections()->GetRange(-1, -1); }},
        {"ConsentSections.GetRange", "count below zero", "argument-out-of-range|count|", [](auto&) { TwoSections()->GetRange(0, -1); }},
        {"ConsentSections.RemoveRange", "past the end", "argument||invalid range", [&](FailureAfter& after) {
             // Start 1 is valid by itself, but 1 + 2 is past the count of 2. Unlike SetRange, this
             // is reported as an invalid range without a parameter name.
             auto list = TwoSections();
             KeepsTwo(after, list);
             list->RemoveRange(1, 2);
         }},
        {"ConsentSections.Reverse (range)", "past the end", "argument||invalid range", [](auto&) { TwoSections()->Reverse(3, 0); }},
        {"ConsentSections.Repeat", "released element", NullOf("mln::Consents::Section"), [&](auto&) { ConsentSections::Repeat(noSection, 2); }},
        {"ConsentSections.Repeat", "count below zero", "argument-out-of-range|count|", [](auto&) { ConsentSections::Repeat(Section("a"), -1); }},
        {"ByteList.Insert", "index past the end", kIndex, [](auto&) { Bytes({1, 2})->Insert(3, 7); }},
        {"ByteList.Add", "any byte", kNoFailure, [](auto&) { Bytes({})->Add(255); }},
        {"ByteList.Remove", "absent byte", kNoFailure, [](auto&) { EXPECT_FALSE(Bytes({1})->Remove(2)); }},
    });
}

// The order of the tests matters to callers that match on the parameter name. The rows with
// several bad arguments show it: the array is tested before the array start and the count, and the
// signs before the sizes.
TEST_F(CollectionFailurePaths, CopyToAndCapacityTestTheirArgumentsBeforeTheNativeSideIsAsked)
{
    ExpectFailureTable({
        // The argument tests this side makes before the native side is asked, in their order.
        {"ConsentSections.CopyTo (four)", "index and array start below zero", "argument-out-of-range|index|" + kNegative, [&](auto&) {
             // Both starts are negative and the list's index is the one reported. The count of 0
             // would copy nothing, yet the starts are still tested.
             auto array = TwoEntries();
             TwoSections()->CopyTo(-1, array.get(), -1, 0);
         }},
        {"ConsentSections.CopyTo (four)", "missing array, negative starts", "argument-null|array|", [](auto&) { TwoSections()->CopyTo(0, nullptr, -1, -1); }},
        {"ConsentSections.CopyTo (four)", "array start below zero", "argument-out-of-range|arrayIndex|" + kNegative, [&](auto&) {
             // The list's index is valid here, so the array start is the next to be refused.
             auto array = TwoEntries();
             TwoSections()->CopyTo(0, array.get(), -1, 0);
         }},
        {"ConsentSections.CopyTo (four)", "count below zero", "argument-out-of-range|count|" + kNegative, [&](auto&) {
             // Both starts are valid, which leaves the count as the only reason.
             auto array = TwoEntries();
             TwoSections()->CopyTo(0, array.get(), 0, -1);
         }},
        {"ConsentSections.CopyTo (four)", "past the array's end", kTooMany, [&](FailureAfter& after) {
             // Two elements from array place 1 need three places and there are two. The first
             // would have fitted, but the test comes before any copying, so the array stays as it
             // was.
             auto array = TwoEntries();
             Untouched(after, array);
             TwoSections()->CopyTo(0, array.get(), 1, 2);
         }},
        {"ConsentSections.CopyTo (four)", "past the list's end", kTooMany, [&](FailureAfter& after) {
             // Here the array is large enough and the list is too short: from index 1 it has one
             // element left, not two. The text is the same as for a short array.
             auto array = TwoEntries();
             Untouched(after, array);
             TwoSections()->CopyTo(1, array.get(), 0, 2);
         }},
        {"ConsentSections.CopyTo (array, start)", "past the array's end", kTooMany, [&](FailureAfter& after) {
             // This form copies the whole list, so start 1 plus two elements goes past the array's
             // two places.
             auto array = TwoEntries();
             Untouched(after, array);
             TwoSections()->CopyTo(array.get(), 1);
         }},
        {"ConsentSections.Capacity set", "below zero", "argument-out-of-range|Capacity|", [](auto&) { TwoSections()->SetCapacity(-1); }},
        {"ConsentSections.Capacity set", "below the count", "argument-out-of-range|Capacity|", [](auto&) { TwoSections()->SetCapacity(1); }},
        {"ConsentSections.Capacity set", "at the count", kNoFailure, [](auto&) { TwoSections()->SetCapacity(2); }},
        {"AssetsInfoDict.CopyTo", "missing array", "argument-null|array|", [](auto&) { TwoInfos()->CopyTo(nullptr, -1); }},
        {"AssetsInfoDict.CopyTo", "array start below zero", "argument-out-of-range|arrayIndex|" + kNegative, [](auto&) {
             // The array is empty as well, but the negative start is reported before the size is
             // looked at.
             std::vector<std::pair<std::string, Assets::Info>> array;
             TwoInfos()->CopyTo(&array, -1);
         }},
        {"AssetsInfoDict.CopyTo", "past the array's end", kTooMany, [](auto&) {
             // Two pairs from place 1 would need three places, and the array has two.
             std::vector<std::pair<std::string, Assets::Info>> array(2);
             TwoInfos()->CopyTo(&array, 1);
         }},
    });
}

// An enumerator is before the first element, on an element or past the end, and Current answers
// only on an element. Changes to the collection are noticed through its count, so one that keeps
// the count goes unseen until the walk meets it.
TEST_F(CollectionFailurePaths, TheEnumeratorsReportTheirStateErrors)
{
    ExpectFailureTable({
        // The enumerators' state errors.
        {"ConsentSections enumerator Current", "not started", kNotStarted, [](auto&) { TwoSections()->GetEnumerator().Current(); }},
        {"ConsentSections enumerator Current", "empty list", kNotStarted, [](auto&) {
             // MoveNext on an empty list answers false and leaves the enumerator before the first
             // element. Current therefore says not started, and not what it says past the end.
             ConsentSections empty;
             auto step = empty.GetEnumerator();
             EXPECT_FALSE(step.MoveNext());
             step.Current();
         }},
        {"ConsentSections enumerator Current", "past the end", kNoCurrent, [](auto&) {
             // Walks both elements until MoveNext answers false. Current then fails with the text
             // that is also used for a changed list.
             auto list = TwoSections();
             auto step = list->GetEnumerator();
             while (step.MoveNext())
             {
             }
             step.Current();
         }},
        // A change of count ends the walk; Reset says so, and still goes back before the first.
        {"ConsentSections enumerator Reset", "element added", kNoCurrent, [](FailureAfter& after) {
             // The walk stands on "a" when the third section is added, so MoveNext answers false
             // instead of going on to "b". Reset then throws, yet has moved back first, which the
             // check proves by getting the not started error from Current.
             auto list = TwoSections();
             // Held by a shared pointer so that the check, which runs after the row has thrown,
             // looks at the same enumerator.
             auto step = std::make_shared<ConsentSectionsEnumerator>(list->GetEnumerator());
             ASSERT_TRUE(step->MoveNext());
             list->Add(Section("c"));
             EXPECT_FALSE(step->MoveNext());
             // Has to be set before Reset, as nothing after the throwing call would run.
             after.check = [list, step] { EXPECT_EQ(kNotStarted, testing::Raised([&] { step->Current(); })); };
             step->Reset();
         }},
        {"ConsentSections enumerator MoveNext", "list disposed", DisposedOf("ConsentSections"), [](auto&) {
             // MoveNext has to ask the list for its count, so the refusal carries the list's name
             // and not the enumerator's.
             auto list = TwoSections();
             auto step = list->GetEnumerator();
             list->Dispose();
             step.MoveNext();
         }},
        {"ConsentSections enumerator Current", "list disposed after a step", kNoFailure, [](auto&) {
             // The element was fetched by MoveNext, so Current can still give it without asking
             // the disposed list.
             auto list = TwoSections();
             auto step = list->GetEnumerator();
             ASSERT_TRUE(step.MoveNext());
             list->Dispose();
             step.Current();
         }},
        {"AssetsInfoDict enumerator Reset", "key added", kNoCurrent, [](auto&) {
             // The count goes from 2 to 3 before the walk has begun, and Reset refuses even so.
             auto infos = TwoInfos();
             auto step = infos->GetEnumerator();
             infos->Add("c", Named("third"));
             step.Reset();
         }},
        // A key of the snapshot removed, another added: the count holds and the walk meets the gap.
        {"AssetsInfoDict enumerator MoveNext", "snapshot key removed, another added", kKeyNotFound, [](auto&) {
             // The walk follows the keys "a" and "b" as they were when it began. Removing "b" and
             // adding "c" leaves the count at 2, so no change is noticed: the first step finds
             // "a", the second looks up "b" and fails as an absent key. The new key "c" is not
             // visited.
             auto infos = TwoInfos();
             auto step = infos->GetEnumerator();
             infos->Remove(std::string("b"));
             infos->Add("c", Named("third"));
             ASSERT_TRUE(step.MoveNext());
             step.MoveNext();
         }},
    });
}

TEST_F(CollectionFailurePaths, TheAssetsDictionaryRefusesAbsentAndPresentKeys)
{
    ExpectFailureTable({
        // A dictionary's refusals of absent and present keys.
        {"AssetsInfoDict indexer get", "absent key", kKeyNotFound, [](auto&) { TwoInfos()->Get("z"); }},
        {"AssetsInfoDict.TryGetValue", "absent key", kNoFailure, [](auto&) {
             // An absent key is an ordinary answer here, but the value passed in does not survive
             // it: the info named "before" is replaced by one with a null native pointer. Callers
             // must look at the result before they use the value.
             Assets::Info value = Named("before");
             EXPECT_FALSE(TwoInfos()->TryGetValue("z", value));
             EXPECT_EQ(nullptr, Assets::Info::GetNativePtr(&value));
         }},
        {"AssetsInfoDict.Contains (pair)", "absent key", kKeyNotFound, [](auto&) {
             // Asking for a pair looks up its key first, so an absent key raises an error instead
             // of answering false.
             const auto infos = TwoInfos();
             infos->Contains(AssetsInfoDict::Pair("z", Named("z")));
         }},
        {"AssetsInfoDict.Remove (pair)", "absent key", kKeyNotFound, [](FailureAfter& after) {
             // Removing a pair goes by the same lookup and fails on an absent key. The check makes
             // sure both entries are still there.
             auto infos = TwoInfos();
             after.check = [infos] { EXPECT_EQ(2, infos->Count()); };
             infos->Remove(AssetsInfoDict::Pair("z", Named("z")));
         }},
        {"AssetsInfoDict.Add", "present key", "argument-out-of-range|key already exists|", [](FailureAfter& after) {
             // Add never replaces: "a" must still hold "first" after the refusal.
             auto infos = TwoInfos();
             after.check = [infos] { EXPECT_EQ("first", infos->Get("a").GetName()); };
             infos->Add("a", Named("other"));
         }},
        {"AssetsInfoDict indexer set", "present key", kNoFailure, [](FailureAfter& after) {
             // The indexer does replace, so the same key and value that Add refuses leave "a"
             // holding "other".
             auto infos = TwoInfos();
             after.check = [infos] { EXPECT_EQ("other", infos->Get("a").GetName()); };
             infos->Set("a", Named("other"));
         }},
        {"AssetsInfoDict.Add", "released value", NullOf("std::map< std::string,mln::Assets::Info >::mapped_type"), [](auto&) { TwoInfos()->Add("c", Assets::Info(nullptr, false)); }},
        {"AssetsInfoDict constructor (other)", "missing other", NullOf("std::map< std::string,mln::Assets::Info,std::less< std::string > >"), [](auto&) { AssetsInfoDict made(static_cast<const AssetsInfoDict*>(nullptr)); }},
    });
}
}
}
}
