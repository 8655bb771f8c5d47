#include "Scripts/Game/race/OfflineRaceBackend.h"

#include "Scripts/Game/race/CakeRaceHub.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using Cobblecart::CakeRaceHub;
using Cobblecart::OfflineRaceBackend;

// The season turns over when the lobby's days left reach 0: at the start of every Sunday.
TEST(OfflineRaceBackend, TheSeasonIsTheWeekThatEndsOnTheLobbysReset)
{
    // 2026-12-27 was a Sunday.
    const std::int64_t sunday = 1798329600;
    const std::int32_t week = OfflineRaceBackend::SeasonOf(sunday);
    struct Case
    {
        std::int64_t seconds;
        std::int32_t expected;
    };
    const Case cases[] = {
        {sunday + 86399, week},
        {sunday + 6 * 86400 + 86399, week}, // the Saturday after, at night
        {sunday - 1, week - 1},
        {sunday + 7 * 86400, week + 1},
        {3 * 86400, 0}, // 1970-01-04, the first Sunday
        {3 * 86400 - 1, -1},
        {-1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, OfflineRaceBackend::SeasonOf(c.seconds)) << c.seconds;
    // Every season starts on a day the lobby counts as its reset.
    for (const Case& c : cases)
    {
        if (OfflineRaceBackend::SeasonOf(c.seconds - 1) != OfflineRaceBackend::SeasonOf(c.seconds))
        {
            EXPECT_EQ(0, CakeRaceHub::DaysUntilReset(c.seconds)) << c.seconds;
        }
    }
}

TEST(OfflineRaceBackend, NoOpponentAndNoRewardsAreOfferedWithoutABackend)
{
    static int s_Calls = 0;
    static bool s_Failed = false;
    static std::string s_Text = "unset";
    s_Calls = 0;
    OfflineRaceBackend& backend = OfflineRaceBackend::get_Instance();
    backend.RequestOpponent(2, 5, 1, nullptr, [](System::Object*, const std::string* text) {
        ++s_Calls;
        s_Text = text != nullptr ? *text : "null";
    });
    EXPECT_EQ(1, s_Calls);
    EXPECT_EQ("", s_Text);
    backend.RequestSeasonRewards(3, nullptr, [](System::Object*, bool failed, std::int32_t, std::int32_t) {
        ++s_Calls;
        s_Failed = failed;
    });
    EXPECT_EQ(2, s_Calls);
    EXPECT_TRUE(s_Failed);
}

// Installing a backend makes it ready: the listeners hear each new one, not a repeat of the one
// installed nor its removal, and a removed listener hears nothing.
TEST(OfflineRaceBackend, TheReadyListenersHearEachNewlyInstalledBackend)
{
    static int s_Ready = 0;
    s_Ready = 0;
    const Cobblecart::CakeRaceBackend::ReadyHandler count = [](System::Object*) { ++s_Ready; };
    OfflineRaceBackend first;
    OfflineRaceBackend second;
    Cobblecart::CakeRaceBackend::set_Current(nullptr);
    Cobblecart::CakeRaceBackend::add_Ready(nullptr, count);
    Cobblecart::CakeRaceBackend::add_Ready(nullptr, count);
    EXPECT_FALSE(Cobblecart::CakeRaceBackend::get_IsReady());
    Cobblecart::CakeRaceBackend::set_Current(&first);
    EXPECT_TRUE(Cobblecart::CakeRaceBackend::get_IsReady());
    EXPECT_EQ(1, s_Ready) << "a listener added twice is told once";
    Cobblecart::CakeRaceBackend::set_Current(&first);
    EXPECT_EQ(1, s_Ready);
    Cobblecart::CakeRaceBackend::set_Current(&second);
    EXPECT_EQ(2, s_Ready);
    Cobblecart::CakeRaceBackend::set_Current(nullptr);
    EXPECT_FALSE(Cobblecart::CakeRaceBackend::get_IsReady());
    EXPECT_EQ(2, s_Ready);
    Cobblecart::CakeRaceBackend::remove_Ready(nullptr, count);
    Cobblecart::CakeRaceBackend::set_Current(&first);
    EXPECT_EQ(2, s_Ready);
    Cobblecart::CakeRaceBackend::set_Current(nullptr);
}
}
