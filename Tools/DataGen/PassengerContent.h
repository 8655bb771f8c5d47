#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

namespace Cobblecart
{
class BasePart;
}
namespace plat::do2rur
{
template<class T>
class Array;
}
namespace ZizavEngine
{
class AudioSource;
}

// The passenger part: its head with the eyes, the face of its expressions (sprites of the game's
// sprite sheet) and the pupils, its three particle effects and its script, whose frightened and
// hit sounds are the machine character's voices of those faces.
namespace PassengerContent
{
Cobblecart::BasePart& AttachPart(GameObject& prefab, plat::do2rur::Array<ZizavEngine::AudioSource*>* voices, GameLevelContent& content);
}
