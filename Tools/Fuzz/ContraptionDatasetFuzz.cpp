// The saved machine layout's reader on any bytes.
#include <cstdlib>
#include <string>

#include "Scripts/Game/contraption/ListContainer.h"
#include "Tools/Fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Cobblecart::ListContainer dataset;
    dataset.AddUnit(1, 2, 10, 0, 0, false);
    std::string error;
    if (!dataset.FromXml(std::string_view(reinterpret_cast<const char*>(data), size), &error))
    {
        // A refused layout says why and keeps what it had.
        if (error.empty() || dataset.GetUnits().size() != 1)
            abort();
        return 0;
    }
    // What was read writes back and reads again to the same units.
    Cobblecart::ListContainer again;
    if (!again.FromXml(dataset.ToXml(), &error) || !(again.GetUnits() == dataset.GetUnits()))
        abort();
    return 0;
}
