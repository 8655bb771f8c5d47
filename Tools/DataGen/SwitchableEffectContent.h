#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

class Material;
namespace Cobblecart
{
class BasePart;
class SoundLibrary;
}

// The sparkler part: its drawn canister, the head it shakes, its sparks and smoke, its script;
// and the looping sounds of the switchable effect parts in the sound library.
namespace SwitchableEffectContent
{
void AttachPartPicture(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content);
Cobblecart::BasePart& AttachPart(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content);
void MakeLoopSounds(Cobblecart::SoundLibrary& library, GameLevelContent& content);
}
