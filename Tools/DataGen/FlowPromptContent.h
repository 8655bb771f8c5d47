#pragma once

#include "Tools/DataGen/art/SpriteArt.h"

class GameObject;
class Material;
struct GameLevelContent;
namespace Cobblecart
{
class LevelCatalog;
}

// The flow's one-time prompt: a speech bubble with a star, drawn.
SpriteArt::Canvas FlowPromptPicture();
// The prompt waiting inactive under the level scene's flow object, as the catalogue's prefab.
void MakeFlowPromptContent(Cobblecart::LevelCatalog& catalog, GameObject& flowObject, Material& spriteLook, GameLevelContent& content);
