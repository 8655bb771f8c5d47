#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

class Material;
namespace Cobblecart
{
class LevelLoader;
}

// The level loader's prefabs of the footbridge level: the far bank beyond the gap and the plank
// bridge over it, with its plank.
void MakeBridgeLevelPrefabs(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content);
