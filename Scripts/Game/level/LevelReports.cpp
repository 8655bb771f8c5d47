// The level manager's analytics and achievement reports.
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/services/Analytics.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelObjectives.h"
#include "Scripts/Game/parts/BasePart.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Cobblecart
{
namespace
{
namespace LevelReportsNames = Manifest::Analytics;

// Gives an empty string when there is no flow manager, so a report built on it still carries the
// level key, with an empty value.
std::string CurrentLevelText()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    return flow != nullptr ? Utf8(flow->GetCurrentLevelName()) : std::string();
}

// Numbers travel in their invariant decimal form.
std::string Decimal(float value)
{
    // The %g form keeps six significant digits and drops trailing zeros: 12.50 becomes "12.5" and
    // 83.456789 becomes "83.4568". From a million up it turns to an exponent, 1234567 giving
    // "1.23457e+06". The longest result fits the 32 characters with room to spare.
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// A fresh parameter set holding just the level name. Callers add their own keys to it before
// logging.
AnalyticsParameters* LevelMap()
{
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(LevelReportsNames::kLevelKey, CurrentLevelText());
    return values;
}

// The run so far with the analytics reporter's two kept parameters, under the event of the three.
void ReportWithStoredParameters(LevelManager& level, std::int32_t which)
{
    // With no enabled reporter the function returns before any parameter is built. Most of the
    // reports below begin with the same test.
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = LevelMap();
    AnalyticsParameters* stored = reporter->get_Parameters();
    for (const char* key : {LevelReportsNames::kStoredKeyA, LevelReportsNames::kStoredKeyB})
    {
        // Both keys are written in each case, a missing one with the default text, so the event
        // has the same set of keys whether or not a value was kept.
        System::String* kept = stored->Get(System::String::New(key));
        values->Set(System::String::New(key), kept != nullptr ? kept : System::String::New(LevelReportsNames::kStoredDefault));
    }
    values->Set(LevelReportsNames::kTimeKey, Decimal(level.get_RunTime()));
    // The index is not range checked; the three public wrappers pass 0, 1 and 2.
    reporter->LogEvent(LevelReportsNames::kStoredEvents[which], values);
}

// The counter of the letter (A to D) with the objective status, then its panel choice.
void ReportCounterOf(LevelManager& level, std::int32_t letter)
{
    // The letter is 0 to 3 and picks both the counter and its event. Entry 4 of the same event
    // table belongs to ReportCounterE.
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = LevelMap();
    values->Set(System::String::New(LevelReportsNames::kObjectiveKey), level.GetObjectiveStatus());
    values->Set(LevelReportsNames::kCounterValueKey, std::to_string(GameProgress::GetCounter(letter)));
    reporter->LogEvent(LevelReportsNames::kCounterEvents[letter], values);
    // The counters A to D map to the panel choices 44 to 47, so counter C (2) reports choice 46.
    // Choice 43, just below them, is the one ReportCounterE uses.
    level.ReportPanelChoice(44 + letter);
}
}

// The contraption held by the game mode, from which the reports take their part counts. It is null
// without a game mode, so callers test the result with IsAlive before use.
ContraptionController* LevelManager::GetGameModeValueA()
{
    return gameMode != nullptr ? gameMode->contraption : nullptr;
}

ContraptionController* LevelManager::GetGameModeValueB()
{
    return gameMode != nullptr ? gameMode->runningMachine : nullptr;
}

// Without a game mode the result is a default vector, which a caller can't tell from a stored
// position of the same value. The two getters after it behave alike.
ZizavEngine::Vector3 LevelManager::GetGameModeVectorA()
{
    return gameMode != nullptr ? gameMode->positionA : ZizavEngine::Vector3 {};
}

ZizavEngine::Vector3 LevelManager::GetGameModeVectorB()
{
    return gameMode != nullptr ? gameMode->positionB : ZizavEngine::Vector3 {};
}

ZizavEngine::Vector3 LevelManager::GetGameModeVectorC()
{
    return gameMode != nullptr ? gameMode->positionC : ZizavEngine::Vector3 {};
}

plat::do2rur::Array<std::int32_t>* LevelManager::GetGameModeReferenceA()
{
    return gameMode != nullptr ? gameMode->referenceA : nullptr;
}

// Zero means either slot 0 or no game mode at all.
std::int32_t LevelManager::GetGameModeFlag()
{
    return gameMode != nullptr ? gameMode->slot : 0;
}

// The game mode's override wins while it is alive; a missing or dead one gives way to the level's
// own fallback object.
ZizavEngine::Object* LevelManager::GetGameModeObjectA()
{
    ZizavEngine::Object* own = gameMode != nullptr ? gameMode->overrideObjectA : nullptr;
    return IsAlive(own) ? own : fallbackObjectA;
}

ZizavEngine::Object* LevelManager::GetGameModeObjectB()
{
    ZizavEngine::Object* own = gameMode != nullptr ? gameMode->overrideObjectB : nullptr;
    return IsAlive(own) ? own : fallbackObjectB;
}

ZizavEngine::Object* LevelManager::GetGameModeObjectC()
{
    ZizavEngine::Object* own = gameMode != nullptr ? gameMode->referenceB : nullptr;
    return own != nullptr ? own : fallbackObjectC;
}

// Builds one text from a base, which tells whether the level is completed, and a suffix for each
// of the first two challenges that is met. A completed level with only its second challenge met
// gives base text 1 followed by suffix 1.
System::String* LevelManager::GetObjectiveStatus()
{
    // Custom levels and levels with fewer than two objectives get the plain "not completed" text
    // even when finished. Returning here also keeps them away from the two indexed reads below.
    if (LevelFlowManager::IsPlayingCustomLevel() || LevelObjectives(*this).GetObjectiveCount() < 2)
        return System::String::New(LevelReportsNames::kObjectiveTexts[0]);
    const std::string scene = CurrentSceneNameText();
    std::string status = LevelReportsNames::kObjectiveTexts[GameProgress::GetPrefixedInt(scene) ? 1 : 0];
    // Progress is looked up by the challenge's identifier within the scene, while the position k
    // only picks the suffix. Reordering the challenges therefore changes the reported text but not
    // what counts as met.
    for (std::int32_t k = 0; k < 2; ++k)
        if (Challenge* objective = (*objectives)[k]; IsAlive(objective) && GameProgress::IsIndexedStateSet(scene, objective->get_Identifier()))
            status += LevelReportsNames::kObjectiveSuffixes[k];
    return System::String::New(status.c_str());
}

void LevelManager::ReportLevelStart()
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = LevelMap();
    // The status is read before the cloud sync below, so it describes the progress as it stood
    // before that call.
    values->Set(System::String::New(LevelReportsNames::kObjectiveKey), GetObjectiveStatus());
    values->Set(LevelReportsNames::kVariantKey, LevelReportsNames::kVariantTexts[GameConfig::get_Flag12() ? 1 : 0]);
    // Besides supplying the number to report, this line is what starts the sync, so from here it
    // runs only while analytics is enabled.
    values->Set(LevelReportsNames::kMergeKey, std::to_string(GameProgress::SyncWithCloud()));
    reporter->LogEvent(LevelReportsNames::kLevelStartEvent, values);
}

void LevelManager::ReportRunStart()
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = LevelMap();
    // The key includes the scene name, so the first run is remembered for each scene separately.
    const std::string firstRunKey = LevelReportsNames::kFirstRunPrefix + CurrentSceneNameText();
    if (GameProgress::GetInt(firstRunKey, 0) == 0)
    {
        GameProgress::SetInt(firstRunKey, 1, kStorageLocal);
        // At this point the set holds the level name alone. The machine's figures are added
        // afterwards and go out with the run start event, which is sent on each run, the first
        // included.
        reporter->LogEvent(LevelReportsNames::kFirstRunEvent, values);
    }
    // Two sources are used: the part count and layout hash come from the game mode's contraption,
    // the joint count from the level's own. Each is tested by itself, so one may be missing and
    // report zero or an empty text while the other still gives its figures.
    ContraptionController* built = GetGameModeValueA();
    ContraptionController* machine = contraption;
    values->Set(LevelReportsNames::kPartsKey, std::to_string(IsAlive(built) ? built->GetPartCount() : 0));
    values->Set(LevelReportsNames::kStatisticKey, std::to_string(IsAlive(machine) ? machine->GetJointCount() : 0));
    values->Set(LevelReportsNames::kSummaryKey, IsAlive(built) ? Utf8(built->ComputeLayoutHash()) : std::string());
    reporter->LogEvent(LevelReportsNames::kRunStartEvent, values);
}

// The caller's value goes under the level key in place of the current level name that LevelMap
// would put there.
void LevelManager::ReportEvent(System::String* eventName, System::String* value)
{
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set(System::String::New(LevelReportsNames::kLevelKey), value);
        reporter->LogEvent(eventName, values);
    }
}

void LevelManager::ReportEventWithTime(System::String* eventName, System::String* value)
{
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set(System::String::New(LevelReportsNames::kLevelKey), value);
        // The time is the level's run time at the moment of the call.
        values->Set(LevelReportsNames::kTimeKey, Decimal(runTime));
        reporter->LogEvent(eventName, values);
    }
}

void LevelManager::ReportEventWithParameter(System::String* eventName, System::String* value, System::String* key, System::String* value2)
{
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set(System::String::New(LevelReportsNames::kLevelKey), value);
        values->Set(key, value2);
        reporter->LogEvent(eventName, values);
    }
}

void LevelManager::ReportPartCount()
{
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = LevelMap();
        ContraptionController* built = GetGameModeValueA();
        // Sends the same key and count as the run start report, but under an event of its own and
        // without touching the first-run mark.
        values->Set(LevelReportsNames::kPartsKey, std::to_string(IsAlive(built) ? built->GetPartCount() : 0));
        reporter->LogEvent(LevelReportsNames::kPartCountEvent, values);
    }
}

void LevelManager::ReportRunTime()
{
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = LevelMap();
        values->Set(LevelReportsNames::kTimeKey, Decimal(runTime));
        reporter->LogEvent(LevelReportsNames::kRunTimeEvent, values);
    }
}

void LevelManager::ReportWithStoredParameters1()
{
    ReportWithStoredParameters(*this, 0);
}

void LevelManager::ReportWithStoredParameters2()
{
    ReportWithStoredParameters(*this, 1);
}

void LevelManager::ReportWithStoredParameters3()
{
    ReportWithStoredParameters(*this, 2);
}

void LevelManager::ReportCounterE(bool allDone)
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = LevelMap();
    values->Set(System::String::New(LevelReportsNames::kObjectiveKey), GetObjectiveStatus());
    values->Set(LevelReportsNames::kCounterValueKey, std::to_string(GameProgress::GetCounterE()));
    reporter->LogEvent(LevelReportsNames::kCounterEvents[4], values);
    // The counter event goes out in both cases; the flag only decides what follows it, the fixed
    // milestone event or panel choice 43.
    if (allDone)
        ReportMilestoneFixed();
    else
        ReportPanelChoice(43);
}

void LevelManager::ReportCounterA()
{
    ReportCounterOf(*this, 0);
}

void LevelManager::ReportCounterB()
{
    ReportCounterOf(*this, 1);
}

void LevelManager::ReportCounterC()
{
    ReportCounterOf(*this, 2);
}

void LevelManager::ReportCounterD()
{
    ReportCounterOf(*this, 3);
}

void LevelManager::ReportMilestoneFixed()
{
    // No enabled reporter is asked for here, since the event is logged through a static call.
    AnalyticsParameters* values = AnalyticsParameters::Make();
    for (const auto& pair : LevelReportsNames::kMilestoneFixedPairs)
        values->Set(pair[0], pair[1]);
    values->Set(LevelReportsNames::kLevelKey, CurrentLevelText());
    AnalyticsReporter::LogFixedEvent(values);
}

void LevelManager::ReportPanelChoice(std::int32_t choice)
{
    // Without a stored panel host no choice is reported.
    if (GenericSingleton<PanelHost>::GetStoredInstance() == nullptr)
        return;
    // The host's answer for the choice: whether it is bought with the game's coins.
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(LevelReportsNames::kPanelChoiceKey, std::string(PanelHost::IsSilentInput(choice) ? "true" : "false"));
    for (const auto& pair : LevelReportsNames::kPanelChoiceTexts)
        values->Set(pair[0], pair[1]);
    values->Set(LevelReportsNames::kLevelKey, CurrentLevelText());
    AnalyticsReporter::LogFixedEvent(values);
}

void LevelManager::ReportCompletionMilestones()
{
    // Returning here leaves the markers unset, so a milestone reached while analytics is off is
    // still reported by a later call with it on.
    if (AnalyticsReporter::GetEnabled() == nullptr)
        return;
    // The order must match the marker table: regular, available, all. A player who lacks only one
    // open bonus level gets true, false, false. All three are worked out on each call, even for
    // milestones already marked.
    const bool reached[3] = {AreRegularLevelsCompleted(), AreAvailableLevelsCompleted(), AreAllLevelsCompleted()};
    for (std::int32_t k = 0; k < 3; ++k)
    {
        const char* marker = LevelReportsNames::kMilestoneMarkers[k];
        // The marker serves as both event name and stored flag. Setting it after the event makes
        // each milestone go out once; an unreached one is skipped without ending the loop, as a
        // later one may still be due.
        if (GameProgress::GetMarkedFlag(marker) || !reached[k])
            continue;
        AnalyticsReporter::GetEnabled()->LogEvent(System::String::New(marker));
        GameProgress::SetMarkedFlag(marker);
    }
}

void LevelManager::ReportContraptionAchievements()
{
    AchievementReporter* achievements = GenericSingleton<AchievementReporter>::GetStoredInstance();
    if (achievements == nullptr)
        return;
    ContraptionController* built = GetGameModeValueA();
    // A missing contraption counts as zero parts, which also keeps the loop below from reaching
    // through it.
    const std::int32_t parts = IsAlive(built) ? built->GetPartCount() : 0;
    const Manifest::Achievements::PopAchievement& first = Manifest::Achievements::kMachineAchievements[0];
    // Entry 0 is the achievement for the total part count, and it is tried even with zero parts.
    achievements->TryReportProgress(System::String::New(first.id), 100.0, AchievementCountCondition(parts));
    // The part types carrying each marker kind, each type counted once per kind.
    constexpr std::size_t kinds = std::size(Manifest::Achievements::kMachineMarkers);
    std::vector<std::int32_t> types[kinds];
    for (std::int32_t i = 0; i < parts; ++i)
    {
        BasePart* part = built->GetPart(i);
        if (!IsAlive(part) || part->tags == nullptr || part->tags->Length() == 0)
            continue;
        // Types are counted, not parts: three parts of type 7 and one of type 9, all with marker
        // 0, leave {7, 9} and a count of 2. A part with several markers enters several lists, and
        // a type whose first part lacks the marker can still enter through a later one.
        for (std::size_t k = 0; k < kinds; ++k)
            if (std::find(types[k].begin(), types[k].end(), part->partType) == types[k].end() && part->HasTag(Manifest::Achievements::kMachineMarkers[k]))
                types[k].push_back(part->partType);
    }
    // Marker k belongs to achievement k + 1, because entry 0 is taken by the total. The
    // achievement table must therefore hold at least one entry more than the marker table. Markers
    // that no part carries are not reported.
    for (std::size_t k = 0; k < kinds; ++k)
        if (!types[k].empty())
            achievements->TryReportProgress(System::String::New(Manifest::Achievements::kMachineAchievements[k + 1].id), 100.0,
                AchievementCountCondition(static_cast<std::int32_t>(types[k].size())));
}
}
