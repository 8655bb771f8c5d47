#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

namespace plat::do2rur
{
class AssemblyBuilder;
}

// ZizavEngine.CullingGroup: the script handle of an engine culling group, whose sphere state
// changes the engine reports through SendEvents. The script side owns the native group: Dispose
// frees it, and a group only the finalizer frees is logged as an error.
namespace ZizavEngine
{
// One sphere's change, in the engine's 8-byte layout: its index, then its state before and now
// (visible flag 0x80, distance band in the low bits).
struct CullingGroupEvent
{
    DO2RUR_STRUCT(CullingGroupEvent)
    DO2RUR_FIELD(Private, std::int32_t, m_Index)
    DO2RUR_FIELD(Private, std::uint8_t, m_PrevState)
    DO2RUR_FIELD(Private, std::uint8_t, m_ThisState)
    DO2RUR_END
};

class CullingGroup : public System::Object
{
    DO2RUR_CLASS(CullingGroup, System::Object)
public:
    using StateChanged = Events::ZizavAction<CullingGroupEvent>;

    void Finalize() override;
    void Dispose();
    DO2RUR_METHOD(Dispose)
    // Called by the engine with the group, the address of its events and their count.
    static void SendEvents(CullingGroup* group, System::IntPtr events, std::int32_t count);
    DO2RUR_METHOD(SendEvents)

    DO2RUR_FIELD(Internal, System::IntPtr, nativeCullingGroup)
    DO2RUR_FIELD(Internal, StateChanged*, onStateChanged)
    DO2RUR_END

private:
    void FinalizerFailure();
};

void RegisterCullingGroupScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
