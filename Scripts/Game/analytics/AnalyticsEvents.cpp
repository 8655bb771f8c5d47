/*
 * Turns game happenings into named events with text parameters and passes them to the analytics
 * reporter. Each public logging method first checks the configuration, so a disabled game builds
 * no maps and reads no counters. The place events share one map builder and go out through
 * LogWithSummary, which sends the event and then the progress summary. The class holds no state of
 * its own: values are read from the progress, flow and cooldown classes at the moment of the call.
 */
#include "Scripts/Game/analytics/AnalyticsEvents.h"

#include "Content/Manifest/services/AnalyticsEvents.h"
#include "Content/Manifest/Flow.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/screens/Cooldown.h"

#include <iterator>

namespace Cobblecart
{
namespace Events = Manifest::AnalyticsEvents;
using System::String;

namespace
{
// Before the configuration has woken nothing is reported.
bool Enabled()
{
    // Null settings count as analytics being off, so callers need no check of their own.
    GameConfigData* settings = GameConfig::TryGetSettings();
    return settings != nullptr && settings->AnalyticsEnabled;
}

// The reporter, asked for only when something is logged. A scene without one logs nothing: the
// callers (a part's first unlock, a claimed reward) must not fail for the want of a report.
void Log(const char* name, AnalyticsParameters* map)
{
    if (AnalyticsReporter* reporter = GenericSingleton<AnalyticsReporter>::GetInstance(); IsAlive(reporter))
        reporter->LogEvent(name, map);
}

std::string TextOf(String* text)
{
    // A null string becomes empty text, so names can be passed on without a check.
    return text != nullptr ? text->ToUtf8() : std::string();
}
}

std::string AnalyticsEvents::Formatted(std::int32_t value)
{
    // Only the first "{0}" is replaced, and a format without one comes back unchanged. A format of
    // "<{0}>", for instance, would turn 7 into "<7>".
    std::string text = Events::kNumberFormat;
    const std::string slot = "{0}";
    if (const auto at = text.find(slot); at != std::string::npos)
        text.replace(at, slot.size(), std::to_string(value));
    return text;
}

void AnalyticsEvents::LogWithSummary(AnalyticsParameters* parameters)
{
    if (!Enabled())
        return;
    Log(Events::kEventA, parameters);
    LogProgressSummary();
}

void AnalyticsEvents::LogWithSummaryB(AnalyticsParameters* parameters)
{
    if (!Enabled())
        return;
    Log(Events::kEventB, parameters);
    LogProgressSummary();
}

void AnalyticsEvents::LogProgressSummary()
{
    if (!Enabled())
        return;
    // Values and summary keys are matched by position alone. Reordering or adding a value here
    // needs the same change in kSummaryKeys, or counters are reported under the wrong names.
    const std::int32_t values[9] = {GameProgress::GetCounterF(), GameProgress::GetCounterC(), GameProgress::GetCounterA(), GameProgress::GetCounterB(),
        GameProgress::GetCounterD(), GameProgress::GetCounterE(), GameProgress::GetCounterG(), GameProgress::GetCurrencyA(), ObjectNameFlags::CountCollected(false, 0)};
    AnalyticsParameters* map = AnalyticsParameters::Make();
    for (std::size_t i = 0; i < std::size(values); ++i)
        map->Set(Events::kSummaryKeys[i], Formatted(values[i]));
    Log(Events::kSummaryEvent, map);
}

AnalyticsParameters* AnalyticsEvents::PlaceMap(String* kind, const char* source, String* detail, std::int32_t amount)
{
    // The state is read once for both entries; without a flow manager there is none.
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    // The manager is used again further down only when state equals kFlowPlaying. That check also
    // guards against a dead manager, as long as kFlowNone is a different value.
    const std::int32_t state = IsAlive(flow) ? flow->get_State() : kFlowNone;
    AnalyticsParameters* map = AnalyticsParameters::Make();
    // Kind and detail go in as string objects, so a null one is stored as a null value under its
    // key.
    map->Set(String::New(Events::kKindKey), kind);
    map->Set(Events::kSourceKey, std::string(source));
    map->Set(Events::kAmountKey, Formatted(amount));
    map->Set(String::New(Events::kDetailKey), detail);
    // The range check turns a state without an entry in the name table into empty text instead of
    // reading past the table.
    map->Set(Events::kStateKey, std::string(state >= 0 && state < static_cast<std::int32_t>(std::size(Manifest::Flow::kStateNames)) ? Manifest::Flow::kStateNames[state] : ""));
    map->Set(Events::kPlaceKey, state == kFlowPlaying ? TextOf(flow->GetCurrentLevelName()) : std::string(Events::kNoPlace));
    return map;
}

void AnalyticsEvents::LogPlaceEvent(String* detail, std::int32_t amount)
{
    // LogWithSummary checks this again, but checking here avoids building the map and looking up
    // the flow manager for nothing.
    if (!Enabled())
        return;
    AnalyticsParameters* map = PlaceMap(String::New(Events::kPlaceKind), Events::kSourceValue, detail, amount);
    // Added after the shared map is built, so the other place events don't carry the cooldown
    // entry.
    map->Set(Events::kCooldownKey, std::string(Cooldown::get_IsActive() ? Events::kCooldownOn : Events::kCooldownOff));
    LogWithSummary(map);
}

void AnalyticsEvents::LogPlaceEventB(String* detail, std::int32_t amount)
{
    if (!Enabled())
        return;
    LogWithSummary(PlaceMap(String::New(Events::kPlaceKindB), Events::kSourceValue, detail, amount));
}

void AnalyticsEvents::LogPlaceEventWithKind(String* kind, String* detail, std::int32_t amount)
{
    if (!Enabled())
        return;
    LogWithSummary(PlaceMap(kind, Events::kSourceValueWithKind, detail, amount));
}

void AnalyticsEvents::LogCollectionProgress()
{
    if (!Enabled())
        return;
    AnalyticsParameters* map = AnalyticsParameters::Make();
    // Categories count from 1 and the prefix table from 0, hence the minus one.
    for (std::int32_t category = 1; category <= 3; ++category)
    {
        const std::int32_t total = ObjectNameFlags::GetTypeTotal(category);
        const std::int32_t collected = ObjectNameFlags::CountCollected(true, category);
        // The total is part of the key and the collected count is the value: 12 of 40 gives the
        // category's prefix followed by "40" as the key, and "12" as the value. A changed total
        // therefore changes the key.
        map->Set((std::string(Events::kCategoryPrefixes[category - 1]) + std::to_string(total)).c_str(), std::to_string(collected));
    }
    Log(Events::kCollectionEvent, map);
}

void AnalyticsEvents::LogCollectEvent(ZizavEngine::Object* object, const std::string& context)
{
    // A null object logs nothing, since its name is read below.
    if (!Enabled() || object == nullptr)
        return;
    AnalyticsParameters* map = AnalyticsParameters::Make();
    map->Set(Events::kNameKey, TextOf(object->get_name()));
    map->Set(Events::kContextKey, context);
    Log(Events::kCollectEvent, map);
}

void AnalyticsEvents::LogUnlockEvent(AnalyticsParameters* parameters)
{
    if (!Enabled())
        return;
    // The event goes out before the summary, as in the LogWithSummary methods.
    Log(Events::kUnlockEvent, parameters);
    LogProgressSummary();
}
}
