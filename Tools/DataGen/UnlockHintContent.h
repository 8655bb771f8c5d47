#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

struct FontContent;

// The unlock hint popup among the resources: a wooden plate with the hint's message, padlocks,
// an arrow, a clock and a badge for a further batch of levels, a ribbon, a trophy and stars for
// the last one, and a store button below.
void MakeUnlockHintContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
