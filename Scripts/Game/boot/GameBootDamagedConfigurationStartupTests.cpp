// A start of the boot scene, in a process of its own: the other boot cases have sources of
// their own (the engine starts once per process).
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/boot/GameBootStartupTesting.h"

namespace boot_testing
{
namespace game_boot_damaged_configuration_startup_tests
{
namespace
{
TEST_F(GameBootStartup, ADamagedConfigurationIsReportedAndIgnoredAndTheBootGoesOn)
{
    Boot("E:true, L:9.0.0, R:9.0.0, G:0");
    ASSERT_NE(nullptr, WaitForMenu(*m_Harness));
    EXPECT_EQ(std::vector<std::string> {Menus::kUpdateConfigKey}, s_Loader.asked);
    EXPECT_EQ(-1, UpdateGate::get_State());
    EXPECT_EQ(Menus::kUpdateConfigError, UpdateGate::get_LastError());
    EXPECT_EQ(nullptr, FirstOf<Cobblecart::UpdateGateLoader>());
}
}
}
}
