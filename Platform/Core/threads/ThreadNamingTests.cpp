/*
 * Exercises thread naming, class hand-over and symbol lookup on real threads. Helper routines run
 * inside the new thread and report back through a struct, a pipe or the thread's return value, and
 * the tests compare this with what the registry answers from outside. Names are checked twice, as
 * the kernel holds them and as the platform keeps them in full.
 */
#include "Platform/Core/threads/Symbols.h"
#include "Platform/Core/threads/ThreadCreation.h"
#include "Platform/Core/threads/ThreadNaming.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{
std::string KernelName(pthread_t thread)
{
    // Zero-filled, so a failed query reads as an empty name; 64 bytes is well above the 16 Linux
    // needs for a name and its terminator.
    char name[64] = {};
    pthread_getname_np(thread, name, sizeof(name));
    return name;
}

struct NamingResult
{
    const char* name;
    std::string full;
    std::string kernel;
};

void* NameSelf(void* data)
{
    NamingResult* result = static_cast<NamingResult*>(data);
    EXPECT_EQ(0, plat::SetCurrentThreadName(result->name));
    result->full = plat::GetCurrentThreadName();
    result->kernel = KernelName(pthread_self());
    return nullptr;
}

// The new thread writes into this function's local result, so the join must come before the
// return: it keeps the struct alive for the thread and makes its strings ready to read.
NamingResult RunNamed(const char* name)
{
    NamingResult result {name, {}, {}};
    pthread_t thread;
    EXPECT_EQ(0, plat::CreateThread(&thread, nullptr, NameSelf, &result));
    pthread_join(thread, nullptr);
    return result;
}

TEST(PlatThreadNaming, LongNamesAreCutForTheKernelOnly)
{
    struct Case
    {
        const char* name;
        const char* kernel;
    };
    // "ZizavGfxDeviceWorker" has 20 bytes and keeps 15, ending at the "W". In the last case the
    // cut at 15 falls on the continuation byte 0xA9, so it steps back to 14 and drops 0xC3 as
    // well.
    const Case cases[] = {
        {"Worker Thread", "Worker Thread"},
        {"ZizavGfxDeviceWorker", "ZizavGfxDeviceW"},
        {"BatchDeleteObjects", "BatchDeleteObje"},
        // A two-byte character straddling byte 15 is left out whole.
        {"Fourteen bytes\xC3\xA9tc", "Fourteen bytes"},
    };
    for (const Case& c : cases)
    {
        NamingResult result = RunNamed(c.name);
        EXPECT_EQ(c.name, result.full);
        EXPECT_EQ(c.kernel, result.kernel) << c.name;
    }
}

// Names itself, reports over one pipe and then blocks on the other, which keeps the thread alive
// and named while the test queries it.
void* WaitOnPipe(void* data)
{
    plat::SetCurrentThreadName("AsyncReadManager worker");
    int* fds = static_cast<int*>(data);
    char byte;
    EXPECT_EQ(1, write(fds[1], "r", 1));
    EXPECT_EQ(1, read(fds[2], &byte, 1));
    return nullptr;
}

TEST(PlatThreadNaming, OtherThreadsAreQueriedByHandleAndForgottenAtExit)
{
    int ready[2];
    int go[2];
    ASSERT_EQ(0, pipe(ready));
    ASSERT_EQ(0, pipe(go));
    // The thread writes to index 1 and reads from index 2; index 0 is the test's own end.
    int fds[3] = {ready[0], ready[1], go[0]};
    pthread_t thread;
    ASSERT_EQ(0, plat::CreateThread(&thread, nullptr, WaitOnPipe, fds));
    char byte;
    // This read returns once the thread has written its byte, which it does after naming itself,
    // so the query below cannot come too early.
    ASSERT_EQ(1, read(ready[0], &byte, 1));
    EXPECT_EQ("AsyncReadManager worker", plat::GetThreadName(thread));
    ASSERT_EQ(1, write(go[1], "g", 1));
    pthread_join(thread, nullptr);
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        close(fd);
    // The handle is no longer a live thread here; it is used purely as a lookup key, and
    // Trampoline has already erased its entry.
    EXPECT_EQ("", plat::GetThreadName(thread));
}

TEST(PlatThreadNaming, ThreadsStartedElsewhereAreForgottenAtExitToo)
{
    pthread_t handle {};
    std::string seen;
    // A std::thread does not pass through Trampoline, so the name can go only by the thread-local
    // destructor that SetCurrentThreadName sets up.
    std::thread worker([&] {
        plat::SetCurrentThreadName("TaskDispatcher working thread");
        handle = pthread_self();
        seen = plat::GetCurrentThreadName();
    });
    worker.join();
    EXPECT_EQ("TaskDispatcher working thread", seen);
    EXPECT_EQ("", plat::GetThreadName(handle));
}

void* ReportQos(void*)
{
    // The class travels as the thread's return value, widened to pointer size here and narrowed
    // again in RunWithAttr.
    return reinterpret_cast<void*>(static_cast<intptr_t>(plat::GetCurrentThreadQosClass()));
}

int RunWithAttr(pthread_attr_t* attr)
{
    pthread_t thread;
    EXPECT_EQ(0, plat::CreateThread(&thread, attr, ReportQos, nullptr));
    void* result = nullptr;
    pthread_join(thread, &result);
    return static_cast<int>(reinterpret_cast<intptr_t>(result));
}

TEST(PlatThreadCreation, QosClassOnTheAttributesReachesTheThreadOnce)
{
    using SetQos = int (*)(pthread_attr_t*, int, int);
    SetQos setQos = reinterpret_cast<SetQos>(plat::LookupSymbol("pthread_attr_set_qos_class_np"));
    ASSERT_NE(nullptr, setQos);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    EXPECT_EQ(0, setQos(&attr, plat::kQosClassUtility, 0));
    EXPECT_EQ(plat::kQosClassUtility, RunWithAttr(&attr));
    // The same attributes without a new setQos call: the first creation consumed the record, so
    // this thread has no class.
    EXPECT_EQ(plat::kQosClassUnspecified, RunWithAttr(&attr));
    // 0x42 is not among the known classes, so it is refused and nothing is recorded.
    EXPECT_EQ(EINVAL, setQos(&attr, 0x42, 0));
    pthread_attr_destroy(&attr);
    EXPECT_EQ(plat::kQosClassUnspecified, RunWithAttr(nullptr));
}

TEST(PlatSymbols, EntriesCanBeMarkedAbsent)
{
    EXPECT_NE(nullptr, plat::LookupSymbol("pthread_setname_np"));
    plat::SetSymbolAbsent("pthread_setname_np", true);
    EXPECT_EQ(nullptr, plat::LookupSymbol("pthread_setname_np"));
    // The mark is process-wide and would otherwise outlast this test.
    plat::SetSymbolAbsent("pthread_setname_np", false);
    EXPECT_NE(nullptr, plat::LookupSymbol("pthread_setname_np"));
    EXPECT_EQ(nullptr, plat::LookupSymbol("no_such_function"));
    EXPECT_EQ(nullptr, plat::LookupSymbol(nullptr));
}
}
