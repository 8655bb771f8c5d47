#pragma once

#include "Tools/DataGen/GameLevelContent.h"

// The sprite frame table in the level scene, with its frame file and its rectangle file among
// the resources, describing the cells of the game's sprite sheet.
void MakeSpriteFrameContent(GameLevelContent& content);
