#pragma once

#include <cstdint>

#include "Scripts/Engine/ZizavAction.h"

// The game's static input notification: an integer code, the item code of a purchase the
// purchase manager delivered; and the store's ready notification, when the product list arrived.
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

    using StoreReadyHandler = ZizavEngine::Events::ZizavAction<>;
    static void add_OnStoreReady(StoreReadyHandler* handler) { s_OnStoreReady = StoreReadyHandler::Combine(s_OnStoreReady, handler); }
    static void remove_OnStoreReady(StoreReadyHandler* handler) { s_OnStoreReady = StoreReadyHandler::Remove(s_OnStoreReady, handler); }
    static void SendStoreReady()
    {
        if (StoreReadyHandler* handlers = s_OnStoreReady)
            handlers->Invoke();
    }

private:
    // Static data is a root of the collector.
    static inline InputEventHandler* s_OnInput = nullptr;
    static inline StoreReadyHandler* s_OnStoreReady = nullptr;
};
}
