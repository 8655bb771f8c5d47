#pragma once

struct GameLevelContent;

// The level scene's prefab spawner beside the level object: as the scene starts it puts the
// current level's prefab (when its record names one) into the scene and removes itself.
void AddLevelPrefabSpawner(GameLevelContent& content);
