#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Content/Manifest.h"

// The game's first episode: ten levels in two groups of five (the fifth of each a bonus level),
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
};

struct Block
{
    Prefab prefab;
    const char* name;
    float position[3];
    float angle; // degrees about z
    float scale[3];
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
};

const std::vector<Level>& Levels();
// The stars the four regular levels of each group must hold together to open its bonus level.
inline constexpr int kStarRequirements[] = {4, 8};

// The level's packed level-data file: its blocks and its sign with the level's title.
std::vector<std::uint8_t> LevelData(const Level& level);
// The ContraptionDataset text of a list of units.
std::string LayoutText(const std::vector<Manifest::Level::LayoutUnit>& units);
// The solution file: the machine and the part types to switch on.
std::string SolutionText(const Level& level);
}
