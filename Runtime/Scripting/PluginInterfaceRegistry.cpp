#include "Runtime/Scripting/PluginInterfaceRegistry.h"

#include <atomic>
#include <map>
#include <utility>

#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Scripting/ZizavShaderCompilerExtPluginConfigure.h"

namespace
{

constexpr int kRendererCode = 4;
constexpr int kMaxDeviceEventCallbacks = 64;

using InterfaceMap = std::map<std::pair<std::uint64_t, std::uint64_t>, void*>;
InterfaceMap* s_Interfaces = nullptr;
PluginInterfaces s_EntryPoints;
std::atomic<std::int32_t> s_NextEventID {9};
GraphicsDeviceEventCallback s_DeviceEventCallbacks[kMaxDeviceEventCallbacks];
int s_DeviceEventCallbackCount = 0;

void* GetPluginInterfaceByHalves(std::uint64_t high, std::uint64_t low)
{
    if (s_Interfaces == nullptr)
        return nullptr;
    auto found = s_Interfaces->find({high, low});
    return found != s_Interfaces->end() ? found->second : nullptr;
}

void RegisterPluginInterfaceByHalves(std::uint64_t high, std::uint64_t low, void* pointer)
{
    // The first registration of an identifier stays.
    if (s_Interfaces != nullptr)
        s_Interfaces->emplace(std::make_pair(high, low), pointer);
}

void* GetPluginInterface(PluginInterfaceGUID guid) { return GetPluginInterfaceByHalves(guid.high, guid.low); }
void RegisterPluginInterface(PluginInterfaceGUID guid, void* pointer) { RegisterPluginInterfaceByHalves(guid.high, guid.low, pointer); }

int QueryRenderer() { return kRendererCode; }

void AddDeviceEventCallback(GraphicsDeviceEventCallback callback)
{
    if (s_DeviceEventCallbackCount < kMaxDeviceEventCallbacks)
        s_DeviceEventCallbacks[s_DeviceEventCallbackCount++] = callback;
}

void RemoveDeviceEventCallback(GraphicsDeviceEventCallback callback)
{
    for (int i = 0; i < s_DeviceEventCallbackCount; ++i)
    {
        if (s_DeviceEventCallbacks[i] != callback)
            continue;
        for (int j = i + 1; j < s_DeviceEventCallbackCount; ++j)
            s_DeviceEventCallbacks[j - 1] = s_DeviceEventCallbacks[j];
        --s_DeviceEventCallbackCount;
        return;
    }
}

std::int32_t ReserveEventIds(std::int32_t count) { return s_NextEventID.fetch_add(count, std::memory_order_seq_cst) + count; }

GraphicsPluginInterface s_GraphicsInterface = {&QueryRenderer, &AddDeviceEventCallback, &RemoveDeviceEventCallback,
    &ReserveEventIds};

void CreateRegistry(void*)
{
    s_Interfaces = new InterfaceMap();
    s_EntryPoints = PluginInterfaces {&GetPluginInterface, &RegisterPluginInterface, &GetPluginInterfaceByHalves, &RegisterPluginInterfaceByHalves};
}

void DestroyRegistry(void*)
{
    delete s_Interfaces;
    s_Interfaces = nullptr;
}

void RegisterGraphicsInterface(void*) { RegisterPluginInterface(kGraphicsPluginInterfaceGUID, &s_GraphicsInterface); }

RegisterRuntimeInitializeAndCleanup s_RegistryEntry(&CreateRegistry, &DestroyRegistry, -1);
RegisterRuntimeInitializeAndCleanup s_GraphicsInterfaceEntry(&RegisterGraphicsInterface, nullptr, 0);

} // namespace

PluginInterfaces* GetPluginInterfaces() { return s_Interfaces != nullptr ? &s_EntryPoints : nullptr; }

int GetGraphicsDeviceEventCallbackCount() { return s_DeviceEventCallbackCount; }

GraphicsDeviceEventCallback GetGraphicsDeviceEventCallback(int index)
{
    return index >= 0 && index < s_DeviceEventCallbackCount ? s_DeviceEventCallbacks[index] : nullptr;
}

// No rendering or shader-compiler extension plug-in can attach in this player: the lists are
// empty, and nothing reserves keywords or sets masks in the configuration object.
void SendRenderingExtensionEvent(int, void*) {}

bool QueryRenderingExtension(int, int combination) { return combination == 0; }

bool AnyShaderExtensionMaskHasBit(int, int) { return false; }

bool HasReservedShaderKeywords(const std::uint32_t (&keywords)[8])
{
    const ZizavShaderCompilerExtPluginConfigure* configure = GetShaderCompilerExtPluginConfigure();
    return configure != nullptr && configure->SharesReservedKeyword(keywords);
}
