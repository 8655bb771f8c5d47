#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"

// The progress holder's record of its sync with the game backend: the data version of the
// backend's last store answer.
namespace Cobblecart
{
class ProgressSyncRecord : public System::Object
{
    DO2RUR_CLASS(ProgressSyncRecord, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, dataVersion)
    DO2RUR_END
};
}
