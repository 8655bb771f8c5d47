// A start of the boot scene, in a process of its own: the other boot cases have sources of
// their own (the engine starts once per process).
#include "Scripts/Game/boot/GameBootStartupTesting.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace boot_testing
{
namespace game_boot_required_update_within_startup_tests
{
namespace
{
TEST_F(GameBootStartup, ARequiredUpdateWithinItsGraceIsPutOffByLaterAndItsLoaderStays)
{
    Boot("{E:true, L:1.1.0, R:1.1.0, G:48}");
    ASSERT_TRUE(WaitForStage(Cobblecart::BootSequence::kStageSplashes));
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(2, UpdateGate::get_State());
    Cobblecart::BootSequence* boot = FirstOf<Cobblecart::BootSequence>();
    Cobblecart::UpdateNotice* notice = boot->updateNotice;
    ASSERT_TRUE(notice->get_gameObject()->get_activeSelf());
    EXPECT_EQ("Please update soon:\nthis version stops in 48 h.", Text(notice->message->get_text()));
    ASSERT_TRUE(notice->laterButton->get_activeSelf());
    EXPECT_EQ(Boot::kNoticeContinueText, LabelOf(notice->get_gameObject(), Boot::kNoticeContinue));
    // The grace's end is kept in the progress store.
    std::int64_t deadline = 0;
    ASSERT_TRUE(UpdateGate::ParseTime(Cobblecart::GameProgress::GetString(Menus::kUpdateDeadlineKey, ""), deadline));
    EXPECT_NEAR(48 * 3600, static_cast<double>(UpdateGate::SecondsLeft()), 5.0);
    // Held until Later.
    ASSERT_TRUE(Frames(3 * 60));
    EXPECT_EQ(Menus::kBootScene, ActiveScene());
    ASSERT_TRUE(m_Harness->Step([&] {
        auto* later = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(notice->laterButton);
        ASSERT_NE(nullptr, later);
        later->OnNotifyArgs(Cobblecart::kPointerClick, ZizavEngine::Vector3 {0, 0, 0});
    }));
    Cobblecart::MainMenu* menu = WaitForMenu(*m_Harness);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(Menus::kTitleText, LabelOf(menu->mainPanel, Menus::kTitle));
    // The pending requirement keeps the service object through the scene load, counting down.
    Cobblecart::UpdateGateLoader* loader = FirstOf<Cobblecart::UpdateGateLoader>();
    ASSERT_NE(nullptr, loader);
    EXPECT_EQ(Menus::kServiceObject, Text(loader->get_gameObject()->get_name()));
    // Its grace over, it goes away.
    s_Clock = deadline;
    UpdateGate::s_Now = &TestNow;
    ASSERT_TRUE(Frames(3));
    EXPECT_EQ(nullptr, FirstOf<Cobblecart::UpdateGateLoader>());
    UpdateGate::s_Now = nullptr;
}
}
}
}
