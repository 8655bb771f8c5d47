#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

// The level's raisable group beside the build area: a plank with three crates that rise together
// when the group is toggled, a lever that turns with them and three lamps under the plank, one of
// them lit. Everything stays hidden until the first toggle.
void MakeRaisableGroupContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
