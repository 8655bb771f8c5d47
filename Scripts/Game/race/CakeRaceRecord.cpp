/*
 * Holds one race's result as pairs of key and hundredths, turns it to and from JSON text, and
 * scores it. The pairs lie in two parallel arrays under one count, filled through SetEntry both
 * for text being read and for callers. Scores are not stored: they are worked out from the
 * entries, the level and the featured part on each call. The grid layout at the end measures rows
 * kept as bit masks.
 */
#include "Scripts/Game/race/CakeRaceRecord.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "Platform/Core/values/Json.h"

#include "Content/Manifest/levels/CakeRace.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/race/RaceHelpers.h"

namespace Cobblecart
{
namespace
{
namespace RaceText = Manifest::CakeRace;

// A member's number: an integer, or a text that parses as one.
bool ReadRecordInt(const nlohmann::json& value, std::int32_t& out)
{
    // Read as 64 bits so the range is checked before narrowing: 3000000000 is refused instead of
    // turning negative. A fraction such as 12.5 is neither an integer nor a text and is refused
    // too.
    if (value.is_number_integer())
    {
        const auto number = value.get<std::int64_t>();
        if (number < INT32_MIN || number > INT32_MAX)
            return false;
        out = static_cast<std::int32_t>(number);
        return true;
    }
    return value.is_string() && RaceHelpers::ParseWhole(value.get<std::string>(), out);
}
}

void CakeRaceRecord::Ctor(System::String* track, System::String* player, std::int32_t playerLevel, bool featured)
{
    trackId = track;
    playerId = player;
    level = playerLevel;
    usedFeaturedPart = featured;
    isValid = true;
}

// Returns a record for any text, so callers must look at isValid, which is set only once the
// entries object has been read. Malformed text gives a discarded value instead of an exception and
// fails the object check. Other members may be missing and then keep their defaults.
CakeRaceRecord* CakeRaceRecord::FromText(const std::string& text)
{
    auto* record = plat::do2rur::New<CakeRaceRecord>();
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object())
        return record;
    if (auto it = document.find(RaceText::kTrackMember); it != document.end() && it->is_string())
        record->trackId = System::String::New(it->get<std::string>().c_str());
    if (auto it = document.find(RaceText::kPlayerMember); it != document.end() && it->is_string())
        record->playerId = System::String::New(it->get<std::string>().c_str());
    if (auto it = document.find(RaceText::kLevelMember); it != document.end())
    {
        std::int32_t value = 0;
        // Only a text is accepted here, the form ToText writes; a plain JSON number leaves the
        // default level.
        if (it->is_string() && RaceHelpers::ParseWhole(it->get<std::string>(), value))
            record->level = value;
    }
    if (auto it = document.find(RaceText::kFeaturedMember); it != document.end())
    {
        std::int32_t value = 0;
        if (it->is_string() && RaceHelpers::ParseWhole(it->get<std::string>(), value))
            record->usedFeaturedPart = value != 0;
    }
    const auto entries = document.find(RaceText::kEntriesMember);
    if (entries == document.end() || !entries->is_object())
        return record;
    // An entry that doesn't parse is skipped without failing the record, and an empty object still
    // gives a valid record with no entries.
    for (const auto& [name, value] : entries->items())
    {
        std::int32_t key = 0, hundredths = 0;
        if (RaceHelpers::ParseWhole(name, key) && ReadRecordInt(value, hundredths))
            record->SetEntry(key, hundredths);
    }
    record->isValid = true;
    return record;
}

// Negative keys are not counted here, though GetTotalScore still adds their entries.
std::int32_t CakeRaceRecord::GetCollectedCount()
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < entryCount; ++i)
        if ((*entryKeys)[i] >= 0)
            ++count;
    return count;
}

// A missing key gives -1, which a stored -1 can't be told from.
std::int32_t CakeRaceRecord::GetEntry(std::int32_t key)
{
    for (std::int32_t i = 0; i < entryCount; ++i)
        if ((*entryKeys)[i] == key)
            return (*entryValues)[i];
    return -1;
}

// Setting a key again replaces its value, so keys stay unique and the count grows only for a new
// one.
void CakeRaceRecord::SetEntry(std::int32_t key, std::int32_t value)
{
    for (std::int32_t i = 0; i < entryCount; ++i)
        if ((*entryKeys)[i] == key)
        {
            (*entryValues)[i] = value;
            return;
        }
    // The first append raises entryCount, so the second works on a copy of the old count. With 2
    // entries both write slot 2; sharing the count would put the value in slot 3, out of step with
    // its key.
    std::int32_t valueCount = entryCount;
    entryKeys = AppendInt(entryKeys, entryCount, key);
    entryValues = AppendInt(entryValues, valueCount, value);
}

// The caller must keep the returned array, as a full one is replaced by a larger copy: none
// becomes 8 slots, then 16. A null array is only valid with a count of 0.
plat::do2rur::Array<std::int32_t>* CakeRaceRecord::AppendInt(plat::do2rur::Array<std::int32_t>* array, std::int32_t& count, std::int32_t value)
{
    if (array == nullptr || count >= array->Length())
    {
        auto* grown = plat::do2rur::NewArray<std::int32_t>(count < 4 ? 8 : count * 2);
        for (std::int32_t i = 0; i < count; ++i)
            (*grown)[i] = (*array)[i];
        array = grown;
    }
    (*array)[count++] = value;
    return array;
}

std::int32_t CakeRaceRecord::GetTotalScore()
{
    // A record read from the backend may hold any values: a sum past the range stays at its end.
    std::int64_t total = 0;
    // Each entry is rounded down on its own before it is added.
    for (std::int32_t i = 0; i < entryCount; ++i)
        total += EntryScore((*entryKeys)[i] == kEndOfClockKey, (*entryValues)[i], level, usedFeaturedPart);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

std::string CakeRaceRecord::GetDisplayName()
{
    const std::string player = Utf8(playerId);
    if (player.empty())
        return RaceText::kNoPlayerName;
    // The name is cut at the first '|', but only in an id that holds the marker.
    if (player.find(RaceText::kPlayerSuffixMarker) != std::string::npos)
        return player.substr(0, player.find('|'));
    return player;
}

std::string CakeRaceRecord::ToText()
{
    // Built as a document, so identifiers with quotes or control characters stay one member.
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document[RaceText::kTrackMember] = Utf8(trackId);
    document[RaceText::kPlayerMember] = Utf8(playerId);
    document[RaceText::kLevelMember] = std::to_string(level);
    document[RaceText::kFeaturedMember] = usedFeaturedPart ? RaceText::kFeaturedYes : RaceText::kFeaturedNo;
    nlohmann::ordered_json entries = nlohmann::ordered_json::object();
    for (std::int32_t i = 0; i < entryCount; ++i)
        entries[std::to_string((*entryKeys)[i])] = (*entryValues)[i];
    document[RaceText::kEntriesMember] = entries;
    // Bytes that are not valid UTF-8 are written as the replacement character; the default handler
    // would throw.
    return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string CakeRaceRecord::ToDisplayText()
{
    std::string text = ToText();
    std::string out;
    // Line breaks between the top-level members only.
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        out += c;
        if (quoted)
        {
            // An escaped character is copied along with its backslash, so \" inside a text doesn't
            // end it, and commas and braces there are never taken for structure.
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"')
            quoted = true;
        else if (c == '{')
            ++depth;
        else if (c == '}')
            --depth;
        else if (c == ',' && depth == 1)
            out += '\n';
    }
    return out;
}

// Hundredths times level, a tenth of that for the end of the clock, times the multiplier with the
// featured part. 950 hundredths at level 10 give 9500, or 950 at the end of the clock; a
// multiplier of 1.5 makes the 9500 14250.
std::int32_t CakeRaceRecord::EntryScore(bool endOfClock, std::int32_t timeHundredths, std::int32_t level, bool usedFeaturedPart)
{
    // The test below is negated so that NaN fails it as well and becomes 1. Infinity is cut to
    // FLT_MAX, since infinity times a zero time would be NaN.
    float multiplier = GameDataTable::GetValueAs<float>(RaceText::kScoreTable, RaceText::kFeaturedMultiplierKey);
    // The table comes from outside: a value that is no number counts as the least, 1.
    multiplier = !(multiplier >= 1.0f) ? 1.0f : (multiplier > FLT_MAX ? FLT_MAX : multiplier);
    const std::int32_t lvl = level < 1 ? 1 : (level > 30 ? 30 : level);
    const float base = (endOfClock ? 0.1f : 1.0f) * static_cast<float>(timeHundredths) * static_cast<float>(lvl);
    const float points = std::floor((usedFeaturedPart ? multiplier : 1.0f) * base);
    // A score past the integer range stays at its end instead of wrapping.
    if (points >= 2147483647.0f)
        return INT32_MAX;
    if (points <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(points);
}

// Hands out a copy, so a caller's changes don't reach the layout; null rows give an empty array.
plat::do2rur::Array<std::int32_t>* GridLayout::GetRows()
{
    const std::int32_t count = rows != nullptr ? rows->Length() : 0;
    auto* copy = plat::do2rur::NewArray<std::int32_t>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*copy)[i] = (*rows)[i];
    return copy;
}

// Each row is a mask with one bit per column, and the width runs from bit 0 to the highest bit set
// in any row. Rows 7, 0 and 20 give width 5, from bit 4 of 20, and a row count of 2, as empty rows
// are not counted even between filled ones.
void GridLayout::Measure(std::int32_t& width, std::int32_t& rowCount)
{
    width = 0;
    rowCount = 0;
    if (rows == nullptr)
        return;
    for (std::int32_t i = 0; i < rows->Length(); ++i)
    {
        const std::int32_t mask = (*rows)[i];
        if (mask <= 0)
            continue;
        ++rowCount;
        std::int32_t highest = 0;
        // Bit 31 needs no look: a mask with it set is negative and was skipped above.
        for (std::int32_t bit = 0; bit <= 30; ++bit)
            if ((mask >> bit) & 1)
                highest = bit;
        width = highest + 1 > width ? highest + 1 : width;
    }
}
}
