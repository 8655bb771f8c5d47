#pragma once

#include "Tools/DataGen/GameLevelContent.h"

// What the game's touch buttons need among the resources: the click they play by default, the
// press a sound hook plays instead, and a pulsing and a swiping button.
void MakeButtonContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
