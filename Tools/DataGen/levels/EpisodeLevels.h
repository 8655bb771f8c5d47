#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Manifest::Level
{
struct LayoutUnit;
}

// The game's first episode: twenty levels in four groups of five (the fifth of each a bonus level),
// each bringing in a part type. Every level is described here once: the data tool builds its
// catalogue record and packed level-data file from it, and writes its solution, a machine that
// drives to the goal, for the tests.
namespace EpisodeLevels
{
// The prefabs of the level loader's table, by index.
enum Prefab : std::int16_t
{
    kObstacle = 0,
    kRamp = 1,
    kSign = 2,
    kTerrain = 3,
    kCrate = 4,
    kBlower = 5,
    kWindZone = 6,
    kWindArea = 7,
    kBreakable = 8,
    kFloater = 9,
    kPartGate = 10,
    kFarBank = 11,
    kPlankBridge = 12,
    kBrook = 13,
    kPartCollectible = 14,
    kPartCountIndicator = 15,
    kWren = 16,
    kWrenLauncher = 17,
    kWrenIndicators = 18,
    kSinker = 19,
    kPowderKeg = 20,
    kRewardBox = 21,
    kCoin = 22,
    kGoalGem = 23,
};
inline constexpr int kPrefabCount = 24;

// A hill of path terrain on the level's ground: its profile from one of the terrain generator's
// four profile kinds (0 octave noise, 1 displacement, 2 control curve, 3 slope walk) with the
// kind's first preset and a fixed seed, laid from `x` over `length`, `height` at its highest
// and eased to the ground at both ends.
struct Hill
{
    float x;
    float length;
    float height;
    int profile;
    unsigned seed;
};
// A point of a hill's path, relative to the hill's start on the ground, and its edge style.
struct HillPoint
{
    float x, y;
    int style;
};
// The terrain prefab's edge styles: grass on gentle ground, stones where it is steep.
inline constexpr int kGrassStyle = 0;
inline constexpr int kStoneStyle = 1;
inline constexpr float kSteepSlope = 0.2f;
// No hill is steeper than this anywhere, so a machine can drive over it.
inline constexpr float kMaxHillSlope = 0.3f;
std::vector<HillPoint> HillPath(const Hill& hill);
// The height of the highest hill at x above the ground; 0 off every hill.
float HillHeightAt(const std::vector<Hill>& hills, float x);

struct Block
{
    Prefab prefab;
    const char* name;
    float position[3];
    float angle; // degrees about z
    float scale[3];
    // An object text the level data applies to the block once it is made; none when null.
    const char* objectText = nullptr;
};

// A part collectible or a coin the level places; its name is its id among the level's
// collectibles.
struct PartCollectiblePlace
{
    const char* name;
    float position[3];
};

struct Level
{
    const char* name;
    const char* title;
    float groundCenter[3];
    float groundSize[3];
    float goalCenter[3];
    float goalSize[3];
    float pickup[3];
    std::vector<int> trayTypes;
    std::vector<int> trayCounts;
    // The machine the level starts with, and the whole machine that solves it.
    std::vector<Manifest::Level::LayoutUnit> layout;
    std::vector<Manifest::Level::LayoutUnit> solution;
    // The part types a tap switches on once the run started.
    std::vector<int> activate;
    float targetTime;
    int newPartType;
    std::vector<Block> blocks;
    std::vector<Hill> hills = {};
    // The seconds the level gives; 0 for no limit.
    float timeLimit = 0.0f;
    // The part collectibles on the machine's way, named by their ids.
    std::vector<PartCollectiblePlace> partCollectibles = {};
    // The coins on the machine's way, named by their ids.
    std::vector<PartCollectiblePlace> coins = {};
};

const std::vector<Level>& Levels();
// Lays the level's ground (centred at groundCenterX, groundLength long), its goal at goalX and
// its pickup at pickupX, raised by pickupLift, at the meadow's heights, depths and goal size.
void PlaceGroundGoalAndPickup(Level& level, float groundCenterX, float groundLength, float goalX, float pickupX, float pickupLift = 0.0f);
// The usual ground: from 10 behind the start to 16 past the goal, the pickup 6 before the goal.
void PlaceGroundGoalAndPickup(Level& level, float goalX, float pickupLift = 0.0f);
inline constexpr float kPickupBeforeGoal = 6.0f;

// The machine every level starts from: the core on its row of three frame boxes, `shift`
// columns to the right.
std::vector<Manifest::Level::LayoutUnit> BaseLayout(int shift = 0);
// The base with a motor wheel under each end of the row.
std::vector<Manifest::Level::LayoutUnit> DrivenLayout(int shift = 0);

// The stars the four regular levels of each group must hold together to open its bonus level,
// one for each group of five levels.
inline constexpr int kStarRequirements[] = {4, 8, 8, 8, 8};
// The levels of the third group, on hills of path terrain with rockets, ropes and hanging
// weights and explosive crates, appended after the first ten.
void AddTerrainLevels(std::vector<Level>& levels);
// The levels of the fourth group, with propellers and rotors, appended after the terrain levels.
void AddFlightLevels(std::vector<Level>& levels);
// The gale: a wind zone pushes the machine up a hill, a crate waits on its far side.
Level GaleLevel();
// The level of moving air, with its wind area, canopy and wing, appended after the switchyard.
void AddAirLevels(std::vector<Level>& levels);
// The woodpile, with breakable crates and a tethered floater, after the switchyard.
void AddBreakableLevel(std::vector<Level>& levels);
// The footbridge, a bridge of hinged planks over a gap in the ground, after the woodpile.
void AddBridgeLevel(std::vector<Level>& levels);
// A bump on the ground at x, `height` high, across the track.
Block Bump(float x, float height);
// A crate standing on the ground at x.
Block Crate(float x);
// A bump whose shape the level data's object text gives it (the block itself is a unit cube).
Block TextShapedBump(float x, float height);

// The level's packed level-data file: its blocks, its hills and its sign with the level's title.
std::vector<std::uint8_t> LevelData(const Level& level);
// The ListContainer text of a list of units.
std::string LayoutText(const std::vector<Manifest::Level::LayoutUnit>& units);
// The solution file: the machine and the part types to switch on.
std::string SolutionText(const Level& level);
}
