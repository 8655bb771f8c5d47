#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

class Material;
namespace Cobblecart
{
class LevelLoader;
}

// The level loader's prefabs of the woodpile level: a breakable crate and a floater tethered
// where the level puts it.
void MakeBreakableLevelPrefabs(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content);
