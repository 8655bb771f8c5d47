#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

// The alternative view's prefabs among the resources: the extension with its controller and
// looks, the full-screen overlay, the grid lens, the view badge and the frame.
void MakeViewModeContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
