#pragma once

#include <cstdint>

// The interfaces native plug-ins reach by 128-bit identifier, and the extension hooks through
// which rendering and shader plug-ins could take part; no plug-in attaches to the hooks here,
// so they answer as empty.

struct PluginInterfaceGUID
{
    std::uint64_t high;
    std::uint64_t low;
};

// The entry points handed to plug-ins, in this order.
struct PluginInterfaces
{
    void* (*GetPluginInterface)(PluginInterfaceGUID guid);
    void (*RegisterPluginInterface)(PluginInterfaceGUID guid, void* pointer);
    void* (*GetPluginInterfaceByHalves)(std::uint64_t high, std::uint64_t low);
    void (*RegisterPluginInterfaceByHalves)(std::uint64_t high, std::uint64_t low, void* pointer);
};

using GraphicsDeviceEventCallback = void (*)(int eventType);

// The graphics interface, registered under kGraphicsPluginInterfaceGUID.
struct GraphicsPluginInterface
{
    int (*QueryRenderer)();
    void (*AddDeviceEventCallback)(GraphicsDeviceEventCallback callback);
    void (*RemoveDeviceEventCallback)(GraphicsDeviceEventCallback callback);
    std::int32_t (*ReserveEventIds)(std::int32_t count);
};

inline constexpr PluginInterfaceGUID kGraphicsPluginInterfaceGUID = {0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};

// Null before the start-up table's initializations ran (order -1 creates the registry, order 0
// registers the graphics interface).
PluginInterfaces* GetPluginInterfaces();
// The device-event callbacks plug-ins added, in order (an array of the global callback record).
int GetGraphicsDeviceEventCallbackCount();
GraphicsDeviceEventCallback GetGraphicsDeviceEventCallback(int index);

// Extension hooks the engine asks.
void SendRenderingExtensionEvent(int eventCode, void* data);
// Combination 2 calls every query and answers false; 1 answers whether any answered true; 0
// whether none did; anything else false.
bool QueryRenderingExtension(int queryCode, int combination);
bool AnyShaderExtensionMaskHasBit(int whichMask, int bit);
bool HasReservedShaderKeywords(const std::uint32_t (&keywords)[8]);
