#pragma once

class Material;
struct GameLevelContent;

namespace Cobblecart
{
class LevelCollectibles;
}

// The level's hidden collectible of the second kind: a drawn lantern with its trigger and its
// own area, its spark and its notice badge, waiting inactive in the level scene for the level to
// place copies.
void MakeConeCollectibleContent(Cobblecart::LevelCollectibles& level, Material& spriteLook, GameLevelContent& content);
