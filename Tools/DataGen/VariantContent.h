#pragma once

#include "Platform/ScriptRuntime/Script.h"
#include "Tools/DataGen/levels/GameLevelContent.h"

namespace ZizavEngine
{
class AudioSource;
}
namespace Cobblecart
{
class LevelManager;
}
struct PartScripts;
class PhysicMaterial;

// The level scene's part-variant panel: its open button over the build view, its board with
// the close button and the slots' parent, and the waiting slot, lock, badge and selection
// pictures it copies.
namespace VariantContent
{
void MakeVariantPanel(GameLevelContent& content, Material& spriteLook, Material& lockedLook, ZizavEngine::AudioSource* selectSound, ZizavEngine::AudioSource* refuseSound);
// Variants of more part types, each offered while locked, so that the panel's row scrolls.
void AddPanelVariants(plat::do2rur::Array<Cobblecart::VariantSet*>*& variantSets, const PartScripts& scripts, Material& spriteLook, PhysicMaterial& tyre, GameLevelContent& content);
}
