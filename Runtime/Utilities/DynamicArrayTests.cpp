/*
 * Pins down the behaviour callers of dynamic_array rely on: construction from a label, growth,
 * filling, external memory, insertion, copying and moving between labels, comparison, destruction
 * and failed growth. Compile-time checks cover the braces; the other tests compare sizes,
 * capacities and allocation counts of the allocator behind a label. The last test replaces the
 * process abort hook for its duration, so that a failed reservation comes back as an exception.
 */
#include "Platform/Core/Process.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
BaseAllocator* AllocatorOf(MemLabelId label) { return GetMemoryManager().GetAllocatorForLabel(label); }

// The reserved capacity has to survive the return by value; the growth test asserts it before
// relying on it.
dynamic_array<int> WithCapacity(size_t capacity)
{
    dynamic_array<int> array(kMemDefault);
    array.reserve(capacity);
    return array;
}
}

// A label in braces would be the only element of an array of numbers: refused when compiled.
template<class Array>
concept BracedFromLabel = requires
{
    Array {kMemTempAlloc};
};
// Stands for element types that cannot be made from a label, in contrast to the number types
// checked below.
struct Labelled
{
    int value = 0;
};
// With number elements, a label in braces could silently become an array of one number instead of
// an empty array under that label.
static_assert(!BracedFromLabel<dynamic_array<int>>);
static_assert(!BracedFromLabel<dynamic_array<uint8_t>>);
static_assert(!BracedFromLabel<dynamic_array<float>>);
// Elements a label does not convert to take the label in braces, as always.
static_assert(BracedFromLabel<dynamic_array<Labelled>>);
static_assert(BracedFromLabel<dynamic_array<EngineString>>);

TEST(DynamicArray, NumbersInBracesAreElementsAndALabelInParenthesesIsTheLabel)
{
    const dynamic_array<int> numbers {1, 2, 3};
    EXPECT_EQ(3u, numbers.size());
    const dynamic_array<int> labelled(kMemTempAlloc);
    EXPECT_TRUE(labelled.empty());
    EXPECT_EQ(kMemTempAlloc, labelled.get_memory_label());
    const dynamic_array<Labelled> braced {kMemTempAlloc};
    EXPECT_TRUE(braced.empty());
    EXPECT_EQ(kMemTempAlloc, braced.get_memory_label());
}

TEST(DynamicArray, GrowthDoublesUnlessExact)
{
    struct Case
    {
        size_t resizeTo;
        bool exact;
        size_t capacity;
    };
    // All start from capacity 4: 5 doubles it to 8, 9 exceeds the doubled 8 and gets exactly 9, an
    // exact 5 gets 5, 3 fits and leaves 4, and 8 just meets the doubled size.
    const Case cases[] = {{5, false, 8}, {9, false, 9}, {5, true, 5}, {3, false, 4}, {8, false, 8}};
    for (const Case& c : cases)
    {
        dynamic_array<int> array = WithCapacity(4);
        ASSERT_EQ(4u, array.capacity());
        array.resize_uninitialized(c.resizeTo, c.exact);
        EXPECT_EQ(c.resizeTo, array.size());
        EXPECT_EQ(c.capacity, array.capacity()) << c.resizeTo << (c.exact ? " exact" : "");
    }
}

TEST(DynamicArray, PushBackDoublesFromOne)
{
    dynamic_array<uint16_t> array(kMemDefault);
    // The capacity after each push: it changes at the first, second, third, fifth and ninth
    // element, when the previous capacity is used up.
    size_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (size_t i = 0; i < 9; ++i)
    {
        array.push_back(uint16_t(i));
        EXPECT_EQ(expected[i], array.capacity()) << i;
    }
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(i, array[i]);
}

TEST(DynamicArray, DataComesFromTheAllocatorOfItsLabel)
{
    dynamic_array<float> array(kMemTexture);
    array.resize(10);
    EXPECT_TRUE(AllocatorOf(kMemTexture)->OwnsBlock(array.data()));
    EXPECT_EQ(kMemTexture, array.get_memory_label());
    // Counted while the array holds its block, so clear_dealloc has to bring the count down by
    // one.
    const size_t before = AllocatorOf(kMemTexture)->GetAllocationCount();
    array.clear_dealloc();
    EXPECT_EQ(before - 1, AllocatorOf(kMemTexture)->GetAllocationCount());
    EXPECT_EQ(nullptr, array.data());
    EXPECT_EQ(0u, array.capacity());
}

TEST(DynamicArray, FillRules)
{
    dynamic_array<int> array(kMemDefault);
    array.resize_initialized(3, 7);
    // Only the three new elements get the 9; the first three keep their 7.
    array.resize_initialized(6, 9);
    const int filled[] = {7, 7, 7, 9, 9, 9};
    ASSERT_EQ(6u, array.size());
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(filled[i], array[i]);
    const size_t capacity = array.capacity();
    // Shrinking keeps the storage. Growing back to 4 then reuses it, and element 3, which held 9
    // before, has to read as 0.
    array.resize(2);
    EXPECT_EQ(2u, array.size());
    EXPECT_EQ(capacity, array.capacity());
    array.resize(4);
    EXPECT_EQ(0, array[3]);

    dynamic_array<uint8_t> bytes(kMemDefault);
    bytes.resize_initialized(5, 0xAB, true);
    EXPECT_EQ(5u, bytes.capacity());
    EXPECT_EQ(0xAB, bytes[4]);
}

TEST(DynamicArray, ExternalMemoryIsNeverFreedAndIsCopiedOnGrowth)
{
    int external[4] = {1, 2, 3, 4};
    const size_t before = AllocatorOf(kMemDefault)->GetAllocationCount();

    dynamic_array<int> view(kMemDefault);
    view.assign_external(external, external + 4);
    EXPECT_FALSE(view.owns_data());
    EXPECT_EQ(4u, view.capacity());
    EXPECT_EQ(external, view.data());
    // Clearing a view must leave the outside memory alone; the unchanged allocation count shows
    // that the view never took a block of its own either.
    view.clear_dealloc();
    EXPECT_EQ(before, AllocatorOf(kMemDefault)->GetAllocationCount());

    dynamic_array<int> growing(kMemDefault);
    growing.assign_external(external, external + 4);
    // The view is full at 4, so the push copies the elements into an owned block of doubled
    // capacity 8. The outside array keeps its values.
    growing.push_back(5);
    EXPECT_TRUE(growing.owns_data());
    EXPECT_NE(external, growing.data());
    EXPECT_EQ(8u, growing.capacity());
    EXPECT_EQ(before + 1, AllocatorOf(kMemDefault)->GetAllocationCount());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(i + 1, growing[size_t(i)]);
    EXPECT_EQ(4, external[3]);
}

TEST(DynamicArray, InsertAndErase)
{
    dynamic_array<int> array {{1, 2, 3, 4, 5}, kMemDefault};
    // Erasing index 1 leaves 1, 3, 4, 5; erasing indexes 2 and 3 of that leaves 1, 3.
    array.erase(array.begin() + 1);
    array.erase(array.begin() + 2, array.begin() + 4);
    ASSERT_EQ(2u, array.size());
    EXPECT_EQ(1, array[0]);
    EXPECT_EQ(3, array[1]);

    // Gives 1, 9, 3, which is then inserted in front of itself. The source range lies in storage
    // that the insertion moves or reallocates, so it must still be read with its old values.
    array.insert(array.begin() + 1, 9);
    // Inserting a range of the array itself.
    array.insert(array.begin(), array.begin(), array.end());
    const int expected[] = {1, 9, 3, 1, 9, 3};
    ASSERT_EQ(6u, array.size());
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], array[i]);

    // Appending an element of the array itself while it grows.
    dynamic_array<int> self(kMemDefault);
    self.push_back(42);
    // The capacities are 1 and then 2, so both of these pushes reallocate while their argument
    // refers to an element in the old block.
    self.push_back(self[0]);
    self.push_back(self[1]);
    EXPECT_EQ(42, self[2]);
}

TEST(DynamicArray, CopyUnderALabelReservesExactly)
{
    dynamic_array<int> source(kMemDefault);
    for (int i = 0; i < 5; ++i)
        source.push_back(i);
    ASSERT_EQ(8u, source.capacity());

    // The source holds 5 elements in a capacity of 8; the copy takes room for the 5 alone.
    dynamic_array<int> copy(source, kMemTexture);
    EXPECT_EQ(kMemTexture, copy.get_memory_label());
    EXPECT_EQ(5u, copy.capacity());
    EXPECT_TRUE(AllocatorOf(kMemTexture)->OwnsBlock(copy.data()));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(i, copy[size_t(i)]);

    dynamic_array<int> plain(source);
    EXPECT_EQ(kMemDefault, plain.get_memory_label());

    // The moved-from array is left empty with a null data pointer, which the checks below read on
    // purpose.
    dynamic_array<int> moved(std::move(plain));
    EXPECT_EQ(5u, moved.size());
    EXPECT_EQ(0u, plain.size());
    EXPECT_EQ(nullptr, plain.data());

    dynamic_array<int> other(kMemTexture);
    // The target keeps its own label, and its data must belong to that label's allocator, although
    // the elements come from an array under kMemDefault.
    other = std::move(moved);
    EXPECT_EQ(kMemTexture, other.get_memory_label());
    EXPECT_TRUE(AllocatorOf(kMemTexture)->OwnsBlock(other.data()));
    EXPECT_EQ(4, other[4]);
}

TEST(DynamicArray, EqualityComparesElementsOnly)
{
    dynamic_array<int> a(kMemDefault);
    a.push_back(1);
    a.push_back(2);
    dynamic_array<int> b(kMemTexture);
    b.push_back(1);
    b.push_back(2);
    EXPECT_TRUE(a == b);
    int outside[] = {1, 2};
    // A view of outside memory equals an owning array with the same elements; neither label nor
    // ownership counts.
    dynamic_array<int> view;
    view.assign_external(outside, outside + 2);
    EXPECT_TRUE(a == view);
    b.push_back(3);
    EXPECT_FALSE(a == b);
    // Back to equal lengths, so the next difference is in an element and not in the size.
    b.pop_back();
    b[1] = 5;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
}

TEST(DynamicArray, ElementsWithDestructorsAreBalanced)
{
    // Watches the allocator behind kMemString, not the one holding the array's elements, so the
    // count shows whether the strings' own memory is given back.
    BaseAllocator* strings = AllocatorOf(kMemString);
    const size_t before = strings->GetAllocationCount();
    {
        dynamic_array<EngineString> names(kMemDefault);
        for (int i = 0; i < 20; ++i)
            names.emplace_back("a name longer than the inline buffer");
        // 20 names less 5 erased and plus 1 inserted make 16, which the resize cuts to 10. Each
        // step moves or destroys strings, and a missed or doubled destructor would upset the final
        // count.
        names.erase(names.begin() + 3, names.begin() + 8);
        names.insert(names.begin(), EngineString("inserted and also long enough for the heap"));
        names.resize(10);
        EXPECT_EQ(10u, names.size());
        EXPECT_STREQ("inserted and also long enough for the heap", names[0].c_str());
        EXPECT_STREQ("a name longer than the inline buffer", names[9].c_str());
        names.pop_back();
    }
    EXPECT_EQ(before, strings->GetAllocationCount());
}

namespace
{
struct AbortSeen
{
    std::string reason;
};

// Throwing leaves the abort path and carries the reason back to the test, where it can be checked.
void ThrowOnAbort(const char* reason)
{
    throw AbortSeen {reason};
}
}

TEST(DynamicArray, GrowthThatCannotBeServedEndsThroughTheAbortPath)
{
    const plat::AbortHook previous = plat::SetAbortHook(ThrowOnAbort);
    dynamic_array<int> array(kMemDefault);
    array.push_back(3);
    // With 4-byte elements, SIZE_MAX / 8 asks for about half the address range, a size that is
    // representable but cannot be served; SIZE_MAX / 2 overflows when multiplied into bytes.
    for (size_t count : {SIZE_MAX / 8, SIZE_MAX / 2})
    {
        try
        {
            array.reserve(count);
            // Reached only when reserve returns. It records the failure without leaving the test,
            // so the previous hook is still put back.
            ADD_FAILURE() << count;
        }
        catch (const AbortSeen& seen)
        {
            EXPECT_NE(std::string::npos, seen.reason.find("dynamic_array")) << seen.reason;
        }
    }
    plat::SetAbortHook(previous);
    // The failed reservations must leave the array as it was, with its one element.
    ASSERT_EQ(1u, array.size());
    EXPECT_EQ(3, array[0]);
}
