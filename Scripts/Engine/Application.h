#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"

// ZizavEngine.Application: what the engine tells scripts about the application.
namespace ZizavEngine
{
class Application : public System::Object
{
    DO2RUR_CLASS(Application, System::Object)
public:
    // The engine calls this when the system runs short of memory; it tells the handler scripts
    // set, and counts the calls.
    static void CallLowMemory();
    DO2RUR_METHOD(CallLowMemory)
    using LowMemoryHandler = void (*)();
    static void SetLowMemoryHandler(LowMemoryHandler handler);
    static std::int32_t GetLowMemoryCount();
    DO2RUR_END
};
}
