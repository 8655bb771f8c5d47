// The second backend's answers as the game reads them, on any bytes: a server function's result
// and a stored-values answer. Neither reader may throw, and a function's result the reader kept
// writes out as text that reads back to the same text; a stored value's text survives being
// written as a JSON string. The client's reader makes its objects of the same bytes or raises
// FormatException, nothing else.
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/GameScripts.h"
#include "Scripts/Game/boot/BackendApi.h"
#include "Scripts/Game/boot/BackendReader.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:/Platform/ScriptRuntime/\nleak:do2rur\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    do2rur_init("DO2RUR Root Domain");
    RegisterGameScripts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Cobblecart::ServerFunctionResult function = Cobblecart::ServerFunctionResult::Parse(text);
    const Cobblecart::StoredValuesResult values = Cobblecart::StoredValuesResult::Parse(text);
    // What the writer makes of a kept result reads back to the same text (a number past the
    // double range reads as infinity and is written as null, which reads back as null).
    const std::string written = Cobblecart::BackendJson::Serialize(function.functionResult);
    const Cobblecart::BackendJsonValue again = Cobblecart::BackendJsonValue::parse(written, nullptr, false);
    if (again.is_discarded() || Cobblecart::BackendJson::Serialize(again) != written)
        abort();
    for (const auto& [key, value] : values.values)
        if (Cobblecart::BackendJsonValue::parse(Cobblecart::BackendJsonValue(value).dump(), nullptr, false).get<std::string>() != value)
            abort();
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
