// The ad networks' suites' booted player against the backend program's ad server: what the game
// hears of its placements, the ads the server answers with and the networks' live ads.
#pragma once

#include "Platform/Ads/AdColony.h"
#include "Platform/Ads/FBAudienceNetwork.h"
#include "Platform/Ads/IronSource.h"
#include "Platform/Ads/Vungle.h"
#include "Platform/Ads/ZizavAds.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/WebView/WebPage.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/ads/LevelAdPlacement.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Settings.h"
#include "mln/ads/AdsUtils.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace ad_networks_testing
{
using Cobblecart::AdPlacements;
using Cobblecart::GameServices;

// What the game heard of its placements, by kind, in order.
inline std::vector<std::pair<std::string, std::int32_t>> s_States;
// Inline variables, so the translation units that include this header share one copy of each list.
// They outlive a test, which is why SetUp empties them.
inline std::vector<std::pair<std::string, std::int32_t>> s_Rewards;
inline std::vector<std::string> s_Sizes;
inline std::vector<std::string> s_Actions;
inline std::vector<std::string> s_Opened;
// The one action a listener of the game runs.
inline constexpr const char* kRunAction = "coins";

inline void HearState(System::Object*, const Cobblecart::AdStateChangedEvent& event)
{
    s_States.emplace_back(*event.name, event.state);
}
inline void HearReward(System::Object*, const Cobblecart::AdRewardResultEvent& event)
{
    s_Rewards.emplace_back(*event.name, event.result);
}
inline void HearSize(System::Object*, const Cobblecart::AdSizeChangedEvent& event)
{
    // An event for placement "P" of 320 by 50 is kept as "P 320x50", so one string comparison
    // checks name and size together.
    s_Sizes.push_back(*event.name + " " + std::to_string(event.width) + "x" + std::to_string(event.height));
}
inline void HearAction(System::Object*, const Cobblecart::AdActionInvokedEvent& event)
{
    s_Actions.push_back(*event.name + " " + *event.action);
    // The event is const, but handled is a pointer, so the write reaches the flag it points to. An
    // action other than "coins" is recorded and leaves the flag as it was.
    if (*event.action == kRunAction)
        *event.handled = true;
}
inline bool RecordOpened(const char* url)
{
    // A std::string must not be built from a null pointer, so a null address is recorded as a text
    // of its own.
    s_Opened.push_back(url != nullptr ? url : "(null)");
    // Answers that the address was opened although nothing is, so the game goes on as after a real
    // opening.
    return true;
}

class GameAdNetworksStartup : public BackendPlayerTesting::BackendPlayerTest
{
protected:
    plat::URLOpener m_OpenerBefore = nullptr;

    // Starts the server and the recording but not the player: a test first places its ads with
    // SetAd and SetAdContent, then calls Boot.
    void SetUp() override
    {
        Cobblecart::InternetCheck::set_Provider(&ScriptedReachability);
        server = std::make_unique<plat::testing::BackendProcess>();
        s_States.clear();
        s_Rewards.clear();
        s_Sizes.clear();
        s_Actions.clear();
        s_Opened.clear();
        // The handlers are free functions, so the target is null. TearDown must pass the same null
        // and handler to take them off again.
        Cobblecart::TypedEvent<Cobblecart::AdStateChangedEvent>::AddListener(nullptr, &HearState);
        Cobblecart::TypedEvent<Cobblecart::AdRewardResultEvent>::AddListener(nullptr, &HearReward);
        Cobblecart::TypedEvent<Cobblecart::AdSizeChangedEvent>::AddListener(nullptr, &HearSize);
        Cobblecart::TypedEvent<Cobblecart::AdActionInvokedEvent>::AddListener(nullptr, &HearAction);
        // The call returns the opener it replaces, which TearDown needs to put back.
        m_OpenerBefore = plat::SetURLOpener(&RecordOpened);
    }
    void TearDown() override
    {
        // The opener and the listeners go before the base class's TearDown, so nothing sent from
        // there on reaches the lists.
        plat::SetURLOpener(m_OpenerBefore);
        Cobblecart::TypedEvent<Cobblecart::AdStateChangedEvent>::RemoveListener(nullptr, &HearState);
        Cobblecart::TypedEvent<Cobblecart::AdRewardResultEvent>::RemoveListener(nullptr, &HearReward);
        Cobblecart::TypedEvent<Cobblecart::AdSizeChangedEvent>::RemoveListener(nullptr, &HearSize);
        Cobblecart::TypedEvent<Cobblecart::AdActionInvokedEvent>::RemoveListener(nullptr, &HearAction);
        BackendPlayerTest::TearDown();
        GameServices::SetBackendAddress("");
    }
    void SetAd(const std::string& placement, const backend::json& ad)
    {
        server->Control("PUT", "documents", backend::json {{"collection", "ads"}, {"key", placement}, {"key2", ""}, {"value", ad}});
    }
    void SetAdContent(const std::string& name, const std::string& bytes)
    {
        // JSON text cannot carry arbitrary bytes, so an image's content travels encoded as Base64.
        server->Control("PUT", "documents",
            backend::json {{"collection", "adContents"}, {"key", name}, {"key2", ""}, {"value", {{"bytes", backend::Base64Url(bytes, true)}}}});
    }
    // A network's ad as the ad server gives it: the network's configuration as JSON text.
    static backend::json NetworkAd(const std::string& adId, const std::string& adType, bool rewardable, const backend::json& network)
    {
        // The configuration is text inside the JSON, not a nested value, and is a list of one
        // network: {"a":1} becomes the string [{"a":1}].
        backend::json ad {{"type", "otherSDK"}, {"adType", adType}, {"adId", adId}, {"sdkConfig", backend::json::array({network}).dump()}};
        if (rewardable)
            ad["rewardable"] = "true";
        // The rewardable field is either the text "true" or absent; it is not written as false.
        return ad;
    }
    // A failed ASSERT here ends only Boot, so a test should call it within ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    void Boot()
    {
        mln::IdentitySessionParameters parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        // The parameters and the address are set before the player boots, as the sign-in awaited
        // below runs against this server.
        GameServices::SetSessionParameters(parameters);
        GameServices::SetBackendAddress(server->Url());
        bundle = CopyDataSetBundle("/tmp/cobble-adnet-XXXXXX");
        harness = NewGameHarness(*bundle);
        ASSERT_TRUE(BootGamePlayer(*harness)) << harness->AbortReason().value_or("");
        ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
        // A sign-in that is over may also have failed, so readiness is asserted apart from the
        // wait.
        ASSERT_TRUE(GameServices::get_IsReady());
        ASSERT_NE(nullptr, GameServices::get_Ads());
    }
    // The ad server's log: the value of `field` of each call to `path` for `placement`.
    std::vector<std::string> AdCalls(const std::string& path, const std::string& placement, const std::string& field)
    {
        std::vector<std::string> values;
        auto database = server->OpenDatabase();
        backend::Database::Transaction read(*database, false);
        for (const backend::json& call : database->Entries("adCalls"))
        {
            if (call.value("path", "") != path)
                continue;
            // Both start empty for each call, so a call without the field still adds an empty
            // entry and the result has one entry per matching call. With calls A id=1, B id=2 and
            // A without id, asking for the id of A gives "1" and "".
            std::string ctx, value;
            for (const auto& pair : call["fields"])
            {
                if (pair[0] == "ctx")
                    ctx = pair[1];
                if (pair[0] == field)
                    value = pair[1];
            }
            if (ctx == placement)
                values.push_back(value);
        }
        return values;
    }
    std::vector<std::int32_t> StatesOf(const std::string& placement) const
    {
        std::vector<std::int32_t> states;
        for (const auto& [name, state] : s_States)
            if (name == placement)
                states.push_back(state);
        return states;
    }
    // The first `count` states the game heard of the placement, once it heard as many.
    std::vector<std::int32_t> FirstStatesOf(const std::string& placement, std::size_t count)
    {
        // When the wait runs out, the shorter list is returned, so the caller's comparison fails
        // and prints what was heard.
        if (!FramesUntil([&] { return StatesOf(placement).size() >= count; }, 3000))
            return StatesOf(placement);
        const std::vector<std::int32_t> states = StatesOf(placement);
        // Cut to count, so states heard later do not upset the comparison: 1, 2, 3 with a count of
        // 2 gives 1, 2.
        return std::vector<std::int32_t>(states.begin(), states.begin() + static_cast<std::ptrdiff_t>(count));
    }
    std::vector<std::int32_t> RewardsOf(const std::string& placement) const
    {
        std::vector<std::int32_t> rewards;
        for (const auto& [name, result] : s_Rewards)
            if (name == placement)
                rewards.push_back(result);
        return rewards;
    }
    bool Step(plat::testing::FunctionRef<void()> step) { return harness->Step(step); }
    // The network's live ad of a placement of its own, or null.
    static plat::ads::FBAd* LiveAd(const std::string& placementId)
    {
        for (plat::ads::FBAd* each : plat::ads::FBAd::LiveAds())
            if (each->placementId == placementId)
                return each;
        return nullptr;
    }
    std::size_t RequestsTo(const std::string& path)
    {
        std::size_t count = 0;
        // The whole path must match: a request to "/a/b" does not count for "/a".
        for (const auto& request : server->Requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
};

// The framed banner's cases: the web engine draws the banner, so they skip where it cannot start.
class GameAdFramedBannerStartup : public GameAdNetworksStartup
{
protected:
    void SetUp() override
    {
        // The base SetUp comes before the skip because googletest runs TearDown for a skipped test
        // too, and that TearDown puts back the opener saved here.
        GameAdNetworksStartup::SetUp();
        std::string why;
        if (!plat::web::WebPage::EngineAvailable(&why))
            GTEST_SKIP() << "the web engine cannot start here: " << why;
    }
};
} // namespace ad_networks_testing
