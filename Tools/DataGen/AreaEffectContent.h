#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

class PhysicMaterial;
namespace Cobblecart
{
class BasePart;
}

// The level scene's area-effect content: the drive wheel, effect toggle and pulse thruster part
// prefabs' pictures, children and scripts, and the effect batch that draws every area effect.
namespace AreaEffectContent
{
// Whether the part type is one of the three parts made here.
bool IsAreaEffectPart(int partType);
// The part's picture, one unit across, on its prefab.
void AttachPartPicture(GameObject& prefab, int partType, const float color[4], Material& spriteLook, GameLevelContent& content);
// The part's script (with the toggle's area effect) and its drawn children.
Cobblecart::BasePart& AttachPart(GameObject& prefab, int partType, const float color[4], Material& spriteLook, GameLevelContent& content);
// The batch object with its host and its inactive segment and outline prefabs.
void MakeEffectBatch(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);
}
