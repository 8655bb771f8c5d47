#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"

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
    static constexpr std::int32_t kCapacity = 16;
    // Static data is a root of the collector.
    static inline bool s_Ready = false;
    static inline System::Object* s_Targets[kCapacity] = {};
    static inline ReadyHandler s_Handlers[kCapacity] = {};
    static inline std::int32_t s_Count = 0;
};
}
