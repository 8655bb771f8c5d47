#include "Scripts/Binding/MlnSdkPInvoke.h"

#include "mln/binding/BindingRuntime.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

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

std::string kindOf(System::Exception* error)
{
    if (dynamic_cast<System::ArgumentNullException*>(error))
        return "null";
    if (dynamic_cast<System::ArgumentOutOfRangeException*>(error))
        return "range";
    if (dynamic_cast<System::ArgumentException*>(error))
        return "argument";
    return "other";
}

std::string text(System::String* value)
{
    return value != nullptr ? value->ToUtf8() : std::string();
}

// The full name of the script exception's class.
std::string ClassName(const plat::do2rur::ManagedException& error)
{
    Do2rurClass* klass = do2rur_object_get_class(error.Get());
    return std::string(do2rur_class_get_namespace(klass)) + "." + do2rur_class_get_name(klass);
}

Raised raised()
{
    Raised seen;
    try
    {
        MlnSdkPendingException::ThrowIfPending();
    }
    catch (const MlnSdkError& error)
    {
        System::Exception* exception = error.Get();
        seen.type = kindOf(exception);
        seen.message = error.what();
        EXPECT_EQ(seen.message, text(exception->_message));
        if (const auto* argument = dynamic_cast<const ArgumentError*>(&error))
            seen.paramName = argument->ParamName();
        if (System::Exception* inner = exception->get_InnerException())
        {
            seen.nestedType = kindOf(inner);
            seen.nestedMessage = text(inner->_message);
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

// A thread the runtime does not know (one of the SDK's) is attached for a report and for the
// failures raised on it, and left as it was: its failures are script exceptions all the same.
TEST(MlnSdkPendingException, AThreadOutsideTheRuntimeReportsAndRaisesAndStaysOutside)
{
    MlnSdkPInvoke::Ensure();
    std::vector<std::string> seen;
    std::thread outside([&] {
        const auto record = [&](const char* step) { seen.push_back(std::string(step) + (do2rur_thread_current() == nullptr ? ":outside" : ":attached")); };
        mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, "null string", nullptr);
        record("reported");
        try
        {
            MlnSdkPendingException::ThrowIfPending();
        }
        catch (const ArgumentNullError& error)
        {
            record("raised");
            seen.push_back(error.what());
        }
        try
        {
            throw ObjectDisposedError("Storage");
        }
        catch (const ObjectDisposedError& error)
        {
            record("refused");
            seen.push_back(error.what());
        }
        seen.push_back(MlnSdkPendingException::Pending() ? "pending" : "clear");
    });
    outside.join();
    EXPECT_EQ((std::vector<std::string> {"reported:outside", "raised:outside", "null string", "refused:outside",
                  "Cannot access a disposed object: Storage", "clear"}),
        seen);
}

TEST(MlnSdkPendingException, RetrieveRemovesTheReportWithoutRaisingIt)
{
    MlnSdkPInvoke::Ensure();
    EXPECT_EQ(nullptr, MlnSdkPendingException::Retrieve());
    mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, "index out of range", "index");
    System::Exception* taken = MlnSdkPendingException::Retrieve();
    EXPECT_FALSE(MlnSdkPendingException::Pending());
    EXPECT_EQ(nullptr, MlnSdkPendingException::Retrieve());
    EXPECT_NE(nullptr, dynamic_cast<System::ArgumentOutOfRangeException*>(taken));
}

TEST(MlnSdkPendingException, SetOnAThreadThatHoldsAFailureKeepsItAndRaisesTheConflict)
{
    MlnSdkPInvoke::Ensure();
    System::Exception* first = InvalidOperationError("first").Get();
    System::Exception* second = IOError("second").Get();
    MlnSdkPendingException::Set(first);
    EXPECT_TRUE(MlnSdkPendingException::Pending());
    try
    {
        MlnSdkPendingException::Set(second);
        ADD_FAILURE() << "the second failure was stored";
    }
    catch (const ApplicationError& conflict)
    {
        EXPECT_STREQ("An exception is already pending: System.InvalidOperationException: first. The new one is inside this one.", conflict.what());
        EXPECT_EQ(second, conflict.Get()->get_InnerException());
    }
    // The first is still the one raised, the object itself.
    try
    {
        MlnSdkPendingException::ThrowIfPending();
        ADD_FAILURE() << "the first failure was lost";
    }
    catch (const InvalidOperationError& raised)
    {
        EXPECT_EQ(first, raised.Get());
    }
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
            {"null", "second Inner Exception: first\nParameter name: a", "", "", ""}},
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
        const char* className;
    };
    const Case cases[] = {
        {MlnSdkExceptionCallbacks::SetPendingApplicationException, typeid(ApplicationError), "System.ApplicationException"},
        {MlnSdkExceptionCallbacks::SetPendingArithmeticException, typeid(ArithmeticError), "System.ArithmeticException"},
        {MlnSdkExceptionCallbacks::SetPendingDivideByZeroException, typeid(DivideByZeroError), "System.DivideByZeroException"},
        {MlnSdkExceptionCallbacks::SetPendingIndexOutOfRangeException, typeid(IndexOutOfRangeError), "System.IndexOutOfRangeException"},
        {MlnSdkExceptionCallbacks::SetPendingInvalidCastException, typeid(InvalidCastError), "System.InvalidCastException"},
        {MlnSdkExceptionCallbacks::SetPendingInvalidOperationException, typeid(InvalidOperationError), "System.InvalidOperationException"},
        {MlnSdkExceptionCallbacks::SetPendingIOException, typeid(IOError), "System.IO.IOException"},
        {MlnSdkExceptionCallbacks::SetPendingNullReferenceException, typeid(NullReferenceError), "System.NullReferenceException"},
        {MlnSdkExceptionCallbacks::SetPendingOutOfMemoryException, typeid(OutOfMemoryError), "System.OutOfMemoryException"},
        {MlnSdkExceptionCallbacks::SetPendingOverflowException, typeid(OverflowError), "System.OverflowException"},
        {MlnSdkExceptionCallbacks::SetPendingSystemException, typeid(SystemError), "System.SystemException"},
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
        catch (const MlnSdkError& error)
        {
            EXPECT_EQ(cases[slot].type, typeid(error)) << "slot " << slot << " raised " << typeid(error).name();
            EXPECT_STREQ("native failure", error.what()) << slot;
            EXPECT_EQ(cases[slot].className, ClassName(error)) << slot;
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
