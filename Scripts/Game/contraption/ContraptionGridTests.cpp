/*
 * Exercises the grid through its public calls, with parts built by a small factory and owned by
 * the fixture. Most tests place parts, then compare the cell map, the part list and the links
 * between carrier and load, since an edit has to keep all three in step. The orientation tests
 * lean on PlacePart notifying the new part and its neighbours, and use SetPartAt where a part
 * should stand in a cell without that. Destroyed parts are imitated by clearing alive.
 */
#include "Scripts/Game/contraption/ContraptionGrid.h"

#include <deque>

#include <gtest/gtest.h>

#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/contraption/GridPart.h"

namespace Cobblecart
{
class ContraptionGridTests : public ::testing::Test
{
protected:
    // The defaults give an ordinary part: rule 2 does not join another rule 2 sideways, and
    // primary 0 faces every side, so a test that passes neither is not limited by sides.
    GridPart* Make(std::int32_t type, std::int32_t rule = 2, std::int32_t primary = 0)
    {
        GridPart& part = m_Store.emplace_back();
        part.partType = type;
        part.connectionRule = rule;
        part.primaryConnection = primary;
        return &part;
    }

    ContraptionGrid m_Grid;
    // A deque keeps earlier elements in place when emplace_back adds more, so the pointers held by
    // the grid and the tests stay valid; a vector could move them.
    std::deque<GridPart> m_Store;
};

TEST_F(ContraptionGridTests, SetPartAtStoresCellAndDepth)
{
    GridPart* part = Make(7);
    m_Grid.SetPartAt(4, 7, part);
    EXPECT_EQ(m_Grid.FindPartAt(4, 7), part);
    EXPECT_EQ(part->x, 4);
    EXPECT_EQ(part->y, 7);
    // x + 2 * y is 4 + 14 = 18, and the part's zOffset is still 0.
    EXPECT_FLOAT_EQ(part->depth, -0.1f - 18.0f / 100000.0f);
    EXPECT_EQ(m_Grid.FindPartAt(4, 8), nullptr);
}

TEST_F(ContraptionGridTests, NeighboursInTheirDirections)
{
    GridPart* centre = Make(7);
    GridPart* right = Make(7);
    GridPart* up = Make(7);
    m_Grid.SetPartAt(1, 1, centre);
    m_Grid.SetPartAt(2, 1, right);
    m_Grid.SetPartAt(1, 2, up);
    EXPECT_EQ(m_Grid.GetNeighbour(centre, kRight), right);
    EXPECT_EQ(m_Grid.GetNeighbour(centre, kUp), up);
    EXPECT_EQ(m_Grid.GetNeighbour(centre, kLeft), nullptr);
    // 4 is past the four directions and falls to the default case.
    EXPECT_EQ(m_Grid.GetNeighbour(centre, 4), nullptr);
    up->alive = false;
    // The cell above still holds its part, but GetNeighbours drops destroyed ones and leaves only
    // the right one.
    EXPECT_EQ(m_Grid.GetNeighbours(1, 1), std::vector<GridPart*>({right}));
}

struct ConnectCase
{
    std::int32_t typeA, ruleA, typeB, ruleB, direction;
    bool expected;
};

// Each row builds fresh parts, so no rule carries over to the next. Types 14 and 20 join by
// stacking, up or down only, which is why the same pair fails to the right.
TEST_F(ContraptionGridTests, CanConnectByRulesAndStacking)
{
    const ConnectCase cases[] = {
        {7, 2, 7, 2, kRight, false}, // two ordinary parts do not join by themselves
        {7, 1, 7, 2, kRight, true}, {7, 2, 7, 1, kRight, true}, {14, 2, 14, 2, kUp, true},
        {14, 2, 20, 2, kDown, true}, {14, 2, 14, 2, kRight, false}, {7, 1, 7, 0, kRight, false}, // b's rule 0 skips the rule test
    };
    for (const ConnectCase& c : cases)
    {
        GridPart* a = Make(c.typeA, c.ruleA);
        GridPart* b = Make(c.typeB, c.ruleB);
        EXPECT_EQ(ContraptionGrid::CanConnect(a, b, c.direction), c.expected) << c.typeA << "/" << c.ruleA << " " << c.typeB << "/" << c.ruleB;
    }
    GridPart* a = Make(7, 1);
    GridPart* b = Make(7, 1);
    b->alive = false;
    EXPECT_FALSE(ContraptionGrid::CanConnect(a, b, kRight));
    b->alive = true;
    b->primaryConnection = 3; // joins on its left only
    // Going right from a, b is asked about its left side and agrees; going left, it is asked about
    // its right side and refuses.
    EXPECT_TRUE(ContraptionGrid::CanConnect(a, b, kRight));
    EXPECT_FALSE(ContraptionGrid::CanConnect(a, b, kLeft));
}

// Neither part can carry or be carried, so the second simply replaces the first, which leaves the
// list and is returned.
TEST_F(ContraptionGridTests, PlaceInEmptyCellAndPushOut)
{
    GridPart* first = Make(7);
    GridPart* second = Make(8);
    EXPECT_EQ(m_Grid.PlacePart(0, 0, first), nullptr);
    EXPECT_EQ(m_Grid.PlacePart(0, 0, second), first);
    EXPECT_EQ(m_Grid.FindPartAt(0, 0), second);
    EXPECT_EQ(m_Grid.GetParts(), std::vector<GridPart*>({second}));
}

TEST_F(ContraptionGridTests, CarrierDroppedOnCarriablePartStacksIt)
{
    GridPart* carried = Make(15);
    carried->canBeCarried = true;
    GridPart* carrier = Make(7);
    carrier->canCarry = true;
    m_Grid.PlacePart(2, 0, carried);
    // Null here means nothing was pushed out: the old part became the load.
    EXPECT_EQ(m_Grid.PlacePart(2, 0, carrier), nullptr);
    EXPECT_EQ(carrier->pairedPart, carried);
    EXPECT_EQ(carried->linkedPart, carrier);
    EXPECT_EQ(m_Grid.FindPartAt(2, 0), carrier);
    EXPECT_EQ(m_Grid.GetParts().size(), 2u);
}

// The carrier is already in the cell, so each drop goes through the branch that keeps it there.
// The first finds no earlier load and returns null; the second hands back the first load.
TEST_F(ContraptionGridTests, CarriablePartOnLoadedCarrierReplacesTheCarriedOne)
{
    GridPart* carrier = Make(7);
    carrier->canCarry = true;
    GridPart* first = Make(15);
    first->canBeCarried = true;
    GridPart* second = Make(15);
    second->canBeCarried = true;
    m_Grid.PlacePart(0, 0, carrier);
    EXPECT_EQ(m_Grid.PlacePart(0, 0, first), nullptr);
    EXPECT_EQ(m_Grid.PlacePart(0, 0, second), first);
    EXPECT_EQ(carrier->pairedPart, second);
    EXPECT_EQ(m_Grid.FindPartAt(0, 0), carrier);
    EXPECT_EQ(m_Grid.GetParts().size(), 2u);

    // Removing at the stacked cell takes the top part and leaves the carrier.
    EXPECT_EQ(m_Grid.RemovePartAtCell(0, 0), second);
    EXPECT_EQ(m_Grid.FindPartAt(0, 0), carrier);
    EXPECT_EQ(carrier->pairedPart, nullptr);
    // With the load gone, the same call now takes the carrier and empties the cell.
    EXPECT_EQ(m_Grid.RemovePartAtCell(0, 0), carrier);
    EXPECT_EQ(m_Grid.FindPartAt(0, 0), nullptr);
    EXPECT_TRUE(m_Grid.GetParts().empty());
}

TEST_F(ContraptionGridTests, LockedOccupantRefusesAllButStacking)
{
    GridPart* locked = Make(7);
    locked->locked = true;
    m_Grid.PlacePart(0, 0, locked);
    GridPart* plain = Make(8);
    GridPart* carriable = Make(15);
    carriable->canBeCarried = true;
    EXPECT_FALSE(m_Grid.CanPlaceAt(0, 0, plain));
    // Being carriable is not enough while the locked part cannot carry.
    EXPECT_FALSE(m_Grid.CanPlaceAt(0, 0, carriable));
    locked->canCarry = true;
    EXPECT_TRUE(m_Grid.CanPlaceAt(0, 0, carriable));
    EXPECT_TRUE(m_Grid.CanPlaceAt(1, 0, plain));
}

// Covers both ways out: the part on top is unlinked from its locked carrier, which keeps the cell,
// while the loose part has its own cell emptied. The cleared parts can still be read afterwards
// because the grid only marks them and the fixture owns them.
TEST_F(ContraptionGridTests, ClearingKeepsLockedPartsAndTheirCells)
{
    GridPart* locked = Make(7);
    locked->locked = true;
    locked->canCarry = true;
    GridPart* onTop = Make(15);
    onTop->canBeCarried = true;
    GridPart* loose = Make(8);
    m_Grid.PlacePart(0, 0, locked);
    m_Grid.PlacePart(0, 0, onTop);
    m_Grid.PlacePart(1, 0, loose);
    m_Grid.ClearUnlockedParts();
    EXPECT_EQ(m_Grid.GetParts(), std::vector<GridPart*>({locked}));
    EXPECT_EQ(m_Grid.FindPartAt(0, 0), locked);
    EXPECT_EQ(locked->pairedPart, nullptr);
    EXPECT_EQ(m_Grid.FindPartAt(1, 0), nullptr);
    EXPECT_FALSE(onTop->alive);
    EXPECT_FALSE(loose->alive);
}

// Placing does not turn a part of this kind, so it starts at rotation 0; the two calls then step
// it to 3 and 2.
TEST_F(ContraptionGridTests, ModeOnePartOfKindAllTurnsOneStepPerCall)
{
    GridPart* part = Make(13);
    part->autoOrientMode = 1;
    m_Grid.PlacePart(0, 0, part);
    EXPECT_TRUE(m_Grid.ReorientPart(part));
    EXPECT_EQ(part->rotation, 3);
    EXPECT_TRUE(m_Grid.ReorientPart(part));
    EXPECT_EQ(part->rotation, 2);
}

TEST_F(ContraptionGridTests, ModeOnePartTurnsTowardAnAttachableNeighbour)
{
    GridPart* frame = Make(7, 1);
    m_Grid.PlacePart(0, 0, frame);
    GridPart* wheel = Make(8, 2, 1); // joins on its right side only
    wheel->autoOrientMode = 1;
    // The new part on the frame's right turns its joining side left, toward the frame.
    m_Grid.PlacePart(1, 0, wheel);
    // PlacePart did this turn: nothing joined on the wheel's right, so the left neighbour was
    // tried first and side 1 was turned to side 3.
    EXPECT_EQ(wheel->rotation, 2);
    EXPECT_TRUE(m_Grid.CanConnectForKind(wheel, wheel->EffectivePrimary()));

    // Alone, four turns bring it back where it started.
    GridPart* lone = Make(8, 2, 1);
    lone->autoOrientMode = 1;
    m_Grid.PlacePart(5, 5, lone);
    // Without a neighbour no turn fits, and using up all four reports no change.
    EXPECT_FALSE(m_Grid.ReorientPart(lone));
    EXPECT_EQ(lone->rotation, 0);
}

// Two frames could take the wheel. Left is tried before below, so it first turns left; removing
// that frame notifies the wheel, whose join is gone, and the search then reaches the one below.
TEST_F(ContraptionGridTests, RemovingANeighbourTurnsTheDependentPart)
{
    GridPart* left = Make(7, 1);
    GridPart* below = Make(7, 1);
    GridPart* wheel = Make(8, 2, 1);
    wheel->autoOrientMode = 1;
    m_Grid.PlacePart(0, 1, left);
    m_Grid.PlacePart(1, 0, below);
    m_Grid.PlacePart(1, 1, wheel);
    EXPECT_EQ(wheel->rotation, 2); // toward the left one first
    m_Grid.RemovePartAtCell(0, 1);
    EXPECT_EQ(wheel->rotation, RotationForSide(1, 4)); // now toward the one below
    EXPECT_TRUE(m_Grid.CanConnectInDirection(wheel, kDown));
}

// Mirroring depends on the neighbour's supports flag, not on joining sides. At (1, 0) the support
// is on the left, so the wing flips; at (-1, 0) it is on the right, so it flips back.
TEST_F(ContraptionGridTests, ModeTwoPartMirrorsTowardSupport)
{
    GridPart* support = Make(7);
    support->supports = true;
    m_Grid.PlacePart(0, 0, support);
    GridPart* wing = Make(17, 2, 7);
    wing->autoOrientMode = 2;
    m_Grid.SetPartAt(1, 0, wing);
    m_Grid.OrientNewPart(wing);
    EXPECT_TRUE(wing->flipped);
    // SetPartAt leaves the wing's entry at (1, 0) behind, which does not matter here: the lookup
    // at (0, 0) finds the support and decides.
    m_Grid.SetPartAt(-1, 0, wing);
    m_Grid.OrientNewPart(wing);
    EXPECT_FALSE(wing->flipped);
}

TEST_F(ContraptionGridTests, ShiftStaysInsideTheBuildArea)
{
    // Columns 0 to 4 and rows 0 to 2. The part at (3, 2) can go one column right but not one row
    // up, and the part at (0, 0) blocks any move left.
    const BuildArea area {0, 4, 3};
    EXPECT_FALSE(m_Grid.CanShift(1, 0, area)); // empty machine
    GridPart* a = Make(7);
    GridPart* b = Make(7);
    m_Grid.PlacePart(0, 0, a);
    m_Grid.PlacePart(3, 2, b);
    EXPECT_TRUE(m_Grid.CanShift(1, 0, area));
    EXPECT_FALSE(m_Grid.CanShift(0, 1, area));
    EXPECT_FALSE(m_Grid.CanShift(-1, 0, area));
    m_Grid.ShiftParts(1, 0, area);
    EXPECT_EQ(m_Grid.FindPartAt(1, 0), a);
    EXPECT_EQ(m_Grid.FindPartAt(4, 2), b);
    EXPECT_EQ(m_Grid.FindPartAt(0, 0), nullptr);
    EXPECT_FALSE(m_Grid.CanShift(1, 0, area)); // a part stands in the last column
}

TEST_F(ContraptionGridTests, AMaskedAreaHoldsOnlyTheCellsItsRowBitsSetAndAShiftOntoAHoleIsRefused)
{
    // Columns 0 to 2 of two rows, the middle of the top row left out; the bits count from -1.
    BuildArea area {0, 2, 2};
    area.masked = true;
    area.maskColumn = -1;
    // Counting from -1, columns 0, 1 and 2 are bits 1, 2 and 3. The lower row sets all three; the
    // upper one leaves out bit 2, which is column 1.
    area.rowBits[0] = 0b1110;
    area.rowBits[1] = 0b1010;
    const struct
    {
        int x, y;
        bool inside;
    } cells[] = {{0, 0, true}, {1, 0, true}, {2, 0, true}, {0, 1, true}, {1, 1, false}, {2, 1, true}, {-1, 0, false}, {3, 0, false}, {0, 2, false}, {0, -1, false}};
    for (const auto& cell : cells)
        EXPECT_EQ(cell.inside, area.Contains(cell.x, cell.y)) << cell.x << "," << cell.y;
    GridPart* a = Make(7);
    m_Grid.PlacePart(1, 0, a);
    // Straight up leads to the hole at (1, 1); one step right as well leads to (2, 1), which is
    // set.
    EXPECT_FALSE(m_Grid.CanShift(0, 1, area));
    EXPECT_TRUE(m_Grid.CanShift(1, 1, area));
    m_Grid.ShiftParts(1, 1, area);
    EXPECT_EQ(a, m_Grid.FindPartAt(2, 1));
}

// The destroyed wheel stays in the list and in its cell, so the liveness tests in the queries are
// what hide it.
TEST_F(ContraptionGridTests, TypeQueriesSkipDestroyedParts)
{
    GridPart* core = Make(10);
    GridPart* wheel = Make(8);
    GridPart* wheel2 = Make(8);
    m_Grid.PlacePart(0, 0, core);
    m_Grid.PlacePart(1, 0, wheel);
    m_Grid.PlacePart(2, 0, wheel2);
    EXPECT_EQ(m_Grid.FindPartOfType(10), core);
    EXPECT_EQ(m_Grid.CountPartsOfType(8), 2);
    wheel->alive = false;
    EXPECT_EQ(m_Grid.CountPartsOfType(8), 1);
    EXPECT_FALSE(m_Grid.HasPartOfType(13));
    EXPECT_TRUE(m_Grid.IsPartAt(2, 0, 8, 0));
    EXPECT_FALSE(m_Grid.IsPartAt(1, 0, 8, 0));
}

// Neither carrier can itself be carried, so the new one replaces the old and takes its load. The
// exact list shows that the old carrier left and the load was listed once again, after its new
// carrier.
TEST_F(ContraptionGridTests, ANewCarrierTakesOverTheOldCarriersLoad)
{
    GridPart* oldCarrier = Make(7);
    oldCarrier->canCarry = true;
    GridPart* load = Make(15);
    load->canBeCarried = true;
    GridPart* newCarrier = Make(7);
    newCarrier->canCarry = true;
    m_Grid.PlacePart(0, 0, oldCarrier);
    m_Grid.PlacePart(0, 0, load);
    EXPECT_EQ(m_Grid.PlacePart(0, 0, newCarrier), oldCarrier);
    EXPECT_EQ(newCarrier->pairedPart, load);
    EXPECT_EQ(load->linkedPart, newCarrier);
    EXPECT_EQ(oldCarrier->pairedPart, nullptr);
    EXPECT_EQ(m_Grid.FindPartAt(0, 0), newCarrier);
    EXPECT_EQ(m_Grid.GetParts(), std::vector<GridPart*>({newCarrier, load}));
}

// One flip brings the wing's left side round to the frame on its right and counts as a change. The
// lone wing never joins, so it uses all three flips and ends mirrored, which also returns true.
TEST_F(ContraptionGridTests, ModeTwoReorientMirrorsUntilItsSideJoins)
{
    GridPart* frame = Make(7, 1);
    m_Grid.PlacePart(0, 0, frame);
    GridPart* wing = Make(17, 2, 3); // joins on its left side
    wing->autoOrientMode = 2;
    m_Grid.SetPartAt(-1, 0, wing); // the frame is on its right
    EXPECT_TRUE(m_Grid.ReorientPart(wing));
    EXPECT_TRUE(wing->flipped);
    EXPECT_TRUE(m_Grid.CanConnectInDirection(wing, kRight));

    GridPart* lone = Make(17, 2, 3);
    lone->autoOrientMode = 2;
    m_Grid.SetPartAt(5, 5, lone);
    EXPECT_TRUE(m_Grid.ReorientPart(lone)); // three flips: the other way round
    EXPECT_TRUE(lone->flipped);
    // A part in neither orient mode is not turned.
    EXPECT_FALSE(m_Grid.ReorientPart(Make(7)));
}

// The primary side covers the right and the secondary, once set, the top. Rule 2 then refuses
// although both sides are unchanged, and so does the empty cell beside it.
TEST_F(ContraptionGridTests, AttachingNeedsRuleOneAndAJoiningSide)
{
    GridPart* frame = Make(7, 1, 1); // joins on its right only
    m_Grid.SetPartAt(0, 0, frame);
    EXPECT_TRUE(m_Grid.CanAttachAt(0, 0, kRight));
    EXPECT_FALSE(m_Grid.CanAttachAt(0, 0, kUp));
    frame->secondaryConnection = 2;
    EXPECT_TRUE(m_Grid.CanAttachAt(0, 0, kUp));
    frame->connectionRule = 2;
    EXPECT_FALSE(m_Grid.CanAttachAt(0, 0, kRight));
    EXPECT_FALSE(m_Grid.CanAttachAt(1, 0, kRight));
}

// PlacePart must reject a null or destroyed part before it clears the cell, or the frame would be
// lost. Its null result here means nothing was done.
TEST_F(ContraptionGridTests, MissingOrDestroyedPartsChangeNothing)
{
    GridPart* frame = Make(7);
    m_Grid.PlacePart(0, 0, frame);
    GridPart* dead = Make(8);
    dead->alive = false;
    EXPECT_EQ(m_Grid.PlacePart(0, 0, nullptr), nullptr);
    EXPECT_EQ(m_Grid.PlacePart(0, 0, dead), nullptr);
    EXPECT_EQ(m_Grid.FindPartAt(0, 0), frame);
    EXPECT_EQ(m_Grid.GetParts(), std::vector<GridPart*>({frame}));
    EXPECT_FALSE(m_Grid.ReorientPart(nullptr));
    m_Grid.OrientNewPart(nullptr);
    frame->locked = true;
    // With no part to stack, a locked cell refuses.
    EXPECT_FALSE(m_Grid.CanPlaceAt(0, 0, nullptr));
    EXPECT_EQ(m_Grid.RemovePartAtCell(3, 3), nullptr);
}
}
