#pragma once

class Material;
struct GameLevelContent;

// The level's greeter past the goal: a drawn beetle whose intro waves once and whose idle
// breathes, through legacy clips of the skeleton's animation names.
void MakeGreeterContent(Material& spriteLook, GameLevelContent& content);

// The level's hint snail beside the start, hidden until every collectible is found: a drawn snail
// in a plain and a golden shell, with its appearance and reaction clips.
void MakeHintSnailContent(Material& spriteLook, GameLevelContent& content);
