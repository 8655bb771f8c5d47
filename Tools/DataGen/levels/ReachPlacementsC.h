#pragma once

class GameObject;
class Material;
struct DailyMenuAuthoring;
struct GameLevelContent;

// The pause dialog's cog at its banner's left end, drawn, turning on real time while the game is
// paused.
void AddPauseCog(GameObject& dialog, Material& spriteLook, GameLevelContent& content);

// The level's edge markers: a spawner that gives each pickup a marker at the screen's edge while
// the pickup is out of view, and the marker prefab it copies (a plate with the pickup's picture,
// an arrow turned towards it and an arc that grows with its distance).
void AddPickupMarkers(Material& spriteLook, GameLevelContent& content);

// The collectible group rotation in the boot scene, at the root: it keeps itself across scene
// loads and reads its groups once the data tables are loaded.
void AddCollectibleGroupRotation(DailyMenuAuthoring& authoring);
