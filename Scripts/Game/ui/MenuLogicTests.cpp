#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/levelselect/LevelPageScroller.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(EpisodeSelectionScreen, LevelLabelsSkipTheBonusLevelsInTheirCount)
{
    const std::pair<int, const char*> cases[] = {{0, "1"}, {3, "4"}, {4, "B1"}, {5, "5"}, {9, "B2"}, {48, "40"}, {49, "B"}};
    for (const auto& [index, label] : cases)
        EXPECT_EQ(label, Text(Cobblecart::EpisodeSelectionScreen::GetLevelLabel(index))) << index;
}

TEST(EpisodeSelectionScreen, ThePageFromTheGridsPositionCountsEveryPageOfALongEpisodeFromOne)
{
    // The grid of page p stands at -p view widths (a view 16 units wide here).
    const struct
    {
        float gridX;
        std::int32_t pages;
        std::int32_t page;
    } cases[] = {
        {0.0f, 5, 1},
        {-16.0f, 5, 2},
        {-32.0f, 5, 3},
        {-48.0f, 5, 4},
        {-64.0f, 5, 5},
        // Part way while dragging: the nearer page; past either end, the end pages.
        {-35.0f, 5, 3},
        {-41.0f, 5, 4},
        {6.0f, 5, 1},
        {-100.0f, 5, 5},
        {-32.0f, 2, 2},
        {-16.0f, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.page, Cobblecart::EpisodeSelectionScreen::PageFromGridX(c.gridX, 16.0f, c.pages)) << c.gridX << " of " << c.pages;
}

TEST(EpisodeSelectionScreen, AnEpisodeShorterThanAPageStillHasItsPageAndAPartlyFilledLastPageCounts)
{
    EXPECT_EQ(1, Cobblecart::EpisodeSelectionScreen::PageCountOf(10, 15));
    EXPECT_EQ(2, Cobblecart::EpisodeSelectionScreen::PageCountOf(30, 15));
    EXPECT_EQ(3, Cobblecart::EpisodeSelectionScreen::PageCountOf(35, 15));
    EXPECT_EQ(2, Cobblecart::EpisodeSelectionScreen::PageCountOf(20, 15));
    EXPECT_EQ(2, Cobblecart::EpisodeSelectionScreen::PageCountOf(16, 15));
    EXPECT_EQ(1, Cobblecart::EpisodeSelectionScreen::PageCountOf(0, 15));
}

// A seventh of the width, at least 80 pixels of 1024 and at most 160 of 768 of the height; where
// the two bounds cross (a view wider than 2.67 to 1) the height's bound holds.
TEST(EpisodeSelectionScreen, TheButtonSizeIsASeventhOfTheWidthWithinTheWidthsAndTheHeightsBounds)
{
    const struct
    {
        float width, height, size;
    } cases[] = {
        {1024.0f, 768.0f, 1024.0f / 7.0f},
        {2340.0f, 1080.0f, 225.0f},
        {768.0f, 1024.0f, 768.0f / 7.0f},
        {3072.0f, 960.0f, 200.0f},
        {1024.0f, 96.0f, 20.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.size, Cobblecart::EpisodeSelectionScreen::ButtonSizeOf(c.width, c.height)) << c.width << "x" << c.height;
}

TEST(EpisodeButton, TheStarTotalLeavesOutTheGatedParts)
{
    struct Case
    {
        int levels;
        bool firstGate;
        bool secondGate;
        int total;
    };
    const Case cases[] = {{10, false, false, 30}, {30, false, true, 45}, {30, true, true, 45}, {45, true, true, 45}, {45, true, false, 90}, {30, false, false, 90}};
    for (const Case& c : cases)
        EXPECT_EQ(c.total, Cobblecart::EpisodeButton::EpisodeTotal(c.levels, c.firstGate, c.secondGate)) << c.levels << " " << c.firstGate << c.secondGate;
}

// Hundredths are cut off after whole milliseconds, as the results screen shows the same time.
TEST(LevelButton, BestTimesShowMinutesSecondsAndHundredthsUpToTheHour)
{
    const std::pair<float, const char*> cases[] = {
        {0.0f, "00:00.00"}, {12.34f, "00:12.34"}, {75.5f, "01:15.50"}, {2.125f, "00:02.12"}, {3599.99f, "59:59.99"}, {5000.0f, "59:59.99"}, {-3.0f, "00:00.00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(text, Text(Cobblecart::LevelButton::FormatBestTime(seconds))) << seconds;
}

TEST(LevelCatalog, ALevelsBaseNameIsItsFileNameCutAtTheLastUnderscore)
{
    const std::pair<const char*, const char*> cases[] = {{"Levels/Episode1/Level_03", "Level"}, {"Level_03", "Level"}, {"Scenes/Meadow", "Meadow"}, {"", "Brook"}};
    for (const auto& [path, baseName] : cases)
    {
        auto* record = plat::do2rur::New<Cobblecart::LevelRecord>();
        record->name = System::String::New("Brook");
        record->assetPath = System::String::New(path);
        EXPECT_EQ(baseName, Text(record->get_BaseName())) << path;
        // Derived once: a changed path keeps the first answer.
        record->assetPath = System::String::New("Other_1");
        EXPECT_EQ(baseName, Text(record->get_BaseName())) << path;
    }
}

TEST(InputBlocker, TheLastRegisteredOverlayIsOnTopAndUnregisteringRemovesTheFirstEntry)
{
    auto* a = plat::do2rur::New<System::Object>();
    auto* b = plat::do2rur::New<System::Object>();
    const int before = Cobblecart::InputBlocker::get_BlockerCount();
    Cobblecart::InputBlocker::Register(a);
    Cobblecart::InputBlocker::Register(b);
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(b));
    Cobblecart::InputBlocker::Unregister(b);
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(a));
    // Twice registered, once unregistered: one entry stays, still on top.
    Cobblecart::InputBlocker::Register(a);
    Cobblecart::InputBlocker::Unregister(a);
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(a));
    EXPECT_EQ(before + 1, Cobblecart::InputBlocker::get_BlockerCount());
    // Unregistering what is not there changes nothing.
    Cobblecart::InputBlocker::Unregister(b);
    EXPECT_EQ(before + 1, Cobblecart::InputBlocker::get_BlockerCount());
    // A, then B, then A unregistered: B stays on top.
    Cobblecart::InputBlocker::Register(b);
    Cobblecart::InputBlocker::Unregister(a);
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(b));
    Cobblecart::InputBlocker::Unregister(b);
    EXPECT_EQ(before, Cobblecart::InputBlocker::get_BlockerCount());
}

TEST(InputBlocker, OverlaysLeftBehindByDestroyedScreensDoNotKeepANewOneFromTheTop)
{
    const int before = Cobblecart::InputBlocker::get_BlockerCount();
    // Overlays destroyed without unregistering stay in the list, scene after scene.
    constexpr int kLeftBehind = 100;
    System::Object* stale[kLeftBehind];
    for (auto*& overlay : stale)
    {
        overlay = plat::do2rur::New<System::Object>();
        Cobblecart::InputBlocker::Register(overlay);
    }
    auto* fresh = plat::do2rur::New<System::Object>();
    Cobblecart::InputBlocker::Register(fresh);
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(fresh));
    EXPECT_EQ(before + kLeftBehind + 1, Cobblecart::InputBlocker::get_BlockerCount());
    Cobblecart::InputBlocker::Unregister(fresh);
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(stale[kLeftBehind - 1]));
    for (auto* overlay : stale)
        Cobblecart::InputBlocker::Unregister(overlay);
    EXPECT_EQ(before, Cobblecart::InputBlocker::get_BlockerCount());
}

TEST(PartToolbox, TheUnlockCostIsThePointsPriceTimesTheMissingPointsHeldInsideTheIntegerRange)
{
    const struct
    {
        std::int32_t price;
        std::int32_t missing;
        std::int32_t cost;
    } cases[] = {
        {50, 3, 150},
        {50, 0, 0},
        // Prices come from the servers: a product past the range is held at its end.
        {2000000000, 3, INT32_MAX},
        {INT32_MAX, INT32_MAX, INT32_MAX},
        {-2000000000, 3, INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cost, Cobblecart::PartToolbox::UnlockCost(c.price, c.missing)) << c.price << " x " << c.missing;
}
}
