// The second backend's answers as the game's older reader takes them, on any bytes: the client's
// reader makes its objects of the same bytes or raises FormatException, nothing else. (The typed
// calls' answers go through the backend client's codec, fuzzed by backend-json.)
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/GameScripts.h"
#include "Scripts/Game/boot/BackendReader.h"
#include "Tools/Fuzz/FuzzTarget.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    do2rur_init("DO2RUR Root Domain");
    RegisterGameScripts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        Cobblecart::BackendReader::ReadObject(text);
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        if (e.As<System::FormatException>() == nullptr)
            abort();
    }
    return 0;
}
