#pragma once

#include "Tools/DataGen/GameLevelContent.h"

struct FontContent;

// The cake race's display under the level camera: the race clock, the two badges with their
// stars, and the reacting character; it switches itself off in a level that is not a race.
void MakeCakeRaceHudContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
