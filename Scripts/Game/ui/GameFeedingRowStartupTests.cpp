// The items screen's button row on the player and the default data set: the row's layout places
// the feeding game's item buttons in a centred row, and again when a used-up button leaves it.
// Runs in a process of its own.
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/creatures/GameFeedingTesting.h"
#include "Scripts/Game/menus/ItemsMenu.h"

#include <gtest/gtest.h>

#include <vector>

namespace feeding_testing
{
namespace game_feeding_row_startup_tests
{
namespace
{
// The row's layout and the local x of each of the game's buttons, in the game's order.
struct RowSeen
{
    Cobblecart::ChildLayout* layout = nullptr;
    std::vector<ZizavEngine::GameObject*> listed;
    std::vector<ZizavEngine::GameObject*> buttons;
    std::vector<float> xs;
};

RowSeen SeeRow(plat::testing::LifecycleHarness& harness, Cobblecart::CreatureFeedingGame* game)
{
    RowSeen seen;
    harness.Step([&] {
        seen.layout = Cobblecart::GetComponentOf<Cobblecart::ChildLayout>(game->buttonRow->get_gameObject());
        if (seen.layout != nullptr && seen.layout->items != nullptr)
            for (std::int32_t i = 0; i < seen.layout->items->Length(); ++i)
                seen.listed.push_back((*seen.layout->items)[i]);
        for (std::int32_t i = 0; i < game->get_ButtonCount(); ++i)
        {
            seen.buttons.push_back(game->GetButton(i)->get_gameObject());
            const ZizavEngine::Vector3 at = game->GetButton(i)->get_transform()->get_localPosition();
            seen.xs.push_back(at.x);
            EXPECT_EQ(0.0f, at.y);
        }
    });
    return seen;
}

// Three owned kinds stand centred at the row's spacing; once the first kind is fed away its
// button leaves and the two left close up around the centre.
TEST_F(GameFeedingStartup, TheRowsLayoutCentresTheItemButtonsAndClosesUpWhenOneIsUsedUp)
{
    Cobblecart::CreatureFeedingGame* game = OpenFeeding(1, 1, 1);
    ASSERT_NE(nullptr, game);
    ASSERT_NE(nullptr, game->buttonRow);
    RowSeen full = SeeRow(*s_Harness, game);
    ASSERT_NE(nullptr, full.layout);
    EXPECT_EQ(Feed::kButtonRowDirection, full.layout->direction);
    EXPECT_FLOAT_EQ(Feed::kButtonSpacing, full.layout->spacing);
    EXPECT_EQ(full.buttons, full.listed);
    ASSERT_EQ(3u, full.xs.size());
    for (std::size_t i = 0; i < full.xs.size(); ++i)
        EXPECT_NEAR(Feed::kButtonSpacing * (static_cast<float>(i) - 1.0f), full.xs[i], 1e-4f) << i;

    ASSERT_TRUE(FeedFirstButton(game));
    ASSERT_TRUE(WaitFor([&] { return game->get_ButtonCount() == 2; }, 10));
    RowSeen left = SeeRow(*s_Harness, game);
    EXPECT_EQ(left.buttons, left.listed);
    ASSERT_EQ(2u, left.xs.size());
    EXPECT_NEAR(-0.5f * Feed::kButtonSpacing, left.xs[0], 1e-4f);
    EXPECT_NEAR(0.5f * Feed::kButtonSpacing, left.xs[1], 1e-4f);
    ASSERT_TRUE(BackToMenu());
}
}
}
}
