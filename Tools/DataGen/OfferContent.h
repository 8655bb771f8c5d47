#pragma once

#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/services/RewardContent.h"

// The reward view of the stage's frame: the icon's anchor, the view and the frame's skeleton
// with the lengths of its appear and conversion animations.
void MakeRewardViewParts(RewardContentKit& kit, GameObject& frame);

// The reward-box library the menus spawn box models from: its three model sets are the
// catalogue's seven boxes.
void MakeRewardLibrary(RewardContentKit& kit, GameObject& holder, Cobblecart::LevelCatalog& catalog);

// The main menu's rewards panel: the slot bar (its slots come from the data set's slot piece
// when the menu runs) with its full indicator, and the box offered for a video.
void AddRewardsPanelContent(DailyMenuAuthoring& authoring, GameObject& panel);

// The rewards button's mark: a box's icons and a word while a slot holds a ready box.
void AddRewardSlotMark(DailyMenuAuthoring& authoring, GameObject& button);
