#pragma once

class GameObject;
class Material;
struct GameLevelContent;

namespace Cobblecart
{
class LevelCatalog;
class LevelCollectibles;
}

// The level's dessert (a trigger that shows a drawn cupcake, with its sparkle) and the wrapped
// sweet that bursts at a tap into crumbs, waiting inactive in the level scene for the level to
// place copies; the crumbs are the catalogue's burst effect, under the flow object.
void MakeDessertContent(Cobblecart::LevelCollectibles& level, Cobblecart::LevelCatalog& catalog, GameObject& flowObject, Material& spriteLook, GameLevelContent& content);
