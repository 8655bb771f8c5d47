/*
 * Checks how the builder splits text over chunks of four bytes, by appending to one builder step
 * by step and comparing the used counts, the closed bytes and finally the joined text.
 */
#include "Runtime/Utilities/ChunkedStringBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(ChunkedStringBuilder, TextFillsTheLastChunkAndOpensNewOnesOfTheDefaultSize)
{
    ChunkedStringBuilder builder(4, kMemDefault);
    builder.Append("");
    EXPECT_TRUE(builder.GetChunks().empty());
    // The cases build on each other: each row gives the state after its text and the ones before
    // it.
    const struct
    {
        const char* text;
        std::vector<size_t> used;
        size_t closed;
    } cases[] = {
        {"ab", {2}, 0},
        {"cd", {4}, 0},           // exactly full: the next chunk waits for more text
        {"e", {4, 1}, 4},         // a full chunk gets a new one
        {"fghijk", {4, 4, 3}, 8}, // split over two chunks
        {"", {4, 4, 3}, 8},
    };
    for (const auto& c : cases)
    {
        builder.Append(c.text);
        std::vector<size_t> used;
        for (const ChunkedStringBuilder::Chunk& chunk : builder.GetChunks())
        {
            used.push_back(chunk.used);
            EXPECT_EQ(chunk.capacity, 4u);
        }
        EXPECT_EQ(used, c.used) << c.text;
        // After "e" the full chunk counts as closed (4) while the open one holds 1, so the length
        // would be 5.
        EXPECT_EQ(builder.GetClosedBytes(), c.closed) << c.text;
    }
    EXPECT_STREQ(builder.ToString().c_str(), "abcdefghijk");
    EXPECT_EQ(builder.GetLength(), 11u);
}
}
