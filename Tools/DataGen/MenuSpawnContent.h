#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

// The menu prefabs placed at run time, among the resources: the hidden trigger, a small drawn
// star with a press area that calls a method of the main menu.
void MakeMenuSpawnContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
