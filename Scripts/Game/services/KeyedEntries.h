#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"

// The catalogue of named entries the game's services deliver as a JSON section: each entry has
// a text, a kind, a number and a table of values. The store reads prices, amounts and bundle
// contents from it by product type; other code reads numbers by name.
namespace Cobblecart
{
class PlatformServiceListener;

// What an entry is.
enum class EntryKind : std::int32_t
{
    None = 0,
    Product = 1,
    Bundle = 2,
    Offer = 3,
    Counter = 4,
};

// What a bundle's table grants.
enum class BundleRewardKind : std::int32_t
{
    Coins = 1,
    Hints = 2,
    Boosts = 3,
    Magnets = 4,
    Gliders = 5,
};

struct EntryPair
{
    BundleRewardKind kind;
    std::int32_t amount;
};

class KeyedEntry : public System::Object
{
    DO2RUR_CLASS(KeyedEntry, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, std::int32_t, number)
    DO2RUR_FIELD(Public, System::Collections::Hashtable*, table)

    // From one element of the document's list; a value of the wrong type, or a number that is
    // missing or not an integer, raises FormatException.
    void Ctor(System::Collections::Hashtable* element);
    void Ctor(System::String* entryName, System::String* entryText, std::int32_t entryKind, std::int32_t entryNumber, System::Collections::Hashtable* entryTable);
    // The five fields under the document's keys (the kind by name, the number as text).
    System::Collections::Hashtable* ToTable();
    System::String* ToString() override;
    DO2RUR_END
};

class KeyedEntries : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(KeyedEntries, ZizavEngine::NuboBehaviour)
public:
    using LoadedEvent = ZizavEngine::Events::ZizavAction<>;
    // The store's product id of a product type (null or empty: none); the store installs it.
    using IdForType = System::String* (*)(std::int32_t productType);

    DO2RUR_FIELD(Private, System::Collections::Hashtable*, entries)
    DO2RUR_FIELD(Private, bool, loaded)
    DO2RUR_FIELD(Private, PlatformServiceListener*, listener)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // The section's text, decoded by the game's JSON reader.
    void OnSection(System::String* text);
    void OnDocument(System::Object* document);
    void OnFailure(System::String*) {}
    bool get_IsLoaded() { return loaded; }
    static void add_Loaded(LoadedEvent* handler) { ZizavEngine::Events::CombineInto(s_Loaded, handler); }
    static void remove_Loaded(LoadedEvent* handler) { ZizavEngine::Events::RemoveFrom(s_Loaded, handler); }

    std::int32_t GetNumber(System::String* entryName);
    System::Collections::Hashtable* GetTable(System::String* entryName);
    std::int32_t GetTableInt(System::String* entryName, System::String* key);
    std::int32_t GetNumberForId(std::int32_t id);
    System::String* GetTextForId(std::int32_t id);
    System::Collections::Hashtable* GetTableForId(std::int32_t id);
    std::int32_t GetTableCountForId(std::int32_t id);
    // The table's reward kinds with their amounts, in the table's order; others are skipped.
    std::vector<EntryPair> GetPairsForId(std::int32_t id);
    static void DumpTable(System::Collections::Hashtable* table, std::int32_t depth, std::string& builder);
    // The entry name of a product id: what follows its last separator.
    static std::string EntryNameOfId(const std::string& productId);
    static void SetIdForType(IdForType lookup) { s_IdForType = lookup; }
    DO2RUR_END

private:
    KeyedEntry* Find(System::String* entryName);
    KeyedEntry* FindForId(std::int32_t id);

    static inline LoadedEvent* s_Loaded = nullptr;
    static inline IdForType s_IdForType = nullptr;
};
}
