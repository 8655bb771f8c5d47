// The player booted on the default data set serves memory by label: once the memory manager is
// set up, each label is served by its allocator and a block comes from it, not from the
// bootstrap one; the main thread and each job worker (a thread named "Worker Thread") have
// temporary stacks of their own sizes, whose temporary blocks they serve; memory handed to jobs
// may live four frames, and a block kept longer is reported. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <iterator>
#include <string>

namespace labelled_memory_startup_tests
{
namespace
{
constexpr const char* kOldJobMemory = "JobTempAlloc has allocations that are more than 4 frames old";
constexpr int kJobs = 64;

struct StackSeen
{
    std::atomic<bool> ran {false};
    bool mainThread = false;
    size_t reserved = 0;
    bool ownsTemporaryBlock = false;
    char threadName[16] = {};
};

StackSeen s_Seen[kJobs];

void RecordStack(void*, unsigned index)
{
    StackSeen& seen = s_Seen[index];
    seen.mainThread = CurrentThread::IsMainThread();
    pthread_getname_np(pthread_self(), seen.threadName, sizeof(seen.threadName));
    if (StackAllocator* stack = t_ThreadStackAllocator)
    {
        seen.reserved = stack->GetReservedBytes();
        void* block = MemAlloc(64, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        seen.ownsTemporaryBlock = block != nullptr && stack->OwnsBlock(block);
        MemFree(block, kMemTempAlloc);
    }
    seen.ran.store(true);
}

size_t Occurrences(const std::string& text, const char* what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(LabelledMemoryStartup, BlocksComeByLabelFromTheirThreadsStacksAndOldJobMemoryIsReported)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootPlayer(harness));
    ASSERT_TRUE(harness.Frames(3));

    MemoryManager& manager = GetMemoryManager();
    ASSERT_TRUE(manager.IsReady());
    // Each label is served by its allocator; the bootstrap allocator keeps one label only.
    struct Assignment
    {
        MemLabelId label;
        const char* allocator;
    };
    const Assignment assignments[] = {
        {kMemTempAlloc, "ALLOC_TEMP_THREAD"},
        {kMemTempJobAlloc, "ALLOC_TEMP_JOB"},
        {kMemTempBackgroundJobAlloc, "ALLOC_TEMP_BACKGROUND_JOB"},
        {kMemNewDelete, "IOS new_delete"},
        {kMemDynamicGeometry, "ALLOC_GFX"},
        {kMemTexture, "ALLOC_GFX"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT"},
        {kMemDefault, "ALLOC_DEFAULT"},
        {kMemPermanent, "ALLOC_DEFAULT"},
        {kMemTempOverflow, "ALLOC_DEFAULT"},
        {kMemPhysics, "ALLOC_DEFAULT"},
    };
    for (const Assignment& a : assignments)
    {
        BaseAllocator* allocator = manager.GetAllocatorForLabel(a.label);
        ASSERT_NE(allocator, nullptr) << GetMemLabelName(a.label);
        EXPECT_STREQ(allocator->GetName(), a.allocator) << GetMemLabelName(a.label);
        EXPECT_NE(allocator, manager.GetBootstrapAllocator()) << GetMemLabelName(a.label);
    }
    EXPECT_EQ(manager.GetAllocatorForLabel(MemLabelId(126)), manager.GetBootstrapAllocator());
    EXPECT_EQ(manager.GetSubstituteLabel(kMemTempAlloc), kMemTempJobAlloc);
    const char* const created[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "ALLOC_TEMP_BACKGROUND_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"};
    ASSERT_EQ(manager.GetAllocatorCount(), int(std::size(created)));
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
        EXPECT_STREQ(manager.GetAllocator(i)->GetName(), created[i]) << i;

    // Once the manager is ready, a label's block is its own allocator's.
    BaseAllocator* bootstrap = manager.GetBootstrapAllocator();
    ASSERT_NE(bootstrap, nullptr);
    for (MemLabelId label : {kMemDefault, kMemPermanent, kMemPhysics})
    {
        void* block = MemAlloc(48, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
        ASSERT_NE(block, nullptr) << GetMemLabelName(label);
        BaseAllocator* owner = manager.FindOwningAllocator(block);
        EXPECT_EQ(owner, manager.GetAllocatorForLabel(label)) << GetMemLabelName(label);
        EXPECT_NE(owner, bootstrap) << GetMemLabelName(label);
        MemFree(block, label);
    }

    // The main thread's temporary stack is 1 MiB, each job worker's 256 KiB; each thread's
    // temporary blocks come from its own stack.
    StackAllocator* mainStack = t_ThreadStackAllocator;
    ASSERT_NE(mainStack, nullptr);
    EXPECT_EQ(mainStack->GetReservedBytes(), size_t(1024 * 1024));
    ASSERT_GT(GetJobQueueWorkerCount(), 0);
    // The main thread only looks at the fence, so that it runs none of the jobs itself.
    JobFence fence;
    ScheduleJobRange(fence, &RecordStack, nullptr, kJobs, nullptr);
    for (int i = 0; i < 20000 && !IsFenceDone(fence); ++i)
        Thread::Sleep(0.0005);
    ASSERT_TRUE(IsFenceDone(fence));
    CompleteFence(fence);
    for (int i = 0; i < kJobs; ++i)
    {
        const StackSeen& seen = s_Seen[i];
        ASSERT_TRUE(seen.ran.load()) << i;
        EXPECT_FALSE(seen.mainThread) << i;
        EXPECT_TRUE(seen.ownsTemporaryBlock) << i;
        EXPECT_EQ(seen.reserved, size_t(kJobQueueTempAllocatorSize)) << i;
        EXPECT_STREQ(seen.threadName, "Worker Thread") << i;
    }

    // Job memory freed within four frames passes unremarked; a block held past them is reported.
    void* brief = nullptr;
    ASSERT_TRUE(harness.Step([&] { brief = MemAlloc(256, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__); }));
    ASSERT_NE(brief, nullptr);
    ASSERT_TRUE(harness.Frames(3));
    ASSERT_TRUE(harness.Step([&] { MemFree(brief, kMemTempJobAlloc); }));
    ASSERT_TRUE(harness.Frames(6));
    EXPECT_EQ(Occurrences(harness.StdoutText(), kOldJobMemory), 0u);

    void* kept = nullptr;
    ASSERT_TRUE(harness.Step([&] { kept = MemAlloc(256, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__); }));
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(harness.Frames(6));
    EXPECT_EQ(Occurrences(harness.StdoutText(), kOldJobMemory), 1u);
    ASSERT_TRUE(harness.Step([&] { MemFree(kept, kMemTempJobAlloc); }));
    ASSERT_TRUE(harness.Frames(6));
    EXPECT_EQ(Occurrences(harness.StdoutText(), kOldJobMemory), 1u);

    ASSERT_TRUE(harness.ResignActive());
    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
}
