#include "Scripts/Game/level/GameDataTable.h"

#include <charconv>
#include <map>
#include <utility>

namespace Cobblecart
{
namespace
{
std::map<std::pair<std::string, std::string>, std::string>& Tables()
{
    static std::map<std::pair<std::string, std::string>, std::string> tables;
    return tables;
}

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
    return error == std::errc() && end == text->data() + text->size() ? value : defaultValue;
}
}

void GameDataTable::SetValue(const std::string& table, const std::string& key, const std::string& value)
{
    Tables()[{table, key}] = value;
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

bool GameDataTable::HasValue(const std::string& table, const std::string& key)
{
    return Find(table, key) != nullptr;
}
}
