#pragma once

class Material;
struct GameLevelContent;

// The level's overlay on its camera: the screens of the phases of play waiting inactive as the
// overlay's prefabs (the building and running screens with their pause button, a drawn orange
// plate with two bars; the pause screen that opens the pause dialog), and the overlay object
// that makes them when the level loads. Needs the camera and the pause dialog made first.
void MakeLevelOverlay(Material& spriteLook, GameLevelContent& content);
