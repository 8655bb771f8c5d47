#pragma once

class GameObject;
class Material;
struct GameLevelContent;
namespace Cobblecart
{
class LevelCompleteScreen;
}

// The episode's reward on the level complete screen: the root it appears under, below the
// star rating, and the episode's trophy, a drawn golden cup waiting inactive as the model the
// screen copies under the root.
void AddEpisodeReward(Cobblecart::LevelCompleteScreen& screen, GameObject& complete, Material& spriteLook, GameLevelContent& content);
