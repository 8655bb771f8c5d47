#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/math/MathTypes.h"

// Where each day's challenge kinds come from: a table by calendar date and a fallback table by
// weekday, both JSON texts of the remote configuration; and the table of the positions at which
// a challenge's collectible may wait in each level.
namespace Cobblecart
{
// Ticks (100 ns since the start of year 1) of a time in seconds since 1970.
inline constexpr std::int64_t kTicksPerSecond = 10000000;
inline constexpr std::int64_t kEpochTicks = 62135596800LL * kTicksPerSecond;
inline std::int64_t TicksOfUnixSeconds(std::int64_t seconds)
{
    return kEpochTicks + seconds * kTicksPerSecond;
}
// Midnight at the start of the day of a time in seconds since 1970.
inline std::int64_t StartOfDay(std::int64_t seconds)
{
    const std::int64_t day = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    return day * 86400;
}
// 0 Sunday .. 6 Saturday; 1 January 1970 was a Thursday.
inline std::int32_t WeekdayOf(std::int64_t seconds)
{
    const std::int64_t day = StartOfDay(seconds) / 86400;
    return static_cast<std::int32_t>(((day + 4) % 7 + 7) % 7);
}

class DailyLayoutTable
{
public:
    // The remote configuration's table and keys of the two texts.
    static constexpr const char* kConfigTable = "daily_layout";
    static constexpr const char* DateTableConfigKey = "date_table";
    static constexpr const char* WeekdayTableConfigKey = "weekday_table";

    // Asks for both texts; each answers at once from the remote configuration, and a missing
    // one falls back to the built-in text given.
    explicit DailyLayoutTable(const std::string& defaultDateTable = std::string(), const std::string& defaultWeekdayTable = std::string());
    // Asks again, once the remote configuration has arrived: its texts replace the built-in ones.
    void Request(const std::string& defaultDateTable, const std::string& defaultWeekdayTable);

    bool get_IsLoaded() const { return dateTableLoaded && weekdayTableLoaded; }
    void OnDateTableText(const std::string& text);
    void OnDateTableFailed() {}
    void OnWeekdayTableText(const std::string& text);
    void OnWeekdayTableFailed() {}
    // The kind of the slot on the date (seconds since 1970, compared exactly as ticks).
    std::int32_t GetKind(std::int64_t dateSeconds, std::int32_t index) const;

    // False for a text that is not a JSON object, a key that is not a decimal number, a value
    // that is not a list or an element that is not a number: the table stays as it was.
    bool ParseDateTable(const std::string& text);
    bool ParseWeekdayTable(const std::string& text);

private:
    std::map<std::int64_t, std::vector<std::int32_t>> dateTable;
    std::map<std::int32_t, std::vector<std::int32_t>> weekdayTable;
    bool dateTableLoaded = false;
    bool weekdayTableLoaded = false;
};

class LevelPlacements : public System::Object
{
    DO2RUR_CLASS(LevelPlacements, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, episode)
    DO2RUR_FIELD(Public, std::int32_t, level)
    // x, y, z of each position in turn; missing until the first insertion.
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, positions)

    void Ctor(std::int32_t episodeIndex, std::int32_t levelIndex)
    {
        episode = episodeIndex;
        level = levelIndex;
    }
    std::int32_t get_Count() { return positions != nullptr ? positions->Length() / 3 : 0; }
    std::string GetKey();
    void AddPosition(const ZizavEngine::Vector3& position) { InsertPosition(2147483647, position); }
    void InsertPosition(std::int32_t index, const ZizavEngine::Vector3& position);
    void RemovePosition(std::int32_t index);
    bool TryGetPosition(std::int32_t index, ZizavEngine::Vector3& position);
    bool IsValidIndex(std::int32_t index) { return index >= 0 && index < get_Count(); }
    DO2RUR_END
};

class LevelPlacementTable : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(LevelPlacementTable, ZizavEngine::ScriptableObject)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<LevelPlacements*>*, records)

    std::int32_t get_Count() { return get_Records()->Length(); }
    plat::do2rur::Array<LevelPlacements*>* get_Records();
    // Nothing when a record of the same key is there.
    void Add(LevelPlacements* record);
    LevelPlacements* Find(const std::string& key);
    DO2RUR_END
};
}
