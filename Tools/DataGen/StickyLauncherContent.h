#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

class Material;
namespace Cobblecart
{
class BasePart;
}

// The sticky launcher part: its drawn barrel on a mount, its connector pieces, the shot it shows
// loaded and the line it shows while the shot is out, its script with the shot's prefab (a small
// sticky ball waiting inactive) and its launch and hit sounds.
namespace StickyLauncherContent
{
void AttachPartPicture(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content);
Cobblecart::BasePart& AttachPart(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content);
}
