#pragma once

struct DailyMenuAuthoring;

namespace Cobblecart
{
class AdRewardBox;
}

// The rewards panel's video box's prompt for a tap while no video is ready: a light text the
// box makes before the camera, which fades out rising each time it shows.
void AddAdBoxPrompt(DailyMenuAuthoring& authoring, Cobblecart::AdRewardBox& box);

class Material;
struct GameLevelContent;

namespace Cobblecart
{
class LevelLoader;
}

// The level loader's reward box: a wrapped box drawn on a trigger the machine drives into; it
// opens its box on the reward screen over the level.
void AddRewardBoxToLoader(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content);
