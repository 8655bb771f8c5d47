#pragma once

class Material;
struct GameLevelContent;

// The carrier creature among the resources: a drawn puffball with wings and eye whites, its face
// of eyelids from the sprite sheet (made after it) with the pupils, its knock-out burst, and the
// drawn crate it holds below itself.
void MakeCarrierCreatureContent(Material& spriteLook, GameLevelContent& content);
