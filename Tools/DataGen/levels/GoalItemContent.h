#pragma once

class Material;
struct GameLevelContent;
namespace Cobblecart
{
class LevelCollectibles;
class LevelLoader;
}

// The goal item the level keeps waiting inactive: a cut gem with the pick-up effect on a trigger
// sphere; and the level's pick-up burst, gold sparks from a legacy emitter that starts off.
void MakeGoalItemContent(Cobblecart::LevelCollectibles& collectibles, Material& spriteLook, GameLevelContent& content);

// The level loader lays copies of that gem where a level's data places one.
void AddGoalItemToLoader(Cobblecart::LevelLoader& loader, GameLevelContent& content);
