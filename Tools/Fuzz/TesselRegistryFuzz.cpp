// The framework registry loaded from a "tessel.registry" file of any bytes.
#include "Tessel/io/PathName.h"
#include "Tessel/util/RegistryAccessor.h"
#include "Tools/Fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzInputFile("tessel.registry", data, size);
    io::detail::setAppdataPath(path.substr(0, path.rfind('/')));
    util::RegistryAccessor accessor(false);
    (void)accessor.registry().toString(false);
    return 0;
}
