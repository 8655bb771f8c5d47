#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

struct FontContent;

// The timed level's pieces under the level camera's upper right corner: the remaining time over
// its shadow, the pop-in countdown of granted seconds on its plate, and the extra-time offer, a
// badge with its seconds that a tap (or a press) plays the video for.
void MakeTimeLimitContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
