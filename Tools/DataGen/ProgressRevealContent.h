#pragma once

#include "Tools/DataGen/GameLevelContent.h"

struct FontContent;

// The acorn's notice shows the count of acorns collected out of all of them on its plate and
// plays its reveal: the plate fades in, the badge settles and shoots up, and the notice goes.
void MakeProgressRevealContent(GameLevelContent& content, const FontContent& fonts);
