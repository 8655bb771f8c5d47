/*
 * Checks the component search, the power factor and the joint bookkeeping on small hand-built
 * machines, without an engine scene. The fixture makes parts and joint records, a test hands them
 * to ConnectedComponents, and the results are read back both from the published components and
 * from the index written into each part. Components are numbered in the order their first part was
 * made, and many expectations rest on that. Main components come from a separate search that
 * starts at the core, so a test that changes a gearbox or the core repeats only that search.
 */
#include "Scripts/Game/contraption/ConnectedComponents.h"
#include "Scripts/Game/contraption/GridPart.h"

#include <cmath>
#include <deque>

#include <gtest/gtest.h>

namespace Cobblecart
{
// Output and demand go in, and expected is compared with a tolerance of 0.001, which is why
// rounded values such as 3.846 will do.
struct PowerFactorCase
{
    float output;
    float demand;
    float expected;
};

// Covers three ranges. With demand above 1 and a ratio of at least 1, the factor is the ratio to
// the power 0.585. Below 1 the curve is steeper: 1 / 4 gives 0.25 to the power 0.75, about 0.354,
// where 0.585 would give 0.444. A demand of exactly 1 still counts as little demand, so 5 / 1
// gives 1 and not 2.56.
TEST(PowerFactor, FollowsTheRatioAndItsExponents)
{
    const PowerFactorCase cases[] = {
        {30.0f, 2.0f, std::pow(10.0f, 0.585f)}, // the ratio is capped at 10
        {30.0f, 2.0f, 3.846f},
        {1.0f, 4.0f, 0.354f},
        {4.0f, 2.0f, std::pow(2.0f, 0.585f)},
        {2.0f, 2.0f, 1.0f},
        {0.0f, 2.0f, 0.0f},
        {3.0f, 0.5f, 1.0f}, // little demand: full power while anything drives
        {0.0f, 0.5f, 0.0f},
        {5.0f, 1.0f, 1.0f},
    };
    for (const PowerFactorCase& c : cases)
        EXPECT_NEAR(PowerFactor(c.output, c.demand), c.expected, 0.001f) << c.output << " / " << c.demand;
}

class ConnectedComponentsTests : public ::testing::Test
{
protected:
    // The default type is none of the types the components treat specially. The order of the calls
    // matters, because it is the order of m_Parts and so decides which component gets which index.
    GridPart* Make(std::int32_t type = 7)
    {
        GridPart& part = m_Store.emplace_back();
        part.partType = type;
        m_Parts.push_back(&part);
        return &part;
    }
    // A chain of parts joined one to the next.
    void Chain(std::int32_t count)
    {
        // Stays null for the first part, so count parts get count - 1 records, and record i joins
        // parts i and i + 1.
        GridPart* previous = nullptr;
        for (std::int32_t i = 0; i < count; ++i)
        {
            GridPart* part = Make();
            if (previous != nullptr)
                m_Joints.push_back({previous, part});
            previous = part;
        }
    }

    // A deque keeps its elements in place when it grows at the end. m_Parts, the joint records and
    // the tests' own variables all hold raw pointers into it, which a growing vector would leave
    // dangling.
    std::deque<GridPart> m_Store;
    std::vector<GridPart*> m_Parts;
    std::vector<JointConnectionStruct> m_Joints;
    ConnectedComponents m_Components;
};

// Pins the amount of work per step as well as the result: a change to how much one step does shows
// up here as a different step count.
TEST_F(ConnectedComponentsTests, ThirteenPartsTakeFourSteps)
{
    Chain(13);
    m_Components.StartComponentRebuild(m_Parts);
    EXPECT_FALSE(m_Components.StepComponentRebuild(m_Joints, 1.0f));
    EXPECT_FALSE(m_Components.StepComponentRebuild(m_Joints, 1.0f));
    EXPECT_FALSE(m_Components.StepComponentRebuild(m_Joints, 1.0f));
    EXPECT_TRUE(m_Components.GetComponents().empty()); // nothing published before the end
    EXPECT_TRUE(m_Components.StepComponentRebuild(m_Joints, 1.0f));
    // GetSteps gives 0 when there is no build state, so reading 4 here also shows that the state
    // outlives the step that completed the rebuild.
    EXPECT_EQ(m_Components.GetSteps(), 4);
    ASSERT_EQ(m_Components.GetComponents().size(), 1u);
    EXPECT_EQ(m_Components.GetComponents()[0].partCount, 13);
    for (const GridPart* part : m_Parts)
        EXPECT_EQ(part->connectedComponentIndex, 0);
}

// Core, frame and wheel hang together through two records, and carried is held by the frame
// through stacking alone, which makes four parts. Loose has neither and forms the second
// component.
TEST_F(ConnectedComponentsTests, ABrokenJointSplitsTheMachineAndStackingHolds)
{
    GridPart* core = Make(kCorePartType);
    GridPart* frame = Make();
    GridPart* carried = Make();
    GridPart* wheel = Make();
    GridPart* loose = Make();
    frame->SetPairedPart(carried);
    m_Joints = {{core, frame}, {frame, wheel}};
    m_Components.BuildComponentsNow(m_Parts, m_Joints, 1.0f, core);
    ASSERT_EQ(m_Components.GetComponents().size(), 2u);
    EXPECT_EQ(m_Components.GetComponents()[0].partCount, 4);
    EXPECT_EQ(loose->connectedComponentIndex, 1);
    EXPECT_TRUE(m_Components.IsInMainComponents(carried));
    EXPECT_FALSE(m_Components.IsInMainComponents(loose));

    m_Joints.erase(m_Joints.begin() + 1); // the wheel's joint breaks
    m_Components.BuildComponentsNow(m_Parts, m_Joints, 1.0f, core);
    ASSERT_EQ(m_Components.GetComponents().size(), 3u);
    EXPECT_EQ(m_Components.GetComponents()[0].partCount, 3);
    // The wheel was made before loose, so it now takes index 1, the one loose had. An index is
    // therefore good only until the next rebuild.
    EXPECT_EQ(wheel->connectedComponentIndex, 1);
    EXPECT_FALSE(m_Components.IsInMainComponents(wheel));
}

// The multiplier of 2 applies to output alone: 6 becomes 12, while the demands of 2 and 2 add up
// to 4 unscaled.
TEST_F(ConnectedComponentsTests, PowerSumsPerComponent)
{
    GridPart* engine = Make();
    engine->powerOutput = 6.0f;
    GridPart* motor = Make();
    motor->powerDemand = 2.0f;
    GridPart* light = Make(kComponentTypeA);
    light->powerDemand = 2.0f;
    GridPart* coreWithOutput = Make(kCorePartType);
    coreWithOutput->powerOutput = 1.0f;
    GridPart* lone = Make();
    m_Joints = {{engine, motor}, {motor, light}};
    m_Components.BuildComponentsNow(m_Parts, m_Joints, 2.0f, nullptr);
    const ConnectedComponent& machine = m_Components.GetComponents()[0];
    EXPECT_FLOAT_EQ(machine.outputSum, 12.0f);
    EXPECT_FLOAT_EQ(machine.demandSum, 4.0f);
    EXPECT_TRUE(machine.hasSourcePart);
    EXPECT_EQ(machine.typeAParts, std::vector<GridPart*>({light}));
    EXPECT_FALSE(m_Components.GetComponents()[1].hasSourcePart); // the core's output is not a source
    // The type-A member's flag is off: its demand counts only a tenth (4 - 1.8).
    EXPECT_NEAR(m_Components.GetComponentPowerFactor(motor), std::pow(std::min(12.0f / 2.2f, 10.0f), 0.585f), 1e-4f);
    // The flag is read when the factor is asked for, not when the sums are built, so no rebuild is
    // needed: the full demand of 4 counts again and the ratio is 12 / 4 = 3.
    light->demandFlag = true;
    EXPECT_NEAR(m_Components.GetComponentPowerFactor(motor), std::pow(3.0f, 0.585f), 1e-4f);
    // Set by hand to stand for a part that belongs to no component.
    lone->connectedComponentIndex = -1;
    EXPECT_EQ(m_Components.GetComponentPowerFactor(lone), 0.0f);
    // The build was given a null core, so there was nothing to start the main search from.
    EXPECT_TRUE(m_Components.GetMainComponents().empty());
}

// A rebuild that hits the cap is given up as a whole. The earlier result stays published,
// recognisable by its part count of 3, since with the joints cleared a new component could hold
// only one part.
TEST_F(ConnectedComponentsTests, FinishingStopsAtItsStepCapAndPublishesNothingUnfinished)
{
    Chain(3);
    m_Components.BuildComponentsNow(m_Parts, m_Joints, 1.0f, nullptr);
    ASSERT_EQ(m_Components.GetComponents().size(), 1u);
    m_Joints.clear();
    // 700 lone parts: one component per step, more than the cap allows.
    for (std::int32_t i = 0; i < 700; ++i)
        Make();
    m_Components.StartComponentRebuild(m_Parts);
    m_Components.FinishComponentRebuild(m_Joints, 1.0f);
    EXPECT_FALSE(m_Components.IsRebuilding());
    EXPECT_EQ(m_Components.GetComponents().size(), 1u);
    EXPECT_EQ(m_Components.GetComponents()[0].partCount, 3);
}

// Both records of the dead middle part are still in the list, so the search itself has to pass
// over it. The two ends then no longer meet and become components 0 and 1.
TEST_F(ConnectedComponentsTests, DestroyedPartsJoinNoComponent)
{
    Chain(3);
    m_Parts[1]->alive = false;
    m_Components.BuildComponentsNow(m_Parts, m_Joints, 1.0f, nullptr);
    EXPECT_EQ(m_Components.GetComponents().size(), 2u);
    m_Components.StampComponentContact(m_Parts[2], 4.5f);
    EXPECT_FLOAT_EQ(m_Components.GetComponents()[1].lastContactTime, 4.5f);
}

// Part a is partA in one record and partB in the other, and both count. The stacking partner comes
// after the parts from the records, and is found from either end of the stacking, though
// HasJointRecord looks at records only.
TEST_F(ConnectedComponentsTests, JoinedPartsComeFromRecordsThenStacking)
{
    GridPart* a = Make();
    GridPart* b = Make();
    GridPart* c = Make();
    GridPart* top = Make();
    a->SetPairedPart(top);
    m_Joints = {{a, b}, {c, a}};
    EXPECT_TRUE(HasJointRecord(m_Joints, c));
    EXPECT_FALSE(HasJointRecord(m_Joints, top));
    EXPECT_EQ(GetJoinedParts(m_Joints, a), std::vector<GridPart*>({b, c, top}));
    EXPECT_EQ(GetJoinedParts(m_Joints, top), std::vector<GridPart*>({a}));
}

TEST_F(ConnectedComponentsTests, ALostPartRebuildsTheComponentsOverFrames)
{
    Chain(20);
    GridPart* core = m_Parts[0];
    core->partType = kCorePartType;
    m_Components.BuildComponentsNow(m_Parts, m_Joints, 1.0f, core);
    ASSERT_EQ(m_Components.GetComponents().size(), 1u);

    // The flag drops record 9, and the death of part 15 drops records 14 and 15, so 16 of the 19
    // remain. What is left is parts 0 to 9, 10 to 14 and 16 to 19, the 10, 5 and 4 expected below.
    m_Joints[9].jointGone = true; // between parts 9 and 10
    m_Parts[15]->alive = false;
    EXPECT_EQ(DropBrokenJointRecords(m_Joints), 3);
    EXPECT_EQ(m_Joints.size(), 16u);

    m_Components.StartComponentRebuild(m_Parts);
    std::int32_t frames = 0;
    // Only steps that return false are counted, so more than one frame means at least three steps.
    while (!m_Components.StepComponentRebuild(m_Joints, 1.0f))
        ++frames;
    EXPECT_GT(frames, 1);
    m_Components.FinishComponentRebuild(m_Joints, 1.0f);
    // Has to follow the rebuild, because the list from the first build holds indices into
    // components that have since been replaced.
    m_Components.ComputeMainComponents(core);
    ASSERT_EQ(m_Components.GetComponents().size(), 3u);
    EXPECT_EQ(m_Components.GetComponents()[0].partCount, 10);
    EXPECT_EQ(m_Components.GetComponents()[1].partCount, 5);
    EXPECT_EQ(m_Components.GetComponents()[2].partCount, 4);
    EXPECT_TRUE(m_Components.IsInMainComponents(m_Parts[9]));
    EXPECT_FALSE(m_Components.IsInMainComponents(m_Parts[10]));
}

// The carried part is partA here, and the link has to be cleared at both ends. Leaving out the
// list of pairs is allowed.
TEST_F(ConnectedComponentsTests, ADroppedRecordUndoesItsStacking)
{
    GridPart* carrier = Make();
    GridPart* carried = Make();
    carrier->SetPairedPart(carried);
    m_Joints = {{carried, carrier, true}};
    EXPECT_EQ(DropBrokenJointRecords(m_Joints), 1);
    EXPECT_EQ(carrier->pairedPart, nullptr);
    EXPECT_EQ(carried->linkedPart, nullptr);
}

TEST_F(ConnectedComponentsTests, ABrokenJointLetsGoOfTheCarriedPartAndNamesThePairOnlyForALiveCarrier)
{
    // Joint gone, both parts alive and linked: unlinked, dropped, reported.
    GridPart* carrier = Make();
    GridPart* carried = Make();
    carrier->SetPairedPart(carried);
    // The carried part's carrier is the other part of the record, in either role.
    GridPart* lowerCarrier = Make();
    GridPart* lowerCarried = Make();
    lowerCarrier->SetPairedPart(lowerCarried);
    // Linked to a third part, not to the other part of its broken record: kept.
    GridPart* third = Make();
    GridPart* stays = Make();
    GridPart* neighbour = Make();
    third->SetPairedPart(stays);
    // A destroyed carrier: the link is undone, but there is no carrier to tell.
    GridPart* lostCarrier = Make();
    GridPart* orphan = Make();
    lostCarrier->SetPairedPart(orphan);
    lostCarrier->alive = false;
    GridPart* a = Make();
    GridPart* b = Make();
    // The first three records go because of their flag. The last has no flag set and goes because
    // its partB is dead. Only the record of a and b survives.
    m_Joints = {{carried, carrier, true}, {lowerCarrier, lowerCarried, true}, {stays, neighbour, true}, {a, b}, {orphan, lostCarrier}};

    std::vector<UnlinkedPair> unlinked;
    EXPECT_EQ(DropBrokenJointRecords(m_Joints, &unlinked), 4);
    ASSERT_EQ(m_Joints.size(), 1u);
    EXPECT_EQ(m_Joints[0].partA, a);
    // Four records were dropped but two pairs are named: stays and neighbour were never stacked on
    // each other, and the orphan's carrier is dead.
    ASSERT_EQ(unlinked.size(), 2u);
    EXPECT_EQ(unlinked[0].part, carried);
    EXPECT_EQ(unlinked[0].carrier, carrier);
    EXPECT_EQ(unlinked[1].part, lowerCarried);
    EXPECT_EQ(unlinked[1].carrier, lowerCarrier);
    for (GridPart* part : {carried, lowerCarried, orphan})
        EXPECT_EQ(part->linkedPart, nullptr);
    for (GridPart* part : {carrier, lowerCarrier})
        EXPECT_EQ(part->pairedPart, nullptr);
    EXPECT_EQ(stays->linkedPart, third);
    EXPECT_EQ(third->pairedPart, stays);
}

TEST_F(ConnectedComponentsTests, AGearboxCarriesTheMachineIntoItsNeighboursComponentUnlessDecoupled)
{
    GridPart* core = Make(kCorePartType);
    GridPart* gear = Make(kGearboxPartType);
    gear->isGearbox = true;
    GridPart* wheel = Make();
    GridPart* loose = Make();
    m_Joints = {{core, gear}};
    // Set before the build, because BuildComponentsNow also runs the main search, which needs the
    // links to cross from component 0 into the wheel's component 1.
    m_Components.SetGearboxes({{gear, core, wheel}});
    m_Components.BuildComponentsNow(m_Parts, m_Joints, 1.0f, core);
    ASSERT_EQ(m_Components.GetComponents().size(), 3u);
    EXPECT_EQ(m_Components.GetMainComponents(), std::vector<std::int32_t>({0, 1}));
    EXPECT_TRUE(m_Components.IsInMainComponents(wheel));
    EXPECT_FALSE(m_Components.IsInMainComponents(loose));
    EXPECT_TRUE(m_Components.AreComponentsLinked(core, wheel));
    EXPECT_TRUE(m_Components.AreComponentsLinked(wheel, core));
    EXPECT_FALSE(m_Components.AreComponentsLinked(core, loose));

    gear->gearboxDecoupled = true;
    // Decoupling changes no joint, so the components stand and only the main search is run again.
    // AreComponentsLinked searches afresh on each call and needs no such refresh.
    m_Components.ComputeMainComponents(core);
    EXPECT_EQ(m_Components.GetMainComponents(), std::vector<std::int32_t>({0}));
    EXPECT_FALSE(m_Components.IsInMainComponents(wheel));
    EXPECT_FALSE(m_Components.AreComponentsLinked(core, wheel));
    // A decoupled gearbox answers for the neighbour on the side asked about.
    EXPECT_TRUE(m_Components.IsInMainComponents(gear, true));
    EXPECT_FALSE(m_Components.IsInMainComponents(gear, false));
    EXPECT_FALSE(m_Components.AreConnected(gear, core, false));
    EXPECT_TRUE(m_Components.AreConnected(gear, core, true));
}

// At first core, gear and wheel are components 0, 1 and 2. Nothing links the core to the gear, so
// the main search stays in 0, while a search from the gear's own component still reaches the
// wheel.
TEST_F(ConnectedComponentsTests, AGearboxWithOneNeighbourLeftCarriesOnlyFromItsOwnComponent)
{
    GridPart* core = Make(kCorePartType);
    GridPart* gear = Make(kGearboxPartType);
    gear->isGearbox = true;
    GridPart* wheel = Make();
    m_Components.SetGearboxes({{gear, nullptr, wheel}});
    m_Components.BuildComponentsNow(m_Parts, m_Joints, 1.0f, core);
    EXPECT_EQ(m_Components.GetMainComponents(), std::vector<std::int32_t>({0}));
    EXPECT_TRUE(m_Components.AreComponentsLinked(gear, wheel));
    // Without its first neighbour a coupled gearbox stands for its second.
    EXPECT_FALSE(m_Components.IsInMainComponents(gear));

    m_Joints = {{core, gear}};
    m_Components.BuildComponentsNow(m_Parts, m_Joints, 1.0f, core);
    EXPECT_EQ(m_Components.GetMainComponents(), std::vector<std::int32_t>({0, 1}));
    // The gearbox still stands for the wheel. It counts as main now because the wheel's component
    // is reached through the gear, which shares component 0 with the core.
    EXPECT_TRUE(m_Components.IsInMainComponents(gear));
}

// No rebuild follows the core's death, so it keeps index 0. The gearbox link has no neighbours and
// carries the search nowhere; that the list is not empty is enough to let the dead core count.
TEST_F(ConnectedComponentsTests, ADestroyedCoreCountsOnlyWhileTheMachineHasGearboxes)
{
    GridPart* core = Make(kCorePartType);
    GridPart* frame = Make();
    m_Joints = {{core, frame}};
    m_Components.BuildComponentsNow(m_Parts, m_Joints, 1.0f, core);
    core->alive = false;
    m_Components.ComputeMainComponents(core);
    EXPECT_TRUE(m_Components.GetMainComponents().empty());
    GridPart* gear = Make(kGearboxPartType);
    gear->isGearbox = true;
    m_Components.SetGearboxes({{gear, nullptr, nullptr}});
    m_Components.ComputeMainComponents(core);
    EXPECT_EQ(m_Components.GetMainComponents(), std::vector<std::int32_t>({0}));
    EXPECT_TRUE(m_Components.IsInMainComponents(frame));
}

TEST_F(ConnectedComponentsTests, EachSearchStartsFromClearedBuffers)
{
    // A gearbox in a component of its own between two others: a search from either neighbour
    // reaches the other, one from the gearbox both, whatever an earlier search left in the
    // shared buffers.
    GridPart* first = Make();
    GridPart* second = Make();
    GridPart* gear = Make(kGearboxPartType);
    gear->isGearbox = true;
    m_Components.SetGearboxes({{gear, first, second}});
    m_Components.BuildComponentsNow(m_Parts, m_Joints, 1.0f, first);
    ASSERT_EQ(m_Components.GetComponents().size(), 3u);
    // The starting component changes from one search to the next and pairs are repeated. An index
    // left in the set by one search could make the next take its goal as already seen and miss it.
    const struct
    {
        GridPart* from;
        GridPart* to;
    } searches[] = {{first, second}, {gear, first}, {second, first}, {gear, second}, {first, second}, {gear, first}};
    for (const auto& search : searches)
        EXPECT_TRUE(m_Components.AreComponentsLinked(search.from, search.to)) << search.from->connectedComponentIndex << " to " << search.to->connectedComponentIndex;
    // The main components' search leaves nothing behind either. From a neighbour's component
    // the gearbox carries across to the other neighbour's, not into its own.
    m_Components.ComputeMainComponents(first);
    EXPECT_EQ(m_Components.GetMainComponents(), std::vector<std::int32_t>({0, 1}));
    EXPECT_TRUE(m_Components.AreComponentsLinked(gear, first));
}
}
