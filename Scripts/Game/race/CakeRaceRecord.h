#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// One cake race's result: the track, the driver, their level, whether the machine carried the
// featured part, and per collected cake the race clock's time left in hundredths (key -1: the
// clock ran out before the last cake). Its text form is a JSON object the reader takes back.
namespace Cobblecart
{
// The race reports its score through this.
using ScoreChangedHandler = ZizavEngine::Events::ZizavAction<std::int32_t>;

class CakeRaceRecord : public System::Object
{
    DO2RUR_CLASS(CakeRaceRecord, System::Object)
public:
    DO2RUR_FIELD(Public, bool, isValid)
    DO2RUR_FIELD(Public, System::String*, trackId)
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, std::int32_t, level)
    DO2RUR_FIELD(Public, bool, usedFeaturedPart)
    // The entries in the order they were first set: keys and values side by side.
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, entryKeys)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, entryValues)
    DO2RUR_FIELD(Private, std::int32_t, entryCount)

    // A race's record, valid.
    void Ctor(System::String* track, System::String* player, std::int32_t playerLevel, bool featured);
    // The record of the text form; invalid unless it is an object with an entries object.
    static CakeRaceRecord* FromText(const std::string& text);

    std::int32_t GetCollectedCount();
    std::int32_t GetEntryCount() { return entryCount; }
    // -1 when the key has no entry.
    std::int32_t GetEntry(std::int32_t key);
    void SetEntry(std::int32_t key, std::int32_t value);
    std::int32_t GetEntryKeyAt(std::int32_t index) { return (*entryKeys)[index]; }
    std::int32_t GetTotalScore();
    std::string GetDisplayName();
    std::string ToText();
    // The text form with a line break between members.
    std::string ToDisplayText();

    static std::int32_t EntryScore(bool endOfClock, std::int32_t timeHundredths, std::int32_t level, bool usedFeaturedPart);
    static constexpr std::int32_t kEndOfClockKey = -1;
    DO2RUR_END

private:
    static plat::do2rur::Array<std::int32_t>* AppendInt(plat::do2rur::Array<std::int32_t>* array, std::int32_t& count, std::int32_t value);
};

// The construction grid: its origin and one mask of usable columns per row (bit n: column n).
class GridLayout : public System::Object
{
    DO2RUR_CLASS(GridLayout, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, origin)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, rows)
    ZizavEngine::Vector3 get_Origin() { return origin; }
    // A copy of the rows; empty without rows.
    plat::do2rur::Array<std::int32_t>* GetRows();
    // Rows with any usable column, and the widest such row's highest column + 1.
    void Measure(std::int32_t& width, std::int32_t& rowCount);
    DO2RUR_END
};
}
