#include "Content/Manifest.h"
#include "Scripts/Game/common/InputBlocker.h"
#include "Scripts/Game/level/LevelCatalog.h"
#include "Scripts/Game/ui/BootSequence.h"
#include "Scripts/Game/ui/LevelPageScroller.h"
#include "Scripts/Game/ui/LevelSelectScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Text(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

TEST(UpdateGate, VersionsEncodeOnlyInThreeParts)
{
    const std::pair<const char*, int> cases[] = {{"1.2.3", 10203}, {"0.0.1", 1}, {"2.10.0", 21000}, {"1.2", 0}, {"1.2.3.4", 0}, {"1.x.3", 10003}, {"", 0}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(value, Cobblecart::UpdateGate::EncodeVersion(text)) << text;
}

std::int64_t s_Clock = 1000000;
std::int64_t TestNow()
{
    return s_Clock;
}

TEST(UpdateGate, TheStateFollowsTheInstalledLatestAndRequiredVersions)
{
    Cobblecart::UpdateGate::s_Now = &TestNow;
    struct Case
    {
        const char* config;
        const char* installed;
        int state;
    };
    const Case cases[] = {
        // An optional update, then a required one within its grace, then one past it.
        {"{E:true, L:1.1.0, R:1.0.0, G:24}", "1.0.0", 1},
        {"{E:true, L:1.1.0, R:1.1.0, G:24}", "1.0.0", 2},
        {"{E:true, L:1.1.0, R:1.1.0, G:0}", "1.0.0", 3},
        {"{E:true, L:1.0.0, R:1.0.0, G:24}", "1.0.0", 0},
        // Switched off, a version of another shape, no block, nothing at all.
        {"{E:false, L:1.1.0, R:1.1.0, G:24}", "1.0.0", -1},
        {"{E:true, L:1.1, R:1.1.0, G:24}", "1.0.0", -1},
        {"E:true, L:1.1.0", "1.0.0", -1},
        {"", "1.0.0", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.state, Cobblecart::UpdateGate::Evaluate(c.config, c.installed)) << c.config;
    // The text without its block was reported.
    EXPECT_EQ(Manifest::Menus::kUpdateConfigError, Cobblecart::UpdateGate::get_LastError());
    // A value that does not parse is reported and leaves its field as it was.
    EXPECT_EQ(-1, Cobblecart::UpdateGate::Evaluate("{E:maybe, G:x}", "1.0.0"));
    EXPECT_EQ(std::string(Manifest::Menus::kUpdateValueErrorPrefix) + "x" + Manifest::Menus::kUpdateValueErrorSuffix, Cobblecart::UpdateGate::get_LastError());
    Cobblecart::UpdateGate::s_Now = nullptr;
}

TEST(EpisodeSelectionScreen, LevelLabelsSkipTheBonusLevelsInTheirCount)
{
    const std::pair<int, const char*> cases[] = {{0, "1"}, {3, "4"}, {4, "B1"}, {5, "5"}, {9, "B2"}, {48, "40"}, {49, "B"}};
    for (const auto& [index, label] : cases)
        EXPECT_EQ(label, Text(Cobblecart::EpisodeSelectionScreen::GetLevelLabel(index))) << index;
}

TEST(EpisodeSelectionScreen, APartFilledLastPageCountsAndAShortEpisodeStillHasItsPage)
{
    EXPECT_EQ(1, Cobblecart::EpisodeSelectionScreen::PageCountOf(10, 15));
    EXPECT_EQ(2, Cobblecart::EpisodeSelectionScreen::PageCountOf(30, 15));
    EXPECT_EQ(3, Cobblecart::EpisodeSelectionScreen::PageCountOf(35, 15));
    EXPECT_EQ(2, Cobblecart::EpisodeSelectionScreen::PageCountOf(16, 15));
    EXPECT_EQ(1, Cobblecart::EpisodeSelectionScreen::PageCountOf(0, 15));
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

TEST(LevelButton, BestTimesShowMinutesSecondsAndHundredthsUpToTheHour)
{
    const std::pair<float, const char*> cases[] = {{0.0f, "00:00.00"}, {12.34f, "00:12.34"}, {75.5f, "01:15.50"}, {3599.99f, "59:59.99"}, {5000.0f, "59:59.99"}, {-3.0f, "00:00.00"}};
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
}
