#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Game/common/TypedEvent.h"

// The scene loader's readiness: a static flag and the handlers told once when it becomes set.
namespace Cobblecart
{
class SceneLoader
{
public:
    using ReadyHandler = void (*)(System::Object* target);
    static bool get_IsReady() { return s_Ready; }
    static void set_IsReady(bool ready);
    static void add_Ready(System::Object* target, ReadyHandler handler);
    static void remove_Ready(System::Object* target, ReadyHandler handler);

private:
    static inline bool s_Ready = false;
    static inline HandlerList<> s_Handlers;
};
}
