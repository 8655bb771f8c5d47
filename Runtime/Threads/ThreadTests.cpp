/*
 * Tests a Thread record through its life: defaults, start, quit request, join and reuse. Most
 * tests run a small routine that notes what the new thread sees of itself, or one that loops until
 * asked to quit, and check the results after WaitForExit. That join is also what makes the plain,
 * unsynchronised result fields readable from the test's thread.
 */
#include "Runtime/Threads/Thread.h"

#include "Platform/Core/threads/Semaphore.h"
#include "Platform/Core/threads/Symbols.h"
#include "Platform/Core/threads/ThreadCreation.h"
#include "Platform/Core/threads/ThreadNaming.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
TEST(Thread, NewRecordHasItsDefaults)
{
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    EXPECT_EQ(2, thread.GetPriority());
    EXPECT_EQ(65536u, thread.GetTempAllocatorSize());
    EXPECT_EQ(nullptr, thread.GetName());
}

struct Observed
{
    std::string fullName;
    char kernelName[32] = {};
    size_t tempBlock = 0;
    bool tempBeforeRoutineActive = false;
    // This and the next field start at values that no test expects, so a routine that never ran is
    // noticed.
    int qosClass = -1;
    bool isMain = true;
};

// These properties belong to the calling thread, so they are gathered inside the routine and not
// through the record.
void* Observe(void* data)
{
    Observed* observed = static_cast<Observed*>(data);
    observed->fullName = plat::GetCurrentThreadName();
    pthread_getname_np(pthread_self(), observed->kernelName, sizeof(observed->kernelName));
    // Without a temporary allocator on this thread, the size stays 0 and the comparison in the
    // test fails.
    if (StackAllocator* stack = TLSAllocator<StackAllocator>::GetThreadAllocator())
        observed->tempBlock = stack->GetReservedBytes();
    observed->qosClass = plat::GetCurrentThreadQosClass();
    observed->isMain = Thread::CurrentThreadIsMainThread();
    return observed;
}

TEST(Thread, RunsWithItsNameTemporaryBlockAndResult)
{
    Observed observed;
    Thread thread;
    thread.SetName("ZizavGfxDeviceWorker");
    thread.SetTempAllocatorSize(256 * 1024);
    thread.Run(Observe, &observed);
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ("ZizavGfxDeviceWorker", observed.fullName);
    // Linux keeps 15 characters and a terminator, so the 20-character name is cut here while the
    // full name above is not.
    EXPECT_STREQ("ZizavGfxDeviceW", observed.kernelName);
    EXPECT_EQ(256u * 1024u, observed.tempBlock);
    EXPECT_FALSE(observed.isMain);
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
}

TEST(Thread, RecordRunsAgainAfterItsRoutineReturned)
{
    Observed first;
    Observed second;
    Thread thread;
    thread.Run(Observe, &first);
    // Run joins the earlier thread before it reuses the record, so the first result is complete
    // and its handle is not lost.
    thread.Run(Observe, &second);
    thread.WaitForExit();
    EXPECT_EQ(65536u, first.tempBlock);
    EXPECT_EQ(65536u, second.tempBlock);
    EXPECT_FALSE(thread.GetPlatformThread().HasHandle());
}

TEST(Thread, TemporaryBlockIsReleasedWhenTheRoutineReturns)
{
    // The thread gives its block back after its running flag drops, so only the join, not
    // IsRunning, guarantees that the two figures can be compared.
    size_t before = GetMemoryManager().GetAllocatorForLabel(kMemTempAlloc)->GetReservedBytes();
    Observed observed;
    Thread thread;
    thread.Run(Observe, &observed);
    thread.WaitForExit();
    EXPECT_EQ(65536u, observed.tempBlock);
    EXPECT_EQ(before, GetMemoryManager().GetAllocatorForLabel(kMemTempAlloc)->GetReservedBytes());
}

TEST(Thread, WithoutTheNamingFunctionTheThreadStaysUnnamed)
{
    plat::SetSymbolAbsent("pthread_setname_np", true);
    Observed observed;
    Thread thread;
    thread.SetName("BackgroundWorker");
    thread.Run(Observe, &observed);
    thread.WaitForExit();
    // Restored only after the join, because the thread looks the function up while it starts.
    plat::SetSymbolAbsent("pthread_setname_np", false);
    EXPECT_EQ("", observed.fullName);
}

TEST(Thread, DefaultStackGetsTheQosClassOfItsPriorityAndAGivenStackNone)
{
    struct Case
    {
        int priority;
        uint32_t stackSize;
        int qosClass;
    };
    // Index 9 is out of range and gets the same class as 2. The last two rows give a stack size,
    // for which Create sets no class, so even index 5 reads 0.
    const Case cases[] = {
        {0, 0, 0x09},
        {1, 0, 0x11},
        {2, 0, 0x15},
        {3, 0, 0x15},
        {4, 0, 0x19},
        {5, 0, 0x21},
        {9, 0, 0x15},
        {2, 128 * 1024, 0},
        {5, 128 * 1024, 0},
    };
    for (const Case& c : cases)
    {
        Observed observed;
        Thread thread;
        // Before Run this only stores the index; Create reads it when it picks the class.
        thread.SetPriority(c.priority);
        thread.Run(Observe, &observed, c.stackSize);
        thread.WaitForExit();
        EXPECT_EQ(c.qosClass, observed.qosClass) << c.priority << " " << c.stackSize;
    }
}

// TargetPriority is plain arithmetic on its arguments, so the range is given here and does not
// depend on the system's policy.
TEST(Thread, PriorityIndexMapsToSchedulingPriority)
{
    struct Case
    {
        int index;
        int expected;
    };
    // Creation priority 31, range 15 to 47.
    const Case cases[] = {{0, 15}, {1, 23}, {2, 31}, {3, 15}, {4, 47}, {5, 47}, {7, 15}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, PlatformThread::TargetPriority(c.index, 31, 15, 47)) << c.index;
}

// Declared before the Thread in each test and so destroyed after it: the semaphore outlives the
// routine that signals it.
struct Gate
{
    plat::Semaphore* started = plat::Semaphore::Create(0);
    ~Gate() { plat::Semaphore::Release(started); }
    Thread* thread = nullptr;
};

void* RunUntilQuit(void* data)
{
    Gate* gate = static_cast<Gate*>(data);
    // Tells the test that the routine itself has begun; IsRunning cannot, since Run sets that flag
    // before the thread exists.
    gate->started->Signal();
    while (!gate->thread->IsQuitSignaled())
        std::this_thread::yield();
    return nullptr;
}

TEST(Thread, RunningUntilTheRoutineReturnsAndQuitOnWaitForExit)
{
    Gate gate;
    Thread thread;
    // Set before Run, because the routine reads the pointer as soon as it has signalled.
    gate.thread = &thread;
    thread.Run(RunUntilQuit, &gate);
    gate.started->Wait();
    EXPECT_TRUE(thread.IsRunning());
    // Passing true raises the quit request before joining; without it the routine would loop and
    // the join would never return.
    thread.WaitForExit(true);
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, SignalQuitIsSeenByTheRoutine)
{
    Gate gate;
    Thread thread;
    gate.thread = &thread;
    thread.Run(RunUntilQuit, &gate);
    gate.started->Wait();
    thread.SignalQuit();
    // Passing false leaves SignalQuit as the only thing that can end the loop.
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsRunning());
}

// Filled by the callback and read by the test only after the thread was joined.
std::vector<std::string> s_Errors;

void CollectErrors(const LogEntryData& entry, LogType type, bool)
{
    if (type == kLogTypeError)
        s_Errors.push_back(entry.message);
}

int Quiet(int, const char*, va_list)
{
    return 0;
}

void* JoinSelf(void* data)
{
    static_cast<Thread*>(data)->WaitForExit(false);
    return nullptr;
}

TEST(Thread, JoiningItselfIsLoggedAndDoesNotWait)
{
    s_Errors.clear();
    RegisterLogCallback(CollectErrors);
    SetConsoleHook(Quiet);
    Thread thread;
    thread.SetName("Self");
    thread.Run(JoinSelf, &thread);
    // The flag drops inside the routine's own WaitForExit, after the message is logged, so this
    // loop can end while the thread is still finishing.
    while (thread.IsRunning())
        std::this_thread::yield();
    // The routine's own join cleared only the flag; the handle is joined here.
    thread.WaitForExit(false);
    // The hooks come off before the checks, because a failing ASSERT_EQ leaves the test at once.
    SetConsoleHook(nullptr);
    UnregisterLogCallback(CollectErrors);
    ASSERT_EQ(1u, s_Errors.size());
    EXPECT_EQ("***Thread 'Self' tried to join itself!***", s_Errors[0]);
}

TEST(Thread, MainThreadIdentity)
{
    // Holds because main records its own thread before it runs the tests.
    EXPECT_TRUE(pthread_equal(Thread::GetMainThreadID(), Thread::GetCurrentThreadID()));
    bool otherIsMain = true;
    // A std::thread has no Thread record, which shows that the answer rests on the pthread
    // identity alone.
    std::thread([&] { otherIsMain = Thread::CurrentThreadIsMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
}
}
