#pragma once

#include <cstdint>
#include <string>

namespace System
{
class String;
}

namespace ZizavEngine
{
class Object;
}

// The game's analytics event helpers: with analytics off they touch nothing; otherwise they
// build a map of texts and log it through the analytics reporter, most of them followed at once
// by the progress summary of the player's counters.
namespace Cobblecart
{
class AnalyticsParameters;

class AnalyticsEvents
{
public:
    static void LogWithSummary(AnalyticsParameters* parameters);
    static void LogWithSummaryB(AnalyticsParameters* parameters);
    static void LogProgressSummary();
    // Detail may be null.
    static void LogPlaceEvent(System::String* detail, std::int32_t amount);
    static void LogPlaceEventB(System::String* detail, std::int32_t amount);
    static void LogPlaceEventWithKind(System::String* kind, System::String* detail, std::int32_t amount);
    // The totals of unlocked variants per category.
    static void LogCollectionProgress();
    // The object's name with the context it was collected in.
    static void LogCollectEvent(ZizavEngine::Object* object, const std::string& context);
    // The map under the unlock event, then the progress summary.
    static void LogUnlockEvent(AnalyticsParameters* parameters);
    // A number through the helpers' one format text.
    static std::string Formatted(std::int32_t value);

private:
    static AnalyticsParameters* PlaceMap(System::String* kind, const char* source, System::String* detail, std::int32_t amount);
};
}
