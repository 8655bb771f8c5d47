/*
 * Follows one ModuleScriptClassTable through first use, script unload, reload and a clean-up by
 * its own module. The fill function counts its runs and notes whether it was handed a zeroed
 * record, and the test reads both through shared statics.
 */
#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include "Runtime/Misc/CallbackArray.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
struct CountedTable
{
    ScriptingClassPtr someClass;
    ScriptingMethodPtr someMethod;
    std::uint64_t filled;
};

int s_Fills = 0;
bool s_ZeroAtFill = false;

void FillCountedTable(CountedTable& table)
{
    s_ZeroAtFill = table.someClass == nullptr && table.someMethod == nullptr && table.filled == 0;
    // Stamps the table with the number of its fill, which tells a rebuilt table from the earlier
    // one even if the allocator returns the same address.
    table.filled = ++s_Fills;
}

using Counted = ModuleScriptClassTable<CountedTable, FillCountedTable>;

// Built once on first use, registered once for good; freed before the scripts unload and built
// afresh after they load, also when the module freed it itself in between.
TEST(ModuleScriptClassTable, IsBuiltOnceRegisteredOnceAndRebuiltAfterAReload)
{
    Counted::Cleanup();
    s_Fills = 0;
    // The arrays are shared by the whole process, so the test compares against their starting
    // counts, not against zero.
    const std::uint32_t builders = AfterScriptLoadCallbacks().GetCount();
    const std::uint32_t cleanups = BeforeScriptUnloadCallbacks().GetCount();
    EXPECT_EQ(nullptr, Counted::Peek());
    const CountedTable* first = &Counted::Get();
    EXPECT_EQ(first, &Counted::Get());
    EXPECT_EQ(1, s_Fills);
    EXPECT_TRUE(s_ZeroAtFill);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(first) % 16);
    EXPECT_EQ(builders + 1, AfterScriptLoadCallbacks().GetCount());
    EXPECT_EQ(cleanups + 1, BeforeScriptUnloadCallbacks().GetCount());

    RunScriptingClassCacheClears();
    EXPECT_EQ(nullptr, Counted::Peek());
    RunScriptingClassCacheBuilds();
    ASSERT_NE(nullptr, Counted::Peek());
    EXPECT_EQ(2, s_Fills);
    EXPECT_EQ(2u, Counted::Get().filled);
    EXPECT_EQ(2, s_Fills);

    Counted::Cleanup();
    // The direct clean-up left the registration in place, so this Get fills a third time and its
    // repeated registration adds nothing.
    EXPECT_EQ(3u, Counted::Get().filled);
    EXPECT_TRUE(s_ZeroAtFill);
    EXPECT_EQ(builders + 1, AfterScriptLoadCallbacks().GetCount());
    EXPECT_EQ(cleanups + 1, BeforeScriptUnloadCallbacks().GetCount());
    Counted::Cleanup();
}
}
