#pragma once

class Material;
struct GameLevelContent;

// The cake race's cake among the resources: a layered strawberry cake with a candle, a trigger
// the machine's parts take it through.
void MakeCakeRaceContent(Material& spriteLook, GameLevelContent& content);
