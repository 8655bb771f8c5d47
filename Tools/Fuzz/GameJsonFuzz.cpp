// The game's own lenient JSON reader on any text (the bytes as UTF-16 units), and its writer on
// whatever the reader made: what is written reads back to the same text.
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Game/GameScripts.h"
#include "Scripts/Game/json/JsonDecoder.h"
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
    std::vector<char16_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    auto* text = System::String::NewUtf16(units.data(), static_cast<std::int32_t>(units.size()));
    System::Object* tree = Cobblecart::JsonDecoder::Decode(text);
    const bool succeeded = Cobblecart::JsonDecoder::LastDecodeSucceeded();
    System::String* snippet = Cobblecart::JsonDecoder::LastErrorSnippet();
    if (snippet == nullptr || (succeeded && snippet->get_Length() != 0) || snippet->get_Length() > 21)
        abort();
    // Every number the reader makes is finite, so whatever it made can be written.
    System::String* written = Cobblecart::JsonDecoder::Encode(tree);
    if (written == nullptr)
        abort();
    System::String* again = Cobblecart::JsonDecoder::Encode(Cobblecart::JsonDecoder::Decode(written));
    if (!Cobblecart::JsonDecoder::LastDecodeSucceeded() || again == nullptr || !again->Equals(written))
        abort();
    return 0;
}
