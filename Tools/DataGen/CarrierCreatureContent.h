#pragma once

class Material;
struct GameLevelContent;

// The carrier creature among the resources: a drawn puffball with wings, its face with eyes and
// pupils, its knock-out burst, and the drawn crate it holds below itself.
void MakeCarrierCreatureContent(Material& spriteLook, GameLevelContent& content);
