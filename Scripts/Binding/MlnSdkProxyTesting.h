#pragma once

// The member tables of the binding's proxies as tests read them: for each member, whether it
// refuses a disposed proxy and whether it raises, after its native call, a failure an earlier
// call left on the calling thread. One checker runs every row of a table.

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace MlnBinding::testing
{
// What a member does once its proxy was disposed.
enum class Disposed
{
    Refused,   // the object-disposed error naming the proxy, before anything else
    Works,     // a static member or a constant: unchanged
    Unchecked, // something else, shown by the proxy's own tests
};

template<class Proxy>
struct ProxyMember
{
    const char* member;
    Disposed disposed;
    // Raises a failure left pending on its thread after its native call.
    bool pendingCheck;
    std::function<void(Proxy&)> call;
};

inline constexpr const char* kLeftPending = "left pending by an earlier call";

inline void LeaveFailurePending()
{
    MlnSdkPendingException::Set(ApplicationError(kLeftPending).Get());
}

// The kind a test names a script exception by, from its runtime class, most derived first; ""
// for a class the binding does not raise.
inline std::string KindOf(const plat::do2rur::ManagedException& error)
{
    struct Kind
    {
        const char* nameSpace;
        const char* name;
        const char* kind;
    };
    static const Kind kinds[] = {
        {"System", "ObjectDisposedException", "disposed"},
        {"System", "ArgumentNullException", "argument-null"},
        {"System", "ArgumentOutOfRangeException", "argument-out-of-range"},
        {"System", "ArgumentException", "argument"},
        {"System", "InvalidOperationException", "invalid-operation"},
        {"System", "InvalidCastException", "invalid-cast"},
        {"System", "NullReferenceException", "null-reference"},
        {"System", "DivideByZeroException", "divide-by-zero"},
        {"System", "OverflowException", "overflow"},
        {"System", "ArithmeticException", "arithmetic"},
        {"System", "IndexOutOfRangeException", "index"},
        {"System.IO", "IOException", "io"},
        {"System", "OutOfMemoryException", "out-of-memory"},
        {"System", "ApplicationException", "application"},
        {"System", "SystemException", "system"},
    };
    for (const Kind& kind : kinds)
    {
        if (error.Is(do2rur_class_from_name(do2rur_get_corlib(), kind.nameSpace, kind.name)))
            return kind.kind;
    }
    return "exception";
}

// Makes the call from a method of a script class through the runtime's invoke on this (attached)
// thread, as game scripts call the binding; the script exception the invoke caught, or null.
Do2rurObject* CallFromScript(const std::function<void()>& call);

// The failure a member raised when called from script code: the kind of its script exception
// and its message (the message as given, without the parameter name; an argument failure's
// parameter name before it), "none" when it raised nothing; "other|" for a C++ failure that is
// no script exception.
inline std::string Raised(const std::function<void()>& call)
{
    std::string other;
    Do2rurObject* raised = CallFromScript([&] {
        try
        {
            call();
        }
        catch (const plat::do2rur::ManagedException&)
        {
            throw;
        }
        catch (const std::exception& e)
        {
            other = e.what();
        }
    });
    if (raised == nullptr)
        return other.empty() ? "none" : "other|" + other;
    const plat::do2rur::ManagedException e(static_cast<System::Exception*>(raised));
    System::String* trace = e.Get()->get_StackTrace();
    // Raised in the script method that made the call, as a script's own raise would be.
    EXPECT_NE(std::string::npos, (trace != nullptr ? trace->ToUtf8() : std::string()).find("BindingCalls.BindingCall:Run"));
    System::String* message = e.Get()->_message;
    const std::string kind = KindOf(e);
    const std::string text = message != nullptr ? message->ToUtf8() : std::string();
    if (kind == "argument-null" || kind == "argument-out-of-range" || kind == "argument")
    {
        System::String* param = static_cast<System::ArgumentException*>(e.Get())->get_ParamName();
        return kind + "|" + (param != nullptr ? param->ToUtf8() : std::string()) + "|" + text;
    }
    return kind + "|" + text;
}

// Runs every row on proxies that `make` gives, one proxy per row:
// - with a failure left on this thread, a member with the pending check raises exactly it and
//   leaves nothing behind; one without leaves it for the next call;
// - with a failure left on another thread, no member raises anything here, and that thread
//   still takes its own failure afterwards;
// - once the proxy is disposed, the member does as its row says.
template<class Proxy>
void ExpectMemberTable(const std::string& proxyName, const std::function<std::unique_ptr<Proxy>()>& make,
    const std::vector<ProxyMember<Proxy>>& rows)
{
    for (const ProxyMember<Proxy>& row : rows)
    {
        SCOPED_TRACE(proxyName + "." + row.member);
        MlnSdkPendingException::Clear();
        std::unique_ptr<Proxy> proxy = make();
        ASSERT_NE(nullptr, proxy);

        LeaveFailurePending();
        const std::string ownThread = Raised([&] { row.call(*proxy); });
        if (row.pendingCheck)
        {
            EXPECT_EQ(std::string("application|") + kLeftPending, ownThread);
            EXPECT_FALSE(MlnSdkPendingException::Pending());
        }
        else
        {
            EXPECT_EQ("none", ownThread);
            EXPECT_EQ(std::string("application|") + kLeftPending, Raised([] { MlnSdkPendingException::ThrowIfPending(); }));
        }

        std::promise<void> left;
        std::promise<void> called;
        std::shared_future<void> calledDone = called.get_future().share();
        std::string otherTakes;
        std::thread other([&] {
            // A thread that holds script exceptions attaches to the runtime.
            Do2rurThread* attached = do2rur_thread_attach(do2rur_domain_get());
            LeaveFailurePending();
            left.set_value();
            calledDone.wait();
            otherTakes = Raised([] { MlnSdkPendingException::ThrowIfPending(); });
            do2rur_thread_detach(attached);
        });
        left.get_future().wait();
        const std::string whileOtherHolds = Raised([&] { row.call(*proxy); });
        called.set_value();
        other.join();
        EXPECT_EQ("none", whileOtherHolds);
        EXPECT_EQ(std::string("application|") + kLeftPending, otherTakes);
        EXPECT_FALSE(MlnSdkPendingException::Pending());

        proxy->Dispose();
        proxy->Dispose();
        const std::string afterDispose = Raised([&] { row.call(*proxy); });
        if (row.disposed == Disposed::Refused)
        {
            EXPECT_EQ("disposed|Cannot access a disposed object: " + proxyName, afterDispose);
        }
        else if (row.disposed == Disposed::Works)
        {
            EXPECT_EQ("none", afterDispose);
        }
        MlnSdkPendingException::Clear();
    }
}
}
