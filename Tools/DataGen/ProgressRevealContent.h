#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

struct FontContent;

// A collectible's notice plate: a dark rounded panel with a gold rim, for the count below the badge.
SpriteArt::Canvas ProgressRevealPlatePicture(float width, float height, float pixelsPerUnit);

// Each collectible's notice shows the count of its kind collected out of all of them on its plate
// and plays its reveal: the plate fades in, the badge settles and shoots up, and the notice goes.
void MakeProgressRevealContent(GameLevelContent& content, const FontContent& fonts);
