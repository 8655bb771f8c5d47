/*
 * Picks an object of a requested type from a rotating set of groups and records the progress of
 * that rotation locally. Start reads the tables at once or waits for their load event; LoadGroups
 * then parses them, fills the candidate list and sets isReady last. TryPickObject works on that
 * list and gives up when it is empty, even before the first offer is done. Used marks, their count
 * and the first-offer flag live in GameProgress, so a group used in an earlier session is left out
 * when the list is rebuilt.
 */
#include "Scripts/Game/rewards/CollectibleGroupRotation.h"

#include <map>

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/rewards/RewardProgress.h"

namespace Cobblecart
{
namespace
{
// Removes the first match by shifting the later entries one place left, so [4, 7, 9] without 7
// becomes [4, 9]. A list that lacks the group is left untouched.
void RemoveGroup(System::Collections::Generic::List<CollectibleGroup>* list, CollectibleGroup group)
{
    for (std::int32_t i = 0; i < list->Count(); ++i)
    {
        if ((*list)[i] != group)
            continue;
        for (std::int32_t k = i + 1; k < list->Count(); ++k)
            (*list)[k - 1] = (*list)[k];
        --list->_size;
        ++list->_version;
        return;
    }
}

// Succeeds only when the whole text is a decimal number that fits 32 bits, and writes count only
// then. "12" gives 12; "12x" stops after two of three characters and fails.
bool ParseCount(const std::string& text, std::int32_t& count)
{
    if (text.empty())
        return false;
    std::size_t at = 0;
    try
    {
        const long value = std::stol(text, &at, 10);
        // A long can be 64 bits wide, so the range has to be checked before the cast below.
        if (at != text.size() || value < INT32_MIN || value > INT32_MAX)
            return false;
        count = static_cast<std::int32_t>(value);
        return true;
    }
    catch (const std::logic_error&)
    {
        // std::stol throws invalid_argument for text without digits and out_of_range for a value
        // too large for long; both are logic errors.
        return false;
    }
}
}

CollectibleGroupRotation* CollectibleGroupRotation::GetOrCreate()
{
    if (CollectibleGroupRotation* live = GenericSingleton<CollectibleGroupRotation>::GetInstance(); IsAlive(live))
        return live;
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(RotationObjectName));
    return AddComponentTo<CollectibleGroupRotation>(holder);
}

void CollectibleGroupRotation::Start()
{
    GenericSingleton<CollectibleGroupRotation>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    if (GameDataTable::get_IsLoaded())
        LoadGroups();
    else
        GameDataTable::add_OnLoaded(this, &CollectibleGroupRotation::OnTablesLoaded);
}

void CollectibleGroupRotation::OnTablesLoaded(System::Object* target)
{
    // Unsubscribing comes before the liveness check, so a destroyed rotation is dropped from the
    // event as well.
    GameDataTable::remove_OnLoaded(target, &CollectibleGroupRotation::OnTablesLoaded);
    if (auto* rotation = plat::do2rur::As<CollectibleGroupRotation>(target); IsAlive(rotation))
        rotation->LoadGroups();
}

void CollectibleGroupRotation::LoadGroups()
{
    candidateGroups = plat::do2rur::New<System::Collections::Generic::List<CollectibleGroup>>();
    const std::map<std::string, std::string> first = GameDataTable::GetTableMap(FirstGroupTable);
    const std::map<std::string, std::string> rotation = GameDataTable::GetTableMap(RotationTable);
    // Without its tables the rotation stays not ready rather than failing.
    if (first.empty() || rotation.empty())
        return;
    if (auto found = first.find(FirstGroupEntry); found != first.end())
    {
        CollectibleGroup group = 0;
        // A first group that is present but unknown stops the load with isReady still unset, while
        // an absent entry leaves firstGroup as it was and goes on.
        if (!TryParseGroup(found->second, group))
            return;
        firstGroup = group;
    }
    if (auto found = rotation.find(GroupCountEntry); found != rotation.end() && ParseCount(found->second, groupCount))
    {
        for (std::int32_t i = 0; i < groupCount; ++i)
        {
            // Entries are numbered from zero: a count of 2 reads "group0" and "group1".
            auto entry = rotation.find(GroupEntryPrefix + std::to_string(i));
            CollectibleGroup group = 0;
            if (entry == rotation.end() || !TryParseGroup(entry->second, group))
                return;
            // groupCount still includes the groups skipped here, because AllGroupsUsed compares it
            // with the saved number of used groups.
            if (!IsGroupUsed(group))
                candidateGroups->Add(group);
        }
    }
    isReady = true;
}

std::int32_t CollectibleGroupRotation::GetUsedGroupCount()
{
    return GameProgress::GetInt(UsedGroupCountKey, 0, kStorageLocal);
}

void CollectibleGroupRotation::SetUsedGroupCount(std::int32_t count)
{
    GameProgress::SetInt(UsedGroupCountKey, count, kStorageLocal);
}

bool CollectibleGroupRotation::IsFirstOfferDone()
{
    return GameProgress::GetBool(FirstOfferDoneKey, false, kStorageLocal);
}

void CollectibleGroupRotation::SetFirstOfferDone(bool done)
{
    GameProgress::SetBool(FirstOfferDoneKey, done, kStorageLocal);
}

bool CollectibleGroupRotation::IsGroupUsed(CollectibleGroup group)
{
    // A group with no saved mark counts as unused.
    return GameProgress::GetBool(UsedGroupKeyPrefix + GroupName(group), false, kStorageLocal);
}

void CollectibleGroupRotation::MarkGroupUsed(CollectibleGroup group, bool used)
{
    if (used)
    {
        // The list edit takes effect in this session; the flag saved below keeps the group out at
        // the next LoadGroups.
        if (candidateGroups != nullptr)
            RemoveGroup(candidateGroups, group);
        SetUsedGroupCount(GetUsedGroupCount() + 1);
    }
    GameProgress::SetBool(UsedGroupKeyPrefix + GroupName(group), used, kStorageLocal);
}

// Steps before it stores, so the start comes up last and ends the loop: start 1 of 3 gives 2, 0,
// 1. It needs count above zero and start within 0 to count - 1, since the loop ends only on
// meeting start again.
std::vector<std::int32_t> CollectibleGroupRotation::TryOrder(std::int32_t start, std::int32_t count)
{
    std::vector<std::int32_t> order;
    std::int32_t g = start;
    do
    {
        g = (g + 1) % count;
        order.push_back(g);
    } while (g != start);
    return order;
}

bool CollectibleGroupRotation::TryPickObject(std::int32_t objectType, BasePart*& picked)
{
    picked = nullptr;
    const std::int32_t count = get_CandidateCount();
    if (count == 0)
        return false;
    const std::int32_t start = ZizavEngine::Random::RandomRangeInt(0, count);
    for (std::int32_t g : TryOrder(start, count))
    {
        const bool firstDone = IsFirstOfferDone();
        // Until the first offer is done the index is ignored and firstGroup is searched instead;
        // the candidates get their turn after one successful pick from it.
        const CollectibleGroup group = firstDone ? (*candidateGroups)[g] : firstGroup;
        plat::do2rur::Array<BasePart*>* objects = ObjectNameFlags::GetGroupObjectsOfType(group, objectType, true);
        const std::int32_t found = objects != nullptr ? objects->Length() : 0;
        if (found == 0)
            continue;
        const std::int32_t s = ZizavEngine::Random::RandomRangeInt(0, found);
        std::int32_t k = s;
        // Same wrap-around as TryOrder: with three objects and s at 1 it looks at 2, 0, 1 and
        // takes the first live one whose flagA is set.
        do
        {
            k = (k + 1) % found;
            if (BasePart* variant = (*objects)[k]; IsAlive(variant) && variant->flagA)
            {
                picked = variant;
                break;
            }
        } while (k != s);
        if (picked == nullptr)
            continue;
        // Progress is written only once an object has been found, so a group with nothing suitable
        // stays in the rotation.
        if (firstDone)
            MarkGroupUsed(group, true);
        else
            SetFirstOfferDone(true);
        // MarkGroupUsed has shortened the list, so later indexes of this order could now lie past
        // its end.
        break;
    }
    return picked != nullptr;
}

bool CollectibleGroupRotation::TryParseGroup(const std::string& text, CollectibleGroup& group)
{
    std::int32_t index = 0;
    for (const char* name : Manifest::Level::kPrefabNames)
    {
        if (text == name)
        {
            // The name's position selects the type, so both manifest arrays must keep the same
            // order. The match is exact, and group stays unchanged when nothing matches.
            group = Manifest::Level::kPrefabTypes[index];
            return true;
        }
        ++index;
    }
    return false;
}

// The name is also part of the saved key in IsGroupUsed and MarkGroupUsed, so a renamed part type
// would read as unused.
std::string CollectibleGroupRotation::GroupName(CollectibleGroup group)
{
    return Manifest::Variants::PartTypeName(group);
}
}
