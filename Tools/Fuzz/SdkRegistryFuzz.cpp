// The SDK registry loaded from a "signet.registry" file of any bytes.
#include "Tessel/io/PathName.h"
#include "Tools/Fuzz/FuzzTarget.h"
#include "mln/core/Registry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzInputFile("signet.registry", data, size);
    io::detail::setAppdataPath(path.substr(0, path.rfind('/')));
    mln::Registry registry;
    (void)registry.registry().toString(false);
    return 0;
}
