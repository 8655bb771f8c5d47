// The native side of the script Ping: the script object holds one reference to its round trip,
// the running probe another, so either may let go first.
#include "Modules/Network/PingBindings.h"

#include "Modules/Network/NetworkManager.h"
#include "Modules/Network/Ping.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
PingTime*& PingField(ScriptingObjectPtr self)
{
    return *reinterpret_cast<PingTime**>(reinterpret_cast<char*>(self) + plat::do2rur::layout::kFirstFieldOffset);
}

void Ping_ctor(ScriptingObjectPtr self, ScriptingStringPtr address)
{
    Scripting::Required(self);
    auto* ping = new PingTime(scripting_string_to_engine_string(address).c_str());
    PingField(self) = ping;
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->StartPing(*ping);
}

void Ping_DestroyPing(ScriptingObjectPtr self)
{
    if (self == nullptr || PingField(self) == nullptr)
        return;
    PingTime* ping = PingField(self);
    PingField(self) = nullptr;
    ping->Release();
}

bool Ping_get_isDone(ScriptingObjectPtr self)
{
    return self != nullptr && PingField(self) != nullptr && PingField(self)->GetIsDone();
}

int32_t Ping_get_time(ScriptingObjectPtr self)
{
    if (self == nullptr || PingField(self) == nullptr)
        Scripting::RaiseNullException("GetRef");
    return PingField(self)->GetTime();
}
}

void RegisterPingInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.Ping::.ctor", reinterpret_cast<const void*>(&Ping_ctor));
    scripting_add_internal_call("ZizavEngine.Ping::DestroyPing", reinterpret_cast<const void*>(&Ping_DestroyPing));
    scripting_add_internal_call("ZizavEngine.Ping::get_isDone", reinterpret_cast<const void*>(&Ping_get_isDone));
    scripting_add_internal_call("ZizavEngine.Ping::get_time", reinterpret_cast<const void*>(&Ping_get_time));
}
