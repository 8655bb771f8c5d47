/*
 * Checks the string through its visible text and through the allocator behind its label, which
 * shows when a block was created, shared or freed. Allocation counts are compared with a reading
 * taken earlier in the same test, so these tests rely on no other code allocating under that label
 * in between. Pointer comparisons tell a handed-over or borrowed buffer from a copy. Most texts
 * are deliberately shorter or longer than the 15-character inline limit to select a storage path.
 */
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/EngineString.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
BaseAllocator* StringAllocatorOf(MemLabelId label) { return GetMemoryManager().GetAllocatorForLabel(label); }
// Covers the default label only; tests for other labels ask their allocator directly.
size_t Blocks() { return StringAllocatorOf(kMemString)->GetAllocationCount(); }
}

TEST(EngineString, FifteenCharactersStayInline)
{
    const size_t before = Blocks();
    EngineString inlineText("fifteen chars!!");
    EXPECT_EQ(15u, inlineText.size());
    EXPECT_EQ(EngineString::kInlineCapacity, inlineText.capacity());
    EXPECT_EQ(before, Blocks());
    // The terminator sits at index 15, the last byte of the 16-byte inline buffer.
    EXPECT_EQ('\0', inlineText.c_str()[15]);
    EXPECT_EQ(kMemString, inlineText.get_memory_label());

    EngineString heapText("sixteen chars!!!");
    EXPECT_EQ(before + 1, Blocks());
    EXPECT_TRUE(StringAllocatorOf(kMemString)->OwnsBlock(heapText.c_str()));
    EXPECT_STREQ("sixteen chars!!!", heapText.c_str());

    // The sixteenth character forces the move to the heap, which adds a second block beside that
    // of heapText.
    inlineText.push_back('x');
    EXPECT_EQ(before + 2, Blocks());
    EXPECT_STREQ("fifteen chars!!x", inlineText.c_str());
}

TEST(EngineString, HeapTextGoesToItsLabelAndIsFreedUnderIt)
{
    BaseAllocator* gfx = StringAllocatorOf(kMemTexture);
    const size_t before = gfx->GetAllocationCount();
    {
        EngineString text("a texture path that is long", kMemTexture);
        EXPECT_TRUE(gfx->OwnsBlock(text.c_str()));
        EngineString copy(text);
        EXPECT_EQ(kMemTexture, copy.get_memory_label());
        // An explicit label overrides that of the source, so this copy must not appear in the
        // texture allocator.
        EngineString relabelled(text, kMemDefault);
        EXPECT_FALSE(gfx->OwnsBlock(relabelled.c_str()));
        // Two blocks are expected, for text and copy; relabelled is counted elsewhere.
        EXPECT_EQ(before + 2, gfx->GetAllocationCount());
    }
    // The inner scope has run the destructors, so a block freed under a wrong label or not at all
    // would show up here.
    EXPECT_EQ(before, gfx->GetAllocationCount());
}

TEST(EngineString, AssignAndAppendFromTheStringItself)
{
    EngineString text("0123456789");
    // Source and target overlap inside the inline buffer, which works only with a memmove.
    text.assign(text.data() + 2, 5);
    EXPECT_STREQ("23456", text.c_str());

    // Five plus five characters still fit inline, so the source is the very buffer being extended.
    text.append(text.data(), text.size());
    EXPECT_STREQ("2345623456", text.c_str());
    // Growing past the inline buffer while the source is the old buffer.
    text.append(text.data(), text.size());
    EXPECT_STREQ("23456234562345623456", text.c_str());
    // The previous append left a capacity of 30, so 25 characters fit and this one runs in place
    // on the heap block.
    text.append(text.data() + 15, 5);
    EXPECT_STREQ("2345623456234562345623456", text.c_str());
    // Here the overlap is within the heap block: the last five characters move to its front.
    text.assign(text.data() + 20, 5);
    EXPECT_STREQ("23456", text.c_str());
}

TEST(EngineString, BorrowedTextIsCopiedBeforeAnyChange)
{
    static const char kShared[] = "external characters, not owned";
    const size_t before = Blocks();
    EngineString borrowed(kMemString);
    borrowed.assign_external(kShared);
    EXPECT_TRUE(borrowed.is_external());
    // Pointer equality proves that nothing was copied, which a text comparison could not show.
    EXPECT_EQ(kShared, borrowed.c_str());
    EXPECT_EQ(before, Blocks());

    // Copying a borrower gives a second borrower of the same characters and no block.
    EngineString sharer(borrowed);
    EXPECT_EQ(kShared, sharer.c_str());
    EXPECT_EQ(before, Blocks());

    // The non-const data() ends the borrow. The text has 30 characters, too many for the inline
    // buffer, so one block is added.
    char* writable = sharer.data();
    EXPECT_NE(kShared, writable);
    EXPECT_FALSE(sharer.is_external());
    EXPECT_EQ(before + 1, Blocks());
    writable[0] = 'E';
    // The write went to the private copy and the shared array is unchanged.
    EXPECT_EQ('e', kShared[0]);

    borrowed.append("!");
    EXPECT_FALSE(borrowed.is_external());
    EXPECT_STREQ("external characters, not owned!", borrowed.c_str());

    EngineString shortBorrow(kMemString);
    shortBorrow.assign_external("tiny");
    // Four borrowed characters fit inline, so erase() brings them into the inline buffer, as the
    // capacity check below confirms.
    shortBorrow.erase(0, 1);
    EXPECT_STREQ("iny", shortBorrow.c_str());
    EXPECT_EQ(EngineString::kInlineCapacity, shortBorrow.capacity());

    EngineString owned("owned text that lives on the heap");
    EngineString copy(owned);
    // Owned text is copied deeply, in contrast to the sharer above.
    EXPECT_NE(owned.c_str(), copy.c_str());
}

TEST(EngineString, Erase)
{
    struct Case
    {
        const char* text;
        size_t position;
        size_t count;
        const char* expected;
    };
    // The rows cover npos as count, removal at the front, a position past the end, a count larger
    // than the rest, a position equal to the size, and a string on the heap.
    const Case cases[] = {
        {"hello world", 5, EngineString::npos, "hello"},
        {"hello world", 0, 6, "world"},
        {"hello world", 20, 1, "hello world"},
        {"abc", 1, 100, "a"},
        {"abc", 3, 1, "abc"},
        {"a text long enough for heap storage", 1, 34, "a"},
    };
    for (const Case& c : cases)
    {
        EngineString text(c.text);
        text.erase(c.position, c.count);
        EXPECT_STREQ(c.expected, text.c_str()) << c.text << " " << c.position;
        EXPECT_EQ(std::strlen(c.expected), text.size());
    }
}

TEST(EngineString, Searches)
{
    const EngineString text("path/to/file.name.ext");
    struct Case
    {
        size_t found;
        size_t expected;
    };
    // The text has 21 characters, with slashes at 4 and 7 and dots at 12 and 17. Searching "ext"
    // from 19 fails because only two characters remain, and an empty text is found at the start
    // position.
    const Case cases[] = {
        {text.find("/"), 4},
        {text.find("/", 5), 7},
        {text.find("zz"), EngineString::npos},
        {text.find(""), 0},
        {text.find("ext", 19), EngineString::npos},
        {text.find('.'), 12},
        {text.rfind("."), 17},
        {text.rfind(".", 16), 12},
        {text.rfind("path", 0), 0},
        {text.rfind("to", 2), EngineString::npos},
        {text.find_first_of("./", 5), 7},
        {text.find_first_of("#"), EngineString::npos},
        {text.find_last_not_of("ext."), 15},
        {text.find_last_not_of("xyz", 3), 3},
        {EngineString("aaa").find_last_not_of("a"), EngineString::npos},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].expected, cases[i].found) << "case " << i;
}

TEST(EngineString, CompareIsUnsignedBytesThenLength)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // The byte 0xff must sort after "a"; a comparison of signed characters would put it first.
    const Case cases[] = {{"abc", "abd", -1}, {"ab", "abc", -1}, {"abc", "ab", 1}, {"same", "same", 0}, {"\xff", "a", 1}, {"", "", 0}};
    for (const Case& c : cases)
    {
        const int result = EngineString(c.a).compare(EngineString(c.b));
        // memcmp promises only the sign of its result, so the value is reduced to -1, 0 or 1
        // before comparing.
        EXPECT_EQ(c.sign, (result > 0) - (result < 0)) << c.a << " vs " << c.b;
    }
    EXPECT_TRUE(EngineString("abc") == "abc");
    EXPECT_TRUE(EngineString("abc") != EngineString("abcd"));
    EXPECT_TRUE(EngineString("a") < EngineString("b"));
}

TEST(EngineString, ConcatenationTakesTheEngineStringsLabel)
{
    const EngineString left("left part of it, ", kMemTexture);
    const EngineString right("right", kMemDefault);
    EngineString both = left + right;
    EXPECT_EQ(kMemTexture, both.get_memory_label());
    EXPECT_STREQ("left part of it, right", both.c_str());
    EXPECT_EQ(kMemTexture, (left + "x").get_memory_label());
    EXPECT_EQ(kMemDefault, ("x" + right).get_memory_label());
    EXPECT_STREQ("xright", ("x" + right).c_str());
    EXPECT_STREQ("right!", (right + '!').c_str());
}

TEST(EngineString, SwapExchangesHeapBuffersOnlyUnderOneLabel)
{
    EngineString a("first string on the heap here");
    EngineString b("second string on the heap here");
    const char* aText = a.c_str();
    a.swap(b);
    // b now holds the very block a had, so the swap exchanged pointers.
    EXPECT_EQ(aText, b.c_str());
    EXPECT_STREQ("second string on the heap here", a.c_str());

    EngineString c("third string, other label here", kMemTexture);
    // Different labels force copying: the texts change places while each string keeps its label
    // and a block from its own allocator.
    a.swap(c);
    EXPECT_EQ(kMemString, a.get_memory_label());
    EXPECT_EQ(kMemTexture, c.get_memory_label());
    EXPECT_STREQ("third string, other label here", a.c_str());
    EXPECT_STREQ("second string on the heap here", c.c_str());
    EXPECT_TRUE(StringAllocatorOf(kMemTexture)->OwnsBlock(c.c_str()));

    EngineString shortOne("short");
    // The labels agree here, but one side is inline, so this also takes the copying path.
    shortOne.swap(a);
    EXPECT_STREQ("short", a.c_str());
    EXPECT_STREQ("third string, other label here", shortOne.c_str());
}

TEST(EngineString, ResizeReserveAndSubstr)
{
    EngineString text("abc");
    text.resize(6, '-');
    EXPECT_STREQ("abc---", text.c_str());
    text.resize(35, ' ');
    EXPECT_EQ(35u, text.size());
    // resize() grows to exactly the requested length, without the doubling that append() applies.
    EXPECT_EQ(35u, text.capacity());
    EXPECT_EQ(' ', text[34]);
    text.resize(2);
    EXPECT_STREQ("ab", text.c_str());
    // Shrinking keeps the block and only moves the terminator.
    EXPECT_EQ(35u, text.capacity());
    text.reserve(100);
    EXPECT_EQ(100u, text.capacity());
    EXPECT_STREQ("ab", text.c_str());

    const EngineString source("some/longer/text/path", kMemTexture);
    const EngineString part = source.substr(5, 6);
    EXPECT_STREQ("longer", part.c_str());
    EXPECT_EQ(kMemTexture, part.get_memory_label());
    EXPECT_STREQ("path", source.substr(17).c_str());
    // A position past the end gives an empty string rather than an error.
    EXPECT_TRUE(source.substr(100).empty());
    EXPECT_STREQ("", EngineString(static_cast<const char*>(nullptr)).c_str());
    EXPECT_STREQ("xxxx", EngineString(4, 'x').c_str());
}

TEST(EngineString, MovesKeepLabelsApart)
{
    EngineString heap("heap text that is longer than fifteen");
    const char* original = heap.c_str();
    EngineString moved(std::move(heap));
    EXPECT_EQ(original, moved.c_str());
    // The move constructor leaves a heap source empty, so reading it afterwards is defined.
    EXPECT_TRUE(heap.empty());

    EngineString target(kMemTexture);
    // The labels differ, so the move falls back to a copy in a texture block.
    target = std::move(moved);
    EXPECT_EQ(kMemTexture, target.get_memory_label());
    EXPECT_NE(original, target.c_str());
    EXPECT_TRUE(StringAllocatorOf(kMemTexture)->OwnsBlock(target.c_str()));

    EngineString sameLabel;
    EngineString donor("another heap text that is long enough");
    const char* donorText = donor.c_str();
    sameLabel = std::move(donor);
    // With equal labels the assignment takes over the donor's block, as the unchanged pointer
    // shows.
    EXPECT_EQ(donorText, sameLabel.c_str());
}
