#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

#include <cstdint>
#include <string>
#include <vector>

struct FontContent;
namespace Cobblecart
{
class GrowthMeter;
class MenuScreen;
}

// The growth meter among the resources: a drawn dial with its needle, the creature with its
// animations, the points label in the font, the flying coin, the reveal panel and the play area
// with its button, and the meter's host beside it.
void MakeGrowthMeterContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
// The meter once more, for its own screen under the parent: its host starts it with the screen
// and offers a reward a level, and a tap on the reveal's panel closes it (the screen's action).
// Its objects go to the scene's, its assets to the scene's assets.
Cobblecart::GrowthMeter& AddGrowthMeterToScene(std::vector<Object*>& sceneObjects, std::vector<Object*>& sceneAssets, GameObject& parent, const FontContent& fonts, Material& look,
    Cobblecart::MenuScreen& screen, std::int32_t closeAction);
// The meter's tables in the game data's tables section: the three thresholds under the level
// names, and the coins a point costs.
std::string GrowthMeterTablesText();
