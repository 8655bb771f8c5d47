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
class ParticleSystem;
}

// The machine's character on the core part prefab: its body with the face of eight expressions
// and the pupils, its particle effects and its script; and the level's reaction table.
namespace CharacterContent
{
// The body under the prefab, the face under the body (returned, for the caller's own scripts on
// it) with its sprite selector, face component and pupils, and the three particle effects.
GameObject& AddCharacterLook(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content);
// An effect child of the prefab whose particles wait until the character plays them.
ZizavEngine::ParticleSystem* EffectChild(GameObject& prefab, const char* name, const Vector3f& at, GameLevelContent& content);
// The character's script on the prefab, with one voice per expression.
Cobblecart::BasePart& AttachCharacter(GameObject& prefab, plat::do2rur::Array<ZizavEngine::AudioSource*>* voices, GameLevelContent& content);
// The level's reaction table: what each reaction id does to the character's two moods.
void MakeReactionTable(GameLevelContent& content);
}
