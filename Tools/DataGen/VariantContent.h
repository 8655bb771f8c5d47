#pragma once

#include "Tools/DataGen/GameLevelContent.h"

namespace ZizavEngine
{
class AudioSource;
}

// The level scene's part-variant panel: its open button over the build view, its board with
// the close button and the slots' parent, and the waiting slot, lock, badge and selection
// pictures it copies.
namespace VariantContent
{
void MakeVariantPanel(GameLevelContent& content, Material& spriteLook, ZizavEngine::AudioSource* selectSound, ZizavEngine::AudioSource* refuseSound);
}
