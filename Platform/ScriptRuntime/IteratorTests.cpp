/*
 * Checks the coroutine iterators both through direct C++ calls and through the runtime's C
 * interface. Counter supplies the bodies: one that counts, one that yields another iterator and
 * one that fails midway. The tests drive each body through its enumerator and watch three things:
 * when code runs, what Current holds and how the iteration ends. Collections are forced inside and
 * between steps, so a frame the collector could not trace would show up here.
 */
#include "Platform/ScriptRuntime/Iterator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

namespace iterators
{

// An iterator class of the tests, in an assembly of its own.
class Counter : public System::Object
{
    DO2RUR_CLASS(Counter, System::Object)
public:
    // The counting body reads and writes its Counter across suspensions, so the frame depends on
    // that object as well as on its own locals.
    plat::do2rur::Iterator CountTo(std::int32_t last);
    DO2RUR_METHOD(CountTo)
    plat::do2rur::Iterator Outer();
    plat::do2rur::Iterator FailAfterOne();
    DO2RUR_FIELD(Public, std::int32_t, steps)
    DO2RUR_END
};

plat::do2rur::Iterator Counter::CountTo(std::int32_t last)
{
    // A managed local kept across suspensions, while the collector runs.
    System::String* label = System::String::New("step");
    for (std::int32_t i = 1; i <= last; ++i)
    {
        ++steps;
        do2rur_gc_collect(0);
        std::int32_t value = i;
        co_yield plat::do2rur::Box(plat::do2rur::ClassOf<std::int32_t>(), &value);
        // Runs only when the caller resumes after the yield. With last = 2, the second MoveNext
        // checks the label and then yields 2; the third checks it again, leaves the loop and
        // returns false.
        EXPECT_EQ(label->ToUtf8(), "step");
    }
}

plat::do2rur::Iterator Counter::Outer()
{
    // Calling CountTo only creates its suspended frame. Outer never advances it, so whoever
    // receives the nested enumerator must drive it.
    co_yield CountTo(1);
    co_yield nullptr;
}

plat::do2rur::Iterator Counter::FailAfterOne()
{
    co_yield nullptr;
    // Reached on the second MoveNext, because the first one stops at the yield above.
    plat::do2rur::RaiseNullReference();
}

DO2RUR_ASSEMBLY(RegisterIteratorAssembly, "Iterators.dll") { a.Reg<Counter>(); }

} // namespace iterators

DO2RUR_DEFINE(iterators::Counter, "Iterators.dll", "Iterators", "Counter")

namespace
{

// The cast checks nothing, so the object must be a boxed std::int32_t.
std::int32_t IntOf(System::Object* boxed) { return *static_cast<std::int32_t*>(do2rur_object_unbox(boxed)); }

class ScriptIteratorTests : public testing::Test
{
protected:
    // Runs before each test, so registration is repeated within one process. It comes before New,
    // which needs the Counter class; the new object lets a test expect steps to start at 0.
    void SetUp() override
    {
        iterators::RegisterIteratorAssembly();
        counter = plat::do2rur::New<iterators::Counter>();
    }
    iterators::Counter* counter = nullptr;
};

TEST_F(ScriptIteratorTests, RunsToEachYieldOnMoveNextAndEnds)
{
    System::Collections::IEnumerator* enumerator = counter->CountTo(2).enumerator;
    EXPECT_EQ(counter->steps, 0) << "nothing runs before the first MoveNext";
    ASSERT_TRUE(enumerator->MoveNext());
    EXPECT_EQ(IntOf(enumerator->get_Current()), 1);
    ASSERT_TRUE(enumerator->MoveNext());
    EXPECT_EQ(IntOf(enumerator->get_Current()), 2);
    EXPECT_FALSE(enumerator->MoveNext());
    // The repeated call matters: resuming a finished coroutine is undefined behaviour, so MoveNext
    // has to notice the end before it resumes.
    EXPECT_FALSE(enumerator->MoveNext());
    EXPECT_EQ(counter->steps, 2);
}

TEST_F(ScriptIteratorTests, TheMethodIsRegisteredAsReturningAnEnumeratorAndInvokesToOne)
{
    Do2rurMethod* method = do2rur_class_get_method_from_name(iterators::Counter::StaticClass(), "CountTo", 1);
    ASSERT_NE(method, nullptr);
    // The return type is the interface, not IteratorEnumerator, because ClassTraits maps Iterator
    // to IEnumerator.
    EXPECT_EQ(do2rur_class_from_type(do2rur_method_get_return_type(method)),
        System::Collections::IEnumerator::StaticClass());
    std::int32_t last = 1;
    // The argument array holds the address of the integer, not the integer itself.
    void* args[] = {&last};
    Do2rurObject* exception = nullptr;
    Do2rurObject* result = do2rur_runtime_invoke(method, counter, args, &exception);
    ASSERT_EQ(exception, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(do2rur_class_is_subclass_of(do2rur_object_get_class(result),
        System::Collections::IEnumerator::StaticClass(), 1));
    Do2rurMethod* moveNext =
        do2rur_class_get_method_from_name(System::Collections::IEnumerator::StaticClass(), "MoveNext", 0);
    // The method was looked up on the interface but is invoked on the concrete enumerator, and its
    // bool result comes back boxed. With last = 1 the first call yields and the second ends.
    EXPECT_TRUE(*static_cast<bool*>(do2rur_object_unbox(do2rur_runtime_invoke(moveNext, result, nullptr, &exception))));
    EXPECT_FALSE(*static_cast<bool*>(do2rur_object_unbox(do2rur_runtime_invoke(moveNext, result, nullptr, &exception))));
}

TEST_F(ScriptIteratorTests, ANestedIteratorIsYieldedAsItsEnumerator)
{
    System::Collections::IEnumerator* outer = counter->Outer().enumerator;
    ASSERT_TRUE(outer->MoveNext());
    // Current is typed as System::Object, which is unrelated to IEnumerator, so only a
    // dynamic_cast can cross to the interface base.
    auto* nested = dynamic_cast<System::Collections::IEnumerator*>(outer->get_Current());
    ASSERT_NE(nested, nullptr);
    EXPECT_TRUE(nested->MoveNext());
    EXPECT_EQ(IntOf(nested->get_Current()), 1);
    EXPECT_FALSE(nested->MoveNext());
    ASSERT_TRUE(outer->MoveNext());
    // A null Current does not mean the end: MoveNext returned true for this yield, and only the
    // next call returns false.
    EXPECT_EQ(outer->get_Current(), nullptr);
    EXPECT_FALSE(outer->MoveNext());
}

TEST_F(ScriptIteratorTests, AnExceptionInTheBodyLeavesMoveNextAndEndsTheIterator)
{
    System::Collections::IEnumerator* enumerator = counter->FailAfterOne().enumerator;
    ASSERT_TRUE(enumerator->MoveNext());
    EXPECT_THROW(enumerator->MoveNext(), plat::do2rur::ManagedException);
    EXPECT_FALSE(enumerator->MoveNext());
}

TEST_F(ScriptIteratorTests, ResetIsNotSupported)
{
    System::Collections::IEnumerator* enumerator = counter->CountTo(1).enumerator;
    try
    {
        enumerator->Reset();
        // Reached only if Reset returns normally, which would otherwise let the test pass without
        // checking anything.
        FAIL() << "Reset returned";
    }
    catch (plat::do2rur::ManagedException& e)
    {
        EXPECT_STREQ(do2rur_class_get_name(do2rur_object_get_class(e.Get())), "NotSupportedException");
    }
}

TEST_F(ScriptIteratorTests, FramesSurviveCollectionsWhileOnlyTheEnumeratorIsKept)
{
    // From here the test keeps just the handle. The enumerator must keep the frame alive, and the
    // frame in turn its label and Counter.
    std::uint32_t handle = do2rur_gchandle_new(counter->CountTo(3).enumerator, 0);
    for (int i = 1; i <= 3; ++i)
    {
        do2rur_gc_collect(0);
        auto* enumerator = dynamic_cast<System::Collections::IEnumerator*>(do2rur_gchandle_get_target(handle));
        ASSERT_TRUE(enumerator->MoveNext());
        EXPECT_EQ(IntOf(enumerator->get_Current()), i);
    }
    do2rur_gchandle_free(handle);
}

} // namespace
