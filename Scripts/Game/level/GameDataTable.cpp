/*
 * Holds named tables of text values in one process-wide map, keyed by table and key together.
 * Values are stored as text and converted on each read, so a wrong type shows up only as the
 * default of the getter that asked. Nothing here locks the map.
 */
#include "Scripts/Game/level/GameDataTable.h"

#include <cctype>
#include <charconv>
#include <map>
#include <utility>

namespace Cobblecart
{
namespace
{
std::map<std::pair<std::string, std::string>, std::string>& Tables()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static std::map<std::pair<std::string, std::string>, std::string> tables;
    return tables;
}

// The pointer leads into the map itself: it holds until Clear, and a later SetValue on the same
// key changes the text behind it.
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
    T value {};
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be consumed. As an integer "12" gives 12, while "12x", "3.5", " 7", an
    // empty text or a number out of range give the default.
    return error == std::errc() && end == text->data() + text->size() ? value : defaultValue;
}
}

void GameDataTable::SetValue(const std::string& table, const std::string& key, const std::string& value)
{
    // Setting an existing key replaces its text.
    Tables()[{table, key}] = value;
}

std::vector<std::pair<std::string, std::string>> GameDataTable::GetTable(const std::string& table)
{
    std::vector<std::pair<std::string, std::string>> entries;
    // Pairs sort by table first and the empty key sorts before all others, so this starts at the
    // table's first entry and stops where the table name changes. The result is in key order, and
    // empty for an unknown table.
    for (auto it = Tables().lower_bound({table, std::string()}); it != Tables().end() && it->first.first == table; ++it)
        entries.emplace_back(it->first.second, it->second);
    return entries;
}

void GameDataTable::Clear()
{
    Tables().clear();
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
    // Missing, unreadable and a stored "0" all come back as 0; HasValue tells the missing case
    // apart.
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
    std::string lower = *text;
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "TRUE" and "True" count as true; any other text, "1" included, is false.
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
    // Tells only that the key is stored, not that its text converts to a number.
    return Find(table, key) != nullptr;
}
}
