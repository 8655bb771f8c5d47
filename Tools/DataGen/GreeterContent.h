#pragma once

class Material;
struct GameLevelContent;

// The level's greeter past the goal: a drawn beetle whose intro waves once and whose idle
// breathes, through legacy clips of the skeleton's animation names.
void MakeGreeterContent(Material& spriteLook, GameLevelContent& content);
