// The build grid on the player and the default data set: the level's row masks that make it and its
// buildable cells, and the arrow keys, arrows and shift commands that move the machine over it.
// Runs in a process of its own (the engine starts once).
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Engine/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace game_build_grid_startup_tests
{
using namespace MachineTesting;

namespace
{
class GameBuildGridStartup : public MachineStartup
{
};

TEST_F(GameBuildGridStartup, TheArrowKeysShiftTheMachineBeingBuiltAndNotTheRunningOne)
{
    Cobblecart::ContraptionController* machine = Build({{1, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* box = machine->FindPartAt(1, 1);
    ASSERT_NE(nullptr, box);
    using ZizavEngine::KeyCode;
    const struct
    {
        KeyCode key;
        int x, y;
    } steps[] = {{KeyCode::RightArrow, 2, 1}, {KeyCode::UpArrow, 2, 2}, {KeyCode::LeftArrow, 1, 2}, {KeyCode::DownArrow, 1, 1}};
    for (const auto& step : steps)
    {
        ASSERT_TRUE(PressKey(static_cast<int>(step.key)));
        EXPECT_EQ(box, machine->FindPartAt(step.x, step.y)) << static_cast<int>(step.key);
    }
    // The arrow buttons stand beside the machine being built and leave the running scene.
    ZizavEngine::GameObject* arrows = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen()->GetArrow(1, 0)->get_transform()->get_parent()->get_gameObject();
    EXPECT_TRUE(arrows->get_activeInHierarchy());
    ASSERT_TRUE(Run());
    ASSERT_TRUE(PressKey(static_cast<int>(KeyCode::RightArrow)));
    EXPECT_EQ(box, machine->FindPartAt(1, 1));
    EXPECT_EQ(nullptr, machine->FindPartAt(2, 1));
    EXPECT_FALSE(arrows->get_activeInHierarchy());
}

bool ArrowShown(Cobblecart::PartTrayController* tray, int dx, int dy)
{
    ZizavEngine::GameObject* arrow = tray->GetArrow(dx, dy);
    auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(arrow);
    auto* trigger = Cobblecart::GetComponentOf<ZizavEngine::Collider>(arrow);
    EXPECT_EQ(drawn->get_enabled(), trigger->get_enabled());
    return drawn->get_enabled();
}

TEST_F(GameBuildGridStartup, TheArrowsShowWhereTheMachineCanStillShiftAndRefreshAfterEachEdit)
{
    // Two boxes in the corner of the build area, placed past the build screen.
    Cobblecart::ContraptionController* machine = Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    // Building begins again (back from the objective view): each arrow shows whether the machine
    // can shift its way, so none is drawn that a tap could not work.
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::GameState::ObjectiveView); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    const int directions[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    const bool canShift[4] = {false, true, true, false};
    for (size_t i = 0; i < std::size(directions); ++i)
    {
        ZizavEngine::GameObject* arrow = tray->GetArrow(directions[i][0], directions[i][1]);
        ASSERT_NE(nullptr, arrow) << i;
        EXPECT_EQ(std::string(Level::kArrowNames[i]), arrow->get_name()->ToUtf8());
        EXPECT_EQ(canShift[i], ArrowShown(tray, directions[i][0], directions[i][1])) << i;
    }
    EXPECT_EQ(nullptr, tray->GetArrow(1, 1));

    // A cell in the first column of the bottom row refreshes the left and the down arrows only.
    ASSERT_TRUE(s_Harness->Step([&] { tray->RefreshArrowsAfter(0, 0); }));
    EXPECT_FALSE(ArrowShown(tray, -1, 0));
    EXPECT_FALSE(ArrowShown(tray, 0, -1));
    EXPECT_TRUE(ArrowShown(tray, 1, 0));
    EXPECT_TRUE(ArrowShown(tray, 0, 1));

    // Shifting right shows the left arrow again; up, the down arrow. Each shift is an action.
    const int actions = tray->get_ActionCount();
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::TypedEvent<Cobblecart::ScreenCommand>::Send(Cobblecart::ScreenCommand {Cobblecart::kShiftRightCommand});
        Cobblecart::TypedEvent<Cobblecart::ScreenCommand>::Send(Cobblecart::ScreenCommand {Cobblecart::kShiftUpCommand});
    }));
    ASSERT_NE(nullptr, machine->FindPartAt(2, 1));
    EXPECT_EQ(nullptr, machine->FindPartAt(0, 0));
    EXPECT_EQ(actions + 2, tray->get_ActionCount());
    for (const auto& direction : directions)
        EXPECT_TRUE(ArrowShown(tray, direction[0], direction[1])) << direction[0] << "," << direction[1];

    // Up against the top and the last column those arrows hide; a further shift that way is
    // refused and keeps every part on its cell.
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::TypedEvent<Cobblecart::ScreenCommand>::Send(Cobblecart::ScreenCommand {Cobblecart::kShiftUpCommand});
        Cobblecart::TypedEvent<Cobblecart::ScreenCommand>::Send(Cobblecart::ScreenCommand {Cobblecart::kShiftRightCommand});
        Cobblecart::TypedEvent<Cobblecart::ScreenCommand>::Send(Cobblecart::ScreenCommand {Cobblecart::kShiftRightCommand});
    }));
    ASSERT_NE(nullptr, machine->FindPartAt(Level::kBuildLastColumn, Level::kBuildHeight - 1));
    EXPECT_FALSE(ArrowShown(tray, 1, 0));
    EXPECT_FALSE(ArrowShown(tray, 0, 1));
    EXPECT_TRUE(ArrowShown(tray, -1, 0));
    EXPECT_TRUE(ArrowShown(tray, 0, -1));
    const int before = tray->get_ActionCount();
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::ScreenCommand>::Send(Cobblecart::ScreenCommand {Cobblecart::kShiftRightCommand}); }));
    EXPECT_EQ(before, tray->get_ActionCount());
    EXPECT_EQ(2, machine->GetPartCount());
    ASSERT_NE(nullptr, machine->FindPartAt(Level::kBuildLastColumn, Level::kBuildHeight - 1));
    ASSERT_NE(nullptr, machine->FindPartAt(Level::kBuildLastColumn - 1, Level::kBuildHeight - 1));

    // A removal through the build screen refreshes the arrows; with at most one part left, only
    // the right one.
    ASSERT_TRUE(s_Harness->Step([&] { tray->RemovePartAt(Level::kBuildLastColumn - 1, Level::kBuildHeight - 1); }));
    EXPECT_EQ(1, machine->GetPartCount());
    EXPECT_FALSE(ArrowShown(tray, 1, 0));
    ASSERT_TRUE(s_Harness->Step([&] { tray->RemovePartAt(Level::kBuildLastColumn, Level::kBuildHeight - 1); }));
    EXPECT_EQ(0, machine->GetPartCount());
    // An empty machine cannot shift.
    EXPECT_FALSE(ArrowShown(tray, 1, 0));
    EXPECT_FALSE(ArrowShown(tray, 0, 1));
    EXPECT_TRUE(ArrowShown(tray, -1, 0));
}

plat::do2rur::Array<std::int32_t>* MasksOf(std::initializer_list<std::int32_t> rows)
{
    auto* masks = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(rows.size()));
    std::int32_t i = 0;
    for (std::int32_t row : rows)
        (*masks)[i++] = row;
    return masks;
}

TEST_F(GameBuildGridStartup, TheLevelsRowMasksMakeAGridCentredOnColumnZeroWhoseBuildableCellsAreTheWrittenOnes)
{
    Cobblecart::ContraptionController* machine = Build({});
    ASSERT_NE(nullptr, machine);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    Cobblecart::GameMode* mode = m_Level->get_GameMode();
    ASSERT_NE(nullptr, mode);
    EXPECT_EQ(m_Level->listA, mode->referenceA);
    EXPECT_EQ(Level::kGridWidth, m_Level->get_GridParameter());
    EXPECT_EQ(Level::kBuildHeight, m_Level->get_GridRows());
    EXPECT_EQ(-4, m_Level->get_GridMinColumn());
    EXPECT_EQ(4, m_Level->get_GridMaxColumn());
    // The mode's grid set-up made the machine at the grid's origin.
    const ZizavEngine::Vector3 at = machine->get_transform()->get_position();
    const ZizavEngine::Vector3 origin = m_Level->get_GridOrigin();
    EXPECT_FLOAT_EQ(origin.x, at.x);
    EXPECT_FLOAT_EQ(origin.y, at.y);
    // Every cell of the grid and around it: buildable, with its marker, exactly where the level
    // was written to be built on.
    for (int y = -1; y <= Level::kBuildHeight; ++y)
        for (int x = -5; x <= 5; ++x)
        {
            const bool written = x >= Level::kBuildFirstColumn && x <= Level::kBuildLastColumn && y >= 0 && y < Level::kBuildHeight;
            EXPECT_EQ(written, m_Level->IsCellBuildable(x, y)) << x << "," << y;
            EXPECT_EQ(written, tray->GetCellMarker(x, y) != nullptr) << x << "," << y;
        }
    const Cobblecart::BuildArea area = Cobblecart::LevelBuildGrid(*m_Level).GetBuildArea();
    EXPECT_EQ(Level::kBuildFirstColumn, area.firstColumn);
    EXPECT_EQ(Level::kBuildLastColumn, area.lastColumn);
    EXPECT_EQ(Level::kBuildHeight, area.height);
}

TEST_F(GameBuildGridStartup, TheGridIsAsWideAsTheHighestBuildableColumnAndAsHighAsTheLastRowWithACell)
{
    ASSERT_NE(nullptr, Build({}));
    const struct
    {
        std::initializer_list<std::int32_t> masks;
        int width, rows, minColumn, maxColumn;
    } cases[] = {
        {{}, 1, 1, 0, 0},
        {{0, 0}, 1, 1, 0, 0},
        {{5}, 3, 1, -1, 1},
        {{0, 8, 0}, 4, 2, -1, 2},
        {{16, 1}, 5, 2, -2, 2},
        {{1 << 30}, 31, 1, -15, 15},
        // Bit 31 is not looked at.
        {{static_cast<std::int32_t>(0x80000000u)}, 1, 1, 0, 0},
    };
    auto* mode = plat::do2rur::As<Cobblecart::PlayGameMode>(m_Level->get_GameMode());
    ASSERT_NE(nullptr, mode);
    for (const auto& c : cases)
    {
        int width = 0, rows = 0, minColumn = 0, maxColumn = 0;
        ASSERT_TRUE(s_Harness->Step([&] {
            m_Level->listA = MasksOf(c.masks);
            mode->SetUpGrid();
            width = m_Level->get_GridParameter();
            rows = m_Level->get_GridRows();
            minColumn = m_Level->get_GridMinColumn();
            maxColumn = m_Level->get_GridMaxColumn();
        }));
        EXPECT_EQ(c.width, width) << c.width;
        EXPECT_EQ(c.rows, rows) << c.width;
        EXPECT_EQ(c.minColumn, minColumn) << c.width;
        EXPECT_EQ(c.maxColumn, maxColumn) << c.width;
    }
}

TEST_F(GameBuildGridStartup, ACellIsBuildableWhenItsBitOfItsRowsMaskIsSetCountedFromTheFirstColumnAndTheTopRow)
{
    Cobblecart::ContraptionController* machine = Build({});
    ASSERT_NE(nullptr, machine);
    Cobblecart::GameMode* mode = m_Level->get_GameMode();
    ASSERT_NE(nullptr, mode);
    // Mask 5 (bits 0 and 2) from column 2; a second grid set-up keeps the level's machine.
    ASSERT_TRUE(s_Harness->Step([&] {
        mode->referenceA = MasksOf({5});
        m_Level->SetUpGrid(3, 1, 2, 4, m_Level->get_GridOrigin());
    }));
    EXPECT_EQ(machine, m_Level->get_Contraption());
    const struct
    {
        int column, row;
        bool buildable;
    } cells[] = {{2, 0, true}, {3, 0, false}, {4, 0, true}, {1, 0, false}, {5, 0, false}, {2, 1, false}, {2, -1, false}};
    for (const auto& cell : cells)
        EXPECT_EQ(cell.buildable, m_Level->IsCellBuildable(cell.column, cell.row)) << cell.column << "," << cell.row;
    // Two rows, the top one first: only the lower row's mask reaches row 0.
    ASSERT_TRUE(s_Harness->Step([&] {
        mode->referenceA = MasksOf({1, 2});
        m_Level->SetUpGrid(2, 2, 0, 1, m_Level->get_GridOrigin());
    }));
    EXPECT_FALSE(m_Level->IsCellBuildable(0, 0));
    EXPECT_TRUE(m_Level->IsCellBuildable(1, 0));
    EXPECT_TRUE(m_Level->IsCellBuildable(0, 1));
    EXPECT_FALSE(m_Level->IsCellBuildable(1, 1));
    // Rows the mode has no mask for are not buildable.
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetUpGrid(2, 3, 0, 1, m_Level->get_GridOrigin()); }));
    EXPECT_FALSE(m_Level->IsCellBuildable(1, 0));
    EXPECT_TRUE(m_Level->IsCellBuildable(1, 1));
}

TEST_F(GameBuildGridStartup, AShiftOfTheMachineStopsAtACellItsRowsMaskLeavesOutAndTheSideWidgetsStandBesideTheBuildableCells)
{
    Cobblecart::ContraptionController* machine = Build({{4, 1, PartTypes::kFrameBox}});
    ASSERT_NE(nullptr, machine);
    Cobblecart::BasePart* box = machine->FindPartAt(4, 1);
    ASSERT_NE(nullptr, box);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, tray);
    EXPECT_TRUE(machine->CanShift(0, 1));
    // The top row loses its last column (bit 8 of a grid from column -4).
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->get_GameMode()->referenceA = MasksOf({Level::kGridRowMask & ~(1 << 8), Level::kGridRowMask, Level::kGridRowMask}); }));
    EXPECT_FALSE(m_Level->IsCellBuildable(4, 2));
    EXPECT_TRUE(m_Level->IsCellBuildable(3, 2));
    const Cobblecart::BuildArea area = Cobblecart::LevelBuildGrid(*m_Level).GetBuildArea();
    EXPECT_EQ(Level::kBuildFirstColumn, area.firstColumn);
    EXPECT_EQ(Level::kBuildLastColumn, area.lastColumn);
    EXPECT_EQ(Level::kBuildHeight, area.height);
    EXPECT_FALSE(area.Contains(4, 2));
    EXPECT_FALSE(machine->CanShift(0, 1));
    EXPECT_TRUE(machine->CanShift(-1, 1));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::ScreenCommand>::Send(Cobblecart::ScreenCommand {Cobblecart::kShiftUpCommand}); }));
    EXPECT_EQ(box, machine->FindPartAt(4, 1));
    // The side widgets stay one cell and their offset outside the buildable columns.
    ASSERT_TRUE(s_Harness->Frames(1));
    const ZizavEngine::Vector3 origin = machine->get_transform()->get_position();
    EXPECT_NEAR(origin.x + Level::kBuildFirstColumn - 1 - Cobblecart::PartTrayController::kSideWidgetOffset, tray->GetSideWidget(-1)->get_transform()->get_position().x, 1e-4f);
    EXPECT_NEAR(origin.x + Level::kBuildLastColumn + 1 + Cobblecart::PartTrayController::kSideWidgetOffset, tray->GetSideWidget(1)->get_transform()->get_position().x, 1e-4f);
}
}
}
