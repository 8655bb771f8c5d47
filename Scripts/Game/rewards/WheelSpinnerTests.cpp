/*
 * Checks the wheel's angle arithmetic and its prize tables without running a spin: the tests call
 * ArcContains, ComputeApproach and BrakeStart directly, so no physics body is needed. The sector
 * test fills rewards and chances by hand, while the table tests write amounts and multipliers into
 * GameDataTable, mark it loaded and then create a LootWheelConfig, which reads them on creation.
 * That table and the settings in GameConfig are shared state, so the fixture fills them before a
 * test and resets them afterwards. RaisedBy turns expected errors into short words that can be
 * compared.
 */
#include "Scripts/Game/rewards/WheelSpinner.h"

#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Game/rewards/LootWheel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Content/Manifest/Config.h"
#include "Content/Manifest/services/Rewards.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"

namespace
{
using Cobblecart::LootWheelReward;
using Cobblecart::LootWheelSector;
using Cobblecart::WheelSpinner;

TEST(WheelSpinner, ArcsRunUpwardFromTheirLowerAngleAndWrapThroughZero)
{
    struct Case
    {
        float upper, lower, angle;
        bool inside;
    };
    // Both edges count as outside, so an angle exactly on the border of two sectors belongs to
    // neither. With upper 30 and lower 300 the arc wraps: 359.5, 0 and 10 are inside. Swapping the
    // two bounds gives the other part of the circle, from 30 up to 300, and 10 falls out of it.
    const Case cases[] = {
        {30.0f, 300.0f, 10.0f, true},
        {300.0f, 30.0f, 10.0f, false},
        {30.0f, 300.0f, 0.0f, true},
        {30.0f, 300.0f, 300.0f, false},
        {30.0f, 300.0f, 30.0f, false},
        {30.0f, 300.0f, 359.5f, true},
        {120.0f, 60.0f, 90.0f, true},
        {120.0f, 60.0f, 60.0f, false},
        {120.0f, 60.0f, 120.0f, false},
        {120.0f, 60.0f, 200.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, WheelSpinner::ArcContains(c.upper, c.lower, c.angle)) << c.upper << " " << c.lower << " " << c.angle;
}

TEST(WheelSpinner, TheApproachTurnsDownToItsEndInEvenStepsWithinTheRange)
{
    float step = -1.0f;
    std::int32_t count = -1;
    // From 100 down to 90 is 10 degrees: two steps of 5 fit the range, one step of 10 is too long
    // and three of 3.33 are too short. The upper limit itself is allowed.
    EXPECT_EQ(2, WheelSpinner::ComputeApproach(90.0f, 100.0f, 4.0f, 5.0f, &step, &count));
    EXPECT_EQ(2, count);
    EXPECT_FLOAT_EQ(5.0f, step);

    struct Case
    {
        float to, from, minStep, maxStep;
    };
    // Narrow ranges force extra whole turns. From 10 down to 200 is 170 degrees, which no count
    // divides into 29.85 to 30; the first fit comes six turns later, 2330 degrees in 78 steps of
    // about 29.87. Equal ends still need a positive count: one full turn is 12 steps of 30.
    const Case cases[] = {{200.0f, 10.0f, 29.85f, 30.0f}, {10.0f, 10.0f, 29.5f, 30.0f}, {359.0f, 1.0f, 7.0f, 7.3f}, {0.0f, 355.0f, 29.95f, 30.0f}};
    for (const Case& c : cases)
    {
        // Stops the test on a count of 0, because the step would then be no approach to measure.
        ASSERT_GT(WheelSpinner::ComputeApproach(c.to, c.from, c.minStep, c.maxStep, &step, &count), 0);
        EXPECT_GE(step, c.minStep);
        EXPECT_LE(step, c.maxStep);
        // n steps down from `from` land on `to`.
        const float landed = std::fmod(c.from - step * static_cast<float>(count) + 360.0f * 400.0f, 360.0f);
        // The 400 turns added above keep the fmod argument positive after a long approach. The
        // remainder measures the shorter way round, so landing at 359.99 for a target of 0 counts
        // as 0.01 off, not 359.99.
        EXPECT_NEAR(0.0f, std::remainder(landed - c.to, 360.0f), 0.01f) << c.to << " " << c.from;
    }
}

TEST(WheelSpinner, AnApproachWithNoFittingStepGivesNoneInsteadOfSearchingForEver)
{
    struct Case
    {
        float minStep, maxStep;
    };
    // A range through 0, a negative speed, and a range upside down.
    const Case cases[] = {{-1.0f, 5.0f}, {0.0f, 0.0f}, {-6.0f, -5.0f}, {6.0f, 5.0f}};
    // The first range does contain a step that would fit, 5 degrees taken twice, yet the answer is
    // none: the lower limit has to be above 0.
    for (const Case& c : cases)
    {
        // Starting from -1 proves that the failing call writes 0 to both outputs instead of
        // leaving them untouched.
        float step = -1.0f;
        std::int32_t count = -1;
        EXPECT_EQ(0, WheelSpinner::ComputeApproach(90.0f, 100.0f, c.minStep, c.maxStep, &step, &count));
        EXPECT_EQ(0, count);
        EXPECT_EQ(0.0f, step);
    }
}

TEST(WheelSpinner, BrakingFromTheBrakeStartComesToRestOnTheTarget)
{
    // The wheel brakes by turning speed, speed - d, ... while the step is above 0.
    struct Case
    {
        float target, speed, deceleration;
    };
    // At speed 5 and deceleration 0.5 the steps 5, 4.5, ... 0.5 add up to 27.5 degrees, so a
    // target of 200 needs the brake to start at 227.5. Speed 2 with 0.07 covers a speed that is no
    // multiple of the deceleration: its last step is about 0.04.
    const Case cases[] = {{10.0f, 30.0f, 0.15f}, {350.0f, 30.0f, 0.15f}, {200.0f, 5.0f, 0.5f}, {45.0f, 2.0f, 0.07f}, {300.0f, 30.0f, 0.05f}};
    for (const Case& c : cases)
    {
        float angle = WheelSpinner::BrakeStart(c.target, c.speed, c.deceleration);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 360.0f);
        // Adding 360 before the fmod keeps the angle from going negative, which is enough because
        // no step here exceeds 30.
        for (float step = c.speed; step > 0.0f; step -= c.deceleration)
            angle = std::fmod(angle - step + 360.0f, 360.0f);
        // The tolerance is wider than in the approach test because the step is reduced by repeated
        // float subtraction, up to about 600 times in the slowest case, and the rounding adds up.
        EXPECT_NEAR(0.0f, std::remainder(angle - c.target, 360.0f), 0.1f) << c.target << " " << c.speed << " " << c.deceleration;
    }
}

TEST(LootWheelSector, HandsOutItsRewardsInOrderAndIsWorthNothingOnceEmpty)
{
    auto* sector = plat::do2rur::New<LootWheelSector>();
    // The two arrays run in parallel: chances[i] belongs to rewards[i], so they get the same
    // length.
    sector->rewards = plat::do2rur::NewArray<LootWheelReward*>(2);
    sector->chances = plat::do2rur::NewArray<float>(2);
    for (int i = 0; i < 2; ++i)
    {
        (*sector->rewards)[i] = plat::do2rur::New<LootWheelReward>();
        (*sector->rewards)[i]->m_amount = 10 * (i + 1);
        (*sector->chances)[i] = 0.25f * static_cast<float>(i + 1);
    }
    EXPECT_EQ(2, sector->get_Count());
    EXPECT_FLOAT_EQ(0.75f, sector->get_Chance());
    LootWheelReward* reward = nullptr;
    ASSERT_TRUE(sector->PeekNext(&reward));
    EXPECT_EQ(10, reward->m_amount);
    ASSERT_TRUE(sector->TakeNext(&reward));
    EXPECT_EQ(10, reward->m_amount);
    EXPECT_EQ(1, sector->get_Remaining());
    // The chance still counts every reward, also the one handed out.
    EXPECT_FLOAT_EQ(0.75f, sector->get_Chance());
    ASSERT_TRUE(sector->TakeNext(&reward));
    EXPECT_EQ(20, reward->m_amount);
    EXPECT_TRUE(sector->get_IsEmpty());
    // Taking from an empty sector still writes the output, replacing the last reward with an empty
    // one, so a caller can read it without a null check. `next` stays at 2 rather than running
    // past the count.
    EXPECT_FALSE(sector->TakeNext(&reward));
    ASSERT_NE(nullptr, reward);
    EXPECT_EQ(0, reward->m_amount);
    EXPECT_EQ(0, reward->m_type);
    EXPECT_EQ(nullptr, reward->m_part);
    EXPECT_EQ(0.0f, sector->get_Chance());
    EXPECT_EQ(2, sector->next);
}
}

namespace wheel_tables
{
using Cobblecart::GameDataTable;
using Cobblecart::LootWheelConfig;
namespace Texts = Manifest::Rewards;

// The game data's wheel tables with the given rows, a configuration record with or without the
// fixed distribution, and the loaded mark as asked.
class LootWheelTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are in place before a configuration is created, since their Text2 decides
        // whether the tuning values are read. With "store" they are, so both tuning rows must hold
        // numbers.
        settings = plat::do2rur::New<Cobblecart::GameConfigData>();
        settings->Text2 = System::String::New("store");
        Cobblecart::GameConfig::UseSettings(settings);
        GameDataTable::Clear();
        // Clearing removes the rows and this resets the loaded mark; a test needs both to begin
        // with an unloaded table.
        GameDataTable::MarkUnloaded();
        GameDataTable::SetValue(Texts::kWheelTuningTable, Texts::kWheelTuningA, "0.5");
        GameDataTable::SetValue(Texts::kWheelTuningTable, Texts::kWheelTuningB, "2");
    }
    void TearDown() override
    {
        // Leaves no rows, loaded mark or settings record behind for the tests that follow.
        GameDataTable::Clear();
        GameDataTable::MarkUnloaded();
        Cobblecart::GameConfig::UseSettings(nullptr);
    }
    static void Row(const std::string& key, const std::string& amount, const std::string& multiplier)
    {
        // A key needs its row in both tables, because a reward's worth is amount times multiplier.
        GameDataTable::SetValue(Texts::kWheelAmountTable, key, amount);
        GameDataTable::SetValue(Texts::kWheelMultiplierTable, key, multiplier);
    }
    static LootWheelConfig* Loaded()
    {
        // The mark has to come before the creation: a configuration made on an unloaded table
        // waits for the load and is not ready yet.
        GameDataTable::MarkLoaded();
        return plat::do2rur::New<LootWheelConfig>();
    }
    Cobblecart::GameConfigData* settings = nullptr;
};

// Which managed error a call raised, or "" for none.
template<class Call>
std::string RaisedBy(Call call)
{
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& error)
    {
        if (error.As<System::ArgumentException>() != nullptr)
            return "argument";
        if (error.As<System::FormatException>() != nullptr)
            return "format";
        if (error.As<System::NullReferenceException>() != nullptr)
            return "null";
        return "other";
    }
    return "";
}

// The ready callback is a plain function that cannot capture, so it counts here; a test resets the
// counter before using it.
int s_ReadyCalls = 0;
void CountReady(System::Object*)
{
    ++s_ReadyCalls;
}

TEST_F(LootWheelTables, ChancesAreInverseToWorthAndSumToOne)
{
    Row("a", "5", "2");
    Row("b", "10", "3");
    LootWheelConfig* config = Loaded();
    ASSERT_TRUE(config->get_IsReady());
    // The worths are 5 * 2 = 10 and 10 * 3 = 30, total 40. The inverse worths are 40 / 10 = 4 and
    // 40 / 30 = 1.33, sum 5.33, so the chances below are 4 / 5.33 = 0.75 and 1.33 / 5.33 = 0.25.
    EXPECT_EQ(40, config->get_TotalWorth());
    EXPECT_FLOAT_EQ(4.0f + 40.0f / 30.0f, config->get_InverseWorthSum());
    EXPECT_FLOAT_EQ(20.0f, config->get_AverageWorth());
    EXPECT_FLOAT_EQ(0.5f, config->get_TuningA());
    EXPECT_FLOAT_EQ(2.0f, config->get_TuningB());
    LootWheelReward* low = LootWheelReward::Make(5, 2, 1);
    LootWheelReward* high = plat::do2rur::New<LootWheelReward>();
    high->Ctor("b", config, 2);
    EXPECT_EQ(10, high->get_Amount());
    EXPECT_EQ(3, high->get_Multiplier());
    EXPECT_EQ(30, high->get_Worth());
    EXPECT_FLOAT_EQ(0.75f, config->ChanceOf(low));
    EXPECT_FLOAT_EQ(0.25f, config->ChanceOf(high));
}

TEST_F(LootWheelTables, TheFixedDistributionTurnsTheTuningOff)
{
    settings->Text2 = System::String::New(Manifest::Config::kText2FixedValue);
    // This text is no number, so the zeros below show that the tuning is skipped rather than
    // parsed first and then replaced.
    GameDataTable::SetValue(Texts::kWheelTuningTable, Texts::kWheelTuningA, "not a number");
    Row("a", "1", "1");
    LootWheelConfig* config = Loaded();
    EXPECT_EQ(0.0f, config->get_TuningA());
    EXPECT_EQ(0.0f, config->get_TuningB());
}

TEST_F(LootWheelTables, AConfigMadeBeforeTheDataLoadsReadsOnceWhenItLoads)
{
    Row("a", "5", "2");
    auto* config = plat::do2rur::New<LootWheelConfig>();
    config->ready = &CountReady;
    s_ReadyCalls = 0;
    EXPECT_FALSE(config->get_IsReady());
    EXPECT_EQ(1, GameDataTable::get_LoadedListenerCount());
    GameDataTable::MarkLoaded();
    EXPECT_TRUE(config->get_IsReady());
    EXPECT_EQ(10, config->get_TotalWorth());
    EXPECT_EQ(1, s_ReadyCalls);
    // The configuration drops its listener once it has read the tables, so the second load mark
    // does not announce it again.
    EXPECT_EQ(0, GameDataTable::get_LoadedListenerCount());
    GameDataTable::MarkLoaded();
    EXPECT_EQ(1, s_ReadyCalls);
}

TEST_F(LootWheelTables, BadTablesAndSlotsRaiseTheirErrors)
{
    GameDataTable::MarkLoaded();
    // A loaded table without a single row raises the null error; a row whose amount is no number
    // raises the format error.
    EXPECT_EQ("null", RaisedBy([] { plat::do2rur::New<LootWheelConfig>(); }));
    Row("a", "five", "2");
    EXPECT_EQ("format", RaisedBy([] { plat::do2rur::New<LootWheelConfig>(); }));
    Row("a", "5", "2");
    auto* config = plat::do2rur::New<LootWheelConfig>();
    // Clearing also removes the tuning rows from SetUp. Putting back just the prize rows therefore
    // still fails, until both tuning values are set again.
    GameDataTable::Clear();
    for (const auto& row : Texts::kWheelTableRows)
        Row(row.key, row.amount, row.multiplier);
    EXPECT_EQ("format", RaisedBy([&] { config->ReadTables(); }));
    GameDataTable::SetValue(Texts::kWheelTuningTable, Texts::kWheelTuningA, "1");
    GameDataTable::SetValue(Texts::kWheelTuningTable, Texts::kWheelTuningB, "1");
    EXPECT_EQ("", RaisedBy([&] { config->ReadTables(); }));
    // The power-up slot draws through the engine's random source, which only a booted player has.
    for (std::int32_t slot : {1, 2, 3, 4, 5, 7, 8, 9})
        EXPECT_EQ("", RaisedBy([&] { config->CreateReward(slot); })) << slot;
    // Slots count from 1 to 9, so 0 and 10 are the nearest values outside on either side.
    EXPECT_EQ("argument", RaisedBy([&] { config->CreateReward(0); }));
    EXPECT_EQ("argument", RaisedBy([&] { config->CreateReward(10); }));
}

TEST_F(LootWheelTables, EachSlotDrawsItsKeyAndKind)
{
    for (const auto& row : Texts::kWheelTableRows)
        Row(row.key, row.amount, row.multiplier);
    LootWheelConfig* config = Loaded();
    // Indexed by slot - 1, like the table rows: slot 4 has kind 2. The entry for slot 6 keeps the
    // later ones in place and is not compared, as the loop leaves that slot out.
    const std::int32_t kinds[9] = {1, 1, 1, 2, 2, 3, 4, 4, 4};
    // Without a level's catalogue there is no part to draw.
    for (std::int32_t slot : {1, 2, 3, 4, 5, 7, 8, 9})
    {
        LootWheelReward* reward = config->CreateReward(slot);
        const auto& row = Texts::kWheelTableRows[slot - 1];
        EXPECT_EQ(std::stoi(row.amount), reward->m_amount) << slot;
        EXPECT_EQ(std::stoi(row.multiplier), reward->m_multiplier) << slot;
        EXPECT_EQ(kinds[slot - 1], reward->m_type) << slot;
        EXPECT_EQ(nullptr, reward->m_part) << slot;
    }
}

TEST_F(LootWheelTables, ASectorTakesItsTypesSlotsWithTheirChancesAndHidesItsMarker)
{
    // Slot 4 gets worth 10, slot 1 worth 30 and the other seven 1000 each, so the amount of a
    // drawn prize tells which slot it came from.
    Row(Texts::kWheelSlotKeys[3], "10", "1");
    Row(Texts::kWheelSlotKeys[0], "30", "1");
    for (std::int32_t slot : {2, 3, 5, 6, 7, 8, 9})
        Row(Texts::kWheelSlotKeys[slot - 1], "1", "1000");
    LootWheelConfig* config = Loaded();
    struct Case
    {
        std::int32_t type;
        std::int32_t count;
        std::int32_t kind;
        std::int32_t amount;
    };
    // Sector type 1 draws slot 4, type 3 draws slot 1, and type 0 draws three prizes of kind 4.
    const Case cases[] = {{1, 1, 2, 10}, {3, 1, 1, 30}, {0, 3, 4, 1}};
    for (const Case& c : cases)
    {
        auto* sector = plat::do2rur::New<LootWheelSector>();
        sector->sectorType = c.type;
        // Begins past the first reward to show that Setup sets the position back to 0.
        sector->next = 1;
        plat::do2rur::Array<LootWheelReward*>* rewards = sector->Setup(config);
        ASSERT_EQ(c.count, rewards->Length()) << c.type;
        EXPECT_EQ(0, sector->next);
        EXPECT_EQ(c.kind, (*rewards)[0]->m_type) << c.type;
        EXPECT_EQ(c.amount, (*rewards)[0]->m_amount) << c.type;
        float chance = 0.0f;
        for (std::int32_t i = 0; i < rewards->Length(); ++i)
            chance += config->ChanceOf((*rewards)[i]);
        EXPECT_FLOAT_EQ(chance, sector->get_Chance()) << c.type;
    }
    // Worths 10 and 30 beside seven of 1000: the gems are three times as likely as the collectibles.
    auto* gems = plat::do2rur::New<LootWheelSector>();
    gems->sectorType = 1;
    gems->Setup(config);
    auto* collectibles = plat::do2rur::New<LootWheelSector>();
    collectibles->sectorType = 3;
    collectibles->Setup(config);
    // The total worth cancels out of the ratio, leaving (1 / 10) / (1 / 30) = 3.
    EXPECT_FLOAT_EQ(3.0f, gems->get_Chance() / collectibles->get_Chance());
    // Another type keeps the rewards it had.
    gems->sectorType = 9;
    EXPECT_EQ(1, gems->Setup(config)->Length());
}
}
