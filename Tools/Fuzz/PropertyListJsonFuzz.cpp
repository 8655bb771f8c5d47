// The property-list JSON reader on any text; what it reads must write back and read again
// as the same value.
#include "Platform/Core/values/PropertyList.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const std::optional<plat::PropertyValue> value = plat::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!value)
        return 0;
    const std::string text = plat::ToJson(*value);
    const std::optional<plat::PropertyValue> again = plat::FromJson(text, &error);
    if (!again || plat::ToJson(*again) != text)
    {
        fprintf(stderr, "property list: written text does not read back: %s\n", text.c_str());
        abort();
    }
    return 0;
}
