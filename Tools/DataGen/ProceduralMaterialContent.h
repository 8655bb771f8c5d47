#pragma once

#include <vector>

class Object;

// The procedural crate material: its package of one wood graph, its two generated textures and
// the material, in the order they are written.
struct ProceduralMaterialContent
{
    std::vector<Object*> objects;
    Object* material = nullptr;
};

ProceduralMaterialContent MakeProceduralMaterialContent();
