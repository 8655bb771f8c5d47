#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CoreTypes.h"

// The player's selection state: its first counter (how many selections were made), the keys
// of the pages the player may choose among (none until the selection is known) and the key of
// the current selection.
namespace Cobblecart
{
class SelectionState
{
public:
    static std::int32_t get_FirstCounter() { return s_FirstCounter; }
    static void set_FirstCounter(std::int32_t value) { s_FirstCounter = value; }
    static plat::do2rur::Array<System::String*>* get_Keys() { return s_Keys; }
    static void set_Keys(plat::do2rur::Array<System::String*>* keys) { s_Keys = keys; }
    static System::String* get_CurrentKey() { return s_CurrentKey; }
    static void set_CurrentKey(System::String* key) { s_CurrentKey = key; }

private:
    static inline std::int32_t s_FirstCounter = 0;
    // Static data is a root of the collector.
    static inline plat::do2rur::Array<System::String*>* s_Keys = nullptr;
    static inline System::String* s_CurrentKey = nullptr;
};
}
