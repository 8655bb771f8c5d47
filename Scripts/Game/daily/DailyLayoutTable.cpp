/*
 * Turns two JSON texts into tables of kinds by date and by weekday, and keeps the collectible
 * positions of each level. Request passes each text through LayoutParse, which replaces a table
 * only when the whole text was good; GetKind then asks the date table first and the weekday table
 * second. The placement classes grow and shrink by filling a new array and then storing it, so an
 * array taken earlier keeps its old length and contents.
 */
#include "Scripts/Game/daily/DailyLayoutTable.h"

#include "Scripts/Game/daily/DailyChallengeData.h"
#include "Scripts/Game/content/GameDataTable.h"

#include "Platform/Core/values/Json.h"

#include <charconv>

namespace Cobblecart
{
namespace
{
// A JSON object, or nothing for any other text.
bool TryDecodeObject(const std::string& text, nlohmann::json& decoded)
{
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next line tests.
    decoded = nlohmann::json::parse(text, nullptr, false);
    return !decoded.is_discarded() && decoded.is_object();
}

template<class Key>
bool LayoutParseKey(const std::string& text, Key& key)
{
    // The number must use up the whole text: "12a" stops at the letter and is refused, as are an
    // empty key, a leading space and a number too large for the key type.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
    return error == std::errc() && end == text.data() + text.size();
}

template<class Key>
bool LayoutParse(const std::string& text, std::map<Key, std::vector<std::int32_t>>& table)
{
    // Empty text counts as success and leaves the table as it was, so the caller's loaded flag
    // still becomes true.
    if (text.empty())
        return true;
    nlohmann::json decoded;
    if (!TryDecodeObject(text, decoded))
        return false;
    // Filled aside, so that a bad entry halfway through cannot leave the real table half replaced.
    std::map<Key, std::vector<std::int32_t>> parsed;
    for (const auto& [keyText, value] : decoded.items())
    {
        Key key {};
        if (!LayoutParseKey(keyText, key) || !value.is_array())
            return false;
        std::vector<std::int32_t> kinds;
        for (const nlohmann::json& element : value)
        {
            // A number past 32 bits cannot be converted: the whole table is refused.
            const std::optional<std::int32_t> kind = JsonToInt32(element);
            if (!kind)
                return false;
            kinds.push_back(*kind);
        }
        // Two key texts can give the same number, such as "01" and "1"; the list read later
        // replaces the earlier one.
        parsed[key] = std::move(kinds);
    }
    // The new table replaces the old one whole, without merging: an empty JSON object clears it.
    table = std::move(parsed);
    return true;
}
}

DailyLayoutTable::DailyLayoutTable(const std::string& defaultDateTable, const std::string& defaultWeekdayTable)
{
    Request(defaultDateTable, defaultWeekdayTable);
}

void DailyLayoutTable::Request(const std::string& defaultDateTable, const std::string& defaultWeekdayTable)
{
    // Both requests answer from the remote configuration at once; a value it lacks reads as the
    // built-in text.
    OnDateTableText(GameDataTable::GetString(kConfigTable, DateTableConfigKey, defaultDateTable));
    OnWeekdayTableText(GameDataTable::GetString(kConfigTable, WeekdayTableConfigKey, defaultWeekdayTable));
}

void DailyLayoutTable::OnDateTableText(const std::string& text)
{
    // The flag tells how the latest text fared. After a refused text it is false, though the table
    // from an earlier good text still answers GetKind.
    dateTableLoaded = ParseDateTable(text);
}

void DailyLayoutTable::OnWeekdayTableText(const std::string& text)
{
    weekdayTableLoaded = ParseWeekdayTable(text);
}

bool DailyLayoutTable::ParseDateTable(const std::string& text)
{
    return LayoutParse(text, dateTable);
}

bool DailyLayoutTable::ParseWeekdayTable(const std::string& text)
{
    return LayoutParse(text, weekdayTable);
}

std::int32_t DailyLayoutTable::GetKind(std::int64_t dateSeconds, std::int32_t index) const
{
    if (index < 0)
        return 0;
    // The key must equal the given second exactly, so the caller passes the same moment of the day
    // that the table was written with; second 0 looks for 621355968000000000. A date list too
    // short for the index falls through to the weekday: with [2,0,4], index 3 does.
    if (const auto byDate = dateTable.find(TicksOfUnixSeconds(dateSeconds)); byDate != dateTable.end() && index < static_cast<std::int32_t>(byDate->second.size()))
        return byDate->second[static_cast<std::size_t>(index)];
    // Any second of the day finds its weekday here. A short or absent list gives 0, which a table
    // may also hold as an ordinary kind.
    if (const auto byWeekday = weekdayTable.find(WeekdayOf(dateSeconds)); byWeekday != weekdayTable.end())
        return index < static_cast<std::int32_t>(byWeekday->second.size()) ? byWeekday->second[static_cast<std::size_t>(index)] : 0;
    return 0;
}

std::string LevelPlacements::GetKey()
{
    // The separator keeps pairs apart that would otherwise read alike, such as episode 1 level 12
    // and episode 11 level 2.
    return std::to_string(episode) + PlacementKeySeparator + std::to_string(level);
}

void LevelPlacements::InsertPosition(std::int32_t index, const ZizavEngine::Vector3& position)
{
    if (index < 0)
        return;
    const std::int32_t count = get_Count();
    // An index past the end appends, which AddPosition relies on: with two positions, index 5
    // becomes 2.
    const std::int32_t at = index < count ? index : count;
    auto* grown = plat::do2rur::NewArray<float>((count + 1) * 3);
    // i walks the new array and j the old one, which stands still at the inserted place. With no
    // array yet, the only round is the insertion, so the missing array is never read.
    for (std::int32_t i = 0, j = 0; i <= count; ++i)
    {
        float* slot = &(*grown)[i * 3];
        if (i == at)
        {
            slot[0] = position.x;
            slot[1] = position.y;
            slot[2] = position.z;
            continue;
        }
        for (std::int32_t c = 0; c < 3; ++c)
            slot[c] = (*positions)[j * 3 + c];
        ++j;
    }
    positions = grown;
}

void LevelPlacements::RemovePosition(std::int32_t index)
{
    // Also covers a missing array, whose count is 0. Removing the last position leaves an empty
    // array, not a null one.
    if (!IsValidIndex(index))
        return;
    const std::int32_t count = get_Count();
    auto* shrunk = plat::do2rur::NewArray<float>((count - 1) * 3);
    for (std::int32_t i = 0, j = 0; i < count; ++i)
    {
        if (i == index)
            continue;
        for (std::int32_t c = 0; c < 3; ++c)
            (*shrunk)[j * 3 + c] = (*positions)[i * 3 + c];
        ++j;
    }
    positions = shrunk;
}

bool LevelPlacements::TryGetPosition(std::int32_t index, ZizavEngine::Vector3& position)
{
    // Cleared first, so a failed call leaves zeros rather than the caller's earlier value.
    position = ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f};
    if (!IsValidIndex(index))
        return false;
    position = ZizavEngine::Vector3 {(*positions)[index * 3], (*positions)[index * 3 + 1], (*positions)[index * 3 + 2]};
    return true;
}

plat::do2rur::Array<LevelPlacements*>* LevelPlacementTable::get_Records()
{
    // Made on first use, so the methods that read the list through here need no null check of
    // their own.
    if (records == nullptr)
        records = plat::do2rur::NewArray<LevelPlacements*>(0);
    return records;
}

void LevelPlacementTable::Add(LevelPlacements* record)
{
    // The null test has to come first, since the record is asked for its key right after it.
    if (record == nullptr || Find(record->GetKey()) != nullptr)
        return;
    plat::do2rur::Array<LevelPlacements*>* old = get_Records();
    auto* grown = plat::do2rur::NewArray<LevelPlacements*>(old->Length() + 1);
    for (std::int32_t i = 0; i < old->Length(); ++i)
        (*grown)[i] = (*old)[i];
    (*grown)[old->Length()] = record;
    records = grown;
}

LevelPlacements* LevelPlacementTable::Find(const std::string& key)
{
    plat::do2rur::Array<LevelPlacements*>* list = get_Records();
    // A linear search that builds a key string for each record it passes. Empty places in the
    // array are skipped, and the first match wins.
    for (std::int32_t i = 0; i < list->Length(); ++i)
        if (LevelPlacements* record = (*list)[i]; record != nullptr && record->GetKey() == key)
            return record;
    return nullptr;
}
}
