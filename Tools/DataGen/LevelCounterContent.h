#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

struct FontContent;

// The level's counter display under the level camera's upper right corner: the count over its
// shadow, a pulse and sugar sparks as it changes. It shows only where the level and the player
// turned it on.
void MakeLevelCounterContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
