// The SDK's LZMA string unpacking on any bytes.
#include "Tools/Fuzz/FuzzTarget.h"
#include "mln/core/Compression.h"

#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string packed(reinterpret_cast<const char*>(data), size);
    try
    {
        // A std::runtime_error counts as a refusal of the bytes; an exception of another type
        // leaves the function uncaught and ends the run.
        const std::string text = mln::Compression::uncompress(packed, 1 << 20);
        (void)text;
    }
    catch (const std::runtime_error&)
    {
    }
    return 0;
}
