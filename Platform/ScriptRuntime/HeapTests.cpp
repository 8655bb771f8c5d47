/*
 * Tests the script heap against the real collector: handles, strings, arrays, boxes, attached
 * threads, marker threads and finalizers. The collector scans stacks conservatively, so garbage is
 * made on worker threads that exit before the main thread collects, and finalizer counts are
 * checked against ranges where some objects may linger. The finalizing classes report through
 * shared atomic counters, which a test resets after clearing out older garbage or before making
 * its own. Settings that outlive a test, such as the collection interval, CPU affinity and
 * GC_MARKERS, are put back by the test that changes them.
 */
#include <gc.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <sched.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/WorkerTesting.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibThreading.h"
#include "Platform/ScriptRuntime/RuntimeState.h"
#include "Platform/ScriptRuntime/TestClasses.h"

namespace finalizing
{

// Shared by all three classes below, so a test must reset it and know which classes it has
// dropped. It is atomic because finalizers run on whichever thread asks for them.
std::atomic<int> gFinalized {0};
// One object whose own finalization is watched: garbage of earlier collections may still be
// finalized in a later one, as the collector is conservative.
std::atomic<const void*> gWatched {nullptr};
std::atomic<bool> gWatchedFinalized {false};
// While set, finalizations on any other thread are counted.
std::atomic<std::thread::id> gAsker {};
std::atomic<int> gFinalizedElsewhere {0};

// Counts its finalizations; the subclass raises from its finalizer.
class Tracked : public System::Object
{
    DO2RUR_CLASS(Tracked, System::Object)
public:
    void Finalize() override
    {
        ++gFinalized;
        if (gWatched.load() == this)
            gWatchedFinalized = true;
        if (gAsker.load() != std::thread::id() && gAsker.load() != std::this_thread::get_id())
            ++gFinalizedElsewhere;
    }
    DO2RUR_END
};

// Its own definition does not ask for finalization; it gets that from Tracked. The test that drops
// 50 of each class expects more than 50 finalizations, which Tracked alone could not supply.
class Failing : public Tracked
{
    DO2RUR_CLASS(Failing, Tracked)
public:
    void Finalize() override
    {
        // Counts before raising, so a failed finalizer still shows in gFinalized.
        Tracked::Finalize();
        // The exception leaves Finalize and is swallowed by RunFinalizer, so the finalizers queued
        // after it still run.
        plat::do2rur::RaiseNullReference();
    }
    DO2RUR_END
};

// Finalize exists but the class did not ask for it.
class Untracked : public System::Object
{
    DO2RUR_CLASS(Untracked, System::Object)
public:
    // Counts as well, so that a finalizer run by mistake would show in the total.
    void Finalize() override { ++gFinalized; }
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterFinalizingAssembly, "Finalizing.dll") { a.Reg<Tracked>().Reg<Failing>().Reg<Untracked>(); }

} // namespace finalizing

DO2RUR_DEFINE(finalizing::Tracked, "Finalizing.dll", "Finalizing", "Tracked", .finalizable())
DO2RUR_DEFINE(finalizing::Failing, "Finalizing.dll", "Finalizing", "Failing")
DO2RUR_DEFINE(finalizing::Untracked, "Finalizing.dll", "Finalizing", "Untracked")

namespace
{

using plat::do2rur::Class;

Class* PartClass() { return game::Part::StaticClass(); }

// Only the two handle numbers travel back to the test. Returning the object pointers would put
// them on the main thread's stack, where the collector would find them and keep both objects
// alive.
struct Handles
{
    std::uint32_t weak = 0;
    std::uint32_t strong = 0;
};

// Made on a thread that then leaves: no stack or register of this thread still points at
// the objects, so only the handles can keep them.
Handles MakeObjectsElsewhere()
{
    Handles handles;
    std::thread worker([&] {
        // A thread has to be attached before it allocates, so that the collector knows its stack.
        do2rur_thread_attach(do2rur_domain_get());
        auto* dropped = static_cast<game::Part*>(do2rur_object_new(PartClass()));
        auto* kept = static_cast<game::Part*>(do2rur_object_new(PartClass()));
        kept->radius = 4.0f;
        // The string is reachable only through the part's label, so finding it later shows that
        // the collector traced from the strong slot through the object.
        kept->label = do2rur_string_new_wrapper("kept");
        handles.weak = do2rur_gchandle_new_weakref(dropped, 0);
        handles.strong = do2rur_gchandle_new(kept, 1);
        do2rur_thread_detach(do2rur_thread_current());
    });
    // The join makes the worker's writes to handles visible here and ends its stack before the
    // caller collects.
    worker.join();
    return handles;
}

TEST(ScriptGCHandles, WeakHandleIsClearedByACollectionWhileAStrongOneKeepsItsTarget)
{
    Handles handles = MakeObjectsElsewhere();
    do2rur_gc_collect(0);
    do2rur_gc_collect(0);
    EXPECT_EQ(do2rur_gchandle_get_target(handles.weak), nullptr);
    auto* kept = static_cast<game::Part*>(do2rur_gchandle_get_target(handles.strong));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->radius, 4.0f);
    EXPECT_EQ(kept->label->ToUtf8(), "kept");
    // The target is gone, but the slot stays in use until its handle is freed.
    do2rur_gchandle_free(handles.weak);
    do2rur_gchandle_free(handles.strong);
}

TEST(ScriptGCHandles, WeakHandleKeepsAReachableTarget)
{
    auto* object = do2rur_object_new(PartClass());
    std::uint32_t weak = do2rur_gchandle_new_weakref(object, 0);
    do2rur_gc_collect(0);
    // The comparison needs object after the collection, so this thread still holds a reference
    // while the collector runs.
    EXPECT_EQ(do2rur_gchandle_get_target(weak), object);
    do2rur_gchandle_free(weak);
}

TEST(ScriptGCHandles, FreedHandlesResolveToNullEvenWhenTheSlotIsReused)
{
    auto* first = do2rur_object_new(PartClass());
    auto* second = do2rur_object_new(PartClass());
    std::uint32_t handle = do2rur_gchandle_new(first, 1);
    EXPECT_NE(handle, 0u);
    EXPECT_NE(handle, 0xFFFFFFFFu);
    // Freeing raises the slot's generation and puts the slot on the free list. A strong handle to
    // slot 5 at generation 1 is 0x400005; the next one for that slot is 0x800005.
    do2rur_gchandle_free(handle);
    EXPECT_EQ(do2rur_gchandle_get_target(handle), nullptr);
    // The free list hands out the slot freed last, so this handle has the same index as the old
    // one and differs in its generation.
    std::uint32_t reused = do2rur_gchandle_new(second, 1);
    EXPECT_NE(reused, handle);
    EXPECT_EQ(do2rur_gchandle_get_target(handle), nullptr);
    EXPECT_EQ(do2rur_gchandle_get_target(reused), second);
    do2rur_gchandle_free(handle); // stale: no effect on the new owner of the slot
    EXPECT_EQ(do2rur_gchandle_get_target(reused), second);
    do2rur_gchandle_free(reused);
    // Index 0 is rejected outright. All ones decodes to kind 3, which no slot has, and to a page
    // far beyond those in the table.
    EXPECT_EQ(do2rur_gchandle_get_target(0), nullptr);
    EXPECT_EQ(do2rur_gchandle_get_target(0xFFFFFFFFu), nullptr);
    // A null target still takes a slot and gives a valid handle, which has to be freed like
    // another.
    std::uint32_t empty = do2rur_gchandle_new(nullptr, 1);
    EXPECT_EQ(do2rur_gchandle_get_target(empty), nullptr);
    do2rur_gchandle_free(empty);
}

TEST(ScriptStrings, Utf8AndUtf16RoundTrips)
{
    // The expected text coming back differs from the input only where the input is malformed: each
    // bad byte turns into U+FFFD, so the three bytes ED A0 80 give three of them. The literals are
    // split before "b" because a hex escape would otherwise take it as one more digit.
    struct Case
    {
        const char* utf8;
        std::u16string utf16;
        const char* back;
    } cases[] = {
        {"", u"", ""},
        {"plain", u"plain", "plain"},
        {"gr\xC3\xBC\xC3\x9F", u"gr\u00FC\u00DF", "gr\xC3\xBC\xC3\x9F"},
        {"\xE2\x82\xAC", u"\u20AC", "\xE2\x82\xAC"},
        {"\xF0\x9F\x9A\x97", u"\U0001F697", "\xF0\x9F\x9A\x97"},
        {"a\xFF"
         "b",
            u"a\uFFFDb", "a\xEF\xBF\xBD"
                         "b"},
        {"\xC3", u"\uFFFD", "\xEF\xBF\xBD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.back);
        System::String* text = do2rur_string_new_wrapper(c.utf8);
        // Length counts UTF-16 units, so U+1F697 counts as 2. The check is fatal because the next
        // lines read that many units.
        ASSERT_EQ(do2rur_string_length(text), static_cast<std::int32_t>(c.utf16.size()));
        EXPECT_EQ(std::u16string(do2rur_string_chars(text), c.utf16.size()), c.utf16);
        // The characters are followed by a terminator that the length leaves out.
        EXPECT_EQ(do2rur_string_chars(text)[c.utf16.size()], u'\0');
        char* utf8 = do2rur_string_to_utf8(text);
        EXPECT_STREQ(utf8, c.back);
        // The UTF-8 copy belongs to the caller, who must release it with do2rur_free.
        do2rur_free(utf8);
    }
    System::String* cut = do2rur_string_new_len("abcdef", 3);
    EXPECT_EQ(cut->ToUtf8(), "abc");
    // An explicit length keeps the embedded zero, which would end a plain C string after "a".
    System::String* withZero = do2rur_string_new_len("a\0b", 3);
    EXPECT_EQ(do2rur_string_length(withZero), 3);
    // A high surrogate with no low one after it cannot be encoded, so it turns into U+FFFD and the
    // "x" survives.
    char16_t units[] = {u'\xD83D', u'x'};
    EXPECT_EQ(do2rur_string_new_utf16(units, 2)->ToUtf8(), "\xEF\xBF\xBDx");
    EXPECT_EQ(do2rur_string_new_wrapper(nullptr), nullptr);
    EXPECT_TRUE(do2rur_string_new_wrapper("same")->Equals(do2rur_string_new_wrapper("same")));
    EXPECT_EQ(do2rur_string_new_wrapper("same")->GetHashCode(), do2rur_string_new_wrapper("same")->GetHashCode());
    EXPECT_FALSE(do2rur_string_new_wrapper("same")->Equals(do2rur_string_new_wrapper("other")));
}

TEST(ScriptArrays, NewArraysAreZeroFilledWithTheirElementClass)
{
    System::Array* numbers = do2rur_array_new(plat::do2rur::ClassOf<double>(), 5);
    EXPECT_EQ(do2rur_array_length(numbers), 5u);
    // Classes are compared by address, so asking for the rank 1 array class of double must give
    // the very class the new array has.
    EXPECT_EQ(do2rur_object_get_class(numbers), do2rur_array_class_get(plat::do2rur::ClassOf<double>(), 1));
    auto* typed = plat::do2rur::Array<double>::Of(numbers);
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ((*typed)[i], 0.0);

    auto* parts = plat::do2rur::NewArray<game::Part*>(3);
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((*parts)[i], nullptr);
    (*parts)[1] = plat::do2rur::New<game::Part>();
    do2rur_gc_collect(0);
    // The test never sets radius: 1.5 is what a new Part starts with, so memory reclaimed and
    // reused would show here.
    EXPECT_EQ((*parts)[1]->radius, 1.5f);
    EXPECT_EQ(do2rur_array_length(do2rur_array_new(PartClass(), 0)), 0u);
    // A length of 0 gives a real, empty array, while a null element class gives no array at all.
    EXPECT_EQ(do2rur_array_new(nullptr, 1), nullptr);
}

TEST(ScriptBoxes, ValuesAreCopiedAfterTheHeader)
{
    game::Vec3 value {1.0f, 2.0f, 3.0f};
    Do2rurObject* box = do2rur_value_box(game::Vec3::StaticClass(), &value);
    // Changing the source after boxing tells a copy from a reference: the box must still hold 1.0.
    value.x = 9.0f;
    EXPECT_EQ(do2rur_object_get_class(box), game::Vec3::StaticClass());
    EXPECT_EQ(static_cast<game::Vec3*>(do2rur_object_unbox(box))->x, 1.0f);
    // Unboxing returns a pointer into the box itself, just past its header, not a separate copy.
    EXPECT_EQ(static_cast<char*>(do2rur_object_unbox(box)) - reinterpret_cast<char*>(box),
        static_cast<std::ptrdiff_t>(plat::do2rur::layout::kBoxDataOffset));
    // Boxing a reference type gives the reference itself.
    Do2rurObject* part = do2rur_object_new(PartClass());
    // The call takes the address of the data, which for a reference type is the address of the
    // reference.
    EXPECT_EQ(do2rur_value_box(PartClass(), &part), part);
    // A value type's object is a zero box.
    Do2rurObject* zero = do2rur_object_new(game::Vec3::StaticClass());
    EXPECT_EQ(static_cast<game::Vec3*>(do2rur_object_unbox(zero))->z, 0.0f);
}

TEST(ScriptThreads, AttachDetachAndCurrent)
{
    EXPECT_NE(do2rur_thread_current(), nullptr);
    EXPECT_NE(do2rur_domain_get(), nullptr);
    // The worker only records what it saw. The expectations run on the main thread after the join,
    // which makes these plain bools readable without a lock.
    bool unknownBefore = false;
    bool attached = false;
    bool sameAgain = false;
    bool goneAfter = false;
    std::thread worker([&] {
        unknownBefore = do2rur_thread_current() == nullptr;
        Do2rurThread* thread = do2rur_thread_attach(do2rur_domain_get());
        attached = thread != nullptr && do2rur_thread_current() == thread;
        // Attaching twice gives the same thread record, and the single detach below undoes both.
        sameAgain = do2rur_thread_attach(do2rur_domain_get()) == thread;
        System::String* text = do2rur_string_new_wrapper("from a worker");
        // The string is held only by this worker, so the collection must scan the stack and
        // registers of the thread that started it.
        do2rur_gc_collect(0);
        attached = attached && text->ToUtf8() == "from a worker";
        do2rur_thread_detach(thread);
        goneAfter = do2rur_thread_current() == nullptr;
    });
    worker.join();
    EXPECT_TRUE(unknownBefore);
    EXPECT_TRUE(attached);
    EXPECT_TRUE(sameAgain);
    EXPECT_TRUE(goneAfter);
    // The main thread stays attached.
    do2rur_thread_detach(do2rur_thread_current());
    EXPECT_NE(do2rur_thread_current(), nullptr);
}

namespace
{
// The scheduler state of one of this process's threads ('S': asleep in the kernel).
char ThreadState(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The line reads "812 (name) S ...". The name may itself hold spaces and parentheses, so the
    // search is for the last one, and the state stands two characters after it.
    const std::size_t close = line.rfind(')');
    // A thread that has ended leaves no line to read and gives '?', which no caller mistakes for a
    // sleeping one.
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}
} // namespace

// The collector stops every attached thread, also one asleep on a lock the collecting thread
// holds (the engine's threads wait on each other's locks all the time).
TEST(ScriptThreads, ACollectionStopsAThreadWaitingForALockTheCollectorHolds)
{
    std::mutex lock;
    // Taken before the worker starts, so the worker is sure to block on it.
    std::unique_lock<std::mutex> held(lock);
    std::atomic<pid_t> waiter {0};
    bool stillReachable = false;
    std::thread worker([&] {
        Do2rurThread* thread = do2rur_thread_attach(do2rur_domain_get());
        System::String* text = do2rur_string_new_wrapper("kept by a waiting thread");
        // Published just before blocking; 0 means the worker has not got this far.
        waiter = static_cast<pid_t>(syscall(SYS_gettid));
        {
            std::lock_guard<std::mutex> wait(lock);
        }
        stillReachable = text->ToUtf8() == "kept by a waiting thread";
        do2rur_thread_detach(thread);
    });
    // Waits until the kernel reports the worker asleep. Collecting earlier could catch it still
    // running, which is not the case under test.
    while (waiter.load() == 0 || ThreadState(waiter.load()) != 'S')
        std::this_thread::yield();
    // The lock is still held here, so the worker cannot wake by getting it and must be stopped
    // where it sleeps.
    do2rur_gc_collect(0);
    held.unlock();
    worker.join();
    EXPECT_TRUE(stillReachable);
}

TEST(ScriptHeap, StressModeCollectsWhileObjectsStayReachable)
{
    // The interval is global and may come from DO2RUR_GC_STRESS, so the old value is kept and put
    // back rather than set to 0.
    unsigned before = plat::do2rur::CollectEvery();
    // With 2, each counted allocation that finds the running count odd collects before it takes
    // its memory. A collection can therefore fall while the newest part is held by the local next
    // alone and not yet linked.
    plat::do2rur::SetCollectEvery(2);
    auto* head = plat::do2rur::New<game::Part>();
    game::Part* tail = head;
    for (int i = 0; i < 200; ++i)
    {
        auto* next = plat::do2rur::New<game::Part>();
        next->label = do2rur_string_new_wrapper(std::to_string(i).c_str());
        tail->next = next;
        tail = next;
    }
    plat::do2rur::SetCollectEvery(before);
    int count = 0;
    // The head has no label, so the walk starts behind it and count matches the loop's i from 0 to
    // 199.
    for (game::Part* p = head->next; p != nullptr; p = p->next.Get())
    {
        EXPECT_EQ(p->label->ToUtf8(), std::to_string(count));
        ++count;
    }
    EXPECT_EQ(count, 200);
}

// Marker threads besides the collecting one, as the collector reports them.
int ParallelMarkers()
{
    GC_prof_stats_s stats {};
    GC_get_prof_stats(&stats, sizeof stats);
    return static_cast<int>(stats.markers_m1);
}

// One setup and its result: the CPUs the child may use, the GC_MARKERS value or null to leave it
// unset, and the marker threads expected besides the collecting one.
struct MarkerCase
{
    int cpus;
    const char* userMarkers;
    int expected;
};

// The child re-runs this program, whose main starts the collector under the affinity and the
// environment the child inherits from this thread. One case per test: a child held to fewer
// CPUs than a case needs would skip it, and so run another case's death test.
class ScriptHeapMarkers : public testing::TestWithParam<MarkerCase>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sched_getaffinity(0, sizeof m_Original, &m_Original), 0);
        const char* user = std::getenv("GC_MARKERS");
        // Kept apart from the text so that TearDown can tell an unset variable from an empty one.
        // The text is copied, since a later setenv may invalidate what getenv returned.
        m_UserSet = user != nullptr;
        m_UserSetting = m_UserSet ? user : "";
    }

    // Also runs when the body skips or stops at a fatal check, so later tests get the old affinity
    // and environment back.
    void TearDown() override
    {
        if (m_UserSet)
            setenv("GC_MARKERS", m_UserSetting.c_str(), 1);
        else
            unsetenv("GC_MARKERS");
        sched_setaffinity(0, sizeof m_Original, &m_Original);
    }

    cpu_set_t m_Original {};
    bool m_UserSet = false;
    std::string m_UserSetting;
};

TEST_P(ScriptHeapMarkers, MarkerThreadsFitTheCpusTheProcessMayRunOnUnlessTheUserSetThem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const MarkerCase& c = GetParam();
    // In the child the original set is already the reduced one, so its count equals c.cpus and the
    // child goes on to the death statement.
    if (CPU_COUNT(&m_Original) < c.cpus)
        GTEST_SKIP() << "needs " << c.cpus << " CPUs";
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Picks from the CPUs this thread may use, which need not start at 0: from {4, 5, 6} a case
    // for 2 takes {4, 5}.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < c.cpus; ++cpu)
        if (CPU_ISSET(cpu, &m_Original))
        {
            CPU_SET(cpu, &allowed);
            ++taken;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    if (c.userMarkers != nullptr)
        setenv("GC_MARKERS", c.userMarkers, 1);
    else
        unsetenv("GC_MARKERS");
    // The child hands its marker count back as its exit code, and _Exit skips static destructors
    // and exit handlers that could interfere.
    EXPECT_EXIT(std::_Exit(ParallelMarkers()), testing::ExitedWithCode(c.expected), "");
}

// The last case has a single CPU but asks for 3 markers: the user's setting wins, and 3 less the
// collecting thread leaves 2.
INSTANTIATE_TEST_SUITE_P(Cpus,
    ScriptHeapMarkers,
    testing::Values(MarkerCase {1, nullptr, 0},
        MarkerCase {2, nullptr, 1},
        MarkerCase {1, "3", 2}));

TEST(ScriptRuntimeStart, InitIsIdempotentAndRecordsConfiguration)
{
    // The runtime is already running, so a second start returns the existing domain and the new
    // name is ignored.
    EXPECT_EQ(do2rur_init("Another"), do2rur_domain_get());
    const char* argv[] = {"player", "-batchmode"};
    do2rur_set_commandline_arguments(2, argv, nullptr);
    do2rur_set_config_dir("Data/Managed");
    do2rur_set_data_dir("Data/Managed");
    do2rur_set_config("unused_application_configuration");
    do2rur_runtime_unhandled_exception_policy_set(0);
    const plat::do2rur::RuntimeState& state = plat::do2rur::State();
    EXPECT_EQ(state.domain.name, "DO2RUR Root Domain");
    EXPECT_EQ(state.arguments.size(), 2u);
    EXPECT_EQ(state.dataDir, "Data/Managed");
    EXPECT_EQ(state.configName, "unused_application_configuration");
}

TEST(ScriptFinalizers, RunOnceForCollectedObjectsOfFinalizableClassesOnly)
{
    // The flag belongs to this test: run alone, it registers the assembly itself, and when
    // repeated it does not register it again.
    static bool registered = false;
    if (!registered)
        finalizing::RegisterFinalizingAssembly();
    registered = true;
    finalizing::gFinalized = 0;
    plat::do2rur::testing::DropElsewhere<finalizing::Untracked>(50);
    // Each call collects and then runs the finalizers that came due on this thread, so the count
    // can be read right after it.
    do2rur_gc_collect(0);
    do2rur_gc_collect(0);
    EXPECT_EQ(0, finalizing::gFinalized.load()) << "a class that did not ask is never finalized";

    plat::do2rur::testing::DropElsewhere<finalizing::Tracked>(50);
    plat::do2rur::testing::DropElsewhere<finalizing::Failing>(50);
    do2rur_gc_collect(0);
    do2rur_gc_collect(0);
    int finalized = finalizing::gFinalized.load();
    // Of 100 dropped objects, more than 50 can only come from both classes together. The full 100
    // is not required, as a stale value on a stack may keep a few alive.
    EXPECT_GT(finalized, 50) << "both classes, the failing one too";
    EXPECT_LE(finalized, 100);
    do2rur_gc_collect(0);
    EXPECT_EQ(finalized, finalizing::gFinalized.load()) << "once each";

    auto* kept = do2rur_object_new(finalizing::Tracked::StaticClass());
    finalizing::gFinalized = 0;
    do2rur_gc_collect(0);
    EXPECT_EQ(0, finalizing::gFinalized.load()) << "a reachable object stays";
    // Reading kept here keeps the reference live across the collection above.
    EXPECT_EQ(finalizing::Tracked::StaticClass(), do2rur_object_get_class(kept));
}

// A worker that allocates after its collections found garbage never runs the finalizers: the
// engine's records they release belong to the main thread, which runs them when it asks.
TEST(ScriptFinalizers, RunOnlyOnTheThreadThatAsksNeverOnAnAllocatingOne)
{
    static bool registered = false;
    if (!registered)
        finalizing::RegisterFinalizingAssembly();
    registered = true;
    // Clears out earlier tests' garbage first, so that it does not add to the counters reset next.
    do2rur_gc_collect(0);
    finalizing::gFinalized = 0;
    finalizing::gFinalizedElsewhere = 0;
    finalizing::gAsker = std::this_thread::get_id();
    plat::do2rur::testing::DropElsewhere<finalizing::Tracked>(50);
    const unsigned before = plat::do2rur::CollectEvery();
    plat::do2rur::testing::OnAttachedWorker([before] {
        // With 1, each counted allocation collects. That path calls GC_gcollect without invoking
        // finalizers, so dead objects are queued but their finalizers do not run.
        plat::do2rur::SetCollectEvery(1);
        for (int i = 0; i < 20; ++i)
            do2rur_object_new(PartClass());
        plat::do2rur::SetCollectEvery(before);
    });
    EXPECT_EQ(0, finalizing::gFinalized.load()) << "held until asked";
    do2rur_gc_run_finalizers();
    // Half of the 50 is enough, which leaves room for objects the conservative scan still holds.
    EXPECT_GT(finalizing::gFinalized.load(), 25);
    EXPECT_EQ(0, finalizing::gFinalizedElsewhere.load());
    // Turns the thread check off again, so that later tests may finalize on other threads without
    // being counted.
    finalizing::gAsker = std::thread::id();
}

// Objects locked once, then dropped on a thread that leaves.
template<class T>
void LockAndDropElsewhere(int count)
{
    std::thread worker([count] {
        do2rur_thread_attach(do2rur_domain_get());
        // The lock is the whole loop body, so it is taken and let go in each round. The object's
        // monitor stays behind until the object is collected.
        for (int i = 0; i < count; ++i)
            plat::do2rur::Lock lock(do2rur_object_new(T::StaticClass()));
        do2rur_thread_detach(do2rur_thread_current());
    });
    worker.join();
}

TEST(ScriptFinalizers, ALockedObjectFreesItsLockWhenCollectedAndStillFinalizes)
{
    static bool registered = false;
    if (!registered)
        finalizing::RegisterFinalizingAssembly();
    registered = true;
    do2rur_gc_collect(0);
    // Other objects may own monitors already, so the later check is relative to this count.
    std::size_t before = plat::do2rur::LiveMonitors();
    finalizing::gFinalized = 0;
    LockAndDropElsewhere<finalizing::Tracked>(50);
    LockAndDropElsewhere<finalizing::Untracked>(50);
    LockAndDropElsewhere<System::Object>(50);
    do2rur_gc_collect(0);
    do2rur_gc_collect(0);
    EXPECT_GT(finalizing::gFinalized.load(), 25) << "the lock's release keeps the class's finalizer";
    // Untracked counts its finalizations too: if locking made it finalizable, the total would move
    // towards 100 instead of 50.
    EXPECT_LT(finalizing::gFinalized.load(), 75) << "nor does it make other classes finalizable";
    // The 150 locked objects each had a monitor, so staying below 75 more than before means that
    // over half were released.
    EXPECT_LT(plat::do2rur::LiveMonitors(), before + 75);

    auto* kept = do2rur_object_new(finalizing::Tracked::StaticClass());
    plat::do2rur::Lock lock(kept);
    // Watches this one object rather than the total, because leftovers of the 150 above may still
    // be finalized in this collection.
    finalizing::gWatched = kept;
    finalizing::gWatchedFinalized = false;
    do2rur_gc_collect(0);
    EXPECT_FALSE(finalizing::gWatchedFinalized.load()) << "a reachable object stays";
    finalizing::gWatched = nullptr;
    EXPECT_EQ(finalizing::Tracked::StaticClass(), do2rur_object_get_class(kept));
}

} // namespace
