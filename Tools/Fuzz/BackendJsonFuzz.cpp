// The backend client's JSON codec on any text (the bytes as UTF-16 units): a text it reads is
// written, and what is written reads back; from there on writing and reading agree exactly (the
// first write may change a number's kind, -0.0 to "-0" read back as an integer). The backend
// mapper then maps the tree onto a result object without crashing.
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Game/Backend/Api/BackendMessages.h"
#include "Scripts/Game/Backend/Json/JsonCodec.h"
#include "Scripts/Game/Backend/Json/JsonSerializerFacade.h"
#include "Scripts/Game/GameScripts.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    do2rur_init("DO2RUR Root Domain");
    RegisterGameScripts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Cobblecart;
    std::vector<char16_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    auto* text = System::String::NewUtf16(units.data(), static_cast<std::int32_t>(units.size()));
    System::Object* tree = nullptr;
    bool read = false;
    try
    {
        read = JsonCodec::TryParse(text, tree);
    }
    catch (const plat::do2rur::ManagedException& error)
    {
        // Only a lone low-surrogate escape raises, and only the code point's range error.
        if (std::strcmp(error.Get()->do2rurClass->name, "ArgumentOutOfRangeException") != 0)
            abort();
        return 0;
    }
    if (!read)
        return 0;
    // Every value the reader makes can be written (its floats are finite).
    System::String* written = JsonCodec::Serialize(tree, nullptr);
    if (written == nullptr)
        abort();
    System::Object* again = nullptr;
    if (!JsonCodec::TryParse(written, again))
        abort();
    System::String* rewritten = JsonCodec::Serialize(again, nullptr);
    System::Object* third = nullptr;
    if (rewritten == nullptr || !JsonCodec::TryParse(rewritten, third))
        abort();
    System::String* last = JsonCodec::Serialize(third, nullptr);
    if (last == nullptr || !last->Equals(rewritten))
        abort();
    try
    {
        JsonSerializerFacade::DeserializeObject<BackendResultBase>(written);
    }
    catch (const plat::do2rur::ManagedException&)
    {
        // Mistyped members are errors of the mapping, not faults.
    }
    return 0;
}
