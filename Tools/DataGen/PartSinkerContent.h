#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

class Material;
namespace Cobblecart
{
class LevelLoader;
}

// The level loader's sinker: a reed gate that the effect toggle sinks out of the way as it passes,
// leaving a burst of splinters where it stood.
namespace PartSinkerContent
{
inline constexpr const char* kPrefab = "Sinker";
void MakeSinkerPrefab(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content);
}
