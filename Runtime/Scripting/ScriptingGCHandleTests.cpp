/*
 * Tests garbage-collector handles, string and object helpers, thread attachment, and the order in
 * which engine classes and modules are registered. The handle, string and thread tests share a
 * fixture, while the registration tests use none. Objects that have to become garbage are made on
 * a thread that ends before the collection. The last test swaps the engine seam for recording
 * lambdas and puts the default back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingEngineSeam.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingRegistration.h"
#include "Runtime/Scripting/ScriptingServices.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{

class ScriptingServicesTests : public FakeEngineTest
{};

TEST_F(ScriptingServicesTests, NullObjectLeavesTheHandleEmpty)
{
    ScriptingGCHandle handle;
    handle.Acquire(nullptr, kGCHandleStrongCached);
    EXPECT_EQ(handle.Handle(), -1);
    EXPECT_EQ(handle.Resolve(), nullptr);
    handle.AcquireWeak(nullptr);
    EXPECT_EQ(handle.Handle(), -1);
    EXPECT_EQ(handle.Resolve(), nullptr);
    // Releasing an empty handle frees nothing but still resets the kind, here from weak (1) to
    // strong (0).
    handle.ReleaseAndClear();
    EXPECT_EQ(handle.Kind(), kGCHandleStrong);
}

TEST_F(ScriptingServicesTests, KindsResolveTheirTargets)
{
    ScriptingObjectPtr object = scripting_object_new(game::Counter::StaticClass());
    ScriptingGCHandle strong;
    strong.Acquire(object, kGCHandleStrong);
    ScriptingGCHandle cached;
    cached.AcquireStrong(object);
    ScriptingGCHandle weak;
    weak.AcquireWeak(object);
    EXPECT_EQ(strong.Resolve(), object);
    EXPECT_EQ(cached.Resolve(), object);
    EXPECT_EQ(cached.Kind(), kGCHandleStrongCached);
    EXPECT_EQ(weak.Resolve(), object);
    EXPECT_NE(weak.Handle(), -1);
    EXPECT_EQ(scripting_gchandle_get_target(strong.Handle()), object);
    // The number is kept because ReleaseAndClear overwrites it with -1, and the runtime is asked
    // below about the freed handle itself.
    std::int32_t old = strong.Handle();
    strong.ReleaseAndClear();
    EXPECT_EQ(strong.Handle(), -1);
    EXPECT_EQ(strong.Resolve(), nullptr);
    EXPECT_EQ(scripting_gchandle_get_target(old), nullptr);
    cached.ReleaseAndClear();
    EXPECT_EQ(cached.Resolve(), nullptr);
    weak.ReleaseAndClear();
}

TEST_F(ScriptingServicesTests, AFullHandleTableIsNeverStoredAsAHandle)
{
    // In this style the child process runs the test binary afresh instead of going on from a fork,
    // which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes only if the process dies with a message containing "GC handle", which is part of
    // Acquire's abort text. The loop makes at most 2097152 handles; running to its end without an
    // abort fails the test.
    EXPECT_DEATH(
        {
            ScriptingObjectPtr object = scripting_object_new(game::Counter::StaticClass());
            // Handles are never released here, so the table fills up.
            for (std::uint32_t i = 0; i < (1u << 21); ++i)
            {
                ScriptingGCHandle handle;
                handle.AcquireStrong(object);
                // A zero stored as a handle ends the loop without dying, so the death test fails.
                if (handle.Handle() == 0)
                    break;
            }
        },
        "GC handle");
}

// The object is made on a worker so that the calling thread's stack never holds a reference that
// could keep it alive. The worker attaches before it touches script objects and detaches before it
// ends. The caller gets the handle and has to release it.
ScriptingGCHandle WeakToAnObjectMadeElsewhere()
{
    ScriptingGCHandle handle;
    std::thread worker([&] {
        ScriptingThreadPtr thread = scripting_thread_attach(scripting_domain_get());
        handle.AcquireWeak(scripting_object_new(game::Counter::StaticClass()));
        scripting_thread_detach(thread);
    });
    worker.join();
    return handle;
}

TEST_F(ScriptingServicesTests, AWeakHandleWhoseObjectWasCollectedResolvesToNull)
{
    ScriptingGCHandle handle = WeakToAnObjectMadeElsewhere();
    // Proves that a handle was issued, so the null from Resolve below means a collected target and
    // not an empty handle.
    ASSERT_NE(handle.Handle(), -1);
    scripting_gc_collect();
    scripting_gc_collect();
    EXPECT_EQ(handle.Resolve(), nullptr);
    // A handle whose target is gone is still held and has to be freed like any other.
    handle.ReleaseAndClear();
}

TEST_F(ScriptingServicesTests, StringLengthOrZeroAndCoreStrings)
{
    EXPECT_EQ(scripting_string_length_or_zero(nullptr), 0);
    EXPECT_EQ(scripting_string_length_or_zero(scripting_string_new("four")), 4);
    EXPECT_EQ(ScriptingStringToCoreString(scripting_string_new("four")), "four");
    EXPECT_EQ(ScriptingStringToCoreString(nullptr), "");
}

TEST_F(ScriptingServicesTests, CreateScriptObjectLeavesItUnconstructed)
{
    EXPECT_EQ(CreateScriptObject(nullptr), nullptr);
    auto* counter = static_cast<game::Counter*>(CreateScriptObject(game::Counter::StaticClass()));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->total, 0);
}

TEST_F(ScriptingServicesTests, EngineThreadsAttachOnceAndStayAttached)
{
    bool attached = false;
    bool mainThreadUntouched = true;
    std::thread worker([&] {
        AttachCurrentThreadToScripting(scripting_domain_get());
        ScriptingThreadPtr first = do2rur_thread_current();
        AttachCurrentThreadToScripting(scripting_domain_get());
        DetachCurrentThreadFromScripting();
        // Getting the same thread object after the second attach and the engine's detach shows
        // that neither call changed the attachment.
        attached = first != nullptr && do2rur_thread_current() == first;
        // The engine's detach left the thread attached, so the runtime is told directly before the
        // thread ends.
        do2rur_thread_detach(first);
    });
    worker.join();
    EXPECT_TRUE(attached);
    // On the main thread it does nothing at all, even when the runtime would not know the thread.
    std::thread pretendMain([&] {
        // A new thread takes the main role while the runtime does not know it, so an attach that
        // did any work would show up in the check below.
        CurrentThread::SetAsMainThread();
        AttachCurrentThreadToScripting(scripting_domain_get());
        mainThreadUntouched = !scripting_thread_is_attached();
    });
    pretendMain.join();
    // Takes the main role back for the test thread, since pretendMain claimed it.
    CurrentThread::SetAsMainThread();
    EXPECT_TRUE(mainThreadUntouched);
}

TEST(ScriptingRegistration, ClassListStartsWithThePlainTypesInOrder)
{
    std::size_t count = 0;
    const EngineClassEntry* classes = EngineClassRegistrationOrder(count);
    // A wrong count has to stop the test here, because indices up to 121 are read below.
    ASSERT_EQ(count, 122u);
    for (std::int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(classes[i].persistentClassID, 100000 + i);
    EXPECT_STREQ(classes[0].name, "int");
    EXPECT_STREQ(classes[11].name, "void");
    EXPECT_STREQ(classes[12].name, "AssetBundle");
    EXPECT_EQ(classes[12].persistentClassID, 142);
    EXPECT_STREQ(classes[120].name, "LightProbes");
    EXPECT_EQ(classes[120].persistentClassID, 258);
    EXPECT_STREQ(classes[121].name, "WindZone");
}

// A function-local static can be reached from a lambda without captures. It outlives the test, so
// it is cleared before use.
std::vector<std::string>& Registered()
{
    static std::vector<std::string> names;
    return names;
}

TEST(ScriptingRegistration, RegisteringClassesAndModulesGoesThroughTheEngine)
{
    ScriptingEngineSeam seam = DefaultScriptingEngineSeam();
    seam.registerEngineClass = [](const char* name, std::int32_t id) {
        Registered().push_back(std::string(name) + ":" + std::to_string(id));
    };
    static int callbacks;
    // The static keeps its value when the test is repeated in one process, so it starts from zero
    // here.
    callbacks = 0;
    seam.appendModuleCallbacks = [](void (*)(), void (*)(), void (*)()) { ++callbacks; };
    SetScriptingEngineSeam(seam);
    Registered().clear();
    RegisterEngineClasses();
    RegisterEngineModules();
    // Restored before the first ASSERT, which could return early and leave the recording seam in
    // place for later tests.
    SetScriptingEngineSeam(DefaultScriptingEngineSeam());
    ASSERT_EQ(Registered().size(), 122u);
    EXPECT_EQ(Registered()[3], "NuboObject:100003");
    EXPECT_EQ(Registered()[28], "NuboBehaviour:114");
    std::size_t modules = 0;
    const EngineModuleEntry* entries = EngineModuleRegistrationOrder(modules);
    ASSERT_EQ(modules, 15u);
    EXPECT_STREQ(entries[0].name, "Animation");
    EXPECT_STREQ(entries[14].name, "Wind");
    EXPECT_EQ(entries[8].name, nullptr);
    // Nameless entries such as index 8 still have callbacks. Only index 13 has none, so 15 entries
    // make 14 calls.
    EXPECT_EQ(callbacks, 14);
}

} // namespace
