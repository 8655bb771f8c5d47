/*
 * Checks that ReleaseRefcountedData nulls the pointer it is given on each release, but destroys
 * the block only with the last reference.
 */
#include "Runtime/Utilities/RefcountedData.h"

#include <gtest/gtest.h>

namespace
{
struct Counted : RefcountedData
{
    explicit Counted(int* destroyed)
        : destroyed(destroyed) {}
    void DestroyData() override
    {
        ++*destroyed;
        delete this;
    }
    // Points outside the block, so the tally can still be read after the block deletes itself.
    int* destroyed;
};

TEST(RefcountedData, ReleasingOneOfTwoReferencesKeepsTheBlockAndClearsTheReference)
{
    int destroyed = 0;
    Counted* first = new Counted(&destroyed);
    Counted* second = first;
    // Copying the pointer counts nothing; this raises the count from 1 to 2 to match the two
    // pointers.
    second->AddRef();
    ReleaseRefcountedData(second);
    EXPECT_EQ(nullptr, second);
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(1, first->GetRefCount());
    ReleaseRefcountedData(first);
    EXPECT_EQ(nullptr, first);
    EXPECT_EQ(1, destroyed);
}

TEST(RefcountedData, ReleasingNoReferenceDoesNothing)
{
    Counted* none = nullptr;
    ReleaseRefcountedData(none);
    EXPECT_EQ(nullptr, none);
}
} // namespace
