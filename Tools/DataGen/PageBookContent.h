#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

struct FontContent;

// The page-turning book among the resources: a leather board and cover that opens about the
// spine, a turning pivot with its forward and back clips, two drawn arrow buttons, and the
// numbered, illustrated page prefabs it shows.
void MakePageBookContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
