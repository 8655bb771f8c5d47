#include "Scripts/Game/common/TypedEvent.h"

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void RunOnBehaviour(ZizavEngine::NuboBehaviour* host, plat::do2rur::Iterator routine)
{
    if (IsAlive(host))
        host->StartCoroutine(std::move(routine));
}
}
