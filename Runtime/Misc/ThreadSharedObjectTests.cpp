/*
 * Checks that references dropped from several threads leave the object alive until the last one
 * goes, using a destructor that counts its runs.
 */
#include "Runtime/Misc/ThreadSharedObject.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
int s_Destroyed;

class Operation : public ThreadSharedObject<Operation>
{
public:
    Operation(MemLabelId label, int tag)
        : ThreadSharedObject<Operation>(label), tag(tag) {}
    ~Operation() override { ++s_Destroyed; }
    int tag;
};
}

TEST(ThreadSharedObject, LastReleaseDestroysAndFrees)
{
    s_Destroyed = 0;
    Operation* operation = NewSharedObject<Operation>(kMemDefault, 5);
    EXPECT_EQ(1, operation->GetReferenceCount());
    EXPECT_EQ(kMemDefault, operation->GetMemoryLabel());

    std::vector<std::thread> threads;
    // All four references are taken before a thread starts, so the count goes from 1 to 5 and
    // cannot reach 0 in the threads.
    for (int i = 0; i < 4; ++i)
        operation->Retain();
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([operation] { operation->Release(); });
    // Joining first makes the count and s_Destroyed final before they are read.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, operation->GetReferenceCount());
    EXPECT_EQ(0, s_Destroyed);

    operation->Release();
    EXPECT_EQ(1, s_Destroyed);

    WeakPtrSharedData* shared = NewSharedObject<WeakPtrSharedData>(kMemAudio);
    shared->Release();
}
