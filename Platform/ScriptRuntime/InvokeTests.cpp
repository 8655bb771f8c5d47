/*
 * Exercises the script runtime from the outside: methods are looked up by name, invoked through
 * the C entry points, and their results, exceptions and stack traces compared with expected
 * values. The cases move from single invocations to runs of back-to-back calls, internal call
 * lookup, construction and virtual lookup, then to exceptions and checked arithmetic. Classes,
 * registered internal calls and the recorded traces are process-wide, so a test that depends on
 * them registers or clears what it needs before using it. Most invocation cases work on a Part
 * object from the Game assembly.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/InvokeRun.h"
#include "Platform/ScriptRuntime/Checked.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/StackFrames.h"
#include "Platform/ScriptRuntime/TestClasses.h"

namespace runtest
{
// Records the script frames each call of Record sees; Jam raises.
class Probe : public System::Object
{
    DO2RUR_CLASS(Probe, System::Object)
public:
    // Shared by all instances and kept between tests, so a test clears it before counting entries.
    static inline std::vector<std::string> traces;
    // The trace is taken while the method runs, so it shows the frame the caller opened for this
    // very call.
    void Record() { traces.push_back(plat::do2rur::FormatCurrentStackTrace()); }
    DO2RUR_METHOD(Record)
    void Jam() { plat::do2rur::Throw(plat::do2rur::New<System::InvalidOperationException>(System::String::New("jammed"))); }
    DO2RUR_METHOD(Jam)
    DO2RUR_END
};

// Has to be called before the assembly is opened by name.
DO2RUR_ASSEMBLY(RegisterInvokeRunAssembly, "InvokeRun.dll")
{
    a.Reg<Probe>();
}
} // namespace runtest

DO2RUR_DEFINE(runtest::Probe, "InvokeRun.dll", "Run", "Probe")

namespace
{

using plat::do2rur::Array;
using plat::do2rur::Class;
using plat::do2rur::IcallCaller;

Class* GameClass(const char* name)
{
    Do2rurAssembly* assembly = do2rur_domain_assembly_open(do2rur_domain_get(), "Game.dll");
    return do2rur_class_from_name(do2rur_assembly_get_image(assembly), "Game", name);
}

// A null string becomes visible text, so a failed comparison prints it instead of dereferencing
// null.
std::string Utf8(System::String* text) { return text != nullptr ? text->ToUtf8() : "<null>"; }

// The cast is unchecked and the object is dereferenced, so callers first assert that they hold an
// exception.
std::string Message(Do2rurObject* exception)
{
    return Utf8(static_cast<System::Exception*>(exception)->get_Message());
}

std::string ClassName(Do2rurObject* object) { return do2rur_class_get_name(do2rur_object_get_class(object)); }

// Natives take every script object as System::Object*, as the wrappers call them.
std::int32_t NativeTwice(System::Object*, std::int32_t value) { return value * 2; }
// Answers -1, a value no tripling of the test's input gives, so a lookup that wrongly prefers the
// bare name shows in the result.
std::int32_t NativeThriceBare(System::Object*, std::int32_t) { return -1; }
std::int32_t NativeThrice(System::Object*, std::int32_t value) { return value * 3; }
// Hands back its first argument, which lets a test compare pointers after the trip through both
// conversions.
System::Object* NativeSelf(System::Object* self, System::String*) { return self; }

class ScriptInvokeTests : public testing::Test
{
protected:
    // Looked up anew for each test, since the framework builds a fresh fixture object every time.
    Class* part = GameClass("Part");
};

// Sends the same call through raw pointers and through boxed arguments and expects the same
// answer, then gives the converting form a wrong count.
TEST_F(ScriptInvokeTests, MethodByNameWithBoxedArgumentsAndValueResult)
{
    auto* object = static_cast<game::Part*>(do2rur_object_new(part));
    object->radius = 2.0f;
    float factor = 3.0f;
    game::Vec3 offset {0.5f, 9.0f, 9.0f};
    // Value arguments are passed as addresses of the caller's variables.
    void* args[] = {&factor, &offset};
    // Starts as a non-null junk pointer, so the null found afterwards proves that the invocation
    // cleared it.
    Do2rurObject* exception = reinterpret_cast<Do2rurObject*>(1);
    Do2rurObject* result =
        do2rur_runtime_invoke(do2rur_class_get_method_from_name(part, "Scale", 2), object, args, &exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(do2rur_object_get_class(result), plat::do2rur::ClassOf<float>());
    // The expected 6.5 fits 2.0 * 3.0 + 0.5, from the radius, the factor and the offset's first
    // component.
    EXPECT_EQ(*static_cast<float*>(do2rur_object_unbox(result)), 6.5f);

    std::int32_t a = 40, b = 2;
    void* addArgs[] = {&a, &b};
    // The target is null, which is accepted for a static method alone; an instance method would
    // raise before running.
    Do2rurObject* sum = do2rur_runtime_invoke(do2rur_class_get_method_from_name(part, "Add", 2), nullptr, addArgs, &exception);
    EXPECT_EQ(*static_cast<std::int32_t*>(do2rur_object_unbox(sum)), 42);

    // Boxed arguments through the converting form.
    Do2rurObject* boxed[] = {do2rur_value_box(plat::do2rur::ClassOf<float>(), &factor),
        do2rur_value_box(GameClass("Vec3"), &offset)};
    result = do2rur_runtime_invoke_convert_args(do2rur_class_get_method_from_name(part, "Scale", 2), object, boxed, 2,
        &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(*static_cast<float*>(do2rur_object_unbox(result)), 6.5f);
    // The array still holds two boxes, but the count of 1 differs from the method's two
    // parameters, so the call is refused before any box is read.
    result = do2rur_runtime_invoke_convert_args(do2rur_class_get_method_from_name(part, "Scale", 2), object, boxed, 1,
        &exception);
    EXPECT_EQ(result, nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ClassName(exception), "ArgumentException");
}

// Covers results and arguments that are not plain numbers: a struct returned in a box, a struct as
// call target, a string written through an out parameter and a bool result.
TEST_F(ScriptInvokeTests, StructResultsByReferenceAndOutParameters)
{
    auto* object = static_cast<game::Part*>(do2rur_object_new(part));
    game::Vec3 by {1.0f, 2.0f, 3.0f};
    void* moveArgs[] = {&by};
    Do2rurObject* exception = nullptr;
    do2rur_runtime_invoke(do2rur_class_get_method_from_name(part, "MoveCentre", 1), object, moveArgs, &exception);
    // The second move shows that the state stays in the object: from a zeroed centre, adding {1,
    // 2, 3} twice gives {2, 4, 6}.
    do2rur_runtime_invoke(do2rur_class_get_method_from_name(part, "MoveCentre", 1), object, moveArgs, &exception);
    Do2rurObject* centre =
        do2rur_runtime_invoke(do2rur_class_get_method_from_name(part, "GetCentre", 0), object, nullptr, &exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(do2rur_object_get_class(centre), GameClass("Vec3"));
    // Points into the box, so the value can serve directly as the target of the next call.
    auto* value = static_cast<game::Vec3*>(do2rur_object_unbox(centre));
    EXPECT_EQ(value->y, 4.0f);
    // A value-type instance method takes the value's address as its target.
    Do2rurObject* sum = do2rur_runtime_invoke(do2rur_class_get_method_from_name(GameClass("Vec3"), "Sum", 0), value,
        nullptr, &exception);
    // 2 + 4 + 6 over the components of the moved centre.
    EXPECT_EQ(*static_cast<float*>(do2rur_object_unbox(sum)), 12.0f);

    object->label = do2rur_string_new_wrapper("rim");
    System::String* out = nullptr;
    // The argument is the address of the local pointer, and the method stores its string through
    // it.
    void* takeArgs[] = {&out};
    do2rur_runtime_invoke(do2rur_class_get_method_from_name(part, "TakeLabel", 1), object, takeArgs, &exception);
    EXPECT_EQ(Utf8(out), "rim");

    object->broken = true;
    Do2rurObject* broken =
        do2rur_runtime_invoke(do2rur_class_get_method_from_name(part, "IsBroken", 0), object, nullptr, &exception);
    EXPECT_EQ(*static_cast<bool*>(do2rur_object_unbox(broken)), true);
}

// Runs one failing method both ways: captured through the out-pointer, then left to propagate as a
// C++ exception.
TEST_F(ScriptInvokeTests, ExceptionRaisedInAMethodIsCapturedByInvoke)
{
    auto* object = do2rur_object_new(part);
    // A reference argument goes in as the object pointer itself, not as the address of a variable
    // holding it.
    void* args[] = {do2rur_string_new_wrapper("gear jammed")};
    Do2rurObject* exception = nullptr;
    Do2rurMethod* fail = do2rur_class_get_method_from_name(part, "Fail", 1);
    EXPECT_EQ(do2rur_runtime_invoke(fail, object, args, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ClassName(exception), "InvalidOperationException");
    EXPECT_EQ(Message(exception), "gear jammed");
    EXPECT_TRUE(do2rur_class_is_subclass_of(do2rur_object_get_class(exception), System::Exception::StaticClass(), 0));

    // Without an out-pointer the exception travels on, as between script frames.
    try
    {
        do2rur_runtime_invoke(fail, object, args, nullptr);
        // Reached when the invocation returns normally, which would mean the exception was
        // swallowed.
        FAIL() << "no exception";
    }
    catch (plat::do2rur::ManagedException& e)
    {
        // The typed accessor answers null for a class the exception does not belong to, so both a
        // matching and a non-matching type are tried.
        ASSERT_NE(e.As<System::InvalidOperationException>(), nullptr);
        EXPECT_EQ(e.As<System::ArgumentException>(), nullptr);
        EXPECT_EQ(Utf8(e.Get()->get_Message()), "gear jammed");
    }
}

// Expected traces list the innermost frame first, one line per frame.
TEST_F(ScriptInvokeTests, ARaisedExceptionCarriesTheScriptFramesItWasRaisedIn)
{
    auto* object = do2rur_object_new(part);
    void* args[] = {do2rur_string_new_wrapper("stuck")};
    Do2rurMethod* fail = do2rur_class_get_method_from_name(part, "Fail", 1);
    Do2rurMethod* describe = do2rur_class_get_method_from_name(part, "Describe", 0);
    struct Case
    {
        const char* name;
        bool insideDescribe;
        const char* trace;
    };
    const Case cases[] = {
        {"invoked by the engine", false, "Game.Part:Fail (System.String)\n"},
        {"called from another script frame", true, "Game.Part:Fail (System.String)\nGame.Part:Describe ()\n"},
    };
    for (const Case& c : cases)
    {
        Do2rurObject* exception = nullptr;
        if (c.insideDescribe)
        {
            // Opens the frame of Describe by hand, which looks to the runtime like a call from
            // within that method without running it.
            plat::do2rur::InvokeFrame outer(describe);
            do2rur_runtime_invoke(fail, object, args, &exception);
            // The frame of Fail is gone even though the method left by an exception; the hand-made
            // one remains.
            EXPECT_EQ(plat::do2rur::FormatCurrentStackTrace(), "Game.Part:Describe ()\n");
        }
        else
        {
            do2rur_runtime_invoke(fail, object, args, &exception);
        }
        ASSERT_NE(exception, nullptr) << c.name;
        EXPECT_EQ(Utf8(static_cast<System::Exception*>(exception)->get_StackTrace()), c.trace) << c.name;
        // With the block left, the hand-made frame has closed too, so each case begins and ends
        // with an empty stack.
        EXPECT_EQ(plat::do2rur::FormatCurrentStackTrace(), "") << c.name;
    }

    // Raised again from elsewhere, the exception keeps the frames of its first raise.
    Do2rurObject* first = nullptr;
    // Raised before the next frame is opened, so its stored trace has the line of Fail alone.
    do2rur_runtime_invoke(fail, object, args, &first);
    ASSERT_NE(first, nullptr);
    plat::do2rur::InvokeFrame elsewhere(describe);
    try
    {
        do2rur_raise_exception(first);
    }
    catch (plat::do2rur::ManagedException& e)
    {
        // Had the second raise recorded the stack afresh, the line of Describe would appear here.
        EXPECT_EQ(Utf8(e.Get()->get_StackTrace()), "Game.Part:Fail (System.String)\n");
    }
}

// Refused calls report through the same out-pointer as failures inside a method.
TEST_F(ScriptInvokeTests, NullTargetOfAnInstanceMethodRaisesNullReference)
{
    Do2rurObject* exception = nullptr;
    do2rur_runtime_invoke(do2rur_class_get_method_from_name(part, "IsBroken", 0), nullptr, nullptr, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ClassName(exception), "NullReferenceException");
    // Method and target are both null here; the answer shows that the method is checked first. The
    // variable may be reused because each invocation clears it.
    do2rur_runtime_invoke(nullptr, nullptr, nullptr, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ClassName(exception), "ArgumentNullException");
}

// This form takes no arguments and returns the exception itself, so null stands for success.
TEST_F(ScriptInvokeTests, TheDirectFormRunsTheMethodAndAnswersItsException)
{
    auto* object = static_cast<game::Part*>(do2rur_object_new(part));
    // Its result is dropped, and no exception gives null.
    EXPECT_EQ(do2rur_runtime_invoke_direct(do2rur_class_get_method_from_name(part, ".ctor", 0), object), nullptr);
    // The object came zeroed, so 1.5 can only come from the constructor having run as an ordinary
    // method.
    EXPECT_EQ(object->radius, 1.5f);
    EXPECT_EQ(do2rur_runtime_invoke_direct(do2rur_class_get_method_from_name(part, "Describe", 0), object), nullptr);
    struct Case
    {
        const char* name;
        Do2rurMethod* method;
        void* target;
        const char* exception;
    };
    // Both refusals happen before any script code runs, one for the target and one for the method.
    const Case cases[] = {
        {"null target", do2rur_class_get_method_from_name(part, "IsBroken", 0), nullptr, "NullReferenceException"},
        {"null method", nullptr, object, "ArgumentNullException"},
    };
    for (const Case& c : cases)
    {
        Do2rurObject* exception = do2rur_runtime_invoke_direct(c.method, c.target);
        ASSERT_NE(exception, nullptr) << c.name;
        EXPECT_EQ(ClassName(exception), c.exception) << c.name;
    }
}

// Checks that calls sharing one run's frame leave the same traces as separate invocations, and
// that the run can be used again after a refusal, an exception or an explicit close.
TEST_F(ScriptInvokeTests, CallsBackToBackInOneRunEachSeeTheFramesOfACallOfTheirOwn)
{
    runtest::RegisterInvokeRunAssembly();
    Do2rurAssembly* assembly = do2rur_domain_assembly_open(do2rur_domain_get(), "InvokeRun.dll");
    Class* probe = do2rur_class_from_name(do2rur_assembly_get_image(assembly), "Run", "Probe");
    ASSERT_NE(probe, nullptr);
    Do2rurObject* object = do2rur_object_new(probe);
    Do2rurMethod* record = do2rur_class_get_method_from_name(probe, "Record", 0);
    Do2rurMethod* jam = do2rur_class_get_method_from_name(probe, "Jam", 0);
    // The outer frame sits below the run's, so a closed run shows this one line and an open one
    // shows its current method above it.
    const std::string outside = "Game.Part:Describe ()\n";
    const std::string inside = "Run.Probe:Record ()\n" + outside;
    // Entries left from an earlier pass would break the exact count at the end.
    runtest::Probe::traces.clear();
    plat::do2rur::InvokeFrame outer(do2rur_class_get_method_from_name(part, "Describe", 0));
    {
        Do2rurInvokeRun run;
        EXPECT_EQ(do2rur_runtime_invoke_direct_run(run, record, object), nullptr);
        // The second call must replace the method in the run's frame; stacking another one would
        // record the line of Record twice.
        EXPECT_EQ(do2rur_runtime_invoke_direct_run(run, record, object), nullptr);
        // A refusal and a raise each answer their exception and leave the run closed.
        Do2rurObject* refused = do2rur_runtime_invoke_direct_run(run, nullptr, object);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(ClassName(refused), "ArgumentNullException");
        EXPECT_EQ(plat::do2rur::FormatCurrentStackTrace(), outside);
        // Entering a method opens the closed run again, so a refused call does not end its use.
        EXPECT_EQ(do2rur_runtime_invoke_direct_run(run, record, object), nullptr);
        Do2rurObject* jammed = do2rur_runtime_invoke_direct_run(run, jam, object);
        ASSERT_NE(jammed, nullptr);
        EXPECT_EQ(Message(jammed), "jammed");
        // The trace is taken at the throw, while Jam is still in the run's frame; the run closes
        // later, on the way out.
        EXPECT_EQ(Utf8(static_cast<System::Exception*>(jammed)->get_StackTrace()), "Run.Probe:Jam ()\n" + outside);
        EXPECT_EQ(plat::do2rur::FormatCurrentStackTrace(), outside);
        // Works again after the exception, and leaves the run open for the check that follows.
        EXPECT_EQ(do2rur_runtime_invoke_direct_run(run, record, object), nullptr);
        // Open between calls until closed.
        EXPECT_EQ(plat::do2rur::FormatCurrentStackTrace(), inside);
        // Until this call, code outside the method would still appear to run inside Record.
        run.Close();
        EXPECT_EQ(plat::do2rur::FormatCurrentStackTrace(), outside);
        EXPECT_EQ(do2rur_runtime_invoke_direct_run(run, record, object), nullptr);
        // A method with a result runs through its invoker, the result dropped.
        Do2rurMethod* describe = do2rur_class_get_method_from_name(part, "Describe", 0);
        // Without a plain call the loop takes the invoker path; Record has one, so both branches
        // are covered by this test.
        EXPECT_EQ(describe->plainCall, nullptr);
        EXPECT_NE(record->plainCall, nullptr);
        EXPECT_EQ(do2rur_runtime_invoke_direct_run(run, describe, do2rur_object_new(part)), nullptr);
    }
    // The run's end closes it.
    EXPECT_EQ(plat::do2rur::FormatCurrentStackTrace(), outside);
    // Record ran five times: twice at the start, then once after the refusal, once after the
    // exception and once after the close. Each saw its own line above that of the outer frame.
    EXPECT_EQ(runtest::Probe::traces, std::vector<std::string>(5, inside));
}

// Twice is registered by bare name only, Thrice under both forms with different functions, and
// Missing under neither.
TEST_F(ScriptInvokeTests, InternalCallsResolveBySignatureThenBareName)
{
    do2rur_add_internal_call("Game.Part::Twice", reinterpret_cast<const void*>(&NativeTwice));
    do2rur_add_internal_call("Game.Part::Thrice", reinterpret_cast<const void*>(&NativeThriceBare));
    // The full signature must win over the bare entry for the same method.
    do2rur_add_internal_call("Game.Part::Thrice(System.Int32)", reinterpret_cast<const void*>(&NativeThrice));
    EXPECT_EQ(do2rur_resolve_internal_call("Game.Part::Twice(System.Int32)"), reinterpret_cast<const void*>(&NativeTwice));
    EXPECT_EQ(do2rur_resolve_internal_call("Game.Part::Twice"), reinterpret_cast<const void*>(&NativeTwice));
    EXPECT_EQ(do2rur_resolve_internal_call("Game.Part::Thrice(System.Int32)"),
        reinterpret_cast<const void*>(&NativeThrice));
    EXPECT_EQ(do2rur_resolve_internal_call("Game.Part::Missing(System.Int32)"), nullptr);
    // A name without "(" has no shorter form to try, so the search ends after the exact lookup.
    EXPECT_EQ(do2rur_resolve_internal_call("Game.Part::Missing"), nullptr);

    auto* object = static_cast<game::Part*>(do2rur_object_new(part));
    EXPECT_EQ(object->Twice(21), 42);
    // 15 comes from the function under the full signature; the bare one would give -1.
    EXPECT_EQ(object->Thrice(5), 15);

    std::int32_t value = 1;
    void* args[] = {&value};
    // Called twice because a failed lookup must not be remembered as a result: the raise happens
    // before anything is stored in the wrapper's slot, so the second call looks again and raises
    // again.
    for (int call = 0; call < 2; ++call)
    {
        Do2rurObject* exception = nullptr;
        do2rur_runtime_invoke(do2rur_class_get_method_from_name(part, "Missing", 1), object, args, &exception);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(ClassName(exception), "MissingMethodException");
        // The message is the full signature that was asked for, not the shortened name tried last.
        EXPECT_EQ(Message(exception), "Game.Part::Missing(System.Int32)");
    }
}

// A wrapper names script classes; the native it calls is defined with System::Object*,
// System::String* and System::Array*, and is called through exactly that type.
static_assert(std::is_same_v<IcallCaller<std::int32_t (*)(game::Part*, std::int32_t)>::Native, std::int32_t (*)(System::Object*, std::int32_t)>);
// The result type is mapped as well as the parameters; the caller casts it back to the wrapper's
// class after the call.
static_assert(std::is_same_v<IcallCaller<game::WheelPart* (*)(game::Part*, System::String*)>::Native, System::Object* (*)(System::Object*, System::String*)>);
// A typed array and the general array class both map to the same native type, while a raw pointer
// to float stays as it is.
static_assert(std::is_same_v<IcallCaller<Array<float>* (*)(System::Array*, const float*)>::Native, System::Array* (*)(System::Array*, const float*)>);

// Builds the callers directly from a function address, so neither registration nor lookup takes
// part.
TEST_F(ScriptInvokeTests, AWrapperHandsItsObjectsToTheNativeAndTakesTheResultBackAsItsOwnClass)
{
    auto* object = static_cast<game::Part*>(do2rur_object_new(part));
    const IcallCaller<game::Part* (*)(game::Part*, System::String*)> call {reinterpret_cast<const void*>(&NativeSelf)};
    // Pointer equality shows that the conversions to and from the native type keep the object's
    // identity.
    EXPECT_EQ(object, call(object, System::String::New("x")));
    // Null passes through both conversions as null, with no exception.
    EXPECT_EQ(nullptr, call(nullptr, nullptr));
    const IcallCaller<std::int32_t (*)(game::Part*, std::int32_t)> twice {reinterpret_cast<const void*>(&NativeTwice)};
    EXPECT_EQ(14, twice(object, 7));
}

TEST_F(ScriptInvokeTests, SecondRegistrationOfANameReplacesTheFirst)
{
    do2rur_add_internal_call("Game.Test::Replace", reinterpret_cast<const void*>(&NativeTwice));
    do2rur_add_internal_call("Game.Test::Replace", reinterpret_cast<const void*>(&NativeThrice));
    // The trailing "()" is not registered, so the lookup strips it and lands on the bare name,
    // where the second function has taken the first one's place.
    EXPECT_EQ(do2rur_resolve_internal_call("Game.Test::Replace()"), reinterpret_cast<const void*>(&NativeThrice));
}

// Allocation and construction are separate steps in the C interface, while the C++ helper at the
// end does both.
TEST_F(ScriptInvokeTests, ObjectNewIsZeroedAndInitRunsTheConstructor)
{
    auto* object = static_cast<game::Part*>(do2rur_object_new(part));
    // Zero and not 1.5, so allocating alone ran no constructor.
    EXPECT_EQ(object->radius, 0.0f);
    EXPECT_EQ(do2rur_object_get_class(object), part);
    do2rur_runtime_object_init(object);
    EXPECT_EQ(object->radius, 1.5f);
    // WheelPart has no constructor of its own: the base's runs.
    auto* wheel = static_cast<game::WheelPart*>(do2rur_object_new(GameClass("WheelPart")));
    // Junk again, to show that a successful construction writes null to it.
    Do2rurObject* exception = reinterpret_cast<Do2rurObject*>(1);
    do2rur_runtime_object_init_exception(wheel, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(wheel->radius, 1.5f);
    // The plain form raises for a null object; this one catches that and stores it.
    do2rur_runtime_object_init_exception(nullptr, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ClassName(exception), "NullReferenceException");
    // An interface cannot be instantiated, and the answer is null instead of an exception.
    EXPECT_EQ(do2rur_object_new(System::IDisposable::StaticClass()), nullptr);
    auto* newed = plat::do2rur::New<game::Part>();
    EXPECT_EQ(newed->radius, 1.5f);
}

// Separates two things: the lookup that names the implementing class, and the invocation that
// reaches the override by itself.
TEST_F(ScriptInvokeTests, VirtualMethodsResolveToTheImplementingClass)
{
    auto* wheel = do2rur_object_new(GameClass("WheelPart"));
    Do2rurMethod* describe = do2rur_class_get_method_from_name(part, "Describe", 0);
    Do2rurMethod* implementation = do2rur_object_get_virtual_method(wheel, describe);
    // WheelPart lists its own Describe, and the walk starts from the object's class, so it is
    // found before the base's.
    EXPECT_EQ(do2rur_method_get_class(implementation), GameClass("WheelPart"));
    Do2rurObject* exception = nullptr;
    // Invoked with the base class's record on purpose: the derived text still comes out, since the
    // call is virtual.
    EXPECT_EQ(Utf8(static_cast<System::String*>(do2rur_runtime_invoke(describe, wheel, nullptr, &exception))), "wheel");

    Do2rurMethod* dispose = do2rur_class_get_method_from_name(System::IDisposable::StaticClass(), "Dispose", 0);
    // WheelPart has no Dispose of its own, so the walk goes one step up and stops at Part.
    EXPECT_EQ(do2rur_method_get_class(do2rur_object_get_virtual_method(wheel, dispose)), part);
    do2rur_runtime_invoke(dispose, wheel, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_TRUE(static_cast<game::WheelPart*>(wheel)->broken);
    // A string's classes list no such method and do not implement the interface, so there is
    // nothing to return.
    EXPECT_EQ(do2rur_object_get_virtual_method(do2rur_string_new_wrapper("x"), dispose), nullptr);
}

// Creating an exception by name gives an object without raising it.
TEST(ScriptExceptions, FromNameAndMessage)
{
    Do2rurObject* exception =
        do2rur_exception_from_name_msg(do2rur_get_corlib(), "System", "IndexOutOfRangeException", "index 7");
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ClassName(exception), "IndexOutOfRangeException");
    EXPECT_EQ(Message(exception), "index 7");
    // An unknown class gives null, and so does String below, which exists but is not an exception.
    EXPECT_EQ(do2rur_exception_from_name_msg(do2rur_get_corlib(), "System", "NoSuchException", "x"), nullptr);
    EXPECT_EQ(do2rur_exception_from_name_msg(do2rur_get_corlib(), "System", "String", "x"), nullptr);

    Do2rurObject* argumentNull = do2rur_get_exception_argument_null("target");
    EXPECT_EQ(ClassName(argumentNull), "ArgumentNullException");
    EXPECT_EQ(Message(argumentNull), "Value cannot be null.\nParameter name: target");
    // A null message is replaced by a default text that names the class.
    Do2rurObject* plain = do2rur_exception_from_name_msg(do2rur_get_corlib(), "System", "Exception", nullptr);
    EXPECT_EQ(Message(plain), "Exception of type 'System.Exception' was thrown.");
    EXPECT_EQ(Utf8(static_cast<System::Exception*>(exception)->ToString()),
        "System.IndexOutOfRangeException: index 7");
}

// The failures programs report themselves and the input-output failures are core classes too,
// each under the base a script catches them by.
TEST(ScriptExceptions, ApplicationAndIOFailuresAreCoreClasses)
{
    // Each row pairs a class with the base it must derive from and the text it must print.
    struct Case
    {
        const char* nameSpace;
        const char* name;
        const char* base;
        const char* text;
    };
    const Case cases[] = {
        {"System", "ApplicationException", "Exception", "System.ApplicationException: app"},
        {"System.IO", "IOException", "SystemException", "System.IO.IOException: app"},
    };
    for (const Case& test : cases)
    {
        Do2rurObject* exception = do2rur_exception_from_name_msg(do2rur_get_corlib(), test.nameSpace, test.name, "app");
        ASSERT_NE(exception, nullptr) << test.name;
        EXPECT_TRUE(do2rur_class_is_subclass_of(do2rur_object_get_class(exception),
            do2rur_class_from_name(do2rur_get_corlib(), "System", test.base), 0))
            << test.name;
        EXPECT_EQ(Utf8(static_cast<System::Exception*>(exception)->ToString()), test.text);
    }
    // The namespace is part of the name: the class is found under System.IO and not under System.
    EXPECT_EQ(do2rur_exception_from_name_msg(do2rur_get_corlib(), "System", "IOException", "x"), nullptr);
}

// Checks that a raise carries the very object given to it, and that array access, null references
// and casts fail as managed exceptions.
TEST(ScriptExceptions, RaiseThrowsTheObjectAndHelpersCheck)
{
    Do2rurObject* exception = do2rur_exception_from_name_msg(do2rur_get_corlib(), "System", "FormatException", "bad");
    try
    {
        do2rur_raise_exception(exception);
    }
    catch (plat::do2rur::ManagedException& e)
    {
        EXPECT_EQ(e.Get(), exception);
        // C++ may copy an exception object while it travels; the copy must still refer to the same
        // managed object.
        plat::do2rur::ManagedException copy = e;
        EXPECT_EQ(copy.Get(), exception);
    }
    auto* array = plat::do2rur::NewArray<std::int32_t>(2);
    // Valid indices of a two-element array are 0 and 1, so both one past the end and a negative
    // index are refused.
    EXPECT_THROW((*array)[2], plat::do2rur::ManagedException);
    EXPECT_THROW((*array)[-1], plat::do2rur::ManagedException);
    (*array)[1] = 5;
    EXPECT_EQ((*array)[1], 5);
    plat::do2rur::Ref<game::Part> none;
    // Going through a null reference raises before the write to the field happens.
    EXPECT_THROW(none->radius = 1, plat::do2rur::ManagedException);
    try
    {
        // A string is no Part, so the cast raises where the softer As would answer null.
        plat::do2rur::Cast<game::Part>(do2rur_string_new_wrapper("x"));
        FAIL() << "no exception";
    }
    catch (plat::do2rur::ManagedException& e)
    {
        EXPECT_NE(e.As<System::InvalidCastException>(), nullptr);
    }
    auto* wheel = plat::do2rur::New<game::WheelPart>();
    EXPECT_EQ(plat::do2rur::Cast<game::Part>(wheel), wheel);
    // Null is accepted by the cast, as it belongs to any reference type.
    EXPECT_EQ(plat::do2rur::Cast<game::Part>(nullptr), nullptr);
    EXPECT_EQ(plat::do2rur::As<game::WheelPart>(plat::do2rur::New<game::Part>()), nullptr);
    EXPECT_NE(plat::do2rur::Cast<System::IDisposable>(wheel), nullptr);
}

} // namespace

namespace
{

// Runs the callable and answers the class name of the managed exception it raised, or "none" when
// it returned normally. Other C++ exceptions pass through and fail the test.
template<class F>
std::string RaisedClass(F f)
{
    try
    {
        f();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(e.Get()->do2rurClass);
    }
    return "none";
}

// Checked forms raise when the result does not fit; the unchecked conversions near the end give a
// fixed value instead.
TEST(ScriptArithmetic, CheckedOperationsDivisionShiftsAndConversions)
{
    using namespace plat::do2rur;
    EXPECT_EQ(Checked::Add<std::int32_t>(2, 3), 5);
    EXPECT_EQ(RaisedClass([] { Checked::Add<std::int32_t>(INT32_MAX, 1); }), "OverflowException");
    // 0 - 1 has no unsigned result, so it raises instead of wrapping to the largest value.
    EXPECT_EQ(RaisedClass([] { Checked::Sub<std::uint32_t>(0, 1); }), "OverflowException");
    EXPECT_EQ(RaisedClass([] { Checked::Mul<std::int64_t>(INT64_MAX, 2); }), "OverflowException");
    // 3e9 lies above the largest 32-bit signed integer, 2147483647; a NaN has no integer value at
    // all, and raises the same.
    EXPECT_EQ(RaisedClass([] { Checked::ConvI4(3e9); }), "OverflowException");
    EXPECT_EQ(RaisedClass([] { Checked::ConvI4(std::nanf("")); }), "OverflowException");
    // The fraction is dropped toward zero, giving -2 where rounding down would give -3.
    EXPECT_EQ(Checked::ConvI4(-2.9f), -2);
    try
    {
        Checked::Add<std::int32_t>(INT32_MAX, 1);
    }
    catch (ManagedException& e)
    {
        EXPECT_EQ(e.Get()->get_Message()->ToUtf8(), "Arithmetic operation resulted in an overflow.");
    }
    // Division truncates toward zero, and the remainder agrees with it: -3 * -2 + 1 = 7.
    EXPECT_EQ(Div(7, -2), -3);
    EXPECT_EQ(Rem(7, -2), 1);
    // The remainder would be 0 on paper, but the matching quotient, 2147483648, does not fit, so
    // this raises as the division does.
    EXPECT_EQ(RaisedClass([] { Rem(INT32_MIN, -1); }), "OverflowException");
    EXPECT_EQ(RaisedClass([] { Div(1, 0); }), "DivideByZeroException");
    EXPECT_EQ(RaisedClass([] { Rem(1, 0); }), "DivideByZeroException");
    EXPECT_EQ(RaisedClass([] { Div(INT32_MIN, -1); }), "OverflowException");
    // Just the low bits of the count are used: 33 & 31 = 1 here, 65 & 63 = 1 for 64 bits, and 34 &
    // 31 = 2 below, so -8 >> 2 = -2.
    EXPECT_EQ(Shl<std::int32_t>(1, 33), 2);
    EXPECT_EQ(Shl<std::int64_t>(1, 65), 2);
    EXPECT_EQ(Shr<std::int32_t>(-8, 34), -2);
    EXPECT_EQ(ConvI4(std::nanf("")), 0);
    // Out-of-range values stop at the nearest limit, and the NaN above becomes 0, with no
    // exception raised.
    EXPECT_EQ(ConvI4(1e20), INT32_MAX);
    EXPECT_EQ(ConvI4(-1e20f), INT32_MIN);
    EXPECT_EQ(ConvI4(7.9), 7);
    // Script code builds with -fwrapv: plain signed arithmetic wraps.
    volatile std::int32_t big = INT32_MAX;
    EXPECT_EQ(big + 1, INT32_MIN);
}

} // namespace
