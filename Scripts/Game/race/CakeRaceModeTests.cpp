/*
 * Checks the reward choice, the part allowance and the clock text through small tables of cases,
 * each traced by name or value when it fails. The data table and the current track are static
 * state that outlives a test, so the tests that set them load them for each case and clear them at
 * the end.
 */
#include "Scripts/Game/race/CakeRaceMode.h"

#include "Content/Manifest/levels/CakeRace.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/race/CakeRaceHud.h"
#include "Scripts/Game/race/CakeRaceTracks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace Race = Manifest::CakeRace;
using Cobblecart::CakeRaceMode;
using Cobblecart::GameDataTable;

TEST(CakeRaceMode, TheRewardKindComesFromTheListByTheWinCount)
{
    struct Case
    {
        const char* list; // null: no list
        int wins;
        int expected;
    };
    // The win count wraps around the list: 7 wins on three entries read index 7 % 3 = 1, which is
    // 6. An entry that is no number, a missing list and a negative count fall back to the default,
    // while a listed -1 is returned as it is.
    const Case cases[] = {
        {"5,6,7", 7, 6},
        {"5,6,7", 0, 5},
        {"5,6,7", 2, 7},
        {"5,x,7", 1, CakeRaceMode::kDefaultReward},
        {"-1,4", 0, -1},
        {nullptr, 4, CakeRaceMode::kDefaultReward},
        {"5,6", -1, CakeRaceMode::kDefaultReward},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.list != nullptr ? c.list : "no list");
        GameDataTable::Clear();
        if (c.list != nullptr)
            GameDataTable::SetValue(Race::kScoreTable, Race::kRewardListKey, c.list);
        // 99 is no case's answer, so the second check passes only if the call stored its result,
        // the default included.
        CakeRaceMode::SetLastReward(99);
        EXPECT_EQ(c.expected, CakeRaceMode::ChooseReward(c.wins));
        EXPECT_EQ(c.expected, CakeRaceMode::GetLastReward());
    }
    GameDataTable::Clear();
}

TEST(CakeRaceMode, ThePartAllowanceHoldsOneKeyPartAndLeavesTheTracksListAsItWas)
{
    auto allowed = [](std::vector<std::pair<int, int>> parts) {
        auto* list = plat::do2rur::NewArray<Cobblecart::AllowedPart*>(static_cast<std::int32_t>(parts.size()));
        for (std::size_t i = 0; i < parts.size(); ++i)
        {
            auto* part = plat::do2rur::New<Cobblecart::AllowedPart>();
            part->partType = parts[i].first;
            part->count = parts[i].second;
            (*list)[static_cast<std::int32_t>(i)] = part;
        }
        return list;
    };
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> track;
        std::vector<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {"a key part of three", {{13, 2}, {48, 3}}, {{13, 2}, {48, 1}}},
        {"no key part", {{13, 2}}, {{13, 2}, {48, 1}}},
        {"nothing", {}, {{48, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* track = plat::do2rur::New<Cobblecart::CakeRaceInfo>(System::String::New("t"), 0);
        track->AllowedParts = allowed(c.track);
        CakeRaceMode::SetCurrentInfo(track);
        // A new mode for each case, because a mode keeps the list it built and would answer with
        // the previous case's.
        auto* mode = plat::do2rur::New<CakeRaceMode>(static_cast<Cobblecart::LevelManager*>(nullptr));
        plat::do2rur::Array<Cobblecart::AllowedPart*>* result = mode->BuildPartAllowance();
        ASSERT_EQ(static_cast<std::int32_t>(c.expected.size()), result->Length());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(c.expected[i].first, (*result)[static_cast<std::int32_t>(i)]->partType);
            EXPECT_EQ(c.expected[i].second, (*result)[static_cast<std::int32_t>(i)]->count);
        }
        // The track's own counts must survive: in the first case the result holds one part of type
        // 48 while the track still says 3.
        for (std::size_t i = 0; i < c.track.size(); ++i)
            EXPECT_EQ(c.track[i].second, (*track->AllowedParts)[static_cast<std::int32_t>(i)]->count);
        // Made once: the list stays.
        EXPECT_EQ(result, mode->BuildPartAllowance());
    }
    CakeRaceMode::SetCurrentInfo(nullptr);
}

TEST(CakeRaceHud, TheClockShowsMinutesSecondsAndHundredthsAndNothingBelowZero)
{
    struct Case
    {
        float seconds;
        const char* expected;
    };
    // Minutes are neither padded nor wrapped into hours, and the fractions are exact in binary, so
    // rounding can't blur the expected text.
    const Case cases[] = {
        {-3.5f, "0:00.00"},
        {0.0f, "0:00.00"},
        {9.25f, "0:09.25"},
        {75.5f, "1:15.50"},
        {600.0f, "10:00.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Cobblecart::CakeRaceHud::ClockText(c.seconds)) << c.seconds;
}
}
