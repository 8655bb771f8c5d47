// The level progress rules: the static answers of the level manager on which levels are bonus
// levels, their stars, which are completed, open or locked, and whether the game is completed.
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/race/CakeRaceTracks.h"

#include "Content/Manifest/levels/Level.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/results/UnlockHintPopup.h"

#include <string>
#include <vector>

namespace Cobblecart
{
namespace
{
// The configuration's switches of the lock rules; a player without a configuration has them off.
bool ConfigSwitch(bool GameConfigData::*flag)
{
    const GameConfigData* settings = GameConfig::TryGetSettings();
    return settings != nullptr && settings->*flag;
}

// The fourth: the unlock flag opens what the lock rule leaves open.
bool UnlockFlagSwitch()
{
    return ConfigSwitch(&GameConfigData::Flag4);
}

// The eighth: the counted lock rule.
bool CountedLockRule()
{
    return ConfigSwitch(&GameConfigData::Flag8);
}

// The eleventh: the stored unlock-all flag counts.
bool StoredUnlockSwitch()
{
    return ConfigSwitch(&GameConfigData::Flag11);
}

// A regular level bought on the level select: a group's first level through its gate offer, any
// other through its button's unlock offer.
bool IsBoughtGroupStart(std::int32_t e, std::int32_t i)
{
    if (LevelManager::IsBonusLevel(i))
        return false;
    System::String* name = LevelCatalog::GetLevelNameOf(e, i);
    return name != nullptr && name->get_Length() > 0 && GameProgress::GetSuffixFlagB(name->ToUtf8());
}

LevelCatalog* CatalogOfFlow()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    return flow != nullptr ? flow->get_LevelData() : nullptr;
}

}

bool LevelManager::IsValidEpisode(std::int32_t e)
{
    LevelCatalog* catalog = CatalogOfFlow();
    return catalog != nullptr && e >= 0 && e < catalog->get_EpisodeCount();
}

bool LevelManager::IsValidLevel(std::int32_t e, std::int32_t i)
{
    EpisodeData* episode = IsValidEpisode(e) ? CatalogOfFlow()->GetEpisode(e) : nullptr;
    return episode != nullptr && i >= 0 && i < episode->ListedLevelCount();
}

System::String* LevelCatalog::GetLevelNameOf(std::int32_t e, std::int32_t i)
{
    return LevelManager::IsValidLevel(e, i) ? CatalogOfFlow()->GetEpisode(e)->GetLevel(i)->name : nullptr;
}

std::vector<std::string> LevelManager::GetLevelNames(std::int32_t e)
{
    std::vector<std::string> names;
    EpisodeData* episode = IsValidEpisode(e) ? CatalogOfFlow()->GetEpisode(e) : nullptr;
    for (std::int32_t i = 0; episode != nullptr && i < episode->ListedLevelCount(); ++i)
        if (LevelRecord* record = episode->GetLevel(i); record != nullptr && record->name != nullptr)
            names.push_back(record->name->ToUtf8());
    return names;
}

std::int32_t LevelManager::GetLevelStars(std::int32_t e, std::int32_t i)
{
    System::String* name = LevelCatalog::GetLevelNameOf(e, i);
    return name != nullptr ? GameProgress::GetStars(name->ToUtf8()) : 0;
}

bool LevelManager::IsLevelCompleted(std::int32_t e, std::int32_t i)
{
    System::String* name = LevelCatalog::GetLevelNameOf(e, i);
    return name != nullptr && GameProgress::GetPrefixedInt(name->ToUtf8());
}

std::int32_t LevelManager::GetStarRequirement(std::int32_t e, std::int32_t i)
{
    EpisodeData* episode = IsValidEpisode(e) ? CatalogOfFlow()->GetEpisode(e) : nullptr;
    if (episode == nullptr || episode->starRequirements == nullptr || i / 5 >= episode->starRequirements->Length())
        return 0;
    return (*episode->starRequirements)[i / 5];
}

bool LevelManager::GetBonusStars(std::int32_t e, std::int32_t i, std::int32_t& sum, std::int32_t& required)
{
    sum = 0;
    for (std::int32_t k = 1; k <= 4; ++k)
        sum += GetLevelStars(e, i - k);
    required = GetStarRequirement(e, i);
    return sum >= required;
}

bool LevelManager::IsLevelLocked(std::int32_t e, std::int32_t i)
{
    const bool flagA = GameProgress::GetFlagA();
    bool open = flagA || (e == 0 && i < 15) || (e == -1 && i < 4) || (e > 0 && i < 5);
    if (e < 0 || !CountedLockRule())
        return !open;
    // The counted rule: three stars on the highest open regular level open the next one.
    const std::int32_t ordinal = (i + 1) - (i + 1) / 5;
    if (!IsBonusLevel(i) && ordinal + 1 == GameProgress::GetOpenLevelCount(e) && GetLevelStars(e, i) == 3)
        GameProgress::SetOpenLevelCount(e, GameProgress::GetOpenLevelCount(e) + 1);
    open = ordinal < GameProgress::GetOpenLevelCount(e) || IsBonusLevel(i);
    return !open;
}

bool LevelManager::IsLevelOpen(std::int32_t e, std::int32_t i)
{
    if (i == 0 || GameProgress::GetFlagD())
        return true;
    if (UnlockFlagSwitch() && GameProgress::GetFlagE() && !IsLevelLocked(e, i))
        return true;
    if (IsBoughtGroupStart(e, i))
        return true;
    if (IsBonusLevel(i))
    {
        std::int32_t sum = 0;
        std::int32_t required = 0;
        return GetBonusStars(e, i, sum, required);
    }
    if (CountedLockRule())
        return true;
    // The stored lock rule holds a group's first level until the group is bought, however far
    // the player got: finishing the level before it leads to the gate offer, not into the group.
    // A level already finished stays open.
    if (i % 5 == 0 && IsLevelLocked(e, i) && !IsLevelCompleted(e, i))
        return false;
    return IsLevelCompleted(e, GetPreviousLevelIndex(i));
}

namespace
{
// A race track's level is raced, never completed.
bool IsRaceTrackLevel(LevelCatalog* catalog, LevelRecord* record)
{
    CakeRaceTrackSet* races = catalog->cakeRaceTracks;
    return IsAlive(races) && record != nullptr && races->CountNamed(record->name) > 0;
}
}

bool LevelManager::AreRegularLevelsCompleted()
{
    LevelCatalog* catalog = CatalogOfFlow();
    for (std::int32_t e = 0; catalog != nullptr && e < catalog->get_EpisodeCount(); ++e)
        for (std::int32_t i = 0; i < catalog->GetEpisode(e)->ListedLevelCount(); ++i)
            if (!IsBonusLevel(i) && !(StoredUnlockSwitch() && IsLevelLocked(e, i)) && !IsLevelCompleted(e, i))
                return false;
    return true;
}

void LevelManager::OpenPanel()
{
    if (!GameConfig::get_Flag8())
    {
        TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandUnlockPanel});
        return;
    }
    if (UnlockHintPopup* hint = UnlockHintPopup::Show(); IsAlive(hint))
        hint->get_gameObject()->SetActive(true);
}

bool LevelManager::IsGroupFinished()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    const std::int32_t e = flow != nullptr ? flow->get_CurrentEpisodeIndex() : -1;
    if (!IsValidEpisode(e))
        return false;
    for (std::int32_t i = 0; i < CatalogOfFlow()->GetEpisode(e)->ListedLevelCount(); ++i)
        if (!IsBonusLevel(i) && !IsLevelCompleted(e, i))
            return false;
    return true;
}

bool LevelManager::AreAllLevelsCompleted()
{
    LevelCatalog* catalog = CatalogOfFlow();
    for (std::int32_t e = 0; catalog != nullptr && e < catalog->get_EpisodeCount(); ++e)
        for (std::int32_t i = 0; i < catalog->GetEpisode(e)->ListedLevelCount(); ++i)
            if (!IsLevelCompleted(e, i))
                return false;
    for (std::int32_t c = 0; catalog != nullptr && catalog->customLevels != nullptr && c < catalog->customLevels->Length(); ++c)
        if (LevelRecord* record = (*catalog->customLevels)[c]; !IsRaceTrackLevel(catalog, record) && GameProgress::GetStars(Utf8(record->get_BaseName())) <= 0)
            return false;
    return true;
}

bool LevelManager::AreAvailableLevelsCompleted()
{
    LevelCatalog* catalog = CatalogOfFlow();
    for (std::int32_t e = 0; catalog != nullptr && e < catalog->get_EpisodeCount(); ++e)
        for (std::int32_t i = 0; i < catalog->GetEpisode(e)->ListedLevelCount(); ++i)
            if (!(StoredUnlockSwitch() && IsLevelLocked(e, i)) && !IsLevelCompleted(e, i))
                return false;
    for (std::int32_t c = 0; catalog != nullptr && catalog->customLevels != nullptr && c < catalog->customLevels->Length(); ++c)
    {
        LevelRecord* record = (*catalog->customLevels)[c];
        // Excused by its key; its stars are kept under the base name the level is played by.
        if (Utf8(record->name) != Manifest::Level::kExcusedCustomLevel && !IsRaceTrackLevel(catalog, record) && GameProgress::GetStars(Utf8(record->get_BaseName())) <= 0)
            return false;
    }
    return true;
}

bool LevelManager::CheckLevelUnlock(std::int32_t e, std::int32_t i)
{
    if (!StoredUnlockSwitch())
        return false;
    if (IsBonusLevel(i))
    {
        std::int32_t sum = 0;
        std::int32_t required = 0;
        GetBonusStars(e, i, sum, required);
        return false;
    }
    if (i == 0)
        return true;
    // The sequence levels are named by their records' base names and have no bonus places: their
    // index counts one further into the fives, so the level before one is always the one before it.
    std::vector<std::string> sequence;
    LevelCatalog* catalog = e == -1 ? CatalogOfFlow() : nullptr;
    for (std::int32_t k = 0; catalog != nullptr && catalog->sequenceLevels != nullptr && k < catalog->sequenceLevels->Length(); ++k)
        sequence.push_back((*catalog->sequenceLevels)[k] != nullptr ? Utf8((*catalog->sequenceLevels)[k]->get_BaseName()) : std::string());
    const auto completed = [e, &sequence](std::int32_t k) {
        if (e != -1)
            return IsLevelCompleted(e, k);
        return k >= 0 && k < static_cast<std::int32_t>(sequence.size()) && !sequence[k].empty() && GameProgress::GetPrefixedInt(sequence[k]);
    };
    const bool listed = e == -1 ? i < static_cast<std::int32_t>(sequence.size()) : IsValidLevel(e, i);
    const std::int32_t previous = e == -1 ? GetPreviousLevelIndex(i + 1) - 1 : GetPreviousLevelIndex(i);
    if (!completed(previous) || !listed || completed(i))
        return false;
    // Held by the lock rule and not yet bought: the level waits for its unlock.
    return IsLevelLocked(e, i) && !IsBoughtGroupStart(e, i);
}

bool LevelManager::CheckNextLevelUnlock(LevelManager* level)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (flow == nullptr)
        return false;
    if (!IsAlive(level) || !level->isSequenceLevel)
        return CheckLevelUnlock(flow->get_CurrentEpisodeIndex(), flow->GetNextLevelIndex());
    LevelCatalog* catalog = flow->get_LevelData();
    plat::do2rur::Array<LevelRecord*>* sequence = catalog != nullptr ? catalog->sequenceLevels : nullptr;
    System::String* next = flow->GetNextSequenceKey();
    std::int32_t index = -1;
    for (std::int32_t i = 0; sequence != nullptr && next != nullptr && i < sequence->Length() && index < 0; ++i)
        if (LevelRecord* record = (*sequence)[i]; record != nullptr && record->name != nullptr && record->name->Equals(next))
            index = i;
    return CheckLevelUnlock(-1, index >= 0 ? index : flow->GetNextLevelIndex());
}
}
