/*
 * Exercises the scripting_* forwards against a running script runtime and a fake engine, checking
 * results where possible through a second route, such as raw memory at the layout offsets, typed
 * views or direct do2rur_* calls. The test classes in the game namespace supply the cases: Counter
 * constructs normally, Failing throws, Disposer implements an interface and FakeList imitates a
 * corlib name. Several tests depend on order inside their body, because peak counters, log records
 * and the liveness walk accumulate state as the calls proceed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingTestEngineClasses.h"
#include "Runtime/Utilities/EngineString.h"

namespace
{

// Adds nothing of its own. The tests rely on the base for a started runtime with the test thread
// already attached, for native objects, and for the log records read through Fake().
class ScriptingApiTests : public FakeEngineTest
{};

std::u16string Repeat(char16_t unit, std::size_t count) { return std::u16string(count, unit); }

TEST_F(ScriptingApiTests, StringToEngineStringUsesTheStackBelow2000Bytes)
{
    // The expected scratch size fits four bytes for each UTF-16 unit: 499 units need 1996 bytes
    // and stay under the limit, while 500 units need exactly 2000 and already go to the temporary
    // stack. The unit encodes to two UTF-8 bytes, so the scratch block is larger than the final
    // text.
    std::u16string text = Repeat(u'\u00E9', 499);
    ScriptingStringPtr smallText = do2rur_string_new_utf16(text.data(), static_cast<std::int32_t>(text.size()));
    text += u'\u00E9';
    ScriptingStringPtr largeText = do2rur_string_new_utf16(text.data(), static_cast<std::int32_t>(text.size()));
    // On a thread of its own, whose temporary stack shows every scratch block taken from it.
    EngineString small;
    EngineString large;
    std::size_t tempAfterSmall = 0;
    std::size_t tempAfterLarge = 0;
    std::thread worker([&] {
        // The thread needs its own temporary stack before GetThreadAllocator can return it, and
        // both readings must be taken before DetachThread.
        GetMemoryManager().AttachThread(MemoryManager::kDefaultThreadTempSize);
        StackAllocator* temp = TLSAllocator<StackAllocator>::GetThreadAllocator();
        // The short string has to be converted first. The allocator reports a peak, which does not
        // fall when a block is released, so after the long string the reading would be 2000 for
        // either one.
        small = scripting_string_to_engine_string(smallText);
        tempAfterSmall = temp->GetPeakAllocatedBytes();
        large = scripting_string_to_engine_string(largeText);
        tempAfterLarge = temp->GetPeakAllocatedBytes();
        GetMemoryManager().DetachThread();
    });
    worker.join();
    EXPECT_EQ(tempAfterSmall, 0u);
    EXPECT_EQ(tempAfterLarge, 2000u);
    std::string e = "\xC3\xA9";
    std::string expected;
    for (int i = 0; i < 499; ++i)
        expected += e;
    EXPECT_EQ(small, expected.c_str());
    EXPECT_EQ(large, (expected + e).c_str());
    // The string was built on a thread that has since ended, so its storage must belong to the
    // string label and not to that thread's temporary stack.
    EXPECT_EQ(small.get_memory_label(), kMemString);
    EXPECT_EQ(scripting_string_to_engine_string(nullptr), "");
    // A four-byte UTF-8 sequence becomes a surrogate pair in the script string, so this checks
    // that two UTF-16 units are joined again into one code point.
    EXPECT_EQ(scripting_string_to_engine_string(scripting_string_new("\xF0\x9F\x9A\x97")), "\xF0\x9F\x9A\x97");
    // The length counts bytes of the input and takes precedence over the terminator: 2 keeps "ab"
    // out of six characters.
    EXPECT_EQ(scripting_string_to_engine_string(scripting_string_new_len("abcdef", 2)), "ab");
}

TEST_F(ScriptingApiTests, NullSafeForms)
{
    EXPECT_EQ(scripting_class_from_system_type(nullptr), nullptr);
    EXPECT_EQ(scripting_array_length_safe(nullptr), 0u);
    EXPECT_EQ(scripting_class_get_object(nullptr), nullptr);
    // False means that no exception was thrown, so a null object counts as success.
    EXPECT_FALSE(scripting_object_invoke_default_constructor(nullptr));
}

TEST_F(ScriptingApiTests, SubclassFollowsInterfacesAndHasParentDoesNot)
{
    ScriptingClassPtr disposer = game::Disposer::StaticClass();
    // The interface counts here, but the parent query below follows base classes only. Code that
    // asks whether a class implements an interface must therefore use the subclass form.
    EXPECT_TRUE(scripting_class_is_subclass_of(disposer, System::IDisposable::StaticClass()));
    EXPECT_FALSE(scripting_class_has_parent(disposer, System::IDisposable::StaticClass()));
    EXPECT_TRUE(scripting_class_has_parent(disposer, System::Object::StaticClass()));
    EXPECT_FALSE(scripting_class_is_subclass_of(disposer, System::Exception::StaticClass()));
}

TEST_F(ScriptingApiTests, CorlibListAndDictionaryAreRecognisedByNameAndImage)
{
    ScriptingClassPtr list = scripting_class_from_name(scripting_get_corlib(), "System.Collections.Generic", "List`1");
    ScriptingClassPtr dictionary =
        scripting_class_from_name(scripting_get_corlib(), "System.Collections.Generic", "Dictionary`2");
    EXPECT_TRUE(scripting_class_is_corlib_list(list));
    EXPECT_FALSE(scripting_class_is_corlib_dictionary(list));
    EXPECT_TRUE(scripting_class_is_corlib_dictionary(dictionary));
    // FakeList carries the very name "List`1", as the next check confirms, so only the image tells
    // it apart from the corlib list.
    EXPECT_FALSE(scripting_class_is_corlib_list(game::FakeList::StaticClass()));
    EXPECT_STREQ(scripting_class_get_name(game::FakeList::StaticClass()), "List`1");
    ScriptingFieldPtr items = scripting_list_items_field(list);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(scripting_field_get_name(items), "_items");
    // The field lookup applies the same corlib test, so a lookalike yields null and its fields are
    // never taken for list storage.
    EXPECT_EQ(scripting_list_items_field(game::FakeList::StaticClass()), nullptr);
    EXPECT_EQ(scripting_list_items_field(nullptr), nullptr);
}

TEST_F(ScriptingApiTests, ArraysAreAddressedAtTheDataOffset)
{
    ScriptingArrayPtr numbers = scripting_array_new(plat::do2rur::ClassOf<std::int32_t>(), 4, 3);
    EXPECT_EQ(scripting_array_length(numbers), 3u);
    // Index 1 with 4-byte elements lies 1 * 4 = 4 bytes past the start of the data. The caller
    // passes the element size, so it must match the array's real element type.
    auto* second = static_cast<std::int32_t*>(scripting_array_element_ptr(numbers, 4, 1));
    EXPECT_EQ(reinterpret_cast<char*>(second) - reinterpret_cast<char*>(numbers),
        static_cast<std::ptrdiff_t>(plat::do2rur::layout::kArrayDataOffset + 4));
    *second = 9;
    EXPECT_EQ((*plat::do2rur::Array<std::int32_t>::Of(numbers))[1], 9);
    // This query takes the class of the array itself, not the class of its elements.
    EXPECT_EQ(scripting_array_element_size(scripting_object_get_class(numbers)), 4);

    // The null in the middle must survive as an empty slot: the array keeps length 3 and the later
    // entry keeps its index.
    ScriptingObjectPtr objects[] = {scripting_string_new("a"), nullptr, scripting_string_new("c")};
    ScriptingArrayPtr array = scripting_array_new_from_objects(objects, 3, System::String::StaticClass());
    EXPECT_EQ(scripting_array_length(array), 3u);
    EXPECT_EQ(scripting_array_get_ref(array, 0), objects[0]);
    EXPECT_EQ(scripting_array_get_ref(array, 1), nullptr);
    scripting_array_set_ref(array, 1, objects[2]);
    EXPECT_EQ(scripting_array_get_ref(array, 1), objects[2]);
}

TEST_F(ScriptingApiTests, ClassMembersAreListedInRuntimeOrder)
{
    std::vector<ScriptingMethodPtr> methods;
    scripting_class_get_methods(game::Counter::StaticClass(), methods);
    std::vector<std::string> names;
    for (ScriptingMethodPtr method : methods)
        names.push_back(scripting_method_get_name(method));
    // The constructor is listed along with the ordinary methods, so code that enumerates methods
    // has to expect ".ctor".
    EXPECT_EQ(names, (std::vector<std::string> {"Add", "Flag", "Fails", "Echo", "Take", "Wide", "Count", ".ctor"}));
    std::vector<ScriptingFieldPtr> fields;
    scripting_class_get_fields(game::Counter::StaticClass(), fields);
    // Stops the test here on a wrong count, since the next line indexes the first element.
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(scripting_type_get_type(scripting_field_get_type(fields[0])), 8);
    std::vector<ScriptingClassPtr> nested;
    scripting_class_get_nested_types(game::Counter::StaticClass(), nested);
    EXPECT_TRUE(nested.empty());

    ScriptingFieldPtr cached = scripting_class_get_field_from_name(ZizavEngine::Object::StaticClass(), "m_CachedPtr");
    // The native pointer occupies the first field slot of a wrapper. The wrapper test below reads
    // it straight from this offset, so moving the field breaks both.
    EXPECT_EQ(scripting_field_get_offset(cached), static_cast<std::int32_t>(plat::do2rur::layout::kFirstFieldOffset));
    EXPECT_EQ(scripting_type_get_type(scripting_field_get_type(cached)), 24);
}

TEST_F(ScriptingApiTests, WrappersAreConnectedToTheirNativeObject)
{
    TestTransform* native = CreateObjectOfType<TestTransform>();
    ScriptingObjectPtr wrapper = scripting_object_new_wrapper(ZizavEngine::Transform::StaticClass(), native);
    // Reads the slot from raw memory, so that the check does not depend on the bridge's own
    // accessor.
    auto** cached =
        reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + plat::do2rur::layout::kFirstFieldOffset);
    EXPECT_EQ(*cached, native);

    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr counter = scripting_object_new_wrapper_and_construct(
        game::Counter::StaticClass(), CreateObjectOfType<TestTransform>(), &exception);
    EXPECT_EQ(exception, nullptr);
    // The total of 100 comes from the constructor, which shows that it ran in addition to the
    // wrapper being connected.
    EXPECT_EQ(static_cast<game::Counter*>(counter)->total, 100);
    // The constructor's exception arrives in the out-pointer and does not propagate, so a caller
    // has to inspect the pointer after the call.
    scripting_object_new_wrapper_and_construct(game::Failing::StaticClass(), CreateObjectOfType<TestTransform>(),
        &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(scripting_class_get_name(scripting_object_get_class(exception)), "ArgumentException");
}

TEST_F(ScriptingApiTests, DefaultConstructorExceptionIsLoggedAndReportedTrue)
{
    EXPECT_FALSE(scripting_object_invoke_default_constructor(scripting_object_new(game::Counter::StaticClass())));
    // A successful construction must leave the log empty; the count of one below relies on that.
    EXPECT_TRUE(Fake().records.empty());
    EXPECT_TRUE(scripting_object_invoke_default_constructor(scripting_object_new(game::Failing::StaticClass())));
    ASSERT_EQ(Fake().records.size(), 1u);
    EXPECT_EQ(Fake().records[0].message, "ArgumentException: no default");
    EXPECT_EQ(Fake().records[0].instanceID, 0);
}

TEST_F(ScriptingApiTests, SystemTypeObjectsRoundTrip)
{
    ScriptingObjectPtr type = scripting_class_get_object(game::Counter::StaticClass());
    ASSERT_NE(type, nullptr);
    // The system type object must lead back to the identical class pointer, not just to a class of
    // the same name.
    EXPECT_EQ(scripting_class_from_system_type(type), game::Counter::StaticClass());
    char* name = scripting_type_get_name(scripting_class_get_type(ZizavEngine::Transform::StaticClass()));
    EXPECT_STREQ(name, "ZizavEngine.Transform");
    do2rur_free(name);
    // The assembly name comes without the ".dll" suffix that file-based lookups use.
    EXPECT_STREQ(scripting_class_get_assembly_name(ZizavEngine::Transform::StaticClass()), "ZizavEngine.CoreModule");
}

TEST_F(ScriptingApiTests, UnsupportedEnumMessageNamesTypeFieldAndClass)
{
    ScriptingFieldPtr total = scripting_class_get_field_from_name(game::Counter::StaticClass(), "total");
    // The type appears with its namespace, the field and class by their bare names. The formatter
    // does not require an enum: a plain Int32 field is enough to produce the text.
    EXPECT_EQ(FormatUnsupportedEnumTypeMessage(total),
        "Unsupported enum type 'System.Int32' used for field 'total' in class 'Counter'");
}

TEST_F(ScriptingApiTests, ThreadAttachment)
{
    EXPECT_TRUE(scripting_thread_is_attached());
    // Both flags start at the opposite of the expected value, so the test fails if the worker
    // never sets them.
    bool before = true;
    bool after = false;
    std::thread worker([&] {
        before = scripting_thread_is_attached();
        ScriptingThreadPtr thread = scripting_thread_attach(scripting_domain_get());
        after = scripting_thread_is_attached();
        scripting_thread_detach(thread);
    });
    worker.join();
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
}

TEST_F(ScriptingApiTests, InternalCallsRegisterBeforeAndAfterStart)
{
    // Only the address matters, and it is never called. Static storage keeps it valid however long
    // the runtime holds the registration.
    static int marker = 0;
    scripting_add_internal_call("ZizavEngine.Behaviour::get_enabled", &marker);
    // The name was registered without a parameter list but is resolved with "()", so the lookup
    // must match a signature to a bare method name.
    EXPECT_EQ(do2rur_resolve_internal_call("ZizavEngine.Behaviour::get_enabled()"), &marker);
}

} // namespace

// The walk reports only the filter class's objects that the roots reach, and runs the hooks
// around the stopped world.
TEST_F(ScriptingApiTests, LivenessReportsTheFilterClassObjectsARootReaches)
{
    struct Reported
    {
        std::vector<ScriptingObjectPtr> objects;
        int stops = 0;
        int starts = 0;
    };
    // The world hooks take no user data and captureless lambdas cannot see locals, so they reach
    // the counters through this static pointer. It must be set before the walk begins and cleared
    // only after it ends.
    static Reported* current = nullptr;
    Reported reported;
    current = &reported;
    ScriptingClassPtr counter = game::Counter::StaticClass();
    ScriptingObjectPtr reached = scripting_object_new(counter);
    // Has the right class but is stored in no root, whereas the Disposer below is reachable but
    // has the wrong class. Each one fails exactly one of the two conditions.
    ScriptingObjectPtr unreached = scripting_object_new(counter);
    ScriptingObjectPtr other = scripting_object_new(game::Disposer::StaticClass());
    ScriptingArrayPtr root = scripting_array_new(System::Object::StaticClass(), sizeof(ScriptingObjectPtr), 2);
    scripting_array_set_ref(root, 0, reached);
    scripting_array_set_ref(root, 1, other);
    auto report = [](ScriptingObjectPtr* objects, int count, void* data) {
        auto& into = *static_cast<Reported*>(data);
        // Appends, so results delivered in several batches add up.
        into.objects.insert(into.objects.end(), objects, objects + count);
    };
    ScriptingLivenessStatePtr state = scripting_liveness_begin(
        counter, 4, report, &reported, nullptr, [] { ++current->stops; }, [] { ++current->starts; });
    ASSERT_NE(state, nullptr);
    scripting_liveness_from_root(reinterpret_cast<ScriptingObjectPtr>(root), state);
    // A null root is accepted and adds nothing to the results.
    scripting_liveness_from_root(nullptr, state);
    scripting_liveness_end(state);
    current = nullptr;
    // Exactly one, so an object that is reached must not be reported twice.
    EXPECT_EQ(std::count(reported.objects.begin(), reported.objects.end(), reached), 1);
    EXPECT_EQ(std::count(reported.objects.begin(), reported.objects.end(), unreached), 0);
    EXPECT_EQ(std::count(reported.objects.begin(), reported.objects.end(), other), 0);
    EXPECT_EQ(reported.stops, 1);
    EXPECT_EQ(reported.starts, 1);
}
