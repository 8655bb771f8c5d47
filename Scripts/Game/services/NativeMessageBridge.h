#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The persistent object the native side addresses by name: each text it sends becomes the
// game-wide message event.
namespace Cobblecart
{
using NativeMessageHandler = ZizavEngine::Events::ZizavAction<System::String*>;
using NativeTextFunction = void (*)(const char* text);

// A native function as a message handler: the text reaches it as UTF-8, converted for the call
// and freed after it.
class NativeTextTarget : public System::Object
{
    DO2RUR_CLASS(NativeTextTarget, System::Object)
public:
    DO2RUR_FIELD(Private, std::intptr_t, function)

    static NativeMessageHandler* Wrap(NativeTextFunction function);
    void Call(System::String* text);
    DO2RUR_END
};

class NativeMessageBridge : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(NativeMessageBridge, ZizavEngine::NuboBehaviour)
public:
    void Awake();
    DO2RUR_METHOD(Awake)
    // Called by name from the native side.
    void OnNativeMessage(System::String* text);
    DO2RUR_METHOD(OnNativeMessage)

    static void add_OnMessage(NativeMessageHandler* handler);
    static void remove_OnMessage(NativeMessageHandler* handler);
    DO2RUR_END

private:
    // Static data is a root of the collector.
    static inline NativeMessageHandler* s_OnMessage = nullptr;
};
}
