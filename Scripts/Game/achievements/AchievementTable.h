#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// The game's record of its achievements, beside the reporter on the same object: an
// achievement's record is completed once 100 % of it was reported.
namespace Cobblecart
{
class AchievementRecord : public System::Object
{
    DO2RUR_CLASS(AchievementRecord, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, bool, completed)
    DO2RUR_END
};

class AchievementTable : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AchievementTable, ZizavEngine::NuboBehaviour)
public:
    // A record for any key; it is not completed for a key nothing was reported for.
    AchievementRecord* GetRecord(System::String* key);
    DO2RUR_END
};
}
