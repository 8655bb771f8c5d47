#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

struct FontContent;

// The level's objectives panel under the pause dialog's frame (a slot for the main item and one
// for each extra goal, with their pictures), the shared-resources manager's prefab, and the two
// popups the popup launcher makes, among the resources.
void MakeObjectivesContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
