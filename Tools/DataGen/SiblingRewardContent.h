#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

struct FontContent;

// The sibling-app reward among the resources: a drawn icon per reward kind on a plate, the
// amount, and a burst with its thanks line whose clip plays as the reward is claimed.
void MakeSiblingRewardContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
