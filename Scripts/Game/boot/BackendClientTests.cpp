#include "Scripts/Game/boot/BackendClient.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Game/common/InputBlocker.h"
#include "Scripts/Game/level/KeyValueStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Cobblecart::BackendCallDispatcher;
using Cobblecart::BackendFailure;
using Cobblecart::BackendHeaders;

struct CountResult
{
    int count = 0;
    static CountResult Parse(const std::string& text) { return CountResult {std::stoi(text)}; }
};
struct CountRequest
{
    using Result = CountResult;
    int parameter = 0;
    std::string Text() const { return "count=" + std::to_string(parameter); }
};

class BackendDispatch : public ::testing::Test
{
protected:
    BackendDispatch()
    {
        session.defaultHeaders = {{"Accept", "text/xml"}, {"X-Locale", "en"}};
        session.credentials = {{2, "device-7"}, {4, "session-9"}};
    }
    void Send(int mode, const BackendHeaders* headers = nullptr, const std::string& key = "", bool queue = false)
    {
        api.Send<CountRequest, CountResult>(CountRequest {}, mode, nullptr, nullptr, headers, key, queue);
    }
    const BackendHeaders& LastHeaders() const { return transport.sent.back()->headers; }

    Cobblecart::BackendSession session;
    Cobblecart::BackendCallTransport transport;
    BackendCallDispatcher api {session, transport};
};

TEST_F(BackendDispatch, TheCallersHeadersStandTheDefaultsFillInAndTheClientsOwnAreSet)
{
    const BackendHeaders mine = {{"X-Locale", "de"}};
    Send(0, &mine);
    ASSERT_EQ(1u, transport.sent.size());
    EXPECT_EQ((BackendHeaders {{"Accept", "text/xml"}, {"X-Locale", "de"}, {BackendCallDispatcher::kClientHeader, BackendCallDispatcher::kClientValue},
                  {BackendCallDispatcher::kProtocolHeader, BackendCallDispatcher::kProtocolValue}}),
        LastHeaders());
    // The defaults are copied, not taken: the session keeps its own.
    EXPECT_EQ("en", session.defaultHeaders.at("X-Locale"));
}

TEST_F(BackendDispatch, ModesFourAndTwoCarryTheSessionsCredentialOfTheirKind)
{
    const struct
    {
        int mode;
        const char* header;
        const char* value;
    } cases[] = {{4, BackendCallDispatcher::kSessionHeader, "session-9"}, {2, BackendCallDispatcher::kDeviceHeader, "device-7"}, {0, nullptr, nullptr}, {1, nullptr, nullptr},
        {3, nullptr, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Send(c.mode);
        const BackendHeaders& sent = LastHeaders();
        EXPECT_EQ(c.mode == 4 ? 1u : 0u, sent.count(BackendCallDispatcher::kSessionHeader));
        EXPECT_EQ(c.mode == 2 ? 1u : 0u, sent.count(BackendCallDispatcher::kDeviceHeader));
        if (c.header != nullptr)
        {
            EXPECT_EQ(c.value, sent.at(c.header));
        }
    }
}

TEST_F(BackendDispatch, WhileTheTransportIsNotReadyOnlyTheNewestCallOfAKeyWaits)
{
    api.EnablePending();
    transport.ready = false;
    api.Send<CountRequest, CountResult>(CountRequest {1}, 0, nullptr, nullptr, nullptr, "scores", true);
    api.Send<CountRequest, CountResult>(CountRequest {2}, 0, nullptr, nullptr, nullptr, "names", true);
    api.Send<CountRequest, CountResult>(CountRequest {3}, 0, nullptr, nullptr, nullptr, "scores", true);
    EXPECT_TRUE(transport.sent.empty());
    ASSERT_EQ(2u, api.Pending().size());
    EXPECT_EQ("count=2", api.Pending()[0]->Body());
    EXPECT_EQ("count=3", api.Pending()[1]->Body());
    // A call that does not ask to wait goes out at once, ready or not.
    Send(0, nullptr, "scores", false);
    EXPECT_EQ(1u, transport.sent.size());
    EXPECT_EQ(2u, api.Pending().size());
}

TEST_F(BackendDispatch, WithoutAPendingListOrWithAReadyTransportACallGoesOutAtOnce)
{
    transport.ready = false;
    Send(0, nullptr, "scores", true);
    EXPECT_EQ(1u, transport.sent.size());
    api.EnablePending();
    transport.ready = true;
    Send(0, nullptr, "scores", true);
    EXPECT_EQ(2u, transport.sent.size());
    EXPECT_TRUE(api.Pending().empty());
}

TEST_F(BackendDispatch, TheCallsHandlersPassTheParsedAnswerOrTheFailureAndTheTypedRoutineSetsItsParameter)
{
    int got = -1;
    int failedWith = 0;
    Cobblecart::SendTyped<CountRequest>(
        api, 42, [&](const CountResult& result) { got = result.count; }, [&](const BackendFailure& failure) { failedWith = failure.code; });
    ASSERT_EQ(1u, transport.sent.size());
    EXPECT_EQ("count=42", transport.sent[0]->Body());
    transport.sent[0]->Succeed("17");
    EXPECT_EQ(17, got);
    transport.sent[0]->Fail(BackendFailure {400, 1123, "no answer"});
    EXPECT_EQ(1123, failedWith);
}

struct KindA;
struct KindB;
TEST(TypedStatic, EachTypeKeepsItsOwnValue)
{
    Cobblecart::TypedStatic<KindA>::SetValue(3);
    Cobblecart::TypedStatic<KindB>::SetValue(-8);
    EXPECT_EQ(3, Cobblecart::TypedStatic<KindA>::GetValue());
    EXPECT_EQ(-8, Cobblecart::TypedStatic<KindB>::GetValue());
}

TEST(KeyValueStoreTypedSet, StoresEachKindMarksTheStoreChangedAndAnswersTrue)
{
    Cobblecart::KeyValueStore store("/nonexistent-cobble-store/kv.xml", false, "");
    EXPECT_FALSE(store.get_IsDirty());
    EXPECT_TRUE(store.Set("count", std::int32_t {5}));
    EXPECT_TRUE(store.get_IsDirty());
    EXPECT_TRUE(store.Set("ratio", 0.5f));
    EXPECT_TRUE(store.Set("on", true));
    EXPECT_TRUE(store.Set("name", std::string("wren")));
    EXPECT_EQ(5, store.GetInt("count", 0));
    EXPECT_FLOAT_EQ(0.5f, store.GetFloat("ratio", 0.0f));
    EXPECT_TRUE(store.GetBool("on", false));
    EXPECT_EQ("wren", store.GetString("name", ""));
}

struct RoutedValue
{
    int value;
};
std::vector<std::string> g_RoutedHeard;
void HearRouted(System::Object* target, const RoutedValue& event)
{
    g_RoutedHeard.push_back(static_cast<System::String*>(target)->ToUtf8() + ":" + std::to_string(event.value));
}

TEST(RaiseToTop, OnlyTheTopReceiversHandlerHearsItAndWithoutReceiversEveryHandler)
{
    using Channel = Cobblecart::TypedEvent<RoutedValue>;
    System::String* a = System::String::New("A");
    System::String* b = System::String::New("B");
    Channel::AddListener(a, &HearRouted);
    Channel::AddListener(b, &HearRouted);
    g_RoutedHeard.clear();
    Cobblecart::InputBlocker::RaiseToTop(RoutedValue {1});
    EXPECT_EQ((std::vector<std::string> {"A:1", "B:1"}), g_RoutedHeard);
    Cobblecart::InputBlocker::Register(a);
    Cobblecart::InputBlocker::Register(b);
    g_RoutedHeard.clear();
    Cobblecart::InputBlocker::RaiseToTop(RoutedValue {2});
    EXPECT_EQ((std::vector<std::string> {"B:2"}), g_RoutedHeard);
    // A top receiver that owns no handler: nobody hears it.
    System::String* c = System::String::New("C");
    Cobblecart::InputBlocker::Register(c);
    g_RoutedHeard.clear();
    Cobblecart::InputBlocker::RaiseToTop(RoutedValue {3});
    EXPECT_TRUE(g_RoutedHeard.empty());
    for (System::String* receiver : {c, b, a})
        Cobblecart::InputBlocker::Unregister(receiver);
    Channel::RemoveListener(a, &HearRouted);
    Channel::RemoveListener(b, &HearRouted);
}
}
