#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

struct FontContent;

// The level's speech bubble, the label its label spawners put up: a drawn body with its text in
// the game's font and a tail that points at the target, growing open and shrinking shut by its
// two clips; the level object holds it as its label prefab.
void MakeSpeechBubbleContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
