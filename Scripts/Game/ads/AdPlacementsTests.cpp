/*
 * Checks the normalised rectangle LayoutFrame gives for two screen sizes, then that AdPlacements
 * answers false or null once its service is set to null. The service pointer is static, so the
 * second test sets it itself.
 */
#include "Scripts/Game/ads/AdPlacements.h"

#include <gtest/gtest.h>

namespace
{
using Cobblecart::AdPlacements;

TEST(AdPlacementsLayout, TheFramedPlacementKeepsALeftColumnFreeAndIsSixteenByNine)
{
    const AdPlacements::Frame phone = AdPlacements::LayoutFrame(1334.0f, 750.0f);
    // The expected values match margins that grow with height: 320 pixels at a height of 768
    // become 312.5 at 750, and 312.5 / 1334 is about 0.234.
    EXPECT_NEAR(0.234f, phone.x, 5e-4f);
    EXPECT_NEAR(0.751f, phone.width, 5e-4f);
    EXPECT_NEAR(1334.0f / 750.0f * phone.width * 0.5625f, phone.height, 1e-6f);
    EXPECT_NEAR((1.0f - phone.height) * 0.5f, phone.y, 1e-6f);
    const AdPlacements::Frame reference = AdPlacements::LayoutFrame(1024.0f, 768.0f);
    // 320 of 1024 pixels stay free on the left and 20 on the right.
    EXPECT_NEAR(0.3125f, reference.x, 1e-6f);
    EXPECT_NEAR(1.0f - 0.3125f - 20.0f / 1024.0f, reference.width, 1e-6f);
}

TEST(AdPlacementsLayout, WithoutAServiceNothingIsShownHiddenReadyOrClicked)
{
    AdPlacements::set_Service(nullptr);
    EXPECT_FALSE(AdPlacements::Show(AdPlacements::kP1));
    EXPECT_FALSE(AdPlacements::Hide(AdPlacements::kP1));
    EXPECT_FALSE(AdPlacements::IsReady(AdPlacements::kP1));
    EXPECT_FALSE(AdPlacements::IsAnyShowing());
    for (bool (*click)() : {&AdPlacements::ClickC1, &AdPlacements::ClickC2, &AdPlacements::ClickC3, &AdPlacements::ClickC4})
        EXPECT_FALSE(click());
    for (auto* (*content)() : {&AdPlacements::Content1, &AdPlacements::Content2, &AdPlacements::Content3, &AdPlacements::Content4})
        EXPECT_EQ(nullptr, content());
    EXPECT_FALSE(AdPlacements::IsInitialized());
}
}
