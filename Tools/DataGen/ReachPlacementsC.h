#pragma once

class GameObject;
class Material;
struct GameLevelContent;

// The pause dialog's cog at its banner's left end, drawn, turning on real time while the game is
// paused.
void AddPauseCog(GameObject& dialog, Material& spriteLook, GameLevelContent& content);
