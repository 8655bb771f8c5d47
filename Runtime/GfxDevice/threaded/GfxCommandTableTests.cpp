#include "Runtime/GfxDevice/threaded/GfxDeviceTypesThreaded.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Row
{
    int32_t code;
    bool hasOperation;
};

std::vector<Row> TableRows()
{
    std::vector<Row> rows;
#define COBBLE_TEST_NAMED_ROW(Name, Code) rows.push_back({Code, true});
#define COBBLE_TEST_UNUSED_ROW(Code) rows.push_back({Code, false});
    COBBLE_GFX_COMMANDS(COBBLE_TEST_NAMED_ROW, COBBLE_TEST_NAMED_ROW, COBBLE_TEST_UNUSED_ROW)
#undef COBBLE_TEST_NAMED_ROW
#undef COBBLE_TEST_UNUSED_ROW
    return rows;
}
}

// The stream's codes are a wire format: the table must name every code from the first to the
// last exactly once, in order, so that an added row cannot shift or repeat a code.
TEST(GfxCommandTable, EveryCodeFromTheFirstToTheLastHasOneRowInOrder)
{
    const std::vector<Row> rows = TableRows();
    ASSERT_EQ(size_t(kGfxCommandLast - kGfxCommandFirst + 1), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(kGfxCommandFirst + int32_t(i), rows[i].code);
}

TEST(GfxCommandTable, OnlyCodesWithoutACommandAreUnhandled)
{
    for (const Row& row : TableRows())
        EXPECT_EQ(!row.hasOperation, IsUnhandledGfxCommand(row.code)) << row.code;
    for (const int32_t code : {0, kGfxCommandFirst - 1, kGfxCommandLast + 1, -10001})
        EXPECT_TRUE(IsUnhandledGfxCommand(code)) << code;
    EXPECT_EQ(10003, kGfxCmd_Clear);
    EXPECT_EQ(10202, kGfxCmd_SetStereoScissorRects);
    EXPECT_EQ(10047, kGfxCmd_Unused10047);
}
