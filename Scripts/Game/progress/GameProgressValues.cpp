/*
 * Keeps small groups of values in the progress store: ints under a key made of a fixed prefix and
 * two texts, and a list of timer names held as one string with commas between them.
 */
#include "Content/Manifest/menus/Screens.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace Cobblecart
{
namespace
{
std::string PrefixedValueKey(const std::string& first, const std::string& second)
{
    return std::string(Manifest::Screens::kPrefixedValuePrefix) + first + second;
}
}

std::int32_t GameProgress::GetPrefixedValue(const std::string& first, const std::string& second)
{
    return GetInt(PrefixedValueKey(first, second), 0);
}

void GameProgress::SetPrefixedValue(const std::string& first, const std::string& second, std::int32_t value)
{
    SetInt(PrefixedValueKey(first, second), value);
}

void GameProgress::DeletePrefixedValue(const std::string& first, const std::string& second)
{
    DeleteKey(PrefixedValueKey(first, second));
}

std::vector<std::string> GameProgress::GetTimerNames()
{
    const std::string joined = GetString(Manifest::Screens::kTimerNamesKey, std::string());
    std::vector<std::string> names;
    // Without this return the loop below would give one empty name for an empty text.
    if (joined.empty())
        return names;
    std::size_t start = 0;
    for (std::size_t comma = joined.find(',');; comma = joined.find(',', start))
    {
        // For "a,b" the first pass takes "a" and moves start to 2; the second finds no comma,
        // takes "b" and stops.
        names.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}

// A name must hold no comma, since GetTimerNames splits there.
void GameProgress::SetTimerNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i)
        joined += (i == 0 ? "" : ",") + names[i];
    SetString(Manifest::Screens::kTimerNamesKey, joined);
}
}
