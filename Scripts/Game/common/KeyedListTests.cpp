/*
 * Checks KeyedList's field layout through the runtime's reflection calls, then its order, missing
 * and duplicate keys, renaming, and the trip from a dictionary and back. Texts turns managed
 * arrays into std::string vectors, so whole key and value lists compare in one expectation.
 * Expected failures are caught as ManagedException, whose As tells the managed type.
 */
#include "Scripts/Game/common/KeyedList.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Cobblecart::KeyedList;
using plat::do2rur::ManagedException;

System::String* S(const char* text)
{
    return System::String::New(text);
}

// Every element must be non-null, since each is converted.
std::vector<std::string> Texts(plat::do2rur::Array<System::String*>* array)
{
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < array->Length(); ++i)
        out.push_back((*array)[i]->ToUtf8());
    return out;
}

// The tag, then the keys and the values as two managed lists of texts, nothing else.
TEST(KeyedList, HoldsItsTagAndTwoStringListsInThatOrder)
{
    std::vector<std::string> names;
    std::vector<std::string> types;
    void* iterator = nullptr;
    // The iterator starts null and the runtime advances it; a null field ends the walk.
    while (Do2rurField* field = do2rur_class_get_fields(KeyedList::StaticClass(), &iterator))
    {
        names.push_back(do2rur_field_get_name(field));
        char* type = do2rur_type_get_name(do2rur_field_get_type(field));
        types.push_back(type);
        // The type name is a buffer the caller has to free, and only after push_back has copied it
        // into a string.
        do2rur_free(type);
    }
    EXPECT_EQ(names, (std::vector<std::string> {"tag", "keys", "values"}));
    // ASSERT, because the next lines index types[1] and types[2].
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[1], types[2]);
    EXPECT_NE(types[1].find("List`1"), std::string::npos) << types[1];

    KeyedList* list = plat::do2rur::New<KeyedList>(0);
    list->Add(S("a"), S("1"));
    list->Add(S("b"), S("2"));
    list->Remove(S("a"));
    // Reads the field at its reflected offset, bypassing the accessors, to show that the name
    // leads to the list actually in use: with "a" removed it holds just "b".
    auto* keys = *reinterpret_cast<System::Collections::Generic::List<System::String*>**>(
        reinterpret_cast<char*>(list) + do2rur_field_get_offset(do2rur_class_get_field_from_name(KeyedList::StaticClass(), "keys")));
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->Count(), 1);
    EXPECT_EQ((*keys)[0]->ToUtf8(), "b");
}

TEST(KeyedList, KeepsInsertionOrderAndClosesTheGapOnRemove)
{
    KeyedList* list = plat::do2rur::New<KeyedList>(7);
    EXPECT_EQ(7, list->get_Tag());
    EXPECT_EQ(0, list->get_Count());
    EXPECT_EQ(0, list->GetKeys()->Length());
    EXPECT_EQ(0, list->GetValues()->Length());
    list->Add(S("A"), S("1"));
    list->Add(S("B"), S("2"));
    list->Add(S("C"), S("3"));
    // Both lists must close up together: "1" has to go with "A".
    list->Remove(S("A"));
    EXPECT_EQ((std::vector<std::string> {"B", "C"}), Texts(list->GetKeys()));
    EXPECT_EQ((std::vector<std::string> {"2", "3"}), Texts(list->GetValues()));
    list->set_Item(S("C"), S("30"));
    EXPECT_EQ("30", list->get_Item(S("C"))->ToUtf8());
    // Keys differ by case.
    list->Add(S("b"), S("4"));
    // Three added, one removed, one added. Had "b" matched "B", Add would have raised.
    EXPECT_EQ(3, list->get_Count());
    EXPECT_EQ("2", list->get_Item(S("B"))->ToUtf8());
    list->set_Tag(-2);
    EXPECT_EQ(-2, list->get_Tag());
    // The arrays handed out are copies.
    (*list->GetKeys())[0] = S("Z");
    EXPECT_TRUE(list->ContainsKey(S("B")));
}

TEST(KeyedList, MissingAndDuplicateKeysRaiseBeforeAnythingChanges)
{
    KeyedList* list = plat::do2rur::New<KeyedList>(0);
    list->Add(S("A"), S("1"));
    const struct
    {
        const char* what;
        void (*call)(KeyedList*);
        // Add fails on a present key, so it alone expects the argument exception.
        bool missingKey;
    } cases[] = {
        {"read", [](KeyedList* l) { l->get_Item(S("X")); }, true},
        {"write", [](KeyedList* l) { l->set_Item(S("X"), S("9")); }, true},
        {"remove", [](KeyedList* l) { l->Remove(S("X")); }, true},
        {"add", [](KeyedList* l) { l->Add(S("A"), S("9")); }, false},
    };
    for (const auto& c : cases)
    {
        // Without this flag a call that raises nothing would pass unnoticed.
        bool raised = false;
        try
        {
            c.call(list);
        }
        catch (const ManagedException& e)
        {
            raised = true;
            if (c.missingKey)
                EXPECT_NE(nullptr, e.As<Cobblecart::KeyedListMissingKeyException>()) << c.what;
            else
                EXPECT_NE(nullptr, e.As<System::ArgumentException>()) << c.what;
        }
        EXPECT_TRUE(raised) << c.what;
        // All cases share the list, so this also secures the next case's start: "A" with "1", not
        // the "9" that two of the calls try to store.
        EXPECT_EQ((std::vector<std::string> {"A"}), Texts(list->GetKeys())) << c.what;
        EXPECT_EQ((std::vector<std::string> {"1"}), Texts(list->GetValues())) << c.what;
    }
}

TEST(KeyedList, ARenameOntoAPresentKeyLeavesTwoAndTheFirstWins)
{
    KeyedList* list = plat::do2rur::New<KeyedList>(0);
    list->Add(S("A"), S("1"));
    list->Add(S("B"), S("2"));
    list->RenameKey(S("A"), S("B"));
    EXPECT_EQ((std::vector<std::string> {"B", "B"}), Texts(list->GetKeys()));
    // Index 0 was "A" with "1" and is now the first "B", so "1" is found and the "2" behind it is
    // hidden.
    EXPECT_EQ("1", list->get_Item(S("B"))->ToUtf8());
    EXPECT_FALSE(list->ContainsKey(S("A")));
    // A rename of an absent key does nothing.
    list->RenameKey(S("Q"), S("R"));
    EXPECT_EQ(2, list->get_Count());
    EXPECT_FALSE(list->ContainsKey(S("R")));
}

TEST(KeyedList, ComesFromADictionaryInItsOrderAndGoesBackToATable)
{
    auto* source = plat::do2rur::New<System::Collections::Hashtable>();
    // An empty dictionary still gives usable empty lists, and the tag is set.
    KeyedList* empty = plat::do2rur::New<KeyedList>(3, source);
    EXPECT_EQ(3, empty->get_Tag());
    EXPECT_EQ(0, empty->get_Count());
    EXPECT_EQ(0, empty->GetKeys()->Length());

    source->Add(S("b"), S("2"));
    // "b" goes in before "a" so that insertion order and sorted order differ.
    source->Add(S("a"), S("1"));
    KeyedList* list = plat::do2rur::New<KeyedList>(0, source);
    EXPECT_EQ((std::vector<std::string> {"b", "a"}), Texts(list->GetKeys()));
    EXPECT_EQ((std::vector<std::string> {"2", "1"}), Texts(list->GetValues()));

    list->Add(S("c"), S("3"));
    System::Collections::Hashtable* table = list->ToHashtable();
    EXPECT_EQ(3, table->get_Count());
    const char* order[] = {"b", "a", "c"};
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(order[i], static_cast<System::String*>(table->KeyAt(i))->ToUtf8());
    EXPECT_EQ("3", static_cast<System::String*>(table->get_Item(S("c")))->ToUtf8());
    // The table is a copy: the list does not follow it.
    table->Remove(S("a"));
    EXPECT_TRUE(list->ContainsKey(S("a")));

    // Two keys a rename made equal become one entry of the table.
    list->RenameKey(S("a"), S("b"));
    // The pairs are now b=2, b=1, c=3. The later "b" overwrites the earlier, so the table says "1"
    // where a lookup in the list would find "2" first.
    System::Collections::Hashtable* merged = list->ToHashtable();
    EXPECT_EQ(2, merged->get_Count());
    EXPECT_EQ("1", static_cast<System::String*>(merged->get_Item(S("b")))->ToUtf8());
}

TEST(KeyedList, ADictionaryEntryThatIsNoTextRaisesAnInvalidCast)
{
    const struct
    {
        const char* what;
        bool keyIsText;
    } cases[] = {{"value", true}, {"key", false}};
    for (const auto& c : cases)
    {
        auto* source = plat::do2rur::New<System::Collections::Hashtable>();
        System::Object* other = plat::do2rur::New<System::Collections::Hashtable>();
        // One side of the single entry is a table instead of a string, so each pass makes a
        // different one of the constructor's two casts fail.
        source->Add(c.keyIsText ? static_cast<System::Object*>(S("k")) : other, c.keyIsText ? other : S("v"));
        bool raised = false;
        try
        {
            plat::do2rur::New<KeyedList>(0, source);
        }
        catch (const ManagedException& e)
        {
            // Another exception type leaves the flag false, and the test fails.
            raised = e.As<System::InvalidCastException>() != nullptr;
        }
        EXPECT_TRUE(raised) << c.what;
    }
}
}
