#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

// The daily gift dialog among the project's resources: the dialog with its panel, strip, day
// cells, texts and claim and close buttons; the strip's item; the five gifts and the several-gifts
// bundle, each a pair of looks (wrapped and opened); and the claim's chime.
void MakeDailyGiftContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
