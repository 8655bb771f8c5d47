#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

#include <string>

// The sprite frame table in the level scene, with its frame file and its rectangle file among
// the resources, describing the cells of the game's sprite sheet.
void MakeSpriteFrameContent(GameLevelContent& content);
// A text asset among the resources under the path.
class TextAsset;
TextAsset& AddTextResource(const char* objectName, const char* path, const std::string& text, GameLevelContent& content);
