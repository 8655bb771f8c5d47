#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

struct FontContent;

// The cost dialog and the connect offer dialog under the level camera, waiting inactive: drawn
// plates, icons, a shopkeeper and a badge, with their texts in the game's font.
void MakeCostDialogContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
