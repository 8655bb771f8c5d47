/*
 * Lets native plugins find and publish interfaces under a 128-bit identifier, kept as two 64-bit
 * halves, and offers them the engine's graphics interface. Start-up creates the map and fills the
 * entry points, then registers the graphics interface; clean-up deletes the map. Device-event
 * callbacks live in the global callback array, not in the map. The functions at the end answer for
 * rendering and shader-compiler extensions.
 */
#include "Runtime/Scripting/PluginInterfaceRegistry.h"

#include <atomic>
#include <map>
#include <utility>

#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Scripting/ZizavShaderCompilerExtPluginConfigure.h"

namespace
{

constexpr int kRendererCode = 4;

using InterfaceMap = std::map<std::pair<std::uint64_t, std::uint64_t>, void*>;
// Null before CreateRegistry and after DestroyRegistry; lookups then return null and registrations
// are dropped. The map does not own the interface pointers, so their providers must keep them
// alive.
InterfaceMap* s_Interfaces = nullptr;
PluginInterfaces s_EntryPoints;
std::atomic<std::int32_t> s_NextEventID {9};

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
    GlobalCallbacks::Get().pluginDeviceEvents.Register(callback, nullptr, nullptr);
}

void RemoveDeviceEventCallback(GraphicsDeviceEventCallback callback)
{
    // Passes the same function and null user data as the registration, so that the entry can be
    // matched.
    GlobalCallbacks::Get().pluginDeviceEvents.Unregister(reinterpret_cast<void*>(callback), nullptr);
}

// Yields the counter's value after the addition: starting from 9, a request for 3 returns 12 and a
// following one for 2 returns 14. The addition is atomic, so concurrent requests each advance the
// counter by their full count.
std::int32_t ReserveEventIds(std::int32_t count) { return s_NextEventID.fetch_add(count, std::memory_order_seq_cst) + count; }

GraphicsPluginInterface s_GraphicsInterface = {&QueryRenderer, &AddDeviceEventCallback, &RemoveDeviceEventCallback,
    &ReserveEventIds};

void CreateRegistry(void*)
{
    s_Interfaces = new InterfaceMap();
    // The by-identifier and by-halves functions reach the same map, so an interface registered
    // through one form is found through the other.
    s_EntryPoints = PluginInterfaces {&GetPluginInterface, &RegisterPluginInterface, &GetPluginInterfaceByHalves, &RegisterPluginInterfaceByHalves};
}

void DestroyRegistry(void*)
{
    delete s_Interfaces;
    // Without this reset, a plugin that still calls an entry point after clean-up would search a
    // deleted map.
    s_Interfaces = nullptr;
}

// Registers the address of a static, which stays valid as long as the map can hand it out.
void RegisterGraphicsInterface(void*) { RegisterPluginInterface(kGraphicsPluginInterfaceGUID, &s_GraphicsInterface); }

// The order value -1 against 0 below puts the map's creation first; registering the graphics
// interface without a map would silently do nothing.
RegisterRuntimeInitializeAndCleanup s_RegistryEntry(&CreateRegistry, &DestroyRegistry, -1);
RegisterRuntimeInitializeAndCleanup s_GraphicsInterfaceEntry(&RegisterGraphicsInterface, nullptr, 0);

} // namespace

// The entry points are withheld while there is no map, but a pointer obtained earlier still refers
// to the static structure.
PluginInterfaces* GetPluginInterfaces() { return s_Interfaces != nullptr ? &s_EntryPoints : nullptr; }

int GetGraphicsDeviceEventCallbackCount()
{
    return static_cast<int>(GlobalCallbacks::Get().pluginDeviceEvents.GetCount());
}

GraphicsDeviceEventCallback GetGraphicsDeviceEventCallback(int index)
{
    const CallbackArrayBase& callbacks = GlobalCallbacks::Get().pluginDeviceEvents;
    // A negative index is rejected before the unsigned conversion below could turn it into a huge
    // one.
    if (index < 0 || index >= static_cast<int>(callbacks.GetCount()))
        return nullptr;
    // The array stores callbacks under a general function type; this restores the type they were
    // registered with.
    return reinterpret_cast<GraphicsDeviceEventCallback>(callbacks.GetEntry(static_cast<uint32_t>(index)).function);
}

// No rendering or shader-compiler extension plug-in can attach in this player: the lists are
// empty, and nothing reserves keywords or sets masks in the configuration object.
void SendRenderingExtensionEvent(int, void*) {}

// Answers true for the zero combination alone, whichever extension is asked about.
bool QueryRenderingExtension(int, int combination) { return combination == 0; }

bool AnyShaderExtensionMaskHasBit(int, int) { return false; }

// The parameter is a reference to an array of exactly eight words, so the compiler rejects other
// lengths. Without a configuration object no keyword counts as reserved.
bool HasReservedShaderKeywords(const std::uint32_t (&keywords)[8])
{
    const ZizavShaderCompilerExtPluginConfigure* configure = GetShaderCompilerExtPluginConfigure();
    return configure != nullptr && configure->SharesReservedKeyword(keywords);
}
