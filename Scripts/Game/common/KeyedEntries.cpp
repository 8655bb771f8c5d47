/*
 * Loads a catalogue of named entries from a text section and answers lookups by entry name or
 * numeric id. On waking, the manager starts a listener; the text it delivers is decoded, turned
 * into one KeyedEntry per name and kept in a table, after which the loaded event is raised. Until
 * then lookups give a fallback such as null or -1. Lookups by id go through a static hook to a
 * product id, and from that to an entry name.
 */
#include "Scripts/Game/services/KeyedEntries.h"

#include "Content/Manifest/services/KeyedEntries.h"
#include "Content/Manifest/services/Sections.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/json/JsonDecoder.h"

#include <charconv>
#include <iterator>

namespace Cobblecart
{
namespace
{
namespace CatalogueNames = Manifest::KeyedEntries;
using System::String;
using System::Collections::Hashtable;

// An entry's kind is its name's index here, "Offer" being 3, so the order is part of the data's
// meaning; index 0 also stands for a missing or unknown kind.
constexpr const char* kCatalogueEntryKinds[] = {"None", "Product", "Bundle", "Offer", "Counter"};
// The index is cast to BundleRewardKind in GetPairsForId, so the order here has to follow that
// enum.
constexpr const char* kCatalogueRewardKinds[] = {"", "Coins", "Hints", "Boosts", "Magnets", "Gliders"};

// It does not return, so the lines after a caller's check may rely on what was checked.
[[noreturn]] void RaiseCatalogueFormat(const char* message)
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "FormatException", message));
}

String* CatalogueText(const char* text)
{
    return String::New(text);
}

std::string CatalogueUtf8(String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// A decimal integer, the whole text; false for anything else.
bool ParseCatalogueInt(const std::string& text, std::int32_t& value)
{
    // Accepts a minus but no plus sign or leading space, and reports overflow as an error. "12a"
    // stops before the end and is rejected below, yet 12 has been written by then: the value
    // counts only when the answer is true.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The value under the key as a text, null when absent; another type is a failure of the parse.
String* CatalogueTextAt(Hashtable* element, const char* key)
{
    // An absent key and a key holding null both read as null here, so both count as absent.
    System::Object* value = element->get_Item(CatalogueText(key));
    if (value == nullptr)
        return nullptr;
    String* text = plat::do2rur::As<String>(value);
    if (text == nullptr)
        RaiseCatalogueFormat("A catalogue entry holds a value of the wrong type.");
    return text;
}

// Case-sensitive, first match. Empty names in the array are passed over, so an empty text gives
// -1.
template<std::size_t N>
std::int32_t CatalogueIndexOf(const char* const (&names)[N], const std::string& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i][0] != '\0' && name == names[i])
            return static_cast<std::int32_t>(i);
    return -1;
}
}

// The number is the one value that must be there. Name, text and table may be absent and are then
// null, and an absent or unknown kind becomes 0, but a value of the wrong type raises.
void KeyedEntry::Ctor(Hashtable* element)
{
    name = CatalogueTextAt(element, CatalogueNames::kNameKey);
    text = CatalogueTextAt(element, CatalogueNames::kTextKey);
    String* numberText = CatalogueTextAt(element, CatalogueNames::kNumberKey);
    if (numberText == nullptr || !ParseCatalogueInt(numberText->ToUtf8(), number))
        RaiseCatalogueFormat("A catalogue entry's number is missing or not an integer.");
    System::Object* tableValue = element->get_Item(CatalogueText(CatalogueNames::kTableKey));
    table = plat::do2rur::As<Hashtable>(tableValue);
    if (tableValue != nullptr && table == nullptr)
        RaiseCatalogueFormat("A catalogue entry's table is not an object.");
    String* kindText = CatalogueTextAt(element, CatalogueNames::kKindKey);
    const std::int32_t found = kindText != nullptr ? CatalogueIndexOf(kCatalogueEntryKinds, kindText->ToUtf8()) : -1;
    kind = found >= 0 ? found : 0;
}

void KeyedEntry::Ctor(String* entryName, String* entryText, std::int32_t entryKind, std::int32_t entryNumber, Hashtable* entryTable)
{
    name = entryName;
    text = entryText;
    kind = entryKind;
    number = entryNumber;
    table = entryTable;
}

Hashtable* KeyedEntry::ToTable()
{
    auto* result = plat::do2rur::New<Hashtable>();
    result->set_Item(CatalogueText(CatalogueNames::kNameKey), name);
    result->set_Item(CatalogueText(CatalogueNames::kTextKey), text);
    // Kind 2 goes out as "Bundle"; a kind outside the names, say 7, goes out as "7", which the
    // constructor from a table reads back as 0.
    const bool named = kind >= 0 && kind < static_cast<std::int32_t>(std::size(kCatalogueEntryKinds));
    result->set_Item(CatalogueText(CatalogueNames::kKindKey), named ? CatalogueText(kCatalogueEntryKinds[kind]) : String::New(std::to_string(kind).c_str()));
    result->set_Item(CatalogueText(CatalogueNames::kNumberKey), String::New(std::to_string(number).c_str()));
    result->set_Item(CatalogueText(CatalogueNames::kTableKey), table);
    return result;
}

String* KeyedEntry::ToString()
{
    const bool named = kind >= 0 && kind < static_cast<std::int32_t>(std::size(kCatalogueEntryKinds));
    const std::string kindName = named ? kCatalogueEntryKinds[kind] : std::to_string(kind);
    return String::New(("Entry " + CatalogueUtf8(name) + ": text " + CatalogueUtf8(text) + ", kind " + kindName + ", number " + std::to_string(number)).c_str());
}

void KeyedEntries::Awake()
{
    GenericSingleton<KeyedEntries>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    loaded = false;
    listener = plat::do2rur::New<PlatformServiceListener>(CatalogueText(CatalogueNames::kSectionPath), CatalogueText(Manifest::Sections::kPassword));
    listener->Begin(PlatformServiceListener::TextCallback::Bind<&KeyedEntries::OnSection>(this),
        PlatformServiceListener::TextCallback::Bind<&KeyedEntries::OnFailure>(this));
}

void KeyedEntries::OnDestroy()
{
    // The callbacks are bound to this object, so they are cleared before the listener is let go.
    if (listener != nullptr)
    {
        listener->ClearCallbacks();
        listener->RemoveLoginHandlers();
    }
    listener = nullptr;
}

void KeyedEntries::OnSection(String* text)
{
    OnDocument(JsonDecoder::Decode(text));
}

void KeyedEntries::OnDocument(System::Object* document)
{
    // A fresh table for every document: entries of an earlier one are gone even when this one has
    // no list, in which case neither the flag nor the event is touched.
    entries = plat::do2rur::New<Hashtable>();
    auto* root = plat::do2rur::As<Hashtable>(document);
    if (root == nullptr || !root->Contains(CatalogueText(CatalogueNames::kListKey)))
        return;
    System::Object* listValue = root->get_Item(CatalogueText(CatalogueNames::kListKey));
    auto* list = plat::do2rur::As<System::Collections::ArrayList>(listValue);
    if (list == nullptr)
        RaiseCatalogueFormat("The catalogue's list is not a list.");
    for (std::int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto* element = plat::do2rur::As<Hashtable>(list->get_Item(i));
        if (element == nullptr)
            RaiseCatalogueFormat("A catalogue entry is not an object.");
        if (!element->Contains(CatalogueText(CatalogueNames::kNameKey)))
            continue;
        String* entryName = CatalogueTextAt(element, CatalogueNames::kNameKey);
        // Of entries with the same name the first wins. The test comes before the entry is built,
        // so a later duplicate is skipped even if its number is malformed and would raise.
        if (entryName == nullptr || entries->Contains(entryName))
            continue;
        auto* entry = plat::do2rur::New<KeyedEntry>(element);
        entries->set_Item(entryName, entry);
    }
    // Set before the event, so handlers already see the catalogue as loaded. A malformed entry
    // raises above and reaches neither.
    loaded = true;
    if (LoadedEvent* handler = s_Loaded)
        handler->Invoke();
}

KeyedEntry* KeyedEntries::Find(String* entryName)
{
    // Before the first document there is no table, and a Hashtable raises on a null key.
    if (entries == nullptr || entryName == nullptr)
        return nullptr;
    return plat::do2rur::As<KeyedEntry>(entries->get_Item(entryName));
}

std::int32_t KeyedEntries::GetNumber(String* entryName)
{
    KeyedEntry* entry = Find(entryName);
    return entry != nullptr ? entry->number : -1;
}

Hashtable* KeyedEntries::GetTable(String* entryName)
{
    KeyedEntry* entry = Find(entryName);
    return entry != nullptr ? entry->table : nullptr;
}

// Gives -1 for a missing entry, table or key and for a value that is not integer text; "25" gives
// 25.
std::int32_t KeyedEntries::GetTableInt(String* entryName, String* key)
{
    Hashtable* table = GetTable(entryName);
    if (table == nullptr || key == nullptr)
        return -1;
    String* value = plat::do2rur::As<String>(table->get_Item(key));
    std::int32_t result = 0;
    return value != nullptr && ParseCatalogueInt(value->ToUtf8(), result) ? result : -1;
}

std::string KeyedEntries::EntryNameOfId(const std::string& productId)
{
    // The last separator counts: were it a dot, "shop.pack.small" would give "small". An id ending
    // in the separator gives an empty name, since substr accepts a start equal to the length.
    const std::size_t at = productId.rfind(CatalogueNames::kIdSeparator);
    return at == std::string::npos ? productId : productId.substr(at + std::char_traits<char>::length(CatalogueNames::kIdSeparator));
}

KeyedEntry* KeyedEntries::FindForId(std::int32_t id)
{
    // Without the hook no id has a product id, and every lookup by id gives its fallback.
    String* productId = s_IdForType != nullptr ? s_IdForType(id) : nullptr;
    if (productId == nullptr || productId->get_Length() == 0)
        return nullptr;
    return Find(String::New(EntryNameOfId(productId->ToUtf8()).c_str()));
}

std::int32_t KeyedEntries::GetNumberForId(std::int32_t id)
{
    KeyedEntry* entry = FindForId(id);
    return entry != nullptr ? entry->number : -1;
}

String* KeyedEntries::GetTextForId(std::int32_t id)
{
    KeyedEntry* entry = FindForId(id);
    return entry != nullptr && entry->text != nullptr ? entry->text : String::New("");
}

Hashtable* KeyedEntries::GetTableForId(std::int32_t id)
{
    KeyedEntry* entry = FindForId(id);
    return entry != nullptr ? entry->table : nullptr;
}

std::int32_t KeyedEntries::GetTableCountForId(std::int32_t id)
{
    Hashtable* table = GetTableForId(id);
    return table != nullptr ? table->get_Count() : 0;
}

std::vector<EntryPair> KeyedEntries::GetPairsForId(std::int32_t id)
{
    std::vector<EntryPair> pairs;
    Hashtable* table = GetTableForId(id);
    for (std::int32_t i = 0; table != nullptr && i < table->get_Count(); ++i)
    {
        String* key = plat::do2rur::As<String>(table->KeyAt(i));
        // Keys that are not reward names are skipped before their value is read, so only a
        // reward's amount can raise. A table of "Coins": "50" and "Note": "x" gives one pair, kind
        // 1 with amount 50.
        const std::int32_t kind = key != nullptr ? CatalogueIndexOf(kCatalogueRewardKinds, key->ToUtf8()) : -1;
        if (kind < 0)
            continue;
        String* value = plat::do2rur::As<String>(table->ValueAt(i));
        std::int32_t amount = 0;
        if (value == nullptr || !ParseCatalogueInt(value->ToUtf8(), amount))
            RaiseCatalogueFormat("A reward amount is not an integer.");
        pairs.push_back(EntryPair {static_cast<BundleRewardKind>(kind), amount});
    }
    return pairs;
}

// Appends to the caller's text, one line per plain value, and calls itself one level deeper for
// tables, also those inside lists.
void KeyedEntries::DumpTable(Hashtable* table, std::int32_t depth, std::string& builder)
{
    for (std::int32_t i = 0; table != nullptr && i < table->get_Count(); ++i)
    {
        // Three spaces a level, so 6 at depth 2. The test also keeps a negative depth from turning
        // into a huge unsigned count.
        if (depth > 0)
            builder.append(static_cast<std::size_t>(depth) * 3, ' ');
        builder += CatalogueUtf8(JsonDecoder::TextOf(table->KeyAt(i)));
        builder += CatalogueNames::kDumpSeparator;
        System::Object* value = table->ValueAt(i);
        if (auto* inner = plat::do2rur::As<Hashtable>(value))
        {
            builder += "\n";
            DumpTable(inner, depth + 1, builder);
        }
        else if (auto* list = plat::do2rur::As<System::Collections::ArrayList>(value))
        {
            builder += "\n";
            for (std::int32_t j = 0; j < list->get_Count(); ++j)
            {
                if (auto* item = plat::do2rur::As<Hashtable>(list->get_Item(j)))
                    DumpTable(item, depth + 1, builder);
                builder += "\n";
            }
        }
        else
        {
            builder += CatalogueUtf8(JsonDecoder::TextOf(value));
            builder += "\n";
        }
    }
}
}
