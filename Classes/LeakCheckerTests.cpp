// The sanitizer build's options (cmake/SanitizerTestEnvironment.cmake.in) leave dynamically
// allocated TLS unscanned; this planted leak shows the leak checker still finds a block no one
// holds in the shell's test program. Run by CTest with COBBLE_PLANT_LEAK=1, which expects the
// report; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
void* volatile s_Planted = nullptr;

TEST(LeakChecker, APlantedLeakIsReported)
{
    const char* plant = getenv("COBBLE_PLANT_LEAK");
    if (plant == nullptr || std::strcmp(plant, "1") != 0)
        GTEST_SKIP() << "plants its leak only under COBBLE_PLANT_LEAK=1";
    s_Planted = malloc(4096);
    std::memset(s_Planted, 0x5a, 4096);
    // Dropped: nothing points at the block any more when the process ends.
    s_Planted = nullptr;
}
}
