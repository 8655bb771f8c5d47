// The level manager's analytics and achievement reports.
#include "Content/Manifest/Achievements.h"
#include "Content/Manifest/Analytics.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/AchievementReporter.h"
#include "Scripts/Game/level/AnalyticsReporter.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/level/GameConfig.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/level/LevelCatalog.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"

#include <cstdio>
#include <string>

namespace Cobblecart
{
namespace
{
namespace Names = Manifest::Analytics;

std::string ReportText(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

std::string CurrentLevelText()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    return flow != nullptr ? ReportText(flow->GetCurrentLevelName()) : std::string();
}

std::string SceneText()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    return flow != nullptr ? ReportText(flow->GetCurrentSceneName()) : std::string();
}

// Numbers travel in their invariant decimal form.
std::string Decimal(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

AnalyticsParameters* LevelMap()
{
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(Names::kLevelKey, CurrentLevelText());
    return values;
}
}

ContraptionController* LevelManager::GetGameModeValueA()
{
    return gameMode != nullptr ? gameMode->contraption : nullptr;
}

ContraptionController* LevelManager::GetGameModeValueB()
{
    return gameMode != nullptr ? gameMode->runningMachine : nullptr;
}

bool LevelManager::get_IsCustomLevel()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    return flow != nullptr && flow->get_Mode() == kSourceCustom;
}

std::int32_t LevelManager::GetObjectiveCount()
{
    return objectives != nullptr ? objectives->Count() : 0;
}

System::String* LevelManager::GetObjectiveStatus()
{
    if (get_IsCustomLevel() || GetObjectiveCount() < 2)
        return System::String::New(Names::kObjectiveTexts[0]);
    const std::string scene = SceneText();
    std::string status = Names::kObjectiveTexts[GameProgress::GetPrefixedInt(scene) ? 1 : 0];
    for (std::int32_t k = 0; k < 2; ++k)
        if (Challenge* objective = (*objectives)[k]; IsAlive(objective) && GameProgress::IsIndexedStateSet(scene, objective->get_Identifier()))
            status += Names::kObjectiveSuffixes[k];
    return System::String::New(status.c_str());
}

void LevelManager::ReportLevelStart()
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = LevelMap();
    values->Set(System::String::New(Names::kObjectiveKey), GetObjectiveStatus());
    values->Set(Names::kVariantKey, Names::kVariantTexts[GameConfig::get_Flag12() ? 1 : 0]);
    values->Set(Names::kMergeKey, std::to_string(GameProgress::MergeCloudProgress()));
    reporter->LogEvent(Names::kLevelStartEvent, values);
}

void LevelManager::ReportRunStart()
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = LevelMap();
    const std::string firstRunKey = Names::kFirstRunPrefix + SceneText();
    if (GameProgress::GetInt(firstRunKey, 0) == 0)
    {
        GameProgress::SetInt(firstRunKey, 1, kStorageLocal);
        reporter->LogEvent(Names::kFirstRunEvent, values);
    }
    ContraptionController* built = GetGameModeValueA();
    ContraptionController* machine = contraption;
    values->Set(Names::kPartsKey, std::to_string(IsAlive(built) ? built->GetPartCount() : 0));
    values->Set(Names::kStatisticKey, std::to_string(IsAlive(machine) ? machine->GetJointCount() : 0));
    values->Set(Names::kSummaryKey, IsAlive(built) ? ReportText(built->ComputeLayoutHash()) : std::string());
    reporter->LogEvent(Names::kRunStartEvent, values);
}

void LevelManager::ReportEvent(System::String* eventName, System::String* value)
{
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set(System::String::New(Names::kLevelKey), value);
        reporter->LogEvent(eventName, values);
    }
}

void LevelManager::ReportEventWithTime(System::String* eventName, System::String* value)
{
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set(System::String::New(Names::kLevelKey), value);
        values->Set(Names::kTimeKey, Decimal(runTime));
        reporter->LogEvent(eventName, values);
    }
}

void LevelManager::ReportEventWithParameter(System::String* eventName, System::String* value, System::String* key, System::String* value2)
{
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set(System::String::New(Names::kLevelKey), value);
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
        values->Set(Names::kPartsKey, std::to_string(IsAlive(built) ? built->GetPartCount() : 0));
        reporter->LogEvent(Names::kPartCountEvent, values);
    }
}

void LevelManager::ReportRunTime()
{
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = LevelMap();
        values->Set(Names::kTimeKey, Decimal(runTime));
        reporter->LogEvent(Names::kRunTimeEvent, values);
    }
}

void LevelManager::ReportWithStoredParameters(std::int32_t which)
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = LevelMap();
    AnalyticsParameters* stored = reporter->get_Parameters();
    for (const char* key : {Names::kStoredKeyA, Names::kStoredKeyB})
    {
        System::String* kept = stored->Get(System::String::New(key));
        values->Set(System::String::New(key), kept != nullptr ? kept : System::String::New(Names::kStoredDefault));
    }
    values->Set(Names::kTimeKey, Decimal(runTime));
    reporter->LogEvent(Names::kStoredEvents[which], values);
}

void LevelManager::ReportCounterE(bool allDone)
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = LevelMap();
    values->Set(System::String::New(Names::kObjectiveKey), GetObjectiveStatus());
    values->Set(Names::kCounterValueKey, std::to_string(GameProgress::GetCounterE()));
    reporter->LogEvent(Names::kCounterEvents[4], values);
    if (allDone)
        ReportMilestoneFixed();
    else
        ReportPanelChoice(43);
}

void LevelManager::ReportCounter(std::int32_t letter)
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = LevelMap();
    values->Set(System::String::New(Names::kObjectiveKey), GetObjectiveStatus());
    values->Set(Names::kCounterValueKey, std::to_string(GameProgress::GetCounter(letter)));
    reporter->LogEvent(Names::kCounterEvents[letter], values);
    ReportPanelChoice(44 + letter);
}

void LevelManager::ReportMilestoneFixed()
{
    AnalyticsParameters* values = AnalyticsParameters::Make();
    for (const auto& pair : Names::kMilestoneFixedPairs)
        values->Set(pair[0], pair[1]);
    values->Set(Names::kLevelKey, CurrentLevelText());
    AnalyticsReporter::LogFixedEvent(values);
}

void LevelManager::ReportPanelChoice(std::int32_t choice)
{
    // The panel host answers the choices of the game's panels; this game has none, so there is
    // nothing to report.
    (void)choice;
}

void LevelManager::ReportCompletionMilestones()
{
    if (AnalyticsReporter::GetEnabled() == nullptr)
        return;
    const bool reached[3] = {AreRegularLevelsCompleted(), AreAvailableLevelsCompleted(), AreAllLevelsCompleted()};
    for (std::int32_t k = 0; k < 3; ++k)
    {
        const char* marker = Names::kMilestoneMarkers[k];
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
    const std::int32_t parts = IsAlive(built) ? built->GetPartCount() : 0;
    const Manifest::Achievements::PopAchievement& first = Manifest::Achievements::kMachineAchievements[0];
    achievements->TryReportProgress(System::String::New(first.id), 100.0, AchievementCountCondition(parts));
    // The marker sets: the game's parts carry no marker lists, so none of them holds a type.
}
}
