#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

struct FontContent;

// The level's ad-reward screen: the ad's image on a quad of its own material (a tap area), the
// title, and the three drawn reward markers, waiting hidden; the panel's script finds them.
void MakeAdRewardContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
