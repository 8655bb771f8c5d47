#pragma once

struct GameLevelContent;
class GameObject;
class Material;
namespace Cobblecart
{
class LevelLoader;
}

// The level loader's powder keg: a fixed barrel that blows up when the machine knocks into it
// hard enough, its blast played from the level's effects; each return to building sets it up again.
void AddPowderKegToLoader(Cobblecart::LevelLoader& loader, GameObject* explosionEffect, Material& spriteLook, GameLevelContent& content);

// A level bump's dust: struck hard by a machine part, the bump plays a burst of dust on its top.
void AddBumpDust(GameObject& bump, GameLevelContent& content);
