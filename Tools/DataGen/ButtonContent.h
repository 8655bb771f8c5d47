#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

// What the game's touch buttons need among the resources: the click they play by default, the
// press a sound hook plays instead, and a pulsing and a swiping button.
void MakeButtonContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
// A rounded, bevelled button plate in the colour at 100 pixels a unit, its corners a share of its
// height, with the white mark drawn on it.
SpriteArt::Canvas ButtonPlatePicture(float width, float height, const SpriteArt::Colour& colour, const SpriteArt::Shape& mark, float cornerShare);
