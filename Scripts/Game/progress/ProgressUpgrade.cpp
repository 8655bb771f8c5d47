/*
 * Brings saved progress up to the current data version, one step at a time, and supplies the
 * GameProgress accessors for the keys those steps use. Each step does its work first and stores
 * its new version last, so a run that is cut short begins again at the unfinished step and the
 * steps must bear repeating. Apart from the steps, every run compares the current configuration
 * with the stored one and then stores the current one. The star total reads the same level lists
 * as the experience step.
 */
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/services/ProgressUpgrade.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/content/AssetBundleCache.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/KeyValueStore.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/progress/SaveSettings.h"

#include <algorithm>
#include <map>

namespace Cobblecart
{
namespace
{
namespace Upgrade = Manifest::ProgressUpgrade;

// The result is used as a number of slots in an array of three, so a stored value outside 0 to 3
// would make UpgradeCountStars write past its end.
std::int32_t UpgradeClampedStars(const std::string& name)
{
    return std::clamp(GameProgress::GetStars(name), 0, 3);
}

// Adds one to the first `stars` counts.
void UpgradeCountStars(std::int32_t (&counts)[3], std::int32_t stars)
{
    // Two stars raise counts[0] and counts[1], so counts[j] ends as the number of levels with at
    // least j + 1 stars.
    for (std::int32_t j = 0; j < stars; ++j)
        ++counts[j];
}

// A null array, null records and records without a base name are passed over, so the visitor gets
// only real names.
template<class F>
void UpgradeForEachRecord(plat::do2rur::Array<LevelRecord*>* records, F&& visit)
{
    for (std::int32_t i = 0; records != nullptr && i < records->Length(); ++i)
        if (LevelRecord* record = (*records)[i]; record != nullptr)
            if (System::String* name = GameProgress::GetBaseName(record); name != nullptr)
                visit(name->ToUtf8());
}

// Null without a flow manager, so callers must check the result.
LevelCatalog* UpgradeCatalog()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    return flow != nullptr ? flow->get_LevelData() : nullptr;
}

// The version is written with kStorageLocal named outright, while the other progress writes here
// name no storage.
void UpgradeSetVersion(std::int32_t version)
{
    GameProgress::SetInt(Upgrade::kVersionKey, version, kStorageLocal);
}

// The first episodes' unlock and seen flags move to the keys of their own.
void UpgradeEpisodeFlags()
{
    for (std::int32_t i = 1; i <= Upgrade::kFirstStepEpisodes; ++i)
    {
        const std::string number = std::to_string(i);
        // The new key is written before the old one is deleted, so a stop between the two loses
        // nothing. Once moved, the old flag reads false and a repeated run skips it.
        if (GameProgress::GetPrefixedBool(number))
        {
            GameProgress::SetBool(Upgrade::kEpisodeUnlockedPrefix + number, true);
            GameProgress::DeleteKey(Upgrade::kUnlockFlagPrefix + number);
        }
        if (GameProgress::GetPrefixedInt2(Upgrade::kEpisodeSeenName + number) == 1)
        {
            GameProgress::SetPrefixedInt(Upgrade::kEpisodeShownName + number, 1);
            GameProgress::DeleteKey(Upgrade::kEpisodeBadgePrefix + number);
        }
    }
}

// The level states stored as bools become ints.
void UpgradeLevelStatesToInts(LevelCatalog* catalog)
{
    // Only a stored bool is converted: a step that was cut short after writing some ints
    // runs again over them.
    const auto convert = [](const std::string& name) {
        for (std::int32_t k : Upgrade::kStateIndices)
        {
            const std::string key = name + Manifest::Progress::kIndexSeparator + std::to_string(k);
            // The type is tested before the value is read, so keys already holding ints stay
            // untouched. Without a store nothing is converted, and a bool stored as false is left
            // as it is.
            if (GameProgress::get_Store() != nullptr && GameProgress::get_Store()->Holds<bool>(key) && GameProgress::GetBool(key, false))
            {
                GameProgress::DeleteKey(key);
                GameProgress::SetInt(key, 1);
            }
        }
    };
    // These names come from the level manager and need no catalogue; only the sequence levels
    // below depend on it.
    for (std::int32_t e = 0; e < Upgrade::kStateEpisodes; ++e)
        for (const std::string& name : LevelManager::GetLevelNames(e))
            convert(name);
    if (catalog != nullptr)
        UpgradeForEachRecord(catalog->sequenceLevels, convert);
}

// The experience the progress so far would have earned, queued for the meter.
void UpgradeExperienceFromProgress(LevelCatalog* catalog)
{
    std::int32_t regular[3] = {0, 0, 0}, bonus[3] = {0, 0, 0}, custom = 0;
    for (std::int32_t e = 0; catalog != nullptr && e < catalog->get_EpisodeCount(); ++e)
    {
        EpisodeData* episode = catalog->GetEpisode(e);
        // The index within the episode decides whether a level counts as bonus, so it must run
        // over the listed order, and a null record still uses up its index.
        for (std::int32_t i = 0; episode != nullptr && i < episode->ListedLevelCount(); ++i)
            if (LevelRecord* record = episode->GetLevel(i); record != nullptr && record->name != nullptr)
                UpgradeCountStars(LevelManager::IsBonusLevel(i) ? bonus : regular, UpgradeClampedStars(record->name->ToUtf8()));
    }
    if (catalog != nullptr)
    {
        // Custom levels add up their raw stars into one sum; no array is indexed by them, so they
        // need no clamping.
        UpgradeForEachRecord(catalog->customLevels, [&](const std::string& name) { custom += GameProgress::GetStars(name); });
        UpgradeForEachRecord(catalog->sequenceLevels, [&](const std::string& name) { UpgradeCountStars(regular, UpgradeClampedStars(name)); });
    }
    const std::int32_t pickups1 = GameProgress::GetPickupCount1(), pickups2 = GameProgress::GetPickupCount2();
    std::map<ExperienceSource, std::int32_t> table;
    // Amounts below one are left out, so the table holds only sources that earned something.
    const auto grant = [&table](std::int32_t source, std::int32_t amount) {
        if (amount >= 1)
            table[static_cast<ExperienceSource>(source)] = amount;
    };
    // Regular counts go to sources 0 to 2 and bonus counts to 3 to 5. Two regular levels with 3
    // and 1 stars give regular {2, 1, 1}, so source 0 gets 2 and sources 1 and 2 get 1 each.
    for (std::int32_t j = 1; j <= 3; ++j)
    {
        grant(j - 1, regular[j - 1]);
        grant(j + 2, bonus[j - 1]);
    }
    grant(6, custom);
    grant(9, pickups1);
    // Reaching the total grants a single 1, however far the count has gone past it.
    grant(10, pickups1 >= Upgrade::kPickupTotals[0] ? 1 : 0);
    grant(11, pickups2);
    grant(12, pickups2 >= Upgrade::kPickupTotals[1] ? 1 : 0);
    ExperienceMeter::QueueExperience(table);
}
}

bool GameProgress::GetPrefixedBool(const std::string& name)
{
    return GetBool(Upgrade::kUnlockFlagPrefix + name, false);
}

void GameProgress::SetPrefixedBool(const std::string& name, bool value)
{
    SetBool(Upgrade::kUnlockFlagPrefix + name, value);
}

// Callers pass the name without the prefix, which is added here and in SetPrefixedInt; a missing
// key reads as 0.
std::int32_t GameProgress::GetPrefixedInt2(const std::string& name)
{
    return GetInt(Upgrade::kNamedStatePrefix + name, 0);
}

void GameProgress::SetPrefixedInt(const std::string& name, std::int32_t value)
{
    SetInt(Upgrade::kNamedStatePrefix + name, value);
}

std::int32_t GameProgress::GetPickupCount1()
{
    return GetInt(Upgrade::kPickupCountKeys[0], 0);
}

std::int32_t GameProgress::GetPickupCount2()
{
    return GetInt(Upgrade::kPickupCountKeys[1], 0);
}

// A missing count reads as 0, so the first call stores 1.
void GameProgress::IncrementPickupCount1()
{
    SetInt(Upgrade::kPickupCountKeys[0], GetPickupCount1() + 1);
}

void GameProgress::IncrementPickupCount2()
{
    SetInt(Upgrade::kPickupCountKeys[1], GetPickupCount2() + 1);
}

std::string GameProgress::GetCreationText()
{
    return GetString(Manifest::Progress::kCreatedKey, Upgrade::kCreationDefault);
}

// Reads the key that UpgradeProgressData writes at its end, so until then it still gives the
// configuration of the run before.
std::string GameProgress::GetSecondCreationText()
{
    return GetString(Upgrade::kLastConfigurationKey, Upgrade::kCreationDefault);
}

// The stored version is read once and not updated between steps, so an old save falls through
// every later step in one call: with upgrade set, a stored 3 skips the first two blocks and is
// then marked 4, 5 and 6 in turn. A missing key reads as kFirstVersion, and a version outside the
// range runs no step.
void GameProgress::UpgradeProgressData(bool fresh)
{
    const std::int32_t version = GetInt(Upgrade::kVersionKey, Upgrade::kFirstVersion);
    const bool upgrade = version >= Upgrade::kFirstVersion && version < Upgrade::kCurrentVersion;
    if (upgrade && version <= 1)
    {
        UpgradeEpisodeFlags();
        UpgradeSetVersion(2);
    }
    if (upgrade && version <= 2)
    {
        // The settings store is its own file; a player without it (tests of single classes)
        // has nothing to clear.
        if (SaveSettings::get_IsOpen())
            SaveSettings::SetIntAndSave(Upgrade::kRatingPromptKey, 0);
        UpgradeSetVersion(3);
    }
    // This step converts nothing and only moves the version on.
    if (upgrade && version <= 3)
        UpgradeSetVersion(4);
    LevelCatalog* catalog = UpgradeCatalog();
    if (upgrade && version <= 4)
    {
        UpgradeLevelStatesToInts(catalog);
        UpgradeSetVersion(5);
    }
    if (upgrade && version <= 5)
    {
        UpgradeExperienceFromProgress(catalog);
        UpgradeSetVersion(6);
    }
    const std::string configuration = GameConfig::get_Number3();
    // The comparison must come before the SetString below, which makes the two equal. FlagA is set
    // only on a change, for a save that is not fresh, whose creation text has the pre-release
    // prefix, on platform value 0.
    if (configuration != GetSecondCreationText())
    {
        AssetBundleCache::set_ConfigurationChanged(true);
        if (GetCreationText().starts_with(Upgrade::kPreReleasePrefix) && !fresh && GamePlatform::get_Current() == 0)
            SetFlagA(true);
    }
    SetString(Upgrade::kLastConfigurationKey, configuration);
}

// Adds raw stars without clamping, over episode, custom and sequence levels; a level listed in two
// of them counts twice. Without an instance or catalogue the total is 0.
std::int32_t GameProgress::GetTotalStars()
{
    GameProgress* instance = get_Instance();
    LevelCatalog* catalog = instance != nullptr ? instance->levelCatalog : nullptr;
    if (catalog == nullptr)
        return 0;
    std::int32_t total = 0;
    for (std::int32_t e = 0; e < catalog->get_EpisodeCount(); ++e)
    {
        EpisodeData* episode = catalog->GetEpisode(e);
        for (std::int32_t i = 0; episode != nullptr && i < episode->ListedLevelCount(); ++i)
            if (LevelRecord* record = episode->GetLevel(i); record != nullptr && record->name != nullptr)
                total += GetStars(record->name->ToUtf8());
    }
    UpgradeForEachRecord(catalog->customLevels, [&total](const std::string& name) { total += GetStars(name); });
    UpgradeForEachRecord(catalog->sequenceLevels, [&total](const std::string& name) { total += GetStars(name); });
    return total;
}
}
