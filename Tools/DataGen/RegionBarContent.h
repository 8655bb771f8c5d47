#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

class GameObject;
class ShopAuthoring;

// The main menu's region button bar: its four button prefabs among the resources, and the bar
// itself on the main panel.
void MakeRegionButtonContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
void MakeRegionBarContent(ShopAuthoring& authoring, GameObject& mainPanel);
