#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

struct FontContent;

// The level's counter display under the level camera's upper right corner: the count over its
// shadow, a pulse and sugar sparks as it changes. It shows only where the level and the player
// turned it on.
void MakeLevelCounterContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);

// A legacy clip named `clipName` on `target` that swells it and settles it back, played on demand.
void AddCounterPulse(GameObject& target, const char* clipName, GameLevelContent& content);
// Sparks under `display` that wait for a change and stay for the next one.
void AddCounterSparks(GameObject& display, const char* name, GameLevelContent& content);
