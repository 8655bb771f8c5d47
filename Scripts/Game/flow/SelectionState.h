#pragma once

#include <cstdint>
#include <limits>

#include "Platform/ScriptRuntime/CoreTypes.h"

// The player's selection state: its first counter (how many selections were made, the current
// selection value), the range the backend allows that value, the value a fresh selection starts
// from, the keys of the pages the player may choose among (none until the selection is known)
// and the key of the current selection.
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
    // The range is open until the backend sets one.
    static std::int32_t get_LowestValue() { return s_LowestValue; }
    static std::int32_t get_HighestValue() { return s_HighestValue; }
    static void SetRange(std::int32_t lowest, std::int32_t highest)
    {
        s_LowestValue = lowest;
        s_HighestValue = highest < lowest ? lowest : highest;
    }
    // `value` kept inside the range.
    static std::int32_t ClampToRange(std::int64_t value)
    {
        return static_cast<std::int32_t>(value < s_LowestValue ? s_LowestValue : value > s_HighestValue ? s_HighestValue
                                                                                                        : value);
    }
    static std::int32_t get_DefaultValue() { return s_DefaultValue; }
    static void set_DefaultValue(std::int32_t value) { s_DefaultValue = value; }

private:
    static inline std::int32_t s_FirstCounter = 0;
    static inline std::int32_t s_LowestValue = std::numeric_limits<std::int32_t>::min();
    static inline std::int32_t s_HighestValue = std::numeric_limits<std::int32_t>::max();
    static inline std::int32_t s_DefaultValue = 0;
    // Static data is a root of the collector.
    static inline plat::do2rur::Array<System::String*>* s_Keys = nullptr;
    static inline System::String* s_CurrentKey = nullptr;
};
}
