#pragma once

class GameObject;
class Material;
struct GameLevelContent;

// The sound on/off button in a corner of the pause dialog: a drawn round plate with a speaker
// and its two icons (sound waves while on, a cross while off), tapped through a touch button.
void MakeMuteButtonContent(GameObject& dialog, Material& spriteLook, GameLevelContent& content);
