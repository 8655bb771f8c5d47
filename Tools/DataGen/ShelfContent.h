#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

// The scrolling button shelf among the resources: the shelf with its board, arrows and cell
// size, and the item buttons a screen adds to it.
void MakeShelfContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
