#pragma once

// The member tables of the binding's proxies as tests read them: for each member, whether it
// refuses a disposed proxy and whether it raises, after its native call, a failure an earlier
// call left on the calling thread. One checker runs every row of a table.

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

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
    MlnSdkPendingException::Set(std::make_exception_ptr(ApplicationError(kLeftPending)));
}

// The failure a member raised: its kind (with the parameter an argument failure names, after a
// colon) and text, "none" when it raised nothing.
inline std::string Raised(const std::function<void()>& call)
{
    const auto argument = [](const char* kind, const ArgumentError& e) {
        return std::string(kind) + (e.ParamName().empty() ? "" : ":" + e.ParamName()) + "|" + e.what();
    };
    try
    {
        call();
    }
    catch (const ObjectDisposedError& e)
    {
        return std::string("disposed|") + e.what();
    }
    catch (const ArgumentNullError& e)
    {
        return argument("argument-null", e);
    }
    catch (const ArgumentOutOfRangeError& e)
    {
        return argument("argument-out-of-range", e);
    }
    catch (const ArgumentError& e)
    {
        return argument("argument", e);
    }
    catch (const InvalidOperationError& e)
    {
        return std::string("invalid-operation|") + e.what();
    }
    catch (const InvalidCastError& e)
    {
        return std::string("invalid-cast|") + e.what();
    }
    catch (const NullReferenceError& e)
    {
        return std::string("null-reference|") + e.what();
    }
    catch (const ApplicationError& e)
    {
        return std::string("application|") + e.what();
    }
    catch (const std::exception& e)
    {
        return std::string("other|") + e.what();
    }
    return "none";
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
            LeaveFailurePending();
            left.set_value();
            calledDone.wait();
            otherTakes = Raised([] { MlnSdkPendingException::ThrowIfPending(); });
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
