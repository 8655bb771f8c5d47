// The promotion panel's booted tests on the player signed in to the local backend with the data
// set's own documents, whose banner answers the panel's placement.
#pragma once

#include "Content/Manifest/services/Promo.h"
#include "Content/Manifest/services/ServiceDocuments.h"
#include "Platform/Testing/BackendProcess.h"
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/promo/PromoPanel.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace promo_banner_testing
{
namespace Docs = Manifest::ServiceDocuments;
using Cobblecart::GameServices;
using Cobblecart::PromoPanel;

inline void ScriptedReachability(Cobblecart::GameCallbackDelegate* callback)
{
    callback->Invoke(true);
}

class PromoBannerTest : public ::testing::Test
{
protected:
    std::unique_ptr<plat::testing::BackendProcess> server;
    std::filesystem::path* bundle = nullptr;
    plat::testing::LifecycleHarness* harness = nullptr;

    void SetUp() override
    {
        Cobblecart::InternetCheck::set_Provider(&ScriptedReachability);
        server = std::make_unique<plat::testing::BackendProcess>(std::vector<std::string> {"--documents", std::string(COBBLE_DEFAULT_DATA) + "/Backend/documents.json"});
    }
    void TearDown() override
    {
        if (harness != nullptr)
            EndPlayer(harness);
        if (bundle != nullptr)
            RemoveBundle(bundle);
        GameServices::SetSessionParameters(nullptr);
        GameServices::SetBackendAddress("");
        Cobblecart::InternetCheck::set_Provider(nullptr);
        server.reset();
    }
    void Boot()
    {
        mln::IdentitySessionParameters parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        GameServices::SetSessionParameters(parameters);
        GameServices::SetBackendAddress(server->Url());
        bundle = CopyDataSetBundle("/tmp/cobble-promo-banner-XXXXXX");
        harness = NewGameHarness(*bundle);
        ASSERT_TRUE(BootGamePlayer(*harness)) << harness->AbortReason().value_or("");
        std::error_code ignored;
        std::filesystem::remove_all(PromoPanel::CacheFolder(), ignored);
    }
    // The sheet's picture answered after the delay, the next `count` times (below 0: always).
    void HoldSheetPicture(int milliseconds, int count)
    {
        backend::Fault slow;
        slow.kind = backend::Fault::Kind::Slow;
        slow.path = std::string("/adcontent/") + Docs::kPromoSheetImage;
        slow.count = count;
        slow.milliseconds = milliseconds;
        server->AddFault(slow);
    }
    // Until the panel's load got the sheet's description (the first download it counts) and
    // asked for its picture, which is held: a few frames later the load still waits.
    void WaitForHeldPicture()
    {
        ASSERT_TRUE(FramesUntil([&] { return PromoPanel::PendingLoadCount() == 1 && HostedPanel() != nullptr && HostedPanel()->networkFetches == 1; }));
        ASSERT_TRUE(FramesFor(kHeldFrames));
        EXPECT_EQ(1u, PromoPanel::PendingLoadCount());
        EXPECT_EQ(1u, RequestsTo(std::string("/adcontent/") + Docs::kPromoSheetImage));
        ASSERT_NE(nullptr, HostedPanel());
        EXPECT_TRUE(HostedPanel()->get_Items().empty());
    }
    bool FramesUntil(plat::testing::FunctionRef<bool()> done, int frames = 3000)
    {
        return FramesWithPausesUntil(*harness, done, frames);
    }
    // Frames with their pauses, whatever happens in them.
    bool FramesFor(int frames)
    {
        int left = frames;
        FramesWithPausesUntil(
            *harness, [&] { return --left <= 0; }, frames + 1);
        return left <= 0;
    }
    // A few frames, well inside the picture's hold.
    static constexpr int kHeldFrames = 20;
    std::size_t RequestsTo(const std::string& path)
    {
        std::size_t count = 0;
        for (const auto& request : server->Requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
    static PromoPanel* HostedPanel()
    {
        Cobblecart::StateToggleHost* host = Cobblecart::StateToggleHost::get_Instance();
        return IsAlive(host) && IsAlive(host->panel) ? host->panel : nullptr;
    }
};

} // namespace promo_banner_testing
