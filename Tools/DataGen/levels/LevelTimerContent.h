#pragma once

struct FontContent;
struct GameLevelContent;

// The timed level's clock under the level camera's upper edge: the run's time and the target
// still within reach, each over its shadow.
void MakeLevelTimerContent(GameLevelContent& content, const FontContent& fonts);
