// Tessel's JSON parser on any text.
#include "Tessel/util/JSON.h"
#include "Tools/Fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        // Only a ParseError counts as refused text. The explicit size keeps zero bytes inside the
        // string instead of ending it there.
        const util::JSON value = util::toJSON(std::string(reinterpret_cast<const char*>(data), size));
        (void)value;
    }
    catch (const util::JSON::ParseError&)
    {
    }
    return 0;
}
