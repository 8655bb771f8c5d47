/*
 * Checks that a native object and its script wrapper find each other, that the first wrapper bound
 * stays in effect, and that destroying the native object cuts both links. Companion objects of
 * plain records are tested for reuse and for being made again after a collection. The tests read
 * the script object's first field to see which native address it holds.
 */
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingTestEngineClasses.h"

namespace
{

class ScriptingObjectWrapperTests : public FakeEngineTest
{};

TEST_F(ScriptingObjectWrapperTests, TheFirstWrapperBoundStaysTheObjectsWrapper)
{
    TestTransform* native = CreateObjectOfType<TestTransform>();
    ScriptingObjectPtr wrapper = scripting_object_new(ZizavEngine::Transform::StaticClass());
    EXPECT_EQ(Scripting::ConnectScriptingWrapperToObject(wrapper, native), wrapper);
    EXPECT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(wrapper), native);
    EXPECT_EQ(native->GetCachedScriptingObject(), wrapper);
    EXPECT_EQ(native->GetScriptingHandle().Kind(), kGCHandleStrongCached);

    // The wrapper that comes too late stays unbound: the call answers the first one, and the late
    // one's own native pointer is still null.
    ScriptingObjectPtr late = scripting_object_new(ZizavEngine::Transform::StaticClass());
    EXPECT_EQ(Scripting::ConnectScriptingWrapperToObject(late, native), wrapper);
    EXPECT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(late), nullptr);
    EXPECT_EQ(scripting_object_new_wrapper(ZizavEngine::Transform::StaticClass(), native), wrapper);
    EXPECT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(nullptr), nullptr);
}

TEST_F(ScriptingObjectWrapperTests, DestroyingAnObjectReleasesItsScriptWrapper)
{
    TestTransform* part = CreateObjectOfType<TestTransform>();
    ScriptingObjectPtr wrapper = scripting_object_new_wrapper(ZizavEngine::Transform::StaticClass(), part);
    EXPECT_EQ(wrapper, part->GetCachedScriptingObject());
    EXPECT_EQ(kGCHandleStrongCached, part->GetScriptingHandle().Kind());
    // Read before the destruction, since part must not be used after it.
    std::int32_t handle = part->GetScriptingHandle().Handle();

    DestroySingleObject(part);
    // The script side no longer points to the destroyed object, and below the old handle number no
    // longer resolves.
    EXPECT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(wrapper), nullptr);
    EXPECT_EQ(scripting_gchandle_get_target(handle), nullptr);
}

TEST_F(ScriptingObjectWrapperTests, TwoThreadsWrappingOneObjectGetTheSameWrapper)
{
    TestTransform* native = CreateObjectOfType<TestTransform>();
    ScriptingObjectPtr results[2] = {nullptr, nullptr};
    // Both threads wait until the other has attached too, so that their wrapper calls overlap as
    // closely as possible.
    std::latch start(2);
    auto wrap = [&](int index) {
        ScriptingThreadPtr thread = scripting_thread_attach(scripting_domain_get());
        start.arrive_and_wait();
        results[index] = scripting_object_new_wrapper(ZizavEngine::Transform::StaticClass(), native);
        scripting_thread_detach(thread);
    };
    std::thread first(wrap, 0);
    std::thread second(wrap, 1);
    first.join();
    second.join();
    // Without this, two failed calls would pass the comparison below as null equal to null.
    ASSERT_NE(results[0], nullptr);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(native->GetCachedScriptingObject(), results[0]);
    EXPECT_EQ(Scripting::GetCachedPtrFromScriptingWrapper(results[0]), native);
}

// A native record that is no engine object and owns the handle to its companion.
struct CompanionRecord
{
    ScriptingGCHandle handle;
};

// Reads the slot as an untyped pointer, because a companion keeps a record's address there and not
// an Object.
void* FirstField(ScriptingObjectPtr object)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + plat::do2rur::layout::kFirstFieldOffset);
}

TEST_F(ScriptingObjectWrapperTests, ACompanionObjectIsMadeOnceAndPointsAtItsRecord)
{
    CompanionRecord record;
    ScriptingClassPtr klass = ZizavEngine::Transform::StaticClass();
    EXPECT_EQ(Scripting::GetOrCreateCompanionObject(nullptr, record.handle, klass), nullptr);
    // A null record returns before the handle is looked at, so no object is made.
    EXPECT_FALSE(record.handle.HasTarget());

    ScriptingObjectPtr companion = Scripting::GetOrCreateCompanionObject(&record, record.handle, klass);
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(scripting_object_get_class(companion), klass);
    EXPECT_EQ(FirstField(companion), &record);
    EXPECT_EQ(record.handle.Kind(), kGCHandleStrongCached);
    // The collection shows that the strong handle keeps the companion alive: the next call has to
    // find the same object and not make another.
    scripting_gc_collect();
    EXPECT_EQ(Scripting::GetOrCreateCompanionObject(&record, record.handle, klass), companion);
    // The record's end does not free the handle, so it is released by hand.
    record.handle.ReleaseAndClear();
}

TEST_F(ScriptingObjectWrapperTests, ACompanionWhoseObjectWasCollectedIsMadeAnew)
{
    CompanionRecord record;
    std::thread worker([&] {
        ScriptingThreadPtr thread = scripting_thread_attach(scripting_domain_get());
        // Puts a weak handle into the record directly, where GetOrCreateCompanionObject would make
        // a strong one. The worker keeps the reference off this thread's stack.
        record.handle.AcquireWeak(scripting_object_new(ZizavEngine::Transform::StaticClass()));
        scripting_thread_detach(thread);
    });
    worker.join();
    scripting_gc_collect();
    scripting_gc_collect();
    // The handle is still held but its target is gone, so the call below has to release it and
    // make a new companion.
    ASSERT_EQ(record.handle.Resolve(), nullptr);

    ScriptingObjectPtr companion = Scripting::GetOrCreateCompanionObject(&record, record.handle, ZizavEngine::Transform::StaticClass());
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(FirstField(companion), &record);
    // The weak handle (kind 1) has been replaced by a cached strong one (kind 2).
    EXPECT_EQ(record.handle.Kind(), kGCHandleStrongCached);
    EXPECT_EQ(record.handle.Resolve(), companion);
    record.handle.ReleaseAndClear();
}

} // namespace
