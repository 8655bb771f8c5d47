#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"

// The backend client's log lines, gated by the settings' level bits: the local time, the level
// text and the formatted message, handed to the engine log.
namespace Cobblecart
{
class BackendLog : public System::Object
{
    DO2RUR_CLASS(BackendLog, System::Object)
public:
    static constexpr std::int32_t kDebug = 1;
    static constexpr std::int32_t kInfo = 2;
    static constexpr std::int32_t kWarning = 4;
    static constexpr std::int32_t kError = 8;

    static void LogDebug(System::String* format, plat::do2rur::Array<System::Object*>* args);
    static void LogInfo(System::String* format, plat::do2rur::Array<System::Object*>* args);
    static void LogWarning(System::String* format, plat::do2rur::Array<System::Object*>* args);
    static void LogError(System::String* format, plat::do2rur::Array<System::Object*>* args);
    DO2RUR_END
};
}
