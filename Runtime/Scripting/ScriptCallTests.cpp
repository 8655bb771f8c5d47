/*
 * Exercises prepared calls against the script class game::Counter under a fake engine. The fixture
 * creates one counter per test and holds it with a strong handle, and the tests build calls on it,
 * invoke them and compare results, logged records and the counter's total. Further tests look at
 * the argument record alone, checking trimming, copying and the pointers it exposes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Utilities/EngineString.h"

namespace
{

class ScriptCallTests : public FakeEngineTest
{
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        counter = scripting_object_new(game::Counter::StaticClass());
        // The fixture lives in engine memory, which the collector does not scan.
        keepAlive.AcquireStrong(counter);
    }
    void TearDown() override
    {
        // The handle is released before the base teardown, the reverse of SetUp, so that the
        // engine it was acquired under is still up.
        keepAlive.ReleaseAndClear();
        FakeEngineTest::TearDown();
    }

    ScriptingMethodPtr Method(const char* name) { return FindMethodByName(game::Counter::StaticClass(), name); }

    // A raw pointer that keeps nothing alive by itself; keepAlive must hold the object for as long
    // as this is used.
    ScriptingObjectPtr counter = nullptr;
    ScriptingGCHandle keepAlive;
};

TEST_F(ScriptCallTests, InvokesWithTypedArgumentsAndBoxedResult)
{
    ScriptCall call(counter, Method("Add"));
    call.AddInt(5);
    call.AddFloat(2.75f);
    call.AddBoolean(1);
    ScriptingExceptionPtr exception = nullptr;
    // 5 and 2.75 contribute 7 in whole numbers and the true flag the other 1000. With 1, 2.0 and
    // false, the same method brings the total to 3 in CopiedArgumentsOutliveTheirSource.
    EXPECT_EQ(call.InvokeInt(&exception), 1007);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(static_cast<game::Counter*>(counter)->total, 1007);
    EXPECT_EQ(call.Kind(0), kScriptArgInt);
    EXPECT_EQ(call.Kind(1), kScriptArgFloat);
    EXPECT_EQ(call.Kind(2), kScriptArgBoolean);
}

TEST_F(ScriptCallTests, MethodsFoundByNameOnAnObjectOrClassOrAssembly)
{
    ScriptCall byObject(counter, "Flag");
    byObject.AddBoolean(1);
    EXPECT_TRUE(byObject.InvokeBool(nullptr));

    ScriptCall byClass(game::Counter::StaticClass(), "Echo");
    // Lookup by class yields a method but no object, so the target has to be set separately before
    // invoking.
    byClass.SetTarget(counter);
    byClass.AddString("round trip");
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(scripting_string_to_engine_string(byClass.InvokeString(&exception)), "round trip");

    ScriptCall byAssembly("Game.dll", "", "Counter", "Flag");
    EXPECT_EQ(byAssembly.Method(), Method("Flag"));
    ScriptCall missing(counter, "NoSuchMethod");
    EXPECT_EQ(missing.Method(), nullptr);
    // The cast picks the object overload; a bare nullptr would fit the class overload equally well
    // and not compile.
    ScriptCall nullTarget(static_cast<ScriptingObjectPtr>(nullptr), "Flag");
    EXPECT_EQ(nullTarget.Method(), nullptr);
}

TEST_F(ScriptCallTests, StringsArraysOutArgumentsAndWideValues)
{
    ScriptCall take(counter, Method("Take"));
    ScriptingObjectPtr out = nullptr;
    // The call stores the address of out, so the variable must stay in scope until Invoke has
    // written to it.
    take.AddOutArgument(&out);
    take.Invoke(nullptr);
    EXPECT_EQ(scripting_string_to_engine_string(static_cast<ScriptingStringPtr>(out)), "taken");

    ScriptCall count(counter, Method("Count"));
    count.AddArray(scripting_array_new(plat::do2rur::ClassOf<std::int32_t>(), 4, 6));
    EXPECT_EQ(count.InvokeInt(nullptr), 6);

    ScriptCall wide(counter, Method("Wide"));
    // This value needs 41 bits. Passing only 4 bytes of it would give 0, and the sum would come
    // out as 3.
    wide.AddInt64(std::int64_t {1} << 40);
    wide.AddIntPtr(reinterpret_cast<void*>(std::intptr_t {3}));
    ScriptingObjectPtr result = wide.Invoke(nullptr);
    EXPECT_EQ(*static_cast<std::int64_t*>(scripting_object_unbox(result)), (std::int64_t {1} << 40) + 3);

    ScriptCall echo(counter, Method("Echo"));
    echo.AddNullString();
    EXPECT_EQ(echo.InvokeString(nullptr), nullptr);
}

TEST_F(ScriptCallTests, AnExceptionIsLoggedOnceWithTheContextAndReturnsNull)
{
    ScriptCall call(counter, Method("Fails"));
    call.SetContextInstanceID(-12);
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(call.Invoke(&exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(scripting_class_get_name(scripting_object_get_class(exception)), "InvalidOperationException");
    // An assertion that stops the test, since the next line indexes the first record.
    ASSERT_EQ(Fake().records.size(), 1u);
    const FakeEngine::Record& record = Fake().records[0];
    EXPECT_EQ(record.instanceID, -12);
    EXPECT_EQ(record.mode, 0x20100);
    EXPECT_EQ(record.message, "InvalidOperationException: counter failed 7");
    EXPECT_EQ(record.file, "currently not available on do2rur");
    EXPECT_EQ(record.line, -1);
    EXPECT_EQ(record.finalFlag, 1);

    ScriptCall quiet(counter, Method("Fails"));
    quiet.SetLogExceptions(false);
    // Invoke resets the exception before calling, so the non-null value checked next comes from
    // this call and not from the earlier one. The record count staying at 1 shows that only the
    // logging was switched off.
    EXPECT_EQ(quiet.Invoke(&exception), nullptr);
    EXPECT_NE(exception, nullptr);
    EXPECT_EQ(Fake().records.size(), 1u);
}

TEST_F(ScriptCallTests, TypedInvokesGiveNeutralValuesAfterAnException)
{
    ScriptCall fails(counter, Method("Fails"));
    fails.SetLogExceptions(false);
    ScriptingExceptionPtr exception = nullptr;
    // No result object exists after an exception, so 0, false and null are returned without
    // unboxing anything.
    EXPECT_EQ(fails.InvokeInt(&exception), 0);
    EXPECT_NE(exception, nullptr);
    EXPECT_FALSE(fails.InvokeBool(&exception));
    EXPECT_NE(exception, nullptr);
    EXPECT_EQ(fails.InvokeString(&exception), nullptr);
}

TEST_F(ScriptCallTests, TrimAndParameterCountMatching)
{
    ScriptCall flag(counter, Method("Flag"));
    flag.AddBoolean(1);
    flag.AddInt(9);
    // Flag takes one parameter and two arguments are present, so the call is refused and the count
    // stays at 2 until it is trimmed.
    EXPECT_EQ(flag.InvokeIfParameterCountMatches(), nullptr);
    EXPECT_EQ(flag.Count(), 2);
    EXPECT_EQ(flag.TrimArgumentsToMethod(), 1);
    EXPECT_EQ(flag.Count(), 1);
    ScriptingObjectPtr result = flag.InvokeIfParameterCountMatches();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(*static_cast<bool*>(scripting_object_unbox(result)));

    ScriptCall take(counter, Method("Take"));
    take.AddInt(1);
    take.AddInt(2);
    EXPECT_EQ(take.TrimArgumentsToMethod(), 1);
    EXPECT_EQ(take.Count(), 1);
    ScriptCall none(counter, Method("Fails"));
    none.AddInt(1);
    // Fails takes no parameters, which trims the record down to empty.
    EXPECT_EQ(none.TrimArgumentsToMethod(), 0);
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(ScriptCallTests, BooleansPassTheLowByteAndCopiesNormaliseThem)
{
    ScriptCall flag(counter, Method("Flag"));
    flag.AddBoolean(1);
    EXPECT_TRUE(flag.InvokeBool(nullptr));

    ScriptCallArguments odd;
    odd.AddBoolean(2);
    ScriptCallArguments copy(odd);
    // AddBoolean keeps the low byte as given, while copying turns any byte other than 1 into 0, so
    // the source and its copy differ here.
    EXPECT_EQ(*static_cast<std::uint8_t*>(odd.Pointers()[0]), 2);
    EXPECT_EQ(*static_cast<std::uint8_t*>(copy.Pointers()[0]), 0);
    ScriptCallArguments one;
    one.AddBoolean(1);
    ScriptCallArguments assigned;
    assigned = one;
    EXPECT_EQ(*static_cast<std::uint8_t*>(assigned.Pointers()[0]), 1);
    // Without the self-assignment check the record would be emptied and Count() would be 0.
    assigned = assigned;
    EXPECT_EQ(assigned.Count(), 1);
}

TEST_F(ScriptCallTests, CopiedArgumentsOutliveTheirSource)
{
    ScriptCallArguments copy;
    {
        // The source is on the heap so that its slots are freed at the end of this block; pointers
        // copied verbatim would then refer to freed memory.
        auto source = std::make_unique<ScriptCallArguments>();
        source->AddInt(21);
        source->AddFloat(0.5f);
        source->AddObject(counter);
        copy = *source;
    }
    EXPECT_NE(copy.Pointers()[0], nullptr);
    EXPECT_EQ(*static_cast<std::int32_t*>(copy.Pointers()[0]), 21);
    EXPECT_EQ(*static_cast<float*>(copy.Pointers()[1]), 0.5f);
    // An object argument is the reference itself, not the address of a slot.
    EXPECT_EQ(copy.Pointers()[2], counter);
    EXPECT_EQ(copy.Kind(2), kScriptArgObject);

    ScriptCall add(counter, Method("Add"));
    add.AddInt(1);
    add.AddFloat(2.0f);
    add.AddBoolean(0);
    // Only the argument part of the call is copied, so the method and target are passed explicitly
    // to scripting_method_invoke below.
    ScriptCallArguments saved(add);
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(scripting_method_invoke(Method("Add"), counter, saved, &exception, false) != nullptr, true);
    // 1 + 2 with a false flag gives 3, which shows that the copied slots were read correctly.
    EXPECT_EQ(static_cast<game::Counter*>(counter)->total, 3);
}

TEST_F(ScriptCallTests, StaticCallsTakeNoTarget)
{
    // Built from a method alone, so both targets stay null, and the one argument is the type
    // object of the class being asked about.
    ScriptCall order(FindMethodByName(ZizavEngine::AttributeHelperEngine::StaticClass(), "GetDefaultExecutionOrderFor"));
    ZizavEngine::TestScripts().executionOrder = 12;
    order.AddObject(scripting_class_get_object(game::Counter::StaticClass()));
    EXPECT_EQ(order.InvokeInt(nullptr), 12);
}

} // namespace
