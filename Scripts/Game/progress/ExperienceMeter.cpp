/*
 * Keeps the player's level and points, saves them through GameProgress and tells listeners about
 * changes. A gain goes from AddExperience to GetAmount, which looks up its size in a data table,
 * then to AddPoints, which counts and saves it, and last to analytics. The overflow field holds
 * the state: -1 while a level fills, 0 or more once it is complete and waits for CollectLevelUp.
 * Thresholds are static, filled by OnDataLoaded, and no level completes before that. Adding
 * ExperienceSource::None adds no points but repeats the check, the save and the event.
 */
#include "Scripts/Game/progress/ExperienceMeter.h"

#include <charconv>
#include <string>

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/screens/ExperienceBar.h"

namespace Cobblecart
{
namespace
{
// A whole decimal number and nothing else.
bool MeterParse(const std::string& text, std::int32_t& value)
{
    const char* end = text.data() + text.size();
    // Signs other than a minus, leading spaces and numbers too big for 32 bits fail. For "12a" the
    // value is written as 12 although the result is false, so callers must go by the result.
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && !text.empty();
}
}

ExperienceMeter* ExperienceMeter::get_Instance()
{
    if (ExperienceMeter* kept = GenericSingleton<ExperienceMeter>::GetStoredInstance(); IsAlive(kept))
        return kept;
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(kObjectName));
    return AddComponentTo<ExperienceMeter>(holder);
}

void ExperienceMeter::RegisterInstance()
{
    // A second meter destroys its own object and returns before it loads or listens, so the first
    // one stays in charge.
    if (ExperienceMeter* kept = GenericSingleton<ExperienceMeter>::GetStoredInstance(); IsAlive(kept) && kept != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    GenericSingleton<ExperienceMeter>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    // The table is static and may hold rows from an earlier meter. It is emptied before Load, so
    // that the loaded points are not measured against old thresholds.
    s_Thresholds.clear();
    s_HasThresholds = false;
    Load();
    TypedEvent<ProfileLoadedEvent>::AddListener(this, &ExperienceMeter::OnProgressReloaded);
}

void ExperienceMeter::ConnectDataTable()
{
    // Tables not filled yet are read once the remote configuration has filled them.
    if (GameDataTable::get_IsLoaded())
        OnDataLoaded();
    else
        GameDataTable::add_OnLoaded(this, &ExperienceMeter::OnTablesLoaded);
}

void ExperienceMeter::DisconnectEvents()
{
    TypedEvent<ProfileLoadedEvent>::RemoveListener(this, &ExperienceMeter::OnProgressReloaded);
    // A meter gone before the tables came must not be called when they do.
    GameDataTable::remove_OnLoaded(this, &ExperienceMeter::OnTablesLoaded);
}

void ExperienceMeter::OnTablesLoaded(System::Object* target)
{
    if (auto* meter = plat::do2rur::As<ExperienceMeter>(target); IsAlive(meter))
        meter->OnDataLoaded();
}

void ExperienceMeter::OnProgressReloaded(System::Object* target, const ProfileLoadedEvent&)
{
    if (auto* meter = plat::do2rur::As<ExperienceMeter>(target); IsAlive(meter))
        meter->Load();
}

std::int32_t ExperienceMeter::GetNextThreshold()
{
    // Before the table is there the threshold equals the points, so the two match in an event that
    // adds nothing.
    if (!s_HasThresholds)
        return points;
    // A row's key is the level to be reached: at level 3 the row for 4 says how many points are
    // needed.
    if (auto next = s_Thresholds.find(level + 1); next != s_Thresholds.end())
        return next->second;
    // Levels beyond the table repeat its last level's threshold.
    if (auto last = s_Thresholds.find(maxLevel); last != s_Thresholds.end())
        return last->second;
    return points;
}

const char* ExperienceMeter::NameOf(ExperienceSource source)
{
    // These texts are the row keys of the amount table and the source value in analytics. A name
    // that differs from its row makes GetAmount return 0.
    switch (source)
    {
    case ExperienceSource::LevelCompleted: return "LevelCompleted";
    case ExperienceSource::LevelChallengeCompleted: return "LevelChallengeCompleted";
    case ExperienceSource::LevelAllChallengesCompleted: return "LevelAllChallengesCompleted";
    case ExperienceSource::BonusLevelCompleted: return "BonusLevelCompleted";
    case ExperienceSource::BonusLevelChallengeCompleted: return "BonusLevelChallengeCompleted";
    case ExperienceSource::BonusLevelAllChallengesCompleted: return "BonusLevelAllChallengesCompleted";
    case ExperienceSource::CollectibleTaken: return "CollectibleTaken";
    case ExperienceSource::PartCollectibleTaken: return "PartCollectibleTaken";
    case ExperienceSource::CreatureFed: return "CreatureFed";
    case ExperienceSource::LevelCollectibleTaken: return "LevelCollectibleTaken";
    case ExperienceSource::LevelCollectiblesAll: return "LevelCollectiblesAll";
    case ExperienceSource::ConeCollectibleTaken: return "ConeCollectibleTaken";
    case ExperienceSource::ConeCollectiblesAll: return "ConeCollectiblesAll";
    case ExperienceSource::MeterRewardA: return "MeterRewardA";
    case ExperienceSource::MeterRewardB: return "MeterRewardB";
    case ExperienceSource::MeterRewardC: return "MeterRewardC";
    case ExperienceSource::MeterRewardTop: return "MeterRewardTop";
    case ExperienceSource::VariantRewardA: return "VariantRewardA";
    case ExperienceSource::VariantRewardB: return "VariantRewardB";
    case ExperienceSource::VariantRewardC: return "VariantRewardC";
    case ExperienceSource::VariantRewardD: return "VariantRewardD";
    case ExperienceSource::DailyChallenge: return "DailyChallenge";
    case ExperienceSource::DailyChallengeSecond: return "DailyChallengeSecond";
    case ExperienceSource::DailyChallengeAll: return "DailyChallengeAll";
    default: return "None";
    }
}

std::int32_t ExperienceMeter::GetAmount(ExperienceSource source)
{
    if (source == ExperienceSource::None)
        return 0;
    std::int32_t amount = 0;
    // A missing row or a text that is not a whole number counts as no gain.
    if (!GameDataTable::HasValue(ExperienceAmountTable, NameOf(source)) || !MeterParse(GameDataTable::GetString(ExperienceAmountTable, NameOf(source), ""), amount))
        return 0;
    // An active Cooldown doubles the gain, so a row of 10 gives 20, and callers get the doubled
    // amount back.
    if (Cooldown::get_IsActive())
        amount <<= 1;
    return amount;
}

std::int32_t ExperienceMeter::AddExperience(ExperienceSource source)
{
    const std::int32_t amount = GetAmount(source);
    AddPoints(amount);
    ReportExperience(amount, source);
    return amount;
}

std::int32_t ExperienceMeter::AddExperienceAll(const ExperienceSource* sources, std::int32_t count)
{
    std::int32_t total = 0;
    // Each source is counted, saved and reported by itself, so a repeated source counts each time.
    for (std::int32_t i = 0; i < count; ++i)
        total += AddExperience(sources[i]);
    return total;
}

void ExperienceMeter::AddPoints(std::int32_t amount)
{
    const std::int32_t threshold = GetNextThreshold();
    // While a completed level waits, gains go to the overflow and the points stay at 0. With a
    // threshold of 100 and 90 points, a gain of 25 leaves overflow 15 and points 0; a further 10
    // makes the overflow 25.
    if (overflow >= 0)
        overflow += amount;
    else
    {
        points += amount;
        // Without a loaded table no level is ever completed.
        if (points >= threshold && s_HasThresholds)
        {
            overflow = points - threshold;
            points = 0;
        }
    }
    Save();
    // For a completed level the threshold is sent in place of the points, which are already 0, so
    // listeners see a full level. While held, gains are still counted and saved, but no event goes
    // out.
    if (!held)
        TypedEvent<ExperienceChangedEvent>::Send(ExperienceChangedEvent {level, overflow >= 0 ? threshold : points, threshold, overflow});
}

void ExperienceMeter::SetUpdating(bool value)
{
    const bool wasHeld = held;
    held = !value;
    // Refresh runs only on the change from held to updating; a repeated call with true does
    // nothing more.
    if (wasHeld && value)
        Refresh();
}

void ExperienceMeter::FlyFrom(ZizavEngine::GameObject* source, std::int32_t amount, float delay)
{
    if (amount <= 0 || !IsAlive(source))
        return;
    // This only keeps count of the flights and starts the icons; the points themselves are not
    // changed here. Both counters rise even when there is no bar to fly to.
    ++flights;
    flownAmount += amount;
    // One icon a point, as the bar counts each arrival as one.
    if (ExperienceBar* bar = ExperienceBar::get_Instance(); IsAlive(bar))
        bar->FlyToBar(source, amount, delay, kFlightRate, nullptr);
}

void ExperienceMeter::CollectLevelUp()
{
    if (overflow < 0)
        return;
    const std::int32_t carry = overflow;
    // The overflow must be -1 and the level raised before AddPoints runs. Otherwise the carry
    // would be added to the overflow again, or be measured against the old level's threshold. If
    // the carry fills the new level too, that level waits for its own call.
    overflow = -1;
    ++level;
    TypedEvent<LevelUpEvent>::Send(LevelUpEvent {level});
    // The carried points start the new level and may complete it at once.
    AddPoints(carry);
    ReportLevelUp();
}

void ExperienceMeter::QueueExperience(const std::map<ExperienceSource, std::int32_t>& gains)
{
    for (const auto& [source, count] : gains)
        if (count >= 1)
            queuedExperience[source] += count;
}

void ExperienceMeter::SetProgress(std::int32_t newLevel, std::int32_t newPoints, std::int32_t newOverflow)
{
    level = newLevel;
    points = newPoints;
    overflow = newOverflow;
    Save();
    OnDataLoaded();
    // Needed even after OnDataLoaded, which returns without sending an event when the table is
    // empty.
    AddExperience(ExperienceSource::None);
}

void ExperienceMeter::Save()
{
    GameProgress::SetInt(LevelKey, level, kStorageLocal);
    GameProgress::SetInt(PointsKey, points, kStorageLocal);
    GameProgress::SetInt(OverflowKey, overflow, kStorageLocal);
}

void ExperienceMeter::Load()
{
    // The default must be -1, since 0 would mean a completed level with nothing to carry over.
    overflow = GameProgress::GetInt(OverflowKey, -1, kStorageLocal);
    points = GameProgress::GetInt(PointsKey, 0, kStorageLocal);
    level = GameProgress::GetInt(LevelKey, 1, kStorageLocal);
    AddExperience(ExperienceSource::None);
}

void ExperienceMeter::OnDataLoaded()
{
    GameDataTable::remove_OnLoaded(this, &ExperienceMeter::OnTablesLoaded);
    const std::map<std::string, std::string> table = GameDataTable::GetTableMap(LevelThresholdTable);
    // An empty table leaves the earlier thresholds in place.
    if (table.empty())
        return;
    maxLevel = 0;
    s_Thresholds.clear();
    s_HasThresholds = true;
    for (const auto& [key, value] : table)
    {
        std::int32_t at = 0;
        std::int32_t needed = 0;
        if (!MeterParse(key, at) || !MeterParse(value, needed))
            continue;
        // The first row for a level wins: "05" sorts before "5", so the latter is dropped.
        s_Thresholds.emplace(at, needed);
        // Keys come in text order, with "10" before "2", so the highest level has to be searched
        // for.
        if (at > maxLevel)
            maxLevel = at;
    }
    // Gains granted before the meter could count them; they stay queued for a later restore.
    for (const auto& [source, count] : queuedExperience)
        for (std::int32_t i = 0; i < count; ++i)
            AddExperience(source);
    AddExperience(ExperienceSource::None);
}

void ExperienceMeter::ReportExperience(std::int32_t amount, ExperienceSource source)
{
    // The zero gains used as a refresh end here and never reach analytics.
    if (amount < 1 || !GameConfig::get_AnalyticsEnabled())
        return;
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    auto* values = plat::do2rur::New<AnalyticsParameters>();
    values->Set(LevelParam, std::to_string(level));
    values->Set(SourceParam, NameOf(source));
    values->Set(AmountParam, std::to_string(amount));
    values->Set(CounterParam, std::to_string(GameProgress::GetInt(CounterKey, 0, kStorageLocal)));
    reporter->LogEvent(ExperienceGainEvent, values);
}

void ExperienceMeter::ReportLevelUp()
{
    if (!GameConfig::get_AnalyticsEnabled())
        return;
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    auto* values = plat::do2rur::New<AnalyticsParameters>();
    // The level has already been raised by CollectLevelUp, so this is the new one.
    values->Set(LevelParam, std::to_string(level));
    reporter->LogEvent(LevelUpAnalyticsEvent, values);
}
}

namespace Cobblecart
{
void ExperienceMeter::ShowGain(ZizavEngine::GameObject* source, std::int32_t amount, System::Object* target, void (*shown)(System::Object* target, bool wasShown))
{
    (void)source;
    // The points were added with the gain; the meter shows them at once.
    if (amount > 0)
        Refresh();
    // The callback runs before this method returns, also for an amount of 0 or less, when it gets
    // false. A caller waiting for it is therefore never left hanging.
    if (shown != nullptr)
        shown(target, amount > 0);
}
}
