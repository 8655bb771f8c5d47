#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

// The counts at which graded achievements are earned, one column for debug builds (smaller, so
// they can be reached while testing) and one for release builds.
namespace Cobblecart
{
class AchievementThreshold : public System::Object
{
    DO2RUR_CLASS(AchievementThreshold, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, id)
    DO2RUR_FIELD(Public, double, releaseThreshold)
    DO2RUR_FIELD(Public, double, debugThreshold)
    DO2RUR_END
};

class AchievementThresholdTable : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AchievementThresholdTable, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* kNotFoundMessage = "No achievement threshold for the id ";

    // Beside the reporter, it outlives scene loads as the reporter does.
    void Awake();
    DO2RUR_METHOD(Awake)

    // The threshold of the build's column, truncated toward zero. The entries are read into the
    // lookup on the first call (a duplicate id is an argument error); an id the table does not
    // hold is the game's missing-key error.
    std::int32_t GetThreshold(System::String* id);

    DO2RUR_FIELD(Public, plat::do2rur::Array<AchievementThreshold*>*, entries)
    DO2RUR_FIELD(Private, bool, loaded)
    // Copies of the entries taken on the first lookup: later changes to the list are not seen.
    DO2RUR_FIELD(Private, plat::do2rur::Array<AchievementThreshold*>*, lookup)
    DO2RUR_END
};
}
