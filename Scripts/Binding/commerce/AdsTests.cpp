/*
 * Drives the script-side ads proxy against a fake backend and checks which handler hears an event,
 * what a failing or empty handler leaves behind, and how handles are freed. Most tests serve an
 * ad, add a placement and pump updates until the event arrives, since handlers run from the update
 * and not from the call that caused them. What the handlers hear goes into one shared list, so its
 * order shows the order of events. The handle count of the proxy and that of the global callback
 * table show whether a replaced, refused or disposed handler was let go.
 */
#include "Scripts/Binding/commerce/Ads.h"

#include "Scripts/Binding/Application.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/MlnSdkProxyTesting.h"
#include "Tessel/util/JSON.h"
#include "mln/binding/AdsWrappers.h"
#include "mln/session/CloudTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
// Gives each test a signed-in session and the fake backend. Handlers made here write to the
// fixture, so a proxy must not deliver events once the fixture is gone.
class AdsProxyTest : public mln::testing::SignedInFixture<Session>
{
protected:
    // One line for each handler call, in order of arrival. Tests clear it before waiting for a
    // further event, or the wait would end at once on an old line.
    std::vector<std::string> heard;
    // A native ad for the placement whose content is the given bytes, with a link to the shop.
    void ServeAd(const std::string& placement, const std::string& bytes)
    {
        util::JSON ad(util::JSON::TYPE_OBJECT);
        for (const auto& [key, value] : std::map<std::string, std::string> {{"type", "ad"}, {"adType", "banner"},
                 {"contentType", "image"}, {"content", "{content}/banner.png"}, {"adId", "a1"}, {"linkId", "l1"},
                 {"link", "valmo://open_shop;https://example.com/shop"}})
            ad[key] = value;
        backend.SetAd(placement, ad.toString(false));
        // The name must match the end of the "content" entry above, or the ad would point at bytes
        // the backend does not have.
        backend.SetAdContent("banner.png", bytes);
    }
    Ads::RendererHandler Renderer(bool answer)
    {
        // The answer is captured by value, because the renderer outlives the call that made it.
        // The bytes are logged as text, so an exact comparison also proves that the content
        // arrived whole.
        return [this, answer](const std::string& placement, const std::string& type, const std::vector<std::uint8_t>& bytes) {
            heard.push_back("render " + placement + " " + type + " " + std::string(bytes.begin(), bytes.end()));
            return answer;
        };
    }
};

// The native side hands back only what it was given: an event whose handle names something other
// than a handler reaches nothing and reads nothing.
TEST_F(AdsProxyTest, AnEventWithAHandleOfAnotherKindReachesNoHandler)
{
    Ads ads(*session);
    void* native = Ads::GetNativePtr(&ads);
    // A live table entry that holds an int rather than a handler. The lookup therefore succeeds
    // and it is the kind of the entry that has to stop the event.
    void* foreign = MlnSdkCallbackTable::AsHandle(MlnSdkCallbackTable::Register(std::make_shared<int>(7)));
    struct Case
    {
        const char* name;
        std::function<void()> event;
    };
    // The native entry points are called directly, so each event is handled at once and no update
    // is needed. The action event must also answer 0, meaning that no script handled it.
    const Case cases[] = {
        {"size changed", [&] { _Mln_Ads_OnSizeChangedHandler(native, foreign, "menu", 1, 2); }},
        {"action invoked", [&] { EXPECT_EQ(0u, _Mln_Ads_OnActionInvokedHandler(native, foreign, "menu", "open")); }},
        {"state changed", [&] { _Mln_Ads_OnStateChangedHandler(native, foreign, "menu", 1); }},
        {"new content", [&] { _Mln_Ads_OnNewContentHandler(native, foreign, "menu", 3); }},
        {"reward result", [&] { _Mln_Ads_OnRewardResultHandler(native, foreign, "menu", 0, "data"); }},
    };
    for (const Case& test : cases)
    {
        test.event();
        EXPECT_TRUE(Logged("An answer came with the handle of another kind of request")) << test.name;
        // The mismatch is logged and dropped. A failure left pending here would be raised later by
        // some unrelated call on this thread.
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << test.name;
    }
    EXPECT_FALSE(Logged("A script callback failed"));
    // The test registered this entry itself, so no proxy frees it. Left in place, it would upset
    // the tests that expect an empty callback table.
    MlnSdkCallbackTable::Erase(MlnSdkCallbackTable::OfHandle(foreign));
}

// The service's events reach the handlers set last, with their own copy of the content; an
// action goes to the latest action handler only, though the service keeps asking every one it
// was given.
TEST_F(AdsProxyTest, EventsReachTheHandlersSetLastAndAnActionOnlyTheLatestActionHandler)
{
    ServeAd("native_1", "PNG-BYTES");
    Ads ads(*session);
    // This handler is replaced before any event. Should it still be called, an "old state" line
    // would appear in the list compared below.
    ads.SetStateChangedHandler([&](const std::string& placement, Ads::State) { heard.push_back("old state " + placement); });
    ads.SetStateChangedHandler([&](const std::string& placement, Ads::State state) {
        heard.push_back("state " + placement + " " + std::to_string(static_cast<int>(state)));
    });
    ads.AddPlacement("native_1", Renderer(true));
    ASSERT_TRUE(PumpUntil([&] { return ads.GetState("native_1") == Ads::State::Ready; }));
    // The renderer runs first and its true answer makes the placement ready, so the state line
    // follows with 3, the value of Ready.
    EXPECT_EQ((std::vector<std::string> {"render native_1 image/png PNG-BYTES", "state native_1 3"}), heard);

    heard.clear();
    ads.SetActionInvokedHandler([&](const std::string& placement, const std::string& action) {
        heard.push_back("first " + placement + " " + action);
        return true;
    });
    // Both action handlers would answer true, so a call to the first would show up as a "first"
    // line in the list.
    ads.SetActionInvokedHandler([&](const std::string& placement, const std::string& action) {
        heard.push_back("second " + placement + " " + action);
        return true;
    });
    ads.HandleClick("native_1");
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    EXPECT_EQ((std::vector<std::string> {"second native_1 open_shop"}), heard);
    // Five handlers were given: two for state, two for actions and one renderer. Each replacement
    // freed its predecessor, which leaves 1 + 1 + 1 = 3.
    EXPECT_EQ(3u, ads.HandleCount());
    // A placement that was never added is no error: showing it answers false and its state reads
    // Failed.
    EXPECT_FALSE(ads.Show("unknown"));
    EXPECT_EQ(Ads::State::Failed, ads.GetState("unknown"));
}

// A renderer that throws or answers false does not make the placement ready; the failure stays on
// the script side, logged. An empty renderer still registers the placement, which no content
// then reaches.
TEST_F(AdsProxyTest, ARendererThatThrowsOrIsEmptyLeavesThePlacementNotReady)
{
    ServeAd("thrown", "BYTES");
    Ads ads(*session);
    ads.AddPlacement("thrown", [&](const std::string&, const std::string&, const std::vector<std::uint8_t>&) -> bool {
        heard.push_back("thrown");
        throw std::runtime_error("the renderer failed");
    });
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    // The renderer writes its line before it throws, so the wait above can end before the failure
    // is logged. Hence a second wait for the log.
    EXPECT_TRUE(PumpUntil([&] { return Logged("A script callback failed: the renderer failed"); }));
    EXPECT_NE(Ads::State::Ready, ads.GetState("thrown"));

    ServeAd("empty", "BYTES");
    ads.AddPlacement("empty", Ads::RendererHandler());
    // With no handler there is no handle to carry back, so the content event arrives without one
    // and is dropped with this log line.
    EXPECT_TRUE(PumpUntil([&] { return Logged("An answer came without a callback handle"); }));
    EXPECT_NE(Ads::State::Ready, ads.GetState("empty"));
    // The renderer that threw keeps its handle, as a failure does not unregister it. The empty one
    // never took a handle, so the count is 1 and not 2.
    EXPECT_EQ(1u, ads.HandleCount());
}

// Disposal deletes the service and forgets every handle; afterwards every member refuses, the
// handler members included, and a second Dispose does nothing. Null maps and sessions are refused
// before any native call.
TEST_F(AdsProxyTest, DisposalForgetsEveryHandleAndEveryMemberRefusesAfterIt)
{
    Ads ads(*session);
    const std::map<std::string, std::string> params {{"age", "21"}};
    EXPECT_THROW(ads.SetTargetingParams(nullptr), NullReferenceError);
    EXPECT_THROW(ads.SetTrackingParams("top", nullptr), NullReferenceError);
    EXPECT_NO_THROW(ads.SetTargetingParams("top", &params));
    // The null maps were refused without leaving a failure pending, so the valid call between them
    // and this line went through.
    EXPECT_FALSE(MlnSdkPendingException::Pending());
    ads.AddPlacement("top", Renderer(true));
    ads.SetSizeChangedHandler([](const std::string&, std::int32_t, std::int32_t) {});
    ads.SetNewContentHandler([](const std::string&, std::int32_t) {});
    ads.SetRewardResultHandler([](const std::string&, Ads::RewardResult, const std::string&) {});
    // One renderer, one size, one content and one reward handler make 4. Setting an empty handler
    // then frees the old handle and takes no new one, which gives 3.
    EXPECT_EQ(4u, ads.HandleCount());
    ads.SetNewContentHandler(nullptr);
    EXPECT_EQ(3u, ads.HandleCount());

    ads.Dispose();
    ads.Dispose();
    EXPECT_EQ(0u, ads.HandleCount());
    EXPECT_EQ(nullptr, Ads::GetNativePtr(&ads));
    // The setters are given empty handlers on purpose: the disposed test must come even when there
    // is nothing to register.
    const std::function<void()> members[] = {
        [&] { ads.StartSession(); },
        [&] { ads.AddPlacement("top"); },
        [&] { ads.AddPlacement("top", Renderer(true)); },
        [&] { ads.AddPlacement("top", 0, 0, 10, 10); },
        [&] { ads.AddPlacementNormalized("top", 0, 0, 1, 1); },
        [&] { ads.Show("top"); },
        [&] { ads.Hide("top"); },
        [&] { ads.SetTargetingParams(&params); },
        [&] { ads.SetStateChangedHandler(nullptr); },
        [&] { ads.SetSizeChangedHandler(nullptr); },
        [&] { ads.SetActionInvokedHandler(nullptr); },
        [&] { ads.SetRewardResultHandler(nullptr); },
        [&] { ads.SetNewContentHandler(nullptr); },
        [&] { ads.GetState("top"); },
        [&] { ads.HandleClick("top"); },
        [&] { ads.TrackEvent("top", Ads::EventType::Click); },
        [&] { ads.RefreshNativePlacement("top"); },
        [&] { ads.SetTrackingParams("top", &params); },
    };
    for (const auto& member : members)
    {
        EXPECT_THROW(member(), ObjectDisposedError);
    }
    // One of the refused calls carried a real renderer. The count still reads 0, so a refused call
    // keeps no handle.
    EXPECT_EQ(0u, ads.HandleCount());
    EXPECT_THROW(Ads(std::shared_ptr<mln::IdentitySessionBase>()), NullReferenceError);
}
// A handler may dispose or destroy its own proxy: the service that called it is still running,
// so it is deleted only after the update that delivered the event, and nothing else reaches the
// script.
TEST_F(AdsProxyTest, AHandlerThatEndsItsOwnProxyLeavesTheServiceToFinishItsEvent)
{
    const struct
    {
        const char* name;
        bool destroy;
        bool fromRenderer;
    } cases[] = {{"renderer disposes", false, true}, {"state handler destroys", true, false}};
    for (const auto& each : cases)
    {
        // Each row has its own placement name, so an ad served for one row cannot feed the other.
        const std::string placement = std::string("native_") + (each.fromRenderer ? "r" : "s");
        ServeAd(placement, "PNG-BYTES");
        auto ads = std::make_unique<Ads>(*session);
        int ended = 0;
        // The counter lives outside the proxy and is raised first, so it can still be read after
        // the proxy is gone.
        auto end = [&] {
            ++ended;
            if (each.destroy)
                ads.reset();
            else
                ads->Dispose();
        };
        ads->SetStateChangedHandler([&](const std::string&, Ads::State) {
            if (!each.fromRenderer)
                end();
        });
        ads->AddPlacement(placement, [&](const std::string&, const std::string&, const std::vector<std::uint8_t>&) {
            if (each.fromRenderer)
                end();
            return true;
        });
        // The time limit turns an event that never comes into a failed expectation on the counter
        // instead of a test that hangs.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (ended == 0 && std::chrono::steady_clock::now() < limit)
        {
            Application::Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Twenty more updates, about 100 ms, give the postponed deletion time to happen. An event
        // delivered after the end would raise the counter to 2.
        for (int frame = 0; frame < 20; ++frame)
        {
            Application::Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(1, ended) << each.name;
        // Does nothing in the row that destroyed the proxy. In the other row it destroys one that
        // is already disposed, which must not delete the service again.
        ads.reset();
    }
}

// Which members refuse a disposed proxy and which raise a failure left pending on their thread.
TEST_F(AdsProxyTest, EachMemberMakesTheChecksOfItsRow)
{
    using testing::Disposed;
    using P = Ads;
    const std::map<std::string, std::string> parameters {{"level", "3"}};
    // Each row gives a name, the behaviour after disposal, whether a pending failure is raised,
    // and the call. The number in brackets is the argument count of the overload. Calls that take
    // a placement or a map raise a pending failure; StartSession and the handler setters do not.
    testing::ExpectMemberTable<P>("Ads", [&] { return std::make_unique<P>(*session); },
        {
            {"constructor", Disposed::Works, true, [&](P&) { P made(*session); }},
            {"AddPlacement (1)", Disposed::Refused, true, [](P& p) { p.AddPlacement("banner"); }},
            {"AddPlacement (2)", Disposed::Refused, true, [&](P& p) { p.AddPlacement("native", Renderer(true)); }},
            {"AddPlacement (5)", Disposed::Refused, true, [](P& p) { p.AddPlacement("banner", 0, 0, 320, 50); }},
            {"AddPlacementNormalized", Disposed::Refused, true, [](P& p) { p.AddPlacementNormalized("banner", 0, 0, 1, 0.1f); }},
            {"StartSession", Disposed::Refused, false, [](P& p) { p.StartSession(); }},
            {"Show", Disposed::Refused, true, [](P& p) { p.Show("banner"); }},
            {"Hide", Disposed::Refused, true, [](P& p) { p.Hide("banner"); }},
            {"SetTargetingParams (1)", Disposed::Refused, true, [&](P& p) { p.SetTargetingParams(&parameters); }},
            {"SetTargetingParams (2)", Disposed::Refused, true, [&](P& p) { p.SetTargetingParams("banner", &parameters); }},
            {"SetStateChangedHandler", Disposed::Refused, false, [](P& p) { p.SetStateChangedHandler([](const std::string&, Ads::State) {}); }},
            {"SetSizeChangedHandler", Disposed::Refused, false,
                [](P& p) { p.SetSizeChangedHandler([](const std::string&, std::int32_t, std::int32_t) {}); }},
            {"SetActionInvokedHandler", Disposed::Refused, false,
                [](P& p) { p.SetActionInvokedHandler([](const std::string&, const std::string&) { return true; }); }},
            {"SetRewardResultHandler", Disposed::Refused, false,
                [](P& p) { p.SetRewardResultHandler([](const std::string&, Ads::RewardResult, const std::string&) {}); }},
            {"SetNewContentHandler", Disposed::Refused, false, [](P& p) { p.SetNewContentHandler([](const std::string&, std::int32_t) {}); }},
            {"GetState", Disposed::Refused, true, [](P& p) { p.GetState("banner"); }},
            {"HandleClick", Disposed::Refused, true, [](P& p) { p.HandleClick("banner"); }},
            {"TrackEvent (2)", Disposed::Refused, true, [](P& p) { p.TrackEvent("banner", Ads::EventType::Impression); }},
            {"TrackEvent (3)", Disposed::Refused, true, [](P& p) { p.TrackEvent("banner", Ads::EventType::Click, "x"); }},
            {"RefreshNativePlacement", Disposed::Refused, true, [](P& p) { p.RefreshNativePlacement("native"); }},
            {"SetTrackingParams", Disposed::Refused, true, [&](P& p) { p.SetTrackingParams("banner", &parameters); }},
        });
    // The rows registered renderers and handlers on proxies of their own. An empty table shows
    // that each proxy gave its handles back.
    EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
}

// A script thread keeps giving handlers while another disposes the proxy: each handle given before
// the disposal is freed by it, none is kept after, and the native service goes once.
TEST_F(AdsProxyTest, HandlersGivenWhileAnotherThreadDisposesAreAllFreed)
{
    // The race depends on timing, so it is run twenty times with a new proxy each time.
    for (int round = 0; round < 20; ++round)
    {
        auto ads = std::make_unique<Ads>(*session);
        std::atomic<bool> started {false};
        std::thread giver([&] {
            try
            {
                // The loop has no end of its own: the refusal of the disposed proxy is what stops
                // the thread.
                for (int i = 0;; ++i)
                {
                    ads->AddPlacement("native-" + std::to_string(i), Renderer(true));
                    ads->SetStateChangedHandler([](const std::string&, Ads::State) {});
                    started = true;
                }
            }
            catch (const ObjectDisposedError&)
            {
            }
        });
        // Waits until one renderer and one state handler are in, so that the disposal has handles
        // to free while more are being given.
        while (!started)
            std::this_thread::yield();
        ads->Dispose();
        // The thread still uses the proxy until it meets the refusal, so it must be joined before
        // the count is read and the proxy destroyed.
        giver.join();
        EXPECT_EQ(0u, ads->HandleCount());
        ads.reset();
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
    }
    PumpFor(std::chrono::milliseconds(20));
}
}
}
