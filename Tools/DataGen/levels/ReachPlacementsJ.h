#pragma once

class GameObject;
class Material;
struct GameLevelContent;

// The variant panel's collection display: a medal per collectible category on the board,
// each shown once every flagged variant of its category is unlocked. The board's scale is
// undone on the display, so its medals keep their own sizes.
void AddCollectionDisplay(GameObject& board, float boardScale, Material& spriteLook, GameLevelContent& content);
