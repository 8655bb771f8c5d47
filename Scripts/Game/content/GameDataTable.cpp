/*
 * Keeps the game's tuned values as texts in one process-wide map, with a separate set of table
 * names, and converts a text to a number or flag only when it is read. A behaviour requests the
 * section as it wakes; the answer goes through OnDataReceived to LoadTables, which parses into
 * locals, swaps them in and then announces the load. The lookups are static and share that
 * storage, so they need no live behaviour.
 */
#include "Scripts/Game/content/GameDataTable.h"

#include "Platform/Core/values/Json.h"

#include "Content/Manifest/Config.h"
#include "Content/Manifest/services/Sections.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/rewards/RewardBoxTable.h"

#include <cctype>
#include <charconv>
#include <map>
#include <set>
#include <utility>

namespace Cobblecart
{
namespace
{
// The pair sorts by table first and key second, so the entries of one table lie next to each
// other. GetTableMap depends on that order.
std::map<std::pair<std::string, std::string>, std::string>& Tables()
{
    static std::map<std::pair<std::string, std::string>, std::string> tables;
    return tables;
}

// Names are kept apart because a table without entries leaves nothing in Tables() to find it by.
std::set<std::string>& TableNames()
{
    static std::set<std::string> names;
    return names;
}

// The pointer leads into the map and lasts only until the entry is cleared or replaced, so callers
// read it at once.
const std::string* Find(const std::string& table, const std::string& key)
{
    const auto found = Tables().find({table, key});
    return found != Tables().end() ? &found->second : nullptr;
}

template<class T>
T Parse(const std::string* text, T defaultValue)
{
    if (text == nullptr)
        return defaultValue;
    // The whole text has to be consumed. "12a" stops at the a, "2.25" read as an integer stops at
    // the point, and an empty or out-of-range text reports an error; each of these gives the
    // default.
    T value {};
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    return error == std::errc() && end == text->data() + text->size() ? value : defaultValue;
}
}

void GameDataTable::Awake()
{
    GenericSingleton<GameDataTable>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    request = plat::do2rur::New<PlatformServiceListener>(System::String::New(Manifest::Config::kTablesPath), System::String::New(Manifest::Sections::kPassword));
    // Both callbacks are bound to this object, which is why OnDestroy clears them before it lets
    // go of the request.
    request->Begin(PlatformServiceListener::TextCallback::Bind<&GameDataTable::OnDataReceived>(this),
        PlatformServiceListener::TextCallback::Bind<&GameDataTable::OnDataFailed>(this));
    // The reward boxes' contents come with the game's other tuned tables.
    RewardBoxTable::Begin();
}

void GameDataTable::OnDestroy()
{
    if (request != nullptr)
    {
        request->ClearCallbacks();
        request->RemoveLoginHandlers();
    }
    request = nullptr;
}

void GameDataTable::OnDataReceived(System::String* text)
{
    // A null text becomes an empty one, which is not valid JSON and so ends in LoadTables'
    // FormatException.
    LoadTables(text != nullptr ? text->ToUtf8() : std::string());
}

void GameDataTable::LoadTables(const std::string& text)
{
    nlohmann::json root;
    try
    {
        root = nlohmann::json::parse(text);
    }
    catch (const nlohmann::json::exception& error)
    {
        // Parser errors are raised again as a runtime exception, so callers meet one kind of error
        // for every refused section.
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "FormatException", error.what()));
    }
    if (!root.is_object())
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidCastException", "The section of tables is not a JSON object."));
    // Read whole before anything is replaced.
    std::map<std::pair<std::string, std::string>, std::string> tables;
    std::set<std::string> names;
    for (const auto& [name, entries] : root.items())
    {
        // A bad table can follow good ones, as in {"t": {"a": "2"}, "u": 3}. Throwing here drops
        // the half-filled locals and leaves the live tables alone.
        if (!entries.is_object())
            plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidCastException", ("The table " + name + " is not a JSON object.").c_str()));
        // A string is taken without its quotes, while dump() turns 12 into "12" and true into
        // "true", which the typed reads can parse.
        for (const auto& [key, value] : entries.items())
            tables[{name, key}] = value.is_string() ? value.get<std::string>() : value.dump();
        names.insert(name);
    }
    Tables() = std::move(tables);
    TableNames() = std::move(names);
    // Comes last because listeners may read the tables as soon as they are called.
    MarkLoaded();
}

// Adds or overwrites one entry, and creates the table's name if needed, without marking the tables
// loaded or calling listeners.
void GameDataTable::SetValue(const std::string& table, const std::string& key, const std::string& value)
{
    Tables()[{table, key}] = value;
    TableNames().insert(table);
}

bool GameDataTable::HasTable(const std::string& table)
{
    return TableNames().count(table) != 0;
}

std::map<std::string, std::string> GameDataTable::GetTableMap(const std::string& table)
{
    std::map<std::string, std::string> values;
    // The empty string sorts before every other key, so the search lands on the table's first
    // entry. With ("ads", "on") and ("shop", "a") stored, asking for "ads" starts at the first and
    // stops at the second.
    for (auto it = Tables().lower_bound({table, std::string()}); it != Tables().end() && it->first.first == table; ++it)
        values[it->first.second] = it->second;
    return values;
}

void GameDataTable::MarkLoaded()
{
    // Set before sending, so a listener that asks get_IsLoaded gets true.
    s_Loaded = true;
    // A listener removes itself as it runs.
    s_Listeners.Send();
}

// The loaded flag is not consulted here; a caller that may come after the load has to check
// get_IsLoaded itself.
void GameDataTable::add_OnLoaded(System::Object* target, LoadedHandler handler)
{
    s_Listeners.Add(target, handler);
}

void GameDataTable::remove_OnLoaded(System::Object* target, LoadedHandler handler)
{
    s_Listeners.Remove(target, handler);
}

// Leaves the loaded flag and the listeners as they are; MarkUnloaded resets the flag.
void GameDataTable::Clear()
{
    Tables().clear();
    TableNames().clear();
}

std::int32_t GameDataTable::GetInt(const std::string& table, const std::string& key, std::int32_t defaultValue)
{
    return Parse<std::int32_t>(Find(table, key), defaultValue);
}

float GameDataTable::GetFloat(const std::string& table, const std::string& key, float defaultValue)
{
    return Parse<float>(Find(table, key), defaultValue);
}

std::string GameDataTable::GetString(const std::string& table, const std::string& key, const std::string& defaultValue)
{
    const std::string* text = Find(table, key);
    return text != nullptr ? *text : defaultValue;
}

template<>
std::int32_t GameDataTable::GetValueAs<std::int32_t>(const std::string& table, const std::string& key)
{
    // A stored "0" and a missing entry look the same here; HasValue tells them apart.
    return Parse<std::int32_t>(Find(table, key), 0);
}

template<>
float GameDataTable::GetValueAs<float>(const std::string& table, const std::string& key)
{
    return Parse<float>(Find(table, key), 0.0f);
}

template<>
bool GameDataTable::GetValueAs<bool>(const std::string& table, const std::string& key)
{
    const std::string* text = Find(table, key);
    if (text == nullptr)
        return false;
    // Works on a copy so the stored text keeps its case. The cast to unsigned char is needed
    // because tolower is undefined for negative char values.
    std::string lower = *text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "true";
}

template<>
std::string GameDataTable::GetValueAs<std::string>(const std::string& table, const std::string& key)
{
    const std::string* text = Find(table, key);
    return text != nullptr ? *text : std::string();
}

bool GameDataTable::HasValue(const std::string& table, const std::string& key)
{
    return Find(table, key) != nullptr;
}
}
