#pragma once

class Material;
struct GameLevelContent;

// The prize wheel among the resources: a disc of six coloured sectors, each showing its prize,
// on a kinematic body the spinner turns, and a pointer that flaps over it.
void MakePrizeWheelContent(Material& spriteLook, GameLevelContent& content);
