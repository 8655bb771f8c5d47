#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

// The house-ad popup among the resources: the quad the ad's image is shown on, with a material
// of its own, and a drawn close button; the popup's scripts find both by name.
void MakeHouseAdContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
