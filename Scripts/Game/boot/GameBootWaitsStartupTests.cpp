// A start of the boot scene, in a process of its own: the other boot cases have sources of
// their own (the engine starts once per process).
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/boot/GameBootStartupTesting.h"

namespace boot_testing
{
namespace game_boot_waits_startup_tests
{
namespace
{
TEST_F(GameBootStartup, TheBootWaitsForTheServicesAndShowsTheProgressScreenWhileContentDownloads)
{
    Boot(nullptr, [] {
        // The services' holder is up but not ready; a download is under way.
        Cobblecart::GameServices::set_HolderPresent(true);
        Cobblecart::ContentDownloader::SetState(true, false);
    });
    ASSERT_TRUE(Frames(30));
    Cobblecart::BootSequence* boot = FirstOf<Cobblecart::BootSequence>();
    ASSERT_NE(nullptr, boot);
    // Waiting for the services: no splash yet.
    EXPECT_EQ(Cobblecart::BootSequence::kStageStarted, Cobblecart::BootSequence::get_Stage());
    EXPECT_EQ(-1, boot->get_ShownSplashIndex());
    // The progress screen shows its first key.
    ZizavEngine::GameObject* screen = boot->get_ProgressScreen();
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(screen->get_activeSelf());
    ASSERT_NE(nullptr, boot->progressLabel);
    ASSERT_NE(nullptr, boot->progressTexts);
    ASSERT_GE(boot->progressTexts->Length(), 1);
    ZizavEngine::TextMesh* label = (*boot->progressTexts)[0];
    EXPECT_EQ(Menus::kProgressStartKey, Text(label->get_text()));
    struct Case
    {
        double done, total;
        int first, second;
        const char* text;
    };
    // Below 1 % the counts only; then the percentage too.
    const Case cases[] = {{0.0, 200.0, 4, 1, "Preparing content 1/4"}, {0.009, 200.0, 4, 1, "Preparing content 1/4"}, {50.0, 200.0, 4, 2, "Downloading content 2/4 (25%)"},
        {200.0, 200.0, 4, 4, "Downloading content 4/4 (100%)"}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_Harness->Step([&] { Cobblecart::ContentDownloader::RaiseProgress(c.done, c.total, c.first, c.second); }));
        EXPECT_EQ(c.text, Text(label->get_text())) << c.done;
    }
    // Finished: the counts give way to the ending, and the screen goes.
    ASSERT_TRUE(m_Harness->Step([] { Cobblecart::ContentDownloader::SetState(false, true); }));
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(std::string(Menus::kProgressKey) + Menus::kProgressDone, Text(label->get_text()));
    ASSERT_TRUE(Frames(60));
    EXPECT_FALSE(Cobblecart::IsAlive(screen));
    EXPECT_EQ(0, Cobblecart::ContentDownloader::get_ProgressHandlerCount());
    EXPECT_EQ(Cobblecart::BootSequence::kStageStarted, Cobblecart::BootSequence::get_Stage());

    // The services come up: the splash, then the main menu.
    ASSERT_TRUE(m_Harness->Step([] { Cobblecart::GameServices::set_IsReady(true); }));
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(0, boot->get_ShownSplashIndex());
    ASSERT_NE(nullptr, WaitForMenu(*m_Harness));
}
}
}
}
