#include "Tessel/pf/AlertBox.h"
#include "Tessel/pf/DeviceInfo.h"
#include "Tessel/pf/Launcher.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/PlatformClasses.h"
#include "Platform/UI/Screen.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

struct RecordingListener : pf::AlertBoxListener
{
    std::vector<std::pair<pf::AlertBox*, pf::AlertBox::Result>> heard;
    void dialogDismissed(pf::AlertBox* dialog, pf::AlertBox::Result result) override { heard.push_back({dialog, result}); }
};

struct AlertBoxTests : ::testing::Test
{
    void SetUp() override
    {
        plat::DispatchQueue::Main();
        plat::ui::AlertView::DismissAll();
    }
    void TearDown() override { plat::ui::AlertView::DismissAll(); }

    static std::shared_ptr<plat::ui::AlertView> shownAlert()
    {
        auto visible = plat::ui::AlertView::Visible();
        return visible.empty() ? nullptr : visible.back();
    }
};

TEST_F(AlertBoxTests, ButtonSetsReportTheirResults)
{
    const struct
    {
        int buttonSet;
        std::vector<std::string> titles;
        int position;
        int result;
    } cases[] = {
        {0, {"Ok"}, 0, 1},
        {1, {"Ok", "Cancel"}, 1, 2},
        {2, {"Abort", "Retry", "Ignore"}, 2, 5},
        {2, {"Abort", "Retry", "Ignore"}, 1, 4},
        {3, {"Yes", "No"}, 0, 6},
        {3, {"Yes", "No"}, 1, 7},
        {4, {"Retry", "Cancel"}, 0, 4},
        {5, {"First", "Second"}, 1, 9},
    };
    for (const auto& c : cases)
    {
        RecordingListener listener;
        pf::AlertBox box;
        box.setCustomButtons({"First", "Second"});
        box.show("Title", "Message", c.buttonSet, &listener);
        auto alert = shownAlert();
        ASSERT_NE(nullptr, alert);
        EXPECT_EQ("Title", alert->Title());
        EXPECT_EQ("Message", alert->Message());
        EXPECT_EQ(c.titles, alert->Buttons());
        ASSERT_TRUE(alert->TapButton(c.position));
        ASSERT_EQ(1u, listener.heard.size()) << c.buttonSet;
        EXPECT_EQ(&box, listener.heard[0].first);
        EXPECT_EQ(c.result, listener.heard[0].second) << c.buttonSet << " " << c.position;
    }
    EXPECT_EQ(pf::AlertBox::RESULT_OK, pf::AlertBox::resultOf(9, 0));
}

TEST_F(AlertBoxTests, WithoutListenerButtonsStillWork)
{
    pf::AlertBox box;
    box.show("T", "M", 1, nullptr);
    auto alert = shownAlert();
    ASSERT_NE(nullptr, alert);
    EXPECT_TRUE(alert->TapButton(1));
    EXPECT_FALSE(alert->IsVisible());
}

TEST_F(AlertBoxTests, DestroyedBoxTakesItsAlertAwaySilently)
{
    RecordingListener listener;
    std::shared_ptr<plat::ui::AlertView> alert;
    {
        pf::AlertBox box;
        box.show("T", "M", 0, &listener);
        alert = shownAlert();
        ASSERT_NE(nullptr, alert);
    }
    EXPECT_FALSE(alert->IsVisible());
    EXPECT_FALSE(alert->TapButton(0));
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(AlertBoxTests, ShownFromAnotherThreadAppearsOnTheMainQueue)
{
    pf::AlertBox box;
    std::thread([&] { box.show("T", "M", 0, nullptr); }).join();
    EXPECT_EQ(nullptr, shownAlert());
    plat::RunLoop::Main().RunUntilIdle();
    EXPECT_NE(nullptr, shownAlert());
}

TEST(DeviceInfo, ReportsTheDevice)
{
    plat::DeviceProfile profile = plat::FixedProfile();
    profile.systemVersion = "11.2";
    profile.hardwareModel = "iPhone10,4";
    profile.mainScreen->scale = 3.0;
    plat::SetDeviceProfile(profile);
    plat::ui::Screen::Reset();
    pf::DeviceInfo info;
    EXPECT_EQ("iOS", info.getOSName());
    EXPECT_EQ("11.2", info.getOSVersion());
    EXPECT_EQ("iPhone10,4", info.getModel());
    EXPECT_EQ("Apple", info.getManufacturer());
    EXPECT_EQ(-1, info.getTotalMemory());
    EXPECT_EQ(480, info.getPPI());

    profile.mainScreen->scale = 2.0;
    profile.hardwareModel.clear();
    plat::SetDeviceProfile(profile);
    plat::ui::Screen::Reset();
    EXPECT_EQ(320, info.getPPI());
    EXPECT_EQ("", info.getModel());
    plat::ResetDeviceProfile();
    plat::ui::Screen::Reset();
}

std::vector<std::string> s_probed;
bool recordProbe(const char* url)
{
    s_probed.push_back(url);
    return std::string(url) == "game-7://open";
}

std::vector<std::string> s_opened;
bool recordOpen(const char* url)
{
    s_opened.push_back(url != nullptr ? url : "(null)");
    return url != nullptr;
}

TEST(Launcher, BuildsProgramUrlsAndOpens)
{
    plat::URLProbe oldProbe = plat::SetURLProbe(recordProbe);
    plat::URLOpener oldOpener = plat::SetURLOpener(recordOpen);
    pf::Launcher launcher;
    EXPECT_TRUE(launcher.canOpenProgram("game", "7"));
    EXPECT_FALSE(launcher.canOpenProgram("game", ""));
    EXPECT_FALSE(launcher.canOpenProgram("bad name", ""));
    EXPECT_EQ((std::vector<std::string> {"game-7://open", "game://open"}), s_probed);
    EXPECT_TRUE(launcher.openURL("https://example.com/a"));
    EXPECT_FALSE(launcher.openURL("not a url"));
    EXPECT_EQ((std::vector<std::string> {"https://example.com/a", "(null)"}), s_opened);
    plat::SetURLProbe(oldProbe);
    plat::SetURLOpener(oldOpener);
}

TEST(RatingsPrompt, RequestsAReviewOnlyWhereTheClassExists)
{
    const int before = plat::ui::StoreReviewController::RequestCount();
    ASSERT_TRUE(pf::RatingsPrompt::isSupported());
    pf::RatingsPrompt::requestRatingsPrompt();
    EXPECT_EQ(before + 1, plat::ui::StoreReviewController::RequestCount());

    plat::SetClassAbsent("SKStoreReviewController", true);
    EXPECT_FALSE(pf::RatingsPrompt::isSupported());
    pf::RatingsPrompt::requestRatingsPrompt();
    EXPECT_EQ(before + 1, plat::ui::StoreReviewController::RequestCount());
    plat::SetClassAbsent("SKStoreReviewController", false);
}

} // namespace
