#pragma once

#include "Tools/DataGen/GameLevelContent.h"

struct FontContent;

// The growth meter among the resources: a drawn dial with its needle, the creature with its
// animations, the points label in the font, the flying coin, the reveal panel and the play area
// with its button, and the meter's host beside it.
void MakeGrowthMeterContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
