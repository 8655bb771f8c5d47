#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

// The wren's drawn prefabs among the resources: the wren with its poses from the sprite sheet,
// its alert mark, eyes and jump clip; its launcher; and its off-screen indicator. Made after the
// sprite sheet, whose material they draw with.
void MakeWrenContent(Material& spriteLook, GameLevelContent& content);

namespace Cobblecart
{
class LevelLoader;
}
// The level loader's wren, launcher and indicator manager (which the level scene holds), for the
// levels whose data place them, and the indicators' anchor under the level's camera. After the
// wren's prefabs and the loader.
void AddWrensToLoader(Cobblecart::LevelLoader& loader, GameLevelContent& content);

class AudioSource;
// The sound level on a looping sound of the machine, through which a sleeping wren hears it.
void AddWrenNoise(AudioSource& loop, GameLevelContent& content);
