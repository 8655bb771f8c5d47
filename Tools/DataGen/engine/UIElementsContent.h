#pragma once

#include <vector>

class GameObject;
class Object;

// The test scene's canvas board: an inactive overlay canvas whose images draw in each mode
// (simple keeping its aspect, sliced without its centre, tiled, filled radially) and one with a
// shadow, and a label. `objects` go into the scene's file, `assets` (textures, sprites, scripts) too, and the
// tool destroys the assets and the root at the end.
struct UIElementsContent
{
    std::vector<Object*> objects;
    std::vector<Object*> assets;
    GameObject* root = nullptr;
};

namespace TextRendering
{
class Font;
}

// The board's label is set in `font`.
UIElementsContent MakeUIElementsBoard(TextRendering::Font& font);
