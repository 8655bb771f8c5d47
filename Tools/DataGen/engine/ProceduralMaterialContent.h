#pragma once

#include <vector>

class Object;

// The procedural materials, each a resource with its package and textures: the crate of one
// wood graph and two generated textures, and the stencil of one texture input. Objects in the
// order they are written, the resource's material last.
struct ProceduralMaterialContent
{
    const char* resourcePath = nullptr;
    std::vector<Object*> objects;
    Object* material = nullptr;
};

std::vector<ProceduralMaterialContent> MakeProceduralMaterialContent();
