/*
 * Checks which script objects a liveness calculation reports when it walks from the statics or
 * from one root object. A test builds a small graph of parts, begins a calculation filtered on the
 * part class, walks it and ends it. Record gathers the reported objects in a Reported passed as
 * callback data, and the test counts how often a given object turns up there. One test also covers
 * the collector and the two hooks around a calculation, and another registers a further assembly
 * between two calculations. State kept in namespace-level variables is reset by the tests that use
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "Platform/Core/threads/UnscannedStatic.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/TestClasses.h"

// A part class of an assembly registered only once a calculation has run.
namespace late
{
class LatePart : public game::Part
{
    DO2RUR_CLASS(LatePart, game::Part)
public:
    DO2RUR_FIELD(Public, float, weight)
    DO2RUR_END
};
} // namespace late
DO2RUR_DEFINE(late::LatePart, "LateParts.dll", "Late", "LatePart")

namespace
{
// Nothing here runs by itself: the class joins the runtime when the last test calls
// RegisterLateAssembly, after a first calculation has ended.
DO2RUR_ASSEMBLY(RegisterLateAssembly, "LateParts.dll")
{
    a.Reg<late::LatePart>();
}

using plat::do2rur::Array;
using plat::do2rur::NewArray;

// The script static the tests keep their objects in.
Array<System::Object*>* gKept;
// A static marked as holding none, which the walk leaves out.
System::Object* gUnscannedPart PLAT_UNSCANNED_STATIC;

// Passed as the data pointer to both callbacks, so it has to outlive the calculation it was given
// to.
struct Reported
{
    std::vector<System::Object*> objects;
    std::uint32_t ownHandle = 0;
    int calls = 0;

    // Tells a missing object (0) from one reported twice (2), which a plain search could not.
    int Count(System::Object* object) const { return static_cast<int>(std::count(objects.begin(), objects.end(), object)); }
};

// Appends rather than assigns, since the objects may arrive in several batches. The calls counter
// lets a test see that a walk made no callback at all.
void Record(Do2rurObject** objects, int count, void* data)
{
    auto& reported = *static_cast<Reported*>(data);
    ++reported.calls;
    reported.objects.insert(reported.objects.end(), objects, objects + count);
}

// Answers 1 for the one handle the test set as ownHandle. The object behind that handle must then
// not count as reached through it.
int IsOwnHandle(Do2rurObject*, std::uint32_t handle, void* data)
{
    return handle == static_cast<Reported*>(data)->ownHandle ? 1 : 0;
}

game::Part* NewPart() { return static_cast<game::Part*>(do2rur_object_new(game::Part::StaticClass())); }

Do2rurLivenessState* BeginParts(Reported& reported, int expected = 16)
{
    return do2rur_zizav_liveness_calculation_begin(game::Part::StaticClass(), expected, &Record, &reported, &IsOwnHandle, nullptr, nullptr);
}

// An object made on a thread that then leaves, held by a weak handle only.
std::uint32_t UnreachableObject()
{
    std::uint32_t weak = 0;
    // The pointer to the new object lives in the worker's frames alone. Made on the test's own
    // thread, a stale copy on the stack could keep the object alive and spoil the check for a
    // collected object.
    std::thread worker([&] {
        do2rur_thread_attach(do2rur_domain_get());
        weak = do2rur_gchandle_new_weakref(NewPart(), 0);
        do2rur_thread_detach(do2rur_thread_current());
    });
    // Joining first makes the worker's write to weak visible here, and guarantees that the thread
    // has gone before a collection is asked for.
    worker.join();
    return weak;
}

// The hooks are passed as lambdas without captures and get no data pointer, so they count in
// variables at namespace level. The test sets both to zero before use.
int s_WorldStops = 0;
int s_WorldStarts = 0;

} // namespace

TEST(ScriptLiveness, TheStaticsReachObjectsThroughFieldsArraysAndHandlesButNotThroughAWrappersOwnHandle)
{
    game::Part* inStatic = NewPart();
    auto* deeper = static_cast<game::WheelPart*>(do2rur_object_new(game::WheelPart::StaticClass()));
    // The second part hangs on the first by this field alone, so finding it proves that the walk
    // follows fields and does not stop at the array's elements.
    inStatic->next = deeper;
    game::Part* inNumbers = NewPart();
    game::Part* byHandle = NewPart();
    game::Part* byOwnHandle = NewPart();
    game::Part* onlyHere = NewPart();
    game::Part* inUnscanned = NewPart();
    gUnscannedPart = inUnscanned;
    auto* numbers = NewArray<std::int64_t>(1);
    (*numbers)[0] = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(inNumbers));
    gKept = NewArray<System::Object*>(2);
    (*gKept)[0] = inStatic;
    (*gKept)[1] = reinterpret_cast<System::Object*>(numbers);
    // Both parts are held by the same kind of handle. They differ in that IsOwnHandle answers 1
    // for the second, so the two opposite expectations below test the callback and nothing else.
    const std::uint32_t handle = do2rur_gchandle_new(byHandle, 0);
    const std::uint32_t own = do2rur_gchandle_new(byOwnHandle, 0);

    Reported reported;
    reported.ownHandle = own;
    Do2rurLivenessState* state = BeginParts(reported);
    ASSERT_NE(nullptr, state);
    do2rur_zizav_liveness_calculation_from_statics(state);
    do2rur_zizav_liveness_calculation_end(state);

    EXPECT_EQ(1, reported.Count(inStatic));
    EXPECT_EQ(1, reported.Count(deeper)) << "a subclass of the filter, one field further";
    EXPECT_EQ(1, reported.Count(byHandle));
    EXPECT_EQ(0, reported.Count(byOwnHandle));
    EXPECT_EQ(0, reported.Count(onlyHere)) << "the stack is not a root";
    EXPECT_EQ(0, reported.Count(inNumbers)) << "an array of numbers holds no references";
    EXPECT_EQ(0, reported.Count(inUnscanned)) << "a static marked unscanned is no root";
    for (System::Object* object : reported.objects)
        EXPECT_TRUE(object->do2rurClass == game::Part::StaticClass() || object->do2rurClass == game::WheelPart::StaticClass());

    // Dropping the statics and handles keeps these objects from being reached by walks in later
    // tests.
    gKept = nullptr;
    gUnscannedPart = nullptr;
    do2rur_gchandle_free(handle);
    do2rur_gchandle_free(own);
}

TEST(ScriptLiveness, ARootReportsWhatItReachesAndEachObjectIsReportedOnce)
{
    game::Part* root = NewPart();
    game::Part* first = NewPart();
    game::Part* second = NewPart();
    // Builds a ring: root reaches first by payload, first reaches second by next, and second leads
    // back to root. A walk that did not mark visited objects would never finish or would report
    // root twice.
    root->payload = first;
    first->next = second;
    second->next = root;
    auto* label = System::String::New("not a part");
    root->label = label;

    Reported reported;
    Do2rurLivenessState* state = BeginParts(reported);
    ASSERT_NE(nullptr, state);
    do2rur_zizav_liveness_calculation_from_root(root, state);
    EXPECT_EQ(1, reported.Count(root));
    EXPECT_EQ(1, reported.Count(first));
    EXPECT_EQ(1, reported.Count(second));
    EXPECT_EQ(0, reported.Count(reinterpret_cast<System::Object*>(label)));
    // Comparing the number of callbacks is stricter than comparing objects, as it would also
    // notice a call with an empty batch.
    const int calls = reported.calls;
    // Already walked: a second walk through any of them reports nothing more.
    do2rur_zizav_liveness_calculation_from_root(first, state);
    do2rur_zizav_liveness_calculation_from_root(nullptr, state);
    EXPECT_EQ(calls, reported.calls);
    EXPECT_EQ(3u, reported.objects.size());
    do2rur_zizav_liveness_calculation_end(state);
}

TEST(ScriptLiveness, TheCollectorStaysOffFromBeginToEndAndTheHooksRunAroundIt)
{
    s_WorldStops = 0;
    s_WorldStarts = 0;
    Reported reported;
    const std::uint32_t before = UnreachableObject();
    // Also begins with an expected count of 0 and no handle callback, which must still give a
    // state.
    Do2rurLivenessState* state = do2rur_zizav_liveness_calculation_begin(
        game::Part::StaticClass(), 0, &Record, &reported, nullptr,
        [] { ++s_WorldStops; }, [] { ++s_WorldStarts; });
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(1, s_WorldStops);
    EXPECT_EQ(0, s_WorldStarts);
    // The object is unreachable, so a collection that really ran here could clear the weak handle.
    // Its target still being there shows that the request had no effect.
    do2rur_gc_collect(0);
    EXPECT_NE(nullptr, do2rur_gchandle_get_target(before));
    do2rur_zizav_liveness_calculation_end(state);
    EXPECT_EQ(1, s_WorldStarts);

    const std::uint32_t after = UnreachableObject();
    do2rur_gc_collect(0);
    do2rur_gc_collect(0);
    EXPECT_EQ(nullptr, do2rur_gchandle_get_target(after));
    do2rur_gchandle_free(before);
    do2rur_gchandle_free(after);
}

// The classes a calculation reports are found again when classes were added since the last one:
// an object of a part class registered in between is reported.
TEST(ScriptLiveness, APartClassRegisteredAfterACalculationIsReportedByTheNext)
{
    game::Part* root = NewPart();
    {
        // The first calculation has to end before the class is registered and the next one begins,
        // so it gets its own scope and its own Reported.
        Reported reported;
        Do2rurLivenessState* state = BeginParts(reported);
        ASSERT_NE(nullptr, state);
        do2rur_zizav_liveness_calculation_from_root(root, state);
        EXPECT_EQ(1, reported.Count(root));
        do2rur_zizav_liveness_calculation_end(state);
    }
    RegisterLateAssembly();
    auto* late = static_cast<late::LatePart*>(do2rur_object_new(late::LatePart::StaticClass()));
    root->next = late;
    Reported reported;
    Do2rurLivenessState* state = BeginParts(reported);
    ASSERT_NE(nullptr, state);
    do2rur_zizav_liveness_calculation_from_root(root, state);
    // Root was reported by the first calculation too: reporting once holds within a calculation,
    // not across them.
    EXPECT_EQ(1, reported.Count(root));
    EXPECT_EQ(1, reported.Count(late));
    do2rur_zizav_liveness_calculation_end(state);
}
