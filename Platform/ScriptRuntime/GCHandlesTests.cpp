#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/TestClasses.h"

namespace
{

// More handles than the index bits can address: the table cannot grow, and handing out 0 would
// give the caller a handle that pins nothing, so the process ends with a message.
TEST(ScriptGCHandles, AFullTableEndsTheProcessRatherThanHandOutZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto* object = do2rur_object_new(game::Part::StaticClass());
            for (std::uint32_t i = 0; i < (1u << 21); ++i)
                if (do2rur_gchandle_new(object, 1) == 0)
                    break;
        },
        "GC handle table is full");
}

} // namespace
