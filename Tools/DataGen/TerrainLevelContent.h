#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

class GameObject;
class Material;
namespace Cobblecart
{
class LevelLoader;
}

// The level loader's prefabs of the path-terrain levels: a hill of path terrain with its soil
// fill and grass and stone edge styles, and an explosive crate that goes off with the effect.
void MakeTerrainLevelPrefabs(Cobblecart::LevelLoader& loader, GameObject* explosionEffect, Material& spriteLook, GameLevelContent& content);
