#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

// The panel atlas among the resources: a table of stretchable panel sprites with its texture and
// material, which tiled panels read their sprite's thirds from.
void MakeTiledPanelContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
