#include "Scripts/Binding/MlnSdkPInvoke.h"

#include "mln/binding/BindingRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>

using namespace MlnBinding;

namespace
{
// What ThrowIfPending raised: its type, message, parameter and the one nested inside it.
struct Raised
{
    std::string type;
    std::string message;
    std::string paramName;
    std::string nestedType;
    std::string nestedMessage;
};

std::string kindOf(const std::exception& error)
{
    if (dynamic_cast<const ArgumentNullError*>(&error))
        return "null";
    if (dynamic_cast<const ArgumentOutOfRangeError*>(&error))
        return "range";
    if (dynamic_cast<const ArgumentError*>(&error))
        return "argument";
    return "other";
}

Raised raised()
{
    Raised seen;
    try
    {
        MlnSdkPendingException::ThrowIfPending();
    }
    catch (const std::exception& error)
    {
        seen.type = kindOf(error);
        seen.message = error.what();
        if (const auto* argument = dynamic_cast<const ArgumentError*>(&error))
            seen.paramName = argument->ParamName();
        try
        {
            std::rethrow_if_nested(error);
        }
        catch (const std::exception& inner)
        {
            seen.nestedType = kindOf(inner);
            seen.nestedMessage = inner.what();
        }
    }
    return seen;
}
}

TEST(MlnSdkPendingException, NothingPendingRaisesNothing)
{
    MlnSdkPInvoke::Ensure();
    EXPECT_FALSE(MlnSdkPendingException::Pending());
    EXPECT_NO_THROW(MlnSdkPendingException::ThrowIfPending());
}

TEST(MlnSdkPendingException, AReportIsRaisedOnceOnItsOwnThreadOnly)
{
    MlnSdkPInvoke::Ensure();
    mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, "mln::Leaderboard::Score const & type is null", nullptr);
    EXPECT_TRUE(MlnSdkPendingException::Pending());
    bool seenElsewhere = true;
    std::thread other([&] {
        seenElsewhere = MlnSdkPendingException::Pending();
        MlnSdkPendingException::ThrowIfPending();
    });
    other.join();
    EXPECT_FALSE(seenElsewhere);

    const Raised seen = raised();
    EXPECT_EQ(seen.type, "null");
    EXPECT_EQ(seen.message, "mln::Leaderboard::Score const & type is null");
    EXPECT_EQ(seen.paramName, "");
    EXPECT_FALSE(MlnSdkPendingException::Pending());
    EXPECT_EQ(raised().type, "");
}

TEST(MlnSdkPendingException, RetrieveRemovesTheReportWithoutRaisingIt)
{
    MlnSdkPInvoke::Ensure();
    EXPECT_EQ(nullptr, MlnSdkPendingException::Retrieve());
    mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, "index out of range", "index");
    const std::exception_ptr taken = MlnSdkPendingException::Retrieve();
    EXPECT_FALSE(MlnSdkPendingException::Pending());
    EXPECT_EQ(nullptr, MlnSdkPendingException::Retrieve());
    EXPECT_THROW(std::rethrow_exception(taken), ArgumentOutOfRangeError);
}

TEST(MlnSdkPendingException, SetOnAThreadThatHoldsAFailureKeepsItAndRaisesTheConflict)
{
    MlnSdkPInvoke::Ensure();
    MlnSdkPendingException::Set(std::make_exception_ptr(std::logic_error("first")));
    EXPECT_TRUE(MlnSdkPendingException::Pending());
    try
    {
        MlnSdkPendingException::Set(std::make_exception_ptr(std::out_of_range("second")));
        ADD_FAILURE() << "the second failure was stored";
    }
    catch (const ApplicationError& conflict)
    {
        EXPECT_NE(nullptr, std::strstr(conflict.what(), "first"));
        EXPECT_THROW(std::rethrow_if_nested(conflict), std::out_of_range);
    }
    // The first is still the one raised, unchanged.
    EXPECT_THROW(MlnSdkPendingException::ThrowIfPending(), std::logic_error);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

// Two reports during one call: the later one is raised and keeps the earlier one, nested or in its
// text, so that neither is lost.
TEST(MlnSdkPendingException, ASecondReportOfOneCallKeepsTheFirst)
{
    MlnSdkPInvoke::Ensure();
    struct Case
    {
        std::function<void()> report;
        Raised expected;
    };
    const Case cases[] = {
        {[] {
             mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::Argument, "first", "a");
             mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, "second", nullptr);
         },
            {"null", "second Inner Exception: first", "", "", ""}},
        {[] {
             mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, "first", nullptr);
             mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "key not found");
         },
            {"range", " Inner Exception: first", "key not found", "", ""}},
        {[] {
             mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "index");
             mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::Argument, "second", "b");
         },
            {"argument", "second", "b", "range", ""}},
        {[] {
             mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, "first", nullptr);
             mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::Argument, "second", "b");
             mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::Argument, "third", "c");
         },
            {"argument", "third", "c", "argument", "second"}},
    };
    for (const Case& test : cases)
    {
        test.report();
        const Raised seen = raised();
        EXPECT_EQ(seen.type, test.expected.type) << test.expected.message;
        EXPECT_EQ(seen.message, test.expected.message);
        EXPECT_EQ(seen.paramName, test.expected.paramName) << test.expected.message;
        EXPECT_EQ(seen.nestedType, test.expected.nestedType) << test.expected.message;
        EXPECT_EQ(seen.nestedMessage, test.expected.nestedMessage) << test.expected.message;
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << test.expected.message;
    }
}

// Each general callback leaves a failure of its own type with the native message, and takes the
// one already pending into it as its nested cause.
TEST(MlnSdkExceptionCallbacks, EachGeneralCallbackRaisesItsOwnTypeWithTheEarlierFailureNested)
{
    MlnSdkPInvoke::Ensure();
    struct Case
    {
        MlnSdkMessageCallback callback;
        const std::type_info& type;
    };
    const Case cases[] = {
        {MlnSdkExceptionCallbacks::SetPendingApplicationException, typeid(ApplicationError)},
        {MlnSdkExceptionCallbacks::SetPendingArithmeticException, typeid(ArithmeticError)},
        {MlnSdkExceptionCallbacks::SetPendingDivideByZeroException, typeid(DivideByZeroError)},
        {MlnSdkExceptionCallbacks::SetPendingIndexOutOfRangeException, typeid(IndexOutOfRangeError)},
        {MlnSdkExceptionCallbacks::SetPendingInvalidCastException, typeid(InvalidCastError)},
        {MlnSdkExceptionCallbacks::SetPendingInvalidOperationException, typeid(InvalidOperationError)},
        {MlnSdkExceptionCallbacks::SetPendingIOException, typeid(IOError)},
        {MlnSdkExceptionCallbacks::SetPendingNullReferenceException, typeid(NullReferenceError)},
        {MlnSdkExceptionCallbacks::SetPendingOutOfMemoryException, typeid(OutOfMemoryError)},
        {MlnSdkExceptionCallbacks::SetPendingOverflowException, typeid(OverflowError)},
        {MlnSdkExceptionCallbacks::SetPendingSystemException, typeid(SystemError)},
    };
    for (size_t slot = 0; slot < std::size(cases); ++slot)
    {
        cases[slot].callback("native failure");
        EXPECT_TRUE(MlnSdkPendingException::Pending()) << slot;
        try
        {
            MlnSdkPendingException::ThrowIfPending();
            ADD_FAILURE() << "slot " << slot << " left nothing pending";
        }
        catch (const std::exception& error)
        {
            EXPECT_EQ(cases[slot].type, typeid(error)) << "slot " << slot << " raised " << typeid(error).name();
            EXPECT_STREQ("native failure", error.what()) << slot;
        }

        MlnSdkExceptionCallbacks::SetPendingArgumentNullException("first", nullptr);
        cases[slot].callback("second");
        const Raised seen = raised();
        EXPECT_EQ(seen.message, "second") << slot;
        EXPECT_EQ(seen.nestedType, "null") << slot;
        EXPECT_EQ(seen.nestedMessage, "first") << slot;
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << slot;
    }
}

TEST(MlnSdkPInvoke, TheStringCallbackCopiesTextAndKeepsNullNull)
{
    MlnSdkPInvoke::Ensure();
    EXPECT_EQ(mln::binding::toScriptString(static_cast<const char*>(nullptr)), nullptr);
    char* empty = mln::binding::toScriptString("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], '\0');
    std::free(empty);
    EXPECT_EQ(MlnSdkPInvoke::TakeText(mln::binding::toScriptString("Grüße")), "Grüße");
    EXPECT_EQ(MlnSdkPInvoke::TakeText(nullptr), "");
}
