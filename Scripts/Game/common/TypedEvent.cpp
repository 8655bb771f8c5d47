#include "Scripts/Game/common/TypedEvent.h"

#include "Scripts/Game/common/TypedEventDeferred.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void RunOnBehaviour(ZizavEngine::NuboBehaviour* host, plat::do2rur::Iterator routine)
{
    if (IsAlive(host))
        host->StartCoroutine(std::move(routine));
}

std::uint32_t NewListenerHandle(System::Object* target)
{
    return target != nullptr ? do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0) : 0u;
}

void FreeListenerHandle(std::uint32_t handle)
{
    if (handle != 0)
        do2rur_gchandle_free(handle);
}

System::Object* ListenerHandleTarget(std::uint32_t handle)
{
    return handle == 0 ? nullptr : reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(handle));
}
}
