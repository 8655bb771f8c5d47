#pragma once

class Material;
struct GameLevelContent;
namespace Cobblecart
{
class LevelFinish;
}

// The level complete screen of the level scene, waiting inactive in front of the camera: its
// result panel with the level's title, three stars, the stars' count and the coins; its record
// panel with the run and best times and the new-record badge; and its row of three buttons
// (next, replay, menu), each a drawn plate with its mark and its name under it. The texts are
// label objects the screen gives text meshes in the game's font.
void MakeLevelCompleteScreen(Cobblecart::LevelFinish& finish, Material& spriteLook, GameLevelContent& content);

// The analytics reporter, on a root object of its own that outlives the scene.
void MakeAnalyticsReporter(GameLevelContent& content);
