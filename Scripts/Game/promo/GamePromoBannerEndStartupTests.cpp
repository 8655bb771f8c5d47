// A player ended while the panel's load waits for the sheet's picture: what the load read so far
// (the content, its apps, the sheet's description) goes with its record, nothing is left behind.
// Runs in a process of its own.
#include "Scripts/Game/testing/PromoBannerTesting.h"

namespace game_promo_banner_end_startup_tests
{
namespace
{
using namespace promo_banner_testing;

TEST_F(PromoBannerTest, APlayerEndedWhileThePanelsLoadWaitsLeavesNothingOfTheLoadBehind)
{
    HoldSheetPicture(8000, -1);
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(WaitForHeldPicture());
}
}
}
