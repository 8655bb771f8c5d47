#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

class Material;
namespace Cobblecart
{
class LevelLoader;
}

// The level loader's prefab of the fourth group's levels: a wind blower with its housing,
// blades and stream trigger.
void MakeFlightLevelPrefabs(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content);
