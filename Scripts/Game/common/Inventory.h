#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Game/common/TypedEvent.h"

// The player's inventory as item lists read it: for an item, its saved count under the item's
// member name and, for an owned item, the owned marker. It is ready while the progress store is
// open; a store (re)loaded is its ready notification.
namespace Cobblecart
{
struct ProfileLoadedEvent;

class Inventory
{
public:
    using ReadyHandler = TypedEvent<ProfileLoadedEvent>::Handler;

    static bool get_IsReady();
    static void add_Ready(System::Object* target, ReadyHandler handler);
    static void remove_Ready(System::Object* target, ReadyHandler handler);
    // The entries (name, value text) stored for the item, in order.
    static std::vector<std::pair<std::string, std::string>> GetEntries(std::int32_t kind);
    static const char* get_MarkerKey();
};
}
