// A start of the boot scene, in a process of its own: the other boot cases have sources of
// their own (the engine starts once per process).
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/boot/GameBootStartupTesting.h"

namespace boot_testing
{
namespace game_boot_required_update_past_startup_tests
{
namespace
{
TEST_F(GameBootStartup, ARequiredUpdatePastItsGraceHoldsTheBootOnTheNoticeWithoutAWayOn)
{
    Boot("{E:true, L:1.2.0, R:1.1.0, G:0}");
    ASSERT_TRUE(WaitForStage(Cobblecart::BootSequence::kStageSplashes));
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(std::vector<std::string> {Menus::kUpdateConfigKey}, s_Loader.asked);
    EXPECT_EQ(3, UpdateGate::get_State());
    Cobblecart::BootSequence* boot = FirstOf<Cobblecart::BootSequence>();
    ASSERT_NE(nullptr, boot);
    EXPECT_EQ(3, boot->serviceObject->result);
    Cobblecart::UpdateNotice* notice = boot->updateNotice;
    ASSERT_TRUE(notice->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Boot::kNoticeTitleText, LabelOf(notice->get_gameObject(), Boot::kNoticeTitle));
    EXPECT_EQ(Boot::kNoticeMessages[2], Text(notice->message->get_text()));
    EXPECT_FALSE(notice->laterButton->get_activeSelf());
    // Well past the splash the boot still holds on the notice (it never reaches its waits); a
    // stray Later press (no such button shows) changes nothing.
    ASSERT_TRUE(m_Harness->Step([&] { notice->OnMenuButton(Cobblecart::UpdateNotice::kLater, 0); }));
    ASSERT_TRUE(Frames(3 * 60));
    EXPECT_EQ(Menus::kBootScene, ActiveScene());
    EXPECT_EQ(Cobblecart::BootSequence::kStageSplashes, Cobblecart::BootSequence::get_Stage());
    EXPECT_TRUE(boot->hold);
    EXPECT_TRUE(notice->get_gameObject()->get_activeSelf());
    EXPECT_EQ(nullptr, FirstOf<Cobblecart::MainMenu>());
}
}
}
}
