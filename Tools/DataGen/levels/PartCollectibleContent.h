#pragma once

class Material;
struct GameLevelContent;
namespace Cobblecart
{
class LevelLoader;
}

// The part collectible the levels place (waiting inactive, standing for the motor wheel): a
// glass bubble with a gear inside; and the reward effect among the resources, a gold sparkle.
void MakePartCollectibleContent(Material& spriteLook, GameLevelContent& content);
// The bubble in the level loader's prefab table, for the levels that place it.
void AddPartCollectibleToLoader(Cobblecart::LevelLoader& loader, GameLevelContent& content);
