#pragma once

class GameObject;
class Material;
struct GameLevelContent;
namespace Cobblecart
{
class LevelLoader;
}

// The level scene's flow-state announcer beside the level object: at the level's start it tells
// the game the flow's state once and removes itself.
void AddFlowStateAnnouncer(GameLevelContent& content);
// The level scene's one-shot trigger beside the level object: firing it tells its listeners
// game-wide and removes it.
void AddOneShotTrigger(GameLevelContent& content);

// The level helpers on the goal: a perched wren whose random ticker shows it awake a moment now
// and then, and a flash over it that lights up as the level starts and removes itself.
void AddGoalHelpers(GameObject& goalView, Material& spriteLook, GameLevelContent& content);

// The level loader's part-count indicator: a level object showing the wing's picture, with a
// glow that shakes, only while the machine holds a wing.
void AddPartCountIndicatorToLoader(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content);
