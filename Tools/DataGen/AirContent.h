#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

class Material;
namespace Cobblecart
{
class BasePart;
class LevelLoader;
}

// The level scene's content of moving air: the canopy part's picture, pieces, sounds and script,
// the wing's pieces, and the level loader's wind area.
namespace AirContent
{
void AttachCanopyPicture(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content);
Cobblecart::BasePart& AttachCanopy(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content);
// The wing's upper, lower and flap pieces, drawn children named for its script.
void AddWingPieces(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content);
void MakeWindAreaPrefab(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content);
}
