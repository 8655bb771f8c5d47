// Tessel's Base16 and Base64 decoders on any bytes, and the encoders on what they decode.
#include "Tessel/lang/Throwable.h"
#include "Tessel/util/BaseN.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

namespace
{

template<typename Codec>
void DecodeAndEncode(const char* text, size_t size)
{
    try
    {
        const std::string bytes = Codec::decode(text, size);
        // Whatever decodes must come back the same through the encoder.
        if (Codec::decode(Codec::encode(bytes)) != bytes)
            abort();
    }
    catch (const lang::Exception&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    DecodeAndEncode<util::Base16>(text, size);
    DecodeAndEncode<util::Base64>(text, size);
    return 0;
}
