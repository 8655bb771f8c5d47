#pragma once

class Material;
struct GameLevelContent;
namespace Cobblecart
{
class LevelCollectibles;
}

// The level's hidden collectible of the first kind: a drawn acorn token with its trigger, its
// burst and its notice badge, waiting inactive in the level scene for the level to place copies.
void MakeLevelCollectibleContent(Cobblecart::LevelCollectibles& level, Material& spriteLook, GameLevelContent& content);
