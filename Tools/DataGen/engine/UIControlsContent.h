#pragma once

#include <vector>

class GameObject;
class Object;

namespace TextRendering
{
class Font;
}

// The test scene's board of canvas controls and layout: an inactive overlay canvas with a canvas
// scaler, a row, a column and a grid of cells, a box keeping its aspect and a label fitting its
// text. `objects` and `assets` go into the scene's file (assets first); the tool destroys the
// assets and the root at the end.
struct UIControlsContent
{
    std::vector<Object*> objects;
    std::vector<Object*> assets;
    GameObject* root = nullptr;
};

UIControlsContent MakeUIControlsBoard(TextRendering::Font& font);
