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
    // The header's length sizes the output; beyond 1 MiB the run only measures allocation.
    if (size >= 9)
    {
        const uint32_t length = data[5] | data[6] << 8 | data[7] << 16 | uint32_t(data[8]) << 24;
        if (length > (1u << 20) && length != 0xFFFFFFFFu)
            return 0;
    }
    try
    {
        const std::string text = mln::Compression::uncompress(packed);
        (void)text;
    }
    catch (const std::runtime_error&)
    {
    }
    return 0;
}
