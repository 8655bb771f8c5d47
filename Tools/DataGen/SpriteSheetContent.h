#pragma once

#include "Tools/DataGen/GameLevelContent.h"

// The game's sprite sheet: the wren's poses, the wren indicator's frames, the coin and gear
// icons of inline sprite texts and the indicator's arrow, drawn into one texture, with the table
// of their records on a prefab among the project's resources.
void MakeSpriteSheetContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
