// The keyed entries catalogue on the player and the default data set: its section arrives with
// the game services' login document and answers numbers, texts, tables, reward pairs and
// product ids; a document without its list or with a damaged entry leaves it unloaded.
#include "Content/Manifest/services/KeyedEntries.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace game_catalogue_startup_tests
{
namespace
{
using Cobblecart::KeyedEntries;
namespace Names = Manifest::KeyedEntries;

System::String* Text(const char* text)
{
    return System::String::New(text);
}

// The store's product ids of three product types.
System::String* IdForType(std::int32_t type)
{
    switch (type)
    {
    case 1: return Text("com.cobblecart.coins_small");
    case 2: return Text("starter_bundle");
    case 3: return Text("com.cobblecart.");
    default: return nullptr;
    }
}

int s_LoadedEvents = 0;
void OnLoaded()
{
    ++s_LoadedEvents;
}
KeyedEntries::LoadedEvent* s_LoadedHandler = nullptr;

class GameCatalogueStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-catalogue-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        KeyedEntries::SetIdForType(&IdForType);
    }
    static void TearDownTestSuite()
    {
        KeyedEntries::SetIdForType(nullptr);
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    // A catalogue made as the store makes it, listening for its section.
    static KeyedEntries* MakeCatalogue()
    {
        if (KeyedEntries* old = Cobblecart::GenericSingleton<KeyedEntries>::GetStoredInstance())
            ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(Text(Names::kObject));
        return Cobblecart::AddComponentTo<KeyedEntries>(holder);
    }

    static inline std::filesystem::path* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
};

TEST_F(GameCatalogueStartup, TheCatalogueArrivesWithTheLoginDocumentAndAnswersByNameAndProductType)
{
    KeyedEntries* catalogue = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // A sign-in under way: the catalogue waits for the backend's login document.
        Cobblecart::GameServices::set_HolderPresent(true);
        catalogue = MakeCatalogue();
        s_LoadedHandler = KeyedEntries::LoadedEvent::Bind<&OnLoaded>();
        KeyedEntries::add_Loaded(s_LoadedHandler);
        EXPECT_FALSE(catalogue->get_IsLoaded());
        EXPECT_EQ(-1, catalogue->GetNumber(Text("coins_small"))) << "nothing before the section";
        EXPECT_EQ(0u, catalogue->GetPairsForId(2).size());
        EXPECT_EQ("", TextOrNull(catalogue->GetTextForId(1)));
        Cobblecart::GameServices::ReportLogin(Text(R"({"entries": {"entries": [
            {"name": "coins_small", "text": "A pile of coins", "kind": "Product", "number": "500", "table": {"price": "199", "odd": "x"}},
            {"name": "starter_bundle", "text": "Starter", "kind": "Bundle", "number": "0",
             "table": {"Gliders": "2", "unknown": "9", "Coins": "300", "Hints": "5"}},
            {"text": "no name, skipped", "number": "1"},
            {"name": "coins_small", "text": "a later duplicate", "number": "7"},
            {"name": "odd_kind", "kind": "Dragon", "number": "-3"}
        ]}})"));
        Cobblecart::GameServices::set_HolderPresent(false);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(catalogue->get_IsLoaded());
        EXPECT_EQ(1, s_LoadedEvents);
        EXPECT_EQ(500, catalogue->GetNumber(Text("coins_small"))) << "the first of a name stays";
        EXPECT_EQ(0, catalogue->GetNumber(Text("starter_bundle")));
        EXPECT_EQ(-1, catalogue->GetNumber(Text("missing")));
        EXPECT_EQ(199, catalogue->GetTableInt(Text("coins_small"), Text("price")));
        EXPECT_EQ(-1, catalogue->GetTableInt(Text("coins_small"), Text("odd")));
        EXPECT_EQ(-1, catalogue->GetTableInt(Text("coins_small"), Text("absent")));
        // Ids by product type: after the last separator, or the whole id without one; one that
        // ends with it names nothing.
        EXPECT_EQ(500, catalogue->GetNumberForId(1));
        EXPECT_EQ("A pile of coins", TextOrNull(catalogue->GetTextForId(1)));
        EXPECT_EQ(4, catalogue->GetTableCountForId(2));
        EXPECT_EQ(-1, catalogue->GetNumberForId(3));
        EXPECT_EQ(-1, catalogue->GetNumberForId(9));
        EXPECT_EQ(nullptr, catalogue->GetTableForId(9));
        // The reward kinds of the table, in the table's own order, the other keys skipped.
        const std::vector<Cobblecart::EntryPair> pairs = catalogue->GetPairsForId(2);
        System::Collections::Hashtable* table = catalogue->GetTableForId(2);
        std::vector<std::string> expected, got;
        for (std::int32_t i = 0; i < table->get_Count(); ++i)
        {
            const std::string key = TextOrNull(plat::do2rur::As<System::String>(table->KeyAt(i)));
            if (key != "unknown")
                expected.push_back(key + "=" + TextOrNull(plat::do2rur::As<System::String>(table->ValueAt(i))));
        }
        const char* const kinds[] = {"", "Coins", "Hints", "Boosts", "Magnets", "Gliders"};
        for (const Cobblecart::EntryPair& pair : pairs)
            got.push_back(std::string(kinds[static_cast<int>(pair.kind)]) + "=" + std::to_string(pair.amount));
        EXPECT_EQ(3u, got.size());
        EXPECT_EQ(expected, got);
        // An unknown kind is the first kind.
        Cobblecart::KeyedEntry* odd = plat::do2rur::New<Cobblecart::KeyedEntry>(
            Text("odd"), Text("t"), 0, -3, static_cast<System::Collections::Hashtable*>(nullptr));
        EXPECT_EQ("Entry odd: text t, kind None, number -3", TextOrNull(odd->ToString()));
        EXPECT_EQ("None", TextOrNull(plat::do2rur::As<System::String>(odd->ToTable()->get_Item(Text(Names::kKindKey)))));
        std::string dump, lines;
        System::Collections::Hashtable* coins = catalogue->GetTable(Text("coins_small"));
        KeyedEntries::DumpTable(coins, 1, dump);
        for (std::int32_t i = 0; i < coins->get_Count(); ++i)
            lines += "   " + TextOrNull(plat::do2rur::As<System::String>(coins->KeyAt(i))) + ": " + TextOrNull(plat::do2rur::As<System::String>(coins->ValueAt(i))) + "\n";
        EXPECT_EQ(lines, dump);
        EXPECT_NE(std::string::npos, dump.find("   price: 199\n"));
        KeyedEntries::remove_Loaded(s_LoadedHandler);
    }));
}

// A document without the list leaves the catalogue empty and unloaded; a damaged entry stops
// the parse with its error, keeping the entries before it, and the catalogue stays unloaded.
TEST_F(GameCatalogueStartup, ADocumentWithoutItsListOrWithADamagedEntryLeavesTheCatalogueUnloaded)
{
    const struct
    {
        const char* name;
        const char* section;
        bool raises;
        std::int32_t firstNumber;
    } cases[] = {
        {"no list", R"({"other": []})", false, -1},
        {"a number that is no integer", R"({"entries": [{"name": "a", "number": "5"}, {"name": "b", "number": "five"}]})", true, 5},
        {"a missing number", R"({"entries": [{"name": "a", "number": "5"}, {"name": "b"}]})", true, 5},
        {"a list that is an object", R"({"entries": {"name": "a"}})", true, -1},
        {"a text of the wrong type", R"({"entries": [{"name": "a", "number": "5"}, {"name": "b", "text": 4, "number": "1"}]})", true, 5},
    };
    // No section is left for a new catalogue to take up: no login document, and the data set's
    // copy set aside.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameServices::ReportLoginFailure(); }));
    const std::string local = Cobblecart::PlatformServiceListener::LocalCopyPath(Names::kSectionPath);
    std::filesystem::rename(local, local + ".aside");
    for (const auto& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            KeyedEntries* catalogue = MakeCatalogue();
            bool raised = false;
            try
            {
                catalogue->OnSection(Text(c.section));
            }
            catch (const plat::do2rur::ManagedException&)
            {
                raised = true;
            }
            EXPECT_EQ(c.raises, raised) << c.name;
            EXPECT_FALSE(catalogue->get_IsLoaded()) << c.name;
            EXPECT_EQ(c.firstNumber, catalogue->GetNumber(Text("a"))) << c.name;
        })) << c.name;
    }
    std::filesystem::rename(local + ".aside", local);
}
}
}
