#include "Tools/DataGen/levels/EpisodeLevels.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Content/Manifest/parts/AreaEffects.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/levels/GoalItems.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelHelpers.h"
#include "Content/Manifest/levels/ObjectText.h"
#include "Content/Manifest/levels/PartCollectibles.h"
#include "Content/Manifest/services/Rewards.h"
#include "Content/Manifest/menus/Screens.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/levels/TerrainLevels.h"
#include "Content/Manifest/levels/TimeLimit.h"
#include "Content/Manifest/levels/Wren.h"

#include <pugixml.hpp>

#include <sstream>

namespace EpisodeLevels
{
namespace
{
namespace PartTypes = Manifest::PartTypes;
namespace Meadow = Manifest::Level;
using Unit = Manifest::Level::LayoutUnit;

// A block at its place, as it comes.
Block WrenBlock(Prefab prefab, const char* name, const float (&at)[3])
{
    return Block {prefab, name, {at[0], at[1], at[2]}, 0.0f, {1.0f, 1.0f, 1.0f}};
}

Level Make(const char* name, const char* title, float goalX, int newPart, std::vector<int> types, std::vector<int> counts, std::vector<Unit> extra, std::vector<Block> blocks)
{
    std::vector<Unit> solution = DrivenLayout();
    solution.insert(solution.end(), extra.begin(), extra.end());
    Level level {name, title, {}, {}, {}, {}, {}, std::move(types), std::move(counts), BaseLayout(), std::move(solution), {PartTypes::kMotorWheel}, 30.0f, newPart, std::move(blocks)};
    PlaceGroundGoalAndPickup(level, goalX);
    return level;
}

// The switchyard: drive wheels under the row, a pulse thruster at its front turned to push it
// forward, a toggle beside the core that switches its area on and a pulsing sphere on the core's
// other side whose area breathes; all four switched on by taps. Its tray also offers the
// sparkler, the other part a tap switches on and off in the run. Between the bumps stand reeds
// that the toggle sinks as it passes.
Level Switchyard()
{
    using namespace PartTypes;
    Level level = Make(Manifest::AreaEffects::kLevelName, Manifest::AreaEffects::kLevelName, 24.0f, kDriveWheel, {kDriveWheel, kPulseThruster, kEffectToggle, kPulsingSphere, kSparkler},
        {2, 1, 1, 1, 1}, {}, {Bump(10.0f, 0.2f), Bump(17.0f, 0.2f), {kSinker, "Sinker", {13.0f, 3.0f, 0.0f}, 0.0f, {0.6f, 6.0f, 1.0f}}});
    level.solution = BaseLayout();
    level.solution.push_back({0, 0, kDriveWheel, 0, 0, false});
    level.solution.push_back({2, 0, kDriveWheel, 0, 0, false});
    level.solution.push_back({3, 1, kPulseThruster, 0, 3, false});
    level.solution.push_back({0, 2, kEffectToggle, 0, 0, false});
    level.solution.push_back({2, 2, kPulsingSphere, 0, 0, false});
    level.activate = {kDriveWheel, kPulseThruster, kEffectToggle, kPulsingSphere};
    level.targetTime = 6.0f;
    return level;
}

std::vector<Level> MakeLevels()
{
    using namespace PartTypes;
    std::vector<Level> levels;
    // The first level is the meadow as it always was: its ground, goal and pickup.
    Level meadow = Make("Meadow", "Meadow", Meadow::kGoalCenter[0], kMotorWheel, {kFrameBox, kMotorWheel, kWheel, kConnector}, {2, 2, 2, 2}, {}, {});
    PlaceGroundGoalAndPickup(meadow, Meadow::kGroundCenter[0], Meadow::kGroundSize[0], Meadow::kGoalCenter[0], Meadow::kPickupPosition[0]);
    // Its motor wheel, the part it brings in, as a bubble on the machine's way.
    const float* bubble = Manifest::PartCollectibles::kFirstLevelBubblePosition;
    meadow.partCollectibles.push_back({Manifest::PartCollectibles::kFirstLevelBubble, {bubble[0], bubble[1], bubble[2]}});
    levels.push_back(meadow);
    // The brook's coins lie on the machine's way to the goal.
    Level brook = Make("Brook", "Brook", 18.0f, kWheel, {kFrameBox, kMotorWheel, kWheel}, {1, 2, 1}, {{1, 0, kWheel, 0, 0, false}}, {});
    for (const Manifest::Screens::CoinPlace& coin : Manifest::Screens::kBrookCoins)
        brook.coins.push_back({coin.name, {coin.position[0], coin.position[1], coin.position[2]}});
    levels.push_back(brook);
    levels.push_back(Make(Manifest::ObjectText::kShapedLevelName, Manifest::ObjectText::kShapedLevelName, 16.0f, kConnector, {kFrameBox, kMotorWheel, kConnector}, {1, 2, 2}, {{3, 1, kConnector, 0, 0, false}}, {TextShapedBump(8.0f, 0.2f)}));
    // The ridge brings in the wing: above its sign the wing's indicator lights while the machine
    // carries one.
    const float* wingIndicator = Manifest::LevelHelpers::kWingIndicatorAt;
    levels.push_back(Make(Meadow::kWingLevelName, Meadow::kWingLevelName, 20.0f, kWing, {std::begin(Meadow::kWingLevelTrayTypes), std::end(Meadow::kWingLevelTrayTypes)}, {2, 1, 1},
        {{2, 2, kWing, 0, 0, false}},
        {Bump(7.0f, 0.2f), Bump(12.0f, 0.25f),
            Block {kPartCountIndicator, Manifest::LevelHelpers::kWingIndicator, {wingIndicator[0], wingIndicator[1], wingIndicator[2]}, 0.0f, {1.0f, 1.0f, 1.0f}}}));
    levels.push_back(Make("Orchard", "Orchard", 26.0f, 0, {kFrameBox, kMotorWheel, kWheel, kPassenger}, {1, 2, 1, 1}, {{1, 0, kWheel, 0, 0, false}},
        {Bump(10.0f, 0.2f), Bump(18.0f, 0.2f), WrenBlock(kRewardBox, Manifest::Rewards::kLevelBoxPrefab, Manifest::Rewards::kLevelBoxAt)}));
    levels.push_back(Make("Mill", "Mill", 18.0f, kGearbox, {kMotorWheel, kGearbox, kFrameBox}, {2, 1, 1}, {{0, 2, kGearbox, 0, 0, false}}, {Bump(9.0f, 0.25f)}));
    // The lantern's gem lies on the machine's way, for its core to pick up.
    levels.push_back(Make(Manifest::GoalItems::kLevelName, Manifest::GoalItems::kLevelName, 20.0f, kSwitch, {kMotorWheel, kSwitch, kWheel}, {2, 1, 1}, {{2, 2, kSwitch, 0, 0, false}},
        {Bump(8.0f, 0.2f), WrenBlock(kGoalGem, Manifest::GoalItems::kPlacedName, Manifest::GoalItems::kLevelGemAt)}));
    // The spring also offers the spring pusher, the other part that springs out of the machine.
    levels.push_back(Make("Spring", "Spring", 22.0f, kSpringLink, {kMotorWheel, kSpringLink, kConnector, kPusher}, {2, 1, 1, 1}, {{0, 2, kSpringLink, 0, 0, false}}, {Bump(11.0f, 0.25f)}));
    levels.push_back(Make("Pulse", "Pulse", 22.0f, kForcePulse, {kMotorWheel, kForcePulse, kWheel}, {2, 1, 1}, {{2, 2, kForcePulse, 0, 0, false}}, {Bump(9.0f, 0.2f), Bump(15.0f, 0.2f)}));
    // The summit offers six of the parts brought in before it, more than its tray shows at once.
    levels.push_back(Make("Summit", "Summit", 30.0f, 0, {kFrameBox, kMotorWheel, kWheel, kConnector, kWing, kGearbox}, {1, 2, 1, 1, 1, 1},
        {{1, 0, kWheel, 0, 0, false}, {3, 1, kConnector, 0, 0, false}},
        {Bump(8.0f, 0.2f), Bump(16.0f, 0.25f), Bump(24.0f, 0.2f), WrenBlock(kWren, Manifest::Wren::kPrefab, Manifest::Wren::kLevelWrenAt),
            WrenBlock(kWrenLauncher, Manifest::Wren::kLauncherPrefab, Manifest::Wren::kLevelLauncherAt),
            WrenBlock(kWrenIndicators, Manifest::Wren::kIndicatorManagerPrefab, Manifest::Wren::kLevelWrenAt)}));
    // The time star: the goal within about one and a half times the solution's run.
    const float targetTimes[] = {3.0f, 4.0f, 4.0f, 6.0f, 7.0f, 5.0f, 5.0f, 6.0f, 6.0f, 8.0f};
    for (size_t i = 0; i < levels.size() && i < std::size(targetTimes); ++i)
        levels[i].targetTime = targetTimes[i];
    for (Level& level : levels)
        if (std::strcmp(level.name, Manifest::TimeLimit::kTimedLevel) == 0)
            level.timeLimit = Manifest::TimeLimit::kTimedLevelLimit;
    AddTerrainLevels(levels);
    AddFlightLevels(levels);
    // The switchyard, after the other groups' levels.
    levels.push_back(Switchyard());
    // The gale, on the terrain of the third group with a wind zone.
    levels.push_back(GaleLevel());
    AddAirLevels(levels);
    AddBreakableLevel(levels);
    AddBridgeLevel(levels);
    return levels;
}
}

void PlaceGroundGoalAndPickup(Level& level, float groundCenterX, float groundLength, float goalX, float pickupX, float pickupLift)
{
    const float ground[3] = {groundCenterX, Meadow::kGroundCenter[1], Meadow::kGroundCenter[2]};
    const float groundSize[3] = {groundLength, Meadow::kGroundSize[1], Meadow::kGroundSize[2]};
    const float goal[3] = {goalX, Meadow::kGoalCenter[1], Meadow::kGoalCenter[2]};
    const float pickup[3] = {pickupX, Meadow::kPickupPosition[1] + pickupLift, Meadow::kPickupPosition[2]};
    for (int i = 0; i < 3; ++i)
    {
        level.groundCenter[i] = ground[i];
        level.groundSize[i] = groundSize[i];
        level.goalCenter[i] = goal[i];
        level.goalSize[i] = Meadow::kGoalSize[i];
        level.pickup[i] = pickup[i];
    }
}

Block Bump(float x, float height)
{
    return Block {kObstacle, "Bump", {x, height * 0.5f, 0.0f}, 0.0f, {1.0f, height, 4.0f}};
}

Block Crate(float x)
{
    return Block {kCrate, "Crate", {x, 0.4f, 0.0f}, 0.0f, {0.8f, 0.8f, 1.0f}};
}

std::vector<Unit> BaseLayout(int shift)
{
    std::vector<Unit> units(std::begin(Meadow::kDefaultLayout), std::end(Meadow::kDefaultLayout));
    for (Unit& unit : units)
        unit.x += shift;
    return units;
}

std::vector<Unit> DrivenLayout(int shift)
{
    std::vector<Unit> units = BaseLayout(shift);
    units.push_back({shift, 0, PartTypes::kMotorWheel, 0, 0, false});
    units.push_back({2 + shift, 0, PartTypes::kMotorWheel, 0, 0, false});
    return units;
}

void PlaceGroundGoalAndPickup(Level& level, float goalX, float pickupLift)
{
    const float groundLength = goalX + 26.0f;
    PlaceGroundGoalAndPickup(level, groundLength * 0.5f - 10.0f, groundLength, goalX, goalX - kPickupBeforeGoal, pickupLift);
}

const std::vector<Level>& Levels()
{
    static const std::vector<Level> levels = MakeLevels();
    return levels;
}

std::vector<std::uint8_t> LevelData(const Level& level)
{
    Cobblecart::LevelNode root;
    root.name = "Blocks";
    root.group = true;
    for (const Block& block : level.blocks)
    {
        Cobblecart::LevelNode leaf;
        leaf.name = block.name;
        leaf.prefabIndex = block.prefab;
        for (int i = 0; i < 3; ++i)
        {
            leaf.position[i] = block.position[i];
            leaf.scale[i] = block.scale[i];
        }
        leaf.rotation[2] = block.angle;
        if (block.objectText != nullptr)
        {
            leaf.dataKind = Cobblecart::LevelLoader::kObjectTextData;
            leaf.text = block.objectText;
        }
        root.children.push_back(leaf);
    }
    // Each hill is a path-terrain node on the ground, just behind the parts.
    std::vector<Cobblecart::LevelNode> hills;
    for (const Hill& hill : level.hills)
    {
        Cobblecart::LevelNode node;
        node.name = "Hill";
        node.prefabIndex = kTerrain;
        node.position[0] = hill.x;
        node.position[2] = Manifest::TerrainLevels::kHillDepth;
        node.dataKind = Cobblecart::LevelLoader::kPathTerrainData;
        for (const HillPoint& point : HillPath(hill))
            node.path.push_back({point.x, point.y, point.style});
        hills.push_back(node);
    }
    // The level's sign stands behind the start with its title, its right edge at x = -2.5, clear
    // of the build screen's left arrow.
    Cobblecart::LevelNode sign;
    sign.name = Manifest::Episode::kLevelSignName;
    sign.prefabIndex = kSign;
    // The loader gives the sign the node's scale, not its prefab's.
    std::copy(std::begin(Manifest::Episode::kLevelSignScale), std::end(Manifest::Episode::kLevelSignScale), sign.scale);
    sign.position[0] = -2.5f - Manifest::Episode::kLevelSignScale[0] * 0.5f;
    sign.position[1] = 1.0f;
    sign.position[2] = 1.0f;
    sign.dataKind = 2;
    sign.text = level.title;
    std::vector<Cobblecart::LevelNode> nodes;
    if (!root.children.empty())
        nodes.push_back(root);
    nodes.insert(nodes.end(), hills.begin(), hills.end());
    nodes.push_back(sign);
    // The part collectibles and the coins under the group that makes each one's name its id.
    if (!level.partCollectibles.empty() || !level.coins.empty())
    {
        Cobblecart::LevelNode group;
        group.name = Manifest::Screens::IdOwnNameMarker;
        group.group = true;
        const auto place = [&](const std::vector<PartCollectiblePlace>& places, Prefab prefab) {
            for (const PartCollectiblePlace& at : places)
            {
                Cobblecart::LevelNode leaf;
                leaf.name = at.name;
                leaf.prefabIndex = prefab;
                for (int i = 0; i < 3; ++i)
                    leaf.position[i] = at.position[i];
                group.children.push_back(leaf);
            }
        };
        place(level.partCollectibles, kPartCollectible);
        place(level.coins, kCoin);
        nodes.push_back(group);
    }
    return Cobblecart::WriteLevelData(nodes);
}

std::string LayoutText(const std::vector<Manifest::Level::LayoutUnit>& units)
{
    Cobblecart::ListContainer dataset;
    for (const Manifest::Level::LayoutUnit& unit : units)
        dataset.AddUnit(unit.x, unit.y, unit.partType, unit.customPartIndex, unit.rot, unit.flipped);
    return dataset.ToXml();
}

std::string SolutionText(const Level& level)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("solution");
    root.append_attribute("level") = level.name;
    for (int type : level.activate)
        root.append_child("activate").append_attribute("type") = type;
    root.append_child("layout").text() = LayoutText(level.solution).c_str();
    std::ostringstream out;
    document.save(out, "  ");
    return out.str();
}
}
