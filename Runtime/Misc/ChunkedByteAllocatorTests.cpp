/*
 * Checks that appended data crosses chunk boundaries intact, and when Utf16Text owns its
 * characters.
 */
#include "Runtime/Misc/ChunkedByteAllocator.h"
#include "Runtime/Misc/Utf16Text.h"

#include <gtest/gtest.h>
#include <string>

TEST(ChunkedByteAllocator, AppendsContinueInFreshChunks)
{
    ChunkedByteAllocator chunks(8, kMemDefault);
    char* write = nullptr;
    chunks.Append(write, "abcde", 5);
    // Five bytes are in use, so three of the seven characters "-123456" fill the first chunk and
    // four start the second; "42" then brings that one to six.
    chunks.AppendInt(write, -123456);
    chunks.AppendUnsigned(write, 42u);

    std::string joined;
    for (const ChunkedByteAllocator::Chunk& chunk : chunks.GetChunks())
    {
        EXPECT_EQ(8u, chunk.capacity);
        joined.append(chunk.start, chunk.used);
    }
    EXPECT_EQ("abcde-12345642", joined);
    EXPECT_EQ(2u, chunks.GetChunks().size());
    EXPECT_EQ(6u, chunks.GetChunks()[1].used);

    // Space asked without a fresh chunk is the rest of the last one.
    char* begin;
    char* end;
    chunks.AskForSpace(write, false, begin, end);
    EXPECT_EQ(write, begin);
    // Six of the eight bytes are used, leaving two.
    EXPECT_EQ(2, end - begin);
}

TEST(ChunkedByteAllocator, Utf16TextOwnsConversionsAndCopiesButNotBorrowedText)
{
    // Three UTF-8 bytes become two UTF-16 units, as C3 A9 encodes the single character U+00E9.
    Utf16Text text("h\xC3\xA9", 3);
    ASSERT_EQ(2u, text.GetLength());
    EXPECT_EQ(0x00E9, text.GetText()[1]);
    EXPECT_TRUE(text.OwnsMemory());

    const uint16_t script[] = {'o', 'k'};
    Utf16Text borrowed;
    borrowed.Borrow(script, 2);
    EXPECT_EQ(script, borrowed.GetText());
    EXPECT_FALSE(borrowed.OwnsMemory());

    // Copying borrowed text allocates, so the copy doesn't depend on the script array.
    Utf16Text copy(borrowed);
    EXPECT_TRUE(copy.OwnsMemory());
    EXPECT_NE(script, copy.GetText());
    EXPECT_EQ('k', copy.GetText()[1]);
}
