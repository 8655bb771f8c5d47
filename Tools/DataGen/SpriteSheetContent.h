#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

#include <initializer_list>

namespace Cobblecart
{
class MeshSpriteSelector;
}

// The game's sprite sheet: the wren's poses, the wren indicator's frames, the coin and gear
// icons of inline sprite texts, the indicator's arrow and the carrier creature's eyelids, drawn
// into one texture, with the table of their records on a prefab among the project's resources.
void MakeSpriteSheetContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);

// The sheet's material among the content's objects once the sheet is made, else null.
Material* FindSheetMaterial(const GameLevelContent& content);

// One animation of a sheet sprite: its name, the one entry it shows, whether it loops, for how long.
struct SheetAnimation
{
    const char* name;
    const char* entry;
    bool loop = true;
    float seconds = 0.1f;
};
// A quad of the sprite sheet on the object (drawn with the sheet's material when given), showing
// `first` at the scale, with a selector of the animations.
Cobblecart::MeshSpriteSelector& AddSheetSprite(GameObject& object, const char* first, std::initializer_list<SheetAnimation> animations, Material* sheet, GameLevelContent& content,
    float scale = 1.0f);
