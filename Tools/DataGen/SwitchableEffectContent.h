#pragma once

#include "Tools/DataGen/GameLevelContent.h"

class Material;
namespace Cobblecart
{
class BasePart;
class LevelManager;
}

// The sparkler part: its drawn canister, the head it shakes, its sparks and smoke, its script;
// and the looping sounds of the switchable effect parts on the level object.
namespace SwitchableEffectContent
{
void AttachPartPicture(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content);
Cobblecart::BasePart& AttachPart(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content);
void MakeLoopSounds(Cobblecart::LevelManager& level, GameLevelContent& content);
}
