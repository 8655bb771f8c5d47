#pragma once

#include <string>

class Material;
namespace Cobblecart
{
class LevelLoader;
}
struct FontContent;
struct GameLevelContent;

// The level's pause dialog, waiting inactive in front of the camera: a drawn frame with its
// banner, the translated title and body, the opening clip that grows it into place, and the
// child that asks for the backdrop while it is open.
void MakeDialogContent(Material& spriteLook, GameLevelContent& content);

// The pause dialog names the level under its buttons and carries the level's in-game ad; after
// the pause dialog is made.
void MakePauseLevelAdContent(const FontContent& fonts, GameLevelContent& content);

// The achievement store with the game's achievement definitions, and the banner that announces
// a completed one: a drawn plate with a star and the translated title, parked above the view
// and brought down by its clip.
void MakeAchievementContent(Material& spriteLook, GameLevelContent& content);

// The coin collectible the levels place (waiting inactive) and the collected counter at the
// upper right of the level's view, on its camera.
void MakeCollectibleContent(Material& spriteLook, GameLevelContent& content);
// The coin in the level loader's table, so that a level's data places it.
void AddCoinToLoader(Cobblecart::LevelLoader& loader, GameLevelContent& content);
// The shipped tables' entry of the coins' reward.
std::string CoinTablesText();

// The toggle set the levels place (waiting inactive): a lid that grows open with its clip, its
// partner whose hinge rises with the second clip, and the sign shown while it is closed.
void MakeToggleContent(Material& spriteLook, GameLevelContent& content);
