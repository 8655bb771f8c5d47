#pragma once

class GameObject;
struct GameLevelContent;

// The level sign's label button: a tap area in front of the sign whose press puts up the level's
// label over the sign, through an armed label spawner.
void AddSignLabelButton(GameObject& sign, GameLevelContent& content);
