#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

// The backdrop behind dialogs among the resources (a dimming veil drawn darker at its rim), and
// the texture-set manager's prefab with its two shared sheets, their skins, the sheets' source
// materials and the placeholder.
void MakeBackdropContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);

// The four start screens the boot loader chooses among, among the resources: a drawn strip in
// the screen's colour with the translated loading line.
void MakeStartScreenContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
