#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

class ShopAuthoring;

// The level camera's parallax, with the hills as its first far group (by their tag).
void AddLevelParallax(GameObject& camera, GameObject& hills, GameLevelContent& content);

// The distant clouds drifting above the hills: their prefab among the resources, the spawner
// that scatters them at the level's start, and the registry of depth layers it registers with.
void AddLevelFarClouds(Material& spriteLook, GameLevelContent& content);

// The main menu's clouds drifting along the top of the screen behind everything.
void AddMenuClouds(ShopAuthoring& authoring);
