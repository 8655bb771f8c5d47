#include "Scripts/Engine/rendering/CullingGroup.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/GenericDefinitions.h"

#include <cstring>

namespace ZizavEngine
{
static_assert(sizeof(CullingGroupEvent) == 8, "the engine's event layout");

// The base finalizer runs in every case, also when the failure report raises.
void CullingGroup::Finalize()
{
    try
    {
        if (nativeCullingGroup.m_value != nullptr)
            FinalizerFailure();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

void CullingGroup::Dispose()
{
    DO2RUR_ICALL(void (*)(CullingGroup*), "ZizavEngine.CullingGroup::Dispose()");
    icall(this);
}

void CullingGroup::FinalizerFailure()
{
    DO2RUR_ICALL(void (*)(CullingGroup*), "ZizavEngine.CullingGroup::FinalizerFailure()");
    icall(this);
}

void CullingGroup::SendEvents(CullingGroup* group, System::IntPtr events, std::int32_t count)
{
    if (group == nullptr)
        plat::do2rur::RaiseNullReference();
    if (group->onStateChanged == nullptr || count < 1)
        return;
    const auto* bytes = static_cast<const unsigned char*>(events.m_value);
    for (std::int32_t i = 0; i < count; ++i)
    {
        CullingGroupEvent event;
        std::memcpy(&event, bytes + static_cast<std::size_t>(i) * sizeof(CullingGroupEvent), sizeof(event));
        // Read again each time: a handler may have cleared it.
        StateChanged* handler = group->onStateChanged;
        if (handler == nullptr)
            plat::do2rur::RaiseNullReference();
        handler->Invoke(event);
    }
}

void RegisterCullingGroupScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<CullingGroupEvent>().Reg<CullingGroup::StateChanged>().Reg<CullingGroup>();
}
}

DO2RUR_DEFINE(ZizavEngine::CullingGroupEvent, "ZizavEngine.CoreModule.dll", "ZizavEngine", "CullingGroupEvent")
// The delegate of the state changes: an action of one event under the name scripts know it by.
namespace ZizavEngine::Events
{
ZIZAV_DEFINE_GENERIC((ZizavAction<CullingGroupEvent>), "ZizavEngine", "CullingGroup/StateChanged")
}
DO2RUR_DEFINE(ZizavEngine::CullingGroup, "ZizavEngine.CoreModule.dll", "ZizavEngine", "CullingGroup", .finalizable())
