/*
 * Passes native text messages to script handlers combined in one shared slot, s_OnMessage. Adding
 * and removing replace the slot's value atomically, and a message calls whatever delegate it loads
 * at that moment. NativeTextTarget lets a plain native function take part as such a handler.
 */
#include "Scripts/Game/services/NativeMessageBridge.h"

#include <string>

#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/GenericSingleton.h"

namespace Cobblecart
{
namespace
{
// Replaces the handlers with what `change` makes of them, again when another update came between.
template<class Change>
void UpdateHandlers(NativeMessageHandler*& slot, const Change& change)
{
    NativeMessageHandler* seen = __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
    // A failed exchange loads the slot's present value into seen, so change runs again on that; it
    // may run several times and must only build a new value.
    while (!__atomic_compare_exchange_n(&slot, &seen, change(seen), false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    {
    }
}
}

NativeMessageHandler* NativeTextTarget::Wrap(NativeTextFunction function)
{
    auto* target = plat::do2rur::New<NativeTextTarget>();
    target->function = reinterpret_cast<std::intptr_t>(function);
    return NativeMessageHandler::Bind<&NativeTextTarget::Call>(target);
}

void NativeTextTarget::Call(System::String* text)
{
    // The buffer dies when this method returns, so the function must copy text it wants to keep.
    // Null text arrives as null, not as an empty string.
    const std::string utf8 = text != nullptr ? text->ToUtf8() : std::string();
    reinterpret_cast<NativeTextFunction>(function)(text != nullptr ? utf8.c_str() : nullptr);
}

void NativeMessageBridge::Awake()
{
    GenericSingleton<NativeMessageBridge>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(this);
}

void NativeMessageBridge::OnNativeMessage(System::String* text)
{
    // One load serves both the check and the call, so a removal in between cannot turn the pointer
    // null.
    if (NativeMessageHandler* handlers = __atomic_load_n(&s_OnMessage, __ATOMIC_ACQUIRE); handlers != nullptr)
        handlers->Invoke(text);
}

void NativeMessageBridge::add_OnMessage(NativeMessageHandler* handler)
{
    UpdateHandlers(s_OnMessage, [&](NativeMessageHandler* seen) { return NativeMessageHandler::Combine(seen, handler); });
}

void NativeMessageBridge::remove_OnMessage(NativeMessageHandler* handler)
{
    UpdateHandlers(s_OnMessage, [&](NativeMessageHandler* seen) { return NativeMessageHandler::Remove(seen, handler); });
}
}
