#include "mln/binding/CallbackAdapter.h"

#include "mln/ads/Ads.h"
#include "mln/billing/Billing.h"
#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace callback_adapter_tests
{
using Sent = std::function<void(std::vector<std::string>&)>;
using Failed = std::function<void(std::string)>;
using Owned = std::function<void(std::shared_ptr<int>)>;
using Done = std::function<void()>;

// A service in the SDK's shape: no-op hooks taking the handle first.
class Service
{
public:
    virtual ~Service() = default;
    virtual void onSentCallback(Sent*, std::vector<std::string>&) {}
    virtual void onFailureCallback(Failed*, std::string) {}
    virtual void onOwnedCallback(Owned*, std::shared_ptr<int>) {}
    virtual void onSendSuccessCallback(Done*) {}
    virtual void onEraseSuccessCallback(Done*) {}
};

// Its director: records what reached each hook.
class Director : public Service
{
public:
    void onSentCallback(Sent* handle, std::vector<std::string>& sent) override
    {
        heard.push_back("sent " + std::to_string(reinterpret_cast<std::uintptr_t>(handle)));
        sent.push_back("changed by the hook");
    }
    void onFailureCallback(Failed*, std::string message) override { heard.push_back("failure " + message); }
    void onOwnedCallback(Owned*, std::shared_ptr<int> owned) override { counts.push_back(owned.use_count()); }
    void onSendSuccessCallback(Done*) override { heard.push_back("send"); }
    void onEraseSuccessCallback(Done*) override { heard.push_back("erase"); }

    std::vector<std::string> heard;
    std::vector<long> counts;
};

void* handleOf(std::uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

TEST(CallbackAdapter, CallsTheHookThatWasBoundWithTheHandleAndTheSdksOwnArguments)
{
    Director director;
    Service* service = &director;
    Done send = mln::binding::adapt(service, &Service::onSendSuccessCallback, handleOf(7));
    Done erase = mln::binding::adapt(service, &Service::onEraseSuccessCallback, handleOf(7));
    erase();
    send();

    std::vector<std::string> messages {"the SDK's"};
    mln::binding::adapt(service, &Service::onSentCallback, handleOf(0))(messages);
    mln::binding::adapt(service, &Service::onSentCallback, handleOf(42))(messages);

    const std::string text(300, 'x');
    mln::binding::adapt(service, &Service::onFailureCallback, handleOf(1))(text);

    EXPECT_EQ((std::vector<std::string> {"erase", "send", "sent 0", "sent 42", "failure " + text}), director.heard);
    // The hook changed the very vector the SDK passed.
    EXPECT_EQ((std::vector<std::string> {"the SDK's", "changed by the hook", "changed by the hook"}), messages);
}

TEST(CallbackAdapter, MovesAByValueSessionAndCopiesOutliveTheOriginal)
{
    Director director;
    Owned kept;
    {
        Owned made = mln::binding::adapt(&director, &Service::onOwnedCallback, handleOf(3));
        kept = made;
    }
    auto owned = std::make_shared<int>(1);
    kept(owned);
    // The hook held one share of its own for the call: the caller's and the hook's.
    EXPECT_EQ(std::vector<long> {2}, director.counts);
    EXPECT_EQ(1, owned.use_count());
}

// Bound to the SDK's own classes, the hooks do nothing: a truth hook answers false and a text
// hook an empty text.
TEST(CallbackAdapter, ServicesThatAreNoDirectorsAnswerWithTheirNoOpHooks)
{
    mln::TestSession session;
    const mln::Session::TokenRequestCallback token =
        mln::binding::adapt(static_cast<mln::Session*>(&session), &mln::Session::onAttachedTokenUpdateRequestedCallback,
            handleOf(5));
    EXPECT_EQ("", token());

    mln::Ads ads(std::make_shared<mln::TestSession>());
    const mln::Ads::ActionInvokedHandler action = mln::binding::adapt(&ads, &mln::Ads::onActionInvokedHandler, handleOf(5));
    EXPECT_FALSE(action("placement", "action"));
}
}
