#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

// The rising pop-up among the resources: a shaded, outlined gold star that rises and shrinks away.
void MakePopupContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
