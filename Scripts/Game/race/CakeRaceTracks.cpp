/*
 * Builds track descriptions, compares them and finds them again in the track set. An empty name is
 * what makes a track numbered, so the lookup by numbers and the lookup by name never answer with
 * the other kind. ToKeyText turns a track into key text; TryGetByKey takes such text apart and
 * hands the pieces to one of those two lookups. Both scan the list from the start, so the first
 * fitting track wins, and null entries or a null list are passed over.
 */
#include "Scripts/Game/race/CakeRaceTracks.h"

#include <vector>

#include "Content/Manifest/levels/CakeRace.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/race/CakeRaceRecord.h"
#include "Scripts/Game/race/RaceHelpers.h"

namespace Cobblecart
{
namespace
{
namespace RaceKeys = Manifest::CakeRace;

// Compares the characters, not the string objects. Case counts: "Alpine" and "alpine" differ.
bool SameTrackName(System::String* a, System::String* b)
{
    return Utf8(a) == Utf8(b);
}

// Starts with one empty piece, so even empty text gives a piece and the caller may read the first
// without a check. "1-2_1_race" split at '_' gives "1-2", "1" and "race".
std::vector<std::string> SplitKey(const std::string& text, char separator)
{
    std::vector<std::string> pieces(1);
    for (const char c : text)
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    return pieces;
}
}

// Makes new empty arrays, grid and list for each track, so a fresh track holds no null there and
// shares none of them with another.
void CakeRaceInfo::SetDefaults()
{
    TimeLimit = 10;
    Name = System::String::New("");
    TrackId = System::String::New("");
    RecordText = System::String::New("");
    m_cakeLocations = plat::do2rur::NewArray<ObjectLocation*>(0);
    PropLocations = plat::do2rur::NewArray<ObjectLocation*>(0);
    AllowedParts = plat::do2rur::NewArray<AllowedPart*>(0);
    CakeRadii = plat::do2rur::NewArray<float>(0);
    Grid = plat::do2rur::New<GridLayout>();
    PartsList = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>();
    Setting1 = 0;
    Setting2 = 0;
    Setting3 = -1;
}

void CakeRaceInfo::Ctor(std::int32_t episode, std::int32_t level, std::int32_t index)
{
    SetDefaults();
    Episode = episode;
    Level = level;
    Index = index;
}

void CakeRaceInfo::Ctor(System::String* name, std::int32_t index)
{
    // Has to run before the name is stored, because it writes an empty Name.
    SetDefaults();
    Episode = -1;
    Level = -1;
    Name = name != nullptr ? name : System::String::New("");
    Index = index;
}

// Episode 1, level 2, index 1 gives "1-2_1_race". A named track uses its name whatever its episode
// and level hold, as in "Alpine_0_race".
std::string CakeRaceInfo::ToKeyText()
{
    const std::string tail = std::string(RaceKeys::kKeyMark) + std::to_string(Index) + RaceKeys::kKeyMark + RaceKeys::kKeySuffix;
    if (get_IsNumbered())
        return std::to_string(Episode) + "-" + std::to_string(Level) + tail;
    return Utf8(Name) + tail;
}

bool CakeRaceInfo::Matches(std::int32_t episode, std::int32_t level, System::String* name, std::int32_t index)
{
    return Episode == episode && Level == level && SameTrackName(Name, name) && Index == index;
}

bool CakeRaceInfo::Equals(System::Object* other)
{
    auto* track = plat::do2rur::As<CakeRaceInfo>(other);
    return track != nullptr && Matches(track->Episode, track->Level, track->Name, track->Index);
}

bool CakeRaceInfo::Same(CakeRaceInfo* a, CakeRaceInfo* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->Equals(b);
}

std::int32_t CakeRaceInfo::GetHashCode()
{
    // Hashes the same text that Matches compares, so equal tracks get equal hashes. The factors
    // are unsigned because signed overflow is undefined in C++: 70000 * 70000 wraps to 605032704.
    const std::uint32_t name = static_cast<std::uint32_t>(System::String::New(Utf8(Name).c_str())->GetHashCode());
    // Wrapping 32-bit products.
    const std::uint32_t hash = static_cast<std::uint32_t>(Episode) * static_cast<std::uint32_t>(Level) * static_cast<std::uint32_t>(Index) * name * 23877197u;
    return static_cast<std::int32_t>(hash);
}

bool CakeRaceTrackSet::TryGetNumbered(std::int32_t episode, std::int32_t level, std::int32_t index, CakeRaceInfo*& track)
{
    // Cleared first, so a miss cannot leave the caller holding an earlier answer.
    track = nullptr;
    for (std::int32_t i = 0; Tracks != nullptr && i < Tracks->Length(); ++i)
        if (CakeRaceInfo* candidate = (*Tracks)[i]; candidate != nullptr && candidate->get_IsNumbered() && candidate->Episode == episode && candidate->Level == level &&
                                                    candidate->Index == index)
        {
            track = candidate;
            return true;
        }
    return false;
}

bool CakeRaceTrackSet::TryGetNamed(System::String* name, std::int32_t index, CakeRaceInfo*& track)
{
    track = nullptr;
    if (Utf8(name).empty())
        return false;
    for (std::int32_t i = 0; Tracks != nullptr && i < Tracks->Length(); ++i)
        if (CakeRaceInfo* candidate = (*Tracks)[i]; candidate != nullptr && candidate->get_IsNamed() && SameTrackName(candidate->Name, name) && candidate->Index == index)
        {
            track = candidate;
            return true;
        }
    return false;
}

bool CakeRaceTrackSet::TryGetByKey(const std::string& key, CakeRaceInfo*& track)
{
    track = nullptr;
    if (key.empty() || key.find(RaceKeys::kKeyMark) == std::string::npos || key.find(RaceKeys::kKeySuffix) == std::string::npos)
        return false;
    const std::vector<std::string> pieces = SplitKey(key, '_');
    std::string name = pieces[0];
    std::int32_t episode = -1, level = -1;
    if (const std::vector<std::string> numbers = SplitKey(name, '-'); numbers.size() >= 2)
    {
        std::int32_t e = 0, l = 0;
        if (RaceHelpers::ParseWhole(numbers[0], e) && RaceHelpers::ParseWhole(numbers[1], l))
        {
            episode = e;
            level = l;
            // The empty name sends the key to the lookup by numbers below. For "1-x_0_race" the
            // second number fails to parse, so "1-x" stays and is looked up as a name.
            name.clear();
        }
    }
    std::int32_t index = -1;
    if (pieces.size() >= 2 && !RaceHelpers::ParseWhole(pieces[1], index))
        return false;
    if (!name.empty())
        return TryGetNamed(System::String::New(name.c_str()), index, track);
    if (episode >= 0 && level >= 0)
        return TryGetNumbered(episode, level, index, track);
    return false;
}

std::int32_t CakeRaceTrackSet::CountNumbered(std::int32_t episode, std::int32_t level)
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; Tracks != nullptr && i < Tracks->Length(); ++i)
        if (CakeRaceInfo* candidate = (*Tracks)[i]; candidate != nullptr && candidate->get_IsNumbered() && candidate->Episode == episode && candidate->Level == level)
            ++count;
    return count;
}

std::int32_t CakeRaceTrackSet::CountNamed(System::String* name)
{
    // Numbered tracks have an empty name, so without this check an empty argument would count
    // them.
    if (Utf8(name).empty())
        return 0;
    std::int32_t count = 0;
    for (std::int32_t i = 0; Tracks != nullptr && i < Tracks->Length(); ++i)
        if (CakeRaceInfo* candidate = (*Tracks)[i]; candidate != nullptr && SameTrackName(candidate->Name, name))
            ++count;
    return count;
}
}
