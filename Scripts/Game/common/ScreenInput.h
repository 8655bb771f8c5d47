#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/ZizavAction.h"

// The game's static input notification: an integer code, the item code of a purchase the
// purchase manager delivered.
namespace Cobblecart
{
class ScreenInput
{
public:
    using InputEventHandler = ZizavEngine::Events::ZizavAction<std::int32_t>;

    static void add_OnInput(InputEventHandler* handler) { s_OnInput = InputEventHandler::Combine(s_OnInput, handler); }
    static void remove_OnInput(InputEventHandler* handler) { s_OnInput = InputEventHandler::Remove(s_OnInput, handler); }
    static void Send(std::int32_t code)
    {
        if (InputEventHandler* handlers = s_OnInput)
            handlers->Invoke(code);
    }
    static bool HasHandlers() { return s_OnInput != nullptr; }

private:
    // Static data is a root of the collector.
    static inline InputEventHandler* s_OnInput = nullptr;
};
}
