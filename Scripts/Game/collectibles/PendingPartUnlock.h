#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
// A part's first unlock waiting to be announced when the level next builds, beside its level
// manager: the presentation the announcement shows once; null when none waits.
class PendingPartUnlock : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PendingPartUnlock, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Object*, pendingUnlock)
    // The level's pending unlock; a level without one gets one with none waiting.
    static PendingPartUnlock* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<PendingPartUnlock>(level->get_gameObject()) : nullptr; }
    DO2RUR_END
};
}
