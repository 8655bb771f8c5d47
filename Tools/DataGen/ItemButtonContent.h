#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

struct FontContent;

// The item shelf among the resources: a drawn wooden shelf holding one item button (its frame
// and icon from the game's sprite sheet, its count in the game's font, a collider for taps and
// a press callback) in a row, and the offer's time label above it.
void MakeItemButtonContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
